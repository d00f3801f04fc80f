"""A plug-in written as ported layer-effects and web-button plug-ins are
(tests/layer_effects_plugin.py) runs: each dialog builds, Reset puts the
defaults back, OK reads every value, and colours read back as written."""
import pytest

import fenk
import fenkcolor
from gi.repository import Gtk

import layer_effects_plugin as plugin


@pytest.fixture
def dialog(request):
    made = request.param()
    yield made
    made.destroy()


# A value of each kind other than the default, as a user would pick it.
CHANGED = {
    fenkcolor.RGB: lambda key, default: fenkcolor.RGB(12, 34, 56, 200),
    float: lambda key, default: default - 25.0,
    str: lambda key, default: {"gradient": "Sunset", "pattern": "Sand"}[key],
}


def changed(key, default):
    if key == "mode":
        return fenk.GRAIN_MERGE_MODE
    if key == "contour":
        return 5
    if type(default) in CHANGED:
        return CHANGED[type(default)](key, default)
    return default + 3


@pytest.mark.parametrize("dialog", plugin.DIALOGS, indirect=True,
                         ids=[cls.__name__ for cls in plugin.DIALOGS])
def test_dialog_builds_resets_and_reads_every_value(dialog):
    defaults = type(dialog).DEFAULTS
    assert dialog.read() == defaults  # colours of levels read back as written
    wanted = {key: changed(key, default) for key, default in defaults.items()}
    for key, value in wanted.items():
        dialog.put(key, value)
    dialog.response(Gtk.ResponseType.OK)
    assert dialog.values == wanted
    dialog.response(plugin.RESPONSE_RESET)
    assert dialog.read() == defaults


@pytest.mark.parametrize("dialog", [plugin.DropShadow], indirect=True)
def test_blend_mode_box_offers_every_mode(dialog):
    box = dialog.widgets["mode"]
    assert [row[0] for row in box.get_model()] == [mode for _, mode in plugin.MODES]
    assert len(plugin.MODES) == len(fenk.LayerModeEffects.__enum_values__) - 1  # all but BEHIND
    for _, mode in plugin.MODES:
        box.set_active(mode)
        assert box.get_active() == mode
    assert dialog.read()["mode"] is not None


def test_colour_written_as_levels_is_the_colour_meant():
    dialog = plugin.InnerGlow()
    color = dialog.read()["color"]
    assert (color.r, color.g, color.b, color.a) == (1.0, 1.0, 190 / 255, 1.0)
    dialog.widgets["color"].set_color(fenkcolor.RGB(0, 0, 0, 255))
    black = dialog.read()["color"]
    assert (black.r, black.g, black.b, black.a) == (0.0, 0.0, 0.0, 1.0)
    dialog.destroy()


@pytest.mark.parametrize("dialog", [plugin.GradientOverlay, plugin.WebButton], indirect=True)
def test_handlers_in_the_plugins_style_get_the_resource_data(dialog):
    if isinstance(dialog, plugin.GradientOverlay):
        dialog.widgets["gradient"].set_gradient("Fire")
        name, width, samples = dialog.gradient_data
        assert (name, width, len(samples)) == ("Fire", 256, 1024)
    else:
        dialog.widgets["pattern"].set_pattern("Moss")
        name, width, height, bpp, pixels = dialog.pattern_data
        assert (name, width, height, bpp, len(pixels)) == ("Moss", 8, 8, 3, 192)
