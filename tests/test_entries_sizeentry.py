"""fenkui.SizeEntry and fenkui.UnitMenu: abstract for Python, reached as the
host makes them, driven through their wrapped methods."""
import struct

import pytest

import fenkui
from gi.repository import GObject, Gtk

from entries_fixtures import (INCH, MM, PICA, PIXEL, POINT, german_numbers,  # noqa: F401
                              make_size_entry, show)
from test_after_destroy import no_criticals  # noqa: F401  (a fixture)


def float32(value):
    return struct.unpack("f", struct.pack("f", value))[0]


class TestAbstract:
    @pytest.mark.parametrize("cls, name", [(fenkui.SizeEntry, "fenkui.SizeEntry"),
                                           (fenkui.UnitMenu, "fenkui.UnitMenu")])
    def test_constructing_raises(self, cls, name):
        with pytest.raises(NotImplementedError, match=f"^{name} is an abstract widget$"):
            cls()

    def test_subclass_named_in_text(self):
        class Sized(fenkui.SizeEntry):
            pass

        with pytest.raises(NotImplementedError, match="^Sized is an abstract widget$"):
            Sized()

    def test_subclass_without_gobject_refused(self):
        class Hollow(fenkui.SizeEntry):
            def __init__(self):
                pass

        with pytest.raises(RuntimeError):
            Hollow().get_value(0)

    def test_host_made_entry_and_menu_are_wrapped(self, make_size_entry):
        entry = make_size_entry(unit=MM)
        assert type(entry) is fenkui.SizeEntry
        menu = entry.props.unit_menu
        assert type(menu) is fenkui.UnitMenu
        assert menu is entry.props.unit_menu
        assert menu.props.unit == MM


class TestConversions:
    @pytest.mark.parametrize("unit, refval, value", [
        (PIXEL, 144.0, 144.0),
        (INCH, 144.0, 2.0),
        (MM, 144.0, 50.8),
        (POINT, 144.0, 144.0),
        (PICA, 144.0, 12.0),
    ])
    def test_refval_gives_value_in_unit(self, make_size_entry, unit, refval, value):
        entry = make_size_entry(unit=unit)
        entry.set_resolution(0, 72.0, 1)
        entry.set_refval(0, refval)
        assert entry.get_value(0) == pytest.approx(value)
        entry.set_value(0, value / 2)
        assert entry.get_refval(0) == pytest.approx(refval / 2)

    def test_results_are_floats(self, make_size_entry):
        entry = make_size_entry()
        entry.set_refval(field=1, refval=7)
        assert type(entry.get_value(1)) is float and type(entry.get_refval(1)) is float
        assert entry.get_value(field=1) == 7.0

    def test_user_unit_change_converts(self, make_size_entry):
        entry = make_size_entry(unit=PIXEL)
        entry.set_resolution(0, 300.0, 1)
        entry.set_refval(0, 600.0)
        units = []
        entry.connect("unit-changed", lambda e: units.append(e.props.unit))
        entry.props.unit_menu.set_active(INCH)
        assert units == [INCH]
        assert entry.get_value(0) == pytest.approx(2.0)
        assert entry.get_refval(0) == 600.0

    @pytest.mark.parametrize("keep_size, value, refval", [(1, 2.0, 144.0), (2, 2.0, 144.0),
                                                          (0, 1.0, 72.0)])
    def test_set_resolution_keep_size(self, make_size_entry, keep_size, value, refval):
        # From 1 inch at 144 dpi: keeping the size keeps 144 pixels (now 2
        # inches at 72 dpi); otherwise the inch stays and the pixels follow.
        entry = make_size_entry(unit=INCH)
        entry.set_resolution(0, 144.0, 1)
        entry.set_value(0, 1.0)
        entry.set_resolution(0, 72.0, keep_size)
        assert (entry.get_value(0), entry.get_refval(0)) == pytest.approx((value, refval))

    def test_rounded_display_keeps_exact_value(self, make_size_entry):
        entry = make_size_entry(unit=INCH)
        entry.set_resolution(0, 72.0, 1)
        entry.set_refval(0, 200.0)
        spin = entry.get_help_widget(0)
        assert spin.get_text() == "2.78"
        spin.update()  # what losing the focus does
        assert entry.get_refval(0) == 200.0
        spin.set_text("3.00")
        spin.update()
        assert entry.get_refval(0) == pytest.approx(216.0)

    # What a user types is what the field then shows and what the plug-in
    # reads: rounded to the field's digits, a unit typed after a number
    # converted, a simple sum added up; text that is none of these is
    # refused and the value shows again, never cut at a letter or a sign.
    @pytest.mark.parametrize("unit, typed, value, refval", [
        (PIXEL, "12.7", 13.0, 13.0),
        (PIXEL, "3in", 216.0, 216.0),
        (PIXEL, "100+50", 150.0, 150.0),
        (PIXEL, " 1 in + 10 px - 2 ", 80.0, 80.0),
        (PIXEL, "25.4 millimetres", 72.0, 72.0),
        (PIXEL, "-5 + 20", 15.0, 15.0),
        (INCH, "1.234", 1.23, 88.56),
        (INCH, "36 pt + 0.5", 1.0, 72.0),
        (MM, "1 inch", None, None),        # not as the menu names it: "inches"
        (PIXEL, "3 parsecs", None, None),
        (PIXEL, "100+", None, None),
        (PIXEL, "100++50", None, None),
        (PIXEL, "1,5", None, None),       # no decimal mark of this locale
        (PIXEL, "", None, None),
    ])
    def test_typed_values(self, make_size_entry, unit, typed, value, refval):
        entry = make_size_entry(unit=unit)
        entry.set_resolution(0, 72.0, 1)
        entry.set_refval(0, 7.0)
        before = (entry.get_value(0), entry.get_refval(0))
        spin = entry.get_help_widget(0)
        spin.set_text(typed)
        spin.update()  # what Return and losing the focus do
        got = (entry.get_value(0), entry.get_refval(0))
        assert got == pytest.approx(before if value is None else (value, refval))
        assert spin.get_text() == "%.*f" % (spin.get_digits(), got[0])

    def test_typed_values_in_the_locales_form(self, make_size_entry, german_numbers):
        entry = make_size_entry(unit=INCH, show_refval=True)
        entry.set_resolution(0, 100.0, 1)
        entry.set_refval(0, 100.0)
        spin = entry.get_help_widget(0)
        assert spin.get_text() == "1,00"
        for typed, refval in [("2,5", 250.0), ("1.5 in + 10 px", 160.0), ("1,5,0", 160.0)]:
            spin.set_text(typed)
            spin.update()
            assert entry.get_refval(0) == pytest.approx(refval), typed
        # A refval field holds pixels: a size in another unit is converted.
        refval_spin = next(w for w in entry.get_children()
                           if isinstance(w, Gtk.SpinButton) and w is not spin
                           and w.get_adjustment().get_value() == pytest.approx(160.0))
        refval_spin.set_text("0,5 in")
        refval_spin.update()
        assert (entry.get_value(0), entry.get_refval(0)) == pytest.approx((0.5, 50.0))

    def test_typed_units_only_where_a_field_holds_a_size(self, make_size_entry):
        entry = make_size_entry(unit=INCH, update_policy=fenkui.SIZE_ENTRY_UPDATE_RESOLUTION)
        entry.set_refval(0, 300.0)
        spin = entry.get_help_widget(0)
        for typed, value in [("2in", 300.0), ("100 + 200.5", 300.5)]:
            spin.set_text(typed)
            spin.update()
            assert entry.get_value(0) == pytest.approx(value), typed

    def test_boundaries_clamp(self, make_size_entry):
        entry = make_size_entry(unit=INCH)
        entry.set_resolution(0, 100.0, 1)
        entry.set_refval_boundaries(0, 10.0, 500.0)
        entry.set_refval(0, 1000.0)
        assert entry.get_refval(0) == 500.0 and entry.get_value(0) == pytest.approx(5.0)
        entry.set_value_boundaries(0, 1.0, 2.0)
        assert entry.get_value(0) == pytest.approx(2.0) and entry.get_refval(0) == 200.0
        entry.set_value(0, 0.0)
        assert entry.get_value(0) == pytest.approx(1.0)

    def test_signals_on_change_only(self, make_size_entry):
        entry = make_size_entry()
        seen = []
        entry.connect("value-changed", lambda e: seen.append("value"))
        entry.connect("refval-changed", lambda e: seen.append("refval"))
        entry.set_value(0, 5.0)
        entry.set_value(0, 5.0)
        assert seen == ["value", "refval"]

    def test_bad_field_reaches_host(self, make_size_entry):
        entry = make_size_entry(fields=1)
        assert entry.get_value(5) == 0.0
        assert entry.get_help_widget(-1) is None


class TestWidgets:
    def test_attach_label_single_precision(self, make_size_entry):
        entry = make_size_entry()
        label = entry.attach_label("_Width", 0, 1, 0.1)
        assert isinstance(label, Gtk.Label) and label.get_parent() is entry
        assert label.get_label() == "_Width"
        assert label.get_xalign() == float32(0.1) != 0.1
        assert label.get_mnemonic_widget() is entry.get_help_widget(0)

    def test_attach_label_none_from_host(self, make_size_entry):
        assert make_size_entry().attach_label("x", -1, 0, 0.5) is None

    @pytest.mark.parametrize("args", [(None, None), ("spin", None), ("spin", Gtk.Entry())])
    def test_add_field_needs_two_spin_buttons(self, make_size_entry, args):
        spin = Gtk.SpinButton()
        args = tuple(spin if a == "spin" else a for a in args)
        with pytest.raises(TypeError, match="Fenk.SizeEntry.add_field"):
            make_size_entry().add_field(*args)

    def test_add_field_checks_refval_then_value_then_entry(self, make_size_entry):
        class HollowValue(Gtk.SpinButton):
            def __init__(self):
                pass

        class HollowRefval(HollowValue):
            pass

        class HollowEntry(fenkui.SizeEntry):
            def __init__(self):
                pass

        entry, spin = make_size_entry(fields=0), Gtk.SpinButton()
        with pytest.raises(RuntimeError, match="^HollowRefval object has no GObject"):
            entry.add_field(HollowValue(), HollowRefval())
        with pytest.raises(RuntimeError, match="^HollowValue object has no GObject"):
            entry.add_field(HollowValue(), spin)
        with pytest.raises(RuntimeError, match="^HollowEntry object has no GObject"):
            HollowEntry().add_field(spin, spin)

    def test_add_field(self, make_size_entry):
        entry = make_size_entry(fields=0)
        value, refval = Gtk.SpinButton(), Gtk.SpinButton()
        entry.add_field(value_spinbutton=value, refval_spinbutton=refval)
        entry.set_refval(0, 12.0)
        assert entry.get_help_widget(0) is value
        assert value.get_value() == 12.0 and refval.get_value() == 12.0

    @pytest.mark.parametrize("given", ["value", "value as refval", "refval as value", "refval",
                                       "its own field's"])
    def test_add_field_refuses_spin_buttons_of_a_field(self, make_size_entry, no_criticals, given):
        entry = make_size_entry(fields=1)
        value, refval, other = Gtk.SpinButton(), Gtk.SpinButton(), Gtk.SpinButton()
        entry.add_field(value, refval)
        args = {"value": (value, other), "value as refval": (other, value),
                "refval as value": (refval, other), "refval": (other, refval),
                "its own field's": (entry.get_help_widget(0), other)}[given]
        with pytest.raises(ValueError, match="^Fenk.SizeEntry.add_field: the spin button is "
                                             "already in a field of the entry$"):
            entry.add_field(*args)
        assert entry.get_help_widget(2) is None  # no third field
        entry.add_field(other, Gtk.SpinButton())
        assert entry.get_help_widget(2) is other

    def test_help_widget_same_object(self, make_size_entry):
        entry = make_size_entry()
        spin = entry.get_help_widget(1)
        assert isinstance(spin, Gtk.SpinButton) and entry.get_help_widget(1) is spin

    def test_pixel_digits(self, make_size_entry):
        entry = make_size_entry(unit=PIXEL)
        menu = entry.props.unit_menu
        entry.set_pixel_digits(2)
        assert menu.get_pixel_digits() == 2 and type(menu.get_pixel_digits()) is int
        assert entry.get_help_widget(0).get_digits() == 2
        menu.set_pixel_digits(digits=0)
        assert entry.get_help_widget(0).get_digits() == 0

    def test_unit_menu_stays_hidden(self, make_size_entry, toplevel):
        entry = make_size_entry()
        entry.show_unit_menu(0)
        show(toplevel, entry)
        assert not entry.props.unit_menu.get_visible()
        entry.show_unit_menu(show=1)
        assert entry.props.unit_menu.get_visible()

    def test_grab_focus_and_activates_default(self, make_size_entry, toplevel):
        entry = make_size_entry()
        show(toplevel, entry)
        entry.grab_focus()
        assert toplevel.get_focus() is entry.get_help_widget(0)
        entry.set_activates_default(1)
        assert all(entry.get_help_widget(i).get_activates_default() for i in (0, 1))

    def test_no_arguments_methods(self, make_size_entry):
        with pytest.raises(TypeError):
            make_size_entry().grab_focus(1)
        with pytest.raises(TypeError):
            make_size_entry().props.unit_menu.get_pixel_digits(1)
