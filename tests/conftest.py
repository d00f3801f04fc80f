"""Shared test fixtures: GTK on the Xvfb display, and bounded main-loop helpers."""
import atexit
import os
import shutil
import tempfile
import time

import pytest

# The toolkit keeps recent files, settings and caches in the XDG folders: point
# them at a folder of this run before GTK starts, so that no test writes into
# the user's own (child processes inherit it).
XDG_ROOT = tempfile.mkdtemp(prefix="fenkui-tests-xdg-")
atexit.register(shutil.rmtree, XDG_ROOT, True)
for _name in ("XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"):
    os.environ[_name] = os.path.join(XDG_ROOT, _name.lower())
    os.makedirs(os.environ[_name])

# The input tests run only on their own desktop, in a child that
# tests/test_input.py starts.
collect_ignore = [] if os.environ.get("FENKUI_INPUT_DESKTOP") else ["input"]

# The type checkers (mypy, pyright, stubtest) read stubs and sources, which
# a sanitizer does not see: the sanitizer run (make asan) leaves their tests
# to the plain and the installed runs.
UNDER_SANITIZER = "libasan" in os.environ.get("LD_PRELOAD", "")


def pytest_configure(config):
    config.addinivalue_line("markers", "type_checker: runs a type checker over stubs or sources")


def pytest_collection_modifyitems(config, items):
    if UNDER_SANITIZER:
        skip = pytest.mark.skip(reason="a type checker: nothing a sanitizer sees")
        for item in items:
            if item.get_closest_marker("type_checker"):
                item.add_marker(skip)
# The test process reads accessibles through ATK in-process, and over AT-SPI
# as a client of a private bus (tests/a11y_fixtures.py); GTK's own bridge
# would connect it to a bus before that one exists.
os.environ.setdefault("NO_AT_BRIDGE", "1")

import fenkui  # noqa: F401  (initialises GTK through the host)
from gi.repository import Gdk, GLib, Gtk


def pump(seconds=0.0):
    """Runs pending GTK events, and keeps doing so for `seconds` if given."""
    deadline = time.monotonic() + seconds
    while True:
        while Gtk.events_pending():
            Gtk.main_iteration_do(False)
        if time.monotonic() >= deadline:
            return
        time.sleep(0.005)


def run_until(predicate, timeout=5.0):
    """Runs the main loop until predicate() is true; False on timeout."""
    deadline = time.monotonic() + timeout
    while not predicate():
        if time.monotonic() >= deadline:
            return False
        Gtk.main_iteration_do(False) if Gtk.events_pending() else time.sleep(0.005)
    return True


def press(widget, keyval, state=0):
    """A key press as the toplevel gets it from the X server: it goes to the
    focus widget, through its key bindings too (they match the key's code)."""
    window = widget.get_toplevel().get_window()
    display = window.get_display()
    keys = Gdk.Keymap.get_for_display(display).get_entries_for_keyval(keyval)[1]
    event = Gdk.Event.new(Gdk.EventType.KEY_PRESS)
    event.key.window = window
    event.key.keyval = keyval
    event.key.state = Gdk.ModifierType(state)
    if keys:
        event.key.hardware_keycode = keys[0].keycode
    event.set_device(display.get_default_seat().get_keyboard())
    Gtk.main_do_event(event)


def window_focus_in(window):
    """What the window gets when it becomes the active one (Xvfb has no
    window manager to give it)."""
    event = Gdk.Event.new(Gdk.EventType.FOCUS_CHANGE)
    event.focus_change.window = window.get_window()
    event.focus_change.in_ = 1
    window.event(event)


@pytest.fixture(name="pump")
def pump_fixture():
    return pump


@pytest.fixture(name="run_until")
def run_until_fixture():
    return run_until


@pytest.fixture
def toplevel():
    """A shown top-level window to pack widgets into; destroyed afterwards."""
    window = Gtk.Window(title="test")
    window.set_default_size(320, 240)
    yield window
    window.destroy()
    pump()
