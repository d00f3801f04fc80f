"""Figure 2, construction: a fenkui plain constructor (Button) and a property
constructor (Frame with its label) against the GTK widget that each host
widget derives from, made through gi with the same property. Each figure is
one object made and dropped again (it is finalised at once: nothing else
holds it). No goal is set here; the ratios are for comparison.
"""
import timeit

import fenkui
from gi.repository import Gtk

from timing import Row, interleaved_best


def us(seconds):
    return f"{seconds * 1e6:.2f} us"


def run(quick):
    names = {"fenkui": fenkui, "Gtk": Gtk}
    statements = {
        "plain": "fenkui.Button()",
        "plain gi": "Gtk.Button()",
        "property": "fenkui.Frame('Options')",
        "property gi": "Gtk.Frame(label='Options')",
    }
    timers = {name: timeit.Timer(stmt, globals=names) for name, stmt in statements.items()}
    rounds, number = (5, 300) if quick else (30, 1500)
    best = interleaved_best(timers, rounds, number)
    return [
        Row("2 construct", "fenkui.Button()", us(best["plain"]), "gi Gtk.Button()",
            us(best["plain gi"]), best["plain"] / best["plain gi"]),
        Row("2 construct", "fenkui.Frame(label)", us(best["property"]), "gi Gtk.Frame(label=)",
            us(best["property gi"]), best["property"] / best["property gi"]),
    ]
