"""Figure 9, the long list: an IntComboBox of N rows shown, its long list
opened and its rows drawn once, against the stock list of the same rows
side by side (a Gtk.TreeView in fixed-height mode, as the long list was
before, given the same store and drawn once). Each is a fresh widget of a
shown window (a first opening), the best of a few; the drawing goes into an
image of the list's size, so that what is timed is the work and not the
wait for the next frame. Goal: the long list opens within a frame (16 ms)
at any size, by laying out only the rows it shows.
"""
import cairo
import gc
import time

import fenkui
from gi.repository import Gtk

from timing import Row

SIZES = (1_000, 10_000, 100_000, 1_000_000)
QUICK_SIZES = (1_000, 100_000)
FRAME = 0.016


def pump():
    while Gtk.events_pending():
        Gtk.main_iteration_do(False)


def draw_once(widget):
    # Lay out first, as the next frame would: GTK refuses to draw a widget
    # whose allocation is still pending.
    widget.get_toplevel().check_resize()
    surface = cairo.ImageSurface(cairo.FORMAT_RGB24, max(1, widget.get_allocated_width()),
                                 max(1, widget.get_allocated_height()))
    widget.draw(cairo.Context(surface))


def shown(child):
    window = Gtk.Window()
    window.add(child)
    window.show_all()
    pump()
    return window


def long_list_open(pairs):
    """Seconds from popup() to the list's rows drawn, on a new combo box."""
    combo = fenkui.IntComboBox(pairs)
    combo.set_active(len(pairs) // 4)
    window = shown(combo)
    gc.disable()
    try:
        start = time.perf_counter()
        combo.popup()
        popup, = [w for w in Gtk.Window.list_toplevels()
                  if w.get_name() == "fenk-int-combo-box-popup" and w.get_visible()]
        view = popup.get_child().get_children()[1].get_child()
        draw_once(view)
        elapsed = time.perf_counter() - start
    finally:
        gc.enable()
    assert len(view.props.model) == len(pairs) // 2
    combo.popdown()
    window.destroy()
    return elapsed


def tree_view_open(store):
    """Seconds from set_model to the rows drawn, on a new fixed-height tree
    view of the same size as the long list's."""
    view = Gtk.TreeView()
    view.set_fixed_height_mode(True)
    view.set_headers_visible(False)
    column = Gtk.TreeViewColumn(None, Gtk.CellRendererText(), text=1)
    column.set_sizing(Gtk.TreeViewColumnSizing.FIXED)
    view.append_column(column)
    scrolled = Gtk.ScrolledWindow()
    scrolled.set_min_content_height(300)
    scrolled.add(view)
    window = shown(scrolled)
    gc.disable()
    try:
        start = time.perf_counter()
        view.set_model(store)
        view.scroll_to_cell(Gtk.TreePath(len(store) // 4), None, False, 0, 0)
        draw_once(view)
        elapsed = time.perf_counter() - start
    finally:
        gc.enable()
    window.destroy()
    return elapsed


def run(quick):
    rows = []
    for n in QUICK_SIZES if quick else SIZES:
        pairs = tuple(x for i in range(n) for x in (f"row {i}", i))
        store = fenkui.IntComboBox(pairs).get_model()
        repeats = 3 if n >= 1_000_000 else 5
        mine = reference = float("inf")
        for _ in range(repeats):  # interleaved: a slow patch hits both alike
            mine = min(mine, long_list_open(pairs))
            reference = min(reference, tree_view_open(store))
        rows.append(Row("7 long list", f"IntComboBox long list opened and drawn, {n:,} rows",
                        f"{mine * 1e3:.2f} ms", "Gtk.TreeView of the rows set and drawn",
                        f"{reference * 1e3:.2f} ms", reference / mine, "<= 16 ms",
                        mine <= FRAME))
    return rows
