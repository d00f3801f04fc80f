"""Figure 7, views: what a person waits for in a preview and in the page
selector, each against its reference in the same run.

- A filtered zoom preview, 512x512 over an 8000x8000 layer, moved (its
  position set) with a frame clock at rest: the time from the move to the
  first frame painted with the plug-in's result (its "invalidated" handler
  inverts the visible pixels), against the time from the same move to the
  first frame of a preview that shows the layer unfiltered plus the filter's
  own work (get_source, invert, draw_buffer) timed alone. Goal: at most
  1.5 (the result waits for no other frame: a frame later it took 8 times
  the reference).
- A page selector of 65,536 pages (the most it takes): shown, then its
  window widened, against GTK's icon view of the same pages (thumbnail and
  label columns, the same item width) in a window of the same size. Goal:
  at most 0.25 of GTK's.

Medians of interleaved rounds.
"""
import statistics
import time

import fenk
import fenkui
from gi.repository import GdkPixbuf, GLib, Gtk

from timing import Row

LAYER = 8000
VIEW = 512
PAGES = 65536
FRAME_GOAL = 1.5
PAGES_GOAL = 0.25


def pump():
    while Gtk.events_pending():
        Gtk.main_iteration_do(False)


def until(predicate, timeout=60.0):
    """Runs the main loop until predicate() is true (polled between events,
    so that a wait for time to pass ends too)."""
    deadline = time.monotonic() + timeout
    while not predicate():
        if time.monotonic() > deadline:
            raise RuntimeError("the bench waited in vain")
        if Gtk.events_pending():
            Gtk.main_iteration_do(False)
        else:
            time.sleep(0.0002)


INVERT = bytes(range(255, -1, -1))


class ShownPreview:
    """A zoom preview of the layer in a window, filtered or not; counts its
    frames and the results drawn."""

    def __init__(self, layer, filtered):
        self.preview = fenkui.ZoomPreview(layer)
        self.preview.get_area().set_max_size(VIEW, VIEW)
        self.preview.set_update(filtered)
        self.frames = self.results = 0
        self.painted_at = 0
        self.frame_of_result = None
        if filtered:
            self.preview.connect("invalidated", self.filter)
        self.preview.get_area().connect_after("draw", self.painted)
        self.window = Gtk.Window()
        self.window.add(self.preview)
        self.window.show_all()
        until(lambda: self.frames > 0 and (not filtered or self.results > 0))

    def filter(self, preview):
        pixels, width, _height, bpp = preview.get_source()
        preview.draw_buffer(pixels.translate(INVERT), width * bpp)
        self.results += 1

    def painted(self, *_):
        self.frames += 1
        self.painted_at = GLib.get_monotonic_time()

    def at_rest(self):
        # Nothing painted for two frames: the next frame comes at once.
        until(lambda: GLib.get_monotonic_time() - self.painted_at > 40_000)

    def move_to_frame(self, x, y, filtered):
        """Seconds from a move to its first frame (with the result drawn)."""
        self.at_rest()
        frames, results = self.frames, self.results
        start = time.perf_counter()
        self.preview.set_position(x, y)
        # The first frame after the move; filtered, it must show the result.
        until(lambda: self.frames > frames)
        elapsed = time.perf_counter() - start
        if filtered and self.results == results:
            until(lambda: self.results > results and self.frames > frames + 1)
            elapsed = time.perf_counter() - start
        return elapsed

    def filter_alone(self):
        start = time.perf_counter()
        self.filter(self.preview)
        return time.perf_counter() - start

    def close(self):
        self.window.destroy()
        pump()


def preview_rows(quick):
    image = fenk.Image(LAYER, LAYER)
    layer = fenk.Layer(image, "bench", LAYER, LAYER, fenk.RGB_IMAGE)
    row = bytes(range(256)) * (LAYER * 3 // 256 + 1)
    layer.set_pixels(0, 0, LAYER, LAYER, row[:LAYER * 3] * LAYER)
    filtered, raw = ShownPreview(layer, True), ShownPreview(layer, False)
    subject, reference = [], []
    try:
        for i in range(10 if quick else 40):
            x, y = (1000 + 37 * i) % (LAYER - VIEW), (2000 + 53 * i) % (LAYER - VIEW)
            subject.append(filtered.move_to_frame(x, y, True))
            reference.append(raw.move_to_frame(x, y, False) + filtered.filter_alone())
    finally:
        filtered.close()
        raw.close()
        image.delete()
    s, r = statistics.median(subject), statistics.median(reference)
    return [Row("7 views", f"ZoomPreview {VIEW}x{VIEW} of {LAYER}x{LAYER}, filtered: "
                "a move to its first frame", f"{s * 1e3:.2f} ms",
                "a move to an unfiltered frame + the filter alone", f"{r * 1e3:.2f} ms",
                s / r, f"<= {FRAME_GOAL}", s / r <= FRAME_GOAL)]


def icon_view_of(n):
    store = Gtk.ListStore(GdkPixbuf.Pixbuf, str)
    for i in range(n):
        store.insert_with_valuesv(-1, [1], [f"Page {i + 1}"])
    view = Gtk.IconView(model=store, pixbuf_column=0, text_column=1,
                        selection_mode=Gtk.SelectionMode.MULTIPLE, item_width=80)
    scrolled = Gtk.ScrolledWindow(hscrollbar_policy=Gtk.PolicyType.NEVER)
    scrolled.add(view)
    return scrolled, view


def selector_of(n):
    selector = fenkui.PageSelector()
    selector.set_n_pages(n)
    view = selector
    stack = [selector]
    while stack:
        widget = stack.pop()
        if isinstance(widget, Gtk.IconView):
            view = widget
        elif isinstance(widget, Gtk.Container):
            stack.extend(widget.get_children())
    return selector, view


def show_and_widen(make, n):
    """Seconds to show the widget made by make(n) in a 600x420 window (until
    its view has laid out and drawn) and to widen that window to 800."""
    widget, view = make(n)
    drawn = []
    view.connect_after("draw", lambda *a: drawn.append(1))
    window = Gtk.Window()
    window.set_default_size(600, 420)
    window.add(widget)
    start = time.perf_counter()
    window.show_all()
    until(lambda: drawn)
    shown = time.perf_counter() - start
    del drawn[:]
    start = time.perf_counter()
    window.resize(800, 420)
    until(lambda: window.get_allocated_width() == 800 and drawn)
    widened = time.perf_counter() - start
    window.destroy()
    pump()
    return shown, widened


def page_rows(quick):
    n = 10_000 if quick else PAGES
    ours, gtk = [], []
    for _ in range(2 if quick else 3):
        ours.append(show_and_widen(selector_of, n))
        gtk.append(show_and_widen(icon_view_of, n))
    rows = []
    for k, what in enumerate(("shown", "widened")):
        s = statistics.median(t[k] for t in ours)
        r = statistics.median(t[k] for t in gtk)
        rows.append(Row("7 views", f"PageSelector of {n:,} pages {what}", f"{s * 1e3:.0f} ms",
                        f"GTK's icon view of the same pages {what}", f"{r * 1e3:.0f} ms", s / r,
                        f"<= {PAGES_GOAL}", s / r <= PAGES_GOAL))
    return rows


def run(quick):
    return preview_rows(quick) + page_rows(quick)
