"""A selector's "value" under a misspelt name, in connect and in props, and
a handler of the wrong shape for its notify."""
import fenkui
from gi.repository import GObject


def on_value(selector: fenkui.LayerSelector, pspec: GObject.ParamSpec) -> None:
    print(pspec.name, selector.get_value())


layers = fenkui.LayerSelector()
layers.connect("notify::value", on_value)
layers.connect("notify::vaule", on_value)  # error: __call__
layers.connect("notify::value", lambda selector: print(selector))  # error: __call__
colour = fenkui.RGBSelector("Glow")
colour.connect_after("notify::value", on_value)  # error: __call__
print(layers.props.value, layers.props.vaule)  # error: vaule
