"""Previews with the mouse: panning by dragging, the navigation popup, and
zooming with Control and the wheel or with the zoom buttons."""
import pytest

import fenkui
from gi.repository import Gtk

from input_fixtures import descendants, desktop, window  # noqa: F401 (fixtures)
from previews_fixtures import make_layer  # noqa: F401 (fixture)

KINDS = {"drawable": lambda layer: fenkui.DrawablePreview(layer),
         "zoom": lambda layer: fenkui.ZoomPreview(layer)}


@pytest.fixture
def shown_preview(desktop, window, make_layer):
    """shown_preview(kind) -> a preview of a 400x400 layer in a 300x320 window,
    scrolled to (100, 100)."""

    def make(kind):
        preview = KINDS[kind](make_layer(400, 400))
        window(preview, 300, 320)
        assert desktop.until(lambda: preview.get_area().get_allocated_width() > 100)
        preview.set_position(100, 100)
        assert desktop.until(lambda: preview.get_position() == (100, 100))
        return preview

    return make


@pytest.mark.parametrize("kind", sorted(KINDS))
def test_dragging_pans_the_view(desktop, shown_preview, kind):
    preview = shown_preview(kind)
    area = preview.get_area()
    desktop.drag(area, (120, 120), (80, 90))  # left and up: what lies right and below comes in
    assert desktop.until(lambda: preview.get_position() == (140, 130)), preview.get_position()
    desktop.screenshot(f"preview_{kind}_panned")
    # The middle button pans as well, and a drag past the end stops at it.
    desktop.drag(area, (60, 60), (160, 160), button=2)
    assert desktop.until(lambda: preview.get_position() == (40, 30)), preview.get_position()
    desktop.drag(area, (20, 20), (200, 200))
    assert desktop.until(lambda: preview.get_position() == (0, 0)), preview.get_position()


def popups():
    return [w for w in Gtk.Window.list_toplevels()
            if w.get_window_type() == Gtk.WindowType.POPUP and w.get_mapped()
            and any(isinstance(d, Gtk.DrawingArea) for d in descendants(w))]


def corner_button(preview):
    return next(w for w in descendants(preview)
                if isinstance(w, Gtk.Button) and w.get_tooltip_text() == "Navigate the preview")


@pytest.mark.parametrize("kind", sorted(KINDS))
def test_navigation_popup_moves_the_view(desktop, shown_preview, kind):
    preview = shown_preview(kind)
    corner = corner_button(preview)
    assert corner.get_mapped()
    before = set(map(id, popups()))
    desktop.move(corner)
    desktop.xdotool("mousedown", 1)
    assert desktop.until(lambda: any(id(p) not in before for p in popups())), "no popup"
    popup = next(p for p in popups() if id(p) not in before)
    shot = desktop.screenshot(f"preview_{kind}_navigation")
    # It shows the layer (its pattern, not a plain grey) under the pointer.
    x, y = desktop.point(corner)
    assert len({desktop.pixel(shot, x + dx, y + dy) for dx in (-20, 0, 20)
                for dy in (-20, 0, 20)}) > 3
    start = desktop.point(corner)
    for step in range(1, 3):  # the popup is 128 px for 400: 8 px there are 25 here
        desktop.xdotool("mousemove", "--sync", start[0] + 4 * step, start[1] - 4 * step)
    assert desktop.until(lambda: preview.get_position() == (125, 75)), preview.get_position()
    desktop.xdotool("mouseup", 1)
    assert desktop.until(lambda: not popup.get_mapped()), "the popup stayed"
    assert preview.get_position() == (125, 75)


def test_navigation_popup_closes_on_a_release_outside_it(desktop, shown_preview):
    preview = shown_preview("drawable")
    corner = corner_button(preview)
    before = set(map(id, popups()))
    desktop.move(corner)
    desktop.xdotool("mousedown", 1)
    assert desktop.until(lambda: any(id(p) not in before for p in popups())), "no popup"
    popup = next(p for p in popups() if id(p) not in before)
    # Far up and left, out of the thumbnail: the view follows to its start.
    start = desktop.point(corner)
    for step in range(1, 5):
        desktop.xdotool("mousemove", "--sync", start[0] - 60 * step, start[1] - 50 * step)
    x, y, w, h = (popup.get_window().get_origin()[1:] + (popup.get_allocated_width(),
                                                         popup.get_allocated_height()))
    assert not (x <= start[0] - 240 < x + w and y <= start[1] - 200 < y + h)
    assert desktop.until(lambda: preview.get_position() == (0, 0)), preview.get_position()
    desktop.screenshot("preview_navigation_dragged_out")
    desktop.xdotool("mouseup", 1)
    assert desktop.until(lambda: not popup.get_mapped()), "the popup stayed"
    assert preview.get_position() == (0, 0)
    # The pointer is its own again: a press on the area pans, no popup.
    desktop.drag(preview.get_area(), (40, 40), (20, 30))
    assert desktop.until(lambda: preview.get_position() == (20, 10)), preview.get_position()
    assert not any(id(p) not in before for p in popups())


@pytest.mark.parametrize("opening", ["space", "Return"])
def test_navigation_popup_from_the_keyboard(desktop, shown_preview, opening):
    preview = shown_preview("zoom")
    corner = corner_button(preview)
    corner.grab_focus()
    assert desktop.until(corner.has_focus)
    before = set(map(id, popups()))
    desktop.key(opening)
    assert desktop.until(lambda: any(id(p) not in before for p in popups())), "no popup"
    popup = next(p for p in popups() if id(p) not in before)
    desktop.screenshot(f"preview_navigation_keyboard_{opening}")
    desktop.key("Right", "Right", "Down")
    assert desktop.until(lambda: preview.get_position()[0] > 100 and
                         preview.get_position()[1] > 100), preview.get_position()
    assert preview.get_position()[0] > preview.get_position()[1]  # two steps right, one down
    desktop.key("Left", "Left", "Up")
    assert desktop.until(lambda: preview.get_position() == (100, 100)), preview.get_position()
    desktop.key("Down")
    moved = preview.get_position()
    desktop.key(opening)  # closes it where the view now is
    assert desktop.until(lambda: not popup.get_mapped()), "the popup stayed"
    assert preview.get_position() == moved != (100, 100)
    assert desktop.until(corner.has_focus)
    # Escape closes it as well; the pointer moving meanwhile moves nothing.
    desktop.key(opening)
    assert desktop.until(lambda: any(id(p) not in before and p.get_mapped() for p in popups()))
    desktop.xdotool("mousemove_relative", "--sync", "30", "30")
    desktop.key("Escape")
    assert desktop.until(lambda: not any(id(p) not in before for p in popups())), "the popup stayed"
    assert preview.get_position() == moved


def test_control_wheel_zooms_about_the_pointer(desktop, shown_preview):
    preview = shown_preview("zoom")
    area = preview.get_area()
    spot = (60, 80)
    under = preview.untransform(*spot)
    desktop.wheel(area, up=True, modifiers=("ctrl",), x=spot[0], y=spot[1])
    assert desktop.until(lambda: preview.get_factor() > 1.0)
    zoomed = preview.untransform(*spot)
    assert abs(zoomed[0] - under[0]) <= 1 and abs(zoomed[1] - under[1]) <= 1
    desktop.screenshot("zoom_preview_control_wheel")
    desktop.wheel(area, up=False, modifiers=("ctrl",), x=spot[0], y=spot[1])
    assert desktop.until(lambda: preview.get_factor() == 1.0)
    # Without Control the wheel scrolls and leaves the factor alone.
    desktop.wheel(area, up=False, x=spot[0], y=spot[1])
    assert desktop.until(lambda: preview.get_position()[1] > 100)
    assert preview.get_factor() == 1.0


def test_zoom_buttons_stay_in_place(desktop, shown_preview):
    preview = shown_preview("zoom")
    buttons = {w.get_label(): w for w in descendants(preview.get_controls())
               if isinstance(w, Gtk.Button) and w.get_label() in ("+", "\u2212")}
    places = set()
    for label, clicks in (("+", 4), ("\u2212", 8)):
        for _ in range(clicks):
            factor = preview.get_factor()
            desktop.click(buttons[label])
            assert desktop.until(lambda: preview.get_factor() != factor)
            places.add(tuple(b.get_allocation().x for b in buttons.values()))
    assert preview.get_factor() < 1.0
    assert len(places) == 1, places  # neither button moved as the label changed
    desktop.screenshot("zoom_preview_buttons")


def test_keys_scroll_the_focused_area(desktop, shown_preview):
    preview = shown_preview("drawable")
    area = preview.get_area()
    area.grab_focus()
    assert desktop.until(area.has_focus), "no keyboard focus"
    desktop.key("Right")  # a wheel notch: sixteen steps of one pixel
    assert desktop.until(lambda: preview.get_position() == (116, 100)), preview.get_position()
    desktop.key("End")  # the last view: the layer's bottom edge at the area's
    assert desktop.until(lambda: preview.get_position()[1] > 100), preview.get_position()
    bottom = preview.get_position()[1]
    assert preview.untransform(0, area.get_allocated_height())[1] == 400
    desktop.key("Page_Down")
    assert preview.get_position()[1] == bottom
    desktop.key("ctrl+Home")
    assert desktop.until(lambda: preview.get_position()[0] == 0), preview.get_position()
    desktop.screenshot("preview_keys_scrolled")


def test_click_gives_the_area_the_keyboard(desktop, shown_preview):
    preview = shown_preview("drawable")
    area = preview.get_area()
    toggle = preview.get_controls().get_children()[0]  # the keyboard elsewhere
    toggle.grab_focus()
    assert desktop.until(toggle.has_focus)
    desktop.click(area, 40, 40)
    assert desktop.until(area.has_focus), "the click left the keyboard where it was"
    assert preview.get_position() == (100, 100)  # a click is no pan
    desktop.key("End")
    assert desktop.until(lambda: preview.get_position()[1] > 100), preview.get_position()


def test_controls_stay_with_the_picture(desktop, window, make_layer):
    preview = fenkui.ZoomPreview(make_layer(200, 150))
    top = window(preview, 300, 260)
    controls = preview.get_controls()
    frame = next(w for w in descendants(preview) if isinstance(w, Gtk.Frame))

    def place(widget):
        x, y = widget.translate_coordinates(top, 0, 0)
        return x, y, widget.get_allocated_width(), widget.get_allocated_height()

    top.resize(640, 560)  # the dialog enlarged: the preview has room to spare
    assert desktop.until(lambda: preview.get_allocated_height() > 400), preview.get_allocation()
    desktop.screenshot("zoom_preview_enlarged")
    fx, fy, fw, fh = place(frame)
    cx, cy, cw, ch = place(controls)
    assert 0 <= cy - (fy + fh) <= 10, (fy + fh, cy)  # right under the picture
    assert abs((cx + cw / 2) - (fx + fw / 2)) <= 1  # and centred with it
    assert cw <= max(fw, controls.get_preferred_width()[1]) + 1, (cw, fw)
    # The picture itself sits in the middle of the room, with its row.
    px, py, pw, ph = place(preview)
    assert abs((fy - py) - (py + ph - (cy + ch))) <= 2, (fy - py, py + ph - cy - ch)
    # Zoomed out, the picture shrinks inside its room: the row stays put
    # under the pointer, for the next click.
    zoom_out = next(w for w in descendants(controls)
                    if isinstance(w, Gtk.Button) and w.get_label() == "\u2212")
    desktop.click(zoom_out)
    assert desktop.until(lambda: preview.get_factor() < 1.0)
    desktop.settle()
    assert place(controls) == (cx, cy, cw, ch)
    assert frame.get_allocated_height() < fh
