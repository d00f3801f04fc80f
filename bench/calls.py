"""Figure 1, method call overhead: Ruler.get_position / set_position against
the same shape of C method on a plain CPython object (the floor) and against
Gtk.Adjustment.get_value / set_value called through gi.

The setter stores the value the object already holds, in all three: the
host and GTK then return before notifying, so what is measured is the call
and not a redraw. The cost of the timing loop itself (an empty statement)
is taken off every figure.
"""
import timeit

import fenkui
import _fenkbench
from gi.repository import Gtk

from timing import Row, interleaved_best


def ns(seconds):
    return f"{seconds * 1e9:.1f} ns"


def run(quick):
    ruler = fenkui.Ruler(Gtk.Orientation.HORIZONTAL, 0.0, 100.0, 100.0)
    floor = _fenkbench.Floor()
    dict_floor = _fenkbench.DictFloor()
    adjustment = Gtk.Adjustment(value=1.0, lower=0.0, upper=100.0)
    for setter in (ruler.set_position, floor.set_position, dict_floor.set_position,
                   adjustment.set_value):
        setter(1.0)
    names = {"ruler": ruler, "floor": floor, "dict_floor": dict_floor, "adjustment": adjustment}
    statements = {
        "loop": "pass",
        "get": "ruler.get_position()",
        "get floor": "floor.get_position()",
        "get dict floor": "dict_floor.get_position()",
        "get gi": "adjustment.get_value()",
        "set": "ruler.set_position(1.0)",
        "set floor": "floor.set_position(1.0)",
        "set dict floor": "dict_floor.set_position(1.0)",
        "set gi": "adjustment.set_value(1.0)",
    }
    timers = {name: timeit.Timer(stmt, globals=names) for name, stmt in statements.items()}
    rounds, number = (8, 20000) if quick else (60, 100000)
    best = interleaved_best(timers, rounds, number)
    loop = best.pop("loop")
    net = {name: max(seconds - loop, 1e-12) for name, seconds in best.items()}

    rows = []
    for kind, subject, floor_call, gi_call in [
            ("get", "Ruler.get_position()", "Floor.get_position()", "Adjustment.get_value()"),
            ("set", "Ruler.set_position(1.0)", "Floor.set_position(1.0)",
             "Adjustment.set_value(1.0)")]:
        mine = net[kind]
        floor_ratio = mine / net[f"{kind} floor"]
        gi_ratio = net[f"{kind} gi"] / mine
        rows.append(Row("1 call", subject, ns(mine), f"C floor {floor_call}",
                        ns(net[f"{kind} floor"]), floor_ratio, "<= 1.5", floor_ratio <= 1.5))
        rows.append(Row("1 call", subject, ns(mine), f"gi {gi_call} (ref/subject)",
                        ns(net[f"{kind} gi"]), gi_ratio, ">= 5", gi_ratio >= 5.0))
        # Not a goal: the floor laid out like a GObject wrapper, which tells
        # the interpreter's slower method lookup apart from the wrapper's work.
        rows.append(Row("1 call", subject, ns(mine), "C floor, empty dict slot (lookup)",
                        ns(net[f"{kind} dict floor"]), mine / net[f"{kind} dict floor"]))
    return rows
