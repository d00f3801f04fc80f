"""What a widget keeps for Python: cycles through it (a plug-in object that
keeps its widget and hands it its own bound method, or itself as data, or
is itself the drawable shown) are collected once nothing else holds them,
and each object-data key a record says is held until the record says."""
import ctypes
import gc
import weakref

import pytest

import fenk
import fenkui
from fenkui import _samples
from gi.repository import GObject, Gtk

from choosers_fixtures import row_sensitive


class PlugIn:
    """A plug-in object: keeps its widget; its methods are the callbacks."""

    def sensitive(self, value, data=None):
        return True

    def help(self, help_id, dialog):
        pass


class KeepingLayer(fenk.Layer):
    """A layer of the plug-in's own class that keeps its preview."""


def sensitivity_func(value, data):
    return True


@pytest.fixture(scope="module")
def image():
    image = fenk.Image(8, 8, fenk.RGB)
    yield image
    image.delete()


def plug_in(make_widget, release=None):
    def make(image):
        owner = PlugIn()
        owner.widget = make_widget(owner)
        return owner, release
    return make


def keeping_layer(preview_class):
    def make(image):
        owner = KeepingLayer(image, "keeps its preview", 8, 8, fenk.RGB_IMAGE)
        owner.widget = preview_class(owner)
        return owner, None
    return make


def with_sensitivity(combo, func, *data):
    combo.set_sensitivity(func, *data)
    return combo


def destroy(owner):
    owner.widget.destroy()


# Every method that hands the host a Python object to keep, with a way to
# make a cycle through it. Dialogs are top-levels that the toolkit holds
# until they are destroyed, as a plug-in does when it is done.
KEEPERS = {
    "IntComboBox.set_sensitivity function": plug_in(
        lambda o: with_sensitivity(fenkui.IntComboBox(("a", 1, "b", 2)), o.sensitive)),
    "IntComboBox.set_sensitivity user data": plug_in(
        lambda o: with_sensitivity(fenkui.IntComboBox(("a", 1)), sensitivity_func, o)),
    "LayerComboBox.set_sensitivity function": plug_in(
        lambda o: with_sensitivity(fenkui.LayerComboBox(), o.sensitive)),
    "Dialog help_func": plug_in(
        lambda o: fenkui.Dialog("t", None, help_func=o.help), destroy),
    "ProcBrowserDialog help_func": plug_in(
        lambda o: fenkui.ProcBrowserDialog("t", None, help_func=o.help), destroy),
    "AspectPreview drawable": keeping_layer(fenkui.AspectPreview),
    "DrawablePreview drawable": keeping_layer(fenkui.DrawablePreview),
    "ZoomPreview drawable": keeping_layer(fenkui.ZoomPreview),
}


def collected(image, make, extra_reference=False):
    """Makes the cycle, drops it and collects: whether owner and widget went."""
    owner, release = make(image)
    if release:
        release(owner)
    owner_alive, widget_alive = weakref.ref(owner), weakref.ref(owner.widget)
    if extra_reference:  # a reference the collector cannot see
        ctypes.pythonapi.Py_IncRef(ctypes.py_object(owner))
    del owner
    gc.collect()
    while Gtk.events_pending():
        Gtk.main_iteration_do(False)
    gone = owner_alive() is None and widget_alive() is None
    if extra_reference:
        ctypes.pythonapi.Py_DecRef(ctypes.py_object(owner_alive()))
        gc.collect()
    return gone


@pytest.mark.parametrize("keeper", list(KEEPERS), ids=str)
def test_cycle_through_a_kept_object_is_collected(image, keeper):
    assert collected(image, KEEPERS[keeper])


@pytest.mark.parametrize("keeper", ["IntComboBox.set_sensitivity function",
                                    "DrawablePreview drawable"], ids=str)
def test_the_check_sees_a_reference_it_cannot_collect(image, keeper):
    assert not collected(image, KEEPERS[keeper], extra_reference=True)


def test_twenty_plug_ins_with_sensitivity_functions_all_go():
    class SensitivePlugIn:
        def __init__(self):
            self.combo = fenkui.IntComboBox(("a", 1, "b", 2))
            self.combo.set_sensitivity(self.sensitive)

        def sensitive(self, value):
            return value != 2

    combos = []
    for _ in range(20):
        combos.append(weakref.ref(SensitivePlugIn().combo))
    gc.collect()
    assert [c for c in combos if c() is not None] == []


def test_kept_objects_work_until_collected(image):
    """The kept function is still called, and the drawable still returned,
    for as long as the cycle is reachable."""
    owner, _ = KEEPERS["IntComboBox.set_sensitivity function"](image)
    calls = []
    owner.sensitive = lambda value: calls.append(value) or True
    owner.widget.set_sensitivity(owner.sensitive)
    gc.collect()
    assert row_sensitive(owner.widget, 1) and row_sensitive(owner.widget, 2)
    assert calls == [1, 2]
    layer, _ = KEEPERS["ZoomPreview drawable"](image)
    gc.collect()
    assert layer.widget.get_drawable() is layer


# A wrapper's own attributes: gi keeps a wrapper that holds some alive as long
# as its widget lives on elsewhere (packed, or a toplevel), and lets one
# without any go with its last Python reference. Wrappers made by fenkui's
# constructors start with an empty dictionary; that must change neither.
WRAPPER_MAKERS = {
    "Ruler (constructor record)": lambda: fenkui.Ruler(Gtk.Orientation.HORIZONTAL),
    "Frame (property constructor)": lambda: fenkui.Frame("Options"),
    "Preview (inherited constructor)": lambda: fenkui.Preview(),
    "Python subclass": lambda: type("Sub", (fenkui.ChainButton,), {})(fenkui.CHAIN_TOP),
    # gi's own wrapper, which gets the dictionary at its first call
    "GObject.new, then a call": lambda: called(GObject.new(fenkui.UnitMenu, unit=0)),
}


def called(menu):
    menu.get_pixel_digits()
    return menu


def packed_and_dropped(make, attributes):
    box = Gtk.Box()
    widget = make()
    for name, value in attributes.items():
        setattr(widget, name, value)
    box.add(widget)
    alive = weakref.ref(widget)
    del widget
    gc.collect()
    return box, alive


@pytest.mark.parametrize("make", list(WRAPPER_MAKERS.values()), ids=list(WRAPPER_MAKERS))
def test_a_packed_widget_keeps_the_attributes_of_its_wrapper(make):
    box, alive = packed_and_dropped(make, {"tag": "mine"})
    (child,) = box.get_children()
    assert child is alive() and child.tag == "mine"
    del child
    box.destroy()
    gc.collect()
    assert alive() is None


@pytest.mark.parametrize("make", list(WRAPPER_MAKERS.values()), ids=list(WRAPPER_MAKERS))
def test_a_packed_widget_without_attributes_lets_its_wrapper_go(make):
    box, alive = packed_and_dropped(make, {})
    assert alive() is None
    (child,) = box.get_children()
    assert not vars(child)
    box.destroy()


@pytest.mark.parametrize("make", list(WRAPPER_MAKERS.values()), ids=list(WRAPPER_MAKERS))
def test_attributes_set_through_the_dictionary_are_kept_too(make):
    box = Gtk.Box()
    widget = make()
    vars(widget)["tag"] = 7
    box.add(widget)
    del widget
    gc.collect()
    assert box.get_children()[0].tag == 7
    box.destroy()


def test_a_cycle_through_a_packed_widgets_attributes_goes_with_the_widget():
    box, _ = packed_and_dropped(lambda: fenkui.Ruler(Gtk.Orientation.HORIZONTAL), {})
    child = box.get_children()[0]
    child.me = child
    alive = weakref.ref(child)
    del child
    gc.collect()
    assert alive() is not None and alive().me is alive()
    box.destroy()
    gc.collect()
    assert alive() is None


class Registering:
    """A mixin with an __init_subclass__ of its own."""
    seen = []

    def __init_subclass__(cls, **kwargs):
        super().__init_subclass__(**kwargs)
        Registering.seen.append(cls.__name__)


def test_a_subclass_keeps_what_its_class_statement_gives():
    # Subclasses of the module's classes get the module's wrappers, and
    # keep what Python gives any subclass: the __init_subclass__ of their
    # other bases, and a finaliser of their own.
    finalised = []

    class Tagged(fenkui.Ruler, Registering):
        pass

    class Deeper(Tagged):
        def __del__(self):
            finalised.append(self.get_position())

    assert Registering.seen[-2:] == ["Tagged", "Deeper"]
    widget = Deeper(Gtk.Orientation.HORIZONTAL, 0.0, 10.0, 10.0)
    widget.set_position(4.0)
    del widget
    gc.collect()
    assert finalised == [4.0]


# ------------------------------------------- what each record says it keeps
# A constructor's record says what its widget keeps under which object-data
# key, and until when (_fenkui._records[...]["keeps"]); each such key is
# read from the widget its class's sample makes.

GOBJECT = ctypes.CDLL("libgobject-2.0.so.0")
GOBJECT.g_object_get_data.restype = ctypes.c_void_p
GOBJECT.g_object_get_data.argtypes = [ctypes.c_void_p, ctypes.c_char_p]


def kept_under(widget, key):
    """The address the widget's GObject holds under key (None: nothing)."""
    return GOBJECT.g_object_get_data(hash(widget), key.encode())


KEPT_UNDER_KEYS = [(key.split(".")[0], keep) for key, record in fenkui._fenkui._records.items()
                   if key.endswith(".__init__") for keep in record["keeps"] if keep[1]]


def check_kept(name, keep, drawable):
    """The object data a sample of class name holds under keep's key, as
    keep says: there once made (the wrapper's own address where nothing is
    referenced), after destroy() only until finalisation."""
    what, key, until, reference = keep
    widget = _samples.make(name, drawable=drawable)
    made = kept_under(widget, key)
    assert made, f"{name} keeps nothing under {key}"
    if not reference:
        assert made == id(widget), f"{name} keeps another address under {key}"
    widget.destroy()
    after = kept_under(widget, key)
    assert (after is None) == (until == "destroyed"), f"{name} keeps {what} after destroy: {after}"


def test_the_records_say_what_is_kept():
    assert {(name, keep[1], keep[2]) for name, keep in KEPT_UNDER_KEYS} == {
        ("Dialog", "pyfenk-dialog-help-data", "destroyed"),
        ("Dialog", "pyfenk-dialog-help-func", "destroyed"),
        ("ProcBrowserDialog", "pyfenk-dialog-help-data", "destroyed"),
        ("ProcBrowserDialog", "pyfenk-dialog-help-func", "destroyed"),
        ("AspectPreview", "pyfenk-aspect-preview-pydrawable", "destroyed"),
        ("DrawablePreview", "pyfenk-drawable-preview-pydrawable", "finalized"),
        ("ZoomPreview", "pyfenk-zoom-preview-pydrawable", "finalized")}
    records = fenkui._fenkui._records
    assert records["IntComboBox.set_sensitivity"]["keeps"] == (
        ("sensitivity_func, user_data", None, "replaced", True),)
    assert records["LayerComboBox.__init__"]["keeps"] == (("constraint, data", None, "call", True),)


@pytest.mark.parametrize("name, keep", KEPT_UNDER_KEYS,
                         ids=[f"{name}:{keep[1]}" for name, keep in KEPT_UNDER_KEYS])
def test_kept_under_its_key_until_the_record_says(image, name, keep):
    check_kept(name, keep, fenk.Layer(image, "kept", 8, 8, fenk.RGB_IMAGE))


@pytest.mark.parametrize("keep", [
    ("help_func", "pyfenk-dialog-help-fun", "destroyed", True),   # a key nothing is kept under
    ("help_func", "pyfenk-dialog-help-func", "finalized", True),  # dropped earlier than said
    ("self", "pyfenk-dialog-help-func", "destroyed", False),      # no address of the wrapper
])
def test_a_record_that_says_otherwise_is_found(image, keep):
    with pytest.raises(AssertionError):
        check_kept("Dialog", keep, None)
