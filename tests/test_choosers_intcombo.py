"""fenkui.IntComboBox and fenkui.IntStore: rows from label/value pairs,
choice by value, and the Python sensitivity function."""
import gc
import sys

import pytest

import fenk
import fenkui
from gi.repository import Gtk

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


def test_python_subclass_builds_its_own_type():
    class Sizes(fenkui.IntComboBox):
        pass

    combo = Sizes(("Small", 1, "Large", 2))
    assert type(combo) is Sizes
    combo.set_active(2)
    assert combo.get_active() == 2
