#!/usr/bin/env python3
"""Tint: a filter plug-in with a zoom preview, sliders and a colour button.

The dialog is made from the plug-in's three parameters (fenkui.ParamDialog):
two sliders (amount and brightness) and the tint colour, beside a zoom
preview that draws the filtered pixels; it opens with the values of the last
run. Apply filters the whole layer band by band, the dialog open, and
reports its progress through fenk.progress_update, which the dialog's
fenkui.ProgressBar shows.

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


def tint_params(tint):
    """The dialog's parameters, their defaults those of the filter."""
    return [
        fenkui.Param.slider("amount", "_Amount", tint.amount * 100, 0, 100, digits=0,
                            description="How much of the colour goes into each pixel"),
        fenkui.Param.slider("brightness", "_Brightness", tint.brightness * 100, -50, 50,
                            digits=0, description="Brighter above 0, darker below"),
        fenkui.Param.color("color", "_Colour", tint.color,
                           description="The colour the layer is tinted with"),
    ]


class TintDialog:
    """The plug-in's dialog, made from its parameters; Apply filters the
    layer with the dialog open, reporting its progress, then closes it."""

    def __init__(self, layer):
        self.layer = layer
        self.filter = TintFilter()
        self.params = fenkui.ParamDialog(
            "Tint", "fenk-example-tint", tint_params(self.filter), help_func=self.show_help,
            help_id="example-tint", drawable=layer, filter=self.filter_preview,
            ok_text="_Apply")
        self.dialog = self.params.dialog
        self.preview = self.params.zoom_preview
        assert self.preview is not None  # a drawable and a filter were given
        self.preview.get_area().set_max_size(300, 240)
        self.model = self.preview.get_model()
        self.model.set_range(0.25, 8.0)
        self.settings_changed(self.params.values())

        self.progress = fenkui.ProgressBar()
        self.progress.set_margin_start(12)
        self.progress.set_margin_end(12)
        self.progress.set_margin_bottom(6)
        area = self.dialog.get_content_area()
        area.pack_start(fenkui.HintBox("The preview shows the tinted layer; zoom it with "
                                       "the + and \u2212 buttons."), False, False, 0)
        area.pack_start(self.progress, False, False, 0)
        self.dialog.connect("response", self.respond)
        self.model.zoom(fenkui.ZOOM_TO, 1.5)
        self.preview.set_position(300, 110)  # the sun over the hills
        self.work = None  # the bands still to filter, while Apply runs
        self.on_band = self.on_done = None

    def settings_changed(self, values):
        self.filter.amount = values["amount"] / 100.0
        self.filter.brightness = values["brightness"] / 100.0
        self.filter.color = values["color"]

    def filter_preview(self, pixels, width, height, bpp, values):
        # the visible area as shown, at the current zoom and scroll position
        self.settings_changed(values)
        return self.filter.apply(pixels)

    def show_help(self, help_id, dialog):
        message = Gtk.MessageDialog(transient_for=dialog, message_type=Gtk.MessageType.INFO,
                                    buttons=Gtk.ButtonsType.CLOSE, text="Tint")
        message.format_secondary_text("Mixes the layer with the colour by the amount, then "
                                      "brightens it. Apply changes the layer.")
        message.connect("response", lambda m, r: m.destroy())
        message.show()

    def respond(self, dialog, response):
        if response == fenkui.RESPONSE_RESET:
            self.params.reset()
        elif response == Gtk.ResponseType.OK and self.work is None:
            self.params.remember()  # shown again the next time
            self.start_apply(on_done=dialog.destroy)  # the plug-in ends with its work
        elif response != Gtk.ResponseType.OK:
            dialog.destroy()

    # Long work: one band per main loop turn, so the dialog keeps drawing
    # and the progress bar moves.
    def start_apply(self, on_band=None, on_done=None):
        self.settings_changed(self.params.values())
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
