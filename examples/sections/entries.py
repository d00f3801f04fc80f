"""Entries: the size of a new canvas, its aspect ratio and where the image sits.

A "canvas size" dialog as a plug-in builds it: a size entry for width and
height with a chain button that keeps the aspect ratio, a number pair entry
for the ratio itself, and an offset area showing an image painted with fenk
inside the new canvas, under a ruler of the canvas width.
"""
import fenk
import fenkui
from gi.repository import GdkPixbuf, GLib, GObject, Gtk

IMAGE_WIDTH, IMAGE_HEIGHT = 160, 100
CANVAS_WIDTH, CANVAS_HEIGHT = 200, 125


def paint_layer():
    """An RGB layer of a sunset: sky gradient, a sun, a dark hill."""
    image = fenk.Image(IMAGE_WIDTH, IMAGE_HEIGHT, fenk.RGB)
    image.name = "entries example"
    layer = fenk.Layer(image, "Background", IMAGE_WIDTH, IMAGE_HEIGHT, fenk.RGB_IMAGE)
    pixels = bytearray(IMAGE_WIDTH * IMAGE_HEIGHT * 3)
    for y in range(IMAGE_HEIGHT):
        hill = 70 + ((y * 7) % 3)
        for x in range(IMAGE_WIDTH):
            if y > hill - (x - 80) ** 2 // 400:
                rgb = (30, 60 + x // 8, 30)
            elif (x - 110) ** 2 + (y - 45) ** 2 < 300:
                rgb = (255, 220, 90)
            else:
                rgb = (250 - y, 120 + y, 90 + 1 * y)
            i = (y * IMAGE_WIDTH + x) * 3
            pixels[i:i + 3] = bytes(max(0, min(255, c)) for c in rgb)
    layer.set_pixels(0, 0, IMAGE_WIDTH, IMAGE_HEIGHT, pixels)
    return image, layer


def layer_pixbuf(layer):
    data = GLib.Bytes.new(layer.get_pixels(0, 0, layer.width, layer.height))
    return GdkPixbuf.Pixbuf.new_from_bytes(data, GdkPixbuf.Colorspace.RGB, False, 8,
                                           layer.width, layer.height, layer.width * 3)


def size_entry_with_chain():
    """Width and height in pixels (72 dpi), linked by a chain below them."""
    entry = GObject.new(fenkui.SizeEntry, number_of_fields=2, unit=0, spinbutton_width=6)
    entry.attach_label("_Width", 0, 1, 0.0)
    entry.attach_label("H_eight", 0, 2, 0.0)
    for field, size in enumerate((CANVAS_WIDTH, CANVAS_HEIGHT)):
        entry.set_resolution(field, 72.0, True)
        entry.set_refval_boundaries(field, 1.0, 4096.0)
        entry.set_refval(field, size)
    chain = fenkui.ChainButton(fenkui.CHAIN_BOTTOM)
    chain.set_active(True)
    entry.attach(chain, 1, 3, 2, 3, Gtk.AttachOptions.FILL, Gtk.AttachOptions.FILL, 0, 0)
    return entry, chain


def build(window):
    image, layer = paint_layer()
    grid = Gtk.Grid(column_spacing=8, row_spacing=6, margin=6)
    grid.set_size_request(400, 300)

    size_frame = fenkui.Frame("Canvas size")
    entry, chain = size_entry_with_chain()
    size_frame.add(entry)
    grid.attach(size_frame, 0, 0, 2, 1)

    ratio_label = Gtk.Label(label="Aspect ratio", xalign=0.0)
    ratio = fenkui.NumberPairEntry(":x", True, 0.001, 10000.0)
    ratio.set_default_values(CANVAS_WIDTH, CANVAS_HEIGHT)
    ratio_label.set_mnemonic_widget(ratio)  # names the entry for screen readers
    grid.attach(ratio_label, 0, 1, 1, 1)
    grid.attach(ratio, 1, 1, 1, 1)

    ruler = fenkui.Ruler(orientation=Gtk.Orientation.HORIZONTAL, lower=0.0,
                         upper=float(CANVAS_WIDTH), max_size=4096.0)
    area = fenkui.OffsetArea(IMAGE_WIDTH, IMAGE_HEIGHT)
    area.set_pixbuf(layer_pixbuf(layer))
    area.set_size(CANVAS_WIDTH, CANVAS_HEIGHT)
    area.set_offsets((CANVAS_WIDTH - IMAGE_WIDTH) // 2, (CANVAS_HEIGHT - IMAGE_HEIGHT) // 2)
    area.set_size_request(240, 150)
    ruler.set_position(float((CANVAS_WIDTH - IMAGE_WIDTH) // 2))
    placement = Gtk.Box(orientation=Gtk.Orientation.VERTICAL, hexpand=True, vexpand=True)
    placement.pack_start(ruler, False, False, 0)
    placement.pack_start(area, True, True, 0)
    grid.attach(placement, 0, 2, 2, 1)

    updating: list[bool] = []

    def canvas_changed(*_):
        """Chained: height follows width; then the ratio, area and ruler follow."""
        if updating:
            return
        updating.append(True)
        width, height = entry.get_refval(0), entry.get_refval(1)
        if chain.get_active():
            left, right = ratio.get_values()
            height = max(1.0, round(width * right / left))
            entry.set_refval(1, height)
        else:
            ratio.set_values(width, height)
        area.set_size(int(width), int(height))
        ruler.set_range(0.0, width, 4096.0)
        updating.pop()

    def offsets_changed(_area, x, _y):
        ruler.set_position(float(x))

    entry.connect("refval-changed", canvas_changed)
    ratio.connect("numbers-changed", canvas_changed)
    area.connect("offsets-changed", offsets_changed)
    window.connect("destroy", lambda *_: image.delete())

    hint = fenkui.HintBox("Drag the image to place it in the canvas.")
    grid.attach(hint, 0, 3, 2, 1)
    return grid
