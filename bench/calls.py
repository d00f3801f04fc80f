"""Figure 1, method call overhead: Ruler.get_position / set_position against
the same shape of C method on a plain CPython object (the floor) and against
Gtk.Adjustment.get_value / set_value called through gi.

The setter stores the value the object already holds, in all three: the
host and GTK then return before notifying, so what is measured is the call
and not a redraw. The cost of the timing loop itself (an empty statement)
is taken off every figure.

More getters and setters of other classes follow, each against the gi call
of the same shape on a GTK widget (no goal: they show that the wrappers of
the host's other paths cost what the cheapest one does, and where a host
function does more than return a field).
"""
import timeit


import fenkui
import _fenkbench
from gi.repository import Gtk

from timing import Row, interleaved_best


def ns(seconds):
    return f"{seconds * 1e9:.1f} ns"


# (subject, statement, gi reference, statement); the objects are made by
# other_objects and stay as they are (setters store what is there).
OTHERS = [
    ("PageSelector.get_n_pages()", "pages.get_n_pages()",
     "Notebook.get_n_pages()", "notebook.get_n_pages()"),
    ("PageSelector.page_is_selected(3)", "pages.page_is_selected(3)",
     "Notebook.get_current_page()", "notebook.get_current_page()"),
    ("PageSelector.select_page(3)", "pages.select_page(3)",
     "Notebook.set_current_page(0)", "notebook.set_current_page(0)"),
    ("IntComboBox.get_active()", "combo.get_active()",
     "ComboBox.get_active()", "gtk_combo.get_active()"),
    ("IntComboBox.set_active(1)", "combo.set_active(1)",
     "ComboBox.set_active(1)", "gtk_combo.set_active(1)"),
    ("Preview.get_size()", "preview.get_size()",
     "Widget.get_size_request()", "notebook.get_size_request()"),
    ("Preview.set_update(True)", "preview.set_update(True)",
     "Widget.set_sensitive(True)", "notebook.set_sensitive(True)"),
    ("MemsizeEntry.set_value(3 MiB), unchanged", "memsize.set_value(3145728)",
     "SpinButton.set_value(3), unchanged", "spin.set_value(3)"),
    ("PathEditor.get_path()", "paths.get_path()",
     "Entry.get_text()", "entry.get_text()"),
    # Setters whose host call does more than store a field: the pair is
    # shown again, the range notified and the factor clamped.
    ("NumberPairEntry.set_user_override(True)", "pair.set_user_override(True)",
     "Entry.set_text(\"a\")", "entry_a.set_text(\"a\")"),
    ("ZoomModel.set_range(0.5, 4.0)", "zoom.set_range(0.5, 4.0)",
     "Adjustment.configure(...)", "adjustment_b.configure(1.0, 0.0, 4.0, 1.0, 1.0, 0.0)"),
]

# Calls that change the widget's state, each against the same change of a
# stock GTK widget through gi: at most the stock call's time (the ratio is
# stock over subject). Each statement changes the state twice, there and
# back, so that every call is a change.
CHANGES = [
    ("ChainButton.set_active, changing", "chain_t.set_active(True); chain_t.set_active(False)",
     "ToggleButton.set_active, changing", "toggle.set_active(True); toggle.set_active(False)"),
]


def change_objects():
    return {"chain_t": fenkui.ChainButton(fenkui.CHAIN_TOP), "toggle": Gtk.ToggleButton()}


# A plug-in's own subclass (of a dialog, a preview): its calls against the
# same calls on a Python subclass of the floor, which pays what the
# interpreter asks of any subclass (its calls take the generic path, the
# specialised one being for the exact type). Goal: at most 1.5 times.
SUBCLASS_CALLS = [
    ("subclass Ruler.get_position()", "my_ruler.get_position()",
     "subclass of Floor.get_position()", "my_floor.get_position()"),
    ("subclass Ruler.set_position(1.0)", "my_ruler.set_position(1.0)",
     "subclass of Floor.store_position(1.0) METH_O", "my_floor.store_position(1.0)"),
]


def subclass_objects():
    class PluginRuler(fenkui.Ruler):
        pass

    class PluginFloor(_fenkbench.Floor):
        pass

    my_ruler = PluginRuler(Gtk.Orientation.HORIZONTAL, 0.0, 100.0, 100.0)
    my_ruler.set_position(1.0)
    my_floor = PluginFloor()
    my_floor.store_position(1.0)
    return {"my_ruler": my_ruler, "my_floor": my_floor}


# These take no longer than the stock call they stand for: a plug-in picks
# the integer combo box's row by value where it would pick GTK's by index.
AT_MOST_STOCK = {"IntComboBox.get_active()", "IntComboBox.set_active(1)",
                 "MemsizeEntry.set_value(3 MiB), unchanged", "PathEditor.get_path()"}


def other_objects():
    pages = fenkui.PageSelector()
    pages.set_n_pages(8)
    pages.select_page(3)
    notebook = Gtk.Notebook()
    for _ in range(2):
        notebook.append_page(Gtk.Label())
    combo = fenkui.IntComboBox(("a", 0, "b", 1, "c", 2))
    combo.set_active(1)
    gtk_combo = Gtk.ComboBoxText()
    for text in "abc":
        gtk_combo.append_text(text)
    gtk_combo.set_active(1)
    preview = fenkui.Preview()
    preview.set_bounds(0, 0, 64, 64)
    paths = fenkui.PathEditor("Folders", "/usr/share:/usr/lib")
    entry = Gtk.Entry(text="/usr/share:/usr/lib")
    entry_a = Gtk.Entry(text="a")
    adjustment_b = Gtk.Adjustment(value=1.0, lower=0.0, upper=4.0)
    memsize = fenkui.MemsizeEntry(3 << 20, 0, 1 << 30)
    spin = Gtk.SpinButton.new_with_range(0, 1000, 1)
    spin.set_value(3)
    return {"memsize": memsize, "spin": spin,
            "entry_a": entry_a, "adjustment_b": adjustment_b, "pages": pages, "notebook": notebook, "combo": combo, "gtk_combo": gtk_combo,
            "preview": preview, "paths": paths, "entry": entry}


# Getters and setters of several classes whose host call reads or stores a
# field: each against the METH_NOARGS / METH_O floor (goal 1.5) and the gi
# call of the same kind (goal: at least 5 times faster).
FIELD_CALLS = [
    ("get", "float", "Ruler.get_position()", "ruler.get_position()"),
    ("get", "bool", "ChainButton.get_active()", "chain.get_active()"),
    ("get", "float", "NumberPairEntry.get_ratio()", "pair.get_ratio()"),
    ("get", "float", "ZoomModel.get_factor()", "zoom.get_factor()"),
    ("get", "bool", "Preview.get_update()", "preview.get_update()"),
    ("get", "bool", "ColorButton.get_update()", "color_button.get_update()"),
    ("get", "int", "UnitMenu.get_pixel_digits()", "unit_menu.get_pixel_digits()"),
    ("set", "float", "Ruler.set_position(1.0)", "ruler.set_position(1.0)"),
    ("set", "bool", "ChainButton.set_active(True)", "chain.set_active(True)"),
    ("set", "bool", "Preview.set_update(True)", "preview.set_update(True)"),
    ("set", "bool", "ColorArea.set_draw_border(True)", "area.set_draw_border(True)"),
    ("set", "int", "UnitMenu.set_pixel_digits(2)", "unit_menu.set_pixel_digits(2)"),
]

# The floor of each shape: a METH_NOARGS getter returning that kind of value
# from a C field, a METH_O setter converting and storing it.
FLOORS = {
    ("get", "float"): ("Floor.get_position()", "floor.get_position()"),
    ("get", "bool"): ("Floor.get_flag()", "floor.get_flag()"),
    ("get", "int"): ("Floor.get_count()", "floor.get_count()"),
    ("set", "float"): ("Floor.store_position(1.0) METH_O", "floor.store_position(1.0)"),
    ("set", "bool"): ("Floor.store_flag(True) METH_O", "floor.store_flag(True)"),
    ("set", "int"): ("Floor.store_count(8) METH_O", "floor.store_count(8)"),
}


def field_objects():
    import fenkcolor
    chain = fenkui.ChainButton(fenkui.CHAIN_TOP)
    chain.set_active(True)
    pair = fenkui.NumberPairEntry(":", True, 0.0, 100.0)
    pair.set_user_override(True)
    area = fenkui.ColorArea(fenkcolor.RGB(0.5, 0.5, 0.5, 1.0), fenkui.COLOR_AREA_FLAT, 0)
    area.set_draw_border(True)
    zoom = fenkui.ZoomModel()
    zoom.set_range(0.5, 4.0)
    color_button = fenkui.ColorButton("c", 16, 16, fenkcolor.RGB(0.0, 0.0, 0.0, 1.0),
                                      fenkui.COLOR_AREA_FLAT)
    # A plug-in keeps the wrappers of widgets it destroyed; the host's
    # disposed check must stay cheap for every other widget meanwhile.
    closed = fenkui.Preview()
    closed.destroy()
    from gi.repository import GObject
    unit_menu = GObject.new(fenkui.UnitMenu, unit=0)
    unit_menu.set_pixel_digits(2)
    return {"chain": chain, "pair": pair, "zoom": zoom, "area": area, "unit_menu": unit_menu,
            "color_button": color_button, "closed": closed}


def run(quick):
    ruler = fenkui.Ruler(Gtk.Orientation.HORIZONTAL, 0.0, 100.0, 100.0)
    floor = _fenkbench.Floor()
    dict_floor = _fenkbench.DictFloor()
    adjustment = Gtk.Adjustment(value=1.0, lower=0.0, upper=100.0)
    for setter in (ruler.set_position, floor.set_position, dict_floor.set_position,
                   adjustment.set_value):
        setter(1.0)
    names = {"ruler": ruler, "floor": floor, "dict_floor": dict_floor, "adjustment": adjustment,
             **other_objects(), **field_objects(), **change_objects(), **subclass_objects()}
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
        "set floor O": "floor.store_position(1.0)",
        "set dict floor O": "dict_floor.store_position(1.0)",
    }
    for _, _, subject, stmt in FIELD_CALLS:
        statements[subject] = stmt
    for text, stmt in FLOORS.values():
        statements[text] = stmt
    for subject, stmt, reference, gi_stmt in OTHERS + CHANGES + SUBCLASS_CALLS:
        statements[subject] = stmt
        statements[reference] = gi_stmt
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
        # Not a goal: the floor laid out like a GObject wrapper that has no
        # instance dictionary yet (one gi made for an object it did not
        # construct), on which the interpreter looks methods up the slow way.
        rows.append(Row("1 call", subject, ns(mine), "C floor, empty dict slot (lookup)",
                        ns(net[f"{kind} dict floor"]), mine / net[f"{kind} dict floor"]))
    # Every field getter and setter against the floor of its shape: METH_NOARGS
    # returning the same kind of value for getters, METH_O converting it for
    # setters (the least a one-argument call costs).
    for kind, value_kind, subject, _ in FIELD_CALLS:
        floor_text, _ = FLOORS[(kind, value_kind)]
        ratio = net[subject] / net[floor_text]
        rows.append(Row("1 call", subject, ns(net[subject]), f"C floor {floor_text}",
                        ns(net[floor_text]), ratio, "<= 1.5", ratio <= 1.5))
        gi_ratio = net[f"{kind} gi"] / net[subject]
        rows.append(Row("1 call", subject, ns(net[subject]), f"gi Adjustment.{kind}_value (ref/subject)",
                        ns(net[f"{kind} gi"]), gi_ratio, ">= 5", gi_ratio >= 5.0))
        # Not a goal: the float floor laid out like a GObject wrapper
        # without its instance dictionary (see above).
        dict_name = "get dict floor" if kind == "get" else "set dict floor O"
        rows.append(Row("1 call", subject, ns(net[subject]), "C floor, empty dict slot (lookup)",
                        ns(net[dict_name]), net[subject] / net[dict_name]))
    for subject, _, reference, _ in OTHERS:
        ratio = net[reference] / net[subject]
        at_most_stock = subject in AT_MOST_STOCK
        rows.append(Row("1 call", subject, ns(net[subject]), f"gi {reference} (ref/subject)",
                        ns(net[reference]), ratio, ">= 1" if at_most_stock else "-",
                        ratio >= 1.0 if at_most_stock else None))
    for subject, _, reference, _ in SUBCLASS_CALLS:
        ratio = net[subject] / net[reference]
        rows.append(Row("1 call", subject, ns(net[subject]), f"C floor {reference}",
                        ns(net[reference]), ratio, "<= 1.5", ratio <= 1.5))
    for subject, _, reference, _ in CHANGES:
        ratio = net[reference] / net[subject]
        rows.append(Row("1 call", subject, ns(net[subject] / 2), f"gi {reference} (ref/subject)",
                        ns(net[reference] / 2), ratio, ">= 1", ratio >= 1.0))
    return rows
