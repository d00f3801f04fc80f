"""Dialogs and examples as a person uses them: resizing the procedure
browser, searching in it, and the demo's colour section and size."""
import importlib
import os
import sys

import fenkui
from gi.repository import Gtk

from input_fixtures import SCREEN, descendants, desktop  # noqa: F401 (fixture)

EXAMPLES = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(
    os.path.abspath(__file__)))), "examples")


def outer_size(desktop, window):
    """The window with the window manager's frame, from its root position."""
    frame = window.get_window().get_frame_extents()
    return frame.width, frame.height


def test_procedure_browser_panes_survive_resizing(desktop):
    dialog = fenkui.ProcBrowserDialog("Procedures", "test-browser")
    dialog.set_screen(desktop.screen)
    desktop.show(dialog)
    paned = next(w for w in descendants(dialog) if isinstance(w, Gtk.Paned))
    details = paned.get_child2()
    xid = dialog.get_window().get_xid()
    smallest = dialog.get_preferred_width()[0]
    for size in ((200, 150), (900, 600)):
        desktop.xdotool("windowsize", xid, *size)
        expected = max(size[0], smallest)  # the window manager keeps the minimum
        assert desktop.until(lambda: abs(dialog.get_allocated_width() - expected) <= 4), \
            (dialog.get_allocated_width(), expected)
        desktop.screenshot(f"procedure_browser_{size[0]}x{size[1]}")
        # Both panes keep a usable width in view: the handle never pushes
        # the details out past the paned's edge.
        assert paned.get_allocated_width() - paned.get_position() >= 150
        assert details.get_allocated_width() >= 150
        assert paned.get_position() >= 150
    # Typing a search and picking a result shows its details.
    search = next(w for w in descendants(dialog) if isinstance(w, Gtk.SearchEntry))
    desktop.focus(search)
    desktop.type("layer")
    view = next(w for w in descendants(dialog) if isinstance(w, Gtk.TreeView))
    assert desktop.until(lambda: len(view.get_model()) > 0)
    desktop.click(view, 40, 10)
    assert desktop.until(lambda: dialog.get_selected() is not None)
    assert "layer" in dialog.get_selected()
    desktop.screenshot("procedure_browser_picked")
    dialog.destroy()


def load_section(name):
    sys.path[:0] = [EXAMPLES, os.path.join(EXAMPLES, "sections")]
    try:
        return importlib.import_module(name)
    finally:
        del sys.path[:2]


def test_demo_fits_the_screen_and_its_hue_scale_moves_the_colour(desktop):
    demo = load_section("demo")
    window, is_dialog = demo.main_window("demo")
    window.set_screen(desktop.screen)
    demo.build(window, is_dialog)
    desktop.show(window)
    width, height = outer_size(desktop, window)
    assert width <= SCREEN[0] and height <= SCREEN[1], (width, height)
    desktop.screenshot("demo")

    hue = next(w for w in descendants(window) if isinstance(w, fenkui.ColorScale))
    foreground = next(w for w in descendants(window) if isinstance(w, fenkui.ColorButton)
                      and w.props.title == "Foreground colour")
    hex_entry = next(w for w in descendants(window) if isinstance(w, fenkui.ColorHexEntry))
    before = foreground.get_color().to_hsv()
    desktop.click(hue, hue.get_allocated_width() * 3 // 4)
    assert desktop.until(lambda: hue.get_value() > 0.5), hue.get_value()
    assert desktop.until(lambda: abs(foreground.get_color().to_hsv().h - before.h) > 0.3)
    after = foreground.get_color().to_hsv()
    assert abs(after.s - before.s) < 0.01 and abs(after.v - before.v) < 0.01
    assert hex_entry.get_color().to_hsv().h == after.h  # the entry follows too
    # And the other way: a colour typed in the entry moves the scale.
    desktop.focus(hex_entry)
    desktop.key("ctrl+a")
    desktop.type("00ff00")
    desktop.key("Return")
    assert desktop.until(lambda: abs(hue.get_value() - 1 / 3) < 0.01)
    desktop.screenshot("demo_hue_moved")
    window.destroy()
