"""A plug-in that runs the main loop while another Python thread computes:
the host's callbacks into Python (help, sensitivity, constraint, the
release of a kept drawable) take the interpreter lock, and `run` lets the
other thread go on."""
import sys
import threading

import pytest

import fenk
import fenkui
from gi.repository import GLib, Gtk

from dialogs_fixtures import help_button


@pytest.fixture
def worker():
    """A thread that computes in Python until the test ends; .count grows
    while it holds the interpreter lock."""
    stop = threading.Event()
    state = type("State", (), {"count": 0})()

    def compute():
        value = 1
        while not stop.is_set():
            value = (value * 31 + 7) % 1000003
            state.count += 1

    old_interval = sys.getswitchinterval()
    sys.setswitchinterval(0.0005)  # switch often: a missing lock shows soon
    thread = threading.Thread(target=compute, daemon=True)
    thread.start()
    yield state
    stop.set()
    thread.join(timeout=10)
    sys.setswitchinterval(old_interval)
    assert not thread.is_alive()


def main_loop(steps, limit_ms=20000):
    """Runs Gtk.main, doing steps() from an idle once per iteration until it
    returns False; a hard limit ends the loop in any case."""
    finished = []

    def step():
        if steps():
            return True
        finished.append(True)
        Gtk.main_quit()
        return False

    GLib.idle_add(step)
    guard = GLib.timeout_add(limit_ms, lambda: Gtk.main_quit() or False)
    Gtk.main()
    if finished:
        GLib.source_remove(guard)  # else it fired, and is gone
    return bool(finished)


def repeat(n, action):
    left = [n]

    def steps():
        action()
        left[0] -= 1
        return left[0] > 0
    return steps


@pytest.fixture
def layer():
    image = fenk.Image(16, 16)
    yield fenk.Layer(image, "layer", 16, 16)
    image.delete()


def test_help_callback_from_the_main_loop(worker):
    calls = []
    dialog = fenkui.Dialog("t", None, help_func=lambda help_id, d: calls.append(help_id), help_id="h")
    button = help_button(dialog)
    assert main_loop(repeat(300, button.clicked))  # gi lets the lock go around clicked()
    dialog.destroy()
    assert calls == ["h"] * 300
    assert worker.count > 0


def test_sensitivity_callback_from_the_main_loop(worker):
    seen = []
    combo = fenkui.IntComboBox(("one", 1, "two", 2))
    combo.set_sensitivity(lambda value: seen.append(value) or value == 1)
    model, area = combo.get_model(), combo.get_area()

    def draw_rows():
        for row in model:
            area.apply_attributes(model, row.iter, False, False)  # the cell data functions
    assert main_loop(repeat(300, draw_rows))
    combo.destroy()
    assert len(seen) >= 600 and set(seen) == {1, 2}


def test_constraint_callback_in_the_main_loop(worker, layer):
    seen = []

    def build():
        fenkui.LayerComboBox(lambda image, item: seen.append(item.ID) or True).destroy()
    assert main_loop(repeat(200, build))
    assert seen.count(layer.ID) == 200


def test_kept_drawable_released_from_the_main_loop(worker, layer):
    before = sys.getrefcount(layer)
    previews = [fenkui.DrawablePreview(layer) for _ in range(200)]
    assert sys.getrefcount(layer) > before
    assert main_loop(repeat(200, lambda: previews.pop().destroy()))  # destroy lets the lock go
    assert sys.getrefcount(layer) == before


def test_run_lets_other_threads_go_on(worker):
    dialog = fenkui.Dialog("t", None, buttons=("OK", 5))
    marks = []
    GLib.timeout_add(20, lambda: marks.append(worker.count) and False)
    GLib.timeout_add(400, lambda: (marks.append(worker.count), dialog.response(5)) and False)
    guard = GLib.timeout_add(20000, lambda: dialog.response(-1) and False)
    try:
        assert dialog.run() == 5
    finally:
        GLib.source_remove(guard)
        dialog.destroy()
    # Between the two marks the main thread sat in run(): the worker only
    # advanced if run() released the lock.
    assert marks[1] - marks[0] > 1000
