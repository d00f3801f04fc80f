#!/usr/bin/env python3
"""Every kind of parameter: a plug-in's whole dialog from one list.

fenkui.ask makes the dialog from the parameters below (labels in one
column, a selector for each, OK, Cancel, Reset and Help), opens it with the
values of the last run and returns the values by name, or None on Cancel.
The same list checks the values of a scripted run (--values NAME=VALUE).

    make demo EXAMPLE=every_kind
"""
import argparse
import ast
import sys

import fenk
import fenkcolor
import fenkui
from gi.repository import GLib, Gtk
from screenshot import save_screenshot

ROLE = "fenk-example-every-kind"
MODES = [("Normal", fenk.NORMAL_MODE), ("Screen", fenk.SCREEN_MODE),
         ("Multiply", fenk.MULTIPLY_MODE), ("Overlay", fenk.OVERLAY_MODE)]
SHAPES = [("Round", "round"), ("Square", "square"), ("Diamond", "diamond")]


def open_image():
    """The editor's state the plug-in works on: an image with two layers, a
    channel and a path."""
    image = fenk.Image(400, 300, fenk.RGB)
    image.name = "poster.png"
    fenk.Layer(image, "Background", 400, 300, fenk.RGB_IMAGE)
    fenk.Layer(image, "Title", 360, 80)
    fenk.Channel(image, "Selection Mask", 400, 300)
    fenk.Vectors(image, "Outline")
    return image


def parameters():
    P = fenkui.Param
    return [
        P.image("image", "_Image", lambda image: image.base_type == fenk.RGB,
                description="Only RGB images are offered"),
        P.layer("layer", "_Layer"),
        P.channel("mask", "_Mask"),
        P.drawable("source", "_Source"),
        P.vectors("path", "_Path"),
        P.int("copies", "_Copies", 3, 1, 12, description="How many copies to make"),
        P.int("radius", "_Radius", 8, 0, 100, slider=True),
        P.float("gamma", "_Gamma", 1.0, 0.1, 4.0),
        P.slider("opacity", "_Opacity", 75.0, 0.0, 100.0, digits=1),
        P.toggle("merge", "M_erge with the layer", False),
        P.text("caption", "C_aption", "Summer sale"),
        P.text("notes", "_Notes", "", multiline=True,
               description="Kept with the image as a comment"),
        P.option("mode", "_Blend mode", MODES, default=fenk.SCREEN_MODE),
        P.option("shape", "S_hape", SHAPES, radio=True),
        P.enum("zoom", "_Zoom", fenkui.ZoomType, fenkui.ZOOM_IN),
        P.color("glow", "Glo_w colour", fenkcolor.RGB(1.0, 1.0, 0.75)),
        P.color("shadow", "Sha_dow colour", fenkcolor.RGB(0.0, 0.0, 0.2, 0.6), alpha=True),
        P.brush("brush", "Br_ush"),
        P.pattern("pattern", "Pa_ttern"),
        P.gradient("gradient", "_Gradient"),
        P.font("font", "_Font", "Serif"),
        P.palette("palette", "_Palette"),
        P.file("file", "E_xport file"),
        P.folder("folder", "Pro_ject folder"),
        P.size("width", "Can_vas width", fenkui.Size(400.0, 0), 1.0, 4000.0),
        P.memsize("cache", "Memor_y cache", 64 * 2 ** 20, 2 ** 20, 2 ** 34),
    ]


def show_help(help_id, dialog):
    message = Gtk.MessageDialog(transient_for=dialog, message_type=Gtk.MessageType.INFO,
                                buttons=Gtk.ButtonsType.CLOSE, text="Every kind")
    message.format_secondary_text("Each row is one parameter of the plug-in; Reset shows "
                                  "their defaults.")
    message.connect("response", lambda m, r: m.destroy())
    message.show()


def scripted(given):
    """NAME=VALUE texts as Python literals, checked against the parameters."""
    values = {}
    for item in given:
        name, _, text = item.partition("=")
        try:
            values[name] = ast.literal_eval(text)
        except (ValueError, SyntaxError):
            values[name] = text  # a bare word is a text
    return fenkui.check(parameters(), values)


def main():
    parser = argparse.ArgumentParser(description=(__doc__ or "").splitlines()[0])
    parser.add_argument("--screenshot", help="save the dialog as this PNG, then end")
    parser.add_argument("--interactive", action="store_true", help="keep the dialog open")
    parser.add_argument("--rtl", action="store_true", help="lay the dialog out right to left")
    parser.add_argument("--values", nargs="*", metavar="NAME=VALUE",
                        help="a scripted run: check these values and print them")
    args = parser.parse_args()

    open_image()
    if args.rtl:
        Gtk.Widget.set_default_direction(Gtk.TextDirection.RTL)
    if args.values is not None:
        try:
            print(scripted(args.values))
        except ValueError as err:
            print(err, file=sys.stderr)
            return 2
        return 0
    if args.interactive and not args.screenshot:
        print(fenkui.ask("Every Kind", ROLE, parameters(), help_func=show_help,
                         help_id="example-every-kind"))
        return 0
    dialog = fenkui.ParamDialog("Every Kind", ROLE, parameters(), help_func=show_help,
                                help_id="example-every-kind")
    answers: list = []
    dialog.present(answers.append)

    def shoot():
        save_screenshot(dialog.dialog, args.screenshot) if args.screenshot else None
        if not args.interactive:
            dialog.dialog.destroy()
        return False

    dialog.dialog.connect("destroy", lambda w: Gtk.main_quit())
    GLib.timeout_add(800, shoot)
    Gtk.main()
    if args.interactive:
        print(answers[0] if answers else None)
    return 0


if __name__ == "__main__":
    sys.exit(main())
