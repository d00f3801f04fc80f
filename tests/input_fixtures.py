"""Driving widgets as a person does: real X input synthesised through XTest
by xdotool on a desktop of its own (an Xvfb server at 1024x768 with a window
manager, started by tests/test_input.py for the tests in tests/input), the
widget's state read back and a screenshot of each step.

Every wait polls the main loop with a timeout: nothing relies on a fixed
sleep alone."""
import os
import re
import subprocess
import tempfile
import time

import pytest

from gi.repository import Gdk, GdkX11, Gtk

from conftest import pump

WINDOW_MANAGER = ["openbox", "--sm-disable"]
SCREEN = (1024, 768)
TIMEOUT = 20.0  # a loaded machine, a sanitizer build: generous, never waited out when all is well


def descendants(widget):
    """The widget and the widgets inside it, depth first."""
    yield widget
    if isinstance(widget, Gtk.Container):
        for child in widget.get_children():
            yield from descendants(child)


def child_env(display_name=None):
    # The sanitizer runtime is preloaded into the interpreter only; the X
    # server, the window manager and xdotool are not built for it.
    env = {k: v for k, v in os.environ.items() if k != "LD_PRELOAD"}
    if display_name:
        env["DISPLAY"] = display_name
    return env


class Desktop:
    """The own X server: its GDK display and screen, xdotool and screenshots."""

    def __init__(self, name, display, shots):
        self.name, self.display, self.shots = name, display, shots
        self.screen = display.get_default_screen()

    def xdotool(self, *args):
        """Runs xdotool on this desktop, then lets the events it made arrive."""
        out = subprocess.run(["xdotool", *map(str, args)], env=child_env(self.name),
                             capture_output=True, text=True, timeout=TIMEOUT)
        assert out.returncode == 0, out.stderr
        self.settle()
        return out.stdout

    def settle(self):
        # A round trip: every event the server made before it is then queued.
        self.display.sync()
        pump()

    def until(self, predicate, timeout=TIMEOUT):
        """Polls the main loop until predicate() is true; False on timeout."""
        deadline = time.monotonic() + timeout
        while not predicate():
            if time.monotonic() >= deadline:
                return False
            self.display.sync()
            pump(0.01)
        return True

    # --- pointer and keyboard, at points of a widget

    def point(self, widget, x=None, y=None):
        """Root coordinates of (x, y) in widget (its centre by default)."""
        alloc = widget.get_allocation()
        x = alloc.width // 2 if x is None else (alloc.width + x if x < 0 else x)
        y = alloc.height // 2 if y is None else (alloc.height + y if y < 0 else y)
        toplevel = widget.get_toplevel()
        wx, wy = widget.translate_coordinates(toplevel, x, y)
        origin = toplevel.get_window().get_origin()
        return origin[1] + wx, origin[2] + wy

    def move(self, widget, x=None, y=None):
        rx, ry = self.point(widget, x, y)
        if self.pointer() == (rx, ry):
            # Already there (over a window gone since, say): come in anew,
            # so that the widget sees the pointer enter.
            self.xdotool("mousemove", "--sync", rx + (5 if rx < 100 else -5), ry)
        self.xdotool("mousemove", "--sync", rx, ry)

    def pointer(self):
        out = self.xdotool("getmouselocation", "--shell")
        where = dict(line.split("=", 1) for line in out.split())
        return int(where["X"]), int(where["Y"])

    def click(self, widget, x=None, y=None, button=1, repeat=1):
        self.move(widget, x, y)
        self.xdotool("click", "--repeat", repeat, "--delay", 60, button)

    def drag(self, widget, start, end, button=1, steps=8, target=None):
        """Presses at start in widget, moves in steps to end (in target, if
        given) and lets go there."""
        self.move(widget, *start)
        self.xdotool("mousedown", button)
        to = self.point(target or widget, *end)
        fr = self.point(widget, *start)
        for i in range(1, steps + 1):
            x = fr[0] + (to[0] - fr[0]) * i // steps
            y = fr[1] + (to[1] - fr[1]) * i // steps
            self.xdotool("mousemove", "--sync", x, y)
            pump(0.02)  # drags answer each motion (and drag and drop talks to itself)
        self.xdotool("mouseup", button)

    def wheel(self, widget, up=True, modifiers=(), x=None, y=None):
        self.move(widget, x, y)
        for key in modifiers:
            self.xdotool("keydown", key)
        self.xdotool("click", 4 if up else 5)
        for key in reversed(modifiers):
            self.xdotool("keyup", key)

    def type(self, text):
        self.xdotool("type", "--delay", 20, text)

    def key(self, *keys):
        self.xdotool("key", "--delay", 30, *keys)

    def focus(self, widget):
        """Clicks into widget and waits until it has the keyboard."""
        self.click(widget)
        assert self.until(widget.has_focus), "no keyboard focus"

    # --- windows

    def active_xid(self):
        out = subprocess.run(["xdotool", "getactivewindow"], env=child_env(self.name),
                             capture_output=True, text=True, timeout=TIMEOUT)
        return int(out.stdout) if out.stdout.strip().isdigit() else None

    def show(self, window):
        """Puts window on this desktop, shows it and waits until the window
        manager has mapped and activated it and it has been drawn."""
        window.set_screen(self.screen)
        window.show_all()
        window.present()
        return self.until_shown(window)

    def until_shown(self, window):
        """Waits until window, shown by the test or by the widgets (a
        chooser a button opened), is mapped, activated by the window
        manager (so placed where it stays) and drawn."""
        drawn = []
        handler = window.connect_after("draw", lambda *a: drawn.append(1))
        window.queue_draw()
        assert self.until(lambda: window.get_window() is not None and
                          window.get_window().is_viewable() and drawn and
                          self.active_xid() == window.get_window().get_xid() and
                          window.is_active()), \
            "the window was not mapped and activated"
        window.disconnect(handler)
        return window

    def screenshot(self, name):
        """Saves the whole screen as NAME.png in the screenshot folder."""
        self.settle()
        root = self.screen.get_root_window()
        pixbuf = Gdk.pixbuf_get_from_window(root, 0, 0, *SCREEN)
        path = os.path.join(self.shots, re.sub(r"[^\w.-]+", "_", name) + ".png")
        pixbuf.savev(path, "png", [], [])
        return pixbuf

    def pixel(self, pixbuf, x, y):
        """(r, g, b) of a screenshot at root coordinates."""
        data = pixbuf.get_pixels()
        offset = y * pixbuf.get_rowstride() + x * pixbuf.get_n_channels()
        return tuple(data[offset:offset + 3])


@pytest.fixture(scope="session")
def desktop():
    if not os.environ.get("FENKUI_INPUT_DESKTOP"):
        pytest.skip("input tests run on a desktop of their own: through tests/test_input.py")
    display = Gdk.Display.get_default()
    shots = os.environ.get("FENKUI_SCREENSHOTS") or tempfile.mkdtemp(prefix="fenkui-shots-")
    os.makedirs(shots, exist_ok=True)
    desk = Desktop(display.get_name(), display, shots)
    # The window manager is up once it announces itself on the root window.
    assert desk.until(lambda: GdkX11.X11Screen.get_window_manager_name(desk.screen)
                      != "unknown"), "no window manager"
    return desk


@pytest.fixture
def window(desktop):
    """window(child, width, height) -> a shown top-level on the desktop
    holding child; destroyed after the test."""
    made = []

    def make(child, width=400, height=300, title="input test"):
        win = Gtk.Window(title=title)
        made.append(win)
        win.set_default_size(width, height)
        win.set_border_width(8)
        win.add(child)
        return desktop.show(win)

    yield make
    for win in made:
        win.destroy()
    pump()



def start_xvfb():
    read_end, write_end = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "%dx%dx24" % SCREEN,
         "-nolisten", "tcp", "-noreset"],
        pass_fds=(write_end,), env=child_env(), stdout=subprocess.DEVNULL,
        stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    deadline = time.monotonic() + TIMEOUT
    os.set_blocking(read_end, False)
    while not number.endswith(b"\n") and time.monotonic() < deadline:
        if server.poll() is not None:
            break
        try:
            chunk = os.read(read_end, 16)
        except BlockingIOError:
            time.sleep(0.01)
            continue
        if not chunk:
            break
        number += chunk
    os.close(read_end)
    if not number.strip().isdigit():
        server.kill()
        server.wait()
        raise RuntimeError("Xvfb did not start")
    return server, ":" + number.decode().strip()


