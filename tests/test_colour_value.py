"""Colour value widgets: ColorArea, ColorButton, ColorHexEntry, and the colour
argument and result rules they share with the selection widgets."""
import inspect

import cairo
import pytest

import fenkcolor
import fenkui
from gi.repository import Gdk, GObject, Gtk

from colour_fixtures import MyRGB, rgb_tuple

# (factory, setter name, getter name) of every single-colour setter/getter pair.
COLOUR_HOLDERS = {
    "area": (fenkui.ColorArea, "set_color", "get_color"),
    "button": (fenkui.ColorButton, "set_color", "get_color"),
    "hex_entry": (fenkui.ColorHexEntry, "set_color", "get_color"),
    "selection": (fenkui.ColorSelection, "set_color", "get_color"),
    "selection_old": (fenkui.ColorSelection, "set_old_color", "get_old_color"),
}

BAD_COLOURS = {
    "hsv": fenkcolor.HSV(0.5, 0.5, 0.5),
    "tuple": (0.1, 0.2, 0.3, 1.0),
    "none": None,
    "other_boxed": Gdk.RGBA(0.1, 0.2, 0.3, 1.0),
}


@pytest.fixture(params=sorted(COLOUR_HOLDERS))
def holder(request):
    factory, setter, getter = COLOUR_HOLDERS[request.param]
    widget = factory()
    yield widget, getattr(widget, setter), getattr(widget, getter)
    widget.destroy()


class TestColourRules:
    @pytest.mark.parametrize("bad", BAD_COLOURS.values(), ids=BAD_COLOURS.keys())
    def test_refused_colour_leaves_widget_unchanged(self, holder, bad):
        _, set_color, get_color = holder
        set_color(fenkcolor.RGB(0.25, 0.5, 0.75, 1.0))
        with pytest.raises(TypeError, match=r"^color should be a FenkRGB$"):
            set_color(bad)
        assert rgb_tuple(get_color()) == (0.25, 0.5, 0.75, 1.0)

    def test_subclass_of_rgb_accepted(self, holder):
        _, set_color, get_color = holder
        set_color(MyRGB(0.125, 0.25, 0.375, 0.5))
        assert rgb_tuple(get_color()) == (0.125, 0.25, 0.375, 0.5)

    def test_results_are_new_independent_values(self, holder):
        _, set_color, get_color = holder
        set_color(fenkcolor.RGB(0.5, 0.5, 0.5, 1.0))
        first, second = get_color(), get_color()
        assert first is not second and first == second
        assert isinstance(first, fenkcolor.RGB)
        first.r = 0.0
        assert second.r == 0.5
        assert get_color().r == 0.5

    def test_levels_reach_the_widget_as_meant(self, holder):
        _, set_color, get_color = holder
        set_color(fenkcolor.RGB(255, 255, 190, 255))
        assert rgb_tuple(get_color()) == (1.0, 1.0, 190 / 255, 1.0)

    @pytest.mark.parametrize("make", [
        lambda c: fenkui.ColorButton("Shadow", 20, 20, c),
        lambda c: fenkui.ColorArea(c, fenkui.COLOR_AREA_FLAT, 0),
        lambda c: GObject.new(fenkui.ColorArea, color=c),
        lambda c: GObject.new(fenkui.ColorButton, color=c),
    ], ids=["button", "area", "area property", "button property"])
    def test_levels_given_at_construction(self, make):
        widget = make(fenkcolor.RGB(128, 0, 0, 255))
        assert rgb_tuple(widget.get_color()) == (128 / 255, 0.0, 0.0, 1.0)
        widget.props.color = fenkcolor.RGB(0, 0, 255, 0)
        assert rgb_tuple(widget.props.color) == (0.0, 0.0, 1.0, 0.0)
        widget.destroy()

    def test_argument_by_keyword(self, holder):
        _, set_color, get_color = holder
        set_color(color=fenkcolor.RGB(1.0, 0.0, 0.0, 1.0))
        assert get_color().r == 1.0


class MyButton(fenkui.ColorButton):
    pass


class TestColorButton:
    def test_python_subclass(self):
        button = MyButton(width=10)
        assert type(button) is MyButton
        assert button.get_child().get_size_request() == (10, -1)
        assert button.get_color().a == 100.0

    def test_defaults(self):
        button = fenkui.ColorButton()
        assert rgb_tuple(button.get_color()) == (0.0, 0.0, 0.0, 100.0)
        assert button.get_property("title") is None
        assert button.get_property("type") == 0
        assert not button.has_alpha()
        assert not button.get_update()
        assert button.get_child().get_size_request() == (-1, -1)
        assert isinstance(button, fenkui.Button)

    def test_none_colour_and_type_mean_defaults(self):
        button = fenkui.ColorButton(color=None, type=None)
        assert rgb_tuple(button.get_color()) == (0.0, 0.0, 0.0, 100.0)
        assert button.get_property("type") == 0

    @pytest.mark.parametrize("size, size_request", [
        ({"width": 40}, (40, -1)),
        ({"height": 12}, (-1, 12)),
        ({"width": 30, "height": 20}, (30, 20)),
    ])
    def test_size_request_of_colour_area(self, size, size_request):
        button = fenkui.ColorButton(**size)
        area = button.get_child()
        assert isinstance(area, fenkui.ColorArea)
        assert area.get_size_request() == size_request

    def test_all_arguments(self):
        button = fenkui.ColorButton("Pick", 20, 10, fenkcolor.RGB(1.0, 0.0, 0.0, 0.5),
                                    fenkui.COLOR_AREA_SMALL_CHECKS)
        assert button.get_property("title") == "Pick"
        assert rgb_tuple(button.get_color()) == (1.0, 0.0, 0.0, 0.5)
        assert button.has_alpha()

    @pytest.mark.parametrize("bad", [fenkcolor.HSV(0, 0, 0), (0, 0, 0, 1), 3])
    def test_constructor_refuses_colour(self, bad):
        with pytest.raises(TypeError, match=r"^color should be a FenkRGB or None$"):
            fenkui.ColorButton(color=bad)

    def test_signature_shows_real_defaults(self):
        assert str(inspect.signature(fenkui.ColorButton)) == \
            "(title=None, width=-1, height=-1, color=None, type=None)"

    @pytest.mark.parametrize("made", ["by its class", "in C"])
    @pytest.mark.parametrize("kwargs, error", [
        ({"title": "Other", "width": 30, "color": fenkcolor.RGB(1.0, 0.0, 0.0, 1.0)}, None),
        ({"width": -5}, ValueError),
        ({"color": fenkcolor.HSV(0, 0, 0)}, TypeError),
        ({"type": object()}, TypeError),
    ])
    def test_constructor_on_existing_button_checks_and_keeps(self, made, kwargs, error):
        if made == "in C":
            button = GObject.new(fenkui.ColorButton.__gtype__, title="Pick")
        else:
            button = fenkui.ColorButton("Pick")
        before = (rgb_tuple(button.get_color()), button.get_child().get_size_request())
        if error:
            with pytest.raises(error):
                button.__init__(**kwargs)
        else:
            button.__init__(**kwargs)
        assert button.get_property("title") == "Pick"
        assert (rgb_tuple(button.get_color()), button.get_child().get_size_request()) == before

    def test_constructor_refuses_type(self):
        with pytest.raises(TypeError):
            fenkui.ColorButton(type=object())

    def test_set_type_and_update(self):
        button = fenkui.ColorButton()
        button.set_type("large-checks")
        assert button.has_alpha()
        button.set_type(fenkui.COLOR_AREA_FLAT)
        assert not button.has_alpha()
        button.set_update(True)
        assert button.get_update()

    @pytest.mark.parametrize("continuous", [True, False])
    def test_dialog_follows_update_setting(self, toplevel, pump, continuous):
        button = fenkui.ColorButton("Pick a colour", color=fenkcolor.RGB(0.0, 0.0, 1.0, 1.0))
        button.set_update(continuous)
        toplevel.add(button)
        toplevel.show_all()
        button.clicked()
        pump()
        dialogs = [w for w in Gtk.Window.list_toplevels()
                   if isinstance(w, Gtk.Dialog) and w.get_title() == "Pick a colour"]
        assert len(dialogs) == 1 and dialogs[0].get_visible()
        dialog = dialogs[0]
        selection = next(w for w in dialog.get_content_area().get_children()
                         if isinstance(w, fenkui.ColorSelection))
        assert rgb_tuple(selection.get_old_color()) == (0.0, 0.0, 1.0, 1.0)

        selection.set_color(fenkcolor.RGB(1.0, 0.0, 0.0, 1.0))
        assert button.get_color().r == (1.0 if continuous else 0.0)
        dialog.response(Gtk.ResponseType.CANCEL)
        assert rgb_tuple(button.get_color()) == (0.0, 0.0, 1.0, 1.0)
        assert not dialog.get_visible()

        button.clicked()
        selection.set_color(fenkcolor.RGB(0.0, 1.0, 0.0, 1.0))
        dialog.response(Gtk.ResponseType.OK)
        assert rgb_tuple(button.get_color()) == (0.0, 1.0, 0.0, 1.0)


    def test_destroyed_dialog_is_made_anew(self, toplevel, pump):
        button = fenkui.ColorButton("Short-lived")
        toplevel.add(button)
        toplevel.show_all()

        def dialogs():
            return [w for w in Gtk.Window.list_toplevels()
                    if isinstance(w, Gtk.Dialog) and w.get_title() == "Short-lived"]
        button.clicked()
        dialogs()[0].destroy()
        pump()
        assert dialogs() == []
        button.clicked()
        assert len(dialogs()) == 1 and dialogs()[0].get_visible()


class TestColorArea:
    def test_constructor_sets_only_given_properties(self):
        area = fenkui.ColorArea(drag_mask=Gdk.ModifierType.BUTTON1_MASK)
        assert area.get_property("drag-mask") == Gdk.ModifierType.BUTTON1_MASK
        assert rgb_tuple(area.get_color()) == (0.0, 0.0, 0.0, 1.0)
        assert area.get_property("type") == fenkui.COLOR_AREA_FLAT

    def test_constructor_with_all_properties(self):
        area = fenkui.ColorArea(fenkcolor.RGB(0.5, 0.5, 0.5, 0.5), fenkui.COLOR_AREA_LARGE_CHECKS, 0)
        assert rgb_tuple(area.get_color()) == (0.5, 0.5, 0.5, 0.5)
        assert area.has_alpha()

    def test_constructor_refuses_unconvertible_value(self):
        with pytest.raises(TypeError):
            fenkui.ColorArea(color="red")

    @pytest.mark.parametrize("value", [fenkui.COLOR_AREA_SMALL_CHECKS, 1, "small-checks",
                                       "FENK_COLOR_AREA_SMALL_CHECKS"])
    def test_set_type_accepts_enum_forms(self, value):
        area = fenkui.ColorArea()
        area.set_type(value)
        assert area.get_property("type") == fenkui.COLOR_AREA_SMALL_CHECKS

    def test_set_type_refuses_other_objects(self):
        area = fenkui.ColorArea()
        with pytest.raises(TypeError):
            area.set_type(1.5)
        assert area.get_property("type") == fenkui.COLOR_AREA_FLAT

    @staticmethod
    def render(area, width=32, height=16):
        window = Gtk.OffscreenWindow()
        window.add(area)
        area.set_size_request(width, height)
        window.show_all()
        surface = cairo.ImageSurface(cairo.FORMAT_RGB24, width, height)
        area.draw(cairo.Context(surface))
        surface.flush()
        data = bytes(surface.get_data())
        stride = surface.get_stride()
        window.destroy()

        def pixel(x, y):  # (r, g, b) of the little-endian XRGB word
            b, g, r = data[y * stride + 4 * x:y * stride + 4 * x + 3]
            return r, g, b
        return pixel

    def test_draws_its_colour(self):
        pixel = self.render(fenkui.ColorArea(color=fenkcolor.RGB(1.0, 0.0, 0.0, 1.0)))
        assert pixel(5, 5) == (255, 0, 0)

    def test_flat_ignores_alpha_checks_show_it(self):
        half_red = fenkcolor.RGB(1.0, 0.0, 0.0, 0.5)
        flat = self.render(fenkui.ColorArea(color=half_red))
        assert flat(1, 1) == flat(5, 1) == (255, 0, 0)
        checks = self.render(fenkui.ColorArea(color=half_red, type=fenkui.COLOR_AREA_SMALL_CHECKS))
        light, dark = checks(1, 1), checks(5, 1)
        assert light != dark
        assert all(p[0] > p[1] for p in (light, dark))  # red over grey

    def test_border_drawn_when_set(self):
        area = fenkui.ColorArea(color=fenkcolor.RGB(1.0, 1.0, 1.0, 1.0))
        area.set_draw_border(True)
        pixel = self.render(area)
        assert pixel(0, 0) != (255, 255, 255)
        assert pixel(8, 8) == (255, 255, 255)


class TestColorHexEntry:
    def test_shows_colour_as_hex(self):
        entry = fenkui.ColorHexEntry()
        assert entry.get_text() == "000000"  # its first colour, black, shown too
        entry.set_color(fenkcolor.RGB(1.0, 0.5019607843137255, 0.0, 1.0))
        assert entry.get_text() == "ff8000"

    @pytest.mark.parametrize("text, expected, shown", [
        ("#00ff00", (0.0, 1.0, 0.0), "00ff00"),
        ("0000FF", (0.0, 0.0, 1.0), "0000ff"),
        ("not a colour", (1.0, 0.0, 0.0), "ff0000"),
        ("yellow", (1.0, 1.0, 0.0), "ffff00"),      # the toolkit's colour names
        (" Navy ", (0.0, 0.0, 128 / 255), "000080"),
        ("rgb(0,255,0)", (0.0, 1.0, 0.0), "00ff00"),
        ("abc", (2 / 3, 11 / 15, 0.8), "aabbcc"),  # hex before names
        (" 0000ff\t", (0.0, 0.0, 1.0), "0000ff"),  # hex with spaces around, as names
        ("", (1.0, 0.0, 0.0), "ff0000"),
    ])
    def test_typed_text_taken_on_activate(self, text, expected, shown):
        entry = fenkui.ColorHexEntry()
        entry.set_color(fenkcolor.RGB(1.0, 0.0, 0.0, 0.25))
        changes = []
        entry.connect("color-changed", lambda e: changes.append(rgb_tuple(e.get_color())))
        entry.set_text(text)
        entry.activate()
        assert rgb_tuple(entry.get_color()) == expected + (0.25,)  # alpha kept
        assert changes == ([] if shown == "ff0000" else [expected + (0.25,)])
        assert entry.get_text() == shown

    @pytest.mark.parametrize("args, kwargs", [((1,), {}), ((), {"color": None})])
    def test_plain_constructor_takes_no_arguments(self, args, kwargs):
        with pytest.raises(TypeError, match="fenkui.ColorHexEntry.__init__"):
            fenkui.ColorHexEntry(*args, **kwargs)
