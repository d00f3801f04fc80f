"""fenkui.IntComboBox and fenkui.IntStore: rows from label/value pairs,
choice by value, and the Python sensitivity function."""
import ctypes
import gc
import sys

import pytest

import fenk
import fenkui
from gi.repository import GObject, Gtk

from choosers_fixtures import row_sensitive, rows


@pytest.mark.parametrize("args, expected", [
    ((), []),
    ((None,), []),
    (((),), []),
    ((("One", 1, "Two", 2),), [("One", 1), ("Two", 2)]),
    ((("Yes", True, "Low", -2**31),), [("Yes", 1), ("Low", -2**31)]),
])
def test_constructor_rows_in_tuple_order(args, expected):
    assert rows(fenkui.IntComboBox(*args)) == expected


def test_items_by_keyword_and_tuple_subclass():
    class Pairs(tuple):
        pass

    combo = fenkui.IntComboBox(items=Pairs(("a", 5)))
    assert rows(combo) == [("a", 5)]


BAD_ITEMS = [
    (["One", 1], TypeError, "items must be a tuple containing label/value pairs or None"),
    ("One", TypeError, "items must be a tuple containing label/value pairs or None"),
    (("One", 1, "Two"), RuntimeError, "items tuple must contain label/value pairs"),
    (("One", 1, b"Two", 2), RuntimeError, "first member of each label/value pair must be a string"),
    ((1, 1), RuntimeError, "first member of each label/value pair must be a string"),
    (("One", 2.0), RuntimeError, "second member of each label/value pair must be a number"),
    (("One", 1, "Two", None), RuntimeError, "second member of each label/value pair must be a number"),
    (("One", "1"), RuntimeError, "second member of each label/value pair must be a number"),
    (("Big", 2**31), OverflowError, None),
]


@pytest.mark.parametrize("items, error, text", BAD_ITEMS)
def test_constructor_refuses_bad_items_and_leaves_no_widget(items, error, text):
    combo = fenkui.IntComboBox.__new__(fenkui.IntComboBox)
    with pytest.raises(error) as raised:
        combo.__init__(items)
    if text:
        assert str(raised.value) == text
    # Nothing half-built stays reachable through the failed wrapper.
    with pytest.raises(RuntimeError, match="has no GObject"):
        combo.get_active()


def test_constructed_again_checks_the_items_and_keeps_its_rows():
    combo = fenkui.IntComboBox(("c", 3))
    with pytest.raises(RuntimeError, match="^items tuple must contain label/value pairs$"):
        combo.__init__(("a",))
    combo.__init__(("a", 1))  # dropped: the widget is not built again
    assert rows(combo) == [("c", 3)]


@pytest.mark.parametrize("method", ["append", "prepend"])
@pytest.mark.parametrize("items, error, text", BAD_ITEMS[:3])
def test_add_refuses_bad_shape_before_adding(method, items, error, text):
    combo = fenkui.IntComboBox(("c", 3))
    with pytest.raises(error, match=text):
        getattr(combo, method)(items)
    assert rows(combo) == [("c", 3)]


def test_prepend_puts_pairs_above_in_reverse_order():
    combo = fenkui.IntComboBox(("c", 3))
    combo.prepend(("a", 1, "b", 2))
    assert rows(combo) == [("b", 2), ("a", 1), ("c", 3)]


def test_append_keeps_pairs_before_a_bad_one():
    combo = fenkui.IntComboBox(("c", 3))
    with pytest.raises(RuntimeError, match="second member of each label/value pair must be a number"):
        combo.append(items=("a", 1, "b", None))
    assert rows(combo) == [("c", 3), ("a", 1)]


@pytest.mark.parametrize("method", ["append", "prepend"])
def test_add_none_adds_nothing_but_items_is_required(method):
    combo = fenkui.IntComboBox(("c", 3))
    assert getattr(combo, method)(None) is None
    assert rows(combo) == [("c", 3)]
    with pytest.raises(TypeError):
        getattr(combo, method)()


def test_active_value_round_trip():
    combo = fenkui.IntComboBox(("One", 1, "Two", 2))
    combo.set_active(2)
    assert combo.get_active() == 2 and type(combo.get_active()) is int
    assert Gtk.ComboBox.get_active(combo) == 1  # the row, as GTK sees it
    combo.set_active(value=1)
    assert combo.get_active() == 1


def test_get_active_none_without_an_active_row():
    assert fenkui.IntComboBox().get_active() is None
    assert fenkui.IntComboBox(("One", 1)).get_active() is None


def test_set_active_unknown_value_raises_host_error():
    combo = fenkui.IntComboBox(("One", 1))
    combo.set_active(1)
    with pytest.raises(fenk.error, match=r"^Value 99 does not exist in FenkIntComboBox$"):
        combo.set_active(99)
    assert combo.get_active() == 1


@pytest.mark.parametrize("value, error", [(2**31, OverflowError), ("1", TypeError), (None, TypeError)])
def test_set_active_refuses_bad_values(value, error):
    with pytest.raises(error):
        fenkui.IntComboBox(("One", 1)).set_active(value)


# ------------------------------------------------------------ sensitivity

@pytest.mark.parametrize("extra, expected_args", [
    ((), [(1,), (2,)]),
    ((None,), [(1,), (2,)]),
    (("data",), [(1, "data"), (2, "data")]),
])
def test_sensitivity_function_arguments(extra, expected_args):
    combo = fenkui.IntComboBox(("One", 1, "Two", 2))
    calls = []
    combo.set_sensitivity(lambda *args: calls.append(args) or True, *extra)
    assert row_sensitive(combo, 1) and row_sensitive(combo, 2)
    assert calls == expected_args


def test_sensitivity_by_keywords():
    combo = fenkui.IntComboBox(("One", 1, "Two", 2))
    combo.set_sensitivity(sensitivity_func=lambda value, odd: value % 2 == odd, user_data=1)
    assert row_sensitive(combo, 1) and not row_sensitive(combo, 2)


def failing(value):
    raise ValueError("no opinion on %d" % value)


@pytest.mark.parametrize("func, sensitive", [
    (lambda value: 0, False),
    (lambda value: None, False),
    (lambda value: "", False),
    (lambda value: [1], True),
    (failing, False),
])
def test_sensitivity_result_greys_rows(func, sensitive, capsys):
    combo = fenkui.IntComboBox(("One", 1))
    combo.set_sensitivity(func)
    assert row_sensitive(combo, 1) is sensitive
    if func is failing:
        assert "ValueError: no opinion on 1" in capsys.readouterr().err


@pytest.mark.parametrize("func", [None, 5, "len"])
def test_sensitivity_refuses_non_callable_and_keeps_previous(func):
    combo = fenkui.IntComboBox(("One", 1))
    combo.set_sensitivity(lambda value: False)
    with pytest.raises(TypeError, match=r"^first argument must be callable\.$"):
        combo.set_sensitivity(func)
    assert not row_sensitive(combo, 1)


def test_sensitivity_references_dropped_once_on_replace_and_destroy():
    def func(value, data):
        return True

    data = object()
    before = sys.getrefcount(func), sys.getrefcount(data)
    combo = fenkui.IntComboBox(("One", 1))
    combo.set_sensitivity(func, data)
    assert (sys.getrefcount(func), sys.getrefcount(data)) == (before[0] + 1, before[1] + 1)
    combo.set_sensitivity(func, data)  # the first record goes, the second holds
    assert (sys.getrefcount(func), sys.getrefcount(data)) == (before[0] + 1, before[1] + 1)
    combo.destroy()
    gc.collect()
    assert (sys.getrefcount(func), sys.getrefcount(data)) == before


def test_sensitivity_function_may_replace_itself():
    combo = fenkui.IntComboBox(("One", 1))

    def first(value):
        combo.set_sensitivity(lambda value: False)
        return True

    combo.set_sensitivity(first)
    assert row_sensitive(combo, 1)      # answered by the first function
    assert not row_sensitive(combo, 1)  # which had replaced itself
    combo.destroy()  # drops the function, which refers to the combo box


# ----------------------------------------------------------------- store

def test_store_plain_constructor():
    store = fenkui.IntStore()
    assert isinstance(store, Gtk.ListStore) and len(store) == 0
    with pytest.raises(TypeError, match="fenkui.IntStore.__init__"):
        fenkui.IntStore(1)


def test_store_lookup_by_value():
    combo = fenkui.IntComboBox(("One", 1, "Two", 2))
    store = combo.get_model()
    assert isinstance(store, fenkui.IntStore)
    assert store.lookup_by_value(3) is None
    found = store.lookup_by_value(2)
    assert isinstance(found, Gtk.TreeIter)
    assert store[found][1] == "Two"
    by_keyword = store.lookup_by_value(value=2)
    assert store.get_path(by_keyword) == store.get_path(found)


def test_store_filled_from_python_feeds_the_combo_box():
    store = fenkui.IntStore()
    store.append([7, "Seven", None])
    combo = fenkui.IntComboBox()
    combo.set_model(store)
    combo.set_active(7)
    assert combo.get_active() == 7


# A model set from outside takes rows only where its columns hold what the
# rows are made of: a value of type int in column 0, a label of type str in
# column 1 (a third, the icon name, may be absent).
MODELS = {
    "str, str": lambda: Gtk.ListStore(str, str),
    "int, int": lambda: Gtk.ListStore(int, int),
    "int64, str": lambda: Gtk.ListStore(GObject.TYPE_INT64, str),
    "int": lambda: Gtk.ListStore(int),
    "tree store": lambda: Gtk.TreeStore(int, str),
    "none": lambda: None,
}


@pytest.mark.parametrize("method", ["append", "prepend"])
@pytest.mark.parametrize("make", MODELS.values(), ids=MODELS.keys())
def test_add_refuses_a_model_that_cannot_hold_the_rows(make, method):
    combo = fenkui.IntComboBox()
    model = make()
    combo.set_model(model)
    if model is not None:
        model.append(None, [1, "c"]) if isinstance(model, Gtk.TreeStore) else model.append()
    before = [tuple(row) for row in model] if model is not None else None
    with pytest.raises(TypeError, match="^the combo box's model cannot hold label/value pairs"):
        getattr(combo, method)(("Label", 5))
    assert (None if model is None else [tuple(row) for row in model]) == before
    getattr(combo, method)(None)  # nothing to add: nothing refused


def test_host_append_reads_no_column_by_another_type(capfd):
    # In C, the pairs are read by the types of the integer store's columns:
    # a column of the model that holds another type ends the row unread.
    lib = ctypes.CDLL(fenkui._fenkui.__file__)
    combo = fenkui.IntComboBox()
    combo.set_model(Gtk.ListStore(str, str))
    lib.fenk_int_combo_box_append(ctypes.c_void_p(hash(combo)), 1, b"Label", 0, 5, -1)
    assert [tuple(row) for row in combo.get_model()] == [(None, "Label")]
    assert "column 0 holds gchararray, not gint" in capfd.readouterr().err


def test_model_of_two_columns_and_of_int_labels_shown_and_searched(toplevel, run_until, capfd):
    # A model without the icon name column, and one whose labels are ints:
    # shown, the long list opened and searched by the labels as shown.
    combo = fenkui.IntComboBox()
    toplevel.add(combo)
    toplevel.show_all()
    for model, label in [(Gtk.ListStore(int, str), str), (Gtk.ListStore(int, int), int)]:
        for i in range(300):
            model.append([i, label(i * 10)])
        combo.set_model(model)
        combo.set_active(25)
        assert run_until(lambda: combo.get_mapped()) and combo.get_active() == 25
        combo.popup()
        entry, view = popup_parts(long_list_popup())
        entry.set_text("250")
        assert [str(row[1]) for row in view.props.model] == ["250", "1250", "2250", "2500"]
        toplevel.queue_draw()
        run_until(lambda: False, 0.2)
        combo.popdown()
    assert "CRITICAL" not in capfd.readouterr().err


def test_python_subclass_builds_its_own_type():
    class Sizes(fenkui.IntComboBox):
        pass

    combo = Sizes(("Small", 1, "Large", 2))
    assert type(combo) is Sizes
    combo.set_active(2)
    assert combo.get_active() == 2


# A combo box of more rows than a menu serves shows a list with a search
# entry; the rows, the active value and the sensitivity stay the combo box's.
LONG = 1000


def long_items(n=LONG):
    items = []
    for i in range(n):
        items += [f"row {i}", i]
    return tuple(items)


def long_list_popup():
    shown = [w for w in Gtk.Window.list_toplevels()
             if w.get_name() == "fenk-int-combo-box-popup" and w.get_visible()]
    assert len(shown) <= 1
    return shown[0] if shown else None


def popup_parts(popup):
    box = popup.get_child()
    entry, scrolled = box.get_children()
    return entry, scrolled.get_child()


def key(widget, keyval):
    from gi.repository import Gdk
    event = Gdk.Event.new(Gdk.EventType.KEY_PRESS)
    event.keyval = keyval
    event.window = widget.get_window()
    return widget.emit("key-press-event", event)


@pytest.fixture
def long_combo(toplevel, run_until):
    combo = fenkui.IntComboBox(long_items())
    toplevel.add(combo)
    toplevel.show_all()
    assert run_until(combo.get_mapped)
    yield combo
    combo.popdown()


@pytest.mark.parametrize("n, menu", [(5, True), (256, True), (257, False), (LONG, False)])
def test_menu_only_for_short_lists(n, menu):
    combo = fenkui.IntComboBox(long_items(n))
    assert isinstance(combo.get_popup_accessible(), Gtk.MenuAccessible) is menu
    assert rows(combo)[-1] == (f"row {n - 1}", n - 1)


def test_box_destroyed_by_leaving_the_menu_takes_no_model():
    # Leaving the menu updates the style, and a handler of that may destroy
    # the box: the model given then is not taken by what is left of it.
    combo = fenkui.IntComboBox(long_items(1))
    store = fenkui.IntComboBox(long_items()).get_model()
    combo.connect("style-updated", lambda c: c.destroy())
    combo.set_property("model", store)
    assert combo.get_model() is None


def test_rows_appended_later_leave_the_menu():
    combo = fenkui.IntComboBox(long_items(10))
    combo.append(tuple(x for i in range(10, 300) for x in (f"row {i}", i)))
    assert not isinstance(combo.get_popup_accessible(), Gtk.MenuAccessible)
    assert len(rows(combo)) == 300


def test_search_narrows_and_return_chooses(long_combo):
    long_combo.set_active(3)
    long_combo.popup()
    popup = long_list_popup()
    assert popup is not None
    entry, view = popup_parts(popup)
    assert entry.is_focus() or entry.has_focus() or popup.get_focus() is entry
    assert view.props.cursor == 3  # opens on the active row
    entry.set_text("ROW 77")  # case folded
    assert [row[1] for row in view.props.model] == ["row 77"] + [f"row {i}" for i in range(770, 780)]
    key(entry, Gdk_key("Down"))
    key(entry, Gdk_key("Return"))
    assert long_list_popup() is None
    assert long_combo.get_active() == 770


# The search folds case as GLib does, ASCII labels by their lower case and
# the others by full folding (a character may fold to several, or a sign
# beyond ASCII to an ASCII letter); the text may sit anywhere in the label.
SEARCHED_LABELS = ["Row 5", "row 15", "ROW", "Straße", "GRÖSSE", "\u212aelvin", "Café",
                   "CAFÉ au lait", "résumé", "x"]


@pytest.mark.parametrize("text, shown", [
    ("row", ["Row 5", "row 15", "ROW"]),
    ("OW 5", ["Row 5"]),
    ("w 15", ["row 15"]),
    ("row 155", []),
    ("ss", ["Straße", "GRÖSSE"]),
    ("größe", ["GRÖSSE"]),
    ("STRASSE", ["Straße"]),
    ("kel", ["\u212aelvin"]),
    ("fé", ["Café", "CAFÉ au lait"]),
    ("É", ["Café", "CAFÉ au lait", "résumé"]),
    ("e", ["Straße", "GRÖSSE", "\u212aelvin"]),
    ("X", ["x"]),
])
def test_search_folds_case(toplevel, run_until, text, shown):
    padding = [f"pad {i}" for i in range(300)]
    items = tuple(x for i, label in enumerate(SEARCHED_LABELS + padding) for x in (label, i))
    combo = fenkui.IntComboBox(items)
    toplevel.add(combo)
    toplevel.show_all()
    assert run_until(combo.get_mapped)
    combo.popup()
    entry, view = popup_parts(long_list_popup())
    entry.set_text(text)
    assert [row[1] for row in view.props.model] == shown
    assert view.props.cursor == (0 if shown else -1)  # on the first row shown
    entry.set_text("")
    assert len(view.props.model) == len(SEARCHED_LABELS) + len(padding)
    combo.popdown()


# The long list opens where the screen's work area has room for it: under
# the box, else over it, else on the side with more room and shortened;
# within the area's width, on the box's start edge (the right one right to
# left). Each case: where the box is, its width and height, right to left,
# the side the list takes and where the list's left edge goes.
@pytest.mark.parametrize("place, width, height, rtl, side, left", [
    (lambda w: (w.x + 100, w.y + 100), 250, 30, False, "below", "start"),
    (lambda w: (w.x + 100, w.y + w.height - 40), 250, 30, False, "above", "start"),
    (lambda w: (w.x + 100, w.y + 150), 250, lambda w: w.height - 350, False, "below, shortened",
     "start"),
    (lambda w: (w.x + 100, w.y + 200), 250, lambda w: w.height - 350, False, "above, shortened",
     "start"),
    (lambda w: (w.x + w.width - 120, w.y + 100), 100, 30, False, "below", "area's right"),
    (lambda w: (w.x + 400, w.y + 100), 100, 30, True, "below", "start"),
    (lambda w: (w.x + 10, w.y + 100), 100, 30, True, "below", "area's left"),
])
def test_long_list_placed_on_the_screen(run_until, place, width, height, rtl, side, left):
    combo = fenkui.IntComboBox(long_items())
    window = Gtk.Window(type=Gtk.WindowType.POPUP)  # placed where moved, with no frame
    window.add(combo)
    work = window.get_display().get_monitor(0).get_workarea()  # Xvfb's one monitor
    x, y = place(work)
    combo.set_size_request(width, height(work) if callable(height) else height)
    if rtl:
        combo.set_direction(Gtk.TextDirection.RTL)
    window.move(x, y)
    window.show_all()
    try:
        assert run_until(lambda: combo.get_mapped() and
                         window.get_window().get_origin()[1:] == (x, y))
        width, height = combo.get_allocated_width(), combo.get_allocated_height()
        for _ in range(2):  # again: a shortened list is whole when there is room
            combo.popup()
            popup = long_list_popup()
            assert run_until(lambda: popup.get_mapped() and popup.get_allocated_height() > 1)
            px, py = popup.get_window().get_origin()[1:]
            pw, ph = popup.get_allocated_width(), popup.get_allocated_height()
            assert work.y <= py and py + ph <= work.y + work.height
            assert (py == y + height) if side.startswith("below") else (py + ph == y)
            assert (ph < 300) == side.endswith("shortened")
            assert px == {"start": x + width - pw if rtl else x, "area's left": work.x,
                          "area's right": work.x + work.width - pw}[left]
            combo.popdown()
            assert run_until(lambda: long_list_popup() is None)
    finally:
        window.destroy()


# The long list closes with its box, and lets go of the pointer and the
# keyboard: when its window is hidden, the box is taken out or made
# insensitive, and when popdown() asks, as for GTK's own list or menu.
@pytest.mark.parametrize("close", [
    lambda combo: combo.get_toplevel().hide(),
    lambda combo: combo.get_parent().remove(combo),
    lambda combo: combo.set_sensitive(False),
    lambda combo: combo.get_parent().set_sensitive(False),
    lambda combo: combo.popdown(),
], ids=["window hidden", "taken out", "insensitive", "parent insensitive", "popdown"])
def test_long_list_closes_with_its_box(toplevel, run_until, close):
    combo = fenkui.IntComboBox(long_items())
    box = Gtk.Box()
    box.add(combo)
    toplevel.add(box)
    toplevel.show_all()
    assert run_until(combo.get_mapped)
    combo.popup()
    assert long_list_popup() is not None and Gtk.grab_get_current() is not None
    close(combo)
    assert long_list_popup() is None and Gtk.grab_get_current() is None
    assert combo.get_active() is None  # nothing chosen


def test_menu_popdown_still_closes(toplevel, run_until):
    combo = fenkui.IntComboBox(long_items(5))
    toplevel.add(combo)
    toplevel.show_all()
    assert run_until(combo.get_mapped)
    combo.popup()
    assert run_until(lambda: combo.props.popup_shown)
    combo.popdown()
    assert run_until(lambda: not combo.props.popup_shown)


# The rows change while the long list is open: it shows them as they are,
# its cursor on the row it was on (none when that row went). Each case:
# the change, then the rows shown and the value under the cursor.
@pytest.mark.parametrize("change, shown, cursor", [
    (lambda combo: combo.prepend(("new a", -1, "new b", -2)), LONG + 2, 3),
    (lambda combo: combo.append(("new", -1)), LONG + 1, 3),
    (lambda combo: combo.get_model().remove(combo.get_model().get_iter(0)), LONG - 1, 3),
    (lambda combo: combo.get_model().remove(combo.get_model().get_iter(3)), LONG - 1, None),
    (lambda combo: combo.get_model().set_value(combo.get_model().get_iter(3), 0, 33), LONG, 33),
    (lambda combo: combo.get_model().clear(), 0, None),
], ids=["prepended", "appended", "removed above", "removed at the cursor", "changed", "cleared"])
def test_long_list_follows_its_rows(long_combo, change, shown, cursor):
    long_combo.set_active(3)
    long_combo.popup()
    _, view = popup_parts(long_list_popup())
    change(long_combo)
    assert len(view.props.model) == shown
    row = view.props.cursor
    assert (view.props.model[row][0] if row >= 0 else None) == cursor


def test_long_list_of_a_tree_store_shows_its_top_level(toplevel, run_until):
    # A tree model set from outside: rows added and removed below a row
    # leave the list's rows and its cursor as they are.
    store = Gtk.TreeStore(int, str)
    for i in range(LONG):
        store.append(None, [i, f"row {i}"])
    combo = fenkui.IntComboBox()
    combo.set_model(store)
    toplevel.add(combo)
    toplevel.show_all()
    assert run_until(combo.get_mapped)
    combo.set_active(5)
    combo.popup()
    _, view = popup_parts(long_list_popup())
    below = store.append(store.get_iter(0), [-1, "below row 0"])
    assert (len(view.props.model), view.props.cursor) == (LONG, 5)
    store.remove(below)
    assert (len(view.props.model), view.props.cursor) == (LONG, 5)
    combo.popdown()


# The same while a search shows some rows: a row comes into the search
# when it is inserted or changed to hold the text, and leaves it when it is
# removed or no longer holds it. The search is "row 1": rows 1, 10 to 19,
# 100 to 199; the cursor on row 10.
def relabel(row, label):
    return lambda combo: combo.get_model().set_value(combo.get_model().get_iter(row), 1, label)


SEARCH_CHANGES = [
    (lambda combo: combo.prepend(("row 1 new", -1, "other", -2)), [-1, 1, 10, 11], 10),
    (lambda combo: combo.get_model().remove(combo.get_model().get_iter(1)), [10, 11, 12], 10),
    (lambda combo: combo.get_model().remove(combo.get_model().get_iter(10)), [1, 11, 12], None),
    (relabel(2, "row 1 too"), [1, 2, 10, 11], 10),
    (relabel(1, "gone"), [10, 11, 12], 10),
    (relabel(10, "row 10 still"), [1, 10, 11], 10),
]
SEARCH_CHANGE_IDS = ["prepended", "removed before", "removed at the cursor", "changed into it",
                     "changed out of it", "changed in it"]


@pytest.mark.parametrize("change, shown, cursor", SEARCH_CHANGES, ids=SEARCH_CHANGE_IDS)
def test_long_list_search_follows_its_rows(long_combo, change, shown, cursor):
    long_combo.set_active(10)
    long_combo.popup()
    entry, view = popup_parts(long_list_popup())
    entry.set_text("row 1")
    key(entry, Gdk_key("Down"))
    assert view.props.model[view.props.cursor][0] == 10
    change(long_combo)
    assert [row[0] for row in view.props.model][:len(shown)] == shown
    row = view.props.cursor
    assert (view.props.model[row][0] if row >= 0 else None) == cursor
    before = long_combo.get_active()
    key(entry, Gdk_key("Return"))  # chooses the row at the cursor, if any
    assert long_combo.get_active() == (before if cursor is None else cursor)


@pytest.mark.parametrize("change, shown, cursor", SEARCH_CHANGES, ids=SEARCH_CHANGE_IDS)
def test_a_new_search_finds_the_rows_as_they_are_now(long_combo, run_until, change, shown,
                                                      cursor):
    # The list reads its labels once for its searches (after it opened);
    # a search typed after the model changed finds the rows as they are.
    long_combo.popup()
    entry, view = popup_parts(long_list_popup())
    entry.set_text("row 1")
    assert [row[0] for row in view.props.model][:3] == [1, 10, 11]
    change(long_combo)
    entry.set_text("")
    entry.set_text("row 1")
    assert [row[0] for row in view.props.model][:len(shown)] == shown
    long_combo.popdown()


def test_search_rows_held_after_the_box_went(toplevel, run_until):
    # A plug-in may hold the rows of a search: when the search ends they
    # are empty, and a row added to the model later asks nothing of the
    # combo box, gone by then.
    combo = fenkui.IntComboBox(long_items())
    toplevel.add(combo)
    toplevel.show_all()
    assert run_until(combo.get_mapped)
    combo.popup()
    entry, view = popup_parts(long_list_popup())
    entry.set_text("row 1")
    held, model = view.props.model, combo.get_model()
    assert len(held) == 111
    combo.destroy()
    del combo, entry, view
    gc.collect()
    model.append([-1, "row 1 later", None])
    assert len(held) == 0


def test_page_keys_move_by_the_rows_shown(long_combo, run_until):
    long_combo.set_active(0)
    long_combo.popup()
    entry, view = popup_parts(long_list_popup())
    assert run_until(lambda: view.get_allocated_height() > 1)
    height, row = view.get_allocated_height(), view.props.row_height
    page = (height - 1) // row  # from the first row in sight to the last
    assert page > 5  # the list shows some 300 pixels of rows
    key(entry, Gdk_key("Page_Down"))
    assert view.props.cursor == page
    key(entry, Gdk_key("Page_Down"))
    assert view.props.cursor >= 2 * page - 1
    key(entry, Gdk_key("Page_Up"))
    key(entry, Gdk_key("Page_Up"))
    assert view.props.cursor == 0


def test_escape_closes_without_choosing(long_combo):
    long_combo.set_active(9)
    long_combo.popup()
    entry, _ = popup_parts(long_list_popup())
    entry.set_text("row 5")
    key(entry, Gdk_key("Escape"))
    assert long_list_popup() is None and long_combo.get_active() == 9


def test_click_on_row_chooses(long_combo):
    long_combo.popup()
    _, view = popup_parts(long_list_popup())
    view.emit("row-activated", 42)
    assert long_combo.get_active() == 42 and long_list_popup() is None


def test_long_list_box_as_wide_as_its_first_rows_and_the_rows_shown(toplevel):
    # The box of a long list is not measured over every row (GTK measured
    # each at every layout): it starts as wide as the widest of its first
    # rows and grows with a wider row shown, without shrinking again.
    box = Gtk.Box(orientation=Gtk.Orientation.VERTICAL)
    toplevel.add(box)

    def shown(labels):
        combo = fenkui.IntComboBox(tuple(x for i, label in enumerate(labels) for x in (label, i)))
        box.pack_start(combo, False, False, 0)
        toplevel.show_all()
        return combo, lambda: combo.get_preferred_width().natural_width

    short = [f"row {i}" for i in range(LONG)]
    _, narrow = shown(short)
    combo, wide = shown(short[:10] + ["w" * 40] + short[11:500] + ["w" * 80] + short[501:])
    first = wide()
    assert first > narrow() + 100
    combo.set_active(500)
    assert wide() > first + 100
    combo.set_active(0)
    assert wide() > first + 100


# The long list greys the rows that the sensitivity function refuses (here
# the odd values), as GTK's menu greys its items: the cursor skips them
# whichever way it goes and wherever it starts, and Return chooses only a
# row it is on. Each case: the active value, the search text, the keys
# pressed, and the value under the cursor then (None: no cursor).
@pytest.mark.parametrize("active, text, keys, cursor", [
    (0, "", [], 0),
    (11, "", [], 12),                            # opened on a greyed row
    (LONG - 1, "", [], LONG - 2),                # ... the last one: the row before
    (0, "", ["Down"], 2),
    (0, "row 11", [], 110),                      # row 11 first, greyed
    (0, "row 11", ["Down"], 112),
    (0, "row 11", ["Down", "Up", "Up"], 110),    # none above taken: it stays
    (0, "row 99", ["Down"] * 6, 998),            # none below taken: it stays
    (0, f"row {LONG - 1}", [], None),            # every row shown greyed
])
def test_long_list_cursor_skips_greyed_rows(long_combo, active, text, keys, cursor):
    long_combo.set_sensitivity(lambda value: value % 2 == 0)
    long_combo.set_active(active)
    long_combo.popup()
    entry, view = popup_parts(long_list_popup())
    entry.set_text(text)
    for name in keys:
        key(entry, Gdk_key(name))
    row = view.props.cursor
    assert (view.props.model[row][0] if row >= 0 else None) == cursor
    key(entry, Gdk_key("Return"))
    if cursor is None:
        assert long_combo.get_active() == active and long_list_popup() is not None
    else:
        assert long_combo.get_active() == cursor and long_list_popup() is None


def test_long_list_greys_refused_rows(long_combo, run_until):
    # The rows as drawn: the darkest pixel of a row is its text's, lighter
    # on a greyed row.
    import cairo
    long_combo.set_sensitivity(lambda value: value % 3 != 0)
    long_combo.popup()
    _, view = popup_parts(long_list_popup())
    assert run_until(lambda: view.get_allocated_height() > 1)
    width, height, row_height = (view.get_allocated_width(), view.get_allocated_height(),
                                 view.props.row_height)
    surface = cairo.ImageSurface(cairo.FORMAT_RGB24, width, height)
    view.draw(cairo.Context(surface))
    data, stride = surface.get_data(), surface.get_stride()

    def darkest(row):
        return min(sum(data[y * stride + 4 * x:y * stride + 4 * x + 3])
                   for y in range(row * row_height, (row + 1) * row_height) for x in range(width))

    rows = range(2, 8)  # below the cursor's row, 1
    greyed = [darkest(row) for row in rows if row % 3 == 0]
    shown = [darkest(row) for row in rows if row % 3 != 0]
    assert min(greyed) > max(shown) + 100, (greyed, shown)


def test_button_click_opens_long_list(long_combo):
    from gi.repository import Gdk
    button = [c for c in _internal_children(long_combo) if isinstance(c, Gtk.ToggleButton)][0]
    event = Gdk.Event.new(Gdk.EventType.BUTTON_PRESS)
    event.button = 1
    event.window = button.get_window()
    button.emit("button-press-event", event)
    assert long_list_popup() is not None


def _internal_children(widget):
    found = []

    def walk(child):
        found.append(child)
        if isinstance(child, Gtk.Container):
            child.forall(walk)
    widget.forall(walk)
    return found


def Gdk_key(name):
    from gi.repository import Gdk
    return getattr(Gdk, f"KEY_{name}")


@pytest.mark.parametrize("meddle", ["destroy", "clear rows"])
def test_sensitivity_function_meddling_while_choosing(long_combo, meddle, capfd):
    # The function runs while a row is being chosen: what it does to the
    # combo box must not leave the choice on a row that is gone.
    def sensitivity(value):
        if value == 5 and not done:
            done.append(True)
            if meddle == "destroy":
                long_combo.destroy()
            else:
                long_combo.get_model().clear()
        return True
    done = []
    long_combo.set_active(0)
    long_combo.set_sensitivity(sensitivity)
    long_combo.popup()
    entry, _ = popup_parts(long_list_popup())
    entry.set_text("row 5")
    key(entry, Gdk_key("Return"))
    assert done
    if meddle == "clear rows":
        assert long_combo.get_active() is None
    assert "CRITICAL" not in capfd.readouterr().err
