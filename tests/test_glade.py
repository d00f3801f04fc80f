"""The Glade catalogue: Glade's own library (gladeui, through gi, in a
process of its own without fenkui) loads it with the host libraries, puts
every class on its palette with an icon of its own and makes each one; what
Glade saves, GtkBuilder builds into the same widgets GObject.new makes, and a
UI file opened and saved again in Glade keeps every construction property."""
import json
import os
import subprocess
import sys

import pytest

from gi.repository import GObject, Gtk

import test_builder
from conftest import pump
from test_builder import items  # noqa: F401  (a fixture)
from test_install import host_libraries_mapped

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tools"))
import gen_glade  # noqa: E402

LIBDIR = os.path.dirname(next(p for p in host_libraries_mapped()
                             if os.path.basename(p).startswith("libfenkui.so")))


def installed_catalogue():
    """The catalogue beside the host libraries in use (lib/../share/glade)."""
    return os.path.join(os.path.dirname(LIBDIR), "share", "glade", "catalogs", "fenkui.xml")


# Run by Glade's library alone: makes each class of the catalogue as the
# palette does and saves it, opens a UI file and saves it again; reports
# what it made and the classes Glade has no icon for.
IN_GLADE = r"""
import json, os, sys
import gi
gi.require_version("Gladeui", "2.0"); gi.require_version("Gtk", "3.0")
from gi.repository import Gladeui, Gtk
app = Gladeui.App()
catalog = Gladeui.App.get_catalog("fenkui")
report = {"catalog": catalog is not None, "made": {}, "groups": {}}
if catalog:
    for group in catalog.get_widget_groups():
        report["groups"][group.get_title()] = [a.get_name() for a in group.get_adaptors()]
    created = Gladeui.Project.new()
    for names in report["groups"].values():
        for name in names:
            widget = Gladeui.Command.create(Gladeui.WidgetAdaptor.get_by_name(name), None, None,
                                            created)
            if widget is not None:
                widget.set_name(name)
                report["made"][name] = type(widget.get_object()).__gtype__.name
    report["saved"] = created.save(sys.argv[1])
    opened = Gladeui.Project.new()
    report["opened"] = opened.load_from_file(sys.argv[2]) and opened.save(sys.argv[3])
print(json.dumps(report))
sys.stdout.flush()
os._exit(0)  # gladeui's own teardown is not under test
"""


def designable():
    return {cls.__gtype__.name for _, cls in gen_glade.designable_classes()}


@pytest.fixture(scope="module")
def glade(tmp_path_factory):
    pytest.importorskip("gi.repository.Gladeui", reason="Glade's library (gir1.2-gladeui-2.0)")
    catalogue = installed_catalogue()
    assert os.path.exists(catalogue), "no Glade catalogue beside the host libraries in use"
    folder = tmp_path_factory.mktemp("glade")
    ui = test_builder.ui_file().replace(
        "<interface>", '<interface><requires lib="gtk+" version="3.24"/>', 1)
    (folder / "builder.ui").write_text(ui)
    env = {k: v for k, v in os.environ.items() if k not in ("PYTHONPATH", "LD_LIBRARY_PATH")}
    env.update(GLADE_CATALOG_SEARCH_PATH=os.path.dirname(catalogue),
               GLADE_MODULE_SEARCH_PATH=LIBDIR, NO_AT_BRIDGE="1")
    run = subprocess.run([sys.executable, "-c", IN_GLADE, str(folder / "created.ui"),
                          str(folder / "builder.ui"), str(folder / "opened.ui")],
                         env=env, capture_output=True, text=True, timeout=120,
                         stdin=subprocess.DEVNULL)
    assert run.returncode == 0, run.stderr[-3000:]
    report = json.loads(run.stdout.strip().splitlines()[-1])
    report["log"] = run.stderr
    report["folder"] = folder
    return report


def test_glade_puts_every_class_on_its_palette_with_an_icon(glade):
    assert glade["catalog"], glade["log"][-3000:]
    listed = [name for names in glade["groups"].values() for name in names]
    assert sorted(listed) == sorted(designable())
    assert sorted(glade["groups"]) == ["fenkui: Choosers", "fenkui: Colour", "fenkui: Dialogs",
                                       "fenkui: Entries and layout", "fenkui: Previews"]
    # Glade names the classes it draws with its default icon.
    without_icon = [line.split()[0] for line in glade["log"].splitlines()
                    if "needs an icon named" in line]
    assert [name for name in without_icon if name.startswith("Fenk")] == []


def test_glade_makes_every_class_without_a_complaint(glade):
    assert glade["made"] == {name: name for name in designable()}
    complaints = [line for line in glade["log"].splitlines()
                  if "CRITICAL" in line or "WARNING" in line]
    assert complaints == []


def shape(widget):
    """What a widget is made of: its class, orientation, and the shapes of
    the children it holds."""
    parts = [type(widget).__gtype__.name]
    if isinstance(widget, Gtk.Orientable):
        parts.append(widget.get_orientation().value_nick)
    if isinstance(widget, Gtk.Container):
        parts.append([shape(child) for child in widget.get_children()])
    return parts


@pytest.fixture(scope="module")
def built_from_glade(glade, items):
    assert glade["saved"] and glade["opened"], glade["log"][-3000:]
    made = {}
    for name in ("created", "opened"):
        builder = Gtk.Builder()
        builder.add_from_file(str(glade["folder"] / f"{name}.ui"))
        made[name] = builder
    yield made
    for builder in made.values():
        for obj in builder.get_objects():
            if isinstance(obj, Gtk.Window):
                obj.destroy()
    pump()


# What Glade's palette adds to a new button and frame, as to a GtkButton and
# a GtkFrame: a label, and a frame's title label and padded child slot.
GLADE_ADDS = {"FenkButton": ["FenkButton", [["GtkLabel"]]],
              "FenkFrame": ["FenkFrame", [["GtkAlignment", []], ["GtkLabel"]]]}


def test_what_glade_saves_builds_as_gobject_new_makes_it(built_from_glade):
    builder = built_from_glade["created"]
    differ = {}
    for name in sorted(designable()):
        built = builder.get_object(name)
        made = GObject.new(GObject.type_from_name(name))
        if not isinstance(built, Gtk.Widget):
            if type(built) is not type(made):
                differ[name] = type(built).__name__
            continue
        if shape(built) != GLADE_ADDS.get(name, shape(made)):
            differ[name] = (shape(built), shape(made))
        made.destroy()
    assert differ == {}


# Glade edits a frame's title as its label widget, and drops the label
# property of a file it opens (of a GtkFrame's too).
REOPENED = [c for c in test_builder.CASES if c[0] != "FenkFrame"]


@pytest.mark.parametrize("type_name, props, complete", REOPENED, ids=[c[0] for c in REOPENED])
def test_a_ui_file_saved_again_by_glade_keeps_its_properties(built_from_glade, items,
                                                             type_name, props, complete):
    assert complete(built_from_glade["opened"].get_object(type_name))

