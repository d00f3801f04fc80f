"""Shared helpers of the chooser tests: images in the editor's state, and
reading what a combo box lists and shows."""
import types

import pytest

import fenk
from gi.repository import Gtk


# Every layer mode in the order menus list them: its member name, value,
# nick and the label a menu shows. The first eleven values are the old ones.
LAYER_MODES = [
    ("NORMAL", 0, "normal-mode", "Normal"),
    ("DISSOLVE", 1, "dissolve-mode", "Dissolve"),
    ("BEHIND", 2, "behind-mode", "Behind"),
    ("MULTIPLY", 3, "multiply-mode", "Multiply"),
    ("DIVIDE", 11, "divide-mode", "Divide"),
    ("SCREEN", 4, "screen-mode", "Screen"),
    ("OVERLAY", 5, "overlay-mode", "Overlay"),
    ("DODGE", 12, "dodge-mode", "Dodge"),
    ("BURN", 13, "burn-mode", "Burn"),
    ("HARDLIGHT", 14, "hard-light-mode", "Hard light"),
    ("SOFTLIGHT", 15, "soft-light-mode", "Soft light"),
    ("GRAIN_EXTRACT", 16, "grain-extract-mode", "Grain extract"),
    ("GRAIN_MERGE", 17, "grain-merge-mode", "Grain merge"),
    ("DIFFERENCE", 6, "difference-mode", "Difference"),
    ("ADDITION", 7, "addition-mode", "Addition"),
    ("SUBTRACT", 8, "subtract-mode", "Subtract"),
    ("DARKEN_ONLY", 9, "darken-only-mode", "Darken only"),
    ("LIGHTEN_ONLY", 10, "lighten-only-mode", "Lighten only"),
    ("HUE", 18, "hue-mode", "Hue"),
    ("SATURATION", 19, "saturation-mode", "Saturation"),
    ("COLOR", 20, "color-mode", "Colour"),
    ("VALUE", 21, "value-mode", "Value"),
]


@pytest.fixture
def editor():
    """Two images: "alpha" with two layers, a channel and vectors, "beta" with
    one layer and one channel. Deleted after the test."""
    alpha = fenk.Image(16, 16)
    alpha.name = "alpha"
    beta = fenk.Image(8, 8)
    beta.name = "beta"
    state = types.SimpleNamespace(
        alpha=alpha, beta=beta,
        a_bottom=fenk.Layer(alpha, "bottom", 16, 16),
        a_top=fenk.Layer(alpha, "top", 16, 16),
        a_mask=fenk.Channel(alpha, "mask", 16, 16),
        a_path=fenk.Vectors(alpha, "path"),
        b_layer=fenk.Layer(beta, "only", 8, 8),
        b_channel=fenk.Channel(beta, "shade", 8, 8))
    state.ids = {image.ID for image in (alpha, beta)}
    yield state
    alpha.delete()
    beta.delete()


def rows(combo):
    """The (label, value) rows of an integer combo box or store, in order."""
    model = combo if isinstance(combo, Gtk.TreeModel) else combo.get_model()
    return [(row[1], row[0]) for row in model]


def row_sensitive(combo, value):
    """Whether the combo box shows the row holding value as sensitive: the
    cell area applies its data functions as it does for drawing."""
    model = combo.get_model()
    area = combo.get_area()
    area.apply_attributes(model, model.lookup_by_value(value), False, False)
    return all(cell.props.sensitive for cell in area.get_cells())
