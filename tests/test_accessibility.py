"""What assistive technologies read of the host's widgets: roles, names,
descriptions, states, values and actions; in-process through ATK, and from
a separate process over AT-SPI as a screen reader reads them."""
import importlib.util
import os
import sys

import pytest

import fenkcolor
import fenkui
from gi.repository import Atk, Gdk, GObject, Gtk

from a11y_fixtures import atspi_bus, demo_app  # noqa: F401  (fixtures)
from a11y_fixtures import EXAMPLES, atspi_node, find, unnamed_controls, wait_for
from conftest import pump, run_until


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
    ("colour button", lambda: fenkui.ColorButton("Foreground", 20, 20, RGB(0.5, 0, 0, 1),
                                                  fenkui.COLOR_AREA_FLAT),
     "push button", "Foreground"),
    ("colour area", lambda: fenkui.ColorArea(RGB(0.5, 0, 0, 1), fenkui.COLOR_AREA_FLAT, 0),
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
    (RGB(1, 1, 1, 1), False, "white, #ffffff"),
    (RGB(0.2, 0.4, 0.9, 0.5), True, "blue, #3366e6, 50% opaque"),
    (RGB(0.2, 0.4, 0.9, 0.5), False, "blue, #3366e6"),  # alpha not shown, not said
    (RGB(0.5, 0.5, 0.5, 1), False, "grey, #808080"),
    (RGB(1.0, 0.9, 0.2, 1), False, "yellow, #ffe633"),
    (RGB(float("nan"), 3.0, -1.0, 1), False, "green, #00ff00"),  # as drawn: clamped
])
def test_colour_area_says_its_colour(color, with_alpha, name):
    area_type = fenkui.COLOR_AREA_SMALL_CHECKS if with_alpha else fenkui.COLOR_AREA_FLAT
    area = fenkui.ColorArea(RGB(0, 0, 0, 1), area_type, 0)
    seen = []
    accessible(area).connect("property-change::accessible-name", lambda *a: seen.append(1))
    area.set_color(color)
    assert accessible(area).get_name() == name
    assert seen, "the name change is announced"


def test_colour_button_describes_its_colour_and_a_title_given_later():
    button = fenkui.ColorButton(None, 20, 20, RGB(0, 0, 0, 1), fenkui.COLOR_AREA_FLAT)
    assert accessible(button).get_name() == "black, #000000"  # no title: the colour
    button.props.title = "Background"
    button.set_color(RGB(1, 0, 0, 1))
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
