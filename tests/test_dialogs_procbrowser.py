"""fenkui.ProcBrowserDialog: the initial search, searching, get_selected and
the construction checks it shares with fenkui.Dialog."""
import os
import subprocess
import sys

import pytest

import fenk
import fenkui
from gi.repository import Gtk

from dialogs_fixtures import (descendants, fenk_toplevels, find, help_button, made,  # noqa: F401
                              no_dialog_left, response_buttons, run_with_timeout)


def browser_of(dialog):
    return find(dialog, fenkui.Browser)[0]


def listed(dialog):
    return [row[0] for row in browser_of(dialog).props.model]


def select(dialog, name):
    view = find(browser_of(dialog), Gtk.TreeView)[0]
    index = listed(dialog).index(name)
    view.get_selection().select_path(Gtk.TreePath.new_from_indices([index]))


def search(dialog, text, kind=0):
    browser = browser_of(dialog)
    find(browser, Gtk.ComboBox)[0].set_active(kind)
    find(browser, Gtk.Entry)[0].set_text(text)


@pytest.fixture
def dialog(made):
    dialog = fenkui.ProcBrowserDialog(None, None)
    made.append(dialog)
    return dialog


def test_lists_every_procedure_at_once(dialog):
    assert isinstance(dialog, fenkui.Dialog)
    assert type(dialog).__gtype__.name == "FenkProcBrowserDialog"
    names = listed(dialog)
    assert len(names) >= 30
    assert names == sorted(names) and len(set(names)) == len(names)
    assert {"fenk-image-new", "fenk-layer-new", "filter-blur-gaussian"} <= set(names)
    assert response_buttons(dialog) == []
    assert dialog.get_title() is None and dialog.get_role() is None


def test_get_selected_before_and_after_a_selection(dialog):
    assert dialog.get_selected() is None
    select(dialog, "filter-blur-gaussian")
    assert dialog.get_selected() == "filter-blur-gaussian"
    # The details of the selection replace the message.
    texts = [w.get_text() for w in find(browser_of(dialog).get_child2(), Gtk.Label)]
    assert "filter-blur-gaussian" in texts and "horizontal" in texts
    select(dialog, "fenk-image-new")
    assert dialog.get_selected() == "fenk-image-new"


@pytest.mark.parametrize("text, kind, expected, absent", [
    ("BLUR", 0, {"filter-blur-gaussian", "filter-blur-motion"}, "fenk-image-new"),
    ("image_new", 0, {"fenk-image-new"}, "fenk-layer-new"),
    ("sine wave", 1, {"filter-distort-ripple"}, "filter-blur-gaussian"),
    ("Irena", 2, {"filter-blur-gaussian", "filter-colors-curves"}, "file-png-load"),
    ("  blur\t", 0, {"filter-blur-gaussian"}, "fenk-image-new"),  # spaces around the words
])
def test_search(dialog, text, kind, expected, absent):
    everything = listed(dialog)
    search(dialog, text, kind)
    found = set(listed(dialog))
    assert expected <= found and absent not in found
    search(dialog, "", kind)
    assert listed(dialog) == everything


def shown_details(dialog):
    """The selected procedure's details as shown, top to bottom: a label as
    its text, a grid as its rows of texts."""
    (box,) = [w for w in find(browser_of(dialog).get_child2(), Gtk.Box)
              if any(isinstance(c, Gtk.Grid) for c in w.get_children())]

    def read(widget):
        if isinstance(widget, Gtk.Label):
            return widget.get_text()
        cells = {}
        for child in widget.get_children():
            top, left = (widget.child_get_property(child, p) for p in ("top-attach", "left-attach"))
            cells.setdefault(top, {})[left] = child.get_text()
        return [[row[left] for left in sorted(row)] for _, row in sorted(cells.items())]
    return [read(child) for child in box.get_children()]


def test_lookup_reads_what_the_browser_shows_of_every_procedure(dialog):
    names = fenk.procedures_get_list()
    assert names == listed(dialog)
    for name in names:
        select(dialog, name)
        info = fenk.procedure_lookup(name)
        assert isinstance(info, fenk.ProcedureInfo) and info.name == name

        def grid(params):
            return [[p.name, p.type, p.description] for p in params] or "(none)"
        facts = [["Type", info.kind], ["Author", info.author], ["Copyright", info.copyright],
                 ["Date", info.date]] + ([["Menu", info.menu_path]] if info.menu_path else [])
        assert shown_details(dialog) == [
            name, info.blurb, info.help, "Parameters", grid(info.params), "Return values",
            grid(info.return_vals), "Additional information", facts]
    assert fenk.procedure_lookup("filter-blur-gaussian").kind == "Plug-in"


def test_lookup_record_is_read_only_and_unknown_names_raise():
    info = fenk.procedure_lookup(name="fenk-drawable-get-pixel")
    assert info.menu_path is None and info.kind == "Internal procedure"
    kind, name, description = info.return_vals[1]
    assert (kind, name) == ("INT8ARRAY", "pixel") and isinstance(info.return_vals[1], fenk.ProcedureParam)
    with pytest.raises(AttributeError):
        info.blurb = "Something else"
    with pytest.raises(TypeError):
        info.params[0] = None
    assert fenk.procedure_lookup("fenk-drawable-get-pixel") == info
    with pytest.raises(KeyError) as raised:
        fenk.procedure_lookup("filter_blur_gaussian")  # the search's '_' for '-' is no lookup
    assert raised.value.args == ("filter_blur_gaussian",)
    for bad, error in [(None, TypeError), ("fenk-image-new\0", ValueError), (3, TypeError)]:
        with pytest.raises(error):
            fenk.procedure_lookup(bad)


def test_search_without_matches_clears_the_selection(dialog):
    select(dialog, "fenk-image-new")
    search(dialog, "no procedure is called this")
    assert listed(dialog) == []
    assert dialog.get_selected() is None


@pytest.mark.parametrize("kwargs", [{"parent": None}, {"flags": 0}])
def test_parent_and_flags_are_refused(no_dialog_left, kwargs):
    with pytest.raises(TypeError, match="fenkui.FenkProcBrowserDialog.__init__"):
        fenkui.ProcBrowserDialog(None, None, **kwargs)


@pytest.mark.parametrize("kwargs, error, text", [
    ({"buttons": ["OK", 1]}, TypeError,
     "buttons must be a tuple containing text/response pairs or None"),
    ({"buttons": ("OK",)}, RuntimeError, "buttons tuple must contain text/response id pairs"),
    ({"help_func": 3}, TypeError, "help_func must be callable"),
    ({"buttons": (1, 1)}, RuntimeError,
     "first member of each text/response id pair must be a string"),
    ({"buttons": ("OK", 1, "Close", None)}, RuntimeError,
     "second member of each text/response id pair must be a number"),
])
def test_errors_leave_no_dialog(no_dialog_left, kwargs, error, text):
    with pytest.raises(error) as info:
        fenkui.ProcBrowserDialog("t", None, **kwargs)
    assert str(info.value) == text
    assert fenk_toplevels() == []


@pytest.mark.parametrize("buttons, error, text", [
    (("A",), RuntimeError, "buttons tuple must contain text/response id pairs"),
    (["A", 1], TypeError, "buttons must be a tuple containing text/response pairs or None"),
])
def test_buttons_checked_before_the_help_function(no_dialog_left, buttons, error, text):
    with pytest.raises(error) as info:
        fenkui.ProcBrowserDialog("t", None, help_func=5, buttons=buttons)
    assert str(info.value) == text
    assert fenk_toplevels() == []

SEARCH_HOOKED = """
import fenkui
from gi.repository import GObject
fenkui.Browser.list_properties()  # the class, and so its signal, exist
seen = []
GObject.add_emission_hook(fenkui.Browser, "search",
                          lambda browser, text, kind: seen.append(type(browser).__name__) or True)
dialog = fenkui.ProcBrowserDialog("t", None)
print(seen, "Browser" in [type(c).__name__ for c in dialog.get_content_area().get_children()])
"""


def test_an_emission_hook_on_search_leaves_the_browser_alone():
    # The hook wraps the browser while the dialog is being made, before it
    # is packed; the wrapper would take its floating reference with it.
    proc = subprocess.run([sys.executable, "-c", SEARCH_HOOKED], capture_output=True, text=True,
                          env=dict(os.environ, G_DEBUG="fatal-criticals"), timeout=120)
    assert proc.returncode == 0, proc.stderr[-3000:]
    assert proc.stdout.split("\n")[0] == "['Browser', 'Browser'] True"

def test_buttons_help_and_run(made):
    calls = []
    dialog = fenkui.ProcBrowserDialog("Procedures", "fenk-procs", help_id="proc-browser",
                                      help_func=lambda *a: calls.append(a),
                                      buttons=("_Close", Gtk.ResponseType.CLOSE))
    made.append(dialog)
    assert (dialog.get_title(), dialog.get_role()) == ("Procedures", "fenk-procs")
    assert not dialog.get_modal()
    assert response_buttons(dialog) == [("_Close", Gtk.ResponseType.CLOSE)]
    help_button(dialog).clicked()
    assert calls == [("proc-browser", dialog)]

    def choose_and_close():
        select(dialog, "fenk-message")
        dialog.get_widget_for_response(Gtk.ResponseType.CLOSE).clicked()

    assert run_with_timeout(dialog, choose_and_close) == Gtk.ResponseType.CLOSE
    assert dialog.get_selected() == "fenk-message"
