"""Dialogs laid out in UI files and objects made with GObject.new: every
class of the module's class records that a UI file can make (its GType is
not abstract) is made that way, and each whose construction needs only
plain values (numbers, strings, truth values, enumeration values and type
names) is complete when made so."""
import gc

import pytest

import fenk
import fenkui
from fenkui import _samples
from gi.repository import GObject, Gtk

from conftest import pump
from dialogs_fixtures import help_button, press_f1


@pytest.fixture(scope="module")
def items():
    """An image with one item of each kind, so that the item combo boxes
    have something to list; deleted afterwards."""
    image = fenk.Image(16, 16, fenk.RGB)
    made = (image, fenk.Layer(image, "layer", 16, 16, fenk.RGB_IMAGE),
            fenk.Channel(image, "channel", 16, 16), fenk.Vectors(image, "vectors"))
    yield made
    image.delete()


def first_of(kind, combo):
    """The combo box's active item is the editor's first one of the kind."""
    listed = [row[0] for row in combo.get_model()]
    expected = {"image": [i.ID for i in fenk.image_list()],
                "layer": [l.ID for i in fenk.image_list() for l in i.layers],
                "channel": [c.ID for i in fenk.image_list() for c in i.channels],
                "drawable": [d.ID for i in fenk.image_list() for d in i.layers + i.channels],
                "vectors": [v.ID for i in fenk.image_list() for v in i.vectors]}[kind]
    return listed == expected and combo.get_active() == expected[0]


def sizes(widget):
    widget.show()
    return widget.get_preferred_width().natural_width, widget.get_preferred_height().natural_height


# Properties to make a class with and a check that the object is complete,
# by type name. Properties are given as Python values; the UI file writes
# them as text. A class not named here is made without properties and must
# be an object of its class.
CHECKS = {
    "FenkBrowser": ({}, lambda o: o.show_message("ready") is None),
    "FenkIntComboBox": ({}, lambda o: (o.append(("one", 1, "two", 2)), o.set_active(2),
                                       o.get_active())[2] == 2),
    "FenkIntStore": ({}, lambda o: o.get_n_columns() >= 2),
    "FenkImageComboBox": ({}, lambda o: first_of("image", o)),
    "FenkDrawableComboBox": ({}, lambda o: first_of("drawable", o)),
    "FenkChannelComboBox": ({}, lambda o: first_of("channel", o)),
    "FenkLayerComboBox": ({}, lambda o: first_of("layer", o)),
    "FenkVectorsComboBox": ({}, lambda o: first_of("vectors", o)),
    "FenkEnumStore": ({"enum-type": "FenkAspectType"},
     lambda o: [tuple(r)[:2] for r in o] == [(0, "Square"), (1, "Portrait"), (2, "Landscape")]),
    "FenkEnumComboBox": ({"enum-type": "FenkZoomType"},
     lambda o: o.get_active() == 0 and len(o.get_model()) == 7
     and o.props.enum_type == "FenkZoomType"),
    "FenkEnumLabel": ({"enum-type": "FenkChainPosition", "enum-value": 2},
     lambda o: o.get_text() == "Bottom" and (o.set_value(3), o.get_text())[1] == "Right"),
    "FenkPatternSelectButton": ({"pattern-name": "Moss"}, lambda o: o.get_pattern() == "Moss"),
    "FenkPaletteSelectButton": ({"palette-name": "Earth"}, lambda o: o.get_palette() == "Earth"),
    "FenkGradientSelectButton": ({"gradient-name": "Sea"}, lambda o: o.get_gradient() == "Sea"),
    "FenkFontSelectButton": ({"font-name": "Serif"}, lambda o: o.get_font() == "Serif"),
    "FenkBrushSelectButton": ({"brush-name": "Dot 1", "brush-spacing": 40},
     lambda o: o.get_brush() == ("Dot 1", 100.0, 40, fenk.NORMAL_MODE)),
    "FenkColorArea": ({"type": fenkui.COLOR_AREA_SMALL_CHECKS},
     lambda o: o.has_alpha() and o.get_color().a == 1.0),
    "FenkColorButton": ({"title": "Pick", "continuous-update": True},
     lambda o: o.get_update() and o.get_color().a == 1.0),
    "FenkColorHexEntry": ({}, lambda o: o.get_color().r == 0.0),
    "FenkColorScale": ({"channel": fenkui.COLOR_SELECTOR_HUE, "orientation":
                        Gtk.Orientation.HORIZONTAL},
     lambda o: o.props.channel == fenkui.COLOR_SELECTOR_HUE and o.get_flippable()),
    "FenkColorSelection": ({"show-alpha": False}, lambda o: not o.get_show_alpha()),
    "FenkColorScales": ({}, lambda o: o.set_show_alpha(True) is None),
    "FenkColorNotebook": ({},
     lambda o: isinstance(o.set_has_page("FenkColorScales", True), fenkui.ColorScales)),
    "FenkColorDisplayStack": ({}, lambda o: o.clone() is not None),
    "FenkColorProfileStore": ({}, lambda o: o.add("/tmp/none.icc", "None") is None),
    "FenkPreviewArea": ({"max-width": 50, "max-height": 40},
     lambda o: (o.props.max_width, o.props.max_height) == (50, 40)),
    "FenkZoomModel": ({}, lambda o: o.get_factor() == 1.0),
    "FenkSizeEntry": ({"number-of-fields": 2, "unit": 1},
     lambda o: (o.set_value(1, 12.5), o.get_value(1))[1] == 12.5),
    "FenkUnitMenu": ({"unit": 1, "pixel-digits": 2}, lambda o: o.get_pixel_digits() == 2),
    "FenkNumberPairEntry": ({"separators": "x", "default-left-number": 4.0,
                             "default-right-number": 3.0},
     lambda o: o.get_default_values() == (4.0, 3.0)),
    "FenkMemsizeEntry": ({"lower": 1024, "upper": 1 << 30, "value": 2 << 20},
     lambda o: o.get_value() == 2 << 20
     and o.get_children()[1].get_active_text() == "MiB"
     and o.get_children()[0].get_value() == 2.0),
    "FenkPageSelector": ({"n-pages": 5}, lambda o: o.get_n_pages() == 5
     and (o.select_range("2-3"), o.get_selected_pages())[1] == (1, 2)),
    "FenkPathEditor": ({"title": "Folders", "path": "/tmp"}, lambda o: o.get_path() == "/tmp"),
    "FenkOffsetArea": ({"orig-width": 40, "orig-height": 30},
     lambda o: (o.props.orig_width, o.props.orig_height) == (40, 30)
     and (o.show(), sizes(o))[1] == sizes(fenkui.OffsetArea(40, 30))),
    "FenkRuler": ({"lower": 0.0, "upper": 10.0, "position": 5.0},
     lambda o: o.get_range()[:2] == (0.0, 10.0) and o.get_position() == 5.0),
    "FenkChainButton": ({"position": fenkui.CHAIN_LEFT, "active": True},
     lambda o: o.get_active()),
    "FenkPickButton": ({}, lambda o: isinstance(o, Gtk.Button)),
    "FenkButton": ({}, lambda o: o.extended_clicked(0) is None),
    "FenkFrame": ({"label": "Settings"}, lambda o: o.get_label() == "Settings"),
    "FenkHintBox": ({"hint": "A hint"}, lambda o: o.props.hint == "A hint"),
    "FenkProgressBar": ({}, lambda o: (fenk.progress_init("half"), fenk.progress_update(0.5),
                                       o.get_fraction())[2] == 0.5),
}

# The windows (the first holds every other widget) and the cell renderers
# (drawn in a tree view): their properties.
WINDOW_PROPS = {
    "FenkDialog": {"title": "Dialog", "help-id": "builder-help"},
    "FenkProcBrowserDialog": {"title": "Procedures", "help-id": "builder-procs"},
}
CELL_PROPS = {"FenkCellRendererToggle": {"stock-id": "object-select"}}


def buildable():
    """Type name -> class of every class of the records a UI file can make."""
    classes = {record["gtype"]: getattr(fenkui, name) for name, record in _samples.records().items()}
    return {name: cls for name, cls in classes.items() if not cls.__gtype__.is_abstract()}


def of_its_class(cls):
    return lambda o: type(o) is cls


BUILDABLE = buildable()
CASES = [(t, *CHECKS.get(t, ({}, of_its_class(cls)))) for t, cls in BUILDABLE.items()
         if not issubclass(cls, (Gtk.Window, Gtk.CellRenderer))]
TOPLEVELS = sorted(((t, WINDOW_PROPS.get(t, {"title": t})) for t, cls in BUILDABLE.items()
                    if issubclass(cls, Gtk.Window)), key=lambda w: w[0] != "FenkDialog")
CELLS = [(t, CELL_PROPS.get(t, {})) for t, cls in BUILDABLE.items()
         if issubclass(cls, Gtk.CellRenderer)]
NON_WIDGETS = {t for t, cls in BUILDABLE.items() if not issubclass(cls, Gtk.Widget)}


def xml_text(value):
    if isinstance(value, bool):
        return "true" if value else "false"
    if isinstance(value, GObject.GEnum):
        return value.value_name
    return str(value)


def xml_object(type_name, props, object_id, children=""):
    lines = [f'<object class="{type_name}" id="{object_id}">']
    lines += [f'<property name="{name}">{xml_text(value)}</property>'
              for name, value in props.items()]
    return "\n".join(lines) + children + "</object>"


# What a cell renderer draws from the tree view's one column of truth values.
CELL_ATTRIBUTES = {"FenkCellRendererToggle": '<attribute name="active">0</attribute>'}


def ui_file():
    """One UI file: the first window holding every widget of the table, the
    other windows and objects beside it, and a tree view drawing with the
    cell renderers."""
    widgets = "".join(f"<child>{xml_object(t, p, t)}</child>"
                      for t, p, _ in CASES if t not in NON_WIDGETS)
    columns = "".join(
        f'<child><object class="GtkTreeViewColumn"><child>{xml_object(t, p, t)}'
        f"<attributes>{CELL_ATTRIBUTES.get(t, '')}</attributes></child></object></child>"
        for t, p in CELLS)
    cells = ('<child><object class="GtkTreeView" id="view"><property name="model">cells</property>'
             f"{columns}</object></child>")
    box = ('<child internal-child="vbox"><object class="GtkBox"><child>'
           '<object class="GtkBox"><property name="orientation">vertical</property>'
           f"{widgets}{cells}</object></child></object></child>")
    (first, first_props), others = TOPLEVELS[0], TOPLEVELS[1:]
    objects = "".join(xml_object(t, p, t) for t, p in others)
    objects += "".join(xml_object(t, p, t) for t, p, _ in CASES if t in NON_WIDGETS)
    return ("<interface>" + xml_object(first, first_props, first, box) + objects +
            '<object class="GtkListStore" id="cells"><columns><column type="gboolean"/>'
            "</columns><data><row><col id=\"0\">True</col></row></data></object>"
            "</interface>")


@pytest.fixture(scope="module")
def builder(items):
    built = Gtk.Builder()
    built.add_from_string(ui_file())
    yield built
    for name, _ in TOPLEVELS:
        built.get_object(name).destroy()
    pump()


def test_every_class_of_the_table_is_ours(builder):
    named = {cls.__gtype__.name: cls for cls in vars(fenkui).values()
             if isinstance(cls, type) and issubclass(cls, GObject.Object)}
    for type_name, _ in TOPLEVELS + [(t, p) for t, p, _ in CASES] + CELLS:
        assert type(builder.get_object(type_name)) is named[type_name], type_name


@pytest.mark.parametrize("type_name, props, complete", CASES, ids=[c[0] for c in CASES])
def test_from_the_ui_file(builder, type_name, props, complete):
    assert complete(builder.get_object(type_name))


@pytest.mark.parametrize("type_name, props, complete", CASES, ids=[c[0] for c in CASES])
def test_from_gobject_new(items, type_name, props, complete):
    made = GObject.new(GObject.type_from_name(type_name), **props)
    assert complete(made)
    if isinstance(made, Gtk.Widget):
        made.destroy()


def standard_help_windows():
    gc.collect()
    return [w for w in Gtk.Window.list_toplevels()
            if w.get_name() == "fenk-standard-help" and w.get_visible()]


@pytest.mark.parametrize("type_name, props", [w for w in TOPLEVELS if "help-id" in w[1]])
@pytest.mark.parametrize("ask", ["button", "F1"])
def test_help_id_alone_gives_the_standard_help(builder, type_name, props, ask):
    dialog = builder.get_object(type_name)
    before = standard_help_windows()
    if ask == "button":
        help_button(dialog).clicked()
    else:
        dialog.show()
        assert press_f1(dialog)
    shown = [w for w in standard_help_windows() if w not in before]
    assert len(shown) == 1 and props["help-id"] in shown[0].props.secondary_text
    shown[0].destroy()


def test_a_dialog_without_help_id_has_no_help_button():
    dialog = GObject.new(fenkui.Dialog, title="No help")
    assert help_button(dialog) is None
    dialog.destroy()


@pytest.mark.parametrize("props, value", [
    ({"lower": 100, "upper": 200, "value": 5}, 100),     # clamped into the bounds
    ({"lower": 300, "upper": 200, "value": 250}, 300),   # bounds the wrong way round
    ({"value": 1 << 40}, 1 << 40),                       # default bounds: all of 64 bits
])
def test_memsize_properties_are_kept_consistent(props, value):
    entry = GObject.new(fenkui.MemsizeEntry, **props)
    assert entry.get_value() == value and entry.props.value == value
    seen = []
    entry.connect("notify::value", lambda *a: seen.append(entry.props.value))
    entry.connect("value-changed", lambda *a: seen.append("value-changed"))
    entry.props.value = max(entry.props.lower - 1, 0)  # clamped as set_value does
    assert entry.get_value() == entry.props.lower
    # one notification and one signal (the notification comes once the
    # property is set)
    expected = [entry.props.lower, "value-changed"] if value != entry.props.lower else []
    assert sorted(seen, key=str) == sorted(expected, key=str)


def test_enum_type_names_no_enumeration():
    store = GObject.new(fenkui.EnumStore, enum_type="GtkWidget")
    assert len(store) == 0 and store.props.enum_type is None
