"""The resource select buttons: names, the brush settings, the chooser a
button opens and the pattern selection that ends by its callback name."""
import gc
import inspect

import pytest

import fenk
import fenkui
from gi.repository import GObject, Gtk

from choosers_fixtures import LAYER_MODES
from colour_fixtures import descendants

SIMPLE = [
    (fenkui.PatternSelectButton, "pattern", ["Checks Blue", "Brick Red", "Moss", "Sand"]),
    (fenkui.GradientSelectButton, "gradient", ["Black to White", "Sunset", "Sea", "Fire"]),
    (fenkui.FontSelectButton, "font", ["Sans", "Serif", "Monospace", "Sans Bold", "Serif Italic"]),
    (fenkui.PaletteSelectButton, "palette", ["Primaries", "Greys", "Earth", "Pastel"]),
]
ALL = [cls for cls, _, _ in SIMPLE] + [fenkui.BrushSelectButton]


def chooser(button):
    """The chooser window a select button opened, and its list."""
    # list_toplevels hands over windows it holds no reference to: garbage
    # collected while gi wraps them could destroy one of them first.
    gc.collect()
    windows = [w for w in Gtk.Window.list_toplevels()
               if w.get_title() == button.props.title and w.get_visible()]
    assert len(windows) == 1
    scrolled = windows[0].get_child().get_children()[0]
    return windows[0], scrolled.get_child()


def open_chooser(button):
    button.get_children()[0].clicked()
    assert button.props.select_callback
    return chooser(button)


# -------------------------------------------------------------------- names

@pytest.mark.parametrize("cls, kind, names", SIMPLE)
def test_default_is_the_current_resource(cls, kind, names):
    button = cls()
    assert isinstance(button, fenkui.SelectButton) and isinstance(button, Gtk.HBox)
    assert getattr(button, "get_" + kind)() == names[0]


@pytest.mark.parametrize("cls, kind, names", SIMPLE)
def test_name_and_title_keywords_and_setter(cls, kind, names):
    button = cls(title="Pick one", **{kind + "_name": names[1]})
    assert button.props.title == "Pick one"
    assert getattr(button, "get_" + kind)() == names[1]
    getattr(button, "set_" + kind)(names[2])
    assert getattr(button, "get_" + kind)() == names[2]
    getattr(button, "set_" + kind)(**{kind + "_name": "No such " + kind})
    assert getattr(button, "get_" + kind)() == names[2]
    with pytest.raises(TypeError):
        getattr(button, "set_" + kind)(None)


@pytest.mark.parametrize("cls", ALL)
def test_constructor_refuses_extra_arguments(cls):
    with pytest.raises(TypeError, match=cls.__name__ + r"\.__init__"):
        cls("title", "name", "too many", "arguments", "for", "any")


@pytest.mark.parametrize("kwargs", [{"opacity": "opaque"}, {"spacing": "wide"},
                                    {"paint_mode": "no-such-mode"}])
def test_brush_constructor_refuses_values_its_properties_cannot_take(kwargs):
    with pytest.raises(TypeError):
        fenkui.BrushSelectButton(**kwargs)


def chosen(button):
    if isinstance(button, fenkui.BrushSelectButton):
        return button.get_brush(), button.props.title
    kind = next(k for c, k, _ in SIMPLE if isinstance(button, c))
    return getattr(button, "get_" + kind)(), button.props.title


@pytest.mark.parametrize("cls", ALL)
def test_defaults_the_signature_shows_mean_not_given(cls):
    defaults = {p.name: p.default for p in inspect.signature(cls).parameters.values()}
    assert all(default is not inspect.Parameter.empty for default in defaults.values())
    assert chosen(cls(**defaults)) == chosen(cls())


# -------------------------------------------------------------------- brush

def test_brush_with_only_spacing_keeps_the_other_defaults():
    name, opacity, spacing, mode = fenkui.BrushSelectButton(spacing=25).get_brush()
    assert (name, opacity, spacing) == ("Round Hard 11", 100.0, 25)
    assert mode == 0


def test_get_brush_mode_is_an_enumeration_object():
    button = fenkui.BrushSelectButton(brush_name="Round Soft 15", opacity=40.0,
                                      paint_mode="FENK_MULTIPLY_MODE")
    name, opacity, spacing, mode = button.get_brush()
    assert (name, opacity, spacing) == ("Round Soft 15", 40.0, -1)
    assert isinstance(mode, GObject.GEnum)
    assert type(mode).__gtype__.name == "FenkLayerModeEffects" and mode == 3
    assert isinstance(opacity, float) and isinstance(spacing, int)


@pytest.mark.parametrize("mode, expected", [(5, 5), ("FENK_SCREEN_MODE", 4), ("screen-mode", 4)])
def test_set_brush_round_trip(mode, expected):
    button = fenkui.BrushSelectButton()
    button.set_brush("Dot 1", 12.5, 80, mode)
    assert button.get_brush() == ("Dot 1", 12.5, 80, expected)
    again = fenkui.BrushSelectButton()
    again.set_brush(*button.get_brush())  # what get_brush gives, set_brush takes
    assert again.get_brush() == button.get_brush()


def test_set_brush_with_a_bad_mode_changes_nothing():
    button = fenkui.BrushSelectButton()
    before = button.get_brush()
    with pytest.raises(TypeError):
        button.set_brush("Dot 1", 10.0, 5, object())
    assert button.get_brush() == before


@pytest.mark.parametrize("args", [("Dot 1", 10.0, 5), (None, 10.0, 5, 0), ("Dot 1", "x", 5, 0)])
def test_set_brush_parse_errors(args):
    with pytest.raises(TypeError):
        fenkui.BrushSelectButton().set_brush(*args)


def brush_mode_menu(window):
    """The paint mode menu of a brush chooser."""
    (menu,) = [w for w in descendants(window) if isinstance(w, Gtk.ComboBoxText)]
    return menu


def test_every_layer_mode_is_a_paint_mode(pump):
    button = fenkui.BrushSelectButton(title="Every paint mode", paint_mode="hard-light-mode")
    assert button.get_brush()[3] is fenk.HARDLIGHT_MODE
    seen = recorder(button, "brush-set")
    for name, value, _, _ in LAYER_MODES[::-1]:
        button.set_brush("Dot 1", 50.0, 10, getattr(fenk, name + "_MODE"))
        assert button.get_brush()[3] == value and button.props.brush_paint_mode == value
    assert [args[3] for args in seen] == [value for _, value, _, _ in LAYER_MODES[::-1]]
    window, _ = open_chooser(button)
    menu = brush_mode_menu(window)
    assert [row[0] for row in menu.get_model()] == [label for _, _, _, label in LAYER_MODES]
    for row, (name, value, _, _) in enumerate(LAYER_MODES):
        menu.set_active(row)
        assert button.get_brush()[3] is getattr(fenk, name + "_MODE")
        assert seen[-1][3] == value
    button.set_brush("Dot 1", 50.0, 10, fenk.SOFTLIGHT_MODE)
    assert menu.get_active_text() == "Soft light"
    assert "mode Soft light" in button.get_children()[0].get_tooltip_text()
    button.close_popup()
    pump()


# ------------------------------------------------------ each kind's signal

def recorder(button, signal):
    seen = []
    button.connect(signal, lambda b, *args: seen.append(args))
    return seen


@pytest.mark.parametrize("cls, kind, names", SIMPLE)
def test_kind_signal_on_setter_and_property(cls, kind, names):
    button = cls()
    seen = recorder(button, kind + "-set")
    getattr(button, "set_" + kind)(names[1])
    getattr(button, "set_" + kind)(names[1])       # no change: no signal
    getattr(button, "set_" + kind)("No such one")  # refused: no signal
    button.set_property(kind + "-name", names[2])
    assert [(args[0], args[-1]) for args in seen] == [(names[1], False), (names[2], False)]
    # the pattern's repeat: two tiles of 6 (Brick Red) and of 4 (Moss), RGB
    sizes = {"pattern": [(12, 12, 3), (8, 8, 3)], "gradient": [(256,), (256,)]}.get(kind, [(), ()])
    assert [args[1:-2] for args in seen] == sizes


def test_brush_signal_carries_the_settings_once_per_change():
    button = fenkui.BrushSelectButton()
    seen = recorder(button, "brush-set")
    button.set_brush("Dot 1", 40.0, 30, fenk.MULTIPLY_MODE)  # four changes: one signal
    button.props.brush_spacing = 50                           # a setting alone
    button.set_brush("Dot 1", 40.0, 50, fenk.MULTIPLY_MODE)  # nothing changes
    assert seen == [("Dot 1", 40.0, 30, fenk.MULTIPLY_MODE, 1, 1, b"\xff", False),
                    ("Dot 1", 40.0, 50, fenk.MULTIPLY_MODE, 1, 1, b"\xff", False)]
    assert type(seen[0][3]) is fenk.LayerModeEffects


# Each pattern's tile size and its two colours as bytes.
PATTERN_TILES = {"Brick Red": (6, [(179, 51, 38), (230, 204, 179)]),
                 "Checks Blue": (8, [(51, 89, 204), (217, 230, 255)])}


@pytest.mark.parametrize("pattern", sorted(PATTERN_TILES))
def test_pattern_set_carries_the_pixels(pump, pattern):
    tile, colours = PATTERN_TILES[pattern]
    button = fenkui.PatternSelectButton(title="Pixels of " + pattern, pattern_name="Moss")
    seen = []

    def on_pattern(button, name, width, height, bpp, mask_data, finished):
        seen.append((name, width, height, bpp, mask_data, finished))
    button.connect("pattern-set", on_pattern)
    _, view = open_chooser(button)
    view.get_selection().select_path(Gtk.TreePath([r[0] for r in view.get_model()].index(pattern)))
    button.close_popup()
    pump()
    assert [(s[0], s[5]) for s in seen] == [(pattern, False), (pattern, True)]
    assert seen[0][4] == seen[1][4] and type(seen[0][4]) is bytes
    _, width, height, bpp, pixels, _ = seen[0]
    assert (width, height, bpp, len(pixels)) == (2 * tile, 2 * tile, 3, 12 * tile * tile)
    for y in range(height):
        for x in range(width):
            at = (y * width + x) * bpp
            assert tuple(pixels[at:at + bpp]) == colours[(x // tile + y // tile) % 2], (x, y)


def test_brush_set_carries_the_mask():
    button = fenkui.BrushSelectButton(title="Masks")
    masks = {}

    def on_brush(button, name, opacity, spacing, paint_mode, width, height, mask_data, finished):
        masks[name] = (width, height, mask_data)
    button.connect("brush-set", on_brush)
    for name in ("Dot 1", "Round Hard 19", "Round Soft 31"):
        button.set_brush(name, 100.0, -1, fenk.NORMAL_MODE)
    assert masks["Dot 1"] == (1, 1, b"\xff")
    for name, side in (("Round Hard 19", 19), ("Round Soft 31", 31)):
        width, height, mask = masks[name]
        assert (width, height, len(mask)) == (side, side, side * side)
        rows = [mask[y * side:(y + 1) * side] for y in range(side)]
        middle = rows[side // 2]
        assert middle[side // 2] == 255 and rows[0][0] == 0  # full at the centre, none at a corner
        assert rows == rows[::-1] and all(row == row[::-1] for row in rows)  # round
        assert list(middle[side // 2:]) == sorted(middle[side // 2:], reverse=True)
    assert set(masks["Round Hard 19"][2]) == {0, 255}  # hard: no soft edge
    assert len(set(masks["Round Soft 31"][2])) > 10


def test_gradient_set_carries_its_samples():
    button = fenkui.GradientSelectButton(title="Samples", gradient_name="Sea")
    seen = []
    button.connect("gradient-set", lambda b, name, width, grad_data, finished:
                   seen.append((name, width, grad_data)))
    button.set_gradient("Black to White")
    button.set_gradient("Sunset")
    (_, width, ramp), (_, _, sunset) = seen
    assert width == 256 and len(ramp) == len(sunset) == 4 * width
    assert all(type(v) is float for v in ramp)
    for i in range(width):
        assert ramp[4 * i:4 * i + 4] == pytest.approx((i / 255, i / 255, i / 255, 1.0))
    assert sunset[:4] == pytest.approx((0.15, 0.10, 0.40, 1.0))
    assert sunset[-4:] == pytest.approx((1.00, 0.85, 0.30, 1.0))
    assert sunset[4 * 128:4 * 128 + 3] == pytest.approx((0.90, 0.30, 0.20), abs=0.01)


@pytest.mark.parametrize("cls, signal, given, data, received", [
    (fenkui.PatternSelectButton, "pattern-set", ("p", 1, 1, 3), bytearray(b"abc"), b"abc"),
    (fenkui.PatternSelectButton, "pattern-set", ("p", 1, 1, 3), memoryview(b"xyz"), b"xyz"),
    (fenkui.PatternSelectButton, "pattern-set", ("p", 0, 0, 0), None, b""),
    (fenkui.BrushSelectButton, "brush-set", ("b", 1.0, 1, fenk.HUE_MODE, 1, 1), b"\x80", b"\x80"),
    (fenkui.GradientSelectButton, "gradient-set", ("g", 1), [0.5, 0.25, 1, 0], (0.5, 0.25, 1.0, 0.0)),
    (fenkui.GradientSelectButton, "gradient-set", ("g", 0), None, ()),
    (fenkui.PatternSelectButton, "pattern-set", ("p", 1, 1, 1), 5, TypeError),
    (fenkui.PatternSelectButton, "pattern-set", ("p", 1, 1, 1), "abc", TypeError),
    (fenkui.GradientSelectButton, "gradient-set", ("g", 1), [0.5, "red"], TypeError),
    (fenkui.GradientSelectButton, "gradient-set", ("g", 1), 0.5, TypeError),
])
def test_resource_data_emitted_from_python(cls, signal, given, data, received):
    button = cls()
    seen = recorder(button, signal)
    if received is TypeError:
        with pytest.raises(TypeError):
            button.emit(signal, *given, data, True)
        assert seen == []
    else:
        button.emit(signal, *given, data, True)
        assert seen == [(*given, received, True)]


@pytest.mark.parametrize("cls, kind, names", SIMPLE + [(fenkui.BrushSelectButton, "brush", None)])
def test_chooser_emits_kind_signal_before_resource_set(pump, cls, kind, names):
    button = cls(title="Signals of " + kind)
    order = []
    button.connect(kind + "-set", lambda b, name, *rest: order.append((kind, name, rest[-1])))
    button.connect("resource-set", lambda b, name, closing: order.append(("resource", name, closing)))
    _, view = open_chooser(button)
    chosen = view.get_model()[1][0]
    view.get_selection().select_path(Gtk.TreePath(1))
    button.close_popup()
    pump()
    assert order == [(kind, chosen, False), ("resource", chosen, False),
                     (kind, chosen, True), ("resource", chosen, True)]


def test_handler_that_destroys_the_button_ends_the_emission(pump):
    button = fenkui.GradientSelectButton(title="Destroyed in a handler")
    after = []
    button.connect("gradient-set", lambda b, name, width, grad_data, closing: b.destroy())
    button.connect("resource-set", lambda *a: after.append(a))
    _, view = open_chooser(button)
    view.get_selection().select_path(Gtk.TreePath(2))
    pump()
    assert after == [] and button.props.select_callback is None


def test_handler_may_set_another_name():
    button = fenkui.PaletteSelectButton()
    seen = []

    def redirect(b, name, closing):
        seen.append(name)
        if name == "Greys":
            b.set_palette("Earth")
    button.connect("palette-set", redirect)
    button.set_palette("Greys")
    assert seen == ["Greys", "Earth"] and button.get_palette() == "Earth"


# ------------------------------------------------------------------ chooser

@pytest.mark.parametrize("cls, kind, names", SIMPLE)
def test_chooser_lists_resources_and_a_choice_updates_the_button(toplevel, pump, cls, kind, names):
    button = cls(title="Choose a " + kind)
    toplevel.add(button)
    toplevel.show_all()
    reported = []
    button.connect("resource-set", lambda b, name, closing: reported.append((name, closing)))
    window, view = open_chooser(button)
    pump()
    assert [row[0] for row in view.get_model()] == names
    view.get_selection().select_path(Gtk.TreePath(2))
    assert getattr(button, "get_" + kind)() == names[2]
    button.close_popup()
    pump()
    assert button.props.select_callback is None and not window.get_visible()
    assert reported == [(names[2], False), (names[2], True)]


def test_closing_the_chooser_window_ends_the_selection(toplevel, pump):
    button = fenkui.GradientSelectButton()
    window, _ = open_chooser(button)
    window.destroy()
    pump()
    assert button.props.select_callback is None
    button.close_popup()  # nothing open: nothing happens


@pytest.mark.parametrize("cls", ALL)
def test_close_popup_without_a_chooser_is_harmless(cls):
    assert cls().close_popup() is None


def test_pattern_select_destroy_ends_the_pattern_selection(pump):
    button = fenkui.PatternSelectButton(title="Patterns")
    window, _ = open_chooser(button)
    callback = button.props.select_callback
    assert fenkui.fenk_pattern_select_destroy(pattern_callback=callback) is None
    pump()
    assert button.props.select_callback is None and not window.get_visible()
    fenkui.fenk_pattern_select_destroy(callback)  # ended already: nothing


def test_pattern_select_destroy_ignores_other_names(pump):
    brushes = fenkui.BrushSelectButton(title="Brushes")
    open_chooser(brushes)
    fenkui.fenk_pattern_select_destroy(brushes.props.select_callback)
    fenkui.fenk_pattern_select_destroy("no-such-selection")
    assert brushes.props.select_callback
    brushes.close_popup()
    assert brushes.props.select_callback is None
    with pytest.raises(TypeError):
        fenkui.fenk_pattern_select_destroy(None)


def test_destroying_the_button_closes_its_chooser(pump):
    button = fenkui.FontSelectButton(title="Fonts")
    window, _ = open_chooser(button)
    button.destroy()
    pump()
    assert not window.get_visible()
