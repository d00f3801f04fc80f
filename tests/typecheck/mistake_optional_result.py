"""A result that is None when nothing is chosen, used unchecked."""
import fenkui

layers = fenkui.LayerComboBox()
layer = layers.get_active_layer()
if layer is not None:
    print(layer.name)
print(layers.get_active_layer().name)  # error: name
