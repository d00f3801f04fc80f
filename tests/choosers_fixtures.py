"""Shared helpers of the chooser tests: images in the editor's state, and
reading what a combo box lists and shows."""
import types

import pytest

import fenk
from gi.repository import Gtk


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
