"""Shared helpers of the preview tests: layers with known pixels, showing a
preview, and reading back what a preview area actually paints."""
import cairo
import pytest

import fenk
from gi.repository import Gtk

from conftest import run_until


@pytest.fixture
def make_layer():
    """make_layer(width, height, type=fenk.RGB_IMAGE, pixel=None) -> layer.

    pixel(x, y) gives the bytes of one pixel; by default a pattern that
    differs at every position. The images are deleted after the test."""
    images = []

    def make(width, height, layer_type=fenk.RGB_IMAGE, pixel=None):
        base = {fenk.GRAY_IMAGE: fenk.GRAY, fenk.GRAYA_IMAGE: fenk.GRAY,
                fenk.INDEXED_IMAGE: fenk.INDEXED, fenk.INDEXEDA_IMAGE: fenk.INDEXED}
        image = fenk.Image(width, height, base.get(layer_type, fenk.RGB))
        images.append(image)
        layer = fenk.Layer(image, "layer", width, height, layer_type)
        pixel = pixel or (lambda x, y: bytes((x % 256, y % 256, (x + y) % 256, 255))[:layer.bpp])
        layer.set_pixels(0, 0, width, height,
                         b"".join(pixel(x, y) for y in range(height) for x in range(width)))
        return layer

    yield make
    for image in images:
        image.delete()


def show(toplevel, widget):
    """Packs widget into the shown toplevel and waits until it is drawn."""
    toplevel.add(widget)
    toplevel.show_all()
    assert run_until(lambda: widget.get_mapped() and widget.get_allocated_width() > 1)
    return widget


def painted(area):
    """What the area paints, as a function (x, y) -> (r, g, b)."""
    width, height = area.get_allocated_width(), area.get_allocated_height()
    surface = cairo.ImageSurface(cairo.FORMAT_RGB24, width, height)
    area.draw(cairo.Context(surface))
    surface.flush()
    data, stride = surface.get_data(), surface.get_stride()

    def pixel(x, y):
        assert 0 <= x < width and 0 <= y < height
        b, g, r = data[y * stride + x * 4:y * stride + x * 4 + 3]  # little-endian xRGB
        return (r, g, b)

    return pixel


def pump_idle():
    """Runs the pending idles (the preview's "invalidated" emission)."""
    while Gtk.events_pending():
        Gtk.main_iteration_do(False)
