"""A plug-in's parameters declared once: each Param says its kind, name,
label, default and range; a list of them checks the values of a scripted
run (check) and makes the plug-in's dialog (fenkui.ask, in paramdialog).

Every mistake in a declaration is a ValueError when the Param or the list
is made, and every refused value a ValueError naming the parameter.
"""
from __future__ import annotations

import builtins
import math
import numbers
import os
import traceback
from typing import Any, Callable, Iterable, Mapping, Optional, Sequence, SupportsIndex, TypeGuard

import fenk
import fenkcolor

from . import selectors as _sel
from .selectors import Brush, Size, is_list, is_tuple, item_by_id, untyped

_Int = builtins.int
_Float = builtins.float

ITEM_KINDS = ("image", "layer", "channel", "drawable", "vectors")
RESOURCE_KINDS = ("brush", "pattern", "gradient", "font", "palette")
KINDS = ITEM_KINDS + ("int", "float", "toggle", "text", "option", "enum", "color") \
    + RESOURCE_KINDS + ("file", "folder", "size", "memsize")
UNITS = range(5)  # pixels, inches, millimetres, points, picas
_ITEM_CLASSES: dict[str, type] = {"image": fenk.Image, "layer": fenk.Layer,
                                  "channel": fenk.Channel, "drawable": fenk.Drawable,
                                  "vectors": fenk.Vectors}
# The settings each kind takes, with their defaults.
_SETTINGS: dict[str, dict[str, Any]] = {
    **{kind: {"constraint": None, "data": None} for kind in ITEM_KINDS},
    "int": {"lower": None, "upper": None, "step": 1, "slider": False},
    "float": {"lower": None, "upper": None, "step": None, "digits": 2, "slider": False},
    "toggle": {},
    "text": {"multiline": False},
    "option": {"options": None, "radio": False},
    "enum": {"enum_type": None},
    "color": {"alpha": False},
    **{kind: {} for kind in RESOURCE_KINDS},
    "file": {}, "folder": {},
    "size": {"lower": 0.0, "upper": 65536.0, "resolution": 72.0},
    "memsize": {"lower": 0, "upper": 2 ** 64 - 1},
}


class Param:
    """One parameter of a plug-in: kind, name (the key of its value),
    label (with a mnemonic, as "_Opacity"), default, an optional
    description (the tooltip) and the kind's settings. Usually made by the
    class methods Param.int, Param.color, ...; ValueError naming the
    parameter for a mistake in it."""

    __slots__ = ("kind", "name", "label", "default", "description", "settings")
    kind: str
    name: str
    label: str
    default: Any
    description: Optional[str]
    settings: dict[str, Any]

    def __init__(self, kind: str, name: str, label: str, default: Any = None,
                 description: Optional[str] = None, **settings: Any) -> None:
        if not isinstance(untyped(name), str) or not name:
            raise ValueError(f"a parameter's name must be a non-empty string, not {name!r}")
        self.name = name
        if kind not in _SETTINGS:
            raise self.error(f"unknown kind {kind!r} (one of {', '.join(KINDS)})")
        if not isinstance(untyped(label), str):
            raise self.error("the label must be a string")
        if description is not None and not isinstance(untyped(description), str):
            raise self.error("the description must be a string or None")
        unknown = set(settings) - set(_SETTINGS[kind])
        if unknown:
            raise self.error(f"a {kind} parameter takes no {', '.join(sorted(unknown))}")
        self.kind, self.label, self.description = kind, label, description
        self.settings = {**_SETTINGS[kind], **settings}
        self.default = self._declared_default(default)

    def __repr__(self) -> str:
        return f"Param.{self.kind}({self.name!r}, {self.label!r}, {self.default!r})"

    def __getattr__(self, setting: str) -> Any:
        if setting == "settings":  # not made yet: no settings to look in
            raise AttributeError(setting)
        try:
            return self.settings[setting]
        except KeyError:
            raise AttributeError(setting) from None

    def error(self, reason: str) -> ValueError:
        """A ValueError that names this parameter."""
        return ValueError(f"parameter {self.name!r}: {reason}")

    # ------------------------------------------------------------ makers

    @classmethod
    def image(cls, name: str, label: str, constraint: Optional[Callable[..., object]] = None,
              data: object = None, description: Optional[str] = None) -> Param:
        """An open image; constraint(image[, data]) keeps those it accepts.
        The default is the first one offered."""
        return cls("image", name, label, None, description, constraint=constraint, data=data)

    @classmethod
    def layer(cls, name: str, label: str, constraint: Optional[Callable[..., object]] = None,
              data: object = None, description: Optional[str] = None) -> Param:
        """A layer of an open image; constraint(image, layer[, data])."""
        return cls("layer", name, label, None, description, constraint=constraint, data=data)

    @classmethod
    def channel(cls, name: str, label: str, constraint: Optional[Callable[..., object]] = None,
                data: object = None, description: Optional[str] = None) -> Param:
        """A channel of an open image; constraint(image, channel[, data])."""
        return cls("channel", name, label, None, description, constraint=constraint, data=data)

    @classmethod
    def drawable(cls, name: str, label: str, constraint: Optional[Callable[..., object]] = None,
                 data: object = None, description: Optional[str] = None) -> Param:
        """A layer or channel; constraint(image, drawable[, data])."""
        return cls("drawable", name, label, None, description, constraint=constraint, data=data)

    @classmethod
    def vectors(cls, name: str, label: str, constraint: Optional[Callable[..., object]] = None,
                data: object = None, description: Optional[str] = None) -> Param:
        """The vectors of an open image; constraint(image, vectors[, data])."""
        return cls("vectors", name, label, None, description, constraint=constraint, data=data)

    @classmethod
    def int(cls, name: str, label: str, default: _Int, lower: _Int, upper: _Int, step: _Int = 1,
            slider: bool = False, description: Optional[str] = None) -> Param:
        """A whole number from lower to upper, in a spin button (or a slider
        with one)."""
        return cls("int", name, label, default, description, lower=lower, upper=upper,
                   step=step, slider=slider)

    @classmethod
    def float(cls, name: str, label: str, default: _Float, lower: _Float, upper: _Float,
              step: Optional[_Float] = None, digits: _Int = 2, slider: bool = False,
              description: Optional[str] = None) -> Param:
        """A number from lower to upper shown with digits decimals, in a spin
        button (or a slider with one); step by default the last digit."""
        return cls("float", name, label, default, description, lower=lower, upper=upper,
                   step=step, digits=digits, slider=slider)

    @classmethod
    def slider(cls, name: str, label: str, default: _Float, lower: _Float, upper: _Float,
               step: Optional[_Float] = None, digits: _Int = 2,
               description: Optional[str] = None) -> Param:
        """Param.float on a slider with a spin button."""
        return cls.float(name, label, default, lower, upper, step, digits, True, description)

    @classmethod
    def toggle(cls, name: str, label: str, default: bool = False,
               description: Optional[str] = None) -> Param:
        """On or off: a check button."""
        return cls("toggle", name, label, default, description)

    @classmethod
    def text(cls, name: str, label: str, default: str = "", multiline: bool = False,
             description: Optional[str] = None) -> Param:
        """A text: one line, or several in a text area."""
        return cls("text", name, label, default, description, multiline=multiline)

    @classmethod
    def option(cls, name: str, label: str, options: Any, default: Any = None,
               radio: bool = False, description: Optional[str] = None) -> Param:
        """One of labelled values, (label, value) pairs or a {label: value}
        mapping: a combo box, or radio buttons. The default is the first."""
        return cls("option", name, label, default, description, options=options, radio=radio)

    @classmethod
    def enum(cls, name: str, label: str, enum_type: Any, default: Any = None,
             description: Optional[str] = None) -> Param:
        """A value of a registered enumeration (its class, GType or name);
        the default is its first value."""
        return cls("enum", name, label, default, description, enum_type=enum_type)

    @classmethod
    def color(cls, name: str, label: str, default: Optional[fenkcolor.RGB] = None,
              alpha: bool = False, description: Optional[str] = None) -> Param:
        """A colour (a fenkcolor.RGB), with or without alpha; black by default."""
        return cls("color", name, label, default, description, alpha=alpha)

    @classmethod
    def brush(cls, name: str, label: str, default: Any = None,
              description: Optional[str] = None) -> Param:
        """A brush with opacity, spacing and paint mode: a Brush, or a brush
        name; the editor's current brush by default."""
        return cls("brush", name, label, default, description)

    @classmethod
    def pattern(cls, name: str, label: str, default: Optional[str] = None,
                description: Optional[str] = None) -> Param:
        """A pattern by name; the current one by default."""
        return cls("pattern", name, label, default, description)

    @classmethod
    def gradient(cls, name: str, label: str, default: Optional[str] = None,
                 description: Optional[str] = None) -> Param:
        """A gradient by name; the current one by default."""
        return cls("gradient", name, label, default, description)

    @classmethod
    def font(cls, name: str, label: str, default: Optional[str] = None,
             description: Optional[str] = None) -> Param:
        """A font by name; the current one by default."""
        return cls("font", name, label, default, description)

    @classmethod
    def palette(cls, name: str, label: str, default: Optional[str] = None,
                description: Optional[str] = None) -> Param:
        """A palette by name; the current one by default."""
        return cls("palette", name, label, default, description)

    @classmethod
    def file(cls, name: str, label: str, default: Optional[str] = None,
             description: Optional[str] = None) -> Param:
        """A file's path (None: none given)."""
        return cls("file", name, label, default, description)

    @classmethod
    def folder(cls, name: str, label: str, default: Optional[str] = None,
               description: Optional[str] = None) -> Param:
        """A folder's path (None: none given)."""
        return cls("folder", name, label, default, description)

    @classmethod
    def size(cls, name: str, label: str, default: Any, lower: _Float = 0.0,
             upper: _Float = 65536.0, resolution: _Float = 72.0,
             description: Optional[str] = None) -> Param:
        """A size in pixels from lower to upper with the unit it is shown in:
        a Size(pixels, unit), or pixels; resolution in dots per inch."""
        return cls("size", name, label, default, description, lower=lower, upper=upper,
                   resolution=resolution)

    @classmethod
    def memsize(cls, name: str, label: str, default: _Int, lower: _Int = 0,
                upper: _Int = 2 ** 64 - 1, description: Optional[str] = None) -> Param:
        """A memory size in bytes from lower to upper."""
        return cls("memsize", name, label, default, description, lower=lower, upper=upper)

    # ------------------------------------------------------- declaration

    def _declared_default(self, default: Any) -> Any:
        kind, s = self.kind, self.settings
        if kind in ITEM_KINDS:
            if s["constraint"] is not None and not callable(s["constraint"]):
                raise self.error("the constraint must be callable")
            if default is not None:
                raise self.error("an item's default is the first one offered")
            return None
        if kind in ("int", "float", "size", "memsize"):
            self._check_range()
        if kind == "float":
            if not isinstance(s["digits"], _Int) or not 0 <= s["digits"] <= 20:
                raise self.error("digits must be an int from 0 to 20")
            if s["step"] is None:
                s["step"] = 10.0 ** -s["digits"]
        if kind in ("int", "float") and not (isinstance(s["step"], (_Int, _Float))
                                             and s["step"] > 0):
            raise self.error("the step must be a number above 0")
        if kind == "option":
            try:
                s["options"] = _sel.option_pairs(s["options"])
            except (TypeError, ValueError) as err:
                raise self.error(str(err)) from None
            if not s["options"]:
                raise self.error("no options")
            if default is None:
                return s["options"][0][1]
        if kind == "enum":
            try:
                s["gtype"] = _sel.enum_gtype(s["enum_type"])
            except ValueError as err:
                raise self.error(str(err)) from None
            values = _sel.enum_values(s["gtype"])
            if default is None:
                return self.check(next(iter(values))) if values else None
        if kind == "color" and default is None:
            return fenkcolor.RGB(0.0, 0.0, 0.0, 1.0)
        if kind in RESOURCE_KINDS + ("file", "folder") and default is None:
            return None  # the current resource, or no path
        try:
            return self._convert(default, declared=True)
        except ValueError as err:
            raise self.error(f"the default {default!r} {err}") from None

    def _check_range(self) -> None:
        lower, upper = self.settings["lower"], self.settings["upper"]
        for which, bound in (("minimum", lower), ("maximum", upper)):
            if isinstance(bound, bool) or not isinstance(bound, numbers.Real) \
                    or math.isnan(bound):
                raise self.error(f"the {which} must be a number, not {bound!r}")
        if self.kind in ("int", "memsize") and not all(isinstance(b, numbers.Integral)
                                                       for b in (lower, upper)):
            raise self.error("the minimum and maximum must be whole numbers")
        if lower > upper:
            raise self.error(f"the minimum {lower!r} is above the maximum {upper!r}")

    # ------------------------------------------------------------ values

    def check(self, value: Any) -> Any:
        """value as this parameter holds it; ValueError naming the parameter
        when its type or range is wrong or the item or resource is gone."""
        try:
            return self._convert(value)
        except ValueError as err:
            raise self.error(f"{value!r} {err}") from None

    def default_value(self) -> Any:
        """The default as the dialog starts with it: for an item the first
        one offered, for a resource the editor's current one."""
        if self.kind in ITEM_KINDS:
            return next(iter(self.candidates()), None)
        if self.kind in RESOURCE_KINDS and self.default is None:
            return current_resource(self.kind)
        return self.default

    def candidates(self) -> Iterable[Any]:
        """The items an item parameter offers, in the editor's order."""
        for image in fenk.image_list():
            items: Sequence[Any]
            if self.kind == "image":
                items = [image]
            elif self.kind == "drawable":
                items = list(image.layers) + list(image.channels)
            else:
                items = getattr(image, self.kind + "s" if self.kind != "vectors" else "vectors")
            for item in items:
                if self._accepts(image, item):
                    yield item

    def _accepts(self, image: Any, item: Any) -> bool:
        constraint, data = self.settings["constraint"], self.settings["data"]
        if constraint is None:
            return True
        args: tuple[Any, ...] = (item,) if self.kind == "image" else (image, item)
        try:
            return bool(constraint(*args, *(() if data is None else (data,))))
        except Exception:  # a refusal, as the selectors take it
            traceback.print_exc()
            return False

    def _convert(self, value: Any, declared: bool = False) -> Any:
        kind, s = self.kind, self.settings
        if kind in ITEM_KINDS:
            if not isinstance(value, _ITEM_CLASSES[kind]):
                raise ValueError(f"is not a fenk.{_ITEM_CLASSES[kind].__name__}")
            item: Any = value
            again: Any = item_by_id(kind, item.ID)
            if again is None:
                raise ValueError("no longer exists")
            if not self._accepts(again if kind == "image" else again.image, again):
                raise ValueError("is not one the parameter offers")
            return again
        if kind in ("int", "memsize"):
            if isinstance(value, bool) or not isinstance(value, numbers.Integral):
                raise ValueError("is not an int")
            return self._in_range(_Int(value))
        if kind == "float":
            if isinstance(value, bool) or not isinstance(value, numbers.Real):
                raise ValueError("is not a number")
            return self._in_range(_Float(value))
        if kind == "toggle":
            if not isinstance(value, (bool, numbers.Integral)) or value not in (0, 1):
                raise ValueError("is not True or False")
            return bool(value)
        if kind == "text":
            if not isinstance(value, str):
                raise ValueError("is not a str")
            if not s["multiline"] and "\n" in value:
                raise ValueError("is more than one line")
            return value
        if kind == "option":
            try:
                return s["options"][_sel.option_index(s["options"], value)][1]
            except ValueError:
                raise ValueError("is not one of the options") from None
        if kind == "enum":
            values = _sel.enum_values(s["gtype"])
            if isinstance(value, bool) or not isinstance(value, numbers.Integral) \
                    or _Int(value) not in values:
                raise ValueError(f"is not a value of {s['gtype'].name}")
            return s["gtype"].pytype(_Int(value)) if s["gtype"].pytype else _Int(value)
        if kind == "color":
            return _color(value)
        if kind == "brush":
            return _brush(value)
        if kind in RESOURCE_KINDS:
            if not isinstance(value, str):
                raise ValueError("is not a str")
            if value not in _sel.resource_names(kind):
                raise ValueError(f"is not a {kind} of the editor")
            return value
        if kind in ("file", "folder"):
            if value is None:
                return None
            if not _is_path(value):
                raise ValueError("is not a path")
            return os.fspath(value)
        if kind == "size":
            return self._size(value)
        raise AssertionError(kind)

    def _in_range(self, value: Any) -> Any:
        if not self.settings["lower"] <= value <= self.settings["upper"]:
            raise ValueError(f"is outside {self.settings['lower']!r} to "
                             f"{self.settings['upper']!r}")
        return value

    def _size(self, value: Any) -> Size:
        if is_tuple(value) and len(value) == 2:
            pixels, unit = value
        else:
            pixels, unit = value, 0
        if isinstance(pixels, bool) or not isinstance(pixels, numbers.Real):
            raise ValueError("is not a number of pixels or a Size(pixels, unit)")
        if not isinstance(unit, numbers.Integral) or unit not in UNITS:
            raise ValueError("has no unit from 0 to 4")
        return Size(self._in_range(_Float(pixels)), _Int(unit))

    # ------------------------------------------------- remembered values

    def encode(self, value: Any) -> Any:
        """value as JSON holds it."""
        if value is None:
            return None
        if self.kind in ITEM_KINDS:
            return value.ID
        if self.kind == "color":
            return [value.r, value.g, value.b, value.a]
        if self.kind == "enum":
            return _Int(value)
        if self.kind in ("brush", "size"):
            return [v if isinstance(v, (str, _Float)) else _Int(v) for v in value]
        if self.kind == "option":
            # By the value where JSON holds it, so that a list whose options
            # were reordered since still finds it; else by its place.
            if isinstance(value, (str, _Int, _Float)):
                return ["value", value]
            return ["index", _sel.option_index(self.settings["options"], value)]
        return value

    def decode(self, data: Any) -> Any:
        """A value written by encode, checked as check does; ValueError when
        it is not one (the item or resource gone, the range changed)."""
        kind = self.kind
        if kind in ITEM_KINDS:
            if not isinstance(data, _Int):
                raise ValueError("not an ID")
            item = item_by_id(kind, data)
            if item is None:
                raise ValueError("gone")
            return self._convert(item)
        if kind == "option":
            options = self.settings["options"]
            if not (is_list(data) and len(data) == 2):
                raise ValueError("not an option")
            if data[0] == "value":
                return self._convert(data[1])
            if data[0] != "index" or not isinstance(data[1], _Int) \
                    or not 0 <= data[1] < len(options):
                raise ValueError("no such option")
            return options[data[1]][1]
        if kind in ("brush", "size", "color"):
            if not is_list(data):
                raise ValueError("not a list")
            data = tuple(data)
            if kind == "color":
                if len(data) != 4:
                    raise ValueError("not four channels")
                data = fenkcolor.RGB(*data)
        if kind in ("file", "folder") and data is not None:
            if not isinstance(data, str) or not os.path.exists(data):
                raise ValueError("gone")
        if kind == "float" and isinstance(data, _Int) and not isinstance(data, bool):
            data = _Float(data)
        return self._convert(data)

    # ----------------------------------------------------------- widgets

    def make_selector(self, value: Any) -> Any:
        """The selector of this parameter, showing value."""
        kind, s = self.kind, self.settings
        title = _plain(self.label)
        if kind in ITEM_KINDS:
            maker = getattr(_sel, kind.capitalize() + "Selector")
            selector = maker(s["constraint"], s["data"])
            if value is not None and selector.offers(value):
                selector.set_value(value)
            return selector
        if kind in ("int", "float"):
            maker = _sel.SliderSelector if s["slider"] else _sel.SpinSelector
            return maker(value, s["lower"], s["upper"], s["step"],
                         0 if kind == "int" else s["digits"], kind == "int")
        if kind == "toggle":
            return _sel.ToggleSelector(self.label, value)
        if kind == "text":
            return _sel.TextAreaSelector(value) if s["multiline"] else _sel.TextSelector(value)
        if kind == "option":
            maker = _sel.RadioSelector if s["radio"] else _sel.OptionSelector
            return maker(s["options"], value)
        if kind == "enum":
            return _sel.EnumSelector(s["gtype"], value)
        if kind == "color":
            return _sel.RGBSelector(title, value, s["alpha"])
        if kind == "brush":
            return _sel.BrushSelector(title, value)
        if kind in RESOURCE_KINDS:
            return getattr(_sel, kind.capitalize() + "Selector")(title, value)
        if kind == "file":
            return _sel.FileSelector(title, value)
        if kind == "folder":
            return _sel.FolderSelector(title, value)
        if kind == "size":
            return _sel.SizeSelector(value, s["lower"], s["upper"], s["resolution"])
        if kind == "memsize":
            return _sel.MemsizeSelector(value, s["lower"], s["upper"])
        raise AssertionError(kind)


def _is_path(value: object) -> TypeGuard[str | os.PathLike[Any]]:
    """Whether value is a path: a str, or an object that names one."""
    return isinstance(value, (str, os.PathLike))


def _plain(label: str) -> str:
    """A label without its mnemonic underline ("__" stays one "_")."""
    return label.replace("__", "\0").replace("_", "").replace("\0", "_")


def _color(value: Any) -> fenkcolor.RGB:
    if (is_tuple(value) or is_list(value)) and len(value) in (3, 4) and all(
            not isinstance(c, bool) and isinstance(c, numbers.Real) for c in value):
        try:  # the channels as fenkcolor.RGB reads them: ints 0 to 255, floats 0 to 1
            value = fenkcolor.RGB(*(c if isinstance(c, _Int) else _Float(c) for c in value))
        except (TypeError, ValueError) as refused:
            raise ValueError(f"is not a colour ({refused})") from None
    if not isinstance(value, fenkcolor.RGB):
        raise ValueError("is not a fenkcolor.RGB")
    channels = (value.r, value.g, value.b, value.a)
    if not all(0.0 <= c <= 1.0 for c in channels):
        raise ValueError("has a channel outside 0 to 1")
    return fenkcolor.RGB(*channels)


def _brush(value: Any) -> Brush:
    if isinstance(value, str):
        value = Brush(value)
    if not is_tuple(value) or not 1 <= len(value) <= 4:
        raise ValueError("is not a brush name or a Brush")
    brush = Brush(*value)
    if not isinstance(untyped(brush.name), str) or brush.name not in _sel.resource_names("brush"):
        raise ValueError("is not a brush of the editor")
    if not isinstance(brush.opacity, numbers.Real) or not 0.0 <= brush.opacity <= 100.0:
        raise ValueError("has an opacity outside 0 to 100")
    if not isinstance(brush.spacing, numbers.Integral) or not -1 <= brush.spacing <= 1000:
        raise ValueError("has a spacing outside -1 to 1000")
    try:
        mode = fenk.LayerModeEffects(_Int(brush.paint_mode))
    except (TypeError, ValueError):
        raise ValueError("has no paint mode of fenk.LayerModeEffects") from None
    return Brush(brush.name, _Float(brush.opacity), _Int(brush.spacing), mode)


def current_resource(kind: str) -> Any:
    """The editor's current brush (a Brush), pattern, gradient, font or
    palette (a name), as a new select button shows it."""
    maker = getattr(_sel, kind.capitalize() + "Selector")
    button = maker()
    try:
        return button.get_value()
    finally:
        button.destroy()


class Params(tuple[Param, ...]):
    """A plug-in's parameter list: Params; ValueError for anything but a
    Param in it or a name used twice."""

    def __new__(cls, params: Iterable[Param]) -> Params:
        made = super().__new__(cls, params)  # type: ignore[arg-type]
        seen: set[str] = set()
        for param in made:
            if not isinstance(untyped(param), Param):
                raise ValueError(f"{param!r} is not a fenkui.Param")
            if param.name in seen:
                raise param.error("the name is used twice")
            seen.add(param.name)
        return made

    def __getitem__(self, key: Any) -> Any:  # pyright: ignore[reportIncompatibleMethodOverride]
        """A parameter by name (KeyError when none has it), or by index."""
        if isinstance(key, str):
            for param in self:
                if param.name == key:
                    return param
            raise KeyError(key)
        position: SupportsIndex | slice = key  # anything else: tuple's TypeError
        return super().__getitem__(position)

    def defaults(self) -> dict[str, Any]:
        """{name: default value} as the dialog starts without remembered ones."""
        return {param.name: param.default_value() for param in self}


def check(params: Iterable[Param], values: Mapping[str, Any]) -> dict[str, Any]:
    """The values of a scripted run: every parameter's value checked, the
    missing ones filled in with their defaults, as {name: value}. ValueError
    naming the parameter for a wrong type or range or a name no parameter has."""
    params = params if isinstance(params, Params) else Params(params)
    names = {param.name for param in params}
    for name in values:
        if name not in names:
            raise ValueError(f"no parameter is named {name!r}")
    return {param.name: param.check(values[param.name]) if param.name in values
            else param.default_value() for param in params}


__all__ = ["Param", "Params", "check"]
