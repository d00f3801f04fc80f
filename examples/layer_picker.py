#!/usr/bin/env python3
"""Export Layer: an image and layer picker with constraint functions.

The image combo box offers only the RGB images that are open; the layer
combo box only the layers of the chosen image that are wide enough to
export. A constraint is asked when the combo box is made, so the layer
combo box is made anew whenever another image is chosen. An aspect preview
shows the chosen layer.

    make demo EXAMPLE=layer_picker
"""
import argparse
import math
import sys

import fenk
import fenkui
from gi.repository import Gdk, GLib, Gtk
from screenshot import save_screenshot

MIN_WIDTH = 32  # narrower layers are not worth exporting


def layer_of(image, name, width, height, kind, shade):
    layer = fenk.Layer(image, name, width, height, kind)
    pixels = bytearray()
    for y in range(height):
        for x in range(width):
            pixels += bytes(shade(x, y)[:layer.bpp])
    layer.set_pixels(0, 0, width, height, bytes(pixels))
    return layer


def open_images():
    """What the editor has open: two RGB images and a greyscale scan."""
    poster = fenk.Image(240, 160, fenk.RGB)
    poster.name = "poster.png"
    layer_of(poster, "Background", 240, 160, fenk.RGB_IMAGE,
             lambda x, y: (30 + y, 40 + x // 3, 120 + y // 2))
    layer_of(poster, "Sunburst", 240, 160, fenk.RGBA_IMAGE,
             lambda x, y: (250, 190, 40,
                           230 if int(math.atan2(y - 80, x - 120) * 12 / math.pi) % 2 else 40))
    layer_of(poster, "Badge", 16, 16, fenk.RGBA_IMAGE, lambda x, y: (220, 30, 30, 255))

    scan = fenk.Image(120, 80, fenk.GRAY)
    scan.name = "scan.tif"
    layer_of(scan, "Scan", 120, 80, fenk.GRAY_IMAGE, lambda x, y: ((x + y) % 256,))

    sketch = fenk.Image(200, 140, fenk.RGB)
    sketch.name = "sketch.png"
    layer_of(sketch, "Paper", 200, 140, fenk.RGB_IMAGE, lambda x, y: (245, 240, 225))
    layer_of(sketch, "Pencil", 200, 140, fenk.RGBA_IMAGE,
             lambda x, y: (60, 60, 70, 255 if abs((x - 100) ** 2 + (y - 70) ** 2 - 2500) < 150
                           else 0))
    return poster, scan, sketch


def is_rgb(image):
    return image.base_type == fenk.RGB


def exportable(image, layer, chosen):
    """The layers of the chosen image that are wide enough."""
    return image.ID == chosen.ID and layer.width >= MIN_WIDTH


class ExportDialog:
    def __init__(self):
        self.dialog = fenkui.Dialog("Export Layer", "fenk-example-export-layer",
                                    buttons=("_Cancel", Gtk.ResponseType.CANCEL,
                                             "_Export", Gtk.ResponseType.OK))
        self.grid = Gtk.Grid(column_spacing=10, row_spacing=8, margin=12)
        self.images = fenkui.ImageComboBox(is_rgb)
        self.images.connect("changed", self.image_chosen)
        self.layers = None
        self.preview = None
        self.info = Gtk.Label(xalign=0.0)
        self.grid.attach(Gtk.Label(label="Image:", xalign=0.0), 0, 0, 1, 1)
        self.grid.attach(self.images, 1, 0, 1, 1)
        self.grid.attach(Gtk.Label(label="Layer:", xalign=0.0), 0, 1, 1, 1)
        self.grid.attach(self.info, 1, 2, 1, 1)
        self.grid.attach(fenkui.HintBox(
            f"Only RGB images are offered, and only their layers\n"
            f"at least {MIN_WIDTH} pixels wide."), 0, 3, 3, 1)
        self.dialog.get_content_area().pack_start(self.grid, True, True, 0)
        if self.images.get_active_image() is not None:  # the first image is active
            self.image_chosen(self.images)

    def image_chosen(self, combo):
        image = combo.get_active_image()
        if self.layers:
            self.layers.destroy()
        # The constraint is asked now, with the chosen image as its data.
        self.layers = fenkui.LayerComboBox(exportable, image)
        self.layers.connect("changed", self.layer_chosen)
        self.layers.set_hexpand(True)
        self.grid.attach(self.layers, 1, 1, 1, 1)
        self.layers.show()
        self.layer_chosen(self.layers)  # the first layer offered is active

    def layer_chosen(self, combo):
        layer = combo.get_active_layer()
        if layer is None:
            return
        if self.preview:
            self.preview.destroy()
        self.preview = fenkui.AspectPreview(layer)
        self.preview.get_area().set_max_size(160, 120)
        self.grid.attach(self.preview, 2, 0, 1, 3)
        self.preview.show_all()
        kind = "RGBA" if layer.has_alpha else "RGB"
        self.info.set_text(f"{layer.width} \u00d7 {layer.height} pixels, {kind}")

    def chosen(self):
        assert self.layers is not None  # made for the first image
        return self.images.get_active_image(), self.layers.get_active_layer()


def click_open(combo):
    """Opens the combo box's list as a click on its button would."""
    def button_in(widget):
        if isinstance(widget, Gtk.Button):
            return widget
        children: list[Gtk.Widget] = []
        if isinstance(widget, Gtk.Container):
            widget.forall(children.append)
        return next(filter(None, map(button_in, children)), None)

    button = button_in(combo)
    target = button.get_event_window() if button else None
    assert target is not None, "the combo box's button is not drawn"
    event = Gdk.Event.new(Gdk.EventType.BUTTON_PRESS)
    event.button.window = target
    event.button.x, event.button.y = target.get_width() / 2, target.get_height() / 2
    event.button.button = 1
    event.button.time = Gtk.get_current_event_time()
    event.set_device(Gdk.Display.get_default().get_default_seat().get_pointer())
    Gtk.main_do_event(event)


def main():
    parser = argparse.ArgumentParser(description=(__doc__ or "").splitlines()[0])
    parser.add_argument("--screenshot", help="save the dialog as this PNG once drawn")
    parser.add_argument("--interactive", action="store_true", help="keep the dialog open")
    args = parser.parse_args()

    images = open_images()  # noqa: F841  (open while the plug-in runs)
    plugin = ExportDialog()
    assert plugin.layers is not None  # made for the first image
    plugin.layers.set_active_layer(images[0].layers[1])

    def respond(dialog, response):
        if response == Gtk.ResponseType.OK:
            image, layer = plugin.chosen()
            assert image is not None and layer is not None  # both combo boxes are filled
            print(f"export {image.name}: {layer.name}")
        dialog.destroy()

    plugin.dialog.connect("response", respond)
    plugin.dialog.connect("destroy", lambda w: Gtk.main_quit())
    plugin.dialog.show_all()

    def shoot():
        if args.screenshot:
            save_screenshot(plugin.dialog, args.screenshot, screen=True)
            if plugin.layers is not None:
                plugin.layers.popdown()
        if not args.interactive:
            plugin.dialog.destroy()
        return False

    def open_list():
        GLib.timeout_add(500, shoot)
        if args.screenshot:  # show which layers the constraint let in
            click_open(plugin.layers)
        return False

    GLib.timeout_add(800, open_list)
    Gtk.main()
    return 0


if __name__ == "__main__":
    sys.exit(main())
