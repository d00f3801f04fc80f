"""Helpers shared by the dialog, browser and procedure browser tests."""
import ctypes

import pytest

import fenkui
from gi.repository import Gdk, GLib, Gtk


def fenk_toplevels():
    """The live dialogs of the module's host types."""
    return [w for w in Gtk.Window.list_toplevels()
            if isinstance(w, fenkui.Dialog) and not w.in_destruction()]


@pytest.fixture
def no_dialog_left():
    """Fails a test that leaves a dialog of its own behind; destroys it."""
    before = set(map(id, fenk_toplevels()))
    yield
    left = [w for w in fenk_toplevels() if id(w) not in before]
    for window in left:
        window.destroy()
    assert not left, f"dialogs left behind: {left}"


@pytest.fixture
def made():
    """A list of widgets to destroy after the test."""
    widgets = []
    yield widgets
    for widget in widgets:
        widget.destroy()
    while Gtk.events_pending():
        Gtk.main_iteration_do(False)


def descendants(widget):
    """The widget and everything inside it, internal children included."""
    yield widget
    if isinstance(widget, Gtk.Container):
        children = []
        widget.forall(children.append)
        for child in children:
            yield from descendants(child)


def find(widget, cls):
    return [w for w in descendants(widget) if isinstance(w, cls)]


def response_buttons(dialog):
    """(label, response ID) of the response buttons, in their order."""
    return [(b.get_label(), dialog.get_response_for_widget(b))
            for b in descendants(dialog)
            if isinstance(b, Gtk.Button)
            and dialog.get_response_for_widget(b) != Gtk.ResponseType.NONE]


def help_button(dialog):
    buttons = [w for w in descendants(dialog) if w.get_name() == "fenk-dialog-help"]
    return buttons[0] if buttons else None


def press_f1(widget):
    """Delivers an F1 key press to widget's window; the handler's result."""
    event = Gdk.Event.new(Gdk.EventType.KEY_PRESS)
    event.key.keyval = Gdk.KEY_F1
    event.key.window = widget.get_window()
    return widget.event(event)


def pump():
    while Gtk.events_pending():
        Gtk.main_iteration_do(False)


def run_with_timeout(dialog, action, delay_ms=50, limit_ms=5000):
    """dialog.run() with action() from a timeout; a hard limit ends the run."""
    GLib.timeout_add(delay_ms, lambda: action() and False)
    guard = GLib.timeout_add(limit_ms, lambda: dialog.response(-12345) and False)
    try:
        return dialog.run()
    finally:
        GLib.source_remove(guard)


def _libfenkui():
    # The module's handle finds the symbols of the host libraries it links,
    # wherever they are installed.
    lib = ctypes.CDLL(fenkui._fenkui.__file__)
    lib.fenk_window_set_main.argtypes = [ctypes.c_void_p]
    lib.fenk_window_set_main.restype = None
    return lib


def set_main_window(window):
    """Tells the host which window is the editor's main window (None: none)."""
    pointer = None
    if window is not None:
        get_pointer = ctypes.pythonapi.PyCapsule_GetPointer
        get_pointer.restype = ctypes.c_void_p
        get_pointer.argtypes = [ctypes.py_object, ctypes.c_char_p]
        pointer = get_pointer(window.__gpointer__, None)
    _libfenkui().fenk_window_set_main(pointer)
