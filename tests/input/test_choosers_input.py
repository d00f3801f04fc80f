"""The resource select buttons and their choosers with mouse and keyboard:
pictures of every resource, the keyboard, Escape, and the brush settings;
the long list of the integer combo box, and long item names."""
import gc

import pytest

import fenk
import fenkui
from gi.repository import Gdk, Gtk

from input_fixtures import SCREEN, descendants, desktop, window  # noqa: F401 (fixtures)
from internals_fixtures import long_list_mode

KINDS = [(fenkui.BrushSelectButton, "brush"), (fenkui.PatternSelectButton, "pattern"),
         (fenkui.GradientSelectButton, "gradient"), (fenkui.FontSelectButton, "font"),
         (fenkui.PaletteSelectButton, "palette")]


def open_chooser(desktop, button):
    desktop.click(button.get_children()[0])
    found = []

    def shown():
        gc.collect()  # see test_choosers_select.chooser
        found[:] = [w for w in Gtk.Window.list_toplevels()
                    if w.get_title() == button.props.title and w.get_mapped()]
        return len(found) == 1 and w_active(desktop, found[0])

    assert desktop.until(shown), "no chooser"
    return found[0]


def w_active(desktop, win):
    return win.get_window() is not None and desktop.active_xid() == win.get_window().get_xid()


def current(button, kind):
    name = getattr(button, "get_" + kind)()
    return name[0] if isinstance(name, tuple) else name  # get_brush: with its settings


def picture_colours(shot, desktop, view, row):
    """The distinct colours of a row's picture in a screenshot."""
    area = view.get_cell_area(Gtk.TreePath(row), view.get_column(0))
    x0, y0 = desktop.point(view, 0, 0)
    _, by = view.convert_bin_window_to_widget_coords(0, 0)
    return {desktop.pixel(shot, x0 + x, y0 + by + y)
            for x in range(area.x + 2, area.x + area.width - 2)
            for y in range(area.y + 3, area.y + area.height - 3)}


@pytest.mark.parametrize("cls, kind", KINDS)
def test_chooser_pictures_keyboard_and_escape(desktop, window, cls, kind):
    title = f"{kind.title()} Selection"
    button = cls(title=title)
    window(button, 260, 60)
    chooser = open_chooser(desktop, button)
    width, _ = chooser.get_size()
    assert width >= 340  # room for the whole title in the frame
    view = next(w for w in descendants(chooser) if isinstance(w, Gtk.TreeView))
    assert desktop.until(view.has_focus)  # the keyboard goes to the list
    names = [row[0] for row in view.get_model()]
    shot = desktop.screenshot(f"chooser_{kind}")
    # Every resource is drawn, not only named: more than the row's ground.
    for row in range(len(names)):
        assert len(picture_colours(shot, desktop, view, row)) >= 2, names[row]
    start = names.index(current(button, kind))
    desktop.key("Down")
    assert desktop.until(lambda: current(button, kind) == names[start + 1])
    desktop.key("Escape")
    assert desktop.until(lambda: button.props.select_callback is None)
    assert not chooser.get_visible()


def test_one_pixel_brush_is_visible(desktop, window):
    button = fenkui.BrushSelectButton(title="Brushes", brush_name="Dot 1")
    window(button, 260, 60)
    shot = desktop.screenshot("brush_button_dot")
    preview = next(w for w in descendants(button) if isinstance(w, Gtk.DrawingArea))
    x, y = desktop.point(preview)
    dark = [p for dx in range(-3, 4) for dy in range(-3, 4)
            for p in [desktop.pixel(shot, x + dx, y + dy)] if sum(p) < 200]
    assert len(dark) >= 5  # a dot, not one grey pixel


def test_brush_chooser_sets_opacity_spacing_and_mode(desktop, window):
    button = fenkui.BrushSelectButton(title="Brushes", opacity=100.0, spacing=-1,
                                      paint_mode=fenk.NORMAL_MODE)
    window(button, 260, 60)
    chooser = open_chooser(desktop, button)
    scale = next(w for w in descendants(chooser) if isinstance(w, Gtk.Scale))
    spin = next(w for w in descendants(chooser) if isinstance(w, Gtk.SpinButton))
    mode = next(w for w in descendants(chooser) if isinstance(w, Gtk.ComboBox))
    assert spin.get_text() == "Default"
    # Opacity: the slider dragged to about a quarter of the trough.
    trough = scale.get_range_rect()
    start, end = scale.get_slider_range()
    middle = trough.y + trough.height // 2
    desktop.drag(scale, ((start + end) // 2, middle), (trough.x + trough.width // 4, middle))
    assert desktop.until(lambda: 15 < button.props.brush_opacity < 40), button.props.brush_opacity
    # Spacing typed.
    desktop.focus(spin)
    desktop.key("ctrl+a")
    desktop.type("50")
    desktop.key("Tab")
    assert desktop.until(lambda: button.props.brush_spacing == 50)
    # Paint mode picked with the keyboard.
    mode.grab_focus()
    desktop.key("Down")
    assert desktop.until(lambda: button.props.brush_paint_mode != fenk.NORMAL_MODE)
    chosen = button.props.brush_paint_mode
    desktop.screenshot("brush_chooser_settings")
    # The settings set from Python show in the chooser too.
    button.set_brush(button.get_brush()[0], 40.0, -1, fenk.NORMAL_MODE)
    assert scale.get_value() == 40.0 and spin.get_text() == "Default" and mode.get_active() == 0
    assert chosen != fenk.NORMAL_MODE
    desktop.key("Escape")
    assert desktop.until(lambda: button.props.select_callback is None)


def long_list_popup():
    shown = [w for w in Gtk.Window.list_toplevels()
             if w.get_name() == "fenk-int-combo-box-popup" and w.get_mapped()]
    return shown[0] if shown else None


def long_list_parts():
    """The search entry and the list of rows of the long list shown."""
    entry, scrolled = long_list_popup().get_child().get_children()
    return entry, scrolled.get_child()


def opened_long_list(desktop, window, n=1000, sensitivity=None):
    """An IntComboBox of n rows ("row i" holding i), row 0 active, in a
    window; its long list opened by a click. The box, the list's entry and
    its rows."""
    combo = fenkui.IntComboBox(tuple(x for i in range(n) for x in (f"row {i}", i)))
    if sensitivity:
        combo.set_sensitivity(sensitivity)
    combo.set_active(0)
    window(combo, 300, 40)
    desktop.click(combo)
    assert desktop.until(lambda: long_list_popup() is not None), "no long list"
    entry, view = long_list_parts()
    assert desktop.until(lambda: view.get_allocated_height() > 1)
    return combo, entry, view


def row_area(view, row):
    """Where row of the long list is: (x, y, width, height) in the list."""
    height = view.props.row_height
    top = row * height - int(view.props.vadjustment.get_value())
    return 0, top, view.get_allocated_width(), height


def row_colours(shot, desktop, view, row):
    """The distinct colours of a row of the long list in a screenshot."""
    x, y, width, height = row_area(view, row)
    x0, y0 = desktop.point(view, 0, 0)
    return {desktop.pixel(shot, x0 + px, y0 + py)
            for px in range(x + 2, x + width - 2) for py in range(y + 1, y + height - 1)}


def test_long_list_at_the_bottom_of_the_screen(desktop, window):
    # A combo box of 2,000 rows near the screen's bottom: a click opens its
    # long list over it, on the screen; typing narrows the rows, Down and
    # Return choose; a click beside the list closes it without choosing.
    combo = fenkui.IntComboBox(tuple(x for i in range(2000) for x in (f"row {i}", i)))
    combo.set_active(3)
    win = window(combo, 300, 40)
    screen_height = SCREEN[1]
    win.move(400, screen_height - 90)
    assert desktop.until(lambda: win.get_window().get_origin()[2] > screen_height - 150)
    desktop.click(combo)
    assert desktop.until(lambda: long_list_popup() is not None), "no long list"
    popup = long_list_popup()
    entry, view = long_list_parts()
    combo_top = combo.get_window().get_origin()[2] + combo.get_allocation().y
    assert desktop.until(lambda: popup.get_window().get_origin()[2] + popup.get_allocated_height()
                         == combo_top)
    assert popup.get_window().get_origin()[2] >= 0
    desktop.type("ROW 1234")
    assert desktop.until(lambda: [row[1] for row in view.props.model] == ["row 1234"])
    desktop.screenshot("long list over its box")
    desktop.key("BackSpace")
    assert desktop.until(lambda: len(view.props.model) == 11)  # row 123, row 1230 to 1239
    desktop.key("Down")
    desktop.key("Return")
    assert desktop.until(lambda: long_list_popup() is None)
    assert combo.get_active() == 1230
    desktop.click(combo)
    assert desktop.until(lambda: long_list_popup() is not None)
    desktop.click(win, 2, 2)  # beside the list: on the window's border
    assert desktop.until(lambda: long_list_popup() is None)
    assert combo.get_active() == 1230


@pytest.fixture
def slow_double_click():
    """Every press counts as a double (or triple) press of the one before,
    as a quick user's do: the same on a fast machine and a slow one."""
    settings = Gtk.Settings.get_default()
    before = settings.props.gtk_double_click_time
    settings.props.gtk_double_click_time = 60_000
    yield
    settings.props.gtk_double_click_time = before


def shown_popups(own):
    """The mapped windows other than the test's own: the long list, and any
    list or menu that GTK opened for the combo box itself."""
    return [w for w in Gtk.Window.list_toplevels() if w.get_mapped() and w is not own]


# Clicks on the box in quick succession: each press opens the long list
# when it is closed and closes it when it is open. Each case: the clicks
# before (a click, then Escape), the clicks in a row, and whether the list
# is open afterwards.
@pytest.mark.parametrize("before, clicks, shown", [
    (1, 1, True),   # opened again right after it closed
    (0, 2, False),  # a double click: opened and closed, GTK's own list never
    (0, 3, True),   # reopened before the server has reported the close
], ids=["click after close", "double click", "triple click"])
def test_long_list_clicks_in_quick_succession(desktop, window, slow_double_click, before, clicks,
                                              shown):
    combo = fenkui.IntComboBox(tuple(x for i in range(2000) for x in (f"row {i}", i)))
    win = window(combo, 300, 40)
    for _ in range(before):
        desktop.click(combo)
        assert desktop.until(lambda: long_list_popup() is not None)
        desktop.key("Escape")
        assert desktop.until(lambda: long_list_popup() is None)
    desktop.click(combo, repeat=clicks)
    assert desktop.until(lambda: (long_list_popup() is not None) is shown)
    desktop.settle()
    desktop.screenshot(f"long list after {clicks} clicks")
    assert shown_popups(win) == ([long_list_popup()] if shown else [])
    if shown:
        desktop.key("Escape")
        assert desktop.until(lambda: long_list_popup() is None)


def test_long_list_closes_when_a_menu_takes_the_pointer(desktop, window):
    combo = fenkui.IntComboBox(tuple(x for i in range(2000) for x in (f"row {i}", i)))
    window(combo, 300, 40)
    desktop.click(combo)
    assert desktop.until(lambda: long_list_popup() is not None)
    menu = Gtk.Menu()
    menu.append(Gtk.MenuItem(label="Other"))
    menu.show_all()
    menu.popup_at_widget(combo, Gdk.Gravity.SOUTH_WEST, Gdk.Gravity.NORTH_WEST, None)
    assert desktop.until(lambda: long_list_popup() is None)
    menu.popdown()
    menu.destroy()


def row_point(view, row):
    """The middle of a row of the long list, in the list's own coordinates."""
    x, y, width, height = row_area(view, row)
    return x + width // 2, y + height // 2


def test_long_list_greys_and_skips_refused_rows(desktop, window):
    # Odd values refused: their rows are drawn greyed, Down skips them and
    # a click on one does nothing; Return and a click choose the others.
    combo, _, view = opened_long_list(desktop, window, sensitivity=lambda value: value % 2 == 0)
    shot = desktop.screenshot("long list greyed rows")
    # The darkest pixel of a row is its text's: lighter on a greyed row.
    darkest = [min(map(sum, row_colours(shot, desktop, view, row))) for row in range(2, 6)]
    assert darkest[1] > darkest[0] + 100 and darkest[3] > darkest[2] + 100, darkest

    def cursor():
        row = view.props.cursor
        return view.props.model[row][0] if row >= 0 else None

    desktop.key("Down")
    assert desktop.until(lambda: cursor() == 2)
    desktop.click(view, *row_point(view, 3))
    desktop.screenshot("long list greyed row clicked")
    assert long_list_popup() is not None and cursor() == 2 and combo.get_active() == 0
    desktop.key("Return")
    assert desktop.until(lambda: long_list_popup() is None)
    assert combo.get_active() == 2
    desktop.click(combo)
    assert desktop.until(lambda: long_list_popup() is not None)
    desktop.click(view, *row_point(view, 4))
    assert desktop.until(lambda: long_list_popup() is None)
    assert combo.get_active() == 4


def test_long_list_scrolled_by_the_wheel_and_clicked(desktop, window):
    # The wheel scrolls the rows (the cursor stays on its row), and a click
    # chooses the row under the pointer wherever the rows are scrolled to.
    combo, _, view = opened_long_list(desktop, window)
    scrolled = view.props.vadjustment
    for _ in range(3):
        desktop.wheel(view, up=False)
    assert desktop.until(lambda: scrolled.get_value() > 2 * view.props.row_height)
    assert view.props.cursor == 0
    desktop.screenshot("long list scrolled")
    middle = int(scrolled.get_value() + view.get_allocated_height() / 2) // view.props.row_height
    desktop.click(view, *row_point(view, middle))
    assert desktop.until(lambda: long_list_popup() is None)
    assert combo.get_active() == middle


def test_long_list_choice_shown_at_once(desktop, window):
    # 100,000 rows: the row chosen shows in the box at the next frame. The
    # sensitivity function counts the rows that the box lays out: a few
    # hundred, not every row of the model at each layout (which took
    # seconds before the box showed the choice). Without the toolkit
    # internals GTK's menu stays and measures every row (minutes at this
    # size): there the choice is checked on fewer rows.
    n = 100_000 if long_list_mode() else 5_000
    asked = []
    combo, _, view = opened_long_list(desktop, window, n, lambda value: asked.append(value) or True)
    desktop.type(f"row {n - 10}")
    assert desktop.until(lambda: len(view.props.model) == 1)
    drawn = []
    combo.connect_after("draw", lambda *args: drawn.append(combo.get_active()))
    asked.clear()
    desktop.key("Return")
    assert desktop.until(lambda: long_list_popup() is None and n - 10 in drawn)
    desktop.screenshot("long list choice shown")
    assert combo.get_active() == n - 10
    assert len(asked) < 1000, len(asked)


# A text layer takes its whole text as its name.
LONG_NAME = ("A text layer takes the whole of its text as its name. " * 4)[:200]


def test_long_item_name_cut_to_fit_the_screen(desktop):
    # A dialog with a layer combo box whose layer has a 200-character name:
    # on the screen with its buttons, narrower if the user wishes; the name
    # is cut, and whole in the tooltip and for assistive technologies.
    image = fenk.Image(16, 16)
    image.name = "photo"
    fenk.Layer(image, "Background", 16, 16)
    text = fenk.Layer(image, LONG_NAME, 16, 16)
    dialog = fenkui.Dialog("Long names", "long-names",
                           buttons=("_Cancel", Gtk.ResponseType.CANCEL, "_OK", Gtk.ResponseType.OK))
    try:
        layers = fenkui.LayerComboBox(lambda owner, layer: owner.ID == image.ID)
        layers.set_active_layer(text)
        dialog.get_content_area().add(layers)
        dialog.set_screen(desktop.screen)
        desktop.show(dialog)
        desktop.screenshot("long layer name")
        label = f"photo-{image.ID}/{LONG_NAME}-{text.ID}"
        frame = dialog.get_window().get_frame_extents()
        assert 0 <= frame.x and frame.x + frame.width <= SCREEN[0], frame
        for response in (Gtk.ResponseType.OK, Gtk.ResponseType.CANCEL):
            right, _ = desktop.point(dialog.get_widget_for_response(response), -1, 0)
            assert right < SCREEN[0]
        assert dialog.get_preferred_width()[0] < 400  # the user may narrow it
        assert layers.get_accessible().get_name() == label
        desktop.move(layers)

        def tooltip():
            shown = [w for w in Gtk.Window.list_toplevels()
                     if w.get_mapped() and w.__gtype__.name == "GtkTooltipWindow"]
            return [w.get_text() for tip in shown for w in descendants(tip)
                    if isinstance(w, Gtk.Label)]

        assert desktop.until(lambda: tooltip() == [label]), tooltip()
        desktop.screenshot("long layer name tooltip")
    finally:
        dialog.destroy()
        image.delete()
