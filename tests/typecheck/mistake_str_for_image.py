"""A str where a fenk.Image is needed."""
import fenk
import fenkui

combo = fenkui.ImageComboBox()
combo.set_active_image(fenk.Image(8, 8))
combo.set_active_image("image")  # error: "Image"
