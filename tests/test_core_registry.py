"""The module's classes: names, bases, GTypes, construction and wrapping."""
import gc

import pytest

import _fenkui
import fenk
import fenkui
from gi.repository import GdkPixbuf, GObject, Gtk  # noqa: F401

from choosers_fixtures import rows
from conftest import run_until
from fenkui import _samples
from test_after_destroy import make

# (class, Python base, kind of constructor) in registration order: the
# designed classes. The suites that make every class read the module's
# class records instead (fenkui._samples), so that a class added later is
# made by each of them.
CLASSES = [
    ("Browser", Gtk.HPaned, "plain"), ("Button", Gtk.Button, "plain"),
    ("CellRendererColor", Gtk.CellRenderer, "plain"),
    ("CellRendererToggle", Gtk.CellRendererToggle, "property"),
    ("ChainButton", Gtk.Table, "property"), ("ColorArea", Gtk.DrawingArea, "property"),
    ("ColorButton", "Button", "named"), ("ColorDisplay", GObject.Object, "inherited"),
    ("ColorDisplayStack", GObject.Object, "plain"), ("ColorHexEntry", Gtk.Entry, "plain"),
    ("ColorProfileComboBox", Gtk.ComboBox, "property"),
    ("ColorProfileStore", Gtk.ListStore, "property"), ("ColorScale", Gtk.Scale, "named"),
    ("ColorSelection", Gtk.VBox, "plain"), ("ColorSelector", Gtk.VBox, "direct"),
    ("ColorScales", "ColorSelector", "inherited"), ("ColorNotebook", "ColorSelector", "inherited"),
    ("Dialog", Gtk.Dialog, "named"), ("EnumLabel", Gtk.Label, "named"),
    ("Frame", Gtk.Frame, "property"), ("HintBox", Gtk.HBox, "property"),
    ("IntComboBox", Gtk.ComboBox, "named"), ("ImageComboBox", "IntComboBox", "direct"),
    ("EnumComboBox", "IntComboBox", "direct"), ("DrawableComboBox", "IntComboBox", "direct"),
    ("ChannelComboBox", "IntComboBox", "direct"), ("IntStore", Gtk.ListStore, "plain"),
    ("EnumStore", "IntStore", "direct"), ("LayerComboBox", "IntComboBox", "direct"),
    ("MemsizeEntry", Gtk.HBox, "direct"), ("NumberPairEntry", Gtk.Entry, "property"),
    ("OffsetArea", Gtk.DrawingArea, "direct"), ("PageSelector", Gtk.VBox, "plain"),
    ("PathEditor", Gtk.VBox, "property"), ("PickButton", Gtk.Button, "plain"),
    ("Preview", Gtk.VBox, "inherited"), ("AspectPreview", "Preview", "named"),
    ("PreviewArea", Gtk.DrawingArea, "plain"), ("ProcBrowserDialog", "Dialog", "named"),
    ("ProgressBar", Gtk.ProgressBar, "plain"), ("ScrolledPreview", "Preview", "inherited"),
    ("DrawablePreview", "ScrolledPreview", "named"), ("SelectButton", Gtk.HBox, "inherited"),
    ("PatternSelectButton", "SelectButton", "property"),
    ("PaletteSelectButton", "SelectButton", "property"),
    ("GradientSelectButton", "SelectButton", "property"),
    ("FontSelectButton", "SelectButton", "property"),
    ("BrushSelectButton", "SelectButton", "property"), ("Ruler", Gtk.Widget, "property"),
    ("SizeEntry", Gtk.Table, "abstract"), ("StringComboBox", Gtk.ComboBox, "property"),
    ("UnitMenu", Gtk.ComboBox, "abstract"), ("VectorsComboBox", "IntComboBox", "direct"),
    ("ZoomModel", GObject.Object, "plain"), ("ZoomPreview", "ScrolledPreview", "named"),
]

PLAIN = [name for name, _, kind in CLASSES if kind == "plain"]
ENUMS = ["AspectType", "ChainPosition", "ColorAreaType", "ColorSelectorChannel",
         "PageSelectorTarget", "SizeEntryUpdatePolicy", "ZoomType"]


def test_table_is_complete():
    assert len(CLASSES) == 55
    assert sum(1 for _, _, kind in CLASSES if kind == "plain") == 12
    classes = [n for n in dir(_fenkui) if isinstance(getattr(_fenkui, n), type)
               and issubclass(getattr(_fenkui, n), GObject.Object)]
    # Every designed class is there, and every class there has its record.
    assert set(name for name, _, _ in CLASSES) <= set(classes)
    assert sorted(classes) == sorted(_samples.records())


@pytest.mark.parametrize("name, base, kind", CLASSES)
def test_class_shape(name, base, kind):
    cls = getattr(fenkui, name)
    assert cls is getattr(_fenkui, name)
    base = getattr(fenkui, base) if isinstance(base, str) else base
    assert cls.__bases__ == (base,)
    assert cls.__module__ == "fenkui" and cls.__name__ == name
    assert cls.__gtype__.name == "Fenk" + name
    assert cls.__gtype__.pytype is cls
    assert repr(cls) == f"<class 'fenkui.{name}'>"
    # Python code can subclass every class, and gets a GType of its own
    sub = type("My" + name, (cls,), {})
    assert sub.__gtype__.parent == cls.__gtype__
    if kind != "inherited":
        assert "__init__" in cls.__dict__


def test_enumerations_and_their_constants():
    for name in ENUMS:
        enum = getattr(fenkui, name)
        assert issubclass(enum, GObject.GEnum)
        for value in enum.__enum_values__.values():
            constant = value.value_name[len("FENK_"):]
            assert value.value_name.startswith("FENK_")
            assert getattr(fenkui, constant) == value and isinstance(getattr(fenkui, constant), enum)
    assert fenkui.ZOOM_IN == 0 and isinstance(fenkui.CHAIN_LEFT, fenkui.ChainPosition)


@pytest.mark.parametrize("member,constant", [
    ("AspectType.PORTRAIT", "ASPECT_PORTRAIT"),
    ("ZoomType.IN_MORE", "ZOOM_IN_MORE"),
    ("ColorAreaType.SMALL_CHECKS", "COLOR_AREA_SMALL_CHECKS"),
    ("SizeEntryUpdatePolicy.NONE", "SIZE_ENTRY_UPDATE_NONE"),
    ("PageSelectorTarget.IMAGES", "PAGE_SELECTOR_TARGET_IMAGES"),
])
def test_enumeration_members_are_class_attributes(member, constant):
    """Each value is its class's attribute too, named as gi names GTK's
    (Gtk.Orientation.VERTICAL): the module constant itself."""
    class_name, name = member.split(".")
    assert getattr(getattr(fenkui, class_name), name) is getattr(fenkui, constant)


def test_every_enumeration_value_is_a_member():
    for name in ENUMS:
        enum = getattr(fenkui, name)
        members = {value for key, value in vars(enum).items() if key.isupper()}
        assert members == set(enum.__enum_values__.values()), name


@pytest.mark.parametrize("name", PLAIN)
def test_plain_constructor_makes_the_object_and_refuses_arguments(name):
    cls = getattr(fenkui, name)
    obj = cls()
    assert type(obj) is cls and GObject.type_name(obj) == "Fenk" + name
    with pytest.raises(TypeError, match=rf"fenkui\.{name}\.__init__"):
        cls(1)
    with pytest.raises(TypeError, match=rf"fenkui\.{name}\.__init__"):
        cls(bogus=1)


@pytest.mark.parametrize("name", ["SizeEntry", "UnitMenu"])
def test_abstract_classes_refuse_construction(name):
    cls = getattr(fenkui, name)
    with pytest.raises(NotImplementedError, match=rf"^fenkui\.{name} is an abstract widget$"):
        cls()
    sub = type("MyEntry", (cls,), {})
    with pytest.raises(NotImplementedError, match=r"^MyEntry is an abstract widget$"):
        sub()


def test_object_made_in_c_comes_back_as_its_class():
    ruler = GObject.new(fenkui.Ruler.__gtype__, orientation=Gtk.Orientation.HORIZONTAL)
    assert type(ruler) is fenkui.Ruler
    box = Gtk.Box()
    box.add(ruler)
    del ruler
    gc.collect()
    first = box.get_children()[0]
    assert type(first) is fenkui.Ruler
    assert box.get_children()[0] is first


def test_subclass_instances_work_and_chain_up():
    class Counted(fenkui.Browser):
        made = 0

        def __init__(self):
            super().__init__()
            Counted.made += 1

    obj = Counted()
    assert Counted.made == 1 and isinstance(obj, Gtk.Paned)
    assert GObject.type_name(obj) != "FenkBrowser"
    box = Gtk.Box()
    box.add(obj)
    assert box.get_children()[0] is obj


def instance_gtype(obj):
    """The GType of the object itself (its class's __gtype__ is the
    wrapper's)."""
    return obj.g_type_instance.g_class.g_type


# A Python subclass is made as an object of its own GType, so that what it
# declares (properties, virtual methods) works, and with the state the
# host's creation function gives its own type.
def subclass_of(base, drawn):
    class Sub(base):
        tag = GObject.Property(type=int, default=3)

        def do_draw(self, cr):
            drawn.append(type(self))
            return base.do_draw(self, cr)

    return Sub


OWN_TYPE = [
    (fenkui.OffsetArea, (8, 6), lambda o: (o.props.orig_width, o.props.orig_height)),
    (fenkui.MemsizeEntry, (5 << 20, 0, -1),  # -1: all 64 bits
     lambda o: (o.get_value(), o.props.lower, o.props.upper, o.get_children()[1].get_active())),
    (fenkui.EnumComboBox, (fenkui.ZoomType,), lambda o: (rows(o), o.get_active())),
    (fenkui.EnumStore, (fenkui.ZoomType, 2, 4), rows),
]


@pytest.mark.parametrize("base, args, state", OWN_TYPE, ids=[c[0].__name__ for c in OWN_TYPE])
def test_python_subclass_gets_its_own_gtype(toplevel, base, args, state):
    drawn = []
    sub = subclass_of(base, drawn)
    obj = sub(*args)
    assert type(obj) is sub and instance_gtype(obj) == sub.__gtype__
    obj.props.tag = 7
    assert obj.props.tag == 7
    assert state(obj) == state(base(*args))
    if isinstance(obj, Gtk.Widget):
        toplevel.add(obj)
        toplevel.show_all()
        assert run_until(lambda: drawn == [sub])


@pytest.mark.parametrize("base, args", [(fenkui.OffsetArea, (0, 6)),
                                        (fenkui.MemsizeEntry, (1, 10, 5)),
                                        (fenkui.EnumComboBox, (Gtk.Window,))])
def test_python_subclass_refused_as_the_host_refuses(base, args):
    with pytest.raises(RuntimeError, match=f"^could not create Fenk{base.__name__} object$"):
        subclass_of(base, [])(*args)


# Classes that a Python subclass cannot construct by design: the abstract
# ones, and the item combo boxes, which ask for GObject.Object.__init__.
NOT_SUBCLASSED = {"Preview", "ScrolledPreview", "SelectButton", "SizeEntry", "UnitMenu",
                  "ImageComboBox", "DrawableComboBox", "ChannelComboBox", "LayerComboBox",
                  "VectorsComboBox"}


@pytest.mark.parametrize("name", sorted(n for n in _samples.records() if n not in NOT_SUBCLASSED))
def test_every_subclass_is_of_its_own_gtype(name):
    sub = type(name, (getattr(fenkui, name),), {})
    image = fenk.Image(8, 8)
    try:
        obj = make(sub, fenk.Layer(image, "layer", 8, 8))
        assert instance_gtype(obj) == sub.__gtype__
        if isinstance(obj, Gtk.Widget):
            obj.destroy()
    finally:
        image.delete()

def test_methods_refuse_a_wrapper_without_gobject():
    class Lazy(fenkui.Ruler):
        def __init__(self):
            pass  # never chains up

    lazy = Lazy()
    with pytest.raises(RuntimeError, match="has no GObject"):
        lazy.get_position()
    with pytest.raises((RuntimeError, TypeError)):
        fenkui.Ruler.get_position(lazy)


def test_constructor_on_existing_wrapper_is_harmless():
    browser = fenkui.Browser()
    gobj_hash = hash(browser)
    browser.__init__()
    assert hash(browser) == gobj_hash


def test_wrapped_widget_packs_and_shows(toplevel, pump):
    box = Gtk.VBox()
    browser = fenkui.Browser()
    button = fenkui.Button()
    button.set_label("Press")
    box.pack_start(browser, True, True, 0)
    box.pack_start(button, False, False, 0)
    toplevel.add(box)
    clicked = []
    button.connect("clicked", lambda b: clicked.append(b))
    toplevel.show_all()
    pump(0.05)
    assert browser.get_mapped() and button.get_mapped()
    button.clicked()
    assert clicked == [button]


def test_property_constructor_defaults_and_conversion_errors():
    ruler = fenkui.Ruler(Gtk.Orientation.VERTICAL)
    assert ruler.props.orientation == Gtk.Orientation.VERTICAL
    with pytest.raises(TypeError):
        fenkui.Ruler("not an orientation value at all")
    with pytest.raises(TypeError, match=r"fenkui\.Ruler\.__init__"):
        fenkui.Ruler()


def test_signatures_come_from_the_parsers_own_keywords():
    import inspect
    assert str(inspect.signature(fenkui.Ruler.set_range)) == "(self, /, lower, upper, max_size)"
    assert str(inspect.signature(fenkui.Ruler.get_position)) == "(self, /)"
    assert str(inspect.signature(fenkui.Ruler)) == "(orientation, lower=0.0, upper=100.0, max_size=100.0)"
    # the parser agrees: every keyword of the signature is accepted by name
    ruler = fenkui.Ruler(orientation=Gtk.Orientation.HORIZONTAL)
    ruler.set_range(lower=1.0, upper=2.0, max_size=3.0)
    assert ruler.get_range() == (1.0, 2.0, 3.0)
    doc = fenkui.Ruler.set_range.__doc__
    assert "lower: float" in doc and "Returns: None" in doc
    fmt, keywords, classes = _fenkui._argument_specs["Ruler.set_range"]
    assert fmt == "ddd:Fenk.Ruler.set_range" and keywords == ("lower", "upper", "max_size")
    assert classes == (None, None, None)
