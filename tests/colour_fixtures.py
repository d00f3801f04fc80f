"""Helpers shared by the colour widget tests."""
import ctypes

import fenkcolor
import fenkui
from gi.repository import GObject, Gtk


class MyRGB(fenkcolor.RGB):
    """A Python subclass of the RGB class: accepted wherever RGB is."""


class _Record(ctypes.Structure):
    _fields_ = [(name, ctypes.c_double) for name in "rgba"]


def raw_rgb(r, g, b, a):
    """A colour value holding any record, out of range too (as the host may
    hand one out): made by fenkcolor's own wrap_rgb, which the channel rule
    does not guard."""
    api = ctypes.pythonapi
    api.PyCapsule_GetPointer.argtypes = [ctypes.py_object, ctypes.c_char_p]
    api.PyCapsule_GetPointer.restype = ctypes.c_void_p
    table = ctypes.cast(api.PyCapsule_GetPointer(fenkcolor._PyFenkColor_API,
                                                 b"fenkcolor._PyFenkColor_API"),
                        ctypes.POINTER(ctypes.c_void_p))
    wrap = ctypes.PYFUNCTYPE(ctypes.py_object, ctypes.POINTER(_Record))(table[1])
    return wrap(ctypes.byref(_Record(r, g, b, a)))


def rgb_tuple(color):
    return (color.r, color.g, color.b, color.a)


def make_filter(type_name, **props):
    """A built-in display filter of the host, made by its GType name."""
    return GObject.new(GObject.type_from_name(type_name), **props)


def descendants(widget):
    """Every widget below widget, depth first."""
    found = []
    if isinstance(widget, Gtk.Container):
        children = widget.get_children()
        if isinstance(widget, Gtk.Grid):  # by row, then column
            children.sort(key=lambda c: (widget.child_get_property(c, "top-attach"),
                                         widget.child_get_property(c, "left-attach")))
        for child in children:
            found.append(child)
            found.extend(descendants(child))
    return found


def gtype_name(widget):
    """The GType name of the GObject that widget wraps."""
    return widget.get_path().get_object_type().name


def selector_args(channel=fenkui.COLOR_SELECTOR_RED):
    color = fenkcolor.RGB(0.2, 0.4, 0.6, 1.0)
    return color, color.to_hsv(), channel
