"""Entries with mouse and keyboard: the memory size entry's unit menu, typing
number pairs, sizes and values (in English and German number forms), and
placing an image in a smaller canvas by dragging."""
from collections import Counter

import pytest

import fenkui
from gi.repository import GdkPixbuf, GObject, Gtk

from entries_fixtures import german_numbers  # noqa: F401 (fixture)
from input_fixtures import descendants, desktop, window  # noqa: F401 (fixtures)

MiB, GiB = 1 << 20, 1 << 30


def choose_from_menu(desktop, combo, text):
    """Opens the combo box's menu with a click and clicks the item."""
    index = [row[0] for row in combo.get_model()].index(text)
    desktop.click(combo)
    menus = []

    def menu_shown():
        menus[:] = [m for m in Gtk.Menu.get_for_attach_widget(combo) if m.get_mapped()]
        return bool(menus) and menus[0].get_children()[index].get_mapped()

    assert desktop.until(menu_shown), "the menu did not open"
    desktop.click(menus[0].get_children()[index])


def test_memsize_unit_change_keeps_the_size(desktop, window):
    entry = fenkui.MemsizeEntry(64 * MiB, MiB, 4 * GiB)
    spin, units = entry.get_children()
    window(entry, 260, 50)
    choose_from_menu(desktop, units, "GiB")
    assert desktop.until(lambda: units.get_active_text() == "GiB")
    assert entry.get_value() == 64 * MiB and spin.get_text() == "0.0625"
    desktop.screenshot("memsize_in_gib")
    # Tabbing out writes back what the spin button shows: still the same size.
    desktop.focus(spin)
    desktop.key("Tab")
    assert entry.get_value() == 64 * MiB
    # A size typed in the unit shown.
    desktop.focus(spin)
    desktop.key("ctrl+a")
    desktop.type("0.5")
    desktop.key("Return")
    assert desktop.until(lambda: entry.get_value() == 512 * MiB)
    # Back to MiB: the same size, as a whole number of it.
    choose_from_menu(desktop, units, "MiB")
    assert desktop.until(lambda: spin.get_text() == "512")
    assert entry.get_value() == 512 * MiB


def test_number_pair_typed_and_shown(desktop, window):
    pair = fenkui.NumberPairEntry(":x", True, 0.001, 10000.0)
    other = Gtk.Entry()
    box = Gtk.Box(orientation=Gtk.Orientation.VERTICAL, spacing=6)
    box.pack_start(pair, False, False, 0)
    box.pack_start(other, False, False, 0)
    window(box, 260, 80)
    desktop.focus(pair)
    desktop.key("ctrl+a")
    desktop.type("640x480")
    desktop.key("Return")
    assert desktop.until(lambda: pair.get_values() == (640.0, 480.0))
    assert pair.get_text() == "4:3"
    # What a unit change leaves: shown to three decimals, kept exact, and
    # not read back when the focus leaves unedited text.
    pair.set_values(141.7322835, 100.5669291)
    assert pair.get_text() == "141.732:100.567"
    desktop.focus(pair)
    desktop.focus(other)
    assert pair.get_values() == (141.7322835, 100.5669291)
    desktop.screenshot("number_pair_rounded")


def type_into(desktop, widget, text):
    desktop.focus(widget)
    desktop.key("ctrl+a")
    desktop.type(text)
    desktop.key("Return")


def test_size_entry_takes_what_the_user_sees(desktop, window):
    # A pixel field shows whole pixels: what is typed is taken as shown,
    # units and sums are understood, anything else comes back as it was.
    entry = GObject.new(fenkui.SizeEntry, number_of_fields=1, unit=0, show_refval=False,
                        spinbutton_width=10, update_policy=fenkui.SIZE_ENTRY_UPDATE_SIZE)
    entry.set_resolution(0, 72.0, 1)
    entry.set_refval_boundaries(0, 0.0, 10000.0)
    spin = entry.get_help_widget(0)
    window(entry, 300, 60)
    for typed, pixels in [("12.7", 13.0), ("3in", 216.0), ("100+50", 150.0), ("7 apples", 150.0)]:
        type_into(desktop, spin, typed)
        assert desktop.until(lambda: spin.get_text() == "%d" % pixels), (typed, spin.get_text())
        assert (entry.get_value(0), entry.get_refval(0)) == (pixels, pixels), typed
        desktop.screenshot("size_entry_typed_" + typed)


def test_memsize_fraction_of_a_whole_unit(desktop, window):
    entry = fenkui.MemsizeEntry(64 * MiB, 0, 4 * GiB)
    spin, units = entry.get_children()
    window(entry, 260, 50)
    assert (spin.get_text(), units.get_active_text()) == ("64", "MiB")
    type_into(desktop, spin, "0.5")
    assert desktop.until(lambda: entry.get_value() == MiB // 2), entry.get_value()
    assert (spin.get_text(), units.get_active_text()) == ("0.5", "MiB")
    type_into(desktop, spin, "2 GiB")
    assert desktop.until(lambda: entry.get_value() == 2 * GiB)
    assert (spin.get_text(), units.get_active_text()) == ("2", "GiB")
    desktop.screenshot("memsize_typed_fraction")


def test_numbers_in_german(desktop, window, german_numbers):
    # The pair shows its numbers as the spin buttons beside it do, and
    # takes them typed that way; the memory size takes a German fraction.
    pair = fenkui.NumberPairEntry(":x,/", False, 0.001, 10000.0)
    pair.set_values(1.25, 1.0)
    spin = Gtk.SpinButton.new_with_range(0.0, 10.0, 0.01)
    spin.set_value(1.6)
    memsize = fenkui.MemsizeEntry(64 * MiB, 0, 4 * GiB)
    memsize_spin, _ = memsize.get_children()
    box = Gtk.Box(orientation=Gtk.Orientation.VERTICAL, spacing=6)
    for widget in (pair, spin, memsize):
        box.pack_start(widget, False, False, 0)
    window(box, 300, 140)
    assert (pair.get_text(), spin.get_text()) == ("1,25:1", "1,60")
    desktop.screenshot("numbers_in_german")
    type_into(desktop, pair, "2,5:1")
    assert desktop.until(lambda: pair.get_values() == (2.5, 1.0)), pair.get_text()
    assert pair.get_text() == "2,5:1"
    type_into(desktop, memsize_spin, "0,25")
    assert desktop.until(lambda: memsize.get_value() == MiB // 4), memsize.get_value()
    assert memsize_spin.get_text() == "0,25"
    desktop.screenshot("numbers_in_german_typed")


def test_offset_area_shows_the_kept_region_and_drags(desktop, window):
    area = fenkui.OffsetArea(100, 100)
    area.set_size(50, 50)  # the canvas: smaller than the image
    area.set_offsets(-25, -25)
    moves = []
    area.connect("offsets-changed", lambda _a, x, y: moves.append((x, y)))
    window(area, 200, 200)
    assert desktop.until(lambda: area.get_allocated_width() >= 100)
    shot = desktop.screenshot("offset_area_canvas_smaller")
    width, height = area.get_allocated_width(), area.get_allocated_height()
    inside = desktop.pixel(shot, *desktop.point(area))
    outside = desktop.pixel(shot, *desktop.point(area, width // 2, height // 2 - width // 3))
    assert sum(outside) < sum(inside) * 0.7, (inside, outside)  # the cut part is dimmed
    # The canvas's frame is drawn over the image: seen along the centre column.
    column = [desktop.pixel(shot, *desktop.point(area, width // 2, y)) for y in range(height)]
    assert (255, 217, 51) in column and (0, 0, 0) in column
    desktop.drag(area, (width // 2, height // 2), (width // 2 + 24, height // 2 - 12))
    assert moves and moves[-1][0] > -25 and moves[-1][1] < -25
    desktop.screenshot("offset_area_dragged")


def page_list(selector):
    return next(w for w in descendants(selector) if isinstance(w, Gtk.IconView))


def page_grid(view, pages):
    """(row, column) of each page in the shown view."""
    return {page: (view.get_item_row(Gtk.TreePath.new_from_indices([page])),
                   view.get_item_column(Gtk.TreePath.new_from_indices([page])))
            for page in pages}


def test_pages_clicked_and_keyed_over_a_large_selection(desktop, window):
    # Clicks and keys that replace a large selection: the page list clears
    # it in one walk before GTK's own handling (which would tell the
    # accessible of each page), and puts it back when GTK changes nothing.
    n = 2000
    selector = fenkui.PageSelector()
    selector.set_n_pages(n)
    window(selector, 600, 420)
    view = page_list(selector)
    seen = []
    selector.connect("selection-changed", lambda s: seen.append(s.get_selected_pages()))

    def page_point(page):
        rect = view.get_cell_rect(Gtk.TreePath.new_from_indices([page]))[1]
        return rect.x + rect.width // 2, rect.y + rect.height // 3

    def step(action, wanted):
        selector.select_all()
        del seen[:]
        action()
        assert desktop.until(lambda: selector.get_selected_pages() == wanted), \
            (selector.get_selected_range(), wanted)
        assert len(seen) == 1
        assert tuple(sorted(p.get_indices()[0] for p in view.get_selected_items())) == wanted

    step(lambda: desktop.click(view, *page_point(2)), (2,))
    assert view.has_focus()
    # Between two pages (a rubber band that takes none): none selected.
    first = view.get_cell_rect(Gtk.TreePath.new_from_indices([0]))[1]
    step(lambda: desktop.click(view, first.x + first.width + view.get_column_spacing() // 2,
                               page_point(0)[1]), ())
    # A Shift-click takes the pages from the one clicked before, in order,
    # whatever rows they are on.
    assert page_grid(view, [2])[2][0] != page_grid(view, [8])[8][0]

    def shift_click():
        desktop.xdotool("keydown", "shift")
        desktop.click(view, *page_point(8))
        desktop.xdotool("keyup", "shift")
    step(lambda: desktop.click(view, *page_point(2)), (2,))
    step(shift_click, tuple(range(2, 9)))
    step(lambda: desktop.key("Right"), (9,))

    def ctrl_click():
        desktop.xdotool("keydown", "ctrl")
        desktop.click(view, *page_point(4))
        desktop.xdotool("keyup", "ctrl")
    step(ctrl_click, tuple(p for p in range(n) if p != 4))
    desktop.screenshot("pages over a large selection")
    # Shift+Ctrl+A and Ctrl+A: the view's own none and all.
    desktop.key("shift+ctrl+a")
    assert desktop.until(lambda: selector.get_selected_pages() == ())
    desktop.key("ctrl+a")
    assert desktop.until(lambda: len(selector.get_selected_pages()) == n)
    # The cursor at the last page: Right moves nowhere, the selection stays.
    view.set_cursor(Gtk.TreePath.new_from_indices([n - 1]), None, False)
    del seen[:]
    desktop.key("Right")
    desktop.settle()
    assert seen == [] and len(selector.get_selected_pages()) == n
    assert len(view.get_selected_items()) == n


@pytest.mark.parametrize("direction", [Gtk.TextDirection.LTR, Gtk.TextDirection.RTL])
def test_ruler_numbers_its_first_tick(desktop, window, direction):
    ruler = fenkui.Ruler(Gtk.Orientation.HORIZONTAL, 0.0, 100.0, 100.0)
    ruler.set_direction(direction)
    ruler.set_size_request(400, -1)
    box = Gtk.Box(orientation=Gtk.Orientation.VERTICAL)
    box.pack_start(ruler, False, False, 0)
    window(box, 420, 60)
    assert desktop.until(lambda: ruler.get_allocated_width() >= 400)
    shot = desktop.screenshot("ruler_" + direction.value_nick)
    # The "0" at the left end, beside its tick: glyph pixels just right of
    # the tick, in the numbers' band at the top.
    band = Counter(desktop.pixel(shot, *desktop.point(ruler, x, 5)) for x in range(400))
    background = band.most_common(1)[0][0]
    dark = [(x, y) for x in range(2, 12) for y in range(1, 10)
            if sum(desktop.pixel(shot, *desktop.point(ruler, x, y))) < sum(background) - 150]
    assert len(dark) >= 4, dark


@pytest.mark.parametrize("direction", [Gtk.TextDirection.LTR, Gtk.TextDirection.RTL])
def test_shift_takes_the_pages_in_between(desktop, window, direction):
    selector = fenkui.PageSelector()
    selector.set_n_pages(20)
    selector.set_direction(direction)
    for widget in descendants(selector):
        widget.set_direction(direction)
    window(selector, 600, 420)
    view = page_list(selector)
    entry = next(w for w in descendants(selector) if isinstance(w, Gtk.Entry))
    assert desktop.until(lambda: view.get_item_row(Gtk.TreePath.new_from_indices([19])) > 0)
    columns = sum(1 for page in range(20)
                  if view.get_item_row(Gtk.TreePath.new_from_indices([page])) == 0)
    assert 2 < columns < 7  # pages 2 and 7 on two rows

    def page_point(page):
        rect = view.get_cell_rect(Gtk.TreePath.new_from_indices([page]))[1]
        return rect.x + rect.width // 2, rect.y + rect.height // 3

    def with_key(key, page):
        desktop.xdotool("keydown", key)
        desktop.click(view, *page_point(page))
        desktop.xdotool("keyup", key)

    desktop.click(view, *page_point(1))  # page 2
    assert desktop.until(lambda: entry.get_text() == "2")
    with_key("shift", 6)  # to page 7
    assert desktop.until(lambda: entry.get_text() == "2-7"), entry.get_text()
    desktop.screenshot("pages_shift_click_" + direction.value_nick)
    desktop.key("shift+Down")  # a row further: still from page 2
    assert desktop.until(lambda: entry.get_text() == "2-%d" % (7 + columns)), entry.get_text()
    desktop.key("shift+End")
    assert desktop.until(lambda: entry.get_text() == "2-20"), entry.get_text()
    desktop.key("shift+Home")
    assert desktop.until(lambda: entry.get_text() == "1-2"), entry.get_text()
    # Control moves the anchor with a click: the next range starts there.
    with_key("ctrl", 9)
    assert desktop.until(lambda: entry.get_text() == "1-2,10"), entry.get_text()
    with_key("shift", 12)
    assert desktop.until(lambda: entry.get_text() == "10-13"), entry.get_text()
    assert selector.get_selected_pages() == (9, 10, 11, 12)


def test_the_most_pages_shown_resized_and_read(desktop, window):
    n = 65536  # the selector's limit
    selector = fenkui.PageSelector()
    selector.set_n_pages(n)
    label = "A label far too long for the line under a page"
    selector.set_page_label(0, label)
    thumbnail = GdkPixbuf.Pixbuf.new(GdkPixbuf.Colorspace.RGB, False, 8, 300, 200)
    thumbnail.fill(0x3366ccff)
    selector.set_page_thumbnail(1, thumbnail)
    top = window(selector, 600, 420)
    view = page_list(selector)

    def columns():
        return sum(1 for page in range(40)
                   if view.get_item_row(Gtk.TreePath.new_from_indices([page])) == 0)

    assert desktop.until(lambda: columns() > 1)
    narrow = columns()
    top.resize(900, 500)
    assert desktop.until(lambda: columns() > narrow), columns()
    # Every page has the same cell: a long label and a large thumbnail too.
    rects = [view.get_cell_rect(Gtk.TreePath.new_from_indices([page]))[1] for page in range(3)]
    assert len({(r.width, r.height) for r in rects}) == 1, [(r.width, r.height) for r in rects]
    shot = desktop.screenshot("pages_the_most")
    inside = rects[1].x + rects[1].width // 2, rects[1].y + rects[1].height // 3
    assert desktop.pixel(shot, *desktop.point(view, *inside)) == (0x33, 0x66, 0xcc)
    # The label cut to a line reads whole in the page's tooltip.
    desktop.move(view, rects[0].x + rects[0].width // 2, rects[0].y + rects[0].height // 3)

    def tooltip_shown():
        return any(w.get_mapped() and any(isinstance(d, Gtk.Label) and d.get_text() == label
                                          for d in descendants(w))
                   for w in Gtk.Window.list_toplevels())
    assert desktop.until(tooltip_shown), "no tooltip with the whole label"
    desktop.screenshot("pages_the_most_tooltip")
    # The last page, from the keyboard: shown and taken.
    desktop.click(view, *inside)
    assert desktop.until(lambda: selector.get_selected_pages() == (1,))
    desktop.key("End")
    assert desktop.until(lambda: selector.get_selected_pages() == (n - 1,))
    assert desktop.until(lambda: view.get_visible_range()[-1].get_indices()[0] == n - 1)
    desktop.screenshot("pages_the_most_last")
