#!/usr/bin/env python3
"""Tint: a filter plug-in with a zoom preview, sliders and a colour button.

The dialog shows the layer through a zoom preview that draws the filtered
pixels, two sliders (amount and brightness) and the tint colour. Apply
filters the whole layer band by band and reports its progress through
fenk.progress_update, which the dialog's fenkui.ProgressBar shows.

    make demo EXAMPLE=filter
"""
import argparse
import math
import sys

import fenk
import fenkcolor
import fenkui
from gi.repository import GLib, Gtk
from screenshot import save_screenshot

WIDTH, HEIGHT = 480, 360
BAND = 24  # rows filtered between two progress reports
RESPONSE_RESET = 1


def paint_photo():
    """The plug-in's input: an RGB image of a landscape with a sun."""
    image = fenk.Image(WIDTH, HEIGHT, fenk.RGB)
    image.name = "landscape.png"
    layer = fenk.Layer(image, "Background", WIDTH, HEIGHT, fenk.RGB_IMAGE)
    rows = bytearray()
    for y in range(HEIGHT):
        for x in range(WIDTH):
            hill = 230 + 40 * math.sin(x / 60.0) + 15 * math.sin(x / 17.0)
            if (x - 340) ** 2 + (y - 110) ** 2 < 45 ** 2:
                rgb = (255, 230, 120)
            elif y > hill:
                shade = 60 + (y - 230) // 2
                rgb = (40, shade, 50 + (x // 12 % 2) * 12)
            else:
                rgb = (90 + y // 3, 150 + y // 4, 235)
            rows += bytes(min(255, max(0, c)) for c in rgb)
    layer.set_pixels(0, 0, WIDTH, HEIGHT, bytes(rows))
    return image, layer


class TintFilter:
    """Mixes every pixel with a colour, then brightens or darkens it."""

    def __init__(self):
        self.amount = 0.3       # 0 to 1
        self.brightness = 0.1   # -0.5 to 0.5
        self.color = fenkcolor.RGB(1.0, 0.45, 0.3, 1.0)

    def tables(self):
        """One lookup table of 256 bytes per channel."""
        luts = []
        for tint in (self.color.r, self.color.g, self.color.b):
            table = bytearray(256)
            for value in range(256):
                mixed = value / 255.0 * (1.0 - self.amount) + tint * self.amount
                table[value] = max(0, min(255, round((mixed + self.brightness) * 255)))
            luts.append(bytes(table))
        return luts

    def apply(self, rgb, luts=None):
        """The filtered copy of packed RGB bytes."""
        red, green, blue = luts or self.tables()
        out = bytearray(rgb)
        out[0::3] = rgb[0::3].translate(red)
        out[1::3] = rgb[1::3].translate(green)
        out[2::3] = rgb[2::3].translate(blue)
        return bytes(out)


class TintDialog:
    """The plug-in's dialog; run() applies the filter when the user says so."""

    def __init__(self, layer):
        self.layer = layer
        self.filter = TintFilter()
        self.dialog = fenkui.Dialog(
            "Tint", "fenk-example-tint", help_func=self.show_help, help_id="example-tint",
            buttons=("_Reset", RESPONSE_RESET, "_Cancel", Gtk.ResponseType.CANCEL,
                     "_Apply", Gtk.ResponseType.OK))
        self.dialog.set_default_response(Gtk.ResponseType.OK)

        body = Gtk.Box(spacing=12, margin=12)
        self.model = fenkui.ZoomModel()
        self.model.set_range(0.25, 8.0)
        self.preview = fenkui.ZoomPreview(layer, self.model)
        self.preview.get_area().set_max_size(300, 240)
        self.preview.connect("invalidated", self.redraw_preview)
        body.pack_start(self.preview, True, True, 0)

        settings = fenkui.Frame("Settings")
        grid = Gtk.Grid(column_spacing=8, row_spacing=8)
        self.amount = self.slider(grid, 0, "A_mount:", 0, 100, self.filter.amount * 100)
        self.brightness = self.slider(grid, 1, "_Brightness:", -50, 50,
                                      self.filter.brightness * 100)
        self.color_button = fenkui.ColorButton("Tint colour", 64, 24, self.filter.color)
        self.color_button.connect("color-changed", self.settings_changed)
        grid.attach(Gtk.Label(label="Colour:", xalign=0.0), 0, 2, 1, 1)
        grid.attach(self.color_button, 1, 2, 1, 1)
        grid.attach(fenkui.HintBox("The preview shows the tinted layer; "
                                   "zoom it with the + and \u2212 buttons."), 0, 3, 2, 1)
        settings.add(grid)
        body.pack_start(settings, False, False, 0)

        self.progress = fenkui.ProgressBar()
        self.progress.set_margin_start(12)
        self.progress.set_margin_end(12)
        self.progress.set_margin_bottom(6)
        area = self.dialog.get_content_area()
        area.pack_start(body, True, True, 0)
        area.pack_start(self.progress, False, False, 0)
        self.dialog.connect("response", self.respond)
        self.model.zoom(fenkui.ZOOM_TO, 1.5)
        self.preview.set_position(300, 110)  # the sun over the hills
        self.work = None  # the bands still to filter, while Apply runs
        self.on_band = self.on_done = None

    def slider(self, grid, row, text, lower, upper, value):
        label = Gtk.Label(label=text, use_underline=True, xalign=0.0)
        scale = Gtk.Scale.new_with_range(Gtk.Orientation.HORIZONTAL, lower, upper, 1)
        scale.set_value(value)
        scale.set_size_request(180, -1)
        scale.set_value_pos(Gtk.PositionType.RIGHT)
        scale.connect("value-changed", self.settings_changed)
        label.set_mnemonic_widget(scale)
        grid.attach(label, 0, row, 1, 1)
        grid.attach(scale, 1, row, 1, 1)
        return scale

    def settings_changed(self, *_):
        self.filter.amount = self.amount.get_value() / 100.0
        self.filter.brightness = self.brightness.get_value() / 100.0
        self.filter.color = self.color_button.get_color()
        self.preview.invalidate()

    def redraw_preview(self, preview):
        # the visible area as shown, at the current zoom and scroll position
        pixels, width, _height, bpp = preview.get_source()
        preview.draw_buffer(self.filter.apply(pixels), width * bpp)

    def show_help(self, help_id, dialog):
        message = Gtk.MessageDialog(transient_for=dialog, message_type=Gtk.MessageType.INFO,
                                    buttons=Gtk.ButtonsType.CLOSE, text="Tint")
        message.format_secondary_text("Mixes the layer with the colour by the amount, then "
                                      "brightens it. Apply changes the layer.")
        message.connect("response", lambda m, r: m.destroy())
        message.show()

    def respond(self, dialog, response):
        if response == RESPONSE_RESET:
            self.amount.set_value(30)
            self.brightness.set_value(10)
        elif response == Gtk.ResponseType.OK and self.work is None:
            self.start_apply(on_done=dialog.destroy)  # the plug-in ends with its work
        elif response != Gtk.ResponseType.OK:
            dialog.destroy()

    # Long work: one band per main loop turn, so the dialog keeps drawing
    # and the progress bar moves.
    def start_apply(self, on_band=None, on_done=None):
        self.dialog.set_response_sensitive(Gtk.ResponseType.OK, False)
        self.on_band = on_band  # called after each band; False pauses the work
        self.on_done = on_done
        self.work = (self.filter.tables(), iter(range(0, self.layer.height, BAND)))
        fenk.progress_init(f"Tinting {self.layer.name}")
        GLib.idle_add(self.apply_band)

    def apply_band(self):
        assert self.work is not None  # set by Apply before the first band
        luts, bands = self.work
        top = next(bands, None)
        if top is None:
            fenk.progress_init("Done")
            fenk.progress_update(1.0)
            self.work = None
            self.dialog.set_response_sensitive(Gtk.ResponseType.OK, True)
            if self.on_done:
                self.on_done()
            return False
        rows = min(BAND, self.layer.height - top)
        band = self.layer.get_pixels(0, top, self.layer.width, rows)
        self.layer.set_pixels(0, top, self.layer.width, rows, self.filter.apply(band, luts))
        fenk.progress_update((top + rows) / self.layer.height)
        return self.on_band((top + rows) / self.layer.height) if self.on_band else True


def main():
    parser = argparse.ArgumentParser(description=(__doc__ or "").splitlines()[0])
    parser.add_argument("--screenshot",
                        help="save the dialog as this PNG (without --interactive: part way "
                             "through Apply)")
    parser.add_argument("--interactive", action="store_true", help="keep the dialog open")
    args = parser.parse_args()

    _image, layer = paint_photo()
    plugin = TintDialog(layer)
    plugin.dialog.connect("destroy", lambda w: Gtk.main_quit())
    plugin.dialog.show_all()

    def shoot_half_way(fraction):
        if fraction < 0.5:
            return True

        def shoot():
            save_screenshot(plugin.dialog, args.screenshot)
            plugin.on_band = None
            GLib.idle_add(plugin.apply_band)  # carry on with the rest
            return False
        GLib.timeout_add(300, shoot)  # let the progress bar draw first
        return False

    def start():
        if args.interactive:  # the user applies: show the dialog as it opens
            if args.screenshot:
                save_screenshot(plugin.dialog, args.screenshot)
        elif args.screenshot:  # show the long work under way, then end
            plugin.start_apply(on_band=shoot_half_way, on_done=plugin.dialog.destroy)
        else:
            plugin.dialog.destroy()
        return False

    GLib.timeout_add(800, start)
    Gtk.main()
    return 0


if __name__ == "__main__":
    sys.exit(main())
