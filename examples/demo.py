#!/usr/bin/env python3
"""The example plug-in: a dialog built from the editor's widgets.

Run with `make demo`. Every section of examples/sections/ adds one group of
widgets; with --screenshot the window is saved as a PNG once it is drawn.
"""
import argparse
import importlib
import os
import sys
import traceback

import fenkui  # noqa: F401  (initialises the host's user interface)
from gi.repository import GLib, Gtk
from screenshot import save_screenshot

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "sections"))

SECTIONS = [("dialogs", "Browser"), ("choosers", "Choosers"), ("colour", "Colour"),
            ("previews", "Preview"), ("entries", "Entries")]


def load(name):
    try:
        return importlib.import_module(name)
    except ImportError:
        return None


def main_window(title):
    dialogs = load("dialogs")
    if dialogs and hasattr(dialogs, "make_main_dialog"):
        return dialogs.make_main_dialog(title), True
    window = Gtk.Window(title=title)
    return window, False


def build(window, is_dialog):
    grid = Gtk.Grid(column_spacing=8, row_spacing=8, margin=8)
    placed = 0
    for module_name, label in SECTIONS:
        section = load(module_name)
        if section is None:
            continue
        try:
            content = section.build(window)
        except Exception:  # a broken section must not hide the others
            traceback.print_exc()
            continue
        frame = Gtk.Frame(label=label)
        frame.add(content)
        grid.attach(frame, placed % 3, placed // 3, 1, 1)
        placed += 1
    if is_dialog:
        window.get_content_area().pack_start(grid, True, True, 0)
    else:
        window.add(grid)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--screenshot", help="save the window as this PNG once drawn")
    parser.add_argument("--interactive", action="store_true",
                        help="keep the window open until it is closed")
    args = parser.parse_args()

    window, is_dialog = main_window("fenk plug-in: widgets")
    build(window, is_dialog)
    window.connect("destroy", lambda w: Gtk.main_quit())
    if is_dialog:
        window.connect("response", lambda d, r: d.destroy())
    window.show_all()

    def shoot():
        if args.screenshot:
            save_screenshot(window, args.screenshot)
        if not args.interactive:
            Gtk.main_quit()
        return False

    # Let the window map and draw before it is captured.
    GLib.timeout_add(800, shoot)
    Gtk.main()
    return 0


if __name__ == "__main__":
    sys.exit(main())
