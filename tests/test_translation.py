"""The host's texts in the user's language: the German catalogue the build
compiles, read by an example running under a German locale."""
import glob
import json
import os
import re
import shutil
import subprocess
import sys

import pytest

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TOOLS = os.path.join(ROOT, "tools")
sys.path.insert(0, TOOLS)

from locale_fixtures import german  # noqa: E402,F401


def host_sources():
    return sorted(glob.glob(os.path.join(ROOT, "host", "**", "*.cpp"), recursive=True))


def package_sources():
    return sorted(glob.glob(os.path.join(ROOT, "fenkui", "package", "*.py")))


def check_translations():
    import importlib.util
    spec = importlib.util.spec_from_file_location(
        "check_translations", os.path.join(TOOLS, "check-translations.py"))
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


needs_gettext_tools = pytest.mark.skipif(
    not all(shutil.which(t) for t in ("xgettext", "msgmerge", "msgattrib")),
    reason="gettext's tools are missing (tools/install-deps installs them)")


@needs_gettext_tools
def test_every_host_text_has_a_german_translation():
    assert check_translations().untranslated(os.path.join(ROOT, "po", "de.po"),
                                             host_sources()) == []


@needs_gettext_tools
def test_every_text_of_the_package_has_a_german_translation(tmp_path):
    po = os.path.join(ROOT, "po", "de.po")
    assert check_translations().untranslated(po, package_sources()) == []
    # It can fail: a Python source with a text the catalogue lacks.
    planted = tmp_path / "planted.py"
    planted.write_text("label = _('A Python text nobody translated')\n")
    assert check_translations().untranslated(po, package_sources() + [str(planted)]) == [
        '"A Python text nobody translated"']


@needs_gettext_tools
def test_a_new_untranslated_text_is_reported(tmp_path):
    # The check above must be able to fail: a source with a text of its own.
    planted = tmp_path / "planted.cpp"
    planted.write_text('const char *t = _("A text nobody translated");\n'
                       'const char *u = N_("Hue");\n')
    assert check_translations().untranslated(os.path.join(ROOT, "po", "de.po"),
                                             host_sources() + [str(planted)]) == [
        '"A text nobody translated"']


def test_every_shown_host_text_is_marked():
    assert check_translations().unmarked(host_sources()) == []


@pytest.mark.parametrize("code, reported", [
    ('gtk_widget_set_tooltip_text(w, "Bare tooltip");', ['"Bare tooltip"']),
    ('gtk_button_new_with_label("Two" " parts");', ['"Two" " parts"']),
    ('gtk_label_new("a // b");', ['"a // b"']),  # not taken for a comment
    ('fenk_accessible_set_name(w, _("Name"),\n    "Bare description");', ['"Bare description"']),
    ('gtk_label_new(_("Marked"));', []),
    ('gtk_message_dialog_new(p, f, t, b, "%s", text);', []),  # a format, no words
    ('gtk_tree_view_column_new_with_attributes(_("Name"), r, "text", 0, NULL);', []),
    ('// gtk_label_new("in a comment");', []),
    ('/* gtk_label_new("in a block\n comment"); */', []),
])
def test_an_unmarked_shown_text_is_reported(tmp_path, code, reported):
    planted = tmp_path / "planted.cpp"
    planted.write_text("void f() {\n" + code + "\n}\n")
    found = check_translations().unmarked([str(planted)])
    assert [literal for _, _, literal in found] == reported
    assert all(where == f"{planted}:2" for where, _, _ in found)


# Builds the example dialog and prints, as JSON, every text its widgets show
# and the accessible names and descriptions read out.
READ_EXAMPLE = r"""
import json, os, sys
sys.path.insert(0, sys.argv[1])
import importlib.util
spec = importlib.util.spec_from_file_location("demo", os.path.join(sys.argv[1], "demo.py"))
demo = importlib.util.module_from_spec(spec); spec.loader.exec_module(demo)
import fenkui
from gi.repository import Gtk
window, is_dialog = demo.main_window("t")
demo.build(window, is_dialog)
window.show_all()
texts = set()
def walk(widget):
    for getter in ("get_label", "get_text", "get_tooltip_text", "get_active_text"):
        try:
            value = getattr(widget, getter)()
        except (AttributeError, TypeError):
            continue
        if isinstance(value, str):
            texts.add(value)
    accessible = widget.get_accessible()
    texts.update(t for t in (accessible.get_name(), accessible.get_description()) if t)
    if isinstance(widget, Gtk.ComboBox) and widget.get_model() is not None:
        for row in widget.get_model():
            texts.update(v for v in row if isinstance(v, str))
    if isinstance(widget, Gtk.Container):
        for child in widget.get_children():
            walk(child)
walk(window)
print(json.dumps(sorted(texts)))
"""


def example_texts(extra_env):
    env = dict(os.environ, **extra_env)
    env.pop("LC_MESSAGES", None)
    run = subprocess.run([sys.executable, "-c", READ_EXAMPLE, os.path.join(ROOT, "examples")],
                         env=env, capture_output=True, text=True, timeout=120)
    assert run.returncode == 0, run.stderr[-2000:]
    return set(json.loads(run.stdout.strip().splitlines()[-1]))


# (English, German) texts of the example dialog: buttons, labels, tooltips,
# menu entries, and what a screen reader reads.
EXPECTED = [
    ("_Help", "_Hilfe"),
    ("_Preview", "_Vorschau"),
    ("pixels", "Pixel"),
    ("millimetres", "Millimeter"),
    ("Unit", "Einheit"),
    ("Link values", "Werte verketten"),
    ("Link or unlink the values", "Die Werte verketten oder lösen"),
    ("Horizontal ruler", "Horizontales Lineal"),
    ("Offset", "Versatz"),
    ("Zoom in", "Vergrößern"),
    ("Hue", "Farbton"),
    ("Select color profile from disk...", "Farbprofil von der Festplatte wählen …"),
    ("orange, #f28c1a", "orange, #f28c1a"),
    ("blue, #3359cc, 60% opaque", "blau, #3359cc, 60 % deckend"),
]


def test_example_in_english_and_in_german(german):
    english = example_texts({"LANG": "C.UTF-8", "LC_ALL": "C.UTF-8", "LANGUAGE": ""})
    deutsch = example_texts(german)
    assert [e for e, _ in EXPECTED if e not in english] == []
    assert [g for _, g in EXPECTED if g not in deutsch] == []
    # Nothing of the host's stays English where a translation differs.
    assert [e for e, g in EXPECTED if e != g and e in deutsch] == []


@pytest.mark.parametrize("with_catalogue, name", [(True, "Werte verketten"),
                                                   (False, "Link values")])
def test_catalogue_is_found_next_to_a_moved_build(german, tmp_path, with_catalogue, name):
    # The host finds share/locale from where its libraries are, not from a
    # fixed path: a copy of the build elsewhere speaks German with its own
    # catalogue, and English without one.
    import fenkui
    package = os.path.dirname(os.path.abspath(fenkui.__file__))
    build = os.path.dirname(os.path.dirname(package))
    if not os.path.isdir(os.path.join(build, "share", "locale", "de")):
        pytest.skip("the build has no compiled catalogue beside its python folder")
    moved = tmp_path / "moved"
    for part in ("lib", "python", "share") if with_catalogue else ("lib", "python"):
        shutil.copytree(os.path.join(build, part), moved / part, symlinks=True)
    script = ("import fenkui; chain = fenkui.ChainButton(fenkui.CHAIN_TOP); "
              "print(chain.get_accessible().get_name())")
    env = dict(os.environ, **german, PYTHONPATH=str(moved / "python"))
    run = subprocess.run([sys.executable, "-c", script], env=env, capture_output=True,
                         text=True, timeout=60)
    assert run.returncode == 0, run.stderr[-2000:]
    assert run.stdout.strip() == name


# The enumeration choosers' labels, the procedure browser's count and a
# procedure's type, as a German user reads them.
READ_CHOOSERS = r"""
import json
import fenkui
from gi.repository import Gtk
types = ["FenkAspectType", "FenkChainPosition", "FenkColorAreaType", "FenkColorSelectorChannel",
         "FenkPageSelectorTarget", "FenkSizeEntryUpdatePolicy", "FenkZoomType"]
labels = {name: [row[1] for row in fenkui.EnumStore(name)] for name in types}
def descendants(widget):
    yield widget
    if isinstance(widget, Gtk.Container):
        for child in widget.get_children():
            yield from descendants(child)
def texts(widget):
    return [w.get_text() for w in descendants(widget) if isinstance(w, Gtk.Label)]
dialog = fenkui.ProcBrowserDialog(None, None)
browser = next(w for w in descendants(dialog) if isinstance(w, fenkui.Browser))
view = next(w for w in descendants(browser) if isinstance(w, Gtk.TreeView))
counts = [t for t in texts(browser.get_child1()) if t[:1].isdigit()]
index = [row[0] for row in view.get_model()].index("fenk-image-new")
view.get_selection().select_path(Gtk.TreePath.new_from_indices([index]))
print(json.dumps({"labels": labels, "counts": counts, "details": texts(browser.get_child2())}))
"""


def printed_in_german(german, script, timeout=120):
    """The last line that script prints, run under the German locale."""
    env = dict(os.environ, **german)
    env.pop("LC_MESSAGES", None)
    run = subprocess.run([sys.executable, "-c", script], env=env, capture_output=True,
                         text=True, timeout=timeout)
    assert run.returncode == 0, run.stderr[-2000:]
    return run.stdout.strip().splitlines()[-1]


def test_choosers_and_browser_in_german(german):
    shown = json.loads(printed_in_german(german, READ_CHOOSERS))
    labels = shown["labels"]
    assert labels["FenkPageSelectorTarget"] == ["Ebenen", "Bilder"]
    assert labels["FenkZoomType"][:3] == ["Vergrößern", "Verkleinern", "Stärker vergrößern"]
    # No enumeration of the module's keeps an English label where German
    # has a word of its own.
    assert [label for rows in labels.values() for label in rows
            if label in ENGLISH_ENUM_LABELS] == []
    assert len(shown["counts"]) == 1 and re.fullmatch(r"\d+ Ergebnisse", shown["counts"][0])
    assert "Interne Prozedur" in shown["details"]


# What the module's enumerations read as in English (their nicks made
# readable); none of these may show in a German session.
ENGLISH_ENUM_LABELS = {
    "Square", "Portrait", "Landscape", "Top", "Left", "Bottom", "Right", "Flat", "Small checks",
    "Large checks", "Hue", "Saturation", "Value", "Red", "Green", "Blue", "Layers", "Images",
    "None", "Size", "Resolution", "In", "Out", "In more", "Out more", "In max", "Out max", "To"}


LAYER_MODE_LABELS = r"""
import json, fenk, fenkui
print(json.dumps([row[1] for row in fenkui.EnumComboBox(fenk.LayerModeEffects).get_model()]))
"""

GERMAN_LAYER_MODES = [
    "Normal", "Auflösen", "Dahinter", "Multiplizieren", "Dividieren", "Bildschirm", "Überlagern",
    "Abwedeln", "Nachbelichten", "Hartes Licht", "Weiches Licht", "Körnung extrahieren",
    "Körnung zusammenführen", "Differenz", "Addition", "Subtrahieren", "Nur abdunkeln",
    "Nur aufhellen", "Farbton", "Sättigung", "Farbe", "Wert"]


def test_layer_modes_in_german(german):
    assert json.loads(printed_in_german(german, LAYER_MODE_LABELS)) == GERMAN_LAYER_MODES


def test_a_parameter_dialog_speaks_german(german):
    # The package's own texts come from the editor's catalogue too; the
    # buttons keep their mnemonics clear of the labels' ("_Abbrechen" gives
    # way to "_Anzahl").
    script = ("import fenkui\n"
              "from gi.repository import Gtk\n"
              "d = fenkui.ParamDialog('T', 'de', [fenkui.Param.int('n', '_Anzahl', 1, 0, 9),"
              " fenkui.Param.file('f', '_Datei')], help_id='h', remember=False)\n"
              "print([d.dialog.get_widget_for_response(r).get_label() for r in "
              "(fenkui.RESPONSE_RESET, Gtk.ResponseType.CANCEL, Gtk.ResponseType.OK)]"
              " + [d.selectors['f'].button.get_label()])\n")
    assert printed_in_german(german, script) == \
        "['_Zurücksetzen', 'A_bbrechen', '_OK', 'Durchsuchen …']"
