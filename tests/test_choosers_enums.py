"""fenkui.EnumLabel, fenkui.EnumStore, fenkui.EnumComboBox,
fenkui.StringComboBox and the two enumeration module functions."""
import inspect

import pytest

import fenk
import fenkui
from gi.repository import GObject, Gtk

from choosers_fixtures import LAYER_MODES, rows

ZOOM_ROWS = [("In", 0), ("Out", 1), ("In more", 2), ("Out more", 3), ("In max", 4),
             ("Out max", 5), ("To", 6)]

# Types that are no enumeration: a class, a fundamental type, a flags type
# and the abstract base of all enumerations.
NOT_ENUMS = [Gtk.Window, GObject.TYPE_INT, Gtk.AttachOptions, GObject.GEnum]


# ---------------------------------------------------------------- EnumStore

@pytest.mark.parametrize("kwargs, expected", [
    ({}, ZOOM_ROWS),
    ({"maximum": 2}, ZOOM_ROWS[:3]),
    ({"minimum": 4}, ZOOM_ROWS[4:]),
    ({"minimum": True, "maximum": 3}, ZOOM_ROWS[1:4]),
    ({"minimum": 5, "maximum": 1}, []),
])
def test_enum_store_range(kwargs, expected):
    store = fenkui.EnumStore(fenkui.ZoomType, **kwargs)
    assert isinstance(store, fenkui.IntStore)
    assert rows(store) == expected


def test_layer_modes_are_listed_by_their_labels_in_menu_order():
    expected = [(label, value) for _, value, _, label in LAYER_MODES]
    assert rows(fenkui.EnumComboBox(fenk.LayerModeEffects)) == expected
    assert rows(fenkui.EnumStore("FenkLayerModeEffects", minimum=11)) == [
        row for row in expected if row[1] >= 11]
    label = fenkui.EnumLabel(fenk.LayerModeEffects, fenk.GRAIN_MERGE_MODE)
    assert label.get_text() == "Grain merge"


def test_enum_store_accepts_type_name_and_gtype():
    assert rows(fenkui.EnumStore("FenkAspectType")) == [("Square", 0), ("Portrait", 1), ("Landscape", 2)]
    assert len(fenkui.EnumStore(fenkui.ColorAreaType.__gtype__)) == 3


@pytest.mark.parametrize("bound, error", [(2.0, TypeError), ("1", TypeError),
                                          (2**32, OverflowError)])
def test_enum_store_bound_must_be_an_int(bound, error):
    with pytest.raises(error):
        fenkui.EnumStore(fenkui.ZoomType, minimum=bound)


@pytest.mark.parametrize("kwargs, expected", [
    ({"minimum": None}, ZOOM_ROWS),
    ({"minimum": None, "maximum": 2}, ZOOM_ROWS[:3]),
    ({"minimum": 4, "maximum": None}, ZOOM_ROWS[4:]),
])
def test_enum_store_bound_of_none_is_the_enumerations_own(kwargs, expected):
    """What the signature says: a bound of None is one left out."""
    assert str(inspect.signature(fenkui.EnumStore.__init__)) == \
        "(self, /, enum_type, minimum=None, maximum=None)"
    assert rows(fenkui.EnumStore(fenkui.ZoomType, **kwargs)) == expected
    assert rows(fenkui.EnumStore(fenkui.ZoomType, None, None)) == ZOOM_ROWS


@pytest.mark.parametrize("not_enum", NOT_ENUMS)
def test_enum_store_and_label_refuse_non_enumerations(not_enum):
    with pytest.raises(TypeError, match="^enum_type must be an enumeration type$"):
        fenkui.EnumStore(not_enum)
    with pytest.raises(TypeError, match="^enum_type must be an enumeration type$"):
        fenkui.EnumLabel(not_enum, 0)


@pytest.mark.parametrize("make", [
    lambda t: fenkui.EnumStore(t), lambda t: fenkui.EnumLabel(t, 0),
    lambda t: fenkui.EnumComboBox(t), lambda t: fenkui.fenk_enum_store_new_with_range(t, 0, 1)])
@pytest.mark.parametrize("nothing", ["NoSuchTypeAnywhere", object(), 123456789])
def test_enum_type_that_names_no_type_raises_gi_error(make, nothing):
    with pytest.raises(TypeError):
        make(nothing)


def test_enum_store_stock_prefix_sets_icon_names():
    store = fenkui.EnumStore(fenkui.AspectType)
    store.set_stock_prefix("fenk-aspect")
    assert [row[2] for row in store] == ["fenk-aspect-square", "fenk-aspect-portrait",
                                         "fenk-aspect-landscape"]
    with pytest.raises(TypeError):
        store.set_stock_prefix(None)


# ------------------------------------------------------------ module functions

def test_enum_store_new_with_range():
    store = fenkui.fenk_enum_store_new_with_range(fenkui.ZoomType, 1, 3)
    assert isinstance(store, fenkui.EnumStore)
    assert rows(store) == ZOOM_ROWS[1:4]
    with pytest.raises(TypeError):
        fenkui.fenk_enum_store_new_with_range(fenkui.ZoomType, 1)


@pytest.mark.parametrize("not_enum", NOT_ENUMS)
def test_enum_store_new_with_range_of_non_enumeration_is_none(not_enum):
    assert fenkui.fenk_enum_store_new_with_range(not_enum, 0, 1) is None


def test_enum_combo_box_new_with_model_shares_the_store():
    store = fenkui.EnumStore(fenkui.ChainPosition, minimum=1)
    combo = fenkui.fenk_enum_combo_box_new_with_model(enum_store=store)
    assert isinstance(combo, fenkui.EnumComboBox)
    assert combo.get_model() is store
    assert combo.get_active() == 1


def test_enum_combo_box_new_with_model_requires_an_enum_store():
    with pytest.raises(TypeError):
        fenkui.fenk_enum_combo_box_new_with_model(fenkui.IntStore())


# ------------------------------------------------------------- EnumComboBox

def test_enum_combo_box_lists_all_values_first_active():
    combo = fenkui.EnumComboBox(fenkui.ZoomType)
    assert isinstance(combo, fenkui.IntComboBox)
    assert rows(combo) == ZOOM_ROWS
    assert combo.get_active() == 0
    combo.set_active(fenkui.ZOOM_TO)
    assert combo.get_active() == 6


@pytest.mark.parametrize("not_enum", NOT_ENUMS)
def test_enum_combo_box_of_non_enumeration(not_enum):
    with pytest.raises(RuntimeError, match="^could not create FenkEnumComboBox object$"):
        fenkui.EnumComboBox(not_enum)


def test_enum_combo_box_stock_prefix():
    combo = fenkui.EnumComboBox(enum_type=fenkui.AspectType)
    combo.set_stock_prefix(stock_prefix="fenk-aspect")
    assert [row[2] for row in combo.get_model()][0] == "fenk-aspect-square"


# ---------------------------------------------------------------- EnumLabel

def test_enum_label_shows_descriptions():
    label = fenkui.EnumLabel(fenkui.ColorAreaType, 1)
    assert isinstance(label, Gtk.Label)
    assert label.get_text() == "Small checks"
    label.set_value(value=2)
    assert label.get_text() == "Large checks"
    label.set_value(99)
    assert label.get_text() == "99"


def test_enum_label_arguments():
    assert fenkui.EnumLabel(enum_type=fenkui.ZoomType, value=6).get_text() == "To"
    with pytest.raises(TypeError):
        fenkui.EnumLabel(fenkui.ZoomType)
    with pytest.raises(OverflowError):
        fenkui.EnumLabel(fenkui.ZoomType, 2**31)


def test_enum_label_init_again_takes_the_new_type():
    label = fenkui.EnumLabel(fenkui.ZoomType, 1)
    label.__init__(fenkui.ColorAreaType, 0)
    assert label.get_text() == "Flat"


# ---------------------------------------------------------- StringComboBox

@pytest.fixture
def colours():
    model = Gtk.ListStore(str, str)
    for row in (("red", "Red"), ("green", "Green"), ("blue", "Blue")):
        model.append(row)
    return model


def test_string_combo_box_chooses_by_id(colours):
    combo = fenkui.StringComboBox(colours, 0, 1)
    assert combo.get_active() is None
    assert combo.set_active("green") is True
    assert combo.get_active() == "green"
    assert combo.set_active(id="nothing") is False
    assert combo.get_active() == "green"


def test_string_combo_box_shows_the_label_column(colours):
    combo = fenkui.StringComboBox(model=colours, id_column=0, label_column=1)
    area = combo.get_area()
    area.apply_attributes(colours, colours.get_iter_first(), False, False)
    assert [cell.props.text for cell in area.get_cells()] == ["Red"]


def test_string_combo_box_with_columns_swapped(colours):
    combo = fenkui.StringComboBox(colours, 1, 0)
    assert combo.set_active("Blue") and combo.get_active() == "Blue"
    assert not combo.set_active("blue")


@pytest.mark.parametrize("args", [(), (None,), (None, 0)])
def test_string_combo_box_requires_all_three(colours, args):
    with pytest.raises(TypeError):
        fenkui.StringComboBox(*args)


def test_string_combo_box_with_a_column_the_model_lacks(colours):
    combo = fenkui.StringComboBox(colours, 5, 9)
    assert combo.set_active("red") is False
    assert combo.get_active() is None


def test_string_combo_box_set_active_refuses_none(colours):
    with pytest.raises(TypeError):
        fenkui.StringComboBox(colours, 0, 1).set_active(None)
