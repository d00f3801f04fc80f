#!/usr/bin/env python3
"""The fenkui benchmarks: each figure measures its subject and its reference
side by side in one run and prints the ratio against the goal.

  make bench                                  (all figures, under a minute)
  make bench BENCH_ARGS="--quick"             (a short run)
  make bench BENCH_ARGS="--only calls pixels" (some figures)

Run it under a display (tools/with-display does) with the built modules on
PYTHONPATH. --markdown also prints the table for bench/README.md.
"""
import argparse
import datetime
import os
import platform
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import fenkui  # noqa: E402,F401  (selects the GTK version before gi is used)

import calls  # noqa: E402
import constraint  # noqa: E402
import construction  # noqa: E402
import growth  # noqa: E402
import internals  # noqa: E402
import paramdialog  # noqa: E402
import longlist  # noqa: E402
import pixels  # noqa: E402
import startup  # noqa: E402
import views  # noqa: E402
from timing import format_markdown, format_table  # noqa: E402

FIGURES = {
    "calls": calls,
    "construction": construction,
    "pixels": pixels,
    "constraint": constraint,
    "startup": startup,
    "growth": growth,
    "views": views,
    "params": paramdialog,
    "longlist": longlist,
    "internals": internals,
}


def cpu_model():
    try:
        with open("/proc/cpuinfo") as info:
            for line in info:
                if line.startswith("model name"):
                    return line.split(":", 1)[1].strip()
    except OSError:
        pass
    return platform.processor() or "unknown CPU"


def machine():
    import gi
    from gi.repository import Gtk
    gtk = f"{Gtk.get_major_version()}.{Gtk.get_minor_version()}.{Gtk.get_micro_version()}"
    return (f"{cpu_model()}, nproc {os.cpu_count()}, Python {platform.python_version()}, "
            f"PyGObject {gi.__version__}, GTK {gtk}, {datetime.date.today().isoformat()}")


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--quick", action="store_true", help="fewer rounds, smaller buffers")
    parser.add_argument("--only", nargs="+", choices=sorted(FIGURES), metavar="FIGURE",
                        help=f"run only these figures ({', '.join(FIGURES)})")
    parser.add_argument("--markdown", action="store_true",
                        help="also print the table as Markdown")
    args = parser.parse_args()

    print(f"machine: {machine()}", flush=True)
    rows = []
    started = time.perf_counter()
    for name in args.only or FIGURES:
        figure_start = time.perf_counter()
        rows.extend(FIGURES[name].run(args.quick))
        print(f"  {name}: {time.perf_counter() - figure_start:.1f} s", flush=True)
    print(f"total {time.perf_counter() - started:.1f} s\n")
    print(format_table(rows))
    if args.markdown:
        print()
        print(format_markdown(rows))
    unmet = [row for row in rows if row.met is False]
    if unmet:
        print(f"\n{len(unmet)} goal(s) not met")


if __name__ == "__main__":
    main()
