"""Shared test fixtures: GTK on the Xvfb display, and bounded main-loop helpers."""
import os
import time

import pytest

# The test process reads accessibles through ATK in-process, and over AT-SPI
# as a client of a private bus (tests/a11y_fixtures.py); GTK's own bridge
# would connect it to a bus before that one exists.
os.environ.setdefault("NO_AT_BRIDGE", "1")

import fenkui  # noqa: F401  (initialises GTK through the host)
from gi.repository import GLib, Gtk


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
