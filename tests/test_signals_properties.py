"""Each class's own signals and properties, read from its GType: help()
says them (__gsignals__, __gproperties__), the reference and the stubs are
generated from tools/gobject_facts.py; values Python cannot hold are left
out; a plug-in's subclasses still define their own."""
import importlib.util
import os
import pydoc
import re
import sys

import pytest

import _fenkui
import fenkcolor
import fenkui
from gi.repository import GObject

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tools"))
spec = importlib.util.spec_from_file_location("gobject_facts",
                                              os.path.join(ROOT, "tools", "gobject_facts.py"))
facts = importlib.util.module_from_spec(spec)
spec.loader.exec_module(facts)

CLASSES = sorted((name, cls) for name, cls in vars(_fenkui).items()
                 if isinstance(cls, type) and cls.__module__ == "fenkui")

with open(os.path.join(ROOT, "docs", "reference.md"), encoding="utf-8") as _f:
    REFERENCE = _f.read()


def reference_section(name):
    start = REFERENCE.index(f"\n### {name}\n")
    end = REFERENCE.find("\n### ", start + 1)
    return REFERENCE[start:end if end > 0 else None]


@pytest.mark.parametrize("name,cls", CLASSES, ids=[n for n, _ in CLASSES])
def test_help_names_what_the_gtype_has(name, cls):
    signals = [s.name for s in facts.signals(cls)]
    properties = [p.name for p in facts.properties(cls)]
    assert list(cls.__gsignals__) == signals
    assert list(cls.__gproperties__) == properties
    text = pydoc.render_doc(cls, renderer=pydoc.plaintext)
    for prop in facts.properties(cls):
        assert f'"{prop.name}": {prop.annotation.split(" | ")[0]}' in text
        assert prop.blurb in text
    for signal in signals:
        assert f'"{signal}": (widget: {name}' in text


@pytest.mark.parametrize("name,signal,handler", [
    ("PageSelector", "selection-changed", "(widget: PageSelector, *user_data) -> None"),
    ("NumberPairEntry", "numbers-changed", "(widget: NumberPairEntry, *user_data) -> None"),
    ("OffsetArea", "offsets-changed",
     "(widget: OffsetArea, offset_x: int, offset_y: int, *user_data) -> None"),
    ("ColorSelector", "color-changed",
     "(widget: ColorSelector, rgb: fenkcolor.RGB, hsv: fenkcolor.HSV, *user_data) -> None"),
    ("Browser", "search", "(widget: Browser, text: str, search_type: int, *user_data) -> None"),
    ("BrushSelectButton", "brush-set",
     "(widget: BrushSelectButton, name: str, opacity: float, spacing: int, "
     "paint_mode: fenk.LayerModeEffects, width: int, height: int, mask_data: bytes, "
     "closing: bool, *user_data) -> None"),
])
def test_reference_gives_the_handler(name, signal, handler):
    assert f'| "{signal}" | `{handler}` |' in reference_section(name)


def reference_rows(name, kind):
    """{name: the row's cells} of a class's signal or property table."""
    rows = {}
    for line in reference_section(name).splitlines():
        cells = [c.strip().strip("`") for c in re.split(r"(?<!\\)\|", line)[1:-1]]
        cells = [c.replace("\\|", "|") for c in cells]
        if cells and cells[0].startswith('"') and (len(cells) == 3) == (kind == "signals"):
            rows[cells[0].strip('"')] = cells[1:]
    return rows


def help_rows(cls, kind):
    """The same cells, as help() on the class says them."""
    rows = {}
    for line in getattr(cls, f"__g{kind}__").__doc__.splitlines()[1:]:
        if kind == "signals":
            match = re.fullmatch(r'\s*"([^"]+)": (.*) \[(.*)\]', line)
            rows[match.group(1)] = [match.group(2), match.group(3)]
        else:
            match = re.fullmatch(r'\s*"([^"]+)": (.*), default (.*) \[(.*)\]: (.*)', line)
            rows[match.group(1)] = list(match.groups()[1:])
    return rows


@pytest.mark.parametrize("name,cls", CLASSES, ids=[n for n, _ in CLASSES])
def test_help_and_the_reference_say_the_same(name, cls):
    for kind in ("signals", "properties"):
        assert help_rows(cls, kind) == reference_rows(name, kind), kind


@pytest.mark.parametrize("name,prop,default", [
    # A new object holds what the host fills in, not the property's own None.
    ("FontSelectButton", "font-name", "'Sans'"),
    ("SelectButton", "title", "'Resource Selection'"),
    ("PathEditor", "path", "''"),
    ("SizeEntry", "unit-menu", "a UnitMenu"),
    ("Browser", "model", "a Gtk.ListStore"),
    ("ColorArea", "color", "RGB(r=0.0, g=0.0, b=0.0, a=1.0)"),
    # Values by the names Python has for them.
    ("SizeEntry", "update-policy", "SIZE_ENTRY_UPDATE_SIZE"),
    ("BrushSelectButton", "brush-paint-mode", "fenk.NORMAL_MODE"),
    ("ColorArea", "drag-mask", "Gdk.ModifierType(0)"),
])
def test_help_gives_the_default_a_new_object_holds(name, prop, default):
    assert help_rows(getattr(fenkui, name), "properties")[prop][1] == default


def test_a_subclass_tells_its_own_signals_and_properties():
    """PyGObject takes __gsignals__ and __gproperties__ out of a subclass
    it registers: what the subclass reads is its own, not its base's."""
    class Counting(fenkui.PageSelector):
        counted = GObject.Signal(arg_types=(int,))
        total = GObject.Property(type=int, default=3)

    assert list(Counting.__gsignals__) == ["counted"]
    assert list(Counting.__gproperties__) == ["total"]
    assert '"counted": (widget: Counting, arg1: int, *user_data)' in Counting.__gsignals__.__doc__
    assert list(Counting().__gproperties__) == ["total"]
    assert list(fenkui.PageSelector.__gsignals__) == ["selection-changed"]


@pytest.mark.parametrize("name,prop,row", [
    ("SizeEntry", "number-of-fields", "| `int` | `1` | readable, writable, construct-only |"),
    ("SizeEntry", "update-policy",
     "| `SizeEntryUpdatePolicy` | `SIZE_ENTRY_UPDATE_SIZE` | readable, writable, construct-only |"),
    ("ColorArea", "drag-mask", "| `Gdk.ModifierType` | `Gdk.ModifierType(0)` | readable, writable |"),
    ("MemsizeEntry", "upper", "| `int` | `18446744073709551615` |"),
])
def test_reference_gives_type_default_and_flags(name, prop, row):
    assert f'| "{prop}" {row}' in reference_section(name)


def test_values_python_cannot_hold_are_left_out():
    """A plain pointer, or a boxed type without a Python class, is neither
    listed nor typed; the other properties of the same class are."""
    from gi.repository import Gio
    # Its "data", "realloc-function" and "destroy-function" are pointers.
    assert sorted((p.name, p.annotation) for p in facts.properties(Gio.MemoryOutputStream)) == \
        [("data-size", "int"), ("size", "int")]
    assert "help-func" not in fenkui.Dialog.__gproperties__  # a boxed C function
    assert "help-id" in fenkui.Dialog.__gproperties__
    assert "drawable" not in fenkui.DrawablePreview.__gproperties__


def test_subclasses_keep_their_own_signals_and_properties():
    """__gsignals__ and __gproperties__ of a plug-in's subclass define its
    own, as PyGObject reads them; a subclass without them is plain."""
    class Counting(fenkui.PageSelector):
        __gsignals__ = {"counted": (GObject.SignalFlags.RUN_FIRST, None, (int,))}
        total = GObject.Property(type=int, default=0)

    class Plain(fenkui.NumberPairEntry):
        pass

    counting = Counting()
    heard = []
    counting.connect("counted", lambda widget, n: heard.append(n))
    counting.emit("counted", 4)
    assert heard == [4]
    assert counting.props.total == 0 and counting.props.n_pages == 0
    assert Plain(":", True, 0.001, 10.0).get_values() == (1.0, 1.0)
    assert list(fenkui.PageSelector.__gsignals__) == ["selection-changed"]
    with pytest.raises(AttributeError):
        fenkui.PageSelector().__gsignals__ = {}


def test_color_button_quirk_is_so_and_documented():
    """ColorButton() starts at alpha 100.0, GObject.new at the property's
    1.0: the reference says so under ColorButton."""
    def channels(color):
        return (color.r, color.g, color.b, color.a)
    assert channels(fenkui.ColorButton().get_color()) == (0.0, 0.0, 0.0, 100.0)
    assert channels(GObject.new(fenkui.ColorButton).get_color()) == (0.0, 0.0, 0.0, 1.0)
    assert f"Note: {facts.QUIRKS['ColorButton']}" in reference_section("ColorButton")
