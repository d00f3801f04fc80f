"""The editor's widgets for plug-in dialogs.

Everything of the extension module _fenkui: its widget classes, the
enumeration classes with their constants and the module-level functions.
help() on any class or method says what it takes and returns; the type
stubs next to this file say the same to editors and type checkers.
"""
from collections.abc import Mapping as _Mapping

try:
    import _fenkui
except ImportError as _error:
    from ._gi_hints import note_missing_gi
    note_missing_gi(_error)
    raise
from _fenkui import *  # noqa: F401,F403

from ._classdocs import CLASS_DOCS as _CLASS_DOCS
from ._version import __version__

__doc__ = _fenkui.__doc__
__all__ = [name for name in dir(_fenkui) if not name.startswith("_")]

# The module makes its classes without a doc string; gi's metaclass reads
# the class's own __doc__ entry, which type's setter writes.
for _name, _text in _CLASS_DOCS.items():
    _cls = getattr(_fenkui, _name, None)
    if isinstance(_cls, type) and _cls.__dict__.get("__doc__") is None:
        type.__dict__["__doc__"].__set__(_cls, _text)
del _name, _text, _cls


class _GTypeFacts(_Mapping):
    """A class's own signals or properties, read from its GType when asked:
    a mapping {name: GObject.SignalQuery or GObject.ParamSpec} whose doc
    string (what help() shows) says each one's types, default and flags.
    A data descriptor, so that help() shows that doc string."""

    def __init__(self, owner, kind):
        self._owner, self._kind = owner, kind

    def __getitem__(self, name):
        return self._facts()[name]

    def __iter__(self):
        return iter(self._facts())

    def __len__(self):
        return len(self._facts())

    def __repr__(self):
        return f"<{self._kind} of {self._owner.__name__}: {', '.join(self) or 'none'}>"

    def _facts(self):
        from gi.repository import GObject
        gtype = self._owner.__gtype__
        GObject.type_class_ref(gtype)  # a class's signals exist once its class does
        if self._kind == "signals":
            return {q.signal_name: q for q in map(GObject.signal_query,
                                                  GObject.signal_list_ids(gtype))}
        return {p.name: p for p in GObject.list_properties(gtype)
                if p.owner_type == gtype and _python_type(p.value_type)}

    def __get__(self, instance, owner=None):
        return self

    def __set__(self, instance, value):
        raise AttributeError(f"{self._kind} of {self._owner.__name__} are read-only")

    @property
    def __doc__(self):
        name = self._owner.__name__
        if self._kind == "signals":
            lines = [_signal_line(name, q) for q in self._facts().values()]
            head = "Signals (a handler takes the widget, these arguments and any user data):"
        else:
            lines = [_property_line(p) for p in self._facts().values()]
            head = "Properties (widget.props.name with _ for -, or GObject.new keywords):"
        return "\n".join([head] + lines) if lines else f"No {self._kind} of its own."


_FUNDAMENTAL = {"gboolean": "bool", "gchararray": "str", "gchar": "int", "guchar": "int",
                "gint": "int", "guint": "int", "glong": "int", "gulong": "int",
                "gint64": "int", "guint64": "int", "gfloat": "float", "gdouble": "float",
                "void": "None", "GType": "GObject.GType"}


def _python_type(gtype):
    """The annotation of gtype's values; None for values Python cannot hold
    (plain pointers, boxed types gi has no class for)."""
    from gi.repository import GObject
    if gtype.name in _FUNDAMENTAL:
        return _FUNDAMENTAL[gtype.name]
    if gtype.fundamental == GObject.TYPE_POINTER:
        return None
    cls = gtype.pytype
    if cls is None:
        import importlib
        for namespace in ("GdkPixbuf", "Gdk", "Gtk", "Pango", "Atk", "Gio"):
            if gtype.name.startswith(namespace):
                module = importlib.import_module("gi.repository." + namespace)
                found = getattr(module, gtype.name[len(namespace):], None)
                if getattr(found, "__gtype__", None) == gtype:
                    cls = found
    if cls is None:
        return None
    module = cls.__module__
    if module in ("fenkui", "_fenkui"):
        return cls.__name__
    for prefix in ("gi.repository.", "gi.overrides."):
        if module.startswith(prefix):
            return module[len(prefix):] + "." + cls.__name__
    return module + "." + cls.__qualname__


def _signal_line(owner, query):
    params = [f"widget: {owner}"] + [f"arg{i}: {_python_type(t) or 'object'}"
                                     for i, t in enumerate(query.param_types, 1)]
    return f'  "{query.signal_name}": ({", ".join(params)}, *user_data) -> ' \
           f"{_python_type(query.return_type) or 'object'}"


def _property_line(pspec):
    from gi.repository import GObject
    default = getattr(pspec, "default_value", None)
    if isinstance(default, GObject.GFlags):
        default = " | ".join(default.value_names) or f"{_python_type(pspec.value_type)}(0)"
    elif isinstance(default, GObject.GEnum):
        default = default.value_name
    else:
        default = repr(default)
    flags = [word for bit, word in ((1, "readable"), (2, "writable"), (4, "construct"),
                                    (8, "construct-only")) if int(pspec.flags) & bit]
    return f'  "{pspec.name}": {_python_type(pspec.value_type)}, default {default} ' \
           f"[{', '.join(flags)}]: {pspec.blurb}"


for _name in __all__:
    _cls = getattr(_fenkui, _name)
    if isinstance(_cls, type) and _cls.__module__ == "fenkui" and "__gtype__" in vars(_cls):
        type.__setattr__(_cls, "__gsignals__", _GTypeFacts(_cls, "signals"))
        type.__setattr__(_cls, "__gproperties__", _GTypeFacts(_cls, "properties"))
del _name, _cls

# Plug-in dialogs from a parameter list, and a selector for each kind of
# value: loaded when a name of theirs is first asked for. Their classes
# register GTypes as they are made, milliseconds that a plug-in without
# them does not pay at import. Each submodule's __all__ lists the same
# names (a test holds them together).
_LOADED_WHEN_ASKED = {
    "selectors": ("Brush", "Size", "ImageSelector", "LayerSelector", "ChannelSelector",
                  "DrawableSelector", "VectorsSelector", "SpinSelector", "SliderSelector",
                  "MemsizeSelector", "SizeSelector", "ToggleSelector", "TextSelector",
                  "TextAreaSelector", "OptionSelector", "RadioSelector", "EnumSelector",
                  "RGBSelector", "PatternSelector", "GradientSelector", "FontSelector",
                  "PaletteSelector", "BrushSelector", "FileSelector", "FolderSelector"),
    "params": ("Param", "Params", "check"),
    "paramdialog": ("ask", "ParamDialog", "RESPONSE_RESET", "load_last_values",
                    "save_last_values", "values_file", "state_folder"),
}
_SUBMODULE_OF = {name: module for module, names in _LOADED_WHEN_ASKED.items() for name in names}
__all__ += list(_SUBMODULE_OF)


def __getattr__(name):
    module = _SUBMODULE_OF.get(name)
    if module is None:
        raise AttributeError(f"module 'fenkui' has no attribute {name!r}")
    import importlib
    value = getattr(importlib.import_module(f".{module}", __name__), name)
    globals()[name] = value
    return value


def __dir__():
    return sorted(set(globals()) | set(_SUBMODULE_OF))
