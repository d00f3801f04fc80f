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

from . import _gtypefacts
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
    A data descriptor, so that help() shows that doc string; read on a
    plug-in's subclass, it tells the subclass's own."""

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
                if p.owner_type == gtype and _gtypefacts.type_text(p.value_type)}

    def __get__(self, instance, owner=None):
        if owner is not None and owner is not self._owner and "__gtype__" in vars(owner):
            return _GTypeFacts(owner, self._kind)
        return self

    def __set__(self, instance, value):
        raise AttributeError(f"{self._kind} of {self._owner.__name__} are read-only")

    @property
    def __doc__(self):
        if self._kind == "signals":
            lines = [s.line() for s in _gtypefacts.signals(self._owner)]
            head = "Signals (a handler takes the widget, these arguments and any user data):"
        else:
            lines = [p.line() for p in _gtypefacts.properties(self._owner)]
            head = "Properties (widget.props.name with _ for -, or GObject.new keywords):"
        return "\n".join([head] + ["  " + line for line in lines]) if lines \
            else f"No {self._kind} of its own."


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
