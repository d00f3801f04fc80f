"""What assistive technologies read of the host's widgets: roles, names,
descriptions, states, values and actions; in-process through ATK, and from
a separate process over AT-SPI as a screen reader reads them."""
import importlib.util
import os
import sys

import pytest

import fenkcolor
import fenkui
from gi.repository import Atk, Gdk, GLib, GObject, Gtk

from a11y_fixtures import atspi_bus, demo_app  # noqa: F401  (fixtures)
from a11y_fixtures import EXAMPLES, atspi_node, find, unnamed_controls, wait_for
from colour_fixtures import raw_rgb
from conftest import press, pump, run_until, window_focus_in


def accessible(widget):
    return widget.get_accessible()


def role(widget):
    return Atk.role_get_name(accessible(widget).get_role())


def states(widget):
    state_set = accessible(widget).ref_state_set()
    return {s for s in (Atk.StateType.CHECKED, Atk.StateType.PRESSED, Atk.StateType.FOCUSABLE,
                        Atk.StateType.CHECKABLE) if state_set.contains_state(s)}


def actions(widget):
    a = accessible(widget)
    return [Atk.Action.get_name(a, i) for i in range(a.get_n_actions())] \
        if isinstance(a, Atk.Action) else []


RGB = fenkcolor.RGB

# The widgets that had no name (or no fitting role) before: each now tells
# what it is and what it shows.
WIDGETS = [
    ("colour button", lambda: fenkui.ColorButton("Foreground", 20, 20, RGB(0.5, 0.0, 0.0, 1.0),
                                                  fenkui.COLOR_AREA_FLAT),
     "push button", "Foreground"),
    ("colour area", lambda: fenkui.ColorArea(RGB(0.5, 0.0, 0.0, 1.0), fenkui.COLOR_AREA_FLAT, 0),
     "image", "dark red, #800000"),
    ("chain button", lambda: fenkui.ChainButton(fenkui.CHAIN_TOP), "toggle button", "Link values"),
    ("pattern select button", lambda: fenkui.PatternSelectButton("Pattern"), "push button",
     "Pattern"),
    ("ruler", lambda: fenkui.Ruler(Gtk.Orientation.VERTICAL), "ruler", "Vertical ruler"),
    ("hue scale", lambda: fenkui.ColorScale(Gtk.Orientation.HORIZONTAL,
                                            fenkui.COLOR_SELECTOR_HUE), "slider", "Hue"),
    ("offset area", lambda: fenkui.OffsetArea(40, 30), "canvas", "Offset"),
    ("preview area", lambda: fenkui.PreviewArea(), "image", "Preview"),
    ("pick button", lambda: fenkui.PickButton(), "push button", "Pick a colour from the screen"),
]


@pytest.mark.parametrize("factory, expected_role, expected_name",
                         [w[1:] for w in WIDGETS], ids=[w[0] for w in WIDGETS])
def test_role_and_name(factory, expected_role, expected_name):
    widget = factory()
    assert (role(widget), accessible(widget).get_name()) == (expected_role, expected_name)
    widget.destroy()


@pytest.mark.parametrize("color, with_alpha, name", [
    (RGB(1.0, 1.0, 1.0, 1.0), False, "white, #ffffff"),
    (RGB(0.2, 0.4, 0.9, 0.5), True, "blue, #3366e6, 50% opaque"),
    (RGB(0.2, 0.4, 0.9, 0.5), False, "blue, #3366e6"),  # alpha not shown, not said
    (RGB(0.5, 0.5, 0.5, 1.0), False, "grey, #808080"),
    (RGB(1.0, 0.9, 0.2, 1.0), False, "yellow, #ffe633"),
    (raw_rgb(float("nan"), 3.0, -1.0, 1.0), False, "green, #00ff00"),  # as drawn: clamped
])
def test_colour_area_says_its_colour(color, with_alpha, name):
    area_type = fenkui.COLOR_AREA_SMALL_CHECKS if with_alpha else fenkui.COLOR_AREA_FLAT
    area = fenkui.ColorArea(RGB(0.0, 0.0, 0.0, 1.0), area_type, 0)
    seen = []
    accessible(area).connect("property-change::accessible-name", lambda *a: seen.append(1))
    area.set_color(color)
    assert accessible(area).get_name() == name
    assert seen, "the name change is announced"


def test_colour_button_describes_its_colour_and_a_title_given_later():
    button = fenkui.ColorButton(None, 20, 20, RGB(0.0, 0.0, 0.0, 1.0), fenkui.COLOR_AREA_FLAT)
    assert accessible(button).get_name() == "black, #000000"  # no title: the colour
    button.props.title = "Background"
    button.set_color(RGB(1.0, 0.0, 0.0, 1.0))
    assert accessible(button).get_name() == "Background"
    assert accessible(button).get_description() == "red, #ff0000"


class TestChainButton:
    def test_linked_state_reads_as_a_toggle(self):
        chain = fenkui.ChainButton(fenkui.CHAIN_LEFT)
        assert states(chain) == {Atk.StateType.CHECKABLE}
        chain.set_active(True)
        assert {Atk.StateType.CHECKED, Atk.StateType.PRESSED} <= states(chain)
        assert accessible(chain).get_description() == "The values are linked"
        # The part that takes the focus tells the same.
        button = next(w for w in chain.get_children() if isinstance(w, Gtk.Button))
        assert (role(button), accessible(button).get_name()) == ("toggle button", "Link values")
        assert Atk.StateType.CHECKED in states(button)
        assert accessible(chain).get_n_accessible_children() == 0  # read as one control

    def test_a_change_is_told_once_something_reads_the_widget(self):
        # Before anything asks for the accessible, a change has nobody to
        # tell; after, each change reaches the accessible's listeners.
        chain = fenkui.ChainButton(fenkui.CHAIN_TOP)
        chain.set_active(True)
        told = []
        accessible(chain).connect("state-change", lambda a, name, on: told.append((name, on)))
        accessible(chain).connect("property-change::accessible-description",
                                  lambda *a: told.append("description"))
        chain.set_active(False)
        assert {("checked", False), ("pressed", False), "description"} <= set(told)
        assert Atk.StateType.CHECKED not in states(chain)
        chain.destroy()

    def test_toggle_action_links_and_unlinks(self):
        chain = fenkui.ChainButton(fenkui.CHAIN_TOP)
        toggled = []
        chain.connect("toggled", lambda c: toggled.append(c.get_active()))
        assert actions(chain) == ["toggle"]
        assert accessible(chain).get_keybinding(0) == "space"
        assert accessible(chain).do_action(0)
        assert run_until(lambda: toggled == [True])
        assert not accessible(chain).do_action(1)  # no such action
        chain.set_sensitive(False)
        assert not accessible(chain).do_action(0)
        chain.destroy()


def test_ruler_value_is_its_position_in_its_range():
    ruler = fenkui.Ruler(Gtk.Orientation.HORIZONTAL)
    ruler.set_range(200.0, 0.0, 200.0)  # a reversed range still reads low to high
    ruler.set_position(30.0)
    value = accessible(ruler)
    assert value.get_value_and_text()[0] == 30.0
    bounds = value.get_range()
    assert (bounds.get_lower_limit(), bounds.get_upper_limit()) == (0.0, 200.0)
    value.set_value(5.0)  # a ruler is read, not set
    assert ruler.get_position() == 30.0


# The GValue calls that older bridges use: each gives its own number.
@pytest.mark.filterwarnings("ignore::DeprecationWarning")
def test_ruler_value_through_the_older_value_calls():
    ruler = fenkui.Ruler(Gtk.Orientation.HORIZONTAL)
    ruler.set_range(200.0, 10.0, 200.0)
    ruler.set_position(30.0)
    value = accessible(ruler)
    for call, expected in [(Atk.Value.get_current_value, 30.0),
                           (Atk.Value.get_minimum_value, 10.0),
                           (Atk.Value.get_maximum_value, 200.0),
                           (Atk.Value.get_minimum_increment, 0.0)]:
        assert call(value) == expected, call.__name__
    ruler.destroy()


def key_event(widget, keyval, state=0):
    event = Gdk.Event.new(Gdk.EventType.KEY_PRESS)
    event.key.window = widget.get_window()
    event.key.keyval = keyval
    event.key.state = Gdk.ModifierType(state)
    return event


@pytest.mark.parametrize("keys, offsets", [
    ([Gdk.KEY_Right], (1, 0)),
    ([Gdk.KEY_Down, Gdk.KEY_Down], (0, 2)),
    ([(Gdk.KEY_Right, Gdk.ModifierType.SHIFT_MASK)], (10, 0)),
    ([Gdk.KEY_Left], (0, 0)),  # kept inside the canvas
    ([(Gdk.KEY_Right, Gdk.ModifierType.SHIFT_MASK)] * 9, (60, 0)),  # up to its edge
])
def test_offset_area_moves_by_keyboard(toplevel, keys, offsets):
    area = fenkui.OffsetArea(40, 30)
    area.set_size(100, 50)
    toplevel.add(area)
    toplevel.show_all()
    assert run_until(lambda: area.get_realized())
    assert area.get_can_focus()
    seen = []
    area.connect("offsets-changed", lambda a, x, y: seen.append((x, y)))
    for key in keys:
        keyval, state = key if isinstance(key, tuple) else (key, 0)
        area.emit("key-press-event", key_event(area, keyval, state))
    assert (seen or [(0, 0)])[-1] == offsets
    assert accessible(area).get_description().startswith(f"Image at X {offsets[0]}, Y {offsets[1]}.")


def test_preview_area_menu_from_the_keyboard(toplevel):
    area = fenkui.PreviewArea()
    area.set_size_request(40, 40)
    toplevel.add(area)
    toplevel.show_all()
    assert run_until(lambda: area.get_realized())
    assert area.get_can_focus() and actions(area) == ["menu"]
    assert area.emit("popup-menu")
    assert run_until(lambda: any(isinstance(w, Gtk.Menu) and w.get_visible()
                                 for w in Gtk.Window.list_toplevels()
                                 for w in [w.get_child()] if w is not None))


def labelled_by(widget):
    relation = accessible(widget).ref_relation_set().get_relation_by_type(
        Atk.RelationType.LABELLED_BY)
    return [t.get_name() for t in relation.get_target()] if relation else []


def test_size_entry_fields_are_labelled_by_their_labels():
    entry = GObject.new(fenkui.SizeEntry, number_of_fields=2, unit=0, show_refval=True)
    entry.attach_label("_Width", 0, 1, 0.0)
    entry.attach_label("_Height", 0, 2, 0.0)
    entry.attach_label("Pixels", 2, 0, 0.0)  # left of the refval row
    spins = [w for w in entry.get_children() if isinstance(w, Gtk.SpinButton)]
    read = sorted((accessible(s).get_name(), labelled_by(s)) for s in spins)
    # Each field's value and refval spin button, by the label above them;
    # the refvals also by the row's label.
    assert read == [("Height", ["Height"]), ("Height", ["Height", "Pixels"]),
                    ("Width", ["Width"]), ("Width", ["Width", "Pixels"])]
    unit_menu = entry.props.unit_menu
    assert (role(unit_menu), accessible(unit_menu).get_name()) == ("combo box", "Unit")


def test_page_selector_says_which_pages_are_selected():
    selector = fenkui.PageSelector()
    selector.set_n_pages(5)
    assert accessible(selector).get_description() == "No page selected"
    selector.select_range("2-3,5")
    assert accessible(selector).get_description() == "Selected pages: 2-3,5"


def load_demo():
    sys.path.insert(0, EXAMPLES)
    spec = importlib.util.spec_from_file_location("demo_for_a11y",
                                                  os.path.join(EXAMPLES, "demo.py"))
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


@pytest.fixture
def demo_window():
    demo = load_demo()
    window, is_dialog = demo.main_window("accessibility")
    demo.build(window, is_dialog)
    window.show_all()
    pump(0.2)
    yield window
    window.destroy()
    pump()


def test_every_control_of_the_example_dialog_has_a_name(demo_window):
    assert unnamed_controls(demo_window.get_accessible()) == []


def test_an_unnamed_control_is_reported(demo_window):
    # The check above must be able to fail: a spin button without a label.
    box = demo_window.get_content_area()
    spin = Gtk.SpinButton.new_with_range(0, 10, 1)
    box.pack_start(spin, False, False, 0)
    spin.show()
    assert unnamed_controls(demo_window.get_accessible()) == [("spin button", "accessibility")]


# ------------------------------------------- over AT-SPI, from another process

def atspi_states(obj):
    from gi.repository import Atspi
    state_set = obj.get_state_set()
    return {name for name in ("checked", "focusable", "pressed")
            if state_set.contains(getattr(Atspi.StateType, name.upper()))}


EXPECTED_IN_DEMO = [
    ("toggle button", "Link values", {"checked", "pressed"}),
    ("canvas", "Offset", {"focusable"}),
    ("ruler", "Horizontal ruler", set()),
    ("slider", "Hue", {"focusable"}),
    ("image", "Preview", {"focusable"}),
    ("push button", "Foreground colour", {"focusable"}),
    ("push button", "Pattern Selection", {"focusable"}),
    ("spin button", "Width", {"focusable"}),
    ("combo box", "Unit", set()),
]


def test_screen_reader_reads_the_example(demo_app):
    missing = [(r, n) for r, n, _ in EXPECTED_IN_DEMO if find(demo_app, r, n) is None]
    assert missing == []
    for r, n, expected_states in EXPECTED_IN_DEMO:
        assert expected_states <= atspi_states(find(demo_app, r, n)), (r, n)
    assert unnamed_controls(demo_app, atspi_node) == []
    colour = find(demo_app, "push button", "Foreground colour")
    assert colour.get_description().endswith(", #f28c1a")
    from gi.repository import Atspi
    ruler = find(demo_app, "ruler", "Horizontal ruler")
    assert Atspi.Value.get_minimum_value(ruler) == 0.0
    assert Atspi.Value.get_current_value(ruler) == 20.0


# The bridge of this release names actions only through the deprecated call.
@pytest.mark.filterwarnings("ignore:Atspi.Action.get_action_name is deprecated")
def test_screen_reader_operates_the_chain(demo_app):
    from gi.repository import Atspi
    chain = find(demo_app, "toggle button", "Link values")
    names = [Atspi.Action.get_action_name(chain, i) for i in range(Atspi.Action.get_n_actions(chain))]
    assert names == ["toggle"]
    assert Atspi.Action.do_action(chain, 0)
    assert wait_for(lambda: "checked" not in atspi_states(chain), 20)
    assert chain.get_description() == "The values are independent"
    assert Atspi.Action.do_action(chain, 0)
    assert wait_for(lambda: "checked" in atspi_states(chain), 20)


# --------------------------------------- custom-drawn widgets from the keyboard

CTRL, SHIFT = Gdk.ModifierType.CONTROL_MASK, Gdk.ModifierType.SHIFT_MASK


@pytest.fixture
def focused_area(toplevel):
    """A colour area showing dark red (half opaque), shown with the focus."""
    area = fenkui.ColorArea(RGB(0.5, 0, 0, 0.5), fenkui.COLOR_AREA_SMALL_CHECKS, 0)
    area.set_size_request(40, 30)
    toplevel.add(area)
    toplevel.show_all()
    assert run_until(lambda: area.get_realized())
    window_focus_in(toplevel)
    area.grab_focus()
    assert area.has_focus()
    return area


def clipboard(widget):
    return widget.get_clipboard(Gdk.SELECTION_CLIPBOARD)


def clipboard_text(widget):
    return clipboard(widget).wait_for_text()


@pytest.mark.parametrize("keyval, state", [(Gdk.KEY_c, CTRL), (Gdk.KEY_Insert, CTRL)])
def test_colour_area_copies_its_colour_as_hex(focused_area, keyval, state):
    clipboard(focused_area).set_text("before", -1)
    press(focused_area, keyval, state)
    assert clipboard_text(focused_area) == "#800000"
    press(focused_area, Gdk.KEY_c, CTRL | SHIFT)  # not a binding: nothing copied
    focused_area.set_color(RGB(0.0, 0.0, 1.0, 1.0))
    press(focused_area, Gdk.KEY_c)
    assert clipboard_text(focused_area) == "#800000"


@pytest.mark.parametrize("text, expected", [
    ("#00ff00", (0.0, 1.0, 0.0)),
    ("  0000ff\n", (0.0, 0.0, 1.0)),  # as copied from a line of text
    ("f80", (1.0, 0x88 / 255, 0.0)),
    ("yellow", (1.0, 1.0, 0.0)),      # a colour name, as the hex entry takes
    ("rgb(255,0,255)", (1.0, 0.0, 1.0)),
])
@pytest.mark.parametrize("keyval, state", [(Gdk.KEY_v, CTRL), (Gdk.KEY_Insert, SHIFT)])
def test_colour_area_pastes_a_colour(focused_area, text, expected, keyval, state):
    changed = []
    focused_area.connect("color-changed", lambda a: changed.append(a.get_color()))
    clipboard(focused_area).set_text(text, -1)
    press(focused_area, keyval, state)
    assert run_until(lambda: changed)
    color = changed[-1]
    assert (color.r, color.g, color.b) == pytest.approx(expected)
    assert color.a == 0.5  # hex has no alpha: kept
    assert len(changed) == 1


@pytest.fixture(scope="module")
def other_client():
    """A second connection to the X server: a clipboard it owns answers a
    request only from the main loop, as another program's does. Kept open:
    the toolkit does not take a closed display's clipboards well."""
    return Gdk.Display.open(Gdk.Display.get_default().get_name())


@pytest.mark.parametrize("setup", ["not a colour", "no drops taken", "destroyed meanwhile",
                                   "drops stopped meanwhile"])
def test_colour_area_paste_that_takes_nothing(focused_area, other_client, setup):
    changed, passed_on = [], []
    focused_area.connect("color-changed", lambda a: changed.append(1))
    focused_area.connect_after("key-press-event", lambda w, e: passed_on.append(e.keyval))
    owner = Gtk.Clipboard.get_for_display(other_client, Gdk.SELECTION_CLIPBOARD)
    owner.set_text("not a colour" if setup == "not a colour" else "#ffffff", -1)
    if setup == "no drops taken":
        focused_area.drag_dest_unset()
    press(focused_area, Gdk.KEY_v, CTRL)
    if setup == "destroyed meanwhile":
        focused_area.destroy()  # before the clipboard answers
    elif setup == "drops stopped meanwhile":
        focused_area.drag_dest_unset()
    pump(0.5)
    assert changed == []
    assert focused_area.get_color().r == 0.5
    # Ctrl+V is the area's only while it takes colours; else it goes on.
    assert passed_on == ([Gdk.KEY_v] if setup == "no drops taken" else [])


def test_colour_area_paste_from_another_client(focused_area, other_client):
    owner = Gtk.Clipboard.get_for_display(other_client, Gdk.SELECTION_CLIPBOARD)
    owner.set_text("#ffffff", -1)
    press(focused_area, Gdk.KEY_v, CTRL)
    assert focused_area.get_color().r == 0.5  # not yet: the answer comes from the main loop
    assert run_until(lambda: focused_area.get_color().r == 1.0)


def test_colour_area_copy_and_paste_actions(focused_area):
    a = accessible(focused_area)
    assert actions(focused_area) == ["copy", "paste"]
    assert [a.get_keybinding(i) for i in range(2)] == ["<Control>c", "<Control>v"]
    assert Atk.StateType.FOCUSABLE in states(focused_area)
    clipboard(focused_area).set_text("", -1)
    assert a.do_action(0)
    assert run_until(lambda: clipboard_text(focused_area) == "#800000")
    clipboard(focused_area).set_text("white", -1)
    assert a.do_action(1)
    assert run_until(lambda: focused_area.get_color().r == 1.0)


def test_colour_area_draws_a_focus_ring(focused_area):
    import cairo

    def render():
        surface = cairo.ImageSurface(cairo.FORMAT_RGB24, 40, 30)
        focused_area.draw(cairo.Context(surface))
        return bytes(surface.get_data())

    focused_area.get_toplevel().set_focus_visible(True)
    with_ring = render()
    focused_area.get_toplevel().set_focus(None)
    assert render() != with_ring


def test_colour_button_area_leaves_the_focus_to_the_button():
    button = fenkui.ColorButton("Colour", 20, 20, RGB(0.0, 0.0, 0.0, 1.0), fenkui.COLOR_AREA_FLAT)
    assert button.get_can_focus() and not button.get_child().get_can_focus()


@pytest.fixture
def scrolled_preview(toplevel):
    """A drawable preview of a 1000x1000 layer in a small view, the area focused."""
    import fenk
    image = fenk.Image(1000, 1000, fenk.RGB)
    layer = fenk.Layer(image, "layer", 1000, 1000, fenk.RGB_IMAGE)
    preview = fenkui.DrawablePreview(layer)
    toplevel.set_default_size(200, 200)
    toplevel.add(preview)
    toplevel.show_all()
    area = preview.get_area()
    assert run_until(lambda: area.get_allocated_width() > 100)
    pump(0.1)
    window_focus_in(toplevel)
    area.grab_focus()
    assert area.has_focus()
    preview.set_position(300, 300)
    yield preview
    image.delete()


def adjustments(preview):
    """The horizontal and the vertical adjustment, from the scrollbars."""
    def scrollbars(widget):
        if isinstance(widget, Gtk.Scrollbar):
            yield widget
        elif isinstance(widget, Gtk.Container):
            for child in widget.get_children():
                yield from scrollbars(child)
    by_orientation = {bar.get_orientation(): bar.get_adjustment() for bar in scrollbars(preview)}
    return by_orientation[Gtk.Orientation.HORIZONTAL], by_orientation[Gtk.Orientation.VERTICAL]


def scroll_expectation(preview, name):
    """Where a key takes the view from (300, 300), from the adjustments."""
    hadj, vadj = adjustments(preview)
    hlast, vlast = (a.get_upper() - a.get_page_size() for a in (hadj, vadj))
    step = hadj.get_step_increment() * 16
    page = vadj.get_page_increment()
    return {"right": (300 + step, 300), "left": (300 - step, 300), "down": (300, 300 + step),
            "up": (300, 300 - step), "page down": (300, 300 + page), "page up": (300, 300 - page),
            "ctrl page down": (300 + hadj.get_page_increment(), 300),
            "home": (300, 0), "end": (300, vlast), "ctrl end": (hlast, 300),
            "ctrl home": (0, 300), "keypad end": (300, vlast)}[name]


@pytest.mark.parametrize("name, keyval, state", [
    ("right", Gdk.KEY_Right, 0), ("left", Gdk.KEY_Left, 0), ("down", Gdk.KEY_Down, 0),
    ("up", Gdk.KEY_Up, CTRL), ("page down", Gdk.KEY_Page_Down, 0),
    ("page up", Gdk.KEY_Page_Up, 0), ("ctrl page down", Gdk.KEY_Page_Down, CTRL),
    ("home", Gdk.KEY_Home, 0), ("end", Gdk.KEY_End, 0), ("ctrl end", Gdk.KEY_End, CTRL),
    ("ctrl home", Gdk.KEY_Home, CTRL), ("keypad end", Gdk.KEY_KP_End, 0),
])
def test_scrolled_preview_scrolls_by_keyboard(scrolled_preview, name, keyval, state):
    expected = scroll_expectation(scrolled_preview, name)
    press(scrolled_preview.get_area(), keyval, state)
    hadj, vadj = adjustments(scrolled_preview)
    assert (hadj.get_value(), vadj.get_value()) == expected
    assert scrolled_preview.get_position() == tuple(int(v) for v in expected)


def test_scrolled_preview_keys_need_the_focus_and_a_way_to_go(scrolled_preview, toplevel):
    button = Gtk.Button(label="elsewhere")
    scrolled_preview.get_parent().remove(scrolled_preview)
    box = Gtk.Box()
    box.pack_start(scrolled_preview, True, True, 0)
    box.pack_start(button, False, False, 0)
    toplevel.add(box)
    toplevel.show_all()
    assert run_until(lambda: scrolled_preview.get_area().get_realized())
    scrolled_preview.set_position(300, 300)
    button.grab_focus()
    press(button, Gdk.KEY_End)
    assert scrolled_preview.get_position() == (300, 300)  # not focused: not scrolled
    # A key it takes goes no further; one in a direction with nothing to
    # scroll (a view as wide as its content) goes on, to focus navigation.
    area = scrolled_preview.get_area()
    area.grab_focus()
    passed_on = []
    area.connect("key-press-event", lambda w, e: passed_on.append(e.keyval))
    press(area, Gdk.KEY_Down)
    hadj = adjustments(scrolled_preview)[0]
    hadj.set_upper(hadj.get_page_size())
    press(area, Gdk.KEY_Right)
    assert hadj.get_value() == 300 and passed_on == [Gdk.KEY_Right]


def test_scrolled_preview_dropped_by_the_redraw_a_key_starts(scrolled_preview):
    def drop(*_):
        scrolled_preview.destroy()
    scrolled_preview.connect("invalidated", drop)
    area = scrolled_preview.get_area()
    press(area, Gdk.KEY_Page_Down)
    pump(0.1)
    assert scrolled_preview.get_area() is None  # destroyed by its handler


def test_scrolled_preview_keys_reach_nothing_after_destroy(scrolled_preview):
    area = scrolled_preview.get_area()
    area.get_parent().remove(area)  # kept by a plug-in, out of its preview
    scrolled_preview.destroy()
    seen = []
    levels = GLib.LogLevelFlags.LEVEL_CRITICAL | GLib.LogLevelFlags.LEVEL_WARNING
    handler = GLib.log_set_handler("Gtk", levels, lambda d, l, m, _: seen.append(m), None)
    try:
        assert not area.emit("key-press-event", key_event(area, Gdk.KEY_End))
    finally:
        GLib.log_remove_handler("Gtk", handler)
    assert seen == []
