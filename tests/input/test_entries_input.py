"""Entries with mouse and keyboard: the memory size entry's unit menu, typing
number pairs, and placing an image in a smaller canvas by dragging."""
import fenkui
from gi.repository import Gtk

from input_fixtures import desktop, window  # noqa: F401 (fixtures)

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
