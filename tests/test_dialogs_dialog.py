"""fenkui.Dialog: construction checks, buttons, the help bridge, the parent
handling, run and set_transient."""
import gc
import inspect
import signal
import subprocess
import sys
import weakref

import pytest

import fenkui
import internals_fixtures as internals
from gi.repository import Gdk, GLib, Gtk

from dialogs_fixtures import (fenk_toplevels, help_button, made, no_dialog_left,  # noqa: F401
                              press_f1, pump, response_buttons, run_with_timeout,
                              set_main_window)


class Recorder:
    """A help function that records its calls."""

    def __init__(self, error=None):
        self.calls = []
        self.error = error

    def __call__(self, help_id, dialog):
        self.calls.append((help_id, dialog))
        if self.error:
            raise self.error


# ------------------------------------------------------------ construction

def test_plain_dialog_has_host_defaults(made):
    dialog = fenkui.Dialog(None, None)
    made.append(dialog)
    assert isinstance(dialog, Gtk.Dialog)
    assert type(dialog).__gtype__.name == "FenkDialog"
    assert dialog.get_title() is None
    assert dialog.get_role() is None
    assert not dialog.get_modal()
    assert response_buttons(dialog) == []
    assert dialog.props.help_id is None
    # The standard help function serves, and without a help ID it has
    # nothing to show: no Help button.
    assert help_button(dialog) is None


@pytest.mark.parametrize("kwargs, has_help", [
    ({}, False),                                   # standard help, no ID: nothing to show
    ({"help_id": "filter-blur"}, True),            # standard help for the ID
    ({"help_func": lambda *a: None}, True),        # the plug-in's own, ID or none
])
def test_help_button_only_where_help_can_be_given(made, kwargs, has_help):
    dialog = fenkui.Dialog("t", None, **kwargs)
    made.append(dialog)
    assert (help_button(dialog) is not None) == has_help


def test_title_role_and_help_id_reach_the_dialog(made):
    dialog = fenkui.Dialog("Blur", "fenk-blur", help_id="filter-blur")
    made.append(dialog)
    assert (dialog.get_title(), dialog.get_role(), dialog.props.help_id) == (
        "Blur", "fenk-blur", "filter-blur")


@pytest.mark.parametrize("flags, modal", [
    (Gtk.DialogFlags.MODAL, True),
    (1, True),
    (Gtk.DialogFlags.MODAL | Gtk.DialogFlags.DESTROY_WITH_PARENT, True),
    (Gtk.DialogFlags.DESTROY_WITH_PARENT, False),  # no parent: no effect
    (0, False),
])
def test_flags(made, flags, modal):
    dialog = fenkui.Dialog("t", None, flags=flags)
    made.append(dialog)
    assert dialog.get_modal() is modal
    assert dialog.get_transient_for() is None


def test_buttons_in_tuple_order_with_their_response_ids(made):
    dialog = fenkui.Dialog("t", None, buttons=("_Cancel", Gtk.ResponseType.CANCEL,
                                               "One", 1, b"Two", 2, "Yes", True))
    made.append(dialog)
    assert response_buttons(dialog) == [("_Cancel", Gtk.ResponseType.CANCEL), ("One", 1),
                                        ("Two", 2), ("Yes", 1)]


def test_parent_makes_the_dialog_transient(made):
    parent = Gtk.Window(title="parent")
    made.append(parent)
    dialog = fenkui.Dialog("t", None, parent=parent)
    made.append(dialog)
    assert dialog.get_transient_for() is parent


@pytest.mark.parametrize("kwargs, error, text", [
    ({"parent": Gtk.Label()}, TypeError, "parent must be a GtkWindow or None"),
    ({"parent": "main"}, TypeError, "parent must be a GtkWindow or None"),
    ({"flags": "no-such-flag"}, TypeError, None),
    ({"flags": 1.5}, TypeError, None),
    ({"buttons": ["OK", 1]}, TypeError,
     "buttons must be a tuple containing text/response pairs or None"),
    ({"buttons": ("OK", 1, "Cancel")}, RuntimeError,
     "buttons tuple must contain text/response id pairs"),
    ({"help_func": "help.html"}, TypeError, "help_func must be callable"),
    ({"title": 5}, TypeError, "fenkui.FenkDialog.__init__"),
    ({"parent_window": None}, TypeError, "fenkui.FenkDialog.__init__"),
])
def test_argument_errors_create_nothing(no_dialog_left, kwargs, error, text):
    args = {"title": "t", "role": None, **kwargs}
    with pytest.raises(error) as info:
        fenkui.Dialog(**args)
    if text:
        assert text in str(info.value)
    assert fenk_toplevels() == []


# Two bad arguments: the one checked first is named, in the order parent,
# flags, buttons, help function, whatever the keywords' order in the call.
@pytest.mark.parametrize("kwargs, error, text", [
    ({"parent": "main", "flags": "no-such-flag"}, TypeError, "parent must be a GtkWindow or None"),
    ({"flags": 1.5, "buttons": ("A",)}, TypeError, "flag values must be"),
    ({"buttons": ("A",), "help_func": 5}, RuntimeError,
     "buttons tuple must contain text/response id pairs"),
    ({"help_func": 5, "buttons": ["A", 1]}, TypeError,
     "buttons must be a tuple containing text/response pairs or None"),
    ({"parent": "main", "help_func": 5}, TypeError, "parent must be a GtkWindow or None"),
])
def test_argument_checks_in_order(no_dialog_left, kwargs, error, text):
    with pytest.raises(error) as info:
        fenkui.Dialog("t", None, **kwargs)
    assert text in str(info.value)
    assert fenk_toplevels() == []

@pytest.mark.parametrize("buttons, error, text", [
    (("OK", 1, 2, 2), RuntimeError,
     "first member of each text/response id pair must be a string"),
    (("OK", 1, None, 2), RuntimeError,
     "first member of each text/response id pair must be a string"),
    (("OK", 1.0), RuntimeError, "second member of each text/response id pair must be a number"),
    (("OK", "1"), RuntimeError, "second member of each text/response id pair must be a number"),
    (("OK", 2 ** 40), OverflowError, None),
    (("OK", 1, "bad \udc80", 2), UnicodeEncodeError, None),
    (("OK", 1, b"bad \xff", 2), UnicodeDecodeError, None),
    (("O\0K", 1), ValueError, "embedded null character"),
])
def test_bad_button_pair_destroys_the_dialog(no_dialog_left, buttons, error, text):
    help_func = Recorder()
    dialog = fenkui.Dialog.__new__(fenkui.Dialog)
    with pytest.raises(error) as info:
        dialog.__init__("t", None, help_func=help_func, buttons=buttons)
    if text:
        assert str(info.value) == text
    assert fenk_toplevels() == []
    # The wrapper is left empty: methods refuse it instead of reaching the host.
    with pytest.raises(RuntimeError):
        dialog.add_button("x", 1)
    del dialog
    gc.collect()
    assert help_func.calls == []


def test_same_wrapper_again_is_not_constructed_twice(made):
    dialog = fenkui.Dialog("first", None, buttons=("A", 1))
    made.append(dialog)
    dialog.__init__("second", None, buttons=("B", 2))
    assert dialog.get_title() == "first"
    assert response_buttons(dialog) == [("A", 1)]


DIALOG_CLASSES = [fenkui.Dialog, fenkui.ProcBrowserDialog]


def shown_defaults(cls):
    return {p.name: p.default for p in inspect.signature(cls).parameters.values()
            if p.default is not p.empty}


def dialog_state(dialog):
    return (dialog.get_title(), dialog.get_role(), dialog.get_modal(),
            dialog.get_transient_for(), dialog.props.help_id, response_buttons(dialog),
            help_button(dialog) is not None)


@pytest.mark.parametrize("cls", DIALOG_CLASSES)
def test_defaults_the_signature_shows_mean_not_given(made, cls):
    defaults = shown_defaults(cls)
    assert "help_func" in defaults and "buttons" in defaults
    given = cls("t", None, **defaults)
    left_out = cls("t", None)
    made.extend([given, left_out])
    assert dialog_state(given) == dialog_state(left_out)


@pytest.mark.parametrize("cls", DIALOG_CLASSES)
@pytest.mark.parametrize("kwargs, error", [
    ({"buttons": ["B", 2]}, TypeError),
    ({"buttons": ("B", 2, "C")}, RuntimeError),
    ({"help_func": "help.html"}, TypeError),
    ({"help_id": 3}, TypeError),
    ({"bogus": 1}, TypeError),
])
def test_constructor_again_checks_its_arguments_and_keeps_the_dialog(made, cls, kwargs, error):
    dialog = cls("first", None, buttons=("A", 1))
    made.append(dialog)
    before = dialog_state(dialog)
    with pytest.raises(error):
        dialog.__init__("second", None, **kwargs)
    assert dialog_state(dialog) == before


class Subdialog(fenkui.Dialog):
    def __init__(self):
        super().__init__("sub", "sub-role", buttons=("OK", 3))


def test_python_subclass(made):
    dialog = Subdialog()
    made.append(dialog)
    assert (dialog.get_title(), response_buttons(dialog)) == ("sub", [("OK", 3)])


# ------------------------------------------------------------- help bridge

@pytest.mark.parametrize("trigger", ["button", "f1"])
def test_help_func_gets_help_id_and_the_very_dialog(made, trigger):
    help_func = Recorder()
    dialog = fenkui.Dialog("t", None, help_func=help_func, help_id="plug-in-blur")
    made.append(dialog)
    if trigger == "button":
        help_button(dialog).clicked()
    else:
        dialog.show()  # key events reach viewable windows only
        assert press_f1(dialog)
    assert len(help_func.calls) == 1
    help_id, passed = help_func.calls[0]
    assert help_id == "plug-in-blur"
    assert passed is dialog


def test_help_func_without_help_id_gets_none(made):
    help_func = Recorder()
    dialog = fenkui.Dialog("t", None, help_func=help_func)
    made.append(dialog)
    help_button(dialog).clicked()
    assert help_func.calls == [(None, dialog)]


def test_help_func_exception_is_printed_not_raised(made, capsys):
    help_func = Recorder(error=ValueError("help went wrong"))
    dialog = fenkui.Dialog("t", None, help_func=help_func, help_id="x")
    made.append(dialog)
    help_button(dialog).clicked()  # does not raise
    assert len(help_func.calls) == 1
    assert "help went wrong" in capsys.readouterr().err


def test_help_after_the_original_wrapper_was_dropped(made):
    help_func = Recorder()
    dialog = fenkui.Dialog("orphan", None, help_func=help_func)
    button = help_button(dialog)
    original = weakref.ref(dialog)
    del dialog
    gc.collect()
    assert original() is None  # the GObject lives on (toplevel), its wrapper is gone
    button.clicked()
    help_id, passed = help_func.calls[0]
    assert isinstance(passed, fenkui.Dialog)
    assert passed.get_title() == "orphan"
    made.append(passed)


def test_help_func_reference_dropped_when_dialog_is_finalised():
    help_func = Recorder()
    alive = weakref.ref(help_func)
    dialog = fenkui.Dialog("t", None, help_func=help_func)
    del help_func
    gc.collect()
    assert alive() is not None  # held by the dialog
    dialog.destroy()
    del dialog
    gc.collect()
    pump()
    assert alive() is None


class PlugIn:
    """The usual plug-in shape: the help function is a method of an object
    that holds the dialog."""

    def __init__(self):
        self.dialog = fenkui.Dialog("t", None, help_func=self.help)

    def help(self, help_id, dialog):
        pass


def test_destroyed_dialog_does_not_keep_its_plug_in_alive():
    plug_in = PlugIn()
    alive = weakref.ref(plug_in)
    plug_in.dialog.destroy()
    del plug_in
    gc.collect()
    pump()
    assert alive() is None


def test_standard_help_func_shows_the_help_id(made):
    dialog = fenkui.Dialog("t", None, help_id="file-open; rm -rf ~")
    made.append(dialog)
    help_button(dialog).clicked()
    shown = [w for w in Gtk.Window.list_toplevels() if w.get_name() == "fenk-standard-help"]
    assert len(shown) == 1
    made.extend(shown)
    assert shown[0].get_transient_for() is dialog
    assert "file-open; rm -rf ~" in shown[0].props.secondary_text


# ---------------------------------------------------------- parent handling

def make_child(parent, flags, made):
    dialog = fenkui.Dialog("child", None, parent=parent, flags=flags)
    made.append(dialog)
    deletes, responses = [], []
    dialog.connect("delete-event", lambda d, event: deletes.append(event.send_event) or True)
    dialog.connect("response", lambda d, response: responses.append(response))
    return dialog, deletes, responses


def test_parent_destroyed_delivers_a_delete_event(made):
    parent = Gtk.Window(title="parent")
    dialog, deletes, responses = make_child(parent, Gtk.DialogFlags.DESTROY_WITH_PARENT, made)
    dialog.realize()
    parent.destroy()
    pump()
    assert deletes == [True]  # a sent event, as if the user closed the dialog


@pytest.mark.parametrize("flags, realise", [
    (Gtk.DialogFlags.DESTROY_WITH_PARENT, False),
    (Gtk.DialogFlags.MODAL, True),
])
def test_parent_destroyed_without_delete_event(made, flags, realise):
    parent = Gtk.Window(title="parent")
    dialog, deletes, responses = make_child(parent, flags, made)
    if realise:
        dialog.realize()
    parent.destroy()
    pump()
    assert deletes == [] and responses == []
    assert not dialog.in_destruction()


def test_unhandled_delete_from_parent_closes_the_dialog(no_dialog_left):
    parent = Gtk.Window(title="parent")
    dialog = fenkui.Dialog("child", None, parent=parent,
                           flags=Gtk.DialogFlags.DESTROY_WITH_PARENT)
    responses = []
    dialog.connect("response", lambda d, response: responses.append(response))
    dialog.realize()
    parent.destroy()
    pump()
    assert responses == [Gtk.ResponseType.DELETE_EVENT]
    assert fenk_toplevels() == []


def test_dialog_destroyed_before_parent(made):
    parent = Gtk.Window(title="parent")
    made.append(parent)
    dialog = fenkui.Dialog("child", None, parent=parent,
                           flags=Gtk.DialogFlags.DESTROY_WITH_PARENT)
    dialog.realize()
    dialog.destroy()
    del dialog
    gc.collect()
    parent.destroy()  # the handler went with the dialog
    pump()


# ------------------------------------------------------------ the methods

def test_run_returns_the_response_of_the_pressed_button(made):
    dialog = fenkui.Dialog("t", None, buttons=("A", 5, "B", 7))
    made.append(dialog)
    response = run_with_timeout(dialog, lambda: dialog.get_widget_for_response(7).clicked())
    assert response == 7


def test_help_during_run_goes_on_running(made):
    help_func = Recorder()
    dialog = fenkui.Dialog("t", None, help_func=help_func, help_id="h", buttons=("A", 5))

    def press():
        help_button(dialog).clicked()
        dialog.get_widget_for_response(5).clicked()

    made.append(dialog)
    assert run_with_timeout(dialog, press) == 5
    assert help_func.calls == [("h", dialog)]


def test_run_of_a_destroyed_dialog_returns_none_response(made):
    dialog = fenkui.Dialog("t", None)
    assert run_with_timeout(dialog, dialog.destroy) == Gtk.ResponseType.NONE


# A plug-in run from a terminal, interrupted while its dialog runs: with
# Python's own SIGINT handler run() raises KeyboardInterrupt (the dialog
# destroyed), as Gtk.Dialog.run() does; a handler of the plug-in's own runs
# while the dialog waits.
INTERRUPTED_PLUG_IN = """
import signal, sys
# A shell's background job inherits SIGINT ignored, and Python then leaves
# it so; gi notes at import whether Python's own handler is in place. Set it
# first, as it is under a terminal.
signal.signal(signal.SIGINT, signal.default_int_handler)
import fenkui
from gi.repository import GLib, Gtk
cls = {"Gtk": Gtk.Dialog, "Dialog": fenkui.Dialog,
       "ProcBrowserDialog": fenkui.ProcBrowserDialog}[sys.argv[1]]
dialog = cls() if cls is Gtk.Dialog else cls("t", None)
if sys.argv[2] == "own":
    signal.signal(signal.SIGINT, lambda *_: dialog.response(7))
dialog.connect("map", lambda _: GLib.idle_add(lambda: print("shown", flush=True)))
try:
    print("response", dialog.run())
except KeyboardInterrupt:
    print("interrupted")
print("destroyed" if dialog.in_destruction() or not dialog.get_realized() else "alive")
"""


@pytest.mark.parametrize("cls", ["Gtk", "Dialog", "ProcBrowserDialog"])
@pytest.mark.parametrize("handler, ends", [("python", ["interrupted", "destroyed"]),
                                           ("own", ["response 7", "alive"])])
def test_sigint_during_run(cls, handler, ends):
    if cls != "Gtk" and not internals.in_use("gi-signal-helper"):
        pytest.skip("the signal helper is off: the loop waits for its end")
    proc = subprocess.Popen([sys.executable, "-c", INTERRUPTED_PLUG_IN, cls, handler],
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    try:
        assert proc.stdout.readline() == "shown\n"
        proc.send_signal(signal.SIGINT)
        out, err = proc.communicate(timeout=30)
    finally:
        proc.kill()
        proc.wait()
    assert out.split("\n") == ends + [""], err

def test_add_button(made):
    dialog = fenkui.Dialog("t", None)
    made.append(dialog)
    button = dialog.add_button(button_text="_Apply", response_id=Gtk.ResponseType.APPLY)
    assert isinstance(button, Gtk.Button)
    assert button is dialog.get_widget_for_response(Gtk.ResponseType.APPLY)
    assert dialog.add_button("More", 2) is dialog.get_widget_for_response(2)
    assert response_buttons(dialog) == [("_Apply", Gtk.ResponseType.APPLY), ("More", 2)]


@pytest.mark.parametrize("args, error, text", [
    ((None, 1), TypeError, "Fenk.Dialog.add_button"),
    (("x",), TypeError, "Fenk.Dialog.add_button"),
    (("x", 2 ** 33), OverflowError, ""),
    (("x", "1"), TypeError, ""),
])
def test_add_button_errors(made, args, error, text):
    dialog = fenkui.Dialog("t", None)
    made.append(dialog)
    with pytest.raises(error, match=text):
        dialog.add_button(*args)
    assert response_buttons(dialog) == []


def test_run_refuses_arguments(made):
    dialog = fenkui.Dialog("t", None)
    made.append(dialog)
    with pytest.raises(TypeError):
        dialog.run(1)


@pytest.fixture
def main_window():
    window = Gtk.Window(title="editor")
    set_main_window(window)
    yield window
    set_main_window(None)
    window.destroy()


@pytest.mark.parametrize("args", [(), ("ignored", 42)])
def test_set_transient_ignores_its_arguments(made, main_window, args):
    dialog = fenkui.Dialog("t", None)
    made.append(dialog)
    assert dialog.set_transient(*args) is None
    assert dialog.get_transient_for() is main_window


@pytest.mark.parametrize("args", [(), (1, 2)])
def test_set_transient_without_main_window_changes_nothing(made, args):
    parent = Gtk.Window(title="parent")
    made.append(parent)
    dialog = fenkui.Dialog("t", None, parent=parent)
    made.append(dialog)
    dialog.set_transient(*args)
    assert dialog.get_transient_for() is parent


def test_set_transient_refuses_keywords(made):
    dialog = fenkui.Dialog("t", None)
    made.append(dialog)
    with pytest.raises(TypeError):
        dialog.set_transient(window=None)
