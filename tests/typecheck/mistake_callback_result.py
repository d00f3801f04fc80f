"""A constraint and a sensitivity function that return a number where the
combo box asks whether to offer the row."""
import fenk
import fenkui


def wide_enough(image: fenk.Image, layer: fenk.Layer) -> bool:
    return layer.width >= 100


def layer_width(image: fenk.Image, layer: fenk.Layer) -> int:
    return layer.width


def small(value: int) -> int:
    return value - 10


layers = fenkui.LayerComboBox(wide_enough)
layers = fenkui.LayerComboBox(layer_width)  # error: bool
combo = fenkui.IntComboBox(("one", 1, "two", 2))
combo.set_sensitivity(lambda value: value < 10)
combo.set_sensitivity(small)  # error: bool
