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


# The window fits a 1024x768 screen with its frame; the sections flow into
# as many columns as its width takes, and scroll where they do not fit.
WINDOW_SIZE = (1000, 700)


def build(window, is_dialog):
    sections = Gtk.FlowBox(column_spacing=8, row_spacing=8, margin=8, homogeneous=False,
                           min_children_per_line=1, max_children_per_line=3,
                           selection_mode=Gtk.SelectionMode.NONE, valign=Gtk.Align.START)
    for module_name, label in SECTIONS:
        section = load(module_name)
        if section is None:
            continue
        try:
            content = section.build(window)
        except Exception:  # a broken section must not hide the others
            traceback.print_exc()
            continue
        frame = Gtk.Frame(label=label, valign=Gtk.Align.START)
        frame.add(content)
        sections.add(frame)
    scrolled = Gtk.ScrolledWindow(hscrollbar_policy=Gtk.PolicyType.NEVER)
    scrolled.add(sections)
    window.set_default_size(*WINDOW_SIZE)
    if is_dialog:
        window.get_content_area().pack_start(scrolled, True, True, 0)
    else:
        window.add(scrolled)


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
