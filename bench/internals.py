"""Figure 10, what each use of the toolkit's internals buys
(host/include/fenkinternals.h): the same work in two child processes side
by side, one with that use turned off (FENK_PLAIN_TOOLKIT=name, read once
per process) and one with every use on; interleaved rounds, the best of
each. The ratio is the plain path's time over the internal's. No goal: the
figure says what turning a use off (or a toolkit outside its versions)
costs. The signal helper buys no time (Ctrl+C during run()) and has no row.
"""
import os
import subprocess
import sys

from timing import Row

CHILD = r"""
import gc, sys, time
import fenkui
from gi.repository import Gtk


def pump():
    while Gtk.events_pending():
        Gtk.main_iteration_do(False)


def pages(n):
    # Half the pages selected by a range, then the other half instead.
    selector = fenkui.PageSelector()
    selector.set_n_pages(n)
    start = time.perf_counter()
    selector.select_range(f"1-{n // 2}")
    selector.select_range(f"{n // 2 + 1}-{n}")
    elapsed = time.perf_counter() - start
    selector.destroy()
    return elapsed


def combo(n):
    # A combo box of n rows made, shown, its list opened and closed, destroyed.
    pairs = tuple(x for i in range(n) for x in (f"row {i}", i))
    start = time.perf_counter()
    box = fenkui.IntComboBox(pairs)
    window = Gtk.Window()
    window.add(box)
    window.show_all()
    pump()
    box.popup()
    pump()
    box.popdown()
    window.destroy()
    pump()
    return time.perf_counter() - start


def calls(n):
    # Seconds per ruler.set_position(1.0), the method looked up at each call
    # as a plug-in's code does (the value already held).
    ruler = fenkui.Ruler(Gtk.Orientation.HORIZONTAL, 0.0, 100.0, 100.0)
    gc.disable()
    start = time.perf_counter()
    for _ in range(n):
        ruler.set_position(1.0)
    elapsed = time.perf_counter() - start
    start = time.perf_counter()
    for _ in range(n):  # the loop's own cost, taken off
        pass
    elapsed -= time.perf_counter() - start
    gc.enable()
    return elapsed / n


for line in sys.stdin:
    name, size = line.split()
    print(globals()[name](int(size)), flush=True)
"""

# (use turned off, workload, size, quick size, what is timed, unit, of what)
CASES = [
    ("icon-view-items", "pages", 10_000, 4_000,
     "PageSelector, half the pages by a range, then the other half", "ms", "pages"),
    ("combo-list-style,combo-button", "combo", 10_000, 2_000,
     "IntComboBox made, shown, its list opened and closed", "ms", "rows"),
    ("gi-instance-dict", "calls", 200_000, 50_000, "ruler.set_position(1.0), one call", "ns", None),
]


def child(off):
    env = dict(os.environ)
    env.pop("FENK_PLAIN_TOOLKIT", None)
    if off:
        env["FENK_PLAIN_TOOLKIT"] = off
    return subprocess.Popen([sys.executable, "-c", CHILD], env=env, stdin=subprocess.PIPE,
                            stdout=subprocess.PIPE, text=True)


def ask(proc, name, size):
    proc.stdin.write(f"{name} {size}\n")
    proc.stdin.flush()
    return float(proc.stdout.readline())


def run(quick):
    rows = []
    for off, name, size, quick_size, what, unit, of in CASES:
        n = quick_size if quick else size
        internal, plain = child(None), child(off)
        try:
            best_internal = best_plain = float("inf")
            for _ in range(3 if quick else 5):  # interleaved: a slow patch hits both alike
                best_internal = min(best_internal, ask(internal, name, n))
                best_plain = min(best_plain, ask(plain, name, n))
        finally:
            for proc in (internal, plain):
                proc.stdin.close()
                proc.wait()
        scale = 1e3 if unit == "ms" else 1e9
        size_text = f", {n:,} {of}" if of else ""
        rows.append(Row("10 internals", f"{what}{size_text}, {off} on",
                        f"{best_internal * scale:.3g} {unit}", f"the same, {off} off",
                        f"{best_plain * scale:.3g} {unit}", best_plain / best_internal, "-", None))
    return rows
