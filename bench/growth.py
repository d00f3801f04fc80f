"""Figure 6, growth: how the time of one step grows with its size, for the
item combo boxes (every image passing and none), IntComboBox (rows from the
constructor and from append), IntStore (rows added, then the last one
looked up) and the page selector (pages set, a few selected far apart,
read back, the pages removed; every page selected and unselected at once;
the first half selected, then the second; pages added and removed under
partial selections; every page labelled, then all and none by the page
list's own keys; shown, a range taken with Shift+End and given back with
Shift+Home) and the long list of IntComboBox (a search typed, narrowed
and cleared). Each size is timed
alone, the best of a few repeats; the growth exponent between the two
largest sizes is log(t2 / t1) / log(n2 / n1): 1 is linear. Goal: at most 1.1.
"""
import gc
import math
import time

import fenk
import fenkui
from gi.repository import Gdk, GdkPixbuf, Gtk

from timing import Row

SIZES = (10, 100, 1_000, 10_000, 100_000)
QUICK_SIZES = (10, 100, 1_000, 10_000)
MAX_PAGES = 65_536  # the page selector's limit
GOAL = 1.1


def once(step):
    prepared = step()
    gc.disable()
    try:
        start = time.perf_counter()
        prepared()
        return time.perf_counter() - start
    finally:
        gc.enable()


def best_time(step, repeats):
    return min(once(step) for _ in range(repeats))


def interleaved_best_times(make_step, sizes, rounds=5):
    """The best time of each size, the sizes taking turns round by round:
    a slow patch of the machine hits the sizes of the exponent alike."""
    steps = [make_step(n) for n in sizes]
    best = [float("inf")] * len(sizes)
    for _ in range(rounds):
        for i, step in enumerate(steps):
            best[i] = min(best[i], once(step))
    return best


def items(n):
    pairs = []
    for i in range(n):
        pairs += [f"row {i}", i]
    return tuple(pairs)


def combo_step(n, passing):
    """ImageComboBox over n images, every one passing or none, then destroyed."""
    def prepare():
        def run():
            combo = fenkui.ImageComboBox(lambda image: passing)
            assert len(combo.get_model()) == (n if passing else 0)
            combo.destroy()
        return run
    return prepare


def int_combo_step(n, by_append):
    pairs = items(n)

    def prepare():
        def run():
            if by_append:
                combo = fenkui.IntComboBox()
                combo.append(pairs)
            else:
                combo = fenkui.IntComboBox(pairs)
            combo.set_active(n - 1)
            combo.destroy()
        return run
    return prepare


def int_store_step(n):
    def prepare():
        def run():
            store = fenkui.IntStore()
            for i in range(n):
                store.append((i, f"row {i}", None))
            assert store.lookup_by_value(n - 1) is not None
        return run
    return prepare


def pages_step(n):
    """Pages set, a few selected far apart, read back, all unselected, the
    pages removed."""
    pages = sorted({0, 1, n // 2, n - 1})

    def prepare():
        def run():
            selector = fenkui.PageSelector()
            selector.set_n_pages(n)
            selector.select_range(",".join(str(p + 1) for p in pages))
            assert selector.get_selected_pages() == tuple(pages)
            assert selector.get_selected_range()
            selector.select_page(n - 2)
            selector.unselect_all()
            selector.set_n_pages(0)
            selector.destroy()
        return run
    return prepare


def whole_pages_step(n):
    """Pages set, all selected, all unselected, all and none by range, all
    selected again, half the pages removed, destroyed with the rest selected:
    changes of every page at once."""
    def prepare():
        def run():
            selector = fenkui.PageSelector()
            selector.set_n_pages(n)
            selector.select_all()
            selector.unselect_all()
            selector.select_range(f"1-{n}")
            selector.select_range("")
            selector.select_all()
            selector.set_n_pages(n // 2)
            assert len(selector.get_selected_pages()) == n // 2
            selector.destroy()
        return run
    return prepare


def half_pages_step(n):
    """Pages set, the first half selected, then the second half instead: a
    change of every page that is neither all nor none."""
    half = n // 2

    def prepare():
        def run():
            selector = fenkui.PageSelector()
            selector.set_n_pages(n)
            selector.select_range(f"1-{half}")
            selector.select_range(f"{half + 1}-{n}")
            assert len(selector.get_selected_pages()) == n - half
            selector.unselect_all()
            selector.destroy()
        return run
    return prepare


def partial_pages_step(n):
    """Half the pages set with a selection, grown to n, half the selection
    unselected, a few pages (60 at most) removed and put back with pages
    selected: partial changes of many pages and counts changed under a
    selection."""
    half, quarter, few = n // 2, n // 4, min(60, n // 4)

    def prepare():
        def run():
            selector = fenkui.PageSelector()
            selector.set_n_pages(half)
            selector.select_range(f"2-{half}")
            selector.set_n_pages(n)
            selector.select_range(f"{quarter + 1}-{half}")
            selector.set_n_pages(n - few)
            selector.select_range(f"{quarter + 1}-")
            selector.set_n_pages(n)
            assert len(selector.get_selected_pages()) == n - few - quarter
            selector.destroy()
        return run
    return prepare


def page_list(selector):
    found = []

    def walk(widget):
        if isinstance(widget, Gtk.IconView):
            found.append(widget)
        elif isinstance(widget, Gtk.Container):
            widget.foreach(walk)
    walk(selector)
    return found[0]


def labelled_pages_step(n):
    """Every page labelled and given a thumbnail, then every page selected and
    unselected with the page list's own keys (its "select-all" and
    "unselect-all")."""
    thumbnail = GdkPixbuf.Pixbuf.new(GdkPixbuf.Colorspace.RGB, False, 8, 4, 3)

    def prepare():
        def run():
            selector = fenkui.PageSelector()
            selector.set_n_pages(n)
            for page in range(n):
                selector.set_page_label(page, "Page")
                selector.set_page_thumbnail(page, thumbnail)
            view = page_list(selector)
            view.emit("select-all")
            assert len(selector.get_selected_pages()) == n
            view.emit("unselect-all")
            selector.destroy()
        return run
    return prepare


def pump():
    while Gtk.events_pending():
        Gtk.main_iteration_do(False)


def key_press(widget, name, state):
    """A key press as the toplevel gets it from the X server."""
    keyval = Gdk.keyval_from_name(name)
    display = widget.get_display()
    keys = Gdk.Keymap.get_for_display(display).get_entries_for_keyval(keyval)[1]
    event = Gdk.Event.new(Gdk.EventType.KEY_PRESS)
    event.key.window = widget.get_toplevel().get_window()
    event.key.keyval, event.key.state = keyval, state
    event.key.hardware_keycode = keys[0].keycode
    event.set_device(display.get_default_seat().get_keyboard())
    Gtk.main_do_event(event)


SHOWN = []  # the windows of shift_range_step, destroyed outside its timing


def close_shown():
    while SHOWN:
        SHOWN.pop().destroy()
    pump()


def shift_range_step(n):
    """A shown page selector of n pages, two a row, the second page
    selected: a range taken from it with Shift+End (every page from the
    second on), then given back with Shift+Home (the first row)."""
    def prepare():
        close_shown()
        selector = fenkui.PageSelector()
        selector.set_n_pages(n)
        view = page_list(selector)
        view.set_columns(2)
        window = Gtk.Window()
        SHOWN.append(window)
        window.set_default_size(400, 500)
        window.add(selector)
        window.show_all()
        pump()
        focus = Gdk.Event.new(Gdk.EventType.FOCUS_CHANGE)
        focus.focus_change.window = window.get_window()
        focus.focus_change.in_ = 1
        window.event(focus)  # the window made the active one
        view.grab_focus()
        for key in ("Home", "Right"):  # the cursor and the range's anchor on the second page
            key_press(view, key, 0)
        pump()
        assert selector.get_selected_pages() == (1,)

        def run():
            key_press(view, "End", Gdk.ModifierType.SHIFT_MASK)
            assert len(selector.get_selected_pages()) == n - 1
            key_press(view, "Home", Gdk.ModifierType.SHIFT_MASK)
            assert selector.get_selected_pages() == (0, 1)
        return run
    return prepare


def long_list_parts():
    """The search entry and the list of the long list shown."""
    popup, = [w for w in Gtk.Window.list_toplevels()
              if w.get_name() == "fenk-int-combo-box-popup" and w.get_visible()]
    entry, scrolled = popup.get_child().get_children()
    return entry, scrolled.get_child()


def long_list_search_step(n):
    """IntComboBox of n rows shown, its long list open: "row 1", "row 12"
    and "" typed in its search entry, each shown."""
    pairs = items(n)

    def prepare():
        close_shown()
        combo = fenkui.IntComboBox(pairs)
        window = Gtk.Window()
        SHOWN.append(window)
        window.add(combo)
        window.show_all()
        pump()
        combo.popup()
        pump()
        entry, view = long_list_parts()

        def run():
            for text in ("row 1", "row 12", ""):
                entry.set_text(text)
                pump()
            assert len(view.props.model) == n
        return run
    return prepare


def curve_text(times):
    return "/".join(f"{t * 1e3:.3g}" for t in times) + " ms"


def growth_row(subject, sizes, times):
    n1, n2 = sizes[-2], sizes[-1]
    exponent = math.log(times[-1] / times[-2]) / math.log(n2 / n1)
    return Row("6 growth", f"{subject} at {', '.join(f'{n:,}' for n in sizes)}",
               curve_text(times), f"exponent {n1:,} to {n2:,}", "", exponent,
               f"<= {GOAL}", exponent <= GOAL)


def repeats_for(n):
    return 2 if n >= 100_000 else 3 if n >= 10_000 else 7


def run(quick):
    sizes = QUICK_SIZES if quick else SIZES
    rows = []
    for label, step in [
            ("IntComboBox(items), last set active", lambda n: int_combo_step(n, False)),
            ("IntComboBox.append(items), last set active", lambda n: int_combo_step(n, True)),
            ("IntStore rows added, last looked up", int_store_step)]:
        rows.append(growth_row(label, sizes, interleaved_best_times(step, sizes)))
    page_sizes = tuple(min(n, MAX_PAGES) for n in sizes)
    for label, step, step_sizes in [
            ("PageSelector pages, range, read, unselect", pages_step, page_sizes),
            ("PageSelector every page selected and unselected at once", whole_pages_step,
             page_sizes),
            ("PageSelector first half selected, then the second", half_pages_step, page_sizes),
            ("PageSelector pages added and removed under partial selections", partial_pages_step,
             page_sizes),
            ("PageSelector pages labelled, all and none by the page list's keys",
             labelled_pages_step, page_sizes),
            ("PageSelector shown, Shift+End from the second page, Shift+Home", shift_range_step,
             page_sizes)]:
        rows.append(growth_row(label, step_sizes, interleaved_best_times(step, step_sizes)))
        close_shown()
    long_sizes = tuple(n for n in sizes if n >= 1_000)  # below 257 rows a menu
    rows.append(growth_row("IntComboBox long list, a search typed, narrowed and cleared",
                           long_sizes, interleaved_best_times(long_list_search_step, long_sizes)))
    close_shown()
    for passing, label in [(True, "every image passes"), (False, "no image passes")]:
        times = []
        for n in sizes:
            images = [fenk.Image(1, 1) for _ in range(n)]
            try:
                times.append(best_time(combo_step(n, passing), repeats_for(n)))
            finally:
                for image in images:
                    image.delete()
        rows.append(growth_row(f"ImageComboBox, {label}", sizes, times))
    return rows
