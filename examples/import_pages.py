#!/usr/bin/env python3
"""Import Document: a multi-page import dialog with the page selector.

The plug-in shows every page of a document with a thumbnail and a label;
the user picks pages (by clicking or as a range such as "1-3,5") and
whether they open as separate images or as the layers of one image. Import
makes them in the editor.

    make demo EXAMPLE=import_pages
"""
import argparse
import sys

import fenk
import fenkui
from gi.repository import GdkPixbuf, GLib, Gtk
from screenshot import save_screenshot

# The document the plug-in is importing: one (label, colour) per page.
DOCUMENT = "annual-report.pdf"
PAGES = [("Cover", (200, 60, 50)), ("Contents", None), ("Introduction", (60, 120, 200)),
         ("Results", (70, 160, 90)), ("Charts", (230, 160, 40)), ("Outlook", (120, 80, 170)),
         ("Appendix", None)]
PAGE_WIDTH, PAGE_HEIGHT = 120, 160  # pixels at the import resolution of 36 ppi


def render_page(number, colour):
    """The page's pixels (RGB): what the document's renderer would give."""
    pixels = bytearray(b"\xff" * (PAGE_WIDTH * PAGE_HEIGHT * 3))

    def box(x0, y0, x1, y1, rgb):
        for y in range(y0, y1):
            row = (y * PAGE_WIDTH + x0) * 3
            pixels[row:row + (x1 - x0) * 3] = bytes(rgb) * (x1 - x0)

    if number == 0:  # the cover: a coloured block with a title bar
        box(0, 0, PAGE_WIDTH, 110, colour)
        box(14, 124, 106, 134, (60, 60, 60))
    else:
        if colour:
            box(12, 14, 108, 30, colour)  # a heading
        for line in range(8 if colour else 12):
            top = (40 if colour else 16) + line * 10
            box(12, top, 108 - (line * 17) % 30, top + 4, (150, 150, 150))
        if colour and number % 2 == 0:
            for bar, height in enumerate((20, 34, 26, 40)):
                box(24 + bar * 18, 150 - height, 36 + bar * 18, 150, colour)
    box(0, 0, PAGE_WIDTH, 1, (190, 190, 190))  # the page's edge
    box(0, PAGE_HEIGHT - 1, PAGE_WIDTH, PAGE_HEIGHT, (190, 190, 190))
    return bytes(pixels)


def thumbnail(pixels):
    data = GLib.Bytes.new(pixels)
    page = GdkPixbuf.Pixbuf.new_from_bytes(data, GdkPixbuf.Colorspace.RGB, False, 8,
                                           PAGE_WIDTH, PAGE_HEIGHT, PAGE_WIDTH * 3)
    small = page.scale_simple(48, 64, GdkPixbuf.InterpType.BILINEAR)
    assert small is not None  # None only when out of memory
    return small


class ImportDialog:
    def __init__(self):
        self.pages = [render_page(n, colour) for n, (_, colour) in enumerate(PAGES)]
        self.dialog = fenkui.Dialog(f"Import from {DOCUMENT}", "fenk-example-import-pages",
                                    buttons=("_Cancel", Gtk.ResponseType.CANCEL,
                                             "_Import", Gtk.ResponseType.OK))
        self.dialog.set_default_size(660, 440)
        box = Gtk.Box(orientation=Gtk.Orientation.VERTICAL, spacing=8, margin=12)

        frame = fenkui.Frame("Pages")
        self.selector = fenkui.PageSelector()
        self.selector.set_n_pages(len(PAGES))
        for number, (label, _) in enumerate(PAGES):
            self.selector.set_page_label(number, label)
            self.selector.set_page_thumbnail(number, thumbnail(self.pages[number]))
        self.selector.set_target(fenkui.PAGE_SELECTOR_TARGET_LAYERS)
        self.selector.connect("selection-changed", self.selection_changed)
        # The summary names the target too: it follows the menu as well.
        self.selector.connect("notify::target", lambda selector, _: self.selection_changed(selector))
        frame.add(self.selector)
        box.pack_start(frame, True, True, 0)

        self.summary = Gtk.Label(xalign=0.0)
        box.pack_start(self.summary, False, False, 0)
        box.pack_start(fenkui.HintBox("Click pages to pick them, or type a range such as "
                                      "\u201c1-3,5\u201d;\nthe menu beside it says how they "
                                      "open."), False, False, 0)
        self.dialog.get_content_area().pack_start(box, True, True, 0)
        self.selector.select_range("1,3-5")
        self.selection_changed(self.selector)

    def selection_changed(self, selector):
        pages = selector.get_selected_pages()
        self.dialog.set_response_sensitive(Gtk.ResponseType.OK, bool(pages))
        if not pages:
            text = "Select the pages to import."
        else:
            target = ("as the layers of one image"
                      if selector.get_target() == fenkui.PAGE_SELECTOR_TARGET_LAYERS
                      else "as separate images")
            text = (f"Pages {selector.get_selected_range()} ({len(pages)} of "
                    f"{selector.get_n_pages()}) will open {target}.")
        self.summary.set_text(text)

    def import_pages(self):
        """Makes the chosen pages in the editor; the images made."""
        pages = self.selector.get_selected_pages()
        as_layers = self.selector.get_target() == fenkui.PAGE_SELECTOR_TARGET_LAYERS
        images: list[fenk.Image] = []
        for number in pages:
            if not images or not as_layers:
                image = fenk.Image(PAGE_WIDTH, PAGE_HEIGHT, fenk.RGB)
                image.name = DOCUMENT if as_layers else f"{DOCUMENT}-{number + 1}"
                images.append(image)
            layer = fenk.Layer(images[-1], self.selector.get_page_label(number) or "",
                               PAGE_WIDTH, PAGE_HEIGHT, fenk.RGB_IMAGE)
            layer.set_pixels(0, 0, PAGE_WIDTH, PAGE_HEIGHT, self.pages[number])
        return images


def main():
    parser = argparse.ArgumentParser(description=(__doc__ or "").splitlines()[0])
    parser.add_argument("--screenshot", help="save the dialog as this PNG once drawn")
    parser.add_argument("--interactive", action="store_true", help="keep the dialog open")
    args = parser.parse_args()

    plugin = ImportDialog()

    def respond(dialog, response):
        if response == Gtk.ResponseType.OK:
            for image in plugin.import_pages():
                names = ", ".join(layer.name for layer in image.layers)
                print(f"imported {image.name}: {names}")
        dialog.destroy()

    plugin.dialog.connect("response", respond)
    plugin.dialog.connect("destroy", lambda w: Gtk.main_quit())
    plugin.dialog.show_all()

    def shoot():
        if args.screenshot:
            save_screenshot(plugin.dialog, args.screenshot)
        if not args.interactive:
            plugin.dialog.destroy()
        return False

    GLib.timeout_add(800, shoot)
    Gtk.main()
    return 0


if __name__ == "__main__":
    sys.exit(main())
