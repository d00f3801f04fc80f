"""fenkui.MemsizeEntry (64-bit sizes) and fenkui.NumberPairEntry."""
import pytest

import fenkui
from gi.repository import Gtk

from entries_fixtures import check_second_init, german_numbers  # noqa: F401 (fixture)

MAX_U64 = 2**64 - 1


def memsize_parts(entry):
    spin, units = entry.get_children()
    return spin, units


class TestMemsizeEntry:
    @pytest.mark.parametrize("args, value", [
        ((0, 0, 1024), 0),
        ((2048, 0, 4096), 2048),
        ((5000, 0, 1024), 1024),  # clamped by the host
        ((5, 10, 20), 10),
        ((-1, 0, -1), MAX_U64),   # -1 arrives as all 64 bits
        ((2**63 - 1, 0, -1), 2**63 - 1),
    ])
    def test_construct_and_get(self, args, value):
        entry = fenkui.MemsizeEntry(*args)
        assert entry.get_value() == value and type(entry.get_value()) is int

    def test_keywords_and_set_value(self):
        entry = fenkui.MemsizeEntry(value=0, lower=0, upper=-1)
        entry.set_value(value=-1)
        assert entry.get_value() == MAX_U64
        entry.set_value(3 << 20)
        assert entry.get_value() == 3 << 20

    @pytest.mark.parametrize("call", [
        lambda: fenkui.MemsizeEntry(2**63, 0, 1),
        lambda: fenkui.MemsizeEntry(0, 0, 1024).set_value(2**63),
        lambda: fenkui.MemsizeEntry(0, -2**63 - 1, 1),
    ])
    def test_past_signed_64_bits_overflows(self, call):
        with pytest.raises(OverflowError):
            call()

    @pytest.mark.parametrize("args, kwargs", [((0, 0), {}), ((), {"value": 0, "lower": 0}),
                                              ((0, 0, 1, 2), {}), ((0, 0, 1), {"stock": 1})])
    def test_constructor_arguments(self, args, kwargs):
        with pytest.raises(TypeError, match="FenkMemsizeEntry.__init__"):
            fenkui.MemsizeEntry(*args, **kwargs)

    @pytest.mark.parametrize("call", [lambda: fenkui.MemsizeEntry("0", 0, 1),
                                      lambda: fenkui.MemsizeEntry(0, 0, 1).set_value("1"),
                                      lambda: fenkui.MemsizeEntry(0, 0, 1).set_value(1.0)])
    def test_not_an_integer(self, call):
        with pytest.raises(TypeError):
            call()

    def test_host_refusing_bounds(self):
        with pytest.raises(RuntimeError, match="^could not create FenkMemsizeEntry object$"):
            fenkui.MemsizeEntry(0, 10, 5)

    @pytest.mark.parametrize("value, shown, unit", [(3 << 20, 3, "MiB"), (1536, 1536, "bytes"),
                                                    (5 << 30, 5, "GiB")])
    def test_shows_exact_size(self, value, shown, unit):
        entry = fenkui.MemsizeEntry(value, 0, -1)
        spin, units = memsize_parts(entry)
        assert (spin.get_value(), units.get_active_text()) == (shown, unit)
        spin.update()  # what losing the focus does: must not change the size
        assert entry.get_value() == value

    @pytest.mark.parametrize("disturb", [
        lambda spin: spin.get_adjustment().set_upper(2.0),   # bounds changed behind its back
        lambda spin: spin.set_digits(4),
    ])
    def test_setting_the_value_it_has_shows_it_again(self, disturb):
        # Setting the size it has tells no change, and puts back what its
        # parts should show where something else changed them.
        entry = fenkui.MemsizeEntry(3 << 20, 0, 8 << 20)
        spin, units = memsize_parts(entry)
        shown = (spin.get_value(), spin.get_adjustment().get_upper(), spin.get_digits(),
                 units.get_active_text())
        changes = []
        entry.connect("value-changed", lambda e: changes.append(e.get_value()))
        disturb(spin)
        entry.set_value(3 << 20)
        assert changes == [] and (spin.get_value(), spin.get_adjustment().get_upper(),
                                  spin.get_digits(), units.get_active_text()) == shown

    def test_user_edits(self):
        entry = fenkui.MemsizeEntry(2 << 20, 0, 64 << 20)
        spin, units = memsize_parts(entry)
        changes = []
        entry.connect("value-changed", lambda e: changes.append(e.get_value()))
        spin.set_value(4)
        units.set_active(1)  # KiB: the same size in another unit
        assert changes == [4 << 20] and spin.get_value() == 4096
        spin.set_value(10**9)  # clamped to the upper bound
        assert entry.get_value() == 64 << 20

    @pytest.mark.parametrize("value, unit, shown", [
        (64 << 20, 3, "0.0625"),       # 64 MiB in GiB: the same size, not 1 GiB
        (100 << 20, 3, "0.097656"),    # no short decimal: rounded to show, kept exact
        (1536, 1, "1.5"),
        (3 << 30, 1, "3145728"),
        (5, 2, "0.000005"),
    ])
    def test_unit_change_keeps_the_size(self, value, unit, shown):
        entry = fenkui.MemsizeEntry(value, 0, 8 << 30)
        spin, units = memsize_parts(entry)
        changes = []
        entry.connect("value-changed", lambda e: changes.append(e.get_value()))
        units.set_active(unit)
        assert spin.get_text() == shown and units.get_active() == unit
        spin.update()  # losing the focus writes the shown number back: no change
        assert entry.get_value() == value and changes == []

    def test_number_typed_in_a_chosen_unit(self):
        entry = fenkui.MemsizeEntry(64 << 20, 1 << 20, 4 << 30)
        spin, units = memsize_parts(entry)
        units.set_active(3)
        spin.set_value(1.5)
        assert entry.get_value() == 3 << 29 and units.get_active_text() == "GiB"
        spin.set_value(0.0)  # below the lower bound: clamped to it, and shown
        assert entry.get_value() == 1 << 20 and spin.get_value() == pytest.approx(1 / 1024)
        entry.set_value(3 << 20)  # a caller's size shows in its own unit again
        assert (spin.get_text(), units.get_active_text()) == ("3", "MiB")


    # Typed text is read exactly: a fraction of the unit shown becomes bytes
    # (never a number ten times as large), a unit typed after the number
    # is taken (and then shown), a number in the locale's form too; text
    # that names no size is refused and the size shown comes back.
    @pytest.mark.parametrize("german", [False, True])
    @pytest.mark.parametrize("typed, size, shown", [
        ("0.5", 1 << 19, ("0.5", "MiB")),
        (" 3 ", 3 << 20, ("3", "MiB")),
        ("512 KiB", 1 << 19, ("512", "KiB")),
        ("1.5gib", 3 << 29, ("1.5", "GiB")),
        ("0.0000001", 0, ("0", "MiB")),            # rounded to the nearest byte
        ("9" * 30 + " GiB", 8 << 30, ("8192", "MiB")),  # clamped to the upper bound
        ("2.5 bytes", None, None),                 # no fraction of a byte
        ("-1", None, None), ("1e3", None, None), ("3 parsecs", None, None),
        ("", None, None), ("1.2.3", None, None),
    ])
    def test_typed_sizes(self, request, german, typed, size, shown):
        if german:
            request.getfixturevalue("german_numbers")
            typed = typed.replace(".", ",")
            shown = shown and (shown[0].replace(".", ","), shown[1])
        entry = fenkui.MemsizeEntry(64 << 20, 0, 8 << 30)
        spin, units = memsize_parts(entry)
        spin.set_text(typed)
        spin.update()  # what Return and losing the focus do
        if size is None:
            size, shown = 64 << 20, ("64", "MiB")
        assert entry.get_value() == size
        assert (spin.get_text(), units.get_active_text()) == shown


@pytest.mark.parametrize("make, again, wrong, state", [
    (lambda: fenkui.MemsizeEntry(1, 0, 10), (5, 0, 10), ("5", 0, 10), lambda e: e.get_value()),
    (lambda: fenkui.NumberPairEntry(":", True, 0.0, 10.0), ("/", False, 1.0, 2.0),
     (":", True, 0.0), lambda e: (e.props.separators, e.props.max_valid_value)),
], ids=["MemsizeEntry", "NumberPairEntry"])
def test_second_init_keeps_the_object(make, again, wrong, state):
    check_second_init(make, again, wrong, state)


@pytest.fixture
def pair():
    return fenkui.NumberPairEntry(":x", True, 0.5, 1000.0)


def type_text(entry, text):
    entry.set_text(text)
    entry.activate()


class TestNumberPairEntry:
    def test_all_four_arguments_required(self):
        with pytest.raises(TypeError, match="fenkui.NumberPairEntry.__init__"):
            fenkui.NumberPairEntry(":", True, 0.0)

    def test_keywords_set_properties(self):
        entry = fenkui.NumberPairEntry(separators="/", allow_simplification=False,
                                       min_valid_value=1.0, max_valid_value=10.0)
        assert (entry.props.separators, entry.props.allow_simplification,
                entry.props.min_valid_value, entry.props.max_valid_value) == ("/", False, 1.0, 10.0)

    def test_unconvertible_property(self):
        with pytest.raises(TypeError):
            fenkui.NumberPairEntry(":", True, "low", 1.0)

    @pytest.mark.parametrize("setter, getter", [("set_values", "get_values"),
                                                ("set_default_values", "get_default_values")])
    def test_pairs_round_trip(self, pair, setter, getter):
        getattr(pair, setter)(4, right=3)
        result = getattr(pair, getter)()
        assert result == (4.0, 3.0) and type(result) is tuple
        assert all(type(n) is float for n in result)

    @pytest.mark.parametrize("values, shown", [
        ((141.7322835, 100.5669291), "141.732:100.567"),  # what a unit change leaves
        ((1.5, 0.25), "1.5:0.25"),
        ((640.0000001, 480.0), "4:3"),   # whole once rounded: simplified
        ((-0.0001, 1.0), "0:1"),
        ((1e20, 3.0), "1e+20:3"),
    ])
    def test_fractions_shown_to_three_decimals(self, values, shown):
        entry = fenkui.NumberPairEntry(":x", True, -1e30, 1e30)
        entry.set_values(*values)
        assert entry.get_text() == shown and entry.get_values() == values
        entry.activate()  # the text was not edited: the exact numbers stay
        assert entry.get_values() == values

    @pytest.mark.parametrize("simplify, shown", [(True, "4:3"), (False, "640:480")])
    def test_simplification(self, simplify, shown):
        entry = fenkui.NumberPairEntry(":x", simplify, 0.5, 1000.0)
        entry.set_values(640, 480)
        assert entry.get_text() == shown and entry.get_values() == (640.0, 480.0)

    def test_default_text_none_or_copy(self, pair):
        assert pair.get_default_text() is None
        pair.set_default_text(string="Automatic")
        assert pair.get_default_text() == "Automatic" and pair.get_text() == "Automatic"
        pair.set_default_text("")
        assert pair.get_default_text() is None

    @pytest.mark.parametrize("text, values, override", [
        ("16x9", (16.0, 9.0), True),
        (" 3 : 2 ", (3.0, 2.0), True),
        ("2.5", (2.5, 1.0), True),
        ("16-9", (1.0, 1.0), False),    # not a separator
        ("2000:1", (1.0, 1.0), False),  # outside the valid range
        ("4:", (1.0, 1.0), False),
    ])
    def test_typed_text(self, pair, text, values, override):
        type_text(pair, text)
        assert pair.get_values() == values
        assert pair.get_user_override() is override

    # Numbers in the locale's form, shown and read, and in the C form read
    # too. Where the locale's mark is also a separator, a number reads first:
    # "4,3" is 4.3 beside ":", and a text that reads two ways is refused;
    # where the marks are all the separators there are, they separate.
    @pytest.mark.parametrize("separators, values, shown, typed", [
        (":x,/", (1.25, 1.0), "1,25:1", {"2,5:1": (2.5, 1.0), "2.5:1": (2.5, 1.0),
                                         "2,5": (2.5, 1.0), "4,3": (4.3, 1.0),
                                         "16x9": (16.0, 9.0), "2,5,1": None, "1,2,3:4": None}),
        (",", (2.5, 1.0), "2.5,1", {"4,3": (4.0, 3.0), "2.5,1": (2.5, 1.0), "2,5,1": None}),
    ])
    def test_numbers_in_the_locales_form(self, german_numbers, separators, values, shown, typed):
        entry = fenkui.NumberPairEntry(separators, False, 0.001, 1000.0)
        entry.set_values(*values)
        assert entry.get_text() == shown
        type_text(entry, shown)
        assert entry.get_values() == values
        for text, read in typed.items():
            entry.set_values(7, 7)
            type_text(entry, text)
            assert entry.get_values() == (read or (7.0, 7.0)), text

    def test_override_off_returns_to_defaults(self, pair):
        pair.set_default_values(4, 3)
        type_text(pair, "16:9")
        pair.set_user_override(user_override=0)
        assert pair.get_values() == (4.0, 3.0) and pair.get_user_override() is False
        type_text(pair, "16:9")
        type_text(pair, "")
        assert pair.get_values() == (4.0, 3.0)

    def test_ratio(self, pair):
        pair.set_values(3, 2)
        assert pair.get_ratio() == 1.5
        pair.set_ratio(ratio=0.25)
        assert pair.get_values() == (0.25, 1.0)

    @pytest.mark.parametrize("aspect, values", [
        (fenkui.ASPECT_PORTRAIT, (3.0, 4.0)),
        (fenkui.ASPECT_LANDSCAPE, (4.0, 3.0)),
        (fenkui.ASPECT_SQUARE, (4.0, 4.0)),
        (1, (3.0, 4.0)),
        ("FENK_ASPECT_LANDSCAPE", (4.0, 3.0)),
    ])
    def test_set_aspect(self, pair, aspect, values):
        pair.set_values(4, 3)
        pair.set_aspect(aspect)
        assert pair.get_values() == values

    def test_get_aspect_is_enum(self, pair):
        pair.set_values(3, 4)
        aspect = pair.get_aspect()
        assert isinstance(aspect, fenkui.AspectType)
        assert aspect == fenkui.ASPECT_PORTRAIT == 1

    @pytest.mark.parametrize("bad", [1.5, None, "bogus"])
    def test_bad_aspect_leaves_entry(self, pair, bad):
        pair.set_values(4, 3)
        with pytest.raises(TypeError):
            pair.set_aspect(bad)
        assert pair.get_values() == (4.0, 3.0)

    def test_no_argument_methods(self, pair):
        with pytest.raises(TypeError):
            pair.get_values(1)
