"""What every figure shares: interleaved timing and the rows of the table."""
import gc
import timeit
from dataclasses import dataclass
from typing import Optional


@dataclass
class Row:
    figure: str
    subject: str
    subject_value: str
    reference: str
    reference_value: str
    ratio: float
    goal: str = "-"
    met: Optional[bool] = None  # None: the figure has no goal

    @property
    def verdict(self):
        return "-" if self.met is None else ("yes" if self.met else "NO")


def interleaved_best(cases, rounds, number):
    """Seconds per execution of each statement, the best of rounds.

    cases maps a name to a timeit.Timer or to a callable. Every round runs
    each case once, in turn, so that a slow patch of the machine (another
    process, a frequency change) hits all of them alike rather than one.
    """
    timers = {name: case if isinstance(case, timeit.Timer) else timeit.Timer(case)
              for name, case in cases.items()}
    best = {name: float("inf") for name in timers}
    gc_was_enabled = gc.isenabled()
    gc.disable()  # a collection in one case's round would be charged to it
    try:
        for _ in range(rounds):
            for name, timer in timers.items():
                best[name] = min(best[name], timer.timeit(number) / number)
    finally:
        if gc_was_enabled:
            gc.enable()
    return best


def best_of_calls(fns, rounds):
    """Seconds of one call of each function (best of rounds, interleaved)."""
    return interleaved_best(fns, rounds, 1)


COLUMNS = ("figure", "subject", "value", "reference", "value", "ratio", "goal", "met")


def cells(row):
    return (row.figure, row.subject, row.subject_value, row.reference, row.reference_value,
            f"{row.ratio:.2f}", row.goal, row.verdict)


def format_table(rows):
    lines = [COLUMNS] + [cells(row) for row in rows]
    widths = [max(len(line[i]) for line in lines) for i in range(len(COLUMNS))]
    out = []
    for k, line in enumerate(lines):
        out.append("  ".join(cell.ljust(width) for cell, width in zip(line, widths)).rstrip())
        if k == 0:
            out.append("  ".join("-" * width for width in widths))
    return "\n".join(out)


def format_markdown(rows):
    out = ["| " + " | ".join(COLUMNS) + " |", "|" + "---|" * len(COLUMNS)]
    for row in rows:
        out.append("| " + " | ".join(cell.replace("|", "\\|") for cell in cells(row)) + " |")
    return "\n".join(out)
