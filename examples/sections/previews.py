"""Previews: a drawable preview showing a plug-in's result, and a zoom preview.

The plug-in paints an image with fenk, shows its layer in a drawable preview
whose "invalidated" handler draws a filtered copy of the visible region (what
a filter plug-in does), and beside it a zoom preview of the same layer at 2:1.
"""
import math

import fenk
import fenkui
from gi.repository import Gtk

WIDTH, HEIGHT = 320, 240


def paint_image():
    """An RGB image with one layer: a colour wheel of stripes on a gradient."""
    image = fenk.Image(WIDTH, HEIGHT, fenk.RGB)
    image.name = "preview example"
    layer = fenk.Layer(image, "Background", WIDTH, HEIGHT, fenk.RGB_IMAGE)
    pixels = bytearray(WIDTH * HEIGHT * 3)
    cx, cy = WIDTH / 2, HEIGHT / 2
    for y in range(HEIGHT):
        for x in range(WIDTH):
            dx, dy = x - cx, y - cy
            radius = math.hypot(dx, dy)
            angle = math.atan2(dy, dx)
            if radius < 100 and int(radius) // 12 % 2 == 0:
                r = 128 + 127 * math.cos(angle)
                g = 128 + 127 * math.cos(angle - 2.094)
                b = 128 + 127 * math.cos(angle + 2.094)
            else:
                r, g, b = 40 + x * 160 // WIDTH, 60, 80 + y * 150 // HEIGHT
            i = (y * WIDTH + x) * 3
            pixels[i:i + 3] = bytes((int(r), int(g), int(b)))
    layer.set_pixels(0, 0, WIDTH, HEIGHT, pixels)
    return image, layer


def inverted_region(preview, layer):
    """The preview's visible region of the layer, inverted: the 'result'."""
    x, y = preview.get_position()
    width, height = preview.get_size()
    region = layer.get_pixels(x, y, width, height)
    return bytes(255 - value for value in region), width * layer.bpp


def build(window):
    image, layer = paint_image()
    grid = Gtk.Grid(column_spacing=12, row_spacing=4, margin=6)

    drawable_preview = fenkui.DrawablePreview(layer)
    drawable_preview.get_area().set_max_size(180, 200)
    drawable_preview.set_position(70, 20)

    def redraw(preview):
        buffer, rowstride = inverted_region(preview, preview.get_drawable())
        preview.draw_buffer(buffer, rowstride)

    drawable_preview.connect("invalidated", redraw)
    drawable_preview.invalidate()

    model = fenkui.ZoomModel()
    zoom_preview = fenkui.ZoomPreview(layer, model)
    zoom_preview.get_area().set_max_size(180, 200)
    model.zoom(fenkui.ZOOM_TO, 2.0)
    zoom_preview.set_position(220, 120)

    grid.attach(Gtk.Label(label="Inverted (drawable preview)"), 0, 0, 1, 1)
    grid.attach(Gtk.Label(label="Original at 2:1 (zoom preview)"), 1, 0, 1, 1)
    grid.attach(drawable_preview, 0, 1, 1, 1)
    grid.attach(zoom_preview, 1, 1, 1, 1)
    # The image lives as long as the section: previews keep only the layer.
    grid.connect("destroy", lambda widget: image.delete())
    return grid
