"""The widgets as a person uses them: real pointer and keyboard input on a
desktop with a window manager (see input_fixtures), then the widget's state
and a screenshot of the step."""
import pytest

import fenkcolor
import fenkui
from gi.repository import Gdk, Gtk

from input_fixtures import desktop, window  # noqa: F401 (fixtures)
from previews_fixtures import make_layer  # noqa: F401 (fixture)


def rgb_bytes(color):
    return tuple(round(c * 255) for c in (color.r, color.g, color.b))


# ----------------------------------------------------------------- colour

@pytest.mark.parametrize("typed, expected", [
    ("00ff00", (0, 255, 0)),
    ("yellow", (255, 255, 0)),        # a colour name, as the toolkit parses them
    ("rgb(0,0,255)", (0, 0, 255)),
    ("not a colour", (255, 0, 0)),    # refused: the old colour comes back
])
def test_hex_entry_takes_typed_colours(desktop, window, typed, expected):
    entry = fenkui.ColorHexEntry()
    entry.set_color(fenkcolor.RGB(1.0, 0.0, 0.0, 1.0))
    window(entry, 240, 60)
    desktop.focus(entry)
    desktop.key("ctrl+a")
    desktop.type(typed)
    desktop.key("Return")
    assert desktop.until(lambda: rgb_bytes(entry.get_color()) == expected)
    assert entry.get_text() == "%02x%02x%02x" % expected
    desktop.screenshot("hex_entry_" + typed)


def test_hex_entry_shows_black_at_first(desktop, window):
    entry = fenkui.ColorHexEntry()
    window(entry, 240, 60)
    assert entry.get_text() == "000000"


def colour_row(kind):
    """A draggable colour area and a drop target of the kind asked for."""
    source = fenkui.ColorArea(fenkcolor.RGB(0.0, 0.5, 1.0, 1.0), fenkui.COLOR_AREA_FLAT,
                              Gdk.ModifierType.BUTTON1_MASK)
    source.set_size_request(80, 80)
    if kind == "button":
        target = fenkui.ColorButton("Drop here", 80, 60, fenkcolor.RGB(1.0, 1.0, 1.0, 1.0),
                                    fenkui.COLOR_AREA_FLAT)
    else:  # an area without a drag mask still takes drops
        target = fenkui.ColorArea(fenkcolor.RGB(1.0, 1.0, 1.0, 1.0), fenkui.COLOR_AREA_FLAT, 0)
        target.set_size_request(80, 80)
    box = Gtk.Box(spacing=60)
    box.pack_start(source, False, False, 0)
    box.pack_start(target, False, False, 0)
    return source, target, box


@pytest.mark.parametrize("kind", ["button", "area"])
def test_colour_dragged_onto_a_colour_widget(desktop, window, kind):
    source, target, box = colour_row(kind)
    window(box, 320, 120)
    changes = []
    target.connect("color-changed", lambda *a: changes.append(rgb_bytes(target.get_color())))
    desktop.move(source)
    desktop.xdotool("mousedown", 1)
    start, end = desktop.point(source), desktop.point(target)
    for i in range(1, 11):
        desktop.xdotool("mousemove", "--sync", start[0] + (end[0] - start[0]) * i // 10,
                        start[1] + (end[1] - start[1]) * i // 10)
        desktop.until(lambda: False, timeout=0.03)  # paced as a hand moves
    # The drag icon is a swatch of the colour, under the pointer (once the
    # icon window has caught up with it).
    assert desktop.until(lambda: desktop.pixel(desktop.screenshot("colour_drag_" + kind),
                                               *end) == (0, 128, 255))
    desktop.xdotool("mouseup", 1)
    assert desktop.until(lambda: changes), "the drop did not arrive"
    assert rgb_bytes(target.get_color()) == (0, 128, 255)
    desktop.screenshot("colour_dropped_" + kind)


def test_profile_combo_box_tells_no_change_for_its_dialog_row(desktop, window):
    # Choosing "Select color profile from disk..." from the list opens the
    # dialog; the profile shown stays, and "changed" is not emitted for it.
    dialog = Gtk.FileChooserDialog(title="Pick a profile", action=Gtk.FileChooserAction.OPEN)
    combo = fenkui.ColorProfileComboBox(dialog, fenkui.ColorProfileStore(None))
    combo.set_active("/p/a.icc", "A")
    changes = []
    combo.connect("changed", lambda c: changes.append(c.get_active()))
    window(combo, 320, 60)
    desktop.click(combo)
    assert desktop.until(lambda: combo.props.popup_shown), "the list did not open"
    desktop.key("End", "Return")
    assert desktop.until(dialog.get_visible), "the dialog did not open"
    desktop.screenshot("profile_combo_dialog_row")
    assert combo.get_active() == "/p/a.icc" and changes == []
    dialog.destroy()


def test_click_gives_a_colour_area_the_keyboard(desktop, window):
    # Half-transparent over large checks: where the theme's focus ring is faint.
    area = fenkui.ColorArea(fenkcolor.RGB(0.0, 0.5, 1.0, 0.5), fenkui.COLOR_AREA_LARGE_CHECKS, 0)
    area.set_size_request(80, 80)
    other = Gtk.Entry()
    box = Gtk.Box(spacing=20)
    box.pack_start(other, False, False, 0)
    box.pack_start(area, False, False, 0)
    window(box, 300, 100)
    desktop.focus(other)
    desktop.click(area)
    assert desktop.until(area.has_focus), "the click left the keyboard where it was"
    clipboard = Gtk.Clipboard.get(Gdk.SELECTION_CLIPBOARD)
    clipboard.set_text("", -1)
    desktop.key("ctrl+c")
    assert desktop.until(lambda: clipboard.wait_for_text() == "#0080ff")
    # Its ring, now that the keyboard is in use, is a black and a white
    # line inside the edge: seen on any colour and on the checks.
    shot = desktop.screenshot("colour_area_focused")
    for x, y in ((40, 1), (1, 40), (-2, 40), (40, -2)):
        assert desktop.pixel(shot, *desktop.point(area, x, y)) == (0, 0, 0), (x, y)
    for x, y in ((40, 2), (2, 40), (-3, 40), (40, -3)):
        assert desktop.pixel(shot, *desktop.point(area, x, y)) == (255, 255, 255), (x, y)
