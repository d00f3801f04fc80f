"""The resource select buttons and their choosers with mouse and keyboard:
pictures of every resource, the keyboard, Escape, and the brush settings;
the long list of the integer combo box, and long item names."""
import gc

import pytest

import fenk
import fenkui
from gi.repository import Gdk, Gtk

from input_fixtures import SCREEN, descendants, desktop, window  # noqa: F401 (fixtures)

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
    entry, view = (c for c in descendants(popup) if isinstance(c, (Gtk.Entry, Gtk.TreeView)))
    combo_top = combo.get_window().get_origin()[2] + combo.get_allocation().y
    assert desktop.until(lambda: popup.get_window().get_origin()[2] + popup.get_allocated_height()
                         == combo_top)
    assert popup.get_window().get_origin()[2] >= 0
    desktop.type("ROW 1234")
    assert desktop.until(lambda: [row[1] for row in view.get_model()] == ["row 1234"])
    desktop.screenshot("long list over its box")
    desktop.key("BackSpace")
    assert desktop.until(lambda: len(view.get_model()) == 11)  # row 123, row 1230 to 1239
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
    """Where row of a tree view is, in the view's own coordinates."""
    area = view.get_cell_area(Gtk.TreePath(row), view.get_column(0))
    return view.convert_bin_window_to_widget_coords(area.x + area.width // 2,
                                                    area.y + area.height // 2)


def test_long_list_greys_and_skips_refused_rows(desktop, window):
    # Odd values refused: their rows are drawn greyed, Down skips them and
    # a click on one does nothing; Return and a click choose the others.
    combo = fenkui.IntComboBox(tuple(x for i in range(1000) for x in (f"row {i}", i)))
    combo.set_sensitivity(lambda value: value % 2 == 0)
    combo.set_active(0)
    window(combo, 300, 40)
    desktop.click(combo)
    assert desktop.until(lambda: long_list_popup() is not None), "no long list"
    entry, view = (c for c in descendants(long_list_popup())
                   if isinstance(c, (Gtk.Entry, Gtk.TreeView)))
    assert desktop.until(lambda: view.get_visible_range() is not None)
    shot = desktop.screenshot("long list greyed rows")
    # The darkest pixel of a row is its text's: lighter on a greyed row.
    darkest = [min(map(sum, picture_colours(shot, desktop, view, row))) for row in range(2, 6)]
    assert darkest[1] > darkest[0] + 100 and darkest[3] > darkest[2] + 100, darkest

    def cursor():
        path = view.get_cursor()[0]
        return path and view.get_model()[path][0]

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


def test_long_list_choice_shown_at_once(desktop, window):
    # 100,000 rows: the row chosen shows in the box at the next frame. The
    # sensitivity function counts the rows that the box lays out: a few
    # hundred, not every row of the model at each layout (which took
    # seconds before the box showed the choice).
    n = 100_000
    combo = fenkui.IntComboBox(tuple(x for i in range(n) for x in (f"row {i}", i)))
    asked = []
    combo.set_sensitivity(lambda value: asked.append(value) or True)
    combo.set_active(0)
    window(combo, 300, 40)
    desktop.click(combo)
    assert desktop.until(lambda: long_list_popup() is not None), "no long list"
    desktop.type(f"row {n - 10}")
    view = next(c for c in descendants(long_list_popup()) if isinstance(c, Gtk.TreeView))
    assert desktop.until(lambda: len(view.get_model()) == 1)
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
