"""A plug-in that runs the main loop while another Python thread computes:
the host's callbacks into Python (help, sensitivity, constraint, the
release of a kept drawable) take the interpreter lock, and `run` lets the
other thread go on. And a plug-in whose threads create and delete editor
objects while widgets draw from the editor's state without that lock."""
import sys
import threading
import time

import pytest

import fenk
import fenkui
from gi.repository import GLib, Gtk

from dialogs_fixtures import find, help_button
from test_dialogs_procbrowser import listed, search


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


def main_loop(steps, limit_ms=60000):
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


# ------------------------------------------- the editor's state, shared

class Churn:
    """A Python thread that creates and deletes editor objects (images,
    layers, channels, vectors) in a loop until stopped; each deletion frees
    what the state held for it. .rounds counts its loops; .errors holds what
    it raised (the test fails on any)."""

    def __init__(self, image, drawable=None):
        self.image = image          # the image it adds items to and deletes them from
        self.drawable = drawable    # written to (pixels change under a redraw)
        self.rounds = 0
        self.errors = []
        self._stop = threading.Event()
        self._thread = threading.Thread(target=self._run, daemon=True)

    def _run(self):
        try:
            while not self._stop.is_set():
                fenk.Vectors(self.image, "v").delete()
                fenk.Channel(self.image, "c", 64, 64).delete()
                layer = fenk.Layer(self.image, "l", 64, 64)
                other = fenk.Image(8, 8)
                fenk.Layer(other, "o", 8, 8)
                other.delete()  # and its layer
                layer.delete()
                if self.drawable is not None and self.rounds % 8 == 0:
                    self.drawable.fill(bytes((self.rounds % 256,)) * self.drawable.bpp)
                self.rounds += 1
        except Exception as error:  # noqa: BLE001  (reported on exit)
            self.errors.append(error)

    def __enter__(self):
        self._old_interval = sys.getswitchinterval()
        sys.setswitchinterval(0.0005)
        self._thread.start()
        return self

    def __exit__(self, *exc):
        self._stop.set()
        self._thread.join(timeout=10)
        sys.setswitchinterval(self._old_interval)
        assert not self._thread.is_alive()
        assert self.errors == []


def for_a_while(seconds, action, least=20):
    """Does action(i) for i = 0, 1, ... until `seconds` have passed and it ran
    at least `least` times."""
    deadline, i = time.monotonic() + seconds, 0
    while i < least or time.monotonic() < deadline:
        action(i)
        i += 1
    return i


@pytest.fixture
def big_layer():
    image = fenk.Image(2000, 2000)
    layer = fenk.Layer(image, "big", 2000, 2000, fenk.RGBA_IMAGE)
    yield layer
    if image.ID in [i.ID for i in fenk.image_list()]:
        image.delete()


def redrawer(preview):
    """redraw(i): makes the preview read its drawable again, from inside the
    toolkit's calls (gi lets the interpreter lock go around them), as the
    main loop does: the preview toggle off (a redraw of the source) and, in
    a scrolled preview, a step of its scrollbars (a redraw at the new
    position)."""
    toggle = find(preview, Gtk.CheckButton)[0]
    adjustments = [bar.get_adjustment() for bar in find(preview, Gtk.Scrollbar)]

    def redraw(i):
        toggle.set_active(i % 2 == 1)  # off: draws at once
        for k, adjustment in enumerate(adjustments):
            span = max(adjustment.get_upper() - adjustment.get_page_size(), 1)
            adjustment.set_value((i * (37 + 16 * k)) % span)
    return redraw


def shown(preview):
    window = Gtk.Window()
    window.add(preview)
    window.show_all()
    return window


PREVIEWS = [fenkui.DrawablePreview, fenkui.ZoomPreview, fenkui.AspectPreview]


@pytest.mark.parametrize("cls", PREVIEWS)
def test_preview_redraws_while_a_thread_changes_the_state(big_layer, cls):
    preview = cls(big_layer)
    preview.get_area().set_max_size(300, 300)
    window = shown(preview)
    try:
        with Churn(big_layer.image, drawable=big_layer) as churn:
            for_a_while(0.5, redrawer(preview))
        assert churn.rounds > 10
    finally:
        window.destroy()


@pytest.mark.parametrize("cls", PREVIEWS)
def test_previews_redraw_while_a_thread_deletes_their_drawables(cls):
    images = [fenk.Image(600, 600) for _ in range(6)]
    layers = [fenk.Layer(image, "shown", 600, 600) for image in images]
    previews = [cls(layer) for layer in layers]
    box = Gtk.Box()
    for preview in previews:
        preview.get_area().set_max_size(200, 200)
        box.add(preview)
    window = shown(box)
    redraws = [redrawer(preview) for preview in previews]
    done = threading.Event()
    drawn = [0]

    def delete_one_by_one():
        for image, layer in zip(images, layers):
            # Pixels set under the redraws, then gone, while they go on.
            start, deadline = drawn[0], time.monotonic() + 2
            while drawn[0] < start + 12 and time.monotonic() < deadline:
                layer.fill(bytes((drawn[0] % 256, 0, 0, 255)))
                time.sleep(0.001)
            image.delete()
        done.set()

    def redraw(i):
        redraws[i % len(redraws)](i // len(redraws))
        drawn[0] += 1

    thread = threading.Thread(target=delete_one_by_one, daemon=True)
    try:
        thread.start()
        i = 0
        while not done.wait(0) and i < 20000:
            redraw(i)
            i += 1
        thread.join(timeout=10)
        assert done.is_set()
        for i, redraw in enumerate(redraws * 2):
            redraw(i)  # the drawables are gone: nothing to draw, no crash
    finally:
        window.destroy()


ITEM_COMBOS = [fenkui.ImageComboBox, fenkui.DrawableComboBox, fenkui.ChannelComboBox,
               fenkui.LayerComboBox, fenkui.VectorsComboBox]


@pytest.mark.parametrize("cls", ITEM_COMBOS)
def test_item_combo_boxes_rebuilt_while_a_thread_changes_the_state(layer, cls):
    def constraint(*args):
        sum(range(50))  # Python work: the other thread runs in between
        return True

    with Churn(layer.image) as churn:
        def build(i):
            combo = cls(constraint if i % 2 else None)
            for row in combo.get_model():
                assert row[1]  # every row has its label
            combo.destroy()
        for_a_while(0.5, build)
    assert churn.rounds > 10


def test_procedure_browser_searched_while_a_thread_changes_the_state(layer):
    dialog = fenkui.ProcBrowserDialog(None, None)
    try:
        with Churn(layer.image):
            for_a_while(0.5, lambda i: search(dialog, ("layer", "blur", "image", "")[i % 4]))
        search(dialog, "fenk-layer")
        assert listed(dialog) and all("layer" in name for name in listed(dialog))
    finally:
        dialog.destroy()


def test_dialog_run_waits_while_a_thread_changes_the_state(big_layer):
    dialog = fenkui.Dialog("t", None, buttons=("OK", 5))
    preview = fenkui.DrawablePreview(big_layer)
    dialog.get_content_area().add(preview)
    dialog.show_all()
    ticks = [0]
    running = {}

    def redraw():
        preview.set_position((ticks[0] * 41) % 1900, 0)
        preview.queue_draw()
        ticks[0] += 1
        # Ends once both sides have made progress (a loaded machine is slow).
        churn = running.get("churn")
        if ticks[0] > 5 and churn is not None and churn.rounds > 10:
            dialog.response(5)
        return True

    source = GLib.timeout_add(5, redraw)
    guard = GLib.timeout_add(20000, lambda: dialog.response(-1) and False)
    try:
        with Churn(big_layer.image, drawable=big_layer) as churn:
            running["churn"] = churn
            assert dialog.run() == 5
        assert churn.rounds > 10 and ticks[0] > 5
    finally:
        GLib.source_remove(source)
        GLib.source_remove(guard)
        dialog.destroy()


def test_progress_reported_from_a_thread_reaches_the_bars():
    bars = [fenkui.ProgressBar() for _ in range(3)]
    churned = [0]

    def report():
        deadline, i = time.monotonic() + 40, 0
        while churned[0] < 150 and time.monotonic() < deadline:
            fenk.progress_init("step %d" % i) if i % 100 == 0 else fenk.progress_update(i % 100 / 100)
            i += 1
        fenk.progress_init("done")
        fenk.progress_update(0.75)

    thread = threading.Thread(target=report, daemon=True)
    thread.start()

    def churn_bars():
        if not thread.is_alive():
            return False
        bars.append(fenkui.ProgressBar())  # installed and
        bars.pop(0).destroy()              # uninstalled while the thread reports
        churned[0] += 1
        return True
    assert main_loop(churn_bars)
    thread.join(timeout=10)
    assert churned[0] >= 150
    assert main_loop(repeat(20, lambda: None))  # the passed-on reports are shown
    assert all((bar.get_text(), bar.get_fraction()) == ("done", 0.75) for bar in bars)
    for bar in bars:
        bar.destroy()
