"""A plug-in's dialog made from its parameter list, used as a person does:
every kind of parameter changed with mouse and keyboard, then OK and the
values returned; Reset, Cancel, the last values on the next open, a value
gone since, the live preview, and the dialog on a 1024x768 screen."""
import importlib
import os
import sys

import pytest

import fenk
import fenkcolor
import fenkui
from gi.repository import Gtk

from input_fixtures import SCREEN, descendants, desktop  # noqa: F401 (fixture)

EXAMPLES = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(
    os.path.abspath(__file__)))), "examples")


def load_example(name):
    sys.path.insert(0, EXAMPLES)
    try:
        return importlib.import_module(name)
    finally:
        sys.path.remove(EXAMPLES)


every_kind = load_example("every_kind")


@pytest.fixture(autouse=True)
def state(tmp_path, monkeypatch):
    """Last values of each test's own, and the images it opened closed after."""
    monkeypatch.setenv("XDG_STATE_HOME", str(tmp_path))
    before = {image.ID for image in fenk.image_list()}
    windows = set(Gtk.Window.list_toplevels())
    yield tmp_path
    # A test that failed half way leaves no window to take the next one's
    # input (GTK's own popups, tooltips and menus, are GTK's to keep).
    for window in set(Gtk.Window.list_toplevels()) - windows:
        if window.get_window_type() == Gtk.WindowType.TOPLEVEL:
            window.destroy()
    for image in fenk.image_list():
        if image.ID not in before:
            image.delete()


class Opened:
    """The every-kind dialog shown on the desktop, and its answer."""

    def __init__(self, desktop, params=None, **options):
        self.desktop = desktop
        self.params = fenkui.ParamDialog("Every Kind", "every-kind",
                                         params or every_kind.parameters(), **options)
        self.dialog = self.params.dialog
        self.answers = []
        self.dialog.set_screen(desktop.screen)
        self.params.present(self.answers.append)
        desktop.show(self.dialog)
        self.scroller = next(w for w in descendants(self.dialog)
                             if isinstance(w, Gtk.ScrolledWindow) and w.get_child() is not None
                             and self.params.grid in descendants(w))

    def __getitem__(self, name):
        return self.params.selectors[name]

    def reveal(self, widget):
        """Scrolls with the mouse wheel until widget is wholly in view."""
        for _ in range(60):
            view = self.scroller.get_allocation()
            top = widget.translate_coordinates(self.scroller, 0, 0)[1]
            bottom = top + widget.get_allocated_height()
            if top >= 0 and bottom <= view.height:
                return
            # At the left edge: over the labels, not a selector that takes the wheel.
            self.desktop.wheel(self.scroller, up=top < 0, x=3)
            self.desktop.until(lambda: False, timeout=0.05)  # the scroll animation
        raise AssertionError("could not scroll to the widget")

    def click(self, widget, *at):
        self.reveal(widget)
        self.desktop.click(widget, *at)

    def type_into(self, widget, text, then="Tab"):
        self.click(widget)
        assert self.desktop.until(widget.has_focus), "no keyboard focus"
        self.desktop.key("ctrl+a")
        self.desktop.type(text)
        if then:
            self.desktop.key(then)

    def choose(self, combo, row):
        """Opens a combo box's menu with a click and clicks its row."""
        self.click(combo)
        menus = []

        def menu_shown():
            menus[:] = [m for m in Gtk.Menu.get_for_attach_widget(combo) if m.get_mapped()]
            return bool(menus) and menus[0].get_children()[row].get_mapped()

        assert self.desktop.until(menu_shown), "the menu did not open"
        self.desktop.click(menus[0].get_children()[row])
        assert self.desktop.until(lambda: not menus[0].get_mapped())

    def press(self, response):
        button = self.dialog.get_widget_for_response(response)
        self.desktop.click(button)
        assert self.desktop.until(lambda: self.answers), "the dialog was not answered"
        return self.answers[0]


def window_titled(title):
    found = [w for w in Gtk.Window.list_toplevels() if w.get_title() == title and w.get_mapped()]
    return found[0] if found else None


def rgba(color):
    return tuple(round(c, 3) for c in (color.r, color.g, color.b, color.a))


# ------------------------------------------------------------- every kind

def test_items_and_choices_by_mouse_and_keyboard(desktop):
    every_kind.open_image()
    second = every_kind.open_image()
    opened = Opened(desktop)
    before = opened.params.values()
    # The keyboard starts at the first parameter; Alt and a label's letter
    # go to its selector.
    assert desktop.until(lambda: opened.dialog.get_focus() is not None and
                         opened.dialog.get_focus().is_ancestor(opened["image"]))
    desktop.key("Down")
    desktop.key("alt+l")
    assert desktop.until(lambda: opened.dialog.get_focus().is_ancestor(opened["layer"]))
    desktop.key("Down")
    opened.choose(opened["mask"], 1)
    opened.choose(opened["source"], 1)
    opened.choose(opened["path"], 1)
    opened.choose(opened["mode"], 2)
    opened.click(opened["shape"].buttons[1])
    opened.choose(opened["zoom"], 6)
    desktop.screenshot("params_items_and_choices")
    values = opened.press(Gtk.ResponseType.OK)
    assert values["image"] == second
    assert values["layer"].name == "Title" and values["layer"].image == before["layer"].image
    assert values["mask"] == second.channels[0]
    assert values["source"].name == "Title"
    assert values["path"] == second.vectors[0]
    assert values["mode"] is fenk.MULTIPLY_MODE and values["shape"] == "square"
    assert values["zoom"] is fenkui.ZOOM_TO


def test_numbers_toggle_and_texts(desktop):
    every_kind.open_image()
    opened = Opened(desktop)
    opened.type_into(opened["copies"], "7")
    radius = opened["radius"].scale
    opened.reveal(radius)
    trough = radius.get_range_rect()
    desktop.click(radius, trough.x + trough.width // 2, trough.y + trough.height // 2)
    assert desktop.until(lambda: 40 <= opened["radius"].get_value() <= 60)
    gamma = opened["gamma"]
    opened.click(gamma, gamma.get_allocated_width() - 12)  # its "+"
    assert desktop.until(lambda: gamma.get_value() == pytest.approx(1.01))
    desktop.key("alt+o")  # the opacity slider from the keyboard
    assert desktop.until(lambda: opened["opacity"].scale.has_focus())
    desktop.key("End")
    opened.click(opened["merge"])
    opened.type_into(opened["caption"], "Winter sale")
    notes = opened["notes"].view
    opened.click(notes)
    assert desktop.until(notes.has_focus)
    desktop.type("line one")
    desktop.key("Return")
    desktop.type("line two")
    desktop.key("Tab")  # leaves the text: Tab is no character there
    assert desktop.until(lambda: not notes.has_focus())
    opened.type_into(opened["width"].label_target(), "250")
    opened.choose(opened["width"].props.unit_menu, 1)  # inches: the pixels stay
    opened.type_into(opened["cache"].label_target(), "128")
    opened.type_into(opened["file"].entry, "/tmp/poster.png")
    desktop.screenshot("params_numbers_and_texts")
    values = opened.press(Gtk.ResponseType.OK)
    assert values["copies"] == 7 and type(values["copies"]) is int
    assert 40 <= values["radius"] <= 60 and type(values["radius"]) is int
    assert values["gamma"] == pytest.approx(1.01) and values["opacity"] == 100.0
    assert values["merge"] is True
    assert values["caption"] == "Winter sale" and values["notes"] == "line one\nline two"
    assert values["width"] == fenkui.Size(250.0, 1)
    assert values["cache"] == 128 * 2 ** 20
    assert values["file"] == "/tmp/poster.png"


def test_colours_resources_and_a_folder(desktop, tmp_path):
    every_kind.open_image()
    opened = Opened(desktop)
    before = opened.params.values()
    # Colours: the button opens the colour dialog; a hex colour typed there.
    for name, typed in (("glow", "00ff00"), ("shadow", "ff0000")):
        opened.click(opened[name])
        title = opened[name].props.title
        assert desktop.until(lambda: window_titled(title) is not None), "no colour dialog"
        chooser = desktop.until_shown(window_titled(title))
        hex_entry = next(w for w in descendants(chooser) if isinstance(w, fenkui.ColorHexEntry))
        desktop.focus(hex_entry)
        desktop.key("ctrl+a")
        desktop.type(typed)
        desktop.key("Return")
        desktop.click(chooser.get_widget_for_response(Gtk.ResponseType.OK))
        assert desktop.until(lambda: not chooser.get_mapped())
    # Resources: each button opens its chooser; Down takes the next one.
    for name, names in (("brush", fenk.brushes_get_list()), ("pattern", fenk.patterns_get_list()),
                        ("gradient", fenk.gradients_get_list()),
                        ("font", fenk.fonts_get_list()), ("palette", fenk.palettes_get_list())):
        selector = opened[name]
        shown = before[name].name if name == "brush" else before[name]
        opened.click(selector.label_target())
        assert desktop.until(lambda: selector.props.select_callback is not None), name
        chooser = window_titled(selector.props.title)
        assert desktop.until(lambda: chooser.get_window() is not None and
                             desktop.active_xid() == chooser.get_window().get_xid())
        desktop.key("Down")
        expected = names[names.index(shown) + 1]
        current = (lambda s=selector, n=name: s.get_value().name if n == "brush"
                   else s.get_value())
        assert desktop.until(lambda: current() == expected), name
        desktop.key("Escape")
        assert desktop.until(lambda: selector.props.select_callback is None)
    # A folder chosen in the folder chooser, its path typed.
    folder = tmp_path / "renders"
    folder.mkdir()
    opened.click(opened["folder"].button)
    assert desktop.until(lambda: window_titled(opened["folder"].title) is not None)
    chooser = desktop.until_shown(window_titled(opened["folder"].title))
    desktop.key("ctrl+l")
    desktop.type(str(folder))
    desktop.key("Return")
    assert desktop.until(lambda: opened["folder"].get_value() == str(folder))
    desktop.screenshot("params_colours_and_resources")
    values = opened.press(Gtk.ResponseType.OK)
    assert rgba(values["glow"]) == (0.0, 1.0, 0.0, 1.0)
    assert rgba(values["shadow"]) == (1.0, 0.0, 0.0, 0.6)  # its alpha kept
    for name, names in (("pattern", fenk.patterns_get_list()), ("font", fenk.fonts_get_list())):
        assert values[name] == names[names.index(before[name]) + 1]
    assert values["brush"].name != before["brush"].name
    assert values["folder"] == str(folder)


# ------------------------------------------------- reset, cancel, next time

def test_reset_cancel_and_the_last_values_next_time(desktop):
    every_kind.open_image()
    opened = Opened(desktop)
    opened.type_into(opened["copies"], "9")
    opened.click(opened["merge"])
    assert desktop.until(lambda: opened["merge"].get_value())
    desktop.click(opened.dialog.get_widget_for_response(fenkui.RESPONSE_RESET))
    assert desktop.until(lambda: opened["copies"].get_value() == 3)
    assert opened["merge"].get_value() is False and not opened.answers  # still open
    opened.type_into(opened["copies"], "5")
    opened.type_into(opened["caption"], "Kept", then="Return")  # Enter answers OK
    assert desktop.until(lambda: opened.answers), "Enter did not answer the dialog"
    values = opened.answers[0]
    assert values["copies"] == 5 and values["caption"] == "Kept"
    # The next open shows them; a change given up with Cancel is not kept.
    opened = Opened(desktop)
    assert opened["copies"].get_value() == 5 and opened["caption"].get_value() == "Kept"
    desktop.screenshot("params_last_values")
    opened.type_into(opened["copies"], "11")
    assert opened.press(Gtk.ResponseType.CANCEL) is None
    opened = Opened(desktop)
    assert opened["copies"].get_value() == 5
    # Escape is Cancel too.
    desktop.key("Escape")
    assert desktop.until(lambda: opened.answers == [None])


def test_a_layer_gone_since_falls_back_without_an_error(desktop):
    image = every_kind.open_image()
    title = image.layers[1]
    params = [fenkui.Param.layer("layer", "_Layer"), fenkui.Param.int("copies", "_Copies", 3,
                                                                      1, 12)]
    opened = Opened(desktop, params)
    opened.choose(opened["layer"], [row[0] for row in opened["layer"].get_model()]
                  .index(title.ID))
    values = opened.press(Gtk.ResponseType.OK)
    assert values["layer"] == title
    title.delete()
    opened = Opened(desktop, params)
    assert opened["layer"].get_value() == image.layers[0]  # the first one offered
    assert opened.press(Gtk.ResponseType.OK)["layer"] == image.layers[0]


def test_live_preview_follows_a_drag(desktop):
    image = every_kind.open_image()
    layer = image.layers[0]
    layer.fill(b"\x80\x80\x80")
    heard, filtered = [], []

    def brighten(pixels, width, height, bpp, values):
        filtered.append(values["amount"])
        return bytes(min(255, p + values["amount"]) for p in pixels)
    params = [fenkui.Param.int("amount", "_Amount", 0, 0, 100, slider=True)]
    opened = Opened(desktop, params, preview=heard.append, drawable=layer, filter=brighten)
    assert desktop.until(lambda: heard and filtered)
    scale = opened["amount"].scale
    trough = scale.get_range_rect()
    middle = trough.y + trough.height // 2
    start, end = scale.get_slider_range()
    desktop.drag(scale, ((start + end) // 2, middle), (trough.x + trough.width - 2, middle))
    assert desktop.until(lambda: heard[-1]["amount"] == 100 and filtered[-1] == 100)
    assert len(heard) < 20  # once per turn of the main loop, not per motion
    area = opened.params.zoom_preview.get_area()
    assert desktop.until(lambda: desktop.pixel(desktop.screenshot("params_live_preview"),
                                               *desktop.point(area)) == (228, 228, 228))
    opened.press(Gtk.ResponseType.CANCEL)


def test_the_dialog_fits_a_small_screen_and_scrolls_to_the_keyboard(desktop):
    every_kind.open_image()
    params = every_kind.parameters() + [fenkui.Param.int(f"extra{i}", f"Extra {i}", i, 0, 99)
                                        for i in range(20)]
    opened = Opened(desktop, params)
    frame = opened.dialog.get_window().get_frame_extents()
    assert frame.width <= SCREEN[0] and frame.height <= SCREEN[1], (frame.width, frame.height)
    assert frame.y >= 0 and frame.y + frame.height <= SCREEN[1]
    desktop.screenshot("params_long_list")
    # Tab by Tab to the last parameter: it scrolls into view.
    last = opened["extra19"]
    for _ in range(200):
        if last.has_focus():
            break
        desktop.key("Tab")
    assert last.has_focus()
    assert desktop.until(lambda: 0 <= last.translate_coordinates(opened.scroller, 0, 0)[1]
                         <= opened.scroller.get_allocated_height() - last.get_allocated_height())
    desktop.screenshot("params_long_list_scrolled")
    opened.press(Gtk.ResponseType.CANCEL)
