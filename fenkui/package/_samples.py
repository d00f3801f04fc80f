"""The sample construction of each class of the extension module, as the
class's row gives it (_fenkui._records[name]["sample"]): what the suites
that make every class (after destroy, UI files, the fuzzer, re-entrancy)
make, so that a new class is made by each of them as soon as its row is
written. Not for plug-ins.

A sample is Python text: the class called with arguments, "cls(...)", or an
expression that makes an instance of it (an abstract class's is a
subclass's). It reads cls (the class, or a plug-in's subclass of it), the
modules fenkui, fenk, fenkcolor, Gtk, Gdk, GObject and GdkPixbuf, and the
values below."""
from typing import Any, Dict, Optional, Tuple

import _fenkui  # type: ignore[import]  # the extension module has no stub of its own
import fenk
import fenkcolor
from gi.repository import Gdk, GdkPixbuf, GObject, Gtk

RGB = fenkcolor.RGB(0.2, 0.4, 0.6, 1.0)
HSV = RGB.to_hsv()


def func(*args: Any, **kwargs: Any) -> bool:
    """A callback that takes anything and answers True."""
    return True


def string_model() -> Gtk.ListStore:
    """A list store of (id, label) rows."""
    store = Gtk.ListStore(str, str)
    store.append(["red", "Red"])
    store.append(["blue", "Blue"])
    return store


_process_drawable: "list[Any]" = []  # made once, for a process that names none
_process_kept: "list[Any]" = []      # held for a caller that holds nothing


def _default_drawable() -> Any:
    if not _process_drawable:
        image = fenk.Image(16, 16)
        _process_drawable.append(fenk.Layer(image, "sample", 16, 16))
    return _process_drawable[0]


class _Names(dict):  # type: ignore[type-arg]
    """The names a sample reads; the drawable is made when first read."""

    def __init__(self, cls: type, drawable: Any, kept: "list[Any]") -> None:
        import fenkui
        super().__init__(cls=cls, fenkui=fenkui, fenk=fenk, fenkcolor=fenkcolor, Gtk=Gtk,
                         Gdk=Gdk, GObject=GObject, GdkPixbuf=GdkPixbuf, rgb=RGB, hsv=HSV,
                         func=func, string_model=string_model, keep=self._keep)
        self._drawable, self._kept = drawable, kept

    def _keep(self, obj: Any) -> Any:
        self._kept.append(obj)
        return obj

    def __missing__(self, name: str) -> Any:
        if name != "drawable":
            raise KeyError(name)
        self["drawable"] = self._drawable if self._drawable is not None else _default_drawable()
        return self["drawable"]


def records() -> "dict[str, dict[str, Any]]":
    """name -> record of every class of the module, in the registry's order."""
    return {name: record for name, record in _fenkui._records.items()
            if record.get("kind") == "class"}


def _record(name: str) -> "dict[str, Any]":
    record = _fenkui._records.get(name)
    if not record or record.get("kind") != "class":
        raise KeyError(f"no class record {name!r}")
    return record


def _names(name: str, cls: Optional[type], drawable: Any,
           keep: "Optional[list[Any]]") -> _Names:
    import fenkui
    return _Names(cls if cls is not None else getattr(fenkui, name), drawable,
                  keep if keep is not None else _process_kept)


def make(name: str, cls: Optional[type] = None, *, drawable: Any = None,
         keep: "Optional[list[Any]]" = None) -> Any:
    """An instance of the class called name as its sample makes one: of cls
    (a subclass of it) when given; drawable is the fenk.Drawable it reads
    (by default one made for the process), and keep the list that holds
    what the sample keeps (a size entry for its unit menu)."""
    return eval(_record(name)["sample"], _names(name, cls, drawable, keep))  # noqa: S307 (our rows)


Called = Tuple[Tuple[Any, ...], Dict[str, Any]]


def arguments(name: str, cls: Optional[type] = None, *, drawable: Any = None,
              keep: "Optional[list[Any]]" = None) -> "Optional[Called]":
    """(args, kwargs) that the sample calls the class with; None for a
    sample that is no call of the class (an abstract class's)."""
    text = _record(name)["sample_arguments"]
    if text is None:
        return None
    return eval(f"(lambda *a, **k: (a, k))({text})",  # noqa: S307 (our rows)
                _names(name, cls, drawable, keep))
