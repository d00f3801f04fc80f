"""A class's own signals and properties, read from its GType, as help()
(the classes' __gsignals__ and __gproperties__) and the reference say them:
one text for both. A property whose value cannot reach Python (a plain
pointer, or a boxed type that PyGObject has no Python type for) is left
out: a plug-in can neither read nor set it."""
import importlib

from gi.repository import GObject

# What each of the editor's signals hands its handler after the widget, by
# name: GObject keeps only the types.
SIGNAL_ARGUMENTS = {
    ("FenkBrowser", "search"): ("text", "search_type"),
    ("FenkSelectButton", "resource-set"): ("name", "closing"),
    ("FenkPatternSelectButton", "pattern-set"):
        ("name", "width", "height", "bpp", "mask_data", "closing"),
    ("FenkPaletteSelectButton", "palette-set"): ("name", "closing"),
    ("FenkGradientSelectButton", "gradient-set"): ("name", "width", "grad_data", "closing"),
    ("FenkFontSelectButton", "font-set"): ("name", "closing"),
    ("FenkBrushSelectButton", "brush-set"):
        ("name", "opacity", "spacing", "paint_mode", "width", "height", "mask_data", "closing"),
    ("FenkButton", "extended-clicked"): ("state",),
    ("FenkColorSelector", "color-changed"): ("rgb", "hsv"),
    ("FenkColorSelector", "channel-changed"): ("channel",),
    ("FenkZoomModel", "zoomed"): ("old_factor", "new_factor"),
    ("FenkOffsetArea", "offsets-changed"): ("offset_x", "offset_y"),
    ("FenkCellRendererToggle", "clicked"): ("path", "state"),
    ("FenkPickButton", "color-picked"): ("color",),
}

# Object and boxed properties that hold a value from construction on (the
# host makes it), None only once the widget is destroyed.
LIVE_PROPERTIES = {"Browser.model", "SizeEntry.unit-menu", "ZoomPreview.model", "ColorArea.color"}

FUNDAMENTAL_TYPES = {
    "gboolean": "bool", "gchararray": "str", "gchar": "int", "guchar": "int",
    "gint": "int", "guint": "int", "glong": "int", "gulong": "int", "gint64": "int",
    "guint64": "int", "gfloat": "float", "gdouble": "float", "void": "None",
    "GType": "GObject.GType", "GVariant": "GLib.Variant",
    # The resource data of the select buttons' signals, as the fenk module hands it over.
    "FenkResourceData": "bytes", "FenkResourceSamples": "tuple[float, ...]",
}

PARAM_FLAG_WORDS = [
    (GObject.ParamFlags.READABLE, "readable"),
    (GObject.ParamFlags.WRITABLE, "writable"),
    (GObject.ParamFlags.CONSTRUCT, "construct"),
    (GObject.ParamFlags.CONSTRUCT_ONLY, "construct-only"),
    (GObject.ParamFlags.EXPLICIT_NOTIFY, "explicit-notify"),
    (GObject.ParamFlags.DEPRECATED, "deprecated"),
]
SIGNAL_FLAG_WORDS = [
    (GObject.SignalFlags.RUN_FIRST, "run-first"),
    (GObject.SignalFlags.RUN_LAST, "run-last"),
    (GObject.SignalFlags.RUN_CLEANUP, "run-cleanup"),
    (GObject.SignalFlags.NO_RECURSE, "no-recurse"),
    (GObject.SignalFlags.DETAILED, "detailed"),
    (GObject.SignalFlags.ACTION, "action"),
    (GObject.SignalFlags.NO_HOOKS, "no-hooks"),
]


def is_own_class(cls):
    """One of the module's classes (not a plug-in's subclass of one)."""
    return cls.__module__ in ("fenkui", "_fenkui") and "__gtype__" in vars(cls) and \
        getattr(importlib.import_module("_fenkui"), cls.__name__, None) is cls


def type_text(gtype, here="fenkui"):
    """The annotation of values of gtype; None when Python cannot hold one."""
    if gtype.name in FUNDAMENTAL_TYPES:
        return FUNDAMENTAL_TYPES[gtype.name]
    if gtype.fundamental == GObject.TYPE_POINTER or gtype == GObject.TYPE_POINTER:
        return None
    pytype = gtype.pytype or introspected(gtype)
    if pytype is None:
        return None
    module = pytype.__module__
    if module in ("fenkui", "_fenkui"):
        return pytype.__name__ if here == "fenkui" else f"fenkui.{pytype.__name__}"
    for prefix in ("gi.repository.", "gi.overrides."):
        if module.startswith(prefix):
            return f"{module[len(prefix):]}.{pytype.__name__}"
    return f"{module}.{pytype.__qualname__}"


def introspected(gtype):
    """The gi class of a GTK type that no one has used from Python yet
    (gi makes its classes on first use), found by its C name's prefix."""
    for namespace in ("GdkPixbuf", "Gdk", "Gtk", "Pango", "Atk", "Gio"):
        if gtype.name.startswith(namespace):
            module = importlib.import_module(f"gi.repository.{namespace}")
            cls = getattr(module, gtype.name[len(namespace):], None)
            if cls is not None and getattr(cls, "__gtype__", None) == gtype:
                return cls
    return None


def flag_text(value, words):
    return ", ".join(word for flag, word in words if int(value) & int(flag)) or "none"


def member_name(nick):
    return nick.upper().replace("-", "_")


def enum_constant(value):
    """How a plug-in writes an enumeration value: the module constant of
    fenkui or fenk (ASPECT_SQUARE, fenk.NORMAL_MODE), or Class.MEMBER for
    GTK's."""
    cls = type(value)
    module_name = {"_fenkui": "fenkui"}.get(cls.__module__, cls.__module__)
    if not module_name.startswith("gi."):
        module = importlib.import_module(module_name)
        for name, constant in sorted(vars(module).items()):
            if type(constant) is cls and int(constant) == int(value) and name.isupper():
                return name if module_name == "fenkui" else f"{module_name}.{name}"
    return f"{type_text(cls.__gtype__)}.{member_name(value.value_nick)}"


def flags_constant(value, annotation):
    """A flags value as a plug-in writes it: Gdk.ModifierType.SHIFT_MASK |
    Gdk.ModifierType.BUTTON1_MASK, or Gdk.ModifierType(0)."""
    members = [f"{annotation}.{member_name(nick)}" for nick in value.value_nicks]
    return " | ".join(members) if members else f"{annotation}(0)"


def value_text(value, annotation):
    if isinstance(value, GObject.GFlags):
        return flags_constant(value, annotation.split(" | ")[0])
    if isinstance(value, GObject.GEnum):
        return enum_constant(value)
    if isinstance(value, GObject.Object):
        return f"a {type_text(type(value).__gtype__)}"
    return repr(value)


class Signal:
    def __init__(self, owner, name, flags, return_type, params):
        self.owner, self.name, self.flags = owner, name, flags
        self.return_type, self.params = return_type, params  # params: [(name, annotation)]

    @property
    def param_types(self):
        return [annotation for _, annotation in self.params]

    def handler_text(self):
        """The handler's signature as a plug-in writes it."""
        params = ", ".join([f"widget: {self.owner}"] + [f"{n}: {t}" for n, t in self.params])
        return f"({params}, *user_data) -> {self.return_type}"

    def line(self):
        return f'"{self.name}": {self.handler_text()} [{self.flags}]'


class Property:
    def __init__(self, name, annotation, default, flags, blurb):
        self.name, self.annotation, self.default = name, annotation, default
        self.flags, self.blurb = flags, blurb

    def _has(self, word):
        return word in self.flags.split(", ")

    @property
    def readable(self):
        return self._has("readable")

    @property
    def writable(self):
        return self._has("writable")

    @property
    def settable(self):
        """Set after construction (props.name = value), not only by GObject.new."""
        return self.writable and not self._has("construct-only")

    def line(self):
        return (f'"{self.name}": {self.annotation}, default {self.default} '
                f"[{self.flags}]: {self.blurb}")

    def doc(self):
        return f'{self.blurb} ("{self.name}", default {self.default}; {self.flags}).'


def class_types(cls):
    """Makes sure the class of cls's GType exists: its signals are added
    when the class is first made."""
    GObject.type_class_ref(cls.__gtype__)


def signals(cls, here="fenkui"):
    """The class's own signals, in the order the type added them."""
    class_types(cls)
    owner = cls.__name__
    found = []
    for signal_id in GObject.signal_list_ids(cls.__gtype__):
        query = GObject.signal_query(signal_id)
        names = SIGNAL_ARGUMENTS.get((cls.__gtype__.name, query.signal_name), ())
        types = [type_text(t, here) or "object" for t in query.param_types]
        params = [(names[i] if i < len(names) else f"arg{i + 1}", t) for i, t in enumerate(types)]
        found.append(Signal(owner, query.signal_name,
                            flag_text(query.signal_flags, SIGNAL_FLAG_WORDS),
                            type_text(query.return_type, here) or "object", params))
    return found


_new_values = {}


def new_object_values(cls):
    """{property name: value} of a new object of one of the module's
    classes, made by GObject.new (what a property holds before it is set,
    where the host fills in more than the property's own default: the
    current font, a model of its own); {} for a class that GObject.new
    cannot make. Read once per class."""
    if cls not in _new_values:
        values = {}
        if is_own_class(cls) and not cls.__gtype__.is_abstract():
            obj = GObject.new(cls)
            for pspec in GObject.list_properties(cls.__gtype__):
                if pspec.owner_type == cls.__gtype__ and pspec.flags & GObject.ParamFlags.READABLE \
                        and type_text(pspec.value_type):
                    values[pspec.name] = obj.get_property(pspec.name)
            from gi.repository import Gtk
            if isinstance(obj, Gtk.Widget):
                obj.destroy()
        _new_values[cls] = values
    return _new_values[cls]


def property_annotation(pspec, owner="", here="fenkui"):
    """The annotation of a property's values (None when Python cannot hold
    them): a text or an object may be None, unless the class always holds
    one (LIVE_PROPERTIES, by "Owner.name")."""
    annotation = type_text(pspec.value_type, here)
    if annotation is None:
        return None
    if annotation == "str" and getattr(pspec, "default_value", None) is None:
        return "str | None"
    if (pspec.value_type.is_a(GObject.TYPE_OBJECT) or pspec.value_type.is_a(GObject.TYPE_BOXED)) \
            and f"{owner}.{pspec.name}" not in LIVE_PROPERTIES:
        return annotation + " | None"
    return annotation


def properties(cls, here="fenkui"):
    """The class's own properties that Python can read or set."""
    gtype = cls.__gtype__
    found = []
    for pspec in GObject.list_properties(gtype):
        annotation = property_annotation(pspec, cls.__name__, here)
        if pspec.owner_type != gtype or annotation is None:
            continue
        values = new_object_values(cls)
        default = values[pspec.name] if pspec.name in values else \
            getattr(pspec, "default_value", None)
        found.append(Property(pspec.name, annotation, value_text(default, annotation),
                              flag_text(pspec.flags, PARAM_FLAG_WORDS), pspec.blurb or ""))
    return found
