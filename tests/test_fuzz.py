"""Bad values at every entry point of the module (tools/fuzz.py), and the
faults that fuzzing found, each pinned down."""
import importlib.util
import os
import subprocess
import sys
import types

import pytest

import fenk
import fenkcolor
import fenkui
from fenkui import _samples
from gi.repository import Gdk, GLib, GObject, Gtk

FUZZ = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "tools", "fuzz.py")


def load_fuzz():
    spec = importlib.util.spec_from_file_location("fenkui_fuzz", FUZZ)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


@pytest.fixture
def no_criticals():
    """Fails the test on any GLib critical or warning of the toolkit, the
    bindings or the host (whose messages have no domain)."""
    seen = []
    levels = GLib.LogLevelFlags.LEVEL_CRITICAL | GLib.LogLevelFlags.LEVEL_WARNING
    domains = ("", "Gtk", "Gdk", "GLib", "GLib-GObject", "GdkPixbuf")
    handlers = [(d, GLib.log_set_handler(d, levels, lambda d, l, m, _: seen.append(m), None))
                for d in domains]
    yield seen
    for domain, handler in handlers:
        GLib.log_remove_handler(domain, handler)
    assert not seen


def test_table_holds_every_entry_point():
    """A method added to any class's table is fuzzed without being named."""
    fuzz = load_fuzz()
    classes = fuzz.class_table(fenkui)
    assert set(classes) == set(_samples.records())
    expected = {f"{name}.__init__" for name in classes}
    expected |= {f"{name}.{attr}" for name, cls in classes.items() for attr, value in vars(cls).items()
                 if isinstance(value, types.MethodDescriptorType) and attr != "__init__"}
    expected |= {"fenk_enum_combo_box_new_with_model", "fenk_enum_store_new_with_range",
                 "fenk_zoom_model_zoom_step", "fenk_pattern_select_destroy"}
    entries = fuzz.entry_table(fenkui)
    assert {e.key for e in entries} == expected
    assert set(fenkui._fenkui._argument_specs) <= expected
    # Every unit of every parsed wrapper is known, "O!" units with their class.
    for entry in entries:
        for unit in entry.units or ():
            assert unit.code in ("i", "L", "d", "s", "z", "y*", "w*", "c", "O", "O!"), entry.key
            assert unit.code != "O!" or isinstance(unit.cls, type), entry.key


@pytest.mark.parametrize("plan", [["--sweep"], ["--seed", "11", "--calls", "4000"]],
                         ids=["sweep", "random"])
def test_fuzz_pass(plan):
    """Each bad value in each position once, then random calls: no crash,
    no critical, no SystemError, no half-changed widget, no object left by a
    failed constructor. The long pass is `make fuzz`."""
    result = subprocess.run([sys.executable, FUZZ, *plan], capture_output=True, text=True,
                            stdin=subprocess.DEVNULL, timeout=1200)
    assert result.returncode == 0, result.stdout[-6000:] + result.stderr[-2000:]
    assert " 0 failures" in result.stdout


# ------------------------------------------------------------ found faults


@pytest.fixture
def made():
    widgets = []
    yield widgets
    for widget in widgets:
        if isinstance(widget, Gtk.Widget):
            widget.destroy()


@pytest.fixture
def layer():
    image = fenk.Image(16, 16)
    yield fenk.Layer(image, "layer", 16, 16)
    image.delete()


def size_entry():
    return GObject.new(fenkui.SizeEntry, number_of_fields=1)


REFUSED = [
    # GTK refuses a size request below -1 with a critical.
    ("colour button width", lambda: fenkui.ColorButton("t", -2, 16), ValueError),
    ("colour button height", lambda: fenkui.ColorButton(height=-(2**31)), ValueError),
    # The host keeps width * height pixels.
    ("preview area size", lambda: fenkui.PreviewArea().set_max_size(2**31 - 1, 2**31 - 1), ValueError),
    ("zoom range reversed", lambda: fenkui.ZoomModel().set_range(2.0, 1.0), ValueError),
    ("zoom range nan", lambda: fenkui.ZoomModel().set_range(float("nan"), 1.0), ValueError),
    ("page target", lambda: fenkui.PageSelector().set_target(-1), ValueError),
    # Two billion rows would take the process's memory.
    ("page count", lambda: fenkui.PageSelector().set_n_pages(2**31 - 1), ValueError),
    # gi hands the str's UTF-8 on unchecked: NULL reached GLib.
    ("enum type name", lambda: fenkui.EnumStore("\udcff"), UnicodeEncodeError),
    ("selector type name", lambda: fenkui.ColorSelector("\udcff", fenkcolor.RGB(0.0, 0.0, 0.0, 1.0),
                                                        fenkcolor.HSV(0.0, 0.0, 0.0, 1.0), 0), UnicodeEncodeError),
]


@pytest.mark.parametrize("call, error", [r[1:] for r in REFUSED], ids=[r[0] for r in REFUSED])
def test_refused_with_an_exception(no_criticals, call, error):
    with pytest.raises(error):
        call()


def test_page_count_within_the_limit(no_criticals):
    selector = fenkui.PageSelector()
    selector.set_n_pages(3)
    selector.props.n_pages = 2**31 - 1  # the property refuses it with its own warning
    no_criticals.clear()
    assert selector.get_n_pages() == 3
    selector.destroy()


IGNORED = [
    # Host functions that answer their default for Python's values.
    ("size entry field", lambda: size_entry().get_value(7), 0.0),
    ("size entry negative field", lambda: size_entry().get_help_widget(-1), None),
    ("size entry far label", lambda: size_entry().attach_label("x", 70000, 1, 0.5), None),
    ("thaw without freeze", lambda: fenkui.ZoomPreview(fenk.Layer(fenk.Image(4, 4), "l", 4, 4)).thaw(),
     None),
    ("menu for a made-up event",
     lambda: fenkui.PreviewArea().menu_popup(Gdk.Event.new(Gdk.EventType.BUTTON_PRESS)), None),
    ("fill at the lowest x", lambda: fenkui.PreviewArea().fill(-2**31, 0, 2**31 - 1, 4, b"\0", b"\0", b"\0"),
     None),
]


@pytest.mark.parametrize("call, result", [r[1:] for r in IGNORED], ids=[r[0] for r in IGNORED])
def test_ignored_without_a_critical(no_criticals, call, result):
    assert call() == result


def test_int_combo_box_constructed_again_keeps_its_widget(no_criticals):
    combo = fenkui.IntComboBox(("one", 1))
    combo.__init__(("two", 2**40))  # bad items once destroyed the live widget
    combo.__init__(("three", 3))
    assert [tuple(row)[:2] for row in combo.get_model()] == [(1, "one")]
    combo.destroy()


def test_max_size_property_too_large_is_ignored(no_criticals):
    area = fenkui.PreviewArea()
    area.set_max_size(100, 100)
    area.props.max_width = 2**31 - 1
    assert area.props.max_width == 100
    area.destroy()


# A widget the plug-in destroyed lives on with its wrapper; its children and
# models are gone. Its methods do nothing and answer their defaults.
AFTER_DESTROY = [
    ("Browser", lambda: fenkui.Browser(), lambda w: (w.set_widget(Gtk.Label()), w.show_message("m"))),
    ("ChainButton", lambda: fenkui.ChainButton(fenkui.CHAIN_TOP), lambda w: (w.set_active(True), w.get_active())),
    ("ColorButton", lambda: fenkui.ColorButton("t"), lambda w: (w.set_color(fenkcolor.RGB(1.0, 0.0, 0.0, 1.0)),
                                                                 w.has_alpha(), w.get_color())),
    ("ColorNotebook", lambda: fenkui.ColorNotebook(fenkui.ColorNotebook, fenkcolor.RGB(0.0, 0.0, 0.0, 1.0),
                                                   fenkcolor.HSV(0.0, 0.0, 0.0, 1.0), 0),
     lambda w: (w.set_has_page(fenkui.ColorScales, True), w.set_show_alpha(True))),
    ("Dialog", lambda: fenkui.Dialog("t", None), lambda w: (w.add_button("x", 1), w.run())),
    ("MemsizeEntry", lambda: fenkui.MemsizeEntry(1, 0, 10), lambda w: (w.set_value(5), w.get_value())),
    ("PageSelector", lambda: fenkui.PageSelector(), lambda w: (w.set_n_pages(4), w.select_all(),
                                                               w.get_selected_pages())),
    ("PathEditor", lambda: fenkui.PathEditor("t", "/tmp"), lambda w: (w.set_path("/"), w.get_path())),
    ("ProcBrowserDialog", lambda: fenkui.ProcBrowserDialog("t", None), lambda w: w.get_selected()),
    ("SizeEntry", size_entry, lambda w: (w.show_unit_menu(True), w.set_pixel_digits(2), w.get_value(0))),
    ("BrushSelectButton", lambda: fenkui.BrushSelectButton(),
     lambda w: w.set_brush("b", 50.0, 10, 0)),
]


@pytest.mark.parametrize("make, use", [r[1:] for r in AFTER_DESTROY], ids=[r[0] for r in AFTER_DESTROY])
def test_calls_after_destroy(no_criticals, make, use):
    widget = make()
    widget.destroy()
    use(widget)


def test_preview_after_destroy(no_criticals, layer):
    preview = fenkui.DrawablePreview(layer)
    size = preview.get_size()
    preview.destroy()
    assert preview.get_area() is None and preview.get_controls() is None
    preview.set_position(3, 3)
    preview.draw_buffer(bytes(16 * 16 * layer.bpp), 16 * layer.bpp)  # nothing shows it
    with pytest.raises(ValueError):  # checked as for a preview on the screen
        preview.draw_buffer(bytes(16 * 16 * 3), 48)
    assert preview.get_size() == size == (16, 16)


# ------------------------------------------------------- faults in the core
# The module's enumeration and flags conversions (fenkui/core) passed gi
# what gi hands to GLib unchecked, and let integers through that are no
# value of the type. Fixed in the core; pinned down here.


def logged(call):
    """The GLib criticals and warnings that call() causes."""
    seen = []
    levels = GLib.LogLevelFlags.LEVEL_CRITICAL | GLib.LogLevelFlags.LEVEL_WARNING
    handler = GLib.log_set_handler("GLib-GObject", levels, lambda d, l, m, _: seen.append(m), None)
    try:
        call()
    except (TypeError, ValueError):
        pass
    finally:
        GLib.log_remove_handler("GLib-GObject", handler)
    return seen


CORE_FAULTS = [
    ("enum name that does not encode", lambda: fenkui.ColorArea().set_type("\udcff")),
    ("flags tuple of non-strings", lambda: fenkui.Button().extended_clicked((1,))),
    ("enum property name that does not encode", lambda: fenkui.Ruler("\udcff")),
]


@pytest.mark.parametrize("call", [c for _, c in CORE_FAULTS], ids=[n for n, _ in CORE_FAULTS])
def test_core_conversions_refuse_without_a_critical(call):
    assert logged(call) == []


@pytest.mark.parametrize("call", [
    lambda: fenkui.ColorArea().set_type(99),
    lambda: fenkui.ColorArea(type=99),
    lambda: fenkui.Button().extended_clicked(1 << 31),  # no modifier has that bit
])
def test_core_conversions_refuse_values_the_type_does_not_have(call):
    with pytest.raises(ValueError):
        call()
