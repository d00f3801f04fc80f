"""Plug-in parameter lists: mistakes caught as a list is made, the values of
a scripted run checked, the last values kept per plug-in, the selectors'
"value" property, and the dialog made from a list (answered in-process;
tests/input/test_params_input.py answers it with mouse and keyboard)."""
import json
import math
import os
import warnings

import pytest

import fenk
import fenkcolor
import fenkui
from fenkui import Param, paramdialog
from gi.repository import GLib, GObject, Gtk

from conftest import pump, run_until


@pytest.fixture
def state(tmp_path, monkeypatch):
    """A state folder of the test's own."""
    monkeypatch.setenv("XDG_STATE_HOME", str(tmp_path))
    return tmp_path / "fenk" / "plug-in-values"


@pytest.fixture
def poster():
    """An image with a wide and a narrow layer, a channel and vectors."""
    image = fenk.Image(200, 100)
    wide = fenk.Layer(image, "Wide", 200, 100)
    narrow = fenk.Layer(image, "Narrow", 20, 10)
    mask = fenk.Channel(image, "Mask", 200, 100)
    path = fenk.Vectors(image, "Path")
    yield image, wide, narrow, mask, path
    image.delete()


def rgb(*channels):
    return fenkcolor.RGB(*channels)


def every_kind():
    """One parameter of each kind, each default other than the kind's own."""
    return [
        Param.image("image", "_Image"),
        Param.layer("layer", "_Layer", lambda image, layer: layer.width >= 100),
        Param.channel("channel", "C_hannel"),
        Param.drawable("drawable", "_Drawable"),
        Param.vectors("vectors", "_Vectors"),
        Param.int("count", "Co_unt", 3, 0, 10),
        Param.int("radius", "_Radius", 5, 0, 100, slider=True),
        Param.float("gamma", "_Gamma", 1.5, 0.1, 4.0),
        Param.slider("opacity", "_Opacity", 75.0, 0.0, 100.0, digits=1),
        Param.toggle("merge", "_Merge", True),
        Param.text("title", "_Title", "hello"),
        Param.text("notes", "_Notes", "one\ntwo", multiline=True),
        Param.option("mode", "Blend _mode", [("Normal", fenk.NORMAL_MODE),
                                              ("Screen", fenk.SCREEN_MODE)],
                     default=fenk.SCREEN_MODE),
        Param.option("shape", "_Shape", {"Round": "round", "Square": "square"}, radio=True),
        Param.enum("zoom", "_Zoom", fenkui.ZoomType, fenkui.ZOOM_OUT),
        Param.color("glow", "G_low", rgb(1.0, 1.0, 0.75)),
        Param.color("tint", "T_int", rgb(0.5, 0.25, 0.0, 0.5), alpha=True),
        Param.brush("brush", "_Brush", fenkui.Brush("Dot 1", 50.0, 10, fenk.MULTIPLY_MODE)),
        Param.pattern("pattern", "_Pattern", "Moss"),
        Param.gradient("gradient", "Gr_adient", "Sea"),
        Param.font("font", "_Font", "Serif"),
        Param.palette("palette", "Pal_ette", "Earth"),
        Param.file("file", "F_ile"),
        Param.folder("folder", "Fol_der"),
        Param.size("width", "_Width", fenkui.Size(120.0, 2), 1.0, 1000.0),
        Param.memsize("cache", "_Cache", 2 ** 20, 0, 2 ** 30),
    ]


def comparable(params, values):
    """Values as JSON keeps them: colours and enumerations compare so."""
    by_name = {p.name: p for p in params}
    return {name: by_name[name].encode(value) for name, value in values.items()}


# ------------------------------------------------------------ declarations

@pytest.mark.parametrize("make, said", [
    (lambda: Param("slider2", "x", "X"), "unknown kind 'slider2'"),
    (lambda: Param("int", "x", "X", 1, lower=0, upper=2, colour=1), "takes no colour"),
    (lambda: Param.int("x", "X", 11, 0, 10), "the default 11 is outside 0 to 10"),
    (lambda: Param.int("x", "X", 5, 10, 0), "the minimum 10 is above the maximum 0"),
    (lambda: Param.float("x", "X", 0.5, 1.0, 0.0), "the minimum 1.0 is above the maximum 0.0"),
    (lambda: Param.float("x", "X", 0.5, 0.0, math.nan), "the maximum must be a number"),
    (lambda: Param.float("x", "X", 2.0, 0.0, 1.0), "the default 2.0 is outside"),
    (lambda: Param.int("x", "X", 1, 0, 2, step=0), "the step must be a number above 0"),
    (lambda: Param.size("x", "X", 5000.0, 0.0, 100.0), "is outside 0.0 to 100.0"),
    (lambda: Param.memsize("x", "X", 10, 100, 0), "the minimum 100 is above the maximum 0"),
    (lambda: Param.option("x", "X", [("A", 1)], default=2), "is not one of the options"),
    (lambda: Param.option("x", "X", []), "no options"),
    (lambda: Param.option("x", "X", [1, 2]), "(label, value) pairs"),
    (lambda: Param.enum("x", "X", "FenkNoSuchType"), "is not a registered enumeration"),
    (lambda: Param.enum("x", "X", fenkui.ZoomType, 99), "is not a value of FenkZoomType"),
    (lambda: Param.text("x", "X", "a\nb"), "is more than one line"),
    (lambda: Param.color("x", "X", (2.0, 0.0, 0.0)), "channel r: 2.0 is out of range"),
    (lambda: Param.color("x", "X", (256, 0, 0)), "channel r: 256 is out of range"),
    (lambda: Param.brush("x", "X", "No Such Brush"), "is not a brush of the editor"),
    (lambda: Param.font("x", "X", "Comic"), "is not a font of the editor"),
    (lambda: Param.layer("x", "X", constraint=5), "the constraint must be callable"),
    (lambda: fenkui.Params([Param.int("x", "X", 1, 0, 2), Param.toggle("x", "_X")]),
     "the name is used twice"),
])
def test_declaration_mistakes_are_caught_naming_the_parameter(make, said):
    with pytest.raises(ValueError) as raised:
        make()
    assert str(raised.value).startswith("parameter 'x': ")
    assert said in str(raised.value)


def test_a_list_is_checked_before_the_dialog_is_made(state):
    with pytest.raises(ValueError, match="parameter 'a': the name is used twice"):
        fenkui.ParamDialog("T", "role", [Param.toggle("a", "_A"), Param.toggle("a", "_B")])
    with pytest.raises(ValueError, match="is not a fenkui.Param"):
        fenkui.check([Param.toggle("a", "_A"), "b"], {})


# ------------------------------------------------------------ scripted run

def test_check_fills_in_defaults_and_converts(poster):
    image, wide, narrow, mask, path = poster
    params = every_kind()
    values = fenkui.check(params, {"count": 7, "gamma": 2, "width": 300, "brush": "Dot 1",
                                   "zoom": 2, "layer": wide, "file": "/tmp/x.png",
                                   "merge": 0, "glow": (0.0, 1.0, 0.0)})
    assert list(values) == [p.name for p in params]
    assert values["count"] == 7 and values["gamma"] == 2.0 and type(values["gamma"]) is float
    assert values["width"] == fenkui.Size(300.0, 0) and values["merge"] is False
    assert values["brush"] == fenkui.Brush("Dot 1", 100.0, -1, fenk.NORMAL_MODE)
    assert values["zoom"] is fenkui.ZOOM_IN_MORE
    assert values["layer"] == wide and values["file"] == "/tmp/x.png"
    assert comparable(params, {"glow": values["glow"]}) == {"glow": [0.0, 1.0, 0.0, 1.0]}
    # Defaults: the declared ones, the first item offered (of the images open
    # now, which may hold more than this test's).
    assert values["mode"] is fenk.SCREEN_MODE and values["shape"] == "round"
    assert values["pattern"] == "Moss" and values["folder"] is None
    offered = list(params[1].candidates())
    assert wide in offered and narrow not in offered
    assert values["image"] == fenk.image_list()[0]


def test_check_refuses_wrong_values_naming_the_parameter(poster):
    image, wide, narrow, mask, path = poster
    gone = fenk.Layer(image, "Gone", 200, 100)
    gone.delete()
    params = every_kind()
    cases = [
        ("count", "5", "is not an int"), ("count", True, "is not an int"),
        ("count", 11, "is outside 0 to 10"), ("gamma", math.nan, "is outside"),
        ("gamma", "1.0", "is not a number"), ("merge", 2, "is not True or False"),
        ("mode", fenk.OVERLAY_MODE, "is not one of the options"),
        ("zoom", 99, "is not a value of FenkZoomType"),
        ("glow", "red", "is not a fenkcolor.RGB"),
        ("brush", fenkui.Brush("Dot 1", 150.0), "has an opacity outside 0 to 100"),
        ("pattern", 3, "is not a str"), ("palette", "Nope", "is not a palette of the editor"),
        ("layer", image, "is not a fenk.Layer"), ("layer", gone, "no longer exists"),
        ("layer", narrow, "is not one the parameter offers"),
        ("width", fenkui.Size(10.0, 9), "has no unit from 0 to 4"),
        ("cache", -1, "is outside 0 to"), ("title", "a\nb", "is more than one line"),
    ]
    for name, value, said in cases:
        with pytest.raises(ValueError) as raised:
            fenkui.check(params, {name: value})
        assert str(raised.value).startswith(f"parameter {name!r}: "), (name, value)
        assert said in str(raised.value), (name, value, str(raised.value))
    with pytest.raises(ValueError, match="no parameter is named 'colour'"):
        fenkui.check(params, {"colour": rgb(1.0, 0.0, 0.0)})


# ------------------------------------------------------------- last values

def test_last_values_come_back_as_given(state, poster):
    image, wide, narrow, mask, path = poster
    params = fenkui.Params(every_kind())
    given = fenkui.check(params, {
        "image": image, "layer": wide, "channel": mask, "drawable": mask, "vectors": path,
        "count": 9, "radius": 42, "gamma": 0.5, "opacity": 12.5, "merge": False,
        "title": "ünïcødé", "notes": "a\nb", "mode": fenk.NORMAL_MODE, "shape": "square",
        "zoom": fenkui.ZOOM_TO, "glow": rgb(0.25, 0.5, 0.75), "tint": rgb(0.0, 0.0, 1.0, 0.25),
        "brush": fenkui.Brush("Round Soft 15", 40.0, 25, fenk.SCREEN_MODE),
        "pattern": "Sand", "gradient": "Fire", "font": "Monospace", "palette": "Greys",
        "file": __file__, "folder": os.path.dirname(__file__),
        "width": fenkui.Size(500.0, 1), "cache": 12345})
    paramdialog.save_last_values("round-trip", params, given)
    assert sorted(os.listdir(state)) == ["round-trip.json"]  # no temporary left
    back = paramdialog.load_last_values("round-trip", params)
    assert comparable(params, back) == comparable(params, given)


def test_a_value_gone_since_falls_back_to_its_default(state, poster):
    image, wide, narrow, mask, path = poster
    other = fenk.Layer(image, "Other", 300, 100)
    params = fenkui.Params(every_kind())
    values = fenkui.check(params, {"layer": other, "file": __file__, "count": 9})
    paramdialog.save_last_values("gone", params, values)
    other.delete()
    path_on_disk = paramdialog.values_file("gone")
    with open(path_on_disk, encoding="utf-8") as f:
        written = json.load(f)
    # What another run, or an older plug-in, may have left: a brush the
    # editor no longer has, a file deleted, a range that has shrunk since, a
    # parameter that was of another kind.
    written["values"]["brush"]["value"][0] = "Brush Gone"
    written["values"]["file"]["value"] = "/no/such/file.png"
    written["values"]["radius"] = {"kind": "int", "value": 1000}
    written["values"]["title"] = {"kind": "int", "value": 3}
    with open(path_on_disk, "w", encoding="utf-8") as f:
        json.dump(written, f)
    back = paramdialog.load_last_values("gone", params)
    assert {"layer", "brush", "file", "radius", "title"}.isdisjoint(back)
    assert back["count"] == 9
    dialog = fenkui.ParamDialog("T", "gone", params)
    shown = dialog.values()
    assert shown["layer"] == next(iter(params["layer"].candidates()))  # the first offered
    assert shown["brush"] == fenkui.Brush("Dot 1", 50.0, 10, fenk.MULTIPLY_MODE)
    assert shown["file"] is None and shown["radius"] == 5 and shown["count"] == 9
    dialog.dialog.destroy()


def test_an_option_is_found_again_after_the_options_changed(state):
    colours = [("Red", "red"), ("Green", "green"), ("Blue", "blue")]
    shapes = [("Round", (1, 1)), ("Square", (2, 2))]  # values JSON cannot hold as they are
    params = fenkui.Params([Param.option("colour", "_Colour", colours),
                            Param.option("shape", "_Shape", shapes)])
    paramdialog.save_last_values("options", params, {"colour": "blue", "shape": (2, 2)})
    reordered = fenkui.Params([Param.option("colour", "_Colour", colours[::-1] + [("Pink", 1)]),
                               Param.option("shape", "_Shape", shapes)])
    assert paramdialog.load_last_values("options", reordered) == {"colour": "blue",
                                                                  "shape": (2, 2)}
    fewer = fenkui.Params([Param.option("colour", "_Colour", colours[:2])])
    assert paramdialog.load_last_values("options", fewer) == {}  # blue is gone


@pytest.mark.parametrize("content", [
    b"\xff\xfe\x00garbage",                   # not UTF-8
    b'{"version": 1, "values": {"count":',    # cut short
    b"[1, 2, 3]",                             # JSON, not values
    b'{"version": 99, "values": {}}',         # another program's
])
def test_an_unreadable_file_is_kept_aside(state, content):
    params = fenkui.Params([Param.int("count", "_Count", 3, 0, 10)])
    path = paramdialog.values_file("broken")
    os.makedirs(os.path.dirname(path))
    with open(path, "wb") as f:
        f.write(content)
    with pytest.warns(RuntimeWarning, match="unreadable"):
        assert paramdialog.load_last_values("broken", params) == {}
    assert not os.path.exists(path)
    with open(path + ".broken", "rb") as f:
        assert f.read() == content
    paramdialog.save_last_values("broken", params, {"count": 4})
    assert paramdialog.load_last_values("broken", params) == {"count": 4}


def test_a_failed_write_leaves_the_old_values(state, monkeypatch):
    params = fenkui.Params([Param.int("count", "_Count", 3, 0, 10)])
    paramdialog.save_last_values("atomic", params, {"count": 4})

    def full_disk(fd):
        raise OSError(28, "No space left on device")
    monkeypatch.setattr(os, "fsync", full_disk)
    with pytest.raises(OSError):
        paramdialog.save_last_values("atomic", params, {"count": 8})
    assert sorted(os.listdir(state)) == ["atomic.json"]
    assert paramdialog.load_last_values("atomic", params) == {"count": 4}
    # The dialog tells of it and still answers.
    dialog = fenkui.ParamDialog("T", "atomic", params)
    with pytest.warns(RuntimeWarning, match="could not remember"):
        dialog.remember()
    dialog.dialog.destroy()


@pytest.mark.parametrize("role", ["../../outside", "a/b", "..", ".", ".hidden", "a\\b",
                                  "plug-in_1.2", "Ünïcode", "with space"])
def test_a_role_names_a_file_in_the_state_folder(state, role):
    path = paramdialog.values_file(role)
    assert os.path.dirname(path) == str(state)
    name = os.path.basename(path)
    assert not name.startswith(".") and "/" not in name and name.endswith(".json")
    params = fenkui.Params([Param.toggle("on", "_On")])
    paramdialog.save_last_values(role, params, {"on": True})
    assert os.listdir(state) == [name]
    assert paramdialog.load_last_values(role, params) == {"on": True}


def test_roles_keep_files_of_their_own(state):
    names = {paramdialog.values_file(role) for role in ("a/b", "a%2Fb", "a_b", "a.b", "a-b")}
    assert len(names) == 5


# --------------------------------------------------------------- selectors

SELECTORS = [
    (lambda: fenkui.SpinSelector(3, 0, 10, integer=True), 7),
    (lambda: fenkui.SliderSelector(0.5, 0.0, 1.0, 0.01, 2), 0.25),
    (lambda: fenkui.ToggleSelector("_On"), True),
    (lambda: fenkui.TextSelector("a"), "b"),
    (lambda: fenkui.TextAreaSelector("a"), "b\nc"),
    (lambda: fenkui.OptionSelector([("One", "1"), ("Two", "2")]), "2"),
    (lambda: fenkui.RadioSelector({"One": 1, "Two": 2}), 2),
    (lambda: fenkui.EnumSelector("FenkZoomType"), fenkui.ZOOM_TO),
    (lambda: fenkui.RGBSelector("C", rgb(1.0, 0.0, 0.0)), rgb(0.0, 1.0, 0.0)),
    (lambda: fenkui.BrushSelector("B", "Dot 1"),
     fenkui.Brush("Round Hard 19", 30.0, 5, fenk.SCREEN_MODE)),
    (lambda: fenkui.PatternSelector("P", "Moss"), "Sand"),
    (lambda: fenkui.GradientSelector("G", "Sea"), "Fire"),
    (lambda: fenkui.FontSelector("F", "Sans"), "Serif"),
    (lambda: fenkui.PaletteSelector("P", "Greys"), "Earth"),
    (lambda: fenkui.FileSelector("F"), "/tmp/a.png"),
    (lambda: fenkui.FolderSelector("F"), "/tmp"),
    (lambda: fenkui.SizeSelector(fenkui.Size(10.0), 0.0, 100.0), fenkui.Size(50.0, 2)),
    (lambda: fenkui.MemsizeSelector(1024, 0, 2 ** 30), 4096),
]


@pytest.mark.parametrize("make, new", SELECTORS,
                         ids=[type(make()).__name__ for make, _ in SELECTORS])
def test_a_selector_tells_each_change_once(make, new):
    selector = make()
    told = []
    selector.connect("notify::value", lambda *a: told.append(selector.get_value()))
    selector.set_value(new)
    pump()
    assert told and len(told) == 1 and paramdialog_same(told[0], new), told
    assert paramdialog_same(selector.get_value(), new)
    assert paramdialog_same(selector.props.value if not isinstance(
        selector, (fenkui.SpinSelector, fenkui.MemsizeSelector)) else new, new)
    selector.set_value(new)  # no change: nothing told
    pump()
    assert len(told) == 1
    selector.destroy()


def paramdialog_same(a, b):
    return fenkui.selectors._same(a, b)


def test_a_selector_value_binds_to_another(toplevel):
    slider = fenkui.SliderSelector(10.0, 0.0, 100.0)
    spin = fenkui.SpinSelector(0.0, 0.0, 100.0)
    slider.bind_property("value", spin, "value", GObject.BindingFlags.BIDIRECTIONAL)
    slider.set_value(40.0)
    assert spin.get_value() == 40.0
    spin.set_value(60.0)
    assert slider.get_value() == 60.0 and slider.props.value == 60.0


def test_item_selectors_offer_what_the_constraint_accepts(poster):
    image, wide, narrow, mask, path = poster
    layers = fenkui.LayerSelector(lambda image, layer, data: layer.width >= data, 100)
    assert layers.offers(wide) and not layers.offers(narrow)
    assert layers.get_value() in [layer for image in fenk.image_list() for layer in image.layers
                                  if layer.width >= 100]
    with pytest.raises(fenk.error):
        layers.set_value(narrow)

    def refuse(image, layer):
        raise RuntimeError("planted")
    assert fenkui.LayerSelector(refuse).get_value() is None  # printed, and refused
    assert fenkui.VectorsSelector(value=path).get_value() == path


def test_resource_selectors_refuse_unknown_names():
    for selector in (fenkui.PatternSelector(), fenkui.BrushSelector()):
        before = selector.get_value()
        with pytest.raises(ValueError, match="no (pattern|brush) named 'Nope'"):
            selector.set_value("Nope")
        assert selector.get_value() == before


# ------------------------------------------------------------------ dialog

def mnemonics(dialog):
    """The mnemonic keys of the dialog's labels and buttons."""
    keys = []

    def walk(widget):
        text = None
        if isinstance(widget, Gtk.Label) and widget.get_use_underline():
            text = widget.get_label()
        if text:
            key = paramdialog.mnemonic_of(text)
            if key:
                keys.append(key)
        if isinstance(widget, Gtk.Container):
            for child in widget.get_children():
                walk(child)
    walk(dialog)
    return keys


def test_labels_tooltips_and_accessible_names(state, poster):
    params = [Param.slider("opacity", "_Opacity", 75.0, 0.0, 100.0, description="How opaque"),
              Param.color("colour", "_Colour"), Param.toggle("merge", "_Merge"),
              Param.layer("layer", "_Layer"), Param.text("notes", "_Notes", multiline=True)]
    dialog = fenkui.ParamDialog("T", "labels", params, help_id="help")
    grid = dialog.grid
    for row, param in enumerate(params):
        selector = dialog.selectors[param.name]
        target = selector.label_target()
        label = grid.get_child_at(0, row)
        if param.kind == "toggle":
            assert label is None and selector.get_label() == "_Merge"
            continue
        assert label.get_mnemonic_widget() is target
        assert target.get_accessible().get_name() == label.get_text()
        assert grid.get_child_at(1, row) is selector
    assert dialog.selectors["opacity"].get_tooltip_text() == "How opaque"
    assert dialog.selectors["opacity"].label_target().get_accessible().get_description() \
        == "How opaque"
    # OK, Cancel, Help and Reset move to letters the labels leave free.
    keys = mnemonics(dialog.dialog)
    assert sorted(keys) == sorted(set(keys)) and len(keys) == len(params) + 4, keys
    labels = {b: dialog.dialog.get_widget_for_response(r).get_label() for b, r in
              (("ok", Gtk.ResponseType.OK), ("cancel", Gtk.ResponseType.CANCEL),
               ("reset", fenkui.RESPONSE_RESET))}
    labels["help"] = paramdialog._help_button(dialog.dialog).get_label()
    # Those whose letter is free keep it.
    assert labels == {"ok": "O_K", "cancel": "C_ancel", "reset": "_Reset", "help": "_Help"}
    dialog.dialog.destroy()


@pytest.mark.parametrize("text, taken, expected", [
    ("_OK", set(), "_OK"), ("_OK", {"o"}, "O_K"), ("_OK", {"o", "k"}, "OK"),
    ("_Abbrechen", {"a", "b"}, "Abb_rechen"), ("Save __as", {"s"}, "S_ave __as"),
])
def test_free_mnemonic(text, taken, expected):
    assert paramdialog.free_mnemonic(text, set(taken)) == expected


def answer(dialog, *steps):
    """Runs the dialog, taking each step (a callable, or a response to
    give) in a turn of the main loop; the dialog's answer."""
    pending = list(steps)

    def next_step():
        if not pending:
            return False
        step = pending.pop(0)
        step() if callable(step) else dialog.dialog.response(step)
        return True
    GLib.timeout_add(20, next_step)
    return dialog.run()


def test_ok_reset_cancel_and_the_next_open(state):
    params = [Param.int("count", "_Count", 3, 0, 10), Param.toggle("merge", "_Merge"),
              Param.text("title", "_Title", "one")]
    dialog = fenkui.ParamDialog("T", "answers", params)
    selectors = dialog.selectors
    values = answer(dialog, lambda: selectors["count"].set_value(8),
                    lambda: selectors["merge"].set_value(True), fenkui.RESPONSE_RESET,
                    lambda: selectors["title"].set_value("two"), Gtk.ResponseType.OK)
    assert values == {"count": 3, "merge": False, "title": "two"}
    assert paramdialog.load_last_values("answers", fenkui.Params(params)) == values
    # Opened again: the last values; Cancel keeps them.
    dialog = fenkui.ParamDialog("T", "answers", params)
    assert dialog.values() == values
    assert answer(dialog, lambda: dialog.selectors["count"].set_value(1),
                  Gtk.ResponseType.CANCEL) is None
    assert paramdialog.load_last_values("answers", fenkui.Params(params)) == values
    # Closed by the window manager, or destroyed: None too.
    dialog = fenkui.ParamDialog("T", "answers", params)
    assert answer(dialog, Gtk.ResponseType.DELETE_EVENT) is None
    dialog = fenkui.ParamDialog("T", "answers", params, remember=False)
    assert answer(dialog, lambda: dialog.dialog.destroy()) is None


def test_preview_hears_of_changes_once_per_turn(state):
    heard = []
    params = [Param.int("a", "_A", 1, 0, 10), Param.int("b", "_B", 1, 0, 10),
              Param.toggle("c", "_C")]
    dialog = fenkui.ParamDialog("T", "preview", params, preview=heard.append, remember=False)
    dialog.dialog.show_all()
    assert run_until(lambda: heard)  # once as it opens
    assert heard == [{"a": 1, "b": 1, "c": False}]
    for name, value in (("a", 5), ("b", 6), ("c", True), ("a", 7)):
        dialog.selectors[name].set_value(value)
    pump()
    assert heard[1:] == [{"a": 7, "b": 6, "c": True}]
    dialog.selectors["b"].set_value(6)  # no change
    pump()
    assert len(heard) == 2
    dialog.dialog.destroy()


def test_zoom_preview_draws_through_the_filter(state, poster):
    image, wide, narrow, mask, path = poster
    wide.fill(b"\x10\x20\x30\xff")
    calls = []

    def darken(pixels, width, height, bpp, values):
        calls.append((pixels, width, height, bpp, values["amount"]))
        return bytes(max(0, p - values["amount"]) for p in pixels)
    dialog = fenkui.ParamDialog("T", "zoom", [Param.int("amount", "_Amount", 16, 0, 255)],
                                drawable=wide, filter=darken)
    preview = dialog.zoom_preview
    dialog.dialog.show_all()
    assert run_until(lambda: calls)
    pixels, width, height, bpp, amount = calls[-1]
    assert (pixels, width, height, bpp) == preview.get_source() and amount == 16
    assert preview.get_update()  # the Preview toggle, on
    dialog.selectors["amount"].set_value(32)
    assert run_until(lambda: calls[-1][4] == 32)
    with pytest.raises(ValueError, match="both a drawable and a filter"):
        fenkui.ParamDialog("T", "zoom", [], drawable=wide)
    windows = len(Gtk.Window.list_toplevels())
    with pytest.raises(TypeError):  # the preview refuses it, once the dialog is made
        fenkui.ParamDialog("T", "zoom", [], drawable=5, filter=darken)
    assert len(Gtk.Window.list_toplevels()) == windows  # not left behind
    dialog.dialog.destroy()


def test_a_long_list_scrolls_within_a_small_screen(state):
    params = [Param.int(f"n{i}", f"Number {i}", i, 0, 100) for i in range(60)]
    dialog = fenkui.ParamDialog("T", "long", params, remember=False)
    dialog.dialog.show_all()
    pump()
    _minimum, natural = dialog.dialog.get_preferred_height()
    assert natural <= paramdialog.SMALLEST_SCREEN_HEIGHT - 40
    assert dialog.grid.get_preferred_height()[1] > natural  # the rest scrolls
    dialog.dialog.destroy()


def test_right_to_left_mirrors_the_columns(state):
    Gtk.Widget.set_default_direction(Gtk.TextDirection.RTL)
    try:
        params = [Param.int("count", "_Count", 3, 0, 10), Param.color("colour", "C_olour"),
                  Param.slider("opacity", "O_pacity", 5.0, 0.0, 10.0)]
        dialog = fenkui.ParamDialog("T", "rtl", params, remember=False)
        dialog.dialog.show_all()
        assert run_until(lambda: dialog.grid.get_allocated_width() > 1)
        for row, param in enumerate(params):
            label, selector = dialog.grid.get_child_at(0, row), dialog.selectors[param.name]
            assert label.get_allocation().x > selector.get_allocation().x, param.name
        slider = dialog.selectors["opacity"]  # its spin button goes to the left of it
        assert slider.spin.get_allocation().x < slider.scale.get_allocation().x
        dialog.dialog.destroy()
    finally:
        Gtk.Widget.set_default_direction(Gtk.TextDirection.LTR)


from test_translation import german  # noqa: E402,F401 (fixture)


def test_every_kind_example_in_english_german_and_right_to_left(german, tmp_path):
    """The screenshots of the every-kind example, to be looked at: saved in
    FENKUI_SCREENSHOTS when set. Each is drawn; German and right to left
    differ from the English one."""
    import subprocess
    import sys
    from gi.repository import GdkPixbuf
    folder = os.environ.get("FENKUI_SCREENSHOTS") or str(tmp_path)
    os.makedirs(folder, exist_ok=True)
    english = {"LANG": "C.UTF-8", "LC_ALL": "C.UTF-8", "LANGUAGE": ""}
    shots = {}
    for name, env, extra in (("english", english, []), ("german", german, []),
                             ("right_to_left", english, ["--rtl"])):
        path = os.path.join(folder, f"every_kind_{name}.png")
        run = subprocess.run([sys.executable, os.path.join(os.path.dirname(__file__), "..",
                                                           "examples", "every_kind.py"),
                              "--screenshot", path, *extra],
                             env=dict(os.environ, **env), capture_output=True, text=True,
                             timeout=120)
        assert run.returncode == 0 and "Traceback" not in run.stderr, run.stderr[-2000:]
        shots[name] = GdkPixbuf.Pixbuf.new_from_file(path)
        assert shots[name].get_height() <= paramdialog.SMALLEST_SCREEN_HEIGHT - 40
    pixels = {name: shot.get_pixels() for name, shot in shots.items()}
    assert pixels["german"] != pixels["english"] and pixels["right_to_left"] != pixels["english"]


def test_ask_answers_with_the_values_by_name(state):
    def press_ok():
        shown = [w for w in Gtk.Window.list_toplevels() if w.get_title() == "Ask" and
                 w.get_visible()]
        if not shown:
            return True  # not shown yet: again in the next turn
        shown[0].response(Gtk.ResponseType.OK)
        return False
    GLib.timeout_add(20, press_ok)
    assert fenkui.ask("Ask", "ask", [Param.toggle("on", "_On", True),
                                     Param.text("name", "_Name", "x")]) == {"on": True,
                                                                            "name": "x"}


@pytest.mark.parametrize("make", [
    lambda: fenkui.SliderSelector(75.0, 0.0, 100.0, 0.1, 1),
    lambda: fenkui.SpinSelector(75.0, 0.0, 100.0, 0.1, 1),
])
def test_a_number_is_what_the_user_sees(make):
    # Steps of 0.1 add up to 75.19999... on the adjustment; the plug-in gets
    # the 75.2 that the spin button shows.
    selector = make()
    spin = selector.spin if isinstance(selector, fenkui.SliderSelector) else selector
    for _ in range(2):
        spin.spin(Gtk.SpinType.STEP_FORWARD, 0.1)
    assert spin.get_text() == "75.2" and selector.get_value() == 75.2
    selector.destroy()
