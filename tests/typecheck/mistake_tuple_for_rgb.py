"""A tuple where a fenkcolor.RGB is needed."""
import fenkcolor
import fenkui

area = fenkui.ColorArea(fenkcolor.RGB(1.0, 0.0, 0.0))
area.set_color(fenkcolor.RGB(0.0, 1.0, 0.0))
area.set_color((0.0, 0.0, 1.0))  # error: tuple[float
