"""Colour selection widgets: ColorScale, ColorSelector with ColorScales and
ColorNotebook, and ColorSelection."""
import gc

import pytest

import fenkcolor
import fenkui
from gi.repository import Gtk

from colour_fixtures import MyRGB, descendants, gtype_name, rgb_tuple, selector_args

class MyScales(fenkui.ColorScales):
    """A selector implemented in Python."""


class MyScale(fenkui.ColorScale):
    pass


class MyNotebook(fenkui.ColorNotebook):
    pass


RGB = fenkcolor.RGB(0.2, 0.4, 0.6, 1.0)
HSV = RGB.to_hsv()


def new_scale():
    return fenkui.ColorScale(Gtk.Orientation.HORIZONTAL, fenkui.COLOR_SELECTOR_RED)


def new_scales():
    return fenkui.ColorScales(fenkui.ColorScales, *selector_args())


# Every call that takes an RGB and an HSV colour, as f(rgb, hsv).
RGB_HSV_CALLS = {
    "scale.set_color": lambda rgb, hsv: new_scale().set_color(rgb, hsv),
    "selector.set_color": lambda rgb, hsv: new_scales().set_color(rgb, hsv),
    "selector.__init__": lambda rgb, hsv: fenkui.ColorSelector(
        fenkui.ColorScales, rgb, hsv, fenkui.COLOR_SELECTOR_HUE),
}


class TestRgbHsvArguments:
    @pytest.mark.parametrize("call", RGB_HSV_CALLS.values(), ids=RGB_HSV_CALLS.keys())
    @pytest.mark.parametrize("rgb, hsv, message", [
        (RGB, RGB, "hsv should be a FenkHSV"),
        (RGB, None, "hsv should be a FenkHSV"),
        (HSV, HSV, "rgb should be a FenkRGB"),
        (HSV, RGB, "rgb should be a FenkRGB"),  # both wrong: RGB is tested first
        ((0.2, 0.4, 0.6), HSV, "rgb should be a FenkRGB"),
    ])
    def test_refused_with_rgb_tested_first(self, call, rgb, hsv, message):
        with pytest.raises(TypeError, match=f"^{message}$"):
            call(rgb, hsv)

    @pytest.mark.parametrize("call", RGB_HSV_CALLS.values(), ids=RGB_HSV_CALLS.keys())
    def test_subclass_accepted(self, call):
        call(MyRGB(0.1, 0.2, 0.3), HSV)


class TestColorScale:
    @pytest.mark.parametrize("orientation, flippable", [
        (Gtk.Orientation.HORIZONTAL, True),
        (Gtk.Orientation.VERTICAL, False),
        (0, True),
        ("vertical", False),
    ])
    def test_horizontal_scales_are_flippable(self, orientation, flippable):
        scale = fenkui.ColorScale(orientation, fenkui.COLOR_SELECTOR_HUE)
        assert scale.get_flippable() is flippable
        assert scale.get_orientation() == (Gtk.Orientation.HORIZONTAL if flippable
                                           else Gtk.Orientation.VERTICAL)

    def test_python_subclass(self):
        scale = MyScale(Gtk.Orientation.HORIZONTAL, fenkui.COLOR_SELECTOR_GREEN)
        assert type(scale) is MyScale and scale.get_flippable()

    def test_keywords(self):
        scale = fenkui.ColorScale(channel="alpha", orientation=Gtk.Orientation.VERTICAL)
        assert scale.get_orientation() == Gtk.Orientation.VERTICAL

    @pytest.mark.parametrize("args", [
        (Gtk.Orientation.HORIZONTAL, "no such channel"),
        ("sideways", fenkui.COLOR_SELECTOR_RED),
        (Gtk.Orientation.HORIZONTAL, 1.5),
    ])
    def test_bad_enumeration_creates_nothing(self, args):
        scale = fenkui.ColorScale.__new__(fenkui.ColorScale)
        with pytest.raises(TypeError):
            scale.__init__(*args)
        with pytest.raises(RuntimeError):  # no GObject was made
            scale.set_channel(fenkui.COLOR_SELECTOR_RED)

    @pytest.mark.parametrize("args", [(), (Gtk.Orientation.HORIZONTAL,)])
    def test_both_arguments_required(self, args):
        with pytest.raises(TypeError, match="fenkui.ColorScale.__init__"):
            fenkui.ColorScale(*args)

    def test_value_follows_colour_and_channel(self):
        scale = new_scale()
        scale.set_color(fenkcolor.RGB(0.25, 0.5, 1.0), fenkcolor.RGB(0.25, 0.5, 1.0).to_hsv())
        assert scale.get_value() == pytest.approx(0.25)
        scale.set_channel(fenkui.COLOR_SELECTOR_BLUE)
        assert scale.get_value() == pytest.approx(1.0)
        with pytest.raises(TypeError):
            scale.set_channel(object())


class TestColorSelector:
    @pytest.mark.parametrize("cls", [fenkui.ColorSelector, fenkui.ColorScales,
                                     fenkui.ColorNotebook])
    def test_selector_type_decides_what_is_made(self, cls):
        selector = cls(fenkui.ColorScales, *selector_args())
        assert gtype_name(selector) == "FenkColorScales"
        assert type(selector) is cls  # the Python class is not compared
        assert isinstance(selector, Gtk.VBox)
        assert len([w for w in descendants(selector) if isinstance(w, fenkui.ColorScale)]) == 7

    def test_keywords(self):
        rgb, hsv, channel = selector_args()
        notebook = fenkui.ColorSelector(channel=channel, hsv=hsv, rgb=rgb,
                                        selector_type=fenkui.ColorNotebook)
        assert gtype_name(notebook) == "FenkColorNotebook"

    @pytest.mark.parametrize("n_args", [0, 1, 2, 3])
    def test_all_four_arguments_required(self, n_args):
        args = (fenkui.ColorScales,) + selector_args()
        with pytest.raises(TypeError, match="Fenk.ColorSelector.__init__"):
            fenkui.ColorSelector(*args[:n_args])

    def test_python_selector_type(self):
        selector = MyScales(MyScales, *selector_args())
        assert type(selector) is MyScales
        assert gtype_name(selector) == MyScales.__gtype__.name
        selector.set_color(RGB, HSV)
        page = fenkui.ColorNotebook(fenkui.ColorNotebook, *selector_args()).set_has_page(
            MyScales, True)
        assert type(page) is MyScales
        del selector, page
        gc.collect()

    @pytest.mark.parametrize("cls", [fenkui.ColorSelector, fenkui.ColorNotebook, MyNotebook])
    def test_python_selector_type_for_another_class_is_refused_and_freed(self, cls):
        # The host's selector of a Python class has that class's wrapper
        # already: it cannot be cls's, and goes.
        gc.collect()
        alive = sum(type(o) is MyScales for o in gc.get_objects())
        with pytest.raises(RuntimeError) as raised:
            cls(MyScales, *selector_args())
        assert str(raised.value) == (f"{cls.__name__ if cls is MyNotebook else 'fenkui.' + cls.__name__}"
                                     " cannot hold a selector of the Python class MyScales: "
                                     "make it by calling MyScales itself")
        gc.collect()
        assert sum(type(o) is MyScales for o in gc.get_objects()) == alive

    @pytest.mark.parametrize("selector_type", [fenkui.ColorScales, fenkui.ColorSelector])
    def test_python_subclass_of_the_selector_type_gets_its_own(self, selector_type):
        def shown(selector):  # the scales' values and the channel chosen
            return ([round(w.get_value(), 6) for w in descendants(selector)
                     if isinstance(w, fenkui.ColorScale)],
                    [w.get_active() for w in descendants(selector) if isinstance(w, Gtk.RadioButton)])

        args = selector_args(fenkui.COLOR_SELECTOR_BLUE)
        selector = MyScales(selector_type, *args)
        assert type(selector) is MyScales and gtype_name(selector) == MyScales.__gtype__.name
        assert shown(selector) == shown(fenkui.ColorScales(fenkui.ColorScales, *args))

    def test_type_that_is_no_selector_is_not_created(self):
        with pytest.raises(RuntimeError, match="^could not create FenkColorSelector object$"):
            fenkui.ColorSelector(Gtk.Button, *selector_args())

    @pytest.mark.parametrize("selector_type, channel", [
        (42.5, fenkui.COLOR_SELECTOR_RED),
        (fenkui.ColorScales, "no such channel"),
    ])
    def test_unconvertible_type_or_channel(self, selector_type, channel):
        rgb, hsv, _ = selector_args()
        with pytest.raises(TypeError):
            fenkui.ColorSelector(selector_type, rgb, hsv, channel)

    def test_user_edit_emits_new_colour(self):
        scales = new_scales()
        seen = []
        scales.connect("color-changed", lambda s, rgb, hsv: seen.append(rgb_tuple(rgb)))
        spins = [w for w in descendants(scales) if isinstance(w, Gtk.SpinButton)]
        assert len(spins) == 7  # H S V R G B A
        spins[3].set_value(255)  # red
        assert seen[-1] == pytest.approx((1.0, 0.4, 0.6, 1.0))
        assert spins[0].get_value() == pytest.approx(340, abs=1)  # hue followed

    def test_set_color_updates_without_emitting(self):
        scales = new_scales()
        seen = []
        scales.connect("color-changed", lambda *a: seen.append(a))
        color = fenkcolor.RGB(1.0, 0.0, 0.0, 0.5)
        scales.set_color(color, color.to_hsv())
        spins = [w for w in descendants(scales) if isinstance(w, Gtk.SpinButton)]
        assert [spins[3].get_value(), spins[4].get_value(), spins[6].get_value()] == [255, 0, 50]
        assert seen == []
        scales.color_changed()
        assert len(seen) == 1

    def test_colour_kept_from_the_signal_is_the_callers_own(self):
        scales = new_scales()
        kept = []
        scales.connect("color-changed", lambda s, rgb, hsv: kept.append((rgb, hsv)))
        spins = [w for w in descendants(scales) if isinstance(w, Gtk.SpinButton)]
        spins[3].set_value(255)
        first = rgb_tuple(kept[0][0])
        spins[4].set_value(0)  # a second emission must not change the first value
        scales.destroy()
        del scales, spins
        gc.collect()
        assert rgb_tuple(kept[0][0]) == first
        assert isinstance(kept[0][1], fenkcolor.HSV)

    def test_channel_toggle_emits_channel(self):
        scales = new_scales()
        seen = []
        scales.connect("channel-changed", lambda s, channel: seen.append(int(channel)))
        toggles = [w for w in descendants(scales) if isinstance(w, Gtk.RadioButton)]
        toggles[fenkui.COLOR_SELECTOR_SATURATION].set_active(True)
        assert seen == [fenkui.COLOR_SELECTOR_SATURATION]
        scales.set_channel(fenkui.COLOR_SELECTOR_BLUE)
        assert toggles[fenkui.COLOR_SELECTOR_BLUE].get_active()
        assert seen == [fenkui.COLOR_SELECTOR_SATURATION]

    def test_flags_show_and_hide_parts(self):
        scales = new_scales()
        scales.show_all()

        def visible(kind):
            return sum(w.get_visible() for w in descendants(scales) if isinstance(w, kind))
        assert visible(Gtk.SpinButton) == 7 and visible(Gtk.RadioButton) == 7
        scales.set_show_alpha(False)
        scales.set_toggles_visible(False)
        scales.show_all()  # the flags hold against show_all
        assert visible(Gtk.SpinButton) == 6 and visible(Gtk.RadioButton) == 0
        scales.set_toggles_visible(visible=True)
        scales.set_toggles_sensitive(False)
        toggles = [w for w in descendants(scales) if isinstance(w, Gtk.RadioButton)]
        assert visible(Gtk.RadioButton) == 6
        assert not any(t.get_sensitive() for t in toggles)


class TestConstructorOnExistingObject:
    """A second __init__ keeps the object it has: the arguments are still
    checked, then dropped."""

    @pytest.mark.parametrize("args, error", [
        ((Gtk.Orientation.VERTICAL, fenkui.COLOR_SELECTOR_BLUE), None),
        (("sideways", fenkui.COLOR_SELECTOR_BLUE), TypeError),
    ])
    def test_scale(self, args, error):
        scale = new_scale()
        if error:
            with pytest.raises(error):
                scale.__init__(*args)
        else:
            scale.__init__(*args)
        assert scale.get_orientation() == Gtk.Orientation.HORIZONTAL
        assert scale.get_property("channel") == fenkui.COLOR_SELECTOR_RED

    @pytest.mark.parametrize("args, error", [
        ((fenkui.ColorNotebook,) + selector_args(), None),
        ((3.5,) + selector_args(), TypeError),
        ((fenkui.ColorNotebook, HSV, HSV, fenkui.COLOR_SELECTOR_RED), TypeError),
    ])
    def test_selector(self, args, error):
        scales = new_scales()
        if error:
            with pytest.raises(error):
                scales.__init__(*args)
        else:
            scales.__init__(*args)
        assert gtype_name(scales) == "FenkColorScales"


class TestColorNotebook:
    def new_notebook(self):
        return fenkui.ColorNotebook(fenkui.ColorNotebook, *selector_args())

    def test_set_has_page(self):
        notebook = self.new_notebook()
        page = notebook.set_has_page(fenkui.ColorScales, True)
        assert isinstance(page, fenkui.ColorScales)
        assert notebook.set_has_page(fenkui.ColorScales, True) is page
        assert notebook.set_has_page(page_type=fenkui.ColorScales, has_page=False) is None
        again = notebook.set_has_page(fenkui.ColorScales, True)
        assert isinstance(again, fenkui.ColorScales) and again is not page

    @pytest.mark.parametrize("page_type", [Gtk.Button, Gtk.Widget])
    def test_type_that_cannot_be_a_page_gives_none(self, page_type):
        assert self.new_notebook().set_has_page(page_type, True) is None

    def test_unreadable_page_type(self):
        with pytest.raises(TypeError):
            self.new_notebook().set_has_page(3.5, True)

    def test_pages_share_colour(self):
        notebook = self.new_notebook()
        page = notebook.set_has_page(fenkui.ColorScales, True)
        seen = []
        notebook.connect("color-changed", lambda n, rgb, hsv: seen.append(rgb_tuple(rgb)))
        spins = [w for w in descendants(page) if isinstance(w, Gtk.SpinButton)]
        spins[5].set_value(0)  # blue, edited on the page
        assert seen == [pytest.approx((0.2, 0.4, 0.0, 1.0))]
        color = fenkcolor.RGB(1.0, 1.0, 1.0, 1.0)
        notebook.set_color(color, color.to_hsv())  # set on the notebook
        assert spins[5].get_value() == 255


class TestColorSelection:
    def test_reset_returns_to_old_colour(self):
        selection = fenkui.ColorSelection()
        selection.set_old_color(fenkcolor.RGB(0.0, 0.0, 1.0, 1.0))
        selection.set_color(fenkcolor.RGB(1.0, 0.0, 0.0, 1.0))
        changes = []
        selection.connect("color-changed", lambda s: changes.append(rgb_tuple(s.get_color())))
        selection.reset()
        assert rgb_tuple(selection.get_color()) == (0.0, 0.0, 1.0, 1.0)
        assert changes == [(0.0, 0.0, 1.0, 1.0)]

    def test_hex_entry_edits_colour(self):
        selection = fenkui.ColorSelection()
        entry = next(w for w in descendants(selection) if isinstance(w, fenkui.ColorHexEntry))
        entry.set_text("00ff00")
        entry.activate()
        assert rgb_tuple(selection.get_color()) == (0.0, 1.0, 0.0, 1.0)

    def test_show_alpha(self):
        selection = fenkui.ColorSelection()
        assert selection.get_show_alpha()
        selection.set_show_alpha(False)
        assert not selection.get_show_alpha()

    def test_plain_constructor_takes_no_arguments(self):
        with pytest.raises(TypeError, match="fenkui.ColorSelection.__init__"):
            fenkui.ColorSelection(True)
