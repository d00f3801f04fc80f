"""One widget for each kind of plug-in parameter, each usable on its own.

Every selector is a subclass of the widget it is made of, so that widget's
own methods stay. Each reads and sets its value with get_value() and
set_value() and tells of a change through its GObject property "value"
(connect to "notify::value", or bind it with bind_property). A change the
user makes and one made from Python are told alike, once, and only when
the value differs.
"""
# The selectors re-type what their widgets' stubs declare (their signals and
# props with "value"), each line with an ignore: mypy finds some of them
# compatible anyway, pyright none.
# mypy: no-warn-unused-ignores
from __future__ import annotations

import os
import traceback
from typing import TYPE_CHECKING, Any, Callable, NamedTuple, Optional, Self, Sequence, TypeGuard

import fenk
import fenkcolor
# gi makes its modules from the typelibs as they are imported: there is no
# source beside their stubs for pyright to find.
from gi.repository import GObject, Gtk  # pyright: ignore[reportMissingModuleSource]

import fenkui as _ui


def _(text: str) -> str:
    """The text in the user's language, from the editor's catalogue."""
    return fenk.gettext(text)


_RW_EXPLICIT = GObject.ParamFlags.READWRITE | GObject.ParamFlags.EXPLICIT_NOTIFY

if TYPE_CHECKING:
    # What the mixins below are mixed into, as type checkers see them; at
    # run time they are plain classes and each selector's widget class
    # follows them among its bases. Each selector that adds "value" names
    # the signals and properties the stubs list for it (generated from its
    # GType: "notify::value" with those of its widget).
    _Widget = Gtk.Widget
    _ItemComboBox = _ui.IntComboBox
    _SelectButton = _ui.SelectButton
else:
    _Widget = _ItemComboBox = _SelectButton = object


class Brush(NamedTuple):
    """A brush with the settings it paints with."""
    name: str
    opacity: float = 100.0
    spacing: int = -1  # -1: the brush's own
    paint_mode: fenk.LayerModeEffects = fenk.NORMAL_MODE


class Size(NamedTuple):
    """A size in pixels, and the unit the user sees it in (0 pixels, 1 inches,
    2 millimetres, 3 points, 4 picas)."""
    pixels: float
    unit: int = 0


def _same(a: Any, b: Any) -> bool:
    if isinstance(a, fenkcolor.RGB) and isinstance(b, fenkcolor.RGB):
        return (a.r, a.g, a.b, a.a) == (b.r, b.g, b.b, b.a)
    if type(a) is not type(b):
        return False
    return bool(a == b)


# What plug-ins hand the parameter layer comes from code that no type
# checker may have seen, or from JSON: it is checked at run time, as any
# object, whatever the annotation says.

def untyped(value: object) -> object:
    """value as any object, for a check of what an untyped caller passes
    (which its annotation would make look needless)."""
    return value


def is_tuple(value: object) -> TypeGuard[tuple[Any, ...]]:
    """Whether value is a tuple, of whatever the caller put in it."""
    return isinstance(value, tuple)


def is_list(value: object) -> TypeGuard[list[Any]]:
    """Whether value is a list, of whatever the caller (or JSON) put in it."""
    return isinstance(value, list)


def _one_change(set_value: Callable[..., None]) -> Callable[..., None]:
    """A set_value that changes the widget in steps tells of the new value
    once, at the end, not of what the steps pass through."""
    def setter(self: Any, *args: Any) -> None:
        self._holding += 1
        try:
            set_value(self, *args)
        finally:
            self._holding -= 1
        self._changed()
    setter.__doc__ = set_value.__doc__
    setter.__name__ = set_value.__name__
    return setter


class _Selector(_Widget):
    """What every selector shares: one "notify::value" per change."""

    _last: Any = None
    _holding = 0

    def get_value(self) -> Any:
        raise NotImplementedError

    def _watch(self, *signals: str, on: Optional[GObject.Object] = None) -> None:
        self._last = self.get_value()
        source: Any = on if on is not None else self
        for signal in signals:
            source.connect(signal, self._changed)

    def _changed(self, *_args: object) -> None:
        if self._holding:
            return
        value = self.get_value()
        if not _same(value, self._last):
            self._last = value
            self.notify("value")

    def label_target(self) -> Gtk.Widget:
        """The widget that a label's mnemonic focuses and that assistive
        technologies name after the label."""
        return self


def _value_property(kind: Any, default: Any = None) -> GObject.Property:
    """A "value" property read and written through get_value and set_value;
    told explicitly, only on a change."""
    def set_value(selector: Any, value: Any) -> None:
        selector.set_value(value)

    return GObject.Property(type=kind, default=default, flags=_RW_EXPLICIT, nick="value",
                            blurb="The selector's value",
                            getter=lambda self: self.get_value(), setter=set_value)


# ------------------------------------------------------------ editor items

def item_by_id(kind: str, item_id: int) -> Any:
    """The image or item of an ID, None when the editor no longer has it."""
    try:
        return fenk.image_from_id(item_id) if kind == "image" else fenk.item_from_id(item_id)
    except fenk.error:
        return None


class _ItemSelector(_Selector, _ItemComboBox):
    """The combo boxes of images and items: the value is the chosen one, or
    None when none is offered."""

    _kind = ""

    def _start(self, constraint: Optional[Callable[..., object]], data: object,
               value: object) -> None:
        if constraint is not None:
            if not callable(constraint):
                raise TypeError("constraint must be callable")
            self._keep_only(constraint, data)
        if value is not None:
            self.set_value(value)
        self._watch("changed")

    def _item_of(self, item_id: int) -> Any:
        return item_by_id(self._kind, item_id)

    def _keep_only(self, constraint: Callable[..., object], data: object) -> None:
        # The rows of a box made bare list every item of the kind; those the
        # constraint refuses go (an exception counts as a refusal, as the
        # module's own constraint bridges answer).
        model = self.get_model()
        if not isinstance(model, Gtk.ListStore):
            return
        refused: list[Gtk.TreeIter] = []
        for row in model:
            item = self._item_of(row[0])
            if item is None:
                refused.append(row.iter)
                continue
            args: tuple[Any, ...] = (item,) if self._kind == "image" else (item.image, item)
            if data is not None:
                args += (data,)
            try:
                keep = bool(constraint(*args))
            except Exception:
                traceback.print_exc()
                keep = False
            if not keep:
                refused.append(row.iter)
        for it in refused:
            model.remove(it)
        if refused:
            Gtk.ComboBox.set_active(self, 0 if len(model) else -1)

    def offers(self, item: object) -> bool:
        """Whether the list holds item."""
        item_id = getattr(item, "ID", None)
        model = self.get_model()
        return model is not None and any(row[0] == item_id for row in model)

    def get_value(self) -> Any:
        item_id = _ui.IntComboBox.get_active(self)
        return None if item_id is None else self._item_of(item_id)

    def set_value(self, value: Any) -> None:
        """Chooses value; None chooses nothing. fenk.error when the list does
        not hold it."""
        if value is None:
            Gtk.ComboBox.set_active(self, -1)
        else:
            getattr(self, f"set_active_{self._kind}")(value)


class ImageSelector(_ItemSelector, _ui.ImageComboBox):
    """A choice of the open images; constraint(image[, data]) keeps those it
    accepts."""
    _kind = "image"
    value: GObject.Property = _value_property(object)
    if TYPE_CHECKING:
        props: _ui._ImageSelectorProps  # type: ignore[assignment]
        connect: _ui._ImageSelectorSignals[Self]  # type: ignore[assignment]
        connect_after: _ui._ImageSelectorSignals[Self]  # type: ignore[assignment]

    def __init__(self, constraint: Optional[Callable[..., object]] = None, data: object = None,
                 value: Optional[fenk.Image] = None) -> None:
        GObject.Object.__init__(self)
        self._start(constraint, data, value)


class LayerSelector(_ItemSelector, _ui.LayerComboBox):
    """A choice of the layers of the open images; constraint(image, layer[,
    data]) keeps those it accepts."""
    _kind = "layer"
    value: GObject.Property = _value_property(object)
    if TYPE_CHECKING:
        props: _ui._LayerSelectorProps  # type: ignore[assignment]
        connect: _ui._LayerSelectorSignals[Self]  # type: ignore[assignment]
        connect_after: _ui._LayerSelectorSignals[Self]  # type: ignore[assignment]

    def __init__(self, constraint: Optional[Callable[..., object]] = None, data: object = None,
                 value: Optional[fenk.Layer] = None) -> None:
        GObject.Object.__init__(self)
        self._start(constraint, data, value)


class ChannelSelector(_ItemSelector, _ui.ChannelComboBox):
    """A choice of the channels of the open images; constraint(image,
    channel[, data]) keeps those it accepts."""
    _kind = "channel"
    value: GObject.Property = _value_property(object)
    if TYPE_CHECKING:
        props: _ui._ChannelSelectorProps  # type: ignore[assignment]
        connect: _ui._ChannelSelectorSignals[Self]  # type: ignore[assignment]
        connect_after: _ui._ChannelSelectorSignals[Self]  # type: ignore[assignment]

    def __init__(self, constraint: Optional[Callable[..., object]] = None, data: object = None,
                 value: Optional[fenk.Channel] = None) -> None:
        GObject.Object.__init__(self)
        self._start(constraint, data, value)


class DrawableSelector(_ItemSelector, _ui.DrawableComboBox):
    """A choice of the layers and channels of the open images;
    constraint(image, drawable[, data]) keeps those it accepts."""
    _kind = "drawable"
    value: GObject.Property = _value_property(object)
    if TYPE_CHECKING:
        props: _ui._DrawableSelectorProps  # type: ignore[assignment]
        connect: _ui._DrawableSelectorSignals[Self]  # type: ignore[assignment]
        connect_after: _ui._DrawableSelectorSignals[Self]  # type: ignore[assignment]

    def __init__(self, constraint: Optional[Callable[..., object]] = None, data: object = None,
                 value: Optional[fenk.Drawable] = None) -> None:
        GObject.Object.__init__(self)
        self._start(constraint, data, value)


class VectorsSelector(_ItemSelector, _ui.VectorsComboBox):
    """A choice of the vectors of the open images; constraint(image,
    vectors[, data]) keeps those it accepts."""
    _kind = "vectors"
    value: GObject.Property = _value_property(object)
    if TYPE_CHECKING:
        props: _ui._VectorsSelectorProps  # type: ignore[assignment]
        connect: _ui._VectorsSelectorSignals[Self]  # type: ignore[assignment]
        connect_after: _ui._VectorsSelectorSignals[Self]  # type: ignore[assignment]

    def __init__(self, constraint: Optional[Callable[..., object]] = None, data: object = None,
                 value: Optional[fenk.Vectors] = None) -> None:
        GObject.Object.__init__(self)
        self._start(constraint, data, value)


# ----------------------------------------------------------------- numbers

def _adjustment(value: float, lower: float, upper: float, step: float) -> Gtk.Adjustment:
    return Gtk.Adjustment(value=value, lower=lower, upper=upper, step_increment=step,
                          page_increment=step * 10, page_size=0)


class SpinSelector(_Selector, Gtk.SpinButton):
    """A number in a spin button: an int when integer is true (digits 0),
    else a float with digits decimals. Its "value" property is
    Gtk.SpinButton's own (a float)."""

    def __init__(self, value: float = 0, lower: float = 0, upper: float = 100,
                 step: float = 1, digits: int = 0, integer: bool = False) -> None:
        Gtk.SpinButton.__init__(self, adjustment=_adjustment(value, lower, upper, step),
                                climb_rate=step, digits=0 if integer else digits)
        self._integer = integer
        self.set_update_policy(Gtk.SpinButtonUpdatePolicy.IF_VALID)
        self.set_activates_default(True)
        self.set_width_chars(max(6, len(str(int(upper))) + digits + 2))

    def get_value(self) -> Any:
        self.update()  # a number typed and not yet entered counts
        value = Gtk.SpinButton.get_value(self)
        # What the user sees: steps of 0.1 add up to 75.19999... on the way.
        return int(round(value)) if self._integer else round(value, self.get_digits())

    def set_value(self, value: float) -> None:
        Gtk.SpinButton.set_value(self, value)


class SliderSelector(_Selector, Gtk.Box):
    """A number on a slider with a spin button beside it, both on one
    adjustment: an int when integer is true, else a float with digits
    decimals."""
    value: GObject.Property = _value_property(float, 0.0)
    if TYPE_CHECKING:
        connect: _ui._SliderSelectorSignals[Self]  # type: ignore[assignment]
        connect_after: _ui._SliderSelectorSignals[Self]  # type: ignore[assignment]

    def __init__(self, value: float = 0, lower: float = 0, upper: float = 100,
                 step: float = 1, digits: int = 0, integer: bool = False) -> None:
        Gtk.Box.__init__(self, spacing=6)
        self._integer = integer
        digits = 0 if integer else digits
        adjustment = _adjustment(value, lower, upper, step)
        self.scale: Gtk.Scale = Gtk.Scale(orientation=Gtk.Orientation.HORIZONTAL,
                                          adjustment=adjustment, draw_value=False,
                                          digits=digits, hexpand=True)
        self.scale.set_size_request(160, -1)
        self.spin: SpinSelector = SpinSelector(value, lower, upper, step, digits, integer)
        self.spin.set_adjustment(adjustment)
        self.pack_start(self.scale, True, True, 0)
        self.pack_start(self.spin, False, False, 0)
        self._watch("value-changed", on=adjustment)

    def get_value(self) -> Any:
        return self.spin.get_value()

    def set_value(self, value: float) -> None:
        self.spin.set_value(value)

    def label_target(self) -> Gtk.Widget:
        return self.scale


class MemsizeSelector(_Selector, _ui.MemsizeEntry):
    """A memory size in bytes between lower and upper, with its unit menu.
    Its "value" property is the entry's own."""

    def __init__(self, value: int = 0, lower: int = 0, upper: int = 2 ** 64 - 1) -> None:
        GObject.Object.__init__(self, lower=lower, upper=upper, value=value)

    def get_value(self) -> int:
        return _ui.MemsizeEntry.get_value(self)

    def set_value(self, value: int) -> None:
        _ui.MemsizeEntry.set_value(self, value)

    def label_target(self) -> Gtk.Widget:
        return next(child for child in self.get_children() if isinstance(child, Gtk.SpinButton))


class SizeSelector(_Selector, _ui.SizeEntry):
    """A size in pixels between lower and upper, shown in a unit the user
    picks (at resolution dots per inch); the value is a Size(pixels, unit).
    get_value(field) and set_value(field, value) stay the entry's own."""
    value: GObject.Property = _value_property(object)
    if TYPE_CHECKING:
        props: _ui._SizeSelectorProps  # type: ignore[assignment]
        connect: _ui._SizeSelectorSignals[Self]  # type: ignore[assignment]
        connect_after: _ui._SizeSelectorSignals[Self]  # type: ignore[assignment]

    def __init__(self, value: Any = Size(0.0), lower: float = 0.0, upper: float = 65536.0,
                 resolution: float = 72.0) -> None:
        size = value if is_tuple(value) else Size(float(value))
        GObject.Object.__init__(self, number_of_fields=1, unit=size[1], show_refval=False,
                                update_policy=_ui.SIZE_ENTRY_UPDATE_SIZE)
        self.set_resolution(0, resolution, True)
        self.set_size(0, 0.0, upper)
        self.set_refval_boundaries(0, lower, upper)
        self.set_refval(0, float(size[0]))
        self._watch("refval-changed", "unit-changed")

    def get_value(self, *field: int) -> Any:  # pyright: ignore[reportIncompatibleMethodOverride]
        if field:
            return _ui.SizeEntry.get_value(self, *field)
        return Size(self.get_refval(0), self.props.unit)

    @_one_change
    def set_value(self, *args: Any) -> None:
        """set_value(Size(pixels, unit)), or the entry's own set_value(field, value)."""
        if len(args) != 1:
            _ui.SizeEntry.set_value(self, *args)
            return
        size = args[0] if is_tuple(args[0]) else Size(float(args[0]), self.props.unit)
        self.props.unit = int(size[1])
        self.set_refval(0, float(size[0]))

    def label_target(self) -> Gtk.Widget:
        return self.get_help_widget(0) or self


# -------------------------------------------------------------- on and off

class ToggleSelector(_Selector, Gtk.CheckButton):
    """A check button with its own label; the value is whether it is on."""
    value: GObject.Property = _value_property(bool, False)
    if TYPE_CHECKING:
        connect: _ui._ToggleSelectorSignals[Self]  # type: ignore[assignment]
        connect_after: _ui._ToggleSelectorSignals[Self]  # type: ignore[assignment]

    def __init__(self, label: Optional[str] = None, value: bool = False) -> None:
        Gtk.CheckButton.__init__(self, label=label, use_underline=True, active=value)
        self._watch("toggled")

    def get_value(self) -> bool:
        return self.get_active()

    def set_value(self, value: bool) -> None:
        self.set_active(bool(value))


# -------------------------------------------------------------------- text

class TextSelector(_Selector, Gtk.Entry):
    """One line of text."""
    value: GObject.Property = _value_property(str, "")
    if TYPE_CHECKING:
        connect: _ui._TextSelectorSignals[Self]  # type: ignore[assignment]
        connect_after: _ui._TextSelectorSignals[Self]  # type: ignore[assignment]

    def __init__(self, value: str = "") -> None:
        Gtk.Entry.__init__(self, text=value, activates_default=True, hexpand=True)
        self._watch("changed")

    def get_value(self) -> str:
        return self.get_text()

    def set_value(self, value: str) -> None:
        self.set_text(value)


class TextAreaSelector(_Selector, Gtk.ScrolledWindow):
    """Several lines of text; Tab moves on to the next widget (Ctrl+Tab too,
    as in every text view)."""
    value: GObject.Property = _value_property(str, "")
    if TYPE_CHECKING:
        connect: _ui._TextAreaSelectorSignals[Self]  # type: ignore[assignment]
        connect_after: _ui._TextAreaSelectorSignals[Self]  # type: ignore[assignment]

    def __init__(self, value: str = "", lines: int = 4) -> None:
        Gtk.ScrolledWindow.__init__(self, shadow_type=Gtk.ShadowType.IN, hexpand=True)
        self.set_policy(Gtk.PolicyType.AUTOMATIC, Gtk.PolicyType.AUTOMATIC)
        self.view: Gtk.TextView = Gtk.TextView(accepts_tab=False,
                                               wrap_mode=Gtk.WrapMode.WORD_CHAR)
        self.add(self.view)
        self.view.get_buffer().set_text(value)
        line_height = self.view.create_pango_layout("X").get_pixel_size()[1]
        self.set_min_content_height(lines * line_height + 6)
        self._watch("changed", on=self.view.get_buffer())

    def get_value(self) -> str:
        buffer = self.view.get_buffer()
        text: str = buffer.get_text(buffer.get_start_iter(), buffer.get_end_iter(), True)
        return text

    @_one_change
    def set_value(self, value: str) -> None:
        self.view.get_buffer().set_text(value)

    def label_target(self) -> Gtk.Widget:
        return self.view


# ----------------------------------------------------------------- choices

def option_pairs(options: Any) -> list[tuple[str, Any]]:
    """(label, value) pairs from pairs or a mapping {label: value}."""
    pairs = list(options.items()) if hasattr(options, "items") else list(options)
    for pair in pairs:
        if not (is_tuple(pair) and len(pair) == 2 and isinstance(pair[0], str)):
            raise ValueError("options must be (label, value) pairs or a {label: value} mapping")
    return pairs


def option_index(pairs: Sequence[tuple[str, Any]], value: Any) -> int:
    for index, (_label, option) in enumerate(pairs):
        if _same(option, value) or (option == value and not isinstance(option, bool)
                                    and not isinstance(value, bool)):
            return index
    raise ValueError(f"{value!r} is not one of the options")


class OptionSelector(_Selector, _ui.IntComboBox):
    """A combo box of labelled values: options are (label, value) pairs or a
    {label: value} mapping; the value is the chosen option's."""
    value: GObject.Property = _value_property(object)
    if TYPE_CHECKING:
        props: _ui._OptionSelectorProps  # type: ignore[assignment]
        connect: _ui._OptionSelectorSignals[Self]  # type: ignore[assignment]
        connect_after: _ui._OptionSelectorSignals[Self]  # type: ignore[assignment]

    def __init__(self, options: Any, value: Any = None) -> None:
        GObject.Object.__init__(self)
        self.options: list[tuple[str, Any]] = option_pairs(options)
        items: list[str | int] = []
        for index, (label, _option) in enumerate(self.options):
            items += [label, index]
        self.append(tuple(items))
        _ui.IntComboBox.set_active(self, option_index(self.options, value)
                                       if value is not None else 0)
        self._watch("changed")

    def get_value(self) -> Any:
        index = _ui.IntComboBox.get_active(self)
        return None if index is None else self.options[index][1]

    def set_value(self, value: Any) -> None:
        """Chooses the option of value; ValueError for a value no option has."""
        _ui.IntComboBox.set_active(self, option_index(self.options, value))


class RadioSelector(_Selector, Gtk.Box):
    """Radio buttons of labelled values, one above the other: options as for
    OptionSelector."""
    value: GObject.Property = _value_property(object)
    if TYPE_CHECKING:
        connect: _ui._RadioSelectorSignals[Self]  # type: ignore[assignment]
        connect_after: _ui._RadioSelectorSignals[Self]  # type: ignore[assignment]

    def __init__(self, options: Any, value: Any = None) -> None:
        Gtk.Box.__init__(self, orientation=Gtk.Orientation.VERTICAL, spacing=2)
        self.options: list[tuple[str, Any]] = option_pairs(options)
        self.buttons: list[Gtk.RadioButton] = []
        for label, _option in self.options:
            button = Gtk.RadioButton.new_with_label_from_widget(
                self.buttons[0] if self.buttons else None, label)
            self.buttons.append(button)
            self.pack_start(button, False, False, 0)
        if value is not None:
            self.set_value(value)
        self._last = self.get_value()
        for button in self.buttons:
            button.connect("toggled", self._changed)

    def get_value(self) -> Any:
        for button, (_label, option) in zip(self.buttons, self.options):
            if button.get_active():
                return option
        return None

    @_one_change
    def set_value(self, value: Any) -> None:
        """Chooses the option of value; ValueError for a value no option has."""
        self.buttons[option_index(self.options, value)].set_active(True)

    def label_target(self) -> Gtk.Widget:
        return next((b for b in self.buttons if b.get_active()), self.buttons[0])


def enum_gtype(enum_type: Any) -> GObject.GType:
    """The GType of an enumeration given as a class, a GType or a name;
    ValueError when it names no registered enumeration."""
    gtype: Optional[GObject.GType] = None
    if isinstance(enum_type, str):
        try:
            gtype = GObject.type_from_name(enum_type)
        except RuntimeError:  # no type of that name
            gtype = None
    elif isinstance(enum_type, GObject.GType):
        gtype = enum_type
    else:
        gtype = getattr(enum_type, "__gtype__", None)
    if gtype is None or not gtype.is_a(GObject.TYPE_ENUM) or gtype == GObject.TYPE_ENUM:
        raise ValueError(f"{enum_type!r} is not a registered enumeration")
    return gtype


def enum_values(gtype: GObject.GType) -> dict[int, str]:
    """{value: label} of an enumeration type, in its order."""
    known = getattr(gtype.pytype, "__enum_values__", None)
    if known:
        return {int(v): e.value_nick for v, e in known.items()}
    return {row[0]: row[1] for row in _ui.EnumStore(gtype.name)}


class EnumSelector(_Selector, _ui.EnumComboBox):
    """A combo box of the values of a registered enumeration (a class, a
    GType or a type name); the value is the enumeration's Python value where
    it has a class, else the int."""
    value: GObject.Property = _value_property(object)
    if TYPE_CHECKING:
        props: _ui._EnumSelectorProps  # type: ignore[assignment]
        connect: _ui._EnumSelectorSignals[Self]  # type: ignore[assignment]
        connect_after: _ui._EnumSelectorSignals[Self]  # type: ignore[assignment]

    def __init__(self, enum_type: Any, value: Any = None) -> None:
        gtype = enum_gtype(enum_type)
        GObject.Object.__init__(self, enum_type=gtype.name)
        self._enum = gtype.pytype
        if value is not None:
            self.set_value(value)
        self._watch("changed")

    def get_value(self) -> Any:
        value = _ui.IntComboBox.get_active(self)
        if value is None or self._enum is None:
            return value
        return self._enum(value)

    def set_value(self, value: Any) -> None:
        _ui.IntComboBox.set_active(self, int(value))


# ------------------------------------------------------------------ colour

class RGBSelector(_Selector, _ui.ColorButton):
    """A colour button; with alpha the colour's alpha shows over checks and
    is edited too, without it the value's alpha is always 1."""
    value: GObject.Property = _value_property(fenkcolor.RGB)
    if TYPE_CHECKING:
        props: _ui._RGBSelectorProps  # type: ignore[assignment]
        connect: _ui._RGBSelectorSignals[Self]  # type: ignore[assignment]
        connect_after: _ui._RGBSelectorSignals[Self]  # type: ignore[assignment]

    def __init__(self, title: Optional[str] = None, value: Optional[fenkcolor.RGB] = None,
                 alpha: bool = False) -> None:
        area_type = _ui.COLOR_AREA_SMALL_CHECKS if alpha else _ui.COLOR_AREA_FLAT
        GObject.Object.__init__(self, title=title, type=area_type,
                                color=value if value is not None else fenkcolor.RGB(0, 0, 0, 1.0))
        self._alpha = alpha
        self.set_size_request(64, 26)
        self.set_update(True)  # the preview follows the dialog's changes
        self._watch("color-changed")

    def get_value(self) -> fenkcolor.RGB:
        color = self.get_color()
        if not self._alpha:
            color.a = 1.0
        return color

    def set_value(self, value: fenkcolor.RGB) -> None:
        self.set_color(value)


# --------------------------------------------------------------- resources

class _ResourceSelector(_Selector, _SelectButton):
    _resource = ""

    def _start(self) -> None:
        # The resource's name is the handler's first argument; others that
        # it may carry do not matter here, get_value reads the button.
        self._watch(f"{self._resource}-set")

    def get_value(self) -> Any:
        return getattr(self, f"get_{self._resource}")()

    def set_value(self, value: str) -> None:
        """Chooses the resource named value; ValueError for a name the editor
        does not have."""
        if value not in resource_names(self._resource):
            raise ValueError(f"no {self._resource} named {value!r}")
        getattr(self, f"set_{self._resource}")(value)

    def label_target(self) -> Gtk.Widget:
        return self.get_children()[0]


def resource_names(kind: str) -> list[str]:
    """The names of the editor's brushes, patterns, gradients, fonts or
    palettes (kind "brush", "pattern", ...)."""
    lists = {"brush": fenk.brushes_get_list, "pattern": fenk.patterns_get_list,
             "gradient": fenk.gradients_get_list, "font": fenk.fonts_get_list,
             "palette": fenk.palettes_get_list}
    return lists[kind]()


class PatternSelector(_ResourceSelector, _ui.PatternSelectButton):
    """A pattern of the editor, by name (the current one by default)."""
    _resource = "pattern"
    value: GObject.Property = _value_property(str, "")
    if TYPE_CHECKING:
        props: _ui._PatternSelectorProps  # type: ignore[assignment]
        connect: _ui._PatternSelectorSignals[Self]  # type: ignore[assignment]
        connect_after: _ui._PatternSelectorSignals[Self]  # type: ignore[assignment]

    def __init__(self, title: Optional[str] = None, value: Optional[str] = None) -> None:
        GObject.Object.__init__(self, title=title, pattern_name=value)
        self._start()


class GradientSelector(_ResourceSelector, _ui.GradientSelectButton):
    """A gradient of the editor, by name (the current one by default)."""
    _resource = "gradient"
    value: GObject.Property = _value_property(str, "")
    if TYPE_CHECKING:
        props: _ui._GradientSelectorProps  # type: ignore[assignment]
        connect: _ui._GradientSelectorSignals[Self]  # type: ignore[assignment]
        connect_after: _ui._GradientSelectorSignals[Self]  # type: ignore[assignment]

    def __init__(self, title: Optional[str] = None, value: Optional[str] = None) -> None:
        GObject.Object.__init__(self, title=title, gradient_name=value)
        self._start()


class FontSelector(_ResourceSelector, _ui.FontSelectButton):
    """A font of the editor, by name (the current one by default)."""
    _resource = "font"
    value: GObject.Property = _value_property(str, "")
    if TYPE_CHECKING:
        props: _ui._FontSelectorProps  # type: ignore[assignment]
        connect: _ui._FontSelectorSignals[Self]  # type: ignore[assignment]
        connect_after: _ui._FontSelectorSignals[Self]  # type: ignore[assignment]

    def __init__(self, title: Optional[str] = None, value: Optional[str] = None) -> None:
        GObject.Object.__init__(self, title=title, font_name=value)
        self._start()


class PaletteSelector(_ResourceSelector, _ui.PaletteSelectButton):
    """A palette of the editor, by name (the current one by default)."""
    _resource = "palette"
    value: GObject.Property = _value_property(str, "")
    if TYPE_CHECKING:
        props: _ui._PaletteSelectorProps  # type: ignore[assignment]
        connect: _ui._PaletteSelectorSignals[Self]  # type: ignore[assignment]
        connect_after: _ui._PaletteSelectorSignals[Self]  # type: ignore[assignment]

    def __init__(self, title: Optional[str] = None, value: Optional[str] = None) -> None:
        GObject.Object.__init__(self, title=title, palette_name=value)
        self._start()


class BrushSelector(_ResourceSelector, _ui.BrushSelectButton):
    """A brush of the editor with its opacity, spacing and paint mode; the
    value is a Brush(name, opacity, spacing, paint_mode)."""
    _resource = "brush"
    value: GObject.Property = _value_property(object)
    if TYPE_CHECKING:
        props: _ui._BrushSelectorProps  # type: ignore[assignment]
        connect: _ui._BrushSelectorSignals[Self]  # type: ignore[assignment]
        connect_after: _ui._BrushSelectorSignals[Self]  # type: ignore[assignment]

    def __init__(self, title: Optional[str] = None, value: Any = None) -> None:
        brush = Brush(*value) if isinstance(value, tuple) else value
        if isinstance(brush, Brush):
            GObject.Object.__init__(self, title=title, brush_name=brush.name,
                                    brush_opacity=brush.opacity, brush_spacing=brush.spacing,
                                    brush_paint_mode=int(brush.paint_mode))
        else:
            GObject.Object.__init__(self, title=title, brush_name=brush)
        self._start()

    def get_value(self) -> Brush:
        name, opacity, spacing, mode = self.get_brush()
        return Brush(name or "", opacity, spacing, mode)

    @_one_change
    def set_value(self, value: Any) -> None:
        """Chooses a Brush (or a (name, opacity, spacing, paint_mode) tuple),
        or a brush by name with the settings it has; ValueError for a name
        the editor does not have."""
        brush = Brush(*value) if isinstance(value, tuple) else self.get_value()._replace(name=value)
        if brush.name not in resource_names("brush"):
            raise ValueError(f"no brush named {brush.name!r}")
        self.set_brush(brush.name, float(brush.opacity), int(brush.spacing),
                       fenk.LayerModeEffects(int(brush.paint_mode)))


# ------------------------------------------------------------------- files

class FileSelector(_Selector, Gtk.Box):
    """A file's path, typed or chosen with a file chooser; None while the
    entry is empty. FolderSelector chooses a folder."""
    value: GObject.Property = _value_property(object)
    if TYPE_CHECKING:
        connect: _ui._FileSelectorSignals[Self]  # type: ignore[assignment]
        connect_after: _ui._FileSelectorSignals[Self]  # type: ignore[assignment]
    _folder = False

    def __init__(self, title: Optional[str] = None, value: Optional[str] = None) -> None:
        Gtk.Box.__init__(self, spacing=4)
        self.title: str = title or (_("Choose a folder") if self._folder else _("Choose a file"))
        self.entry: Gtk.Entry = Gtk.Entry(text=value or "", activates_default=True, hexpand=True)
        self.entry.set_width_chars(24)
        self.button: Gtk.Button = Gtk.Button(label=_("Browse…"))
        self.button.connect("clicked", self._browse)
        self.pack_start(self.entry, True, True, 0)
        self.pack_start(self.button, False, False, 0)
        self._watch("changed", on=self.entry)

    def get_value(self) -> Optional[str]:
        return self.entry.get_text() or None

    def set_value(self, value: Optional[str]) -> None:
        self.entry.set_text(value or "")

    def label_target(self) -> Gtk.Widget:
        return self.entry

    def _browse(self, *_args: object) -> None:
        action = (Gtk.FileChooserAction.SELECT_FOLDER if self._folder
                  else Gtk.FileChooserAction.OPEN)
        toplevel = self.get_toplevel()
        chooser = Gtk.FileChooserDialog(
            title=self.title, action=action, modal=True,
            transient_for=toplevel if isinstance(toplevel, Gtk.Window) else None)
        chooser.add_button(_("_Cancel"), Gtk.ResponseType.CANCEL)
        chooser.add_button(_("_Open"), Gtk.ResponseType.ACCEPT)
        chooser.set_default_response(Gtk.ResponseType.ACCEPT)
        chooser.set_default_size(720, 520)
        # It opens where the value is, else in the home folder (not in the
        # recent files, which hold no folder to choose).
        current = self.get_value() or ""
        folder = current if self._folder else os.path.dirname(current)
        chooser.set_current_folder(folder if folder and os.path.isdir(folder)
                                   else os.path.expanduser("~"))
        if not self._folder and os.path.isfile(current):
            chooser.set_filename(current)
        chooser.connect("response", self._chosen)
        chooser.show()

    def _chosen(self, chooser: Gtk.FileChooserDialog, response: int) -> None:
        if response == Gtk.ResponseType.ACCEPT and chooser.get_filename():
            self.set_value(chooser.get_filename())
        chooser.destroy()


class FolderSelector(FileSelector):
    """A folder's path, typed or chosen with a folder chooser."""
    _folder = True


__all__ = ["Brush", "Size", "ImageSelector", "LayerSelector", "ChannelSelector",
           "DrawableSelector", "VectorsSelector", "SpinSelector", "SliderSelector",
           "MemsizeSelector", "SizeSelector", "ToggleSelector", "TextSelector",
           "TextAreaSelector", "OptionSelector", "RadioSelector", "EnumSelector", "RGBSelector",
           "PatternSelector", "GradientSelector", "FontSelector", "PaletteSelector",
           "BrushSelector", "FileSelector", "FolderSelector"]
