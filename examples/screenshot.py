"""Saving an example's window as a PNG (the examples' --screenshot option)."""
import os

from gi.repository import Gdk


def save_screenshot(window, path, screen=False, below=0):
    """The window as drawn; with screen, as the screen shows it, with what
    pops up over it (down to below pixels under the window)."""
    if screen:
        x, y = window.get_window().get_origin()[1:]
        width, height = window.get_size()
        source = Gdk.get_default_root_window()
        height = min(height + below, source.get_height() - y)
    else:
        source, x, y = window.get_window(), 0, 0
        width, height = source.get_width(), source.get_height()
    pixbuf = Gdk.pixbuf_get_from_window(source, x, y, width, height)
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    pixbuf.savev(path, "png", [], [])
    print(f"screenshot: {path} ({width}x{height})")
