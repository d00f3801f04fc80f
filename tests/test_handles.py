"""Address-valued properties: the dialogs' help function ("help-func") and
the drawable previews' handle ("drawable") carry an address into the host.
No value that Python can pass may become such an address, and reading one
back never gives one; the module's own constructors keep passing theirs.
Values that only ctypes can make are refused again by the host itself."""
import ctypes
import gc

import pytest

import _fenkui
import fenk
import fenkui
from fenkui import _samples
from gi.repository import GdkPixbuf, Gio, GLib, GObject, Gtk

from dialogs_fixtures import help_button

# The classes and their address-valued properties (Python keyword names).
HANDLE_PROPERTIES = [
    (fenkui.Dialog, "help_func"),
    (fenkui.ProcBrowserDialog, "help_func"),
    (fenkui.AspectPreview, "drawable"),
    (fenkui.DrawablePreview, "drawable"),
    (fenkui.ZoomPreview, "drawable"),
]
HANDLE_TYPE_NAMES = {"help_func": "FenkHelpFuncValue", "drawable": "FenkDrawableHandle"}

_capsule_new = ctypes.pythonapi.PyCapsule_New
_capsule_new.restype = ctypes.py_object
_capsule_new.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_void_p]


_capsule_pointer = ctypes.pythonapi.PyCapsule_GetPointer
_capsule_pointer.restype = ctypes.c_void_p
_capsule_pointer.argtypes = [ctypes.py_object, ctypes.c_char_p]


_capsule_names = {}  # a capsule keeps a pointer to its name


def capsule(address, name=None):
    if name:
        name = _capsule_names.setdefault(name, ctypes.create_string_buffer(name.encode()))
    return _capsule_new(address, name, None)


def gobject_address(obj):
    return _capsule_pointer(obj.__gpointer__, None)


class DrawableRecord(ctypes.Structure):
    """A fenk drawable's record: the object header, ID and handle slot."""
    _fields_ = [("refcnt", ctypes.c_ssize_t), ("type", ctypes.c_void_p),
                ("ID", ctypes.c_int32), ("drawable", ctypes.c_void_p)]


@pytest.fixture(scope="module")
def foreign_pointer():
    """A gpointer that any Python code can come by: the row order that a
    list store hands to "rows-reordered" (an address, stale afterwards)."""
    store = Gtk.ListStore(int)
    for value in range(3):
        store.append([value])
    seen = []
    store.connect("rows-reordered", lambda _store, _path, _iter, order: seen.append(order))
    store.reorder([2, 1, 0])
    assert type(seen[0]).__name__ == "GPointer"
    return seen[0]


@pytest.fixture
def layer():
    image = fenk.Image(8, 8, fenk.RGB)
    yield fenk.Layer(image, "layer", 8, 8, fenk.RGB_IMAGE)
    image.delete()


def stale_handle_address(layer_factory):
    """The address of a drawable handle that libfenk has already ended."""
    layer = layer_factory()
    preview = fenkui.DrawablePreview(layer)
    address = DrawableRecord.from_address(id(layer)).drawable
    assert address
    preview.destroy()
    del preview, layer
    gc.collect()
    return address


@pytest.fixture
def host_criticals():
    """The host's criticals (no log domain), made non-fatal for the test."""
    glib = ctypes.CDLL("libglib-2.0.so.0")
    glib.g_log_set_always_fatal.restype = ctypes.c_int
    glib.g_log_set_always_fatal.argtypes = [ctypes.c_int]
    glib.g_log_set_fatal_mask.restype = ctypes.c_int
    glib.g_log_set_fatal_mask.argtypes = [ctypes.c_char_p, ctypes.c_int]
    error = int(GLib.LogLevelFlags.LEVEL_ERROR)
    always = glib.g_log_set_always_fatal(error)
    domain = glib.g_log_set_fatal_mask(None, error)
    seen = []
    handler = GLib.log_set_handler("", GLib.LogLevelFlags.LEVEL_CRITICAL,
                                   lambda _domain, _level, message, _data: seen.append(message),
                                   None)
    yield seen
    GLib.log_remove_handler("", handler)
    glib.g_log_set_fatal_mask(None, domain)
    glib.g_log_set_always_fatal(always)


# ------------------------------------------------------ writes from Python

HOSTILE = {
    "foreign gpointer": lambda pointer: pointer,
    "address as int": lambda pointer: 0x1234,
    "nameless capsule": lambda pointer: capsule(0x1234),
    "capsule of another name": lambda pointer: capsule(0x1234, "fenk._PyFenk_API"),
    "string": lambda pointer: "fenk_standard_help_func",
    "callable": lambda pointer: print,
}


@pytest.mark.parametrize("cls, keyword", HANDLE_PROPERTIES, ids=lambda v: getattr(v, "__name__", v))
@pytest.mark.parametrize("hostile", list(HOSTILE), ids=str)
def test_gobject_new_refuses_every_python_value(foreign_pointer, cls, keyword, hostile):
    value = HOSTILE[hostile](foreign_pointer)
    with pytest.raises(TypeError, match=HANDLE_TYPE_NAMES[keyword]):
        GObject.new(cls, **{keyword: value})


@pytest.mark.parametrize("cls, keyword", HANDLE_PROPERTIES, ids=lambda v: getattr(v, "__name__", v))
def test_subclass_chaining_up_with_an_address_is_refused(foreign_pointer, cls, keyword):
    class Subclass(cls):
        def __init__(self, value):
            GObject.Object.__init__(self, **{keyword: value})

    with pytest.raises(TypeError, match=HANDLE_TYPE_NAMES[keyword]):
        Subclass(foreign_pointer)


def test_a_value_of_the_handle_type_is_refused_too(foreign_pointer):
    for name in HANDLE_TYPE_NAMES.values():
        value = GObject.Value(GObject.type_from_name(name))
        assert value.get_value() is None
        with pytest.raises(TypeError, match=name):
            value.set_value(foreign_pointer)
        value.set_value(capsule(0x1234, name))  # as only ctypes can
        with pytest.raises(TypeError, match="cannot be read"):
            value.get_value()


def test_none_makes_a_dialog_without_help_and_a_preview_of_nothing():
    dialog = GObject.new(fenkui.Dialog, help_func=None)
    assert help_button(dialog) is None
    dialog.destroy()
    preview = GObject.new(fenkui.DrawablePreview, drawable=None)
    assert preview.get_drawable() is None
    preview.destroy()


# ------------------------------------------------------------------ reads

def made_with_handles(layer):
    return [fenkui.Dialog("t", None, help_func=lambda *a: None),
            fenkui.ProcBrowserDialog("t", None, help_func=lambda *a: None),
            fenkui.AspectPreview(layer), fenkui.DrawablePreview(layer), fenkui.ZoomPreview(layer)]


def test_reading_back_gives_no_address(layer):
    for widget, (cls, keyword) in zip(made_with_handles(layer), HANDLE_PROPERTIES):
        name = keyword.replace("_", "-")
        with pytest.raises(TypeError, match="not readable"):
            getattr(widget.props, keyword)
        with pytest.raises(TypeError, match="not readable"):
            widget.get_property(name)
        with pytest.raises(TypeError, match="can only be set in constructor"):
            widget.set_property(name, None)
        widget.destroy()


def test_own_constructors_still_pass_their_handles(layer):
    calls = []
    dialog = fenkui.Dialog("t", None, help_func=lambda *a: calls.append(a))
    help_button(dialog).clicked()
    assert calls == [(None, dialog)]
    dialog.destroy()
    preview = fenkui.AspectPreview(layer)
    libfenkui = ctypes.CDLL(_fenkui.__file__)
    libfenkui.fenk_aspect_preview_get_drawable_id.argtypes = [ctypes.c_void_p]
    libfenkui.fenk_aspect_preview_get_drawable_id.restype = ctypes.c_int32
    assert libfenkui.fenk_aspect_preview_get_drawable_id(gobject_address(preview)) == layer.ID
    preview.destroy()


# ------------------------------------------------------ the class closed

def open_pointer_properties(cls):
    """Properties of cls typed gpointer: PyGObject writes any gpointer or
    capsule into them and reads their address back, so none may exist."""
    return [spec.name for spec in GObject.list_properties(cls)
            if spec.value_type.fundamental == GObject.TYPE_POINTER
            and spec.flags & (GObject.ParamFlags.READABLE | GObject.ParamFlags.WRITABLE)]


def fenkui_classes():
    return [cls for cls in vars(_fenkui).values()
            if isinstance(cls, type) and issubclass(cls, GObject.Object)]


def test_no_class_has_a_gpointer_property():
    classes = fenkui_classes()
    assert {cls.__name__ for cls in classes} == set(_samples.records())
    assert {cls.__name__: open_pointer_properties(cls) for cls in classes
            if open_pointer_properties(cls)} == {}


@pytest.mark.parametrize("cls, name", [(Gio.MemoryOutputStream, "realloc-function"),
                                       (GdkPixbuf.Pixbuf, "pixels")])
def test_the_check_finds_a_gpointer_property(cls, name):
    assert name in open_pointer_properties(cls)


# ------------------------------------------ the host's own check (ctypes)

def test_host_refuses_an_unknown_help_function(host_criticals):
    dialog = GObject.new(fenkui.Dialog, help_func=capsule(0x1234, "FenkHelpFuncValue"))
    assert any("no registered help function" in m for m in host_criticals)
    assert help_button(dialog) is None  # nothing to call
    dialog.destroy()


def test_host_refuses_a_stale_drawable_handle(host_criticals):
    image = fenk.Image(8, 8, fenk.RGB)
    address = stale_handle_address(lambda: fenk.Layer(image, "gone", 8, 8, fenk.RGB_IMAGE))
    preview = GObject.new(fenkui.AspectPreview,
                          drawable=capsule(address, "FenkDrawableHandle"))
    assert any("no live drawable handle" in m for m in host_criticals)
    preview.destroy()
    image.delete()


def test_stale_handle_from_python_is_refused():
    image = fenk.Image(8, 8, fenk.RGB)
    address = stale_handle_address(lambda: fenk.Layer(image, "gone", 8, 8, fenk.RGB_IMAGE))
    for value in (address, capsule(address)):
        with pytest.raises(TypeError, match="FenkDrawableHandle"):
            GObject.new(fenkui.AspectPreview, drawable=value)
    image.delete()
