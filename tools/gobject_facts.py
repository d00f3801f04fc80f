"""The signals and properties of fenkui's classes, read from their GTypes
(each class's own, not those it inherits from GTK), for the stubs, the
reference and help(); and the facts about results and defaults that no
GType holds (QUIRKS).

A property whose value cannot reach Python (a plain pointer, or a boxed
type that PyGObject has no Python type for) is left out: a plug-in can
neither read nor set it.
"""
from gi.repository import GObject

# Object and boxed properties that hold a value from construction on (the
# host makes it), None only once the widget is destroyed.
LIVE_PROPERTIES = {"Browser.model", "SizeEntry.unit-menu", "ZoomPreview.model", "ColorArea.color"}

# Defaults and behaviours that differ by the way an object is made.
QUIRKS = {
    "ColorButton": (
        "`ColorButton()` starts with the colour (0, 0, 0) at alpha 100.0, while "
        "`GObject.new(fenkui.ColorButton)` starts with alpha 1.0 (the widget's own "
        "first colour): the constructor's default colour is kept as it always was. "
        "Pass `color=` to be sure of the alpha."),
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
FUNDAMENTAL_TYPES = {
    "gboolean": "bool", "gchararray": "str", "gchar": "int", "guchar": "int",
    "gint": "int", "guint": "int", "glong": "int", "gulong": "int", "gint64": "int",
    "guint64": "int", "gfloat": "float", "gdouble": "float", "void": "None",
    "GType": "GObject.GType", "GVariant": "GLib.Variant",
    # The resource data of the select buttons' signals, as the fenk module hands it over.
    "FenkResourceData": "bytes", "FenkResourceSamples": "tuple[float, ...]",
}


class Signal:
    def __init__(self, name, flags, return_type, param_types):
        self.name, self.flags = name, flags
        self.return_type, self.param_types = return_type, param_types

    def handler_text(self, owner):
        """The handler's signature as a plug-in writes it."""
        params = ", ".join([f"widget: {owner}"] + [f"arg{i + 1}: {t}" for i, t in
                                                    enumerate(self.param_types)])
        return f"({params}, *user_data) -> {self.return_type}"

    def line(self, owner):
        return f'"{self.name}": {self.handler_text(owner)} [{self.flags}]'


class Property:
    def __init__(self, name, annotation, default, flags, blurb):
        self.name, self.annotation, self.default = name, annotation, default
        self.flags, self.blurb = flags, blurb

    @property
    def readable(self):
        return "readable" in self.flags.split(", ")

    @property
    def writable(self):
        return "writable" in self.flags.split(", ")

    def line(self):
        return (f'"{self.name}": {self.annotation}, default {self.default} '
                f"[{self.flags}]: {self.blurb}")

    def doc(self):
        return f'{self.blurb} ("{self.name}", default {self.default}; {self.flags}).'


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
    import importlib
    for namespace in ("GdkPixbuf", "Gdk", "Gtk", "Pango", "Atk", "Gio"):
        if gtype.name.startswith(namespace):
            module = importlib.import_module(f"gi.repository.{namespace}")
            cls = getattr(module, gtype.name[len(namespace):], None)
            if cls is not None and getattr(cls, "__gtype__", None) == gtype:
                return cls
    return None


def flag_text(value, words):
    said = [word for flag, word in words if int(value) & int(flag)]
    # G_PARAM_READWRITE is both bits; CONSTRUCT_ONLY implies nothing more.
    return ", ".join(said) or "none"


def default_text(pspec, annotation):
    value = getattr(pspec, "default_value", None)
    if isinstance(value, GObject.GFlags):
        names = [n for n in value.value_names]
        return " | ".join(names) if names else f"{annotation}(0)"
    if isinstance(value, GObject.GEnum):
        return enum_constant(value)
    if value is None:
        return "None"
    if isinstance(value, float):
        return repr(value)
    return repr(value)


def enum_constant(value):
    """How a plug-in writes an enumeration value: the module constant of
    fenkui or fenk (ASPECT_SQUARE), or Class.MEMBER for GTK's."""
    import importlib
    cls = type(value)
    module_name = {"_fenkui": "fenkui"}.get(cls.__module__, cls.__module__)
    if not module_name.startswith("gi."):
        module = importlib.import_module(module_name)
        for name, constant in sorted(vars(module).items()):
            if type(constant) is cls and int(constant) == int(value) and name.isupper():
                return name if module_name == "fenkui" else f"{module_name}.{name}"
    qualified = type_text(cls.__gtype__)
    return f"{qualified}.{value.value_nick.upper().replace('-', '_')}"


def class_types(cls):
    """Makes sure the class of cls's GType exists: its signals are added
    when the class is first made."""
    if hasattr(GObject, "type_class_ref"):
        GObject.type_class_ref(cls.__gtype__)
    else:  # pragma: no cover - older PyGObject
        GObject.list_properties(cls.__gtype__)


def signals(cls, here="fenkui"):
    """The class's own signals, in the order the type added them."""
    class_types(cls)
    found = []
    for signal_id in GObject.signal_list_ids(cls.__gtype__):
        query = GObject.signal_query(signal_id)
        params = [type_text(t, here) or "object" for t in query.param_types]
        found.append(Signal(query.signal_name, flag_text(query.signal_flags, SIGNAL_FLAG_WORDS),
                            type_text(query.return_type, here) or "object", params))
    return found


def properties(cls, here="fenkui"):
    """The class's own properties that Python can read or set."""
    gtype = cls.__gtype__
    found = []
    for pspec in GObject.list_properties(gtype):
        if pspec.owner_type != gtype:
            continue
        annotation = type_text(pspec.value_type, here)
        if annotation is None:
            continue
        if annotation == "str" and getattr(pspec, "default_value", None) is None:
            annotation = "str | None"
        if (pspec.value_type.is_a(GObject.TYPE_OBJECT) or pspec.value_type.is_a(
                GObject.TYPE_BOXED)) and f"{cls.__name__}.{pspec.name}" not in LIVE_PROPERTIES:
            annotation += " | None"
        found.append(Property(pspec.name, annotation, default_text(pspec, annotation),
                              flag_text(pspec.flags, PARAM_FLAG_WORDS), pspec.blurb or ""))
    return found


# ------------------------------------------------------- stub and reference

def python_name(name):
    return name.replace("-", "_")


def fenkui_lineage(cls):
    """cls and its fenkui ancestors, the farthest first."""
    chain = [c for c in cls.__mro__ if c.__module__ in ("fenkui", "_fenkui")
             and "__gtype__" in c.__dict__]
    return list(reversed(chain))


def stub_lines(cls, indent="    "):
    """The class body lines that type its props and say its signals.

    The props class names the properties of cls and of its fenkui
    ancestors; GTK's inherited ones stay Any (their stubs type no props)."""
    name = cls.__name__
    own = [prop for c in fenkui_lineage(cls) for prop in properties(c)]
    sigs = signals(cls)
    out = [f"{indent}class _Props:"]
    inner = indent + "    "
    out.append(f'{inner}"""The properties of {name}, as widget.props.name (the GTK ones are Any)."""')
    out.append(f"{inner}def __getattr__(self, name: str) -> Any: ...")
    out.append(f"{inner}def __setattr__(self, name: str, value: Any) -> None: ...")
    for prop in own:
        attr = python_name(prop.name)
        if prop.readable and prop.writable:
            out.append(f"{inner}{attr}: {prop.annotation}")
        elif prop.readable:
            out += [f"{inner}@property", f"{inner}def {attr}(self) -> {prop.annotation}: ..."]
        else:
            continue  # write-only: set through GObject.new or set_property
        out.append(f'{inner}"""{escape_doc(prop.doc())}"""')
    out.append(f"{indent}props: _Props  # type: ignore[assignment]")
    if sigs:
        out.append(f'{indent}"""Signals: ' + "; ".join(escape_doc(s.line(name)) for s in sigs)
                   + '."""')
    return out


def escape_doc(text):
    return text.replace("\\", "\\\\").replace('"""', '\\"\\"\\"')


def md(text):
    return text.replace("|", "\\|")


def reference_lines(cls):
    """The reference's signals and properties of a class, and its quirk."""
    out = []
    sigs = signals(cls)
    if sigs:
        out += ["", "| Signal | Handler | Flags |", "|---|---|---|"]
        out += [f'| "{s.name}" | `{md(s.handler_text(cls.__name__))}` | {s.flags} |'
                for s in sigs]
    props = properties(cls)
    if props:
        out += ["", "| Property | Type | Default | Flags | What it is |", "|---|---|---|---|---|"]
        out += [f'| "{p.name}" | `{md(p.annotation)}` | `{md(p.default)}` | {p.flags} | '
                f"{md(p.blurb)} |" for p in props]
    quirk = QUIRKS.get(cls.__name__)
    if quirk:
        out += ["", f"Note: {quirk}"]
    return out


def help_lines(cls):
    """What help() says of the class's signals and properties, one line each."""
    return ([s.line(cls.__name__) for s in signals(cls)], [p.line() for p in properties(cls)])
