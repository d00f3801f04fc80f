"""fenkui.Browser: construction, search types, the "search" signal, the
widget slot and messages."""
import ctypes

import pytest

import fenkui
from gi.repository import GLib, Gtk

from dialogs_fixtures import descendants, find
from test_after_destroy import no_criticals  # noqa: F401  (a fixture)


@pytest.fixture
def browser(toplevel):
    browser = fenkui.Browser()
    toplevel.add(browser)
    toplevel.show_all()
    return browser


def search_types(browser):
    combo = find(browser, Gtk.ComboBox)[0]
    return [tuple(row) for row in combo.get_model()], combo


def right_pane_labels(browser):
    scrolled = browser.get_child2()
    return [w.get_text() for w in descendants(scrolled) if isinstance(w, Gtk.Label)]


def test_browser_is_a_paned_host_widget(browser):
    assert isinstance(browser, Gtk.Paned)
    assert type(browser).__gtype__.name == "FenkBrowser"
    assert search_types(browser)[0] == []


@pytest.mark.parametrize("args, kwargs", [((1,), {}), ((), {"widget": None})])
def test_constructor_refuses_arguments(args, kwargs):
    with pytest.raises(TypeError, match=r"fenkui\.Browser\.__init__"):
        fenkui.Browser(*args, **kwargs)


def test_add_search_types_in_order(browser):
    assert browser.add_search_types(("by name", 0), ("by author", 7)) is None
    types, combo = search_types(browser)
    assert types == [("by name", 0), ("by author", 7)]
    assert combo.get_visible()
    assert combo.get_active() == 0
    browser.add_search_types(("by date", 9))
    assert search_types(browser)[0][-1] == ("by date", 9)
    assert browser.add_search_types() is None
    assert len(search_types(browser)[0]) == 3


@pytest.mark.parametrize("args, text", [
    ([("by name", 0)], "FenkBrowser.add_search_types: Arguments must be tuples"),
    ("by name", "FenkBrowser.add_search_types: Arguments must be tuples"),
    (("by name",), None),
    ((0, "by name"), None),
    (("by name", 2 ** 40), None),
])
def test_bad_search_type_keeps_the_earlier_ones(browser, args, text):
    with pytest.raises((TypeError, OverflowError)) as info:
        browser.add_search_types(("first", 1), args, ("after", 3))
    if text:
        assert str(info.value) == text
    assert search_types(browser)[0] == [("first", 1)]


def test_add_search_types_refuses_keywords(browser):
    with pytest.raises(TypeError):
        browser.add_search_types(types=("a", 1))


def test_search_is_emitted_as_the_user_types(browser):
    browser.add_search_types(("by name", 4), ("by blurb", 5))
    seen = []
    browser.connect("search", lambda b, text, kind: seen.append((text, kind)))
    entry = find(browser, Gtk.Entry)[0]
    entry.set_text("bl")
    entry.set_text("blu")
    search_types(browser)[1].set_active(1)
    assert seen == [("bl", 4), ("blu", 4), ("blu", 5)]


def test_search_without_search_types_has_type_zero(browser):
    seen = []
    browser.connect("search", lambda b, text, kind: seen.append((text, kind)))
    find(browser, Gtk.Entry)[0].set_text("x")
    assert seen == [("x", 0)]


def test_set_widget_replaces_the_right_pane(browser):
    first, second = Gtk.Label(label="first"), Gtk.Button(label="second")
    browser.set_widget(first)
    assert first.get_parent() is not None and first.is_ancestor(browser)
    browser.set_widget(widget=second)
    assert first.get_parent() is None  # removed, still ours
    assert second.is_ancestor(browser) and second.get_visible()
    browser.show_message("Nothing selected")
    assert second.get_parent() is None
    assert right_pane_labels(browser) == ["Nothing selected"]
    browser.show_message(message="Still nothing")
    assert right_pane_labels(browser) == ["Still nothing"]
    browser.set_widget(first)
    assert right_pane_labels(browser) == ["first"]


def unpacked_browser_in(depth):
    """(browser, the widgets that hold it, innermost first): boxes `depth`
    deep, in no window, so that none of them has a parent to refuse it by."""
    browser = fenkui.Browser()
    holders, inner = [], browser
    for _ in range(depth):
        box = Gtk.Box()
        box.add(inner)
        holders.append(box)
        inner = box
    return browser, holders


@pytest.mark.parametrize("target", ["itself", "its box", "the outermost box"])
def test_set_widget_refuses_a_parent_cycle(target):
    browser, holders = unpacked_browser_in(2)
    widget = {"itself": browser, "its box": holders[0], "the outermost box": holders[-1]}[target]
    if target == "itself":
        holders[0].remove(browser)  # unpacked: only the cycle check stands in the way
    browser.show_message("before")
    with pytest.raises(ValueError, match="the browser or one of its ancestors"):
        browser.set_widget(widget)
    assert right_pane_labels(browser) == ["before"]  # the right pane as it was
    browser.set_widget(Gtk.Label(label="fine"))  # and still works
    assert right_pane_labels(browser) == ["fine"]


def packed_label():
    label = Gtk.Label(label="elsewhere")
    label.holder = Gtk.Box()  # kept for the test
    label.holder.add(label)
    return label


@pytest.mark.parametrize("make, text", [
    (packed_label, "the widget already has a parent"),
    (Gtk.Window, "the widget is a toplevel window"),
    (lambda: Gtk.Window(type=Gtk.WindowType.POPUP), "the widget is a toplevel window"),
])
def test_set_widget_refuses_what_it_cannot_pack(browser, no_criticals, make, text):
    widget = make()
    parent = widget.get_parent()
    browser.show_message("before")
    with pytest.raises(ValueError, match=f"^Fenk.Browser.set_widget: {text}$"):
        browser.set_widget(widget)
    assert widget.get_parent() is parent and right_pane_labels(browser) == ["before"]
    widget.destroy()


def test_set_widget_again_keeps_the_widget(browser, no_criticals):
    label = Gtk.Label(label="shown")
    browser.set_widget(label)
    browser.set_widget(label)  # already the browser's: nothing to refuse
    assert right_pane_labels(browser) == ["shown"]


def gobject_pointer(obj):
    get_pointer = ctypes.pythonapi.PyCapsule_GetPointer
    get_pointer.restype = ctypes.c_void_p
    get_pointer.argtypes = [ctypes.py_object, ctypes.c_char_p]
    return get_pointer(obj.__gpointer__, None)


def test_host_refuses_a_parent_cycle_itself():
    """The host's own refusal, for callers in C: a critical, nothing done."""
    widgets = ctypes.CDLL(fenkui._fenkui.__file__)  # and the host libraries it links
    widgets.fenk_browser_set_widget.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
    browser, holders = unpacked_browser_in(1)
    browser.show_message("before")
    criticals = []
    handler = GLib.log_set_handler("", GLib.LogLevelFlags.LEVEL_CRITICAL,
                                   lambda domain, level, message, _: criticals.append(message), None)
    try:
        widgets.fenk_browser_set_widget(gobject_pointer(browser), gobject_pointer(holders[0]))
    finally:
        GLib.log_remove_handler("", handler)
    assert any("gtk_widget_is_ancestor" in message for message in criticals)
    assert right_pane_labels(browser) == ["before"]


@pytest.mark.parametrize("method, args", [
    ("set_widget", (None,)),
    ("set_widget", ("label",)),
    ("set_widget", ()),
    ("show_message", (None,)),
    ("show_message", (b"bytes",)),
    ("show_message", ("a", "b")),
])
def test_method_argument_errors(browser, method, args):
    with pytest.raises(TypeError, match=f"Fenk.Browser.{method}"):
        getattr(browser, method)(*args)


def test_result_list_and_selection(browser):
    model = browser.props.model
    assert isinstance(model, Gtk.ListStore)
    model.append(["red", "a colour"])
    model.append(["green", "another"])
    assert "2 results" in [w.get_text() for w in find(browser, Gtk.Label)]
    assert browser.props.selected is None
    view = find(browser, Gtk.TreeView)[0]
    view.get_selection().select_path(Gtk.TreePath.new_from_indices([1]))
    assert browser.props.selected == "green"
