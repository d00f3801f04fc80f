"""The host platform: libfenk's editor state through the fenk module, the
fenkcolor values, the API capsules other modules read, and start-up."""
import array
import copy
import ctypes
import os
import subprocess
import sys

import pytest

import _fenkui
import fenk
import fenkcolor
import fenkui
from gi._gi import enum_add
from gi.repository import GObject

from choosers_fixtures import LAYER_MODES

# libfenk and libfenkcolor as loaded by the fenk module (dlsym searches its
# dependencies), so the calls below reach the very state the module uses.
libfenk = ctypes.CDLL(fenk.__file__)

PROGRESS_FUNC = ctypes.CFUNCTYPE(None, ctypes.c_char_p, ctypes.c_double, ctypes.c_void_p)
libfenk.fenk_progress_install.argtypes = [PROGRESS_FUNC, ctypes.c_void_p]
libfenk.fenk_progress_install.restype = ctypes.c_uint
libfenk.fenk_progress_uninstall.argtypes = [ctypes.c_uint]
libfenk.fenk_drawable_get.argtypes = [ctypes.c_int32]
libfenk.fenk_drawable_get.restype = ctypes.c_void_p
libfenk.fenk_drawable_detach.argtypes = [ctypes.c_void_p]
DESTROY_FUNC = ctypes.CFUNCTYPE(None, ctypes.c_void_p)
libfenk.fenk_progress_install_full.argtypes = [PROGRESS_FUNC, ctypes.c_void_p, DESTROY_FUNC]
libfenk.fenk_progress_install_full.restype = ctypes.c_uint


class FenkPixels(ctypes.Structure):
    _fields_ = [("data", ctypes.POINTER(ctypes.c_ubyte)), ("width", ctypes.c_int),
                ("height", ctypes.c_int), ("bpp", ctypes.c_int), ("type", ctypes.c_int)]


libfenk.fenk_drawable_ref_pixels.argtypes = [ctypes.c_int32]
libfenk.fenk_drawable_ref_pixels.restype = ctypes.POINTER(FenkPixels)
libfenk.fenk_pixels_unref.argtypes = [ctypes.POINTER(FenkPixels)]


class DrawableRecord(ctypes.Structure):
    """A fenk drawable as other modules read it: the header, ID, handle slot."""
    _fields_ = [("refcnt", ctypes.c_ssize_t), ("type", ctypes.c_void_p),
                ("ID", ctypes.c_int32), ("drawable", ctypes.c_void_p)]


class FenkRGB(ctypes.Structure):
    _fields_ = [(name, ctypes.c_double) for name in "rgba"]


def capsule_table(module, attribute, name):
    """The pointer array of a capsule, checked against its name."""
    api = ctypes.pythonapi
    api.PyCapsule_IsValid.argtypes = [ctypes.py_object, ctypes.c_char_p]
    api.PyCapsule_GetPointer.argtypes = [ctypes.py_object, ctypes.c_char_p]
    api.PyCapsule_GetPointer.restype = ctypes.c_void_p
    capsule = getattr(module, attribute)
    assert api.PyCapsule_IsValid(capsule, name.encode()) == 1
    return ctypes.cast(api.PyCapsule_GetPointer(capsule, name.encode()),
                       ctypes.POINTER(ctypes.c_void_p))


FENK_API = capsule_table(fenk, "_PyFenk_API", "fenk._PyFenk_API")
COLOR_API = capsule_table(fenkcolor, "_PyFenkColor_API", "fenkcolor._PyFenkColor_API")
WRAP_ID = ctypes.PYFUNCTYPE(ctypes.py_object, ctypes.c_int32)
WRAP_DRAWABLE = ctypes.PYFUNCTYPE(ctypes.py_object, ctypes.c_void_p, ctypes.c_int32)
WRAP_RGB = ctypes.PYFUNCTYPE(ctypes.py_object, ctypes.POINTER(FenkRGB))


def api_type(position):
    return ctypes.cast(FENK_API[position], ctypes.py_object).value


def record_id(obj):
    return DrawableRecord.from_address(id(obj)).ID


@pytest.fixture
def image():
    img = fenk.Image(16, 8)
    yield img
    if img in fenk.image_list():
        img.delete()


# ------------------------------------------------------------------ pixels

@pytest.mark.parametrize("kind, bpp, alpha", [
    (fenk.RGB_IMAGE, 3, False),
    (fenk.RGBA_IMAGE, 4, True),
    (fenk.GRAY_IMAGE, 1, False),
    (fenk.GRAYA_IMAGE, 2, True),
    (fenk.INDEXEDA_IMAGE, 2, True),
])
def test_layer_pixels_round_trip(image, kind, bpp, alpha):
    layer = fenk.Layer(image, "l", 5, 4, kind)
    assert (layer.bpp, layer.has_alpha, layer.type) == (bpp, alpha, kind)
    assert layer.get_pixels(0, 0, 5, 4) == bytes(5 * 4 * bpp)  # starts transparent
    patch = bytes(range(1, 2 * 3 * bpp + 1))
    layer.set_pixels(2, 1, 2, 3, patch)
    assert layer.get_pixels(2, 1, 2, 3) == patch
    whole = layer.get_pixels(0, 0, 5, 4)
    row = 5 * bpp
    # The patch lands at its place, row by row, and nothing else changes.
    for r in range(4):
        got = whole[r * row:(r + 1) * row]
        if 1 <= r <= 3:
            k = (r - 1) * 2 * bpp
            assert got == bytes(2 * bpp) + patch[k:k + 2 * bpp] + bytes(bpp)
        else:
            assert got == bytes(row)


@pytest.mark.parametrize("buffer", [
    bytearray(b"\x01\x02\x03\x04"), memoryview(b"\x01\x02\x03\x04"),
    array.array("B", [1, 2, 3, 4])])
def test_set_pixels_takes_any_bytes_like(image, buffer):
    channel = fenk.Channel(image, "mask", 2, 2)
    channel.set_pixels(0, 0, 2, 2, buffer)
    assert channel.get_pixels(0, 0, 2, 2) == b"\x01\x02\x03\x04"


def test_fill_sets_every_pixel(image):
    layer = fenk.Layer(image, "l", 3, 2, fenk.RGB_IMAGE)
    layer.fill(b"\x10\x20\x30")
    assert layer.get_pixels(0, 0, 3, 2) == b"\x10\x20\x30" * 6


@pytest.mark.parametrize("x, y, w, h", [
    (-1, 0, 1, 1), (0, -1, 1, 1), (0, 0, -1, 1), (3, 0, 2, 1), (0, 2, 1, 2),
    (0, 0, 5, 5), (1, 0, 2**31 - 1, 1), (0, 1, 1, 2**31 - 1)])
def test_rectangles_outside_are_refused(image, x, y, w, h):
    layer = fenk.Layer(image, "l", 4, 3, fenk.GRAY_IMAGE)
    with pytest.raises(ValueError, match="not inside"):
        layer.get_pixels(x, y, w, h)
    with pytest.raises(ValueError, match="not inside"):
        layer.set_pixels(x, y, w, h, b"\0" * 16)


@pytest.mark.parametrize("call, error", [
    (lambda d: d.set_pixels(0, 0, 2, 2, b"\0" * 15), ValueError),   # short
    (lambda d: d.set_pixels(0, 0, 2, 2, b"\0" * 17), ValueError),   # long
    (lambda d: d.set_pixels(0, 0, 1, 1, "abcd"), TypeError),        # text is no buffer
    (lambda d: d.fill(b"\0\0\0"), ValueError),
    (lambda d: d.fill(b"\0" * 5), ValueError),
    (lambda d: d.get_pixels(2**31, 0, 1, 1), OverflowError),
])
def test_bad_buffers_are_refused_and_change_nothing(image, call, error):
    layer = fenk.Layer(image, "l", 2, 2)
    layer.fill(b"\1\2\3\4")
    with pytest.raises(error):
        call(layer)
    assert layer.get_pixels(0, 0, 2, 2) == b"\1\2\3\4" * 4


def test_empty_rectangle_is_inside(image):
    layer = fenk.Layer(image, "l", 2, 2)
    assert layer.get_pixels(2, 2, 0, 0) == b""
    layer.set_pixels(0, 0, 0, 2, b"")


# ---------------------------------------------------------- IDs and state

def test_ids_are_unique_across_kinds_and_never_reused(image):
    items = [fenk.Layer(image, "l", 2, 2), fenk.Channel(image, "c", 2, 2),
             fenk.Vectors(image, "v"), fenk.Image(2, 2)]
    ids = [image.ID] + [item.ID for item in items]
    assert len(set(ids)) == len(ids)
    items[0].delete()
    items[3].delete()
    assert fenk.Layer(image, "again", 2, 2).ID > max(ids)


def test_image_attributes_and_lists(image):
    assert (image.width, image.height, image.base_type) == (16, 8, fenk.RGB)
    image.name = "scan"
    assert image.name == "scan"
    layers = [fenk.Layer(image, n, 2, 2) for n in ("a", "b")]
    channel = fenk.Channel(image, "c", 16, 8)
    vectors = fenk.Vectors(image, "path")
    assert image.layers == layers and [l.name for l in image.layers] == ["a", "b"]
    assert image.channels == [channel] and image.vectors == [vectors]
    assert all(item.image == image for item in layers + [channel, vectors])
    assert [type(x) for x in image.layers + image.channels + image.vectors] == \
        [fenk.Layer, fenk.Layer, fenk.Channel, fenk.Vectors]
    assert isinstance(channel, fenk.Drawable) and channel.bpp == 1
    with pytest.raises(TypeError):
        image.name = 3


def test_deleting_an_image_deletes_its_items(image):
    before = fenk.live_object_count()
    other = fenk.Image(4, 4)
    layer = fenk.Layer(other, "l", 2, 2)
    vectors = fenk.Vectors(other, "v")
    assert fenk.live_object_count() == before + 3
    other.delete()
    assert fenk.live_object_count() == before
    assert other not in fenk.image_list()
    for obj, text in [(other, "no such image"), (layer, "no such drawable")]:
        with pytest.raises(fenk.error, match=text):
            obj.width
    with pytest.raises(fenk.error):
        vectors.image
    with pytest.raises(fenk.error):
        other.delete()


def test_deleting_an_item_removes_it_from_its_image(image):
    a, b = fenk.Layer(image, "a", 2, 2), fenk.Layer(image, "b", 2, 2)
    a.delete()
    assert image.layers == [b]
    with pytest.raises(fenk.error, match="no such item"):
        a.delete()
    with pytest.raises(fenk.error):
        a.get_pixels(0, 0, 1, 1)


def test_equality_and_hash_follow_the_id(image):
    layer = fenk.Layer(image, "l", 2, 2)
    again = fenk.item_from_id(layer.ID)
    assert again is not layer and again == layer and hash(again) == hash(layer)
    assert len({layer, again, image}) == 2
    assert layer != image and layer != layer.ID


@pytest.mark.parametrize("args, kwargs", [
    ((0, 5), {}), ((5, -1), {}), ((5, 5), {"type": 7}), ((300000, 1), {})])
def test_bad_images_are_refused(args, kwargs):
    with pytest.raises(fenk.error):
        fenk.Image(*args, **kwargs)


@pytest.mark.parametrize("make, error", [
    (lambda im: fenk.Layer(im, "l", 0, 2), fenk.error),
    (lambda im: fenk.Layer(im, "l", 2, 2, 17), fenk.error),
    (lambda im: fenk.Layer(im, "l", 2, 2, opacity=101.0), fenk.error),
    (lambda im: fenk.Layer(im, "l", 2, 2, mode=99), fenk.error),
    (lambda im: fenk.Layer(im.ID, "l", 2, 2), TypeError),
    (lambda im: fenk.Channel(im, "c", 2, 2, color=fenkcolor.HSV(0, 0, 0)), TypeError),
    (lambda im: fenk.Drawable(), TypeError),
])
def test_bad_items_are_refused(image, make, error):
    count = fenk.live_object_count()
    with pytest.raises(error):
        make(image)
    assert fenk.live_object_count() == count


def test_items_of_a_deleted_image_cannot_be_made(image):
    other = fenk.Image(2, 2)
    other.delete()
    with pytest.raises(fenk.error, match="no such image"):
        fenk.Vectors(other, "v")


def test_lookups_by_id(image):
    layer, channel = fenk.Layer(image, "l", 2, 2), fenk.Channel(image, "c", 2, 2)
    vectors = fenk.Vectors(image, "v")
    assert fenk.image_from_id(image.ID) == image
    for item in (layer, channel, vectors):
        found = fenk.item_from_id(item.ID)
        assert type(found) is type(item) and found == item
    assert fenk.image_from_id(-1) is None and fenk.item_from_id(-1) is None
    with pytest.raises(fenk.error, match="no such image"):
        fenk.image_from_id(layer.ID)
    with pytest.raises(fenk.error, match="no such item"):
        fenk.item_from_id(image.ID)


def test_parasite_is_a_value():
    p = fenk.Parasite("gamma", 1, b"2.2")
    assert (p.name, p.flags, p.data) == ("gamma", 1, b"2.2")
    assert p == fenk.Parasite("gamma", 1, bytearray(b"2.2")) != fenk.Parasite("gamma", 0, b"2.2")
    with pytest.raises(AttributeError):
        p.name = "other"


@pytest.mark.parametrize("flags, kept", [(0, 0), (True, 1), (2 ** 32 - 1, 2 ** 32 - 1)])
def test_parasite_flags_of_32_bits(flags, kept):
    assert fenk.Parasite("p", flags, b"").flags == kept


@pytest.mark.parametrize("flags", [2 ** 32, 2 ** 64 + 3, 2 ** 100 + 1, -1, -(2 ** 64) + 3])
def test_parasite_flags_beyond_32_bits_are_refused(flags):
    with pytest.raises(OverflowError, match="^parasite flags do not fit 32 bits$"):
        fenk.Parasite("p", flags, b"")


def test_parasite_flags_must_be_an_int():
    with pytest.raises(TypeError, match=r"^fenk\.Parasite\(\) argument 2 must be int, not float$"):
        fenk.Parasite("p", 1.0, b"")


# ------------------------------------------------------ argument messages

# Each call's messages name it as its module does, and count its required
# arguments as far as its optional ones start.
@pytest.mark.parametrize("call, text", [
    (lambda i: fenk.Image(1), "fenk.Image() missing required argument 'height' (pos 2)"),
    (lambda i: fenk.Layer(i, "l", 2), "fenk.Layer() missing required argument 'height' (pos 4)"),
    (lambda i: fenk.Layer(i, "l", 2, 2, 1, 1.0, 0, 9),
     "fenk.Layer() takes at most 7 arguments (8 given)"),
    (lambda i: fenk.Channel(i, "c", 2, 2, tint=None),
     "'tint' is an invalid keyword argument for fenk.Channel()"),
    (lambda i: fenk.Layer(i, "l", 2, 2).get_pixels(0, 0, 1),
     "get_pixels() missing required argument 'height' (pos 4)"),
    (lambda i: fenk.Layer(i, "l", 2, 2).fill(b"\0", 1), "fill() takes at most 1 argument (2 given)"),
    (lambda i: fenkcolor.RGB(0.0, 0.0, 0.0, 1.0, 0.0),
     "fenkcolor.RGB.__init__() takes at most 4 arguments (5 given)"),
    (lambda i: fenkcolor.HSV(0.5), "fenkcolor.HSV.__init__() missing required argument 's' (pos 2)"),
    (lambda i: fenk.progress_init(3), "progress_init() argument 1 must be str or None, not int"),
    (lambda i: fenk.procedure_lookup(), "procedure_lookup() missing required argument 'name' (pos 1)"),
])
def test_argument_messages_name_the_call(image, call, text):
    with pytest.raises(TypeError) as refused:
        call(image)
    assert str(refused.value) == text


# ------------------------------------------------------------- the capsule

def test_fenk_capsule_types_and_error():
    assert [api_type(p) for p in (0, 4, 6, 8, 10, 12)] == [
        fenk.Image, fenk.Drawable, fenk.Layer, fenk.Channel, fenk.Vectors, fenk.error]
    assert issubclass(fenk.error, RuntimeError)


@pytest.mark.parametrize("position, kind, text", [
    (1, "image", "no such image"), (7, "layer", "no such layer"),
    (9, "channel", "no such channel"), (11, "vectors", "no such vectors")])
def test_capsule_wrap_functions(image, position, kind, text):
    made = {"image": image, "layer": fenk.Layer(image, "l", 2, 2),
            "channel": fenk.Channel(image, "c", 2, 2), "vectors": fenk.Vectors(image, "v")}
    wrap = WRAP_ID(FENK_API[position])
    obj = wrap(made[kind].ID)
    assert obj == made[kind] and obj is not made[kind] and type(obj) is type(made[kind])
    assert record_id(obj) == made[kind].ID  # the ID right after the header
    assert wrap(-1) is None
    wrong = made["vectors" if kind != "vectors" else "image"].ID
    with pytest.raises(fenk.error, match=text):
        wrap(wrong)


def test_capsule_wrap_drawable_owns_the_handle(image):
    wrap = WRAP_DRAWABLE(FENK_API[5])
    layer, channel = fenk.Layer(image, "l", 2, 2), fenk.Channel(image, "c", 2, 2)
    assert type(wrap(None, channel.ID)) is fenk.Channel
    assert wrap(None, -1) is None
    with pytest.raises(fenk.error, match="no such drawable"):
        wrap(None, image.ID)
    count = fenk.live_object_count()
    handle = libfenk.fenk_drawable_get(layer.ID)
    obj = wrap(handle, layer.ID)
    assert type(obj) is fenk.Layer
    assert DrawableRecord.from_address(id(obj)).drawable == handle
    assert fenk.live_object_count() == count + 1
    del obj  # the object's end detaches the handle in its slot
    assert fenk.live_object_count() == count
    # A handle of another drawable is refused and stays with the caller.
    handle = libfenk.fenk_drawable_get(channel.ID)
    with pytest.raises(fenk.error):
        wrap(handle, layer.ID)
    libfenk.fenk_drawable_detach(handle)
    assert fenk.live_object_count() == count


@pytest.mark.parametrize("position, kind", [
    (13, "image"), (14, "layer"), (15, "channel"), (16, "vectors")])
def test_capsule_new_functions_make_the_kind_without_a_look_up(image, position, kind):
    made = {"image": image, "layer": fenk.Layer(image, "l", 2, 2),
            "channel": fenk.Channel(image, "c", 2, 2), "vectors": fenk.Vectors(image, "v")}
    new = WRAP_ID(FENK_API[position])
    obj = new(made[kind].ID)
    assert obj == made[kind] and obj is not made[kind] and type(obj) is type(made[kind])
    assert record_id(obj) == made[kind].ID
    # Not looked up: an ID that is not one of the kind gives an object that
    # behaves as one of a deleted item.
    gone = new(made["vectors" if kind != "vectors" else "image"].ID + 10_000)
    with pytest.raises(fenk.error):
        gone.name


def test_kept_blocks_come_back_as_new_objects(image):
    """Objects of the module's own classes reuse the blocks of those that
    went: each comes back with its own ID and an empty handle slot, and
    subclasses (of another size, tracked) are freed as their class frees."""
    new_layer = WRAP_ID(FENK_API[14])
    layer = fenk.Layer(image, "l", 2, 2)
    count = fenk.live_object_count()
    holders = [WRAP_DRAWABLE(FENK_API[5])(libfenk.fenk_drawable_get(layer.ID), layer.ID)
               for _ in range(40)]
    assert fenk.live_object_count() == count + 40
    addresses = {id(obj) for obj in holders}
    del holders  # the handles detached, the blocks kept
    assert fenk.live_object_count() == count
    again = [new_layer(layer.ID) for _ in range(40)]
    assert {id(obj) for obj in again} & addresses  # the kept blocks came back
    assert all(DrawableRecord.from_address(id(obj)).drawable is None for obj in again)
    assert [obj.name for obj in again] == ["l"] * 40
    del again
    assert fenk.live_object_count() == count

    sub = type("Sub", (fenk.Image,), {})
    subs = [sub(2, 2) for _ in range(40)]
    subs[0].tag = "a subclass has a dictionary"
    plain = [fenk.image_from_id(image.ID) for _ in range(40)]
    for obj in subs:
        obj.delete()
    del subs, plain
    assert [type(fenk.image_from_id(image.ID)) for _ in range(3)] == [fenk.Image] * 3


def test_drawable_handle_outlives_its_drawable(image):
    layer = fenk.Layer(image, "l", 2, 2)
    count = fenk.live_object_count()
    obj = WRAP_DRAWABLE(FENK_API[5])(libfenk.fenk_drawable_get(layer.ID), layer.ID)
    layer.delete()
    assert fenk.live_object_count() == count  # the layer went, its handle stays
    del obj
    assert fenk.live_object_count() == count - 1


# ------------------------------------------------------------------ colour

def test_rgb_is_a_boxed_value_a_property_accepts():
    class Holder(GObject.Object):
        color = GObject.Property(type=fenkcolor.RGB)

    holder = Holder()
    red = fenkcolor.RGB(1.0, 0.0, 0.0, 0.5)
    holder.color = red
    back = holder.color
    assert type(back) is fenkcolor.RGB and back == red and back is not red
    red.r = 0.0  # the property kept its own copy
    assert holder.get_property("color").r == 1.0
    with pytest.raises(TypeError):
        holder.color = fenkcolor.HSV(0.0, 1.0, 1.0)
    assert fenkcolor.RGB.__gtype__.name == "FenkRGB"
    assert fenkcolor.HSV.__gtype__.name == "FenkHSV"


def test_rgb_values():
    c = fenkcolor.RGB()
    assert (c.r, c.g, c.b, c.a) == (0.0, 0.0, 0.0, 1.0)
    c.g, c.b = 0.25, 1.0
    assert c == fenkcolor.RGB(b=1.0, g=0.25) and c != fenkcolor.RGB()
    assert repr(c) == "RGB(r=0.0, g=0.25, b=1.0, a=1.0)"
    with pytest.raises(TypeError):
        c.r = "red"
    with pytest.raises(TypeError):
        del c.a
    with pytest.raises(TypeError):
        hash(c)
    with pytest.raises(TypeError):
        fenkcolor.HSV(0.5)  # h, s and v are required
    for dup in (copy.copy(c), copy.deepcopy(c)):
        assert dup == c and dup is not c
        dup.r = 1.0
        assert c.r == 0.0


class Level(int):
    """An int subclass, as IntEnum members and the like are."""


class Index:
    """An integer of another kind (a numpy byte, say): it has __index__."""
    def __init__(self, n):
        self.n = n

    def __index__(self):
        return self.n


class Fraction(float):
    pass


# What a plug-in writes, and the channels it means: an int counts levels
# (0 to 255; for HSV h 0 to 360, s and v 0 to 100, a 0 to 255), a float is
# the fraction 0.0 to 1.0.
CHANNELS_WRITTEN = [
    (fenkcolor.RGB, (255, 255, 190, 255), (1.0, 1.0, 190 / 255, 1.0)),
    (fenkcolor.RGB, (0, 0, 0, 255), (0.0, 0.0, 0.0, 1.0)),
    (fenkcolor.RGB, (128, 0, 0), (128 / 255, 0.0, 0.0, 1.0)),
    (fenkcolor.RGB, (0.5, 0.2, 0.1), (0.5, 0.2, 0.1, 1.0)),
    (fenkcolor.RGB, (0.0, 1.0, 1, 0), (0.0, 1.0, 1 / 255, 0.0)),
    (fenkcolor.RGB, (Level(51), Index(102), Fraction(0.25), Level(0)), (0.2, 0.4, 0.25, 0.0)),
    (fenkcolor.HSV, (360, 100, 50, 255), (1.0, 1.0, 0.5, 1.0)),
    (fenkcolor.HSV, (90, 0, 100), (0.25, 0.0, 1.0, 1.0)),
    (fenkcolor.HSV, (0.25, 0.5, 1.0, 0.0), (0.25, 0.5, 1.0, 0.0)),
]


@pytest.mark.parametrize("cls, written, meant", CHANNELS_WRITTEN)
def test_int_channels_are_levels_and_floats_fractions(cls, written, meant):
    names = "rgba" if cls is fenkcolor.RGB else ("h", "s", "v", "a")
    by_position = cls(*written)
    assert tuple(getattr(by_position, n) for n in names) == meant
    assert all(type(getattr(by_position, n)) is float for n in names)
    by_keyword = cls(**dict(zip(names, written)))
    assert by_keyword == by_position
    assigned = cls(0.0, 0.0, 0.0, 0.0)
    for name, value in zip(names, written):
        setattr(assigned, name, value)
    assert tuple(getattr(assigned, n) for n in names) == meant[:len(written)] + (0.0,) * (4 - len(written))


def test_every_level_is_exactly_its_share_of_255():
    c = fenkcolor.RGB()
    for n in range(256):
        c.a = n
        assert c.a == n / 255
        assert fenkcolor.RGB(n, 0, 0).r == n / 255


RGB_ARGS = dict(r=0.5, g=0.5, b=0.5, a=0.5)
HSV_ARGS = dict(h=0.5, s=0.5, v=0.5, a=0.5)
REFUSED_CHANNELS = [
    (fenkcolor.RGB, "r", 256, ValueError, r"channel r: 256 is out of range \(an int is 0 to 255"),
    (fenkcolor.RGB, "a", 256, ValueError, r"channel a: 256"),
    (fenkcolor.RGB, "g", -1, ValueError, r"channel g: -1 "),
    (fenkcolor.RGB, "b", 2.5, ValueError, r"channel b: 2.5 is out of range .*a float 0.0 to 1.0"),
    (fenkcolor.RGB, "r", -0.001, ValueError, r"channel r"),
    (fenkcolor.RGB, "g", float("nan"), ValueError, r"channel g: nan"),
    (fenkcolor.RGB, "b", float("inf"), ValueError, r"channel b: inf"),
    (fenkcolor.RGB, "a", 2**64, ValueError, r"channel a"),
    (fenkcolor.RGB, "r", Level(300), ValueError, r"channel r: 300"),
    (fenkcolor.RGB, "g", Index(256), ValueError, r"channel g"),
    (fenkcolor.RGB, "r", True, TypeError, r"channel r must be an int \(0 to 255\) or a float .*not bool"),
    (fenkcolor.RGB, "a", False, TypeError, r"channel a .*not bool"),
    (fenkcolor.RGB, "b", "1.0", TypeError, r"channel b .*not str"),
    (fenkcolor.HSV, "h", 361, ValueError, r"channel h: 361 is out of range \(an int is 0 to 360"),
    (fenkcolor.HSV, "s", 101, ValueError, r"channel s: 101 is out of range \(an int is 0 to 100"),
    (fenkcolor.HSV, "v", -1, ValueError, r"channel v: -1 "),
    (fenkcolor.HSV, "a", 256, ValueError, r"channel a: 256 .*0 to 255"),
    (fenkcolor.HSV, "h", 1.5, ValueError, r"channel h: 1.5"),
    (fenkcolor.HSV, "s", True, TypeError, r"channel s .*not bool"),
]


@pytest.mark.parametrize("cls, channel, value, error, text", REFUSED_CHANNELS)
def test_channel_out_of_its_range_is_refused_by_name(cls, channel, value, error, text):
    good = RGB_ARGS if cls is fenkcolor.RGB else HSV_ARGS
    with pytest.raises(error, match=text):
        cls(**{**good, channel: value})
    color = cls(**good)
    with pytest.raises(error, match=text):
        setattr(color, channel, value)
    with pytest.raises(error, match=text):  # again on a made value: nothing written
        color.__init__(**{**good, "a": 0.25, channel: value})
    assert color == cls(**good)


@pytest.mark.parametrize("rgb, hsv", [
    ((1.0, 0.0, 0.0), (0.0, 1.0, 1.0)),
    ((0.0, 1.0, 0.0), (1 / 3, 1.0, 1.0)),
    ((0.0, 0.0, 0.5), (2 / 3, 1.0, 0.5)),
    ((1.0, 0.0, 1.0), (5 / 6, 1.0, 1.0)),
    ((0.5, 0.5, 0.5), (0.0, 0.0, 0.5)),
    ((0.0, 0.0, 0.0), (0.0, 0.0, 0.0)),
])
def test_rgb_hsv_conversions(rgb, hsv):
    got = fenkcolor.RGB(*rgb, a=0.3).to_hsv()
    assert type(got) is fenkcolor.HSV
    assert (got.h, got.s, got.v, got.a) == pytest.approx(hsv + (0.3,))
    back = got.to_rgb()
    assert (back.r, back.g, back.b, back.a) == pytest.approx(rgb + (0.3,))


def test_rgb_subclass():
    class Named(fenkcolor.RGB):
        def __init__(self, name, *args):
            super().__init__(*args)
            self.name = name

    c = Named("sky", 0.2, 0.4, 0.9)
    assert isinstance(c, fenkcolor.RGB) and c.b == 0.9 and c == fenkcolor.RGB(0.2, 0.4, 0.9)
    dup = copy.copy(c)
    assert type(dup) is Named and dup.name == "sky" and dup == c
    assert repr(c).startswith("Named(r=0.2")

    class Holder(GObject.Object):
        color = GObject.Property(type=fenkcolor.RGB)

    holder = Holder(color=c)
    assert holder.color == c


def test_color_capsule_wrap_rgb_copies():
    assert ctypes.cast(COLOR_API[0], ctypes.py_object).value is fenkcolor.RGB
    assert ctypes.cast(COLOR_API[2], ctypes.py_object).value is fenkcolor.HSV
    record = FenkRGB(0.1, 0.2, 0.3, 0.4)
    wrapped = WRAP_RGB(COLOR_API[1])(ctypes.byref(record))
    record.r = 0.9
    assert type(wrapped) is fenkcolor.RGB and wrapped == fenkcolor.RGB(0.1, 0.2, 0.3, 0.4)


@pytest.mark.parametrize("text, length, expected", [
    (b"#ff8000", -1, (1.0, 128 / 255, 0.0)),
    (b"FF8000", -1, (1.0, 128 / 255, 0.0)),
    (b"#f80", -1, (1.0, 8 / 15, 0.0)),
    (b"ff8000zz", 6, (1.0, 128 / 255, 0.0)),  # only len bytes are read
    (b"#ff80", -1, None),
    (b"#gg8000", -1, None),
    (b"", -1, None),
    (b"#ff8000", 3, None),
])
def test_hex_parsing(text, length, expected):
    parse = libfenk.fenk_rgb_parse_hex
    parse.argtypes = [ctypes.POINTER(FenkRGB), ctypes.c_char_p, ctypes.c_int]
    record = FenkRGB(0.5, 0.5, 0.5, 0.5)
    ok = parse(ctypes.byref(record), text, length)
    if expected is None:
        assert not ok and (record.r, record.g, record.b, record.a) == (0.5,) * 4
    else:
        assert ok and (record.r, record.g, record.b) == pytest.approx(expected)
        assert record.a == 0.5


def test_hex_formatting():
    fmt = libfenk.fenk_rgb_to_hex
    fmt.argtypes = [ctypes.POINTER(FenkRGB)]
    fmt.restype = ctypes.c_void_p
    text = fmt(ctypes.byref(FenkRGB(1.0, 0.5, -3.0, 1.0)))
    assert ctypes.string_at(text) == b"ff8000"
    libfenk.g_free(ctypes.c_void_p(text))


# ---------------------------------------------------------------- progress

def test_progress_handlers_in_order_with_clamping():
    calls = []
    funcs = [PROGRESS_FUNC(lambda msg, f, data, tag=tag: calls.append(
        (tag, msg and msg.decode(), round(f, 3)))) for tag in "ab"]
    assert fenk.progress_init("none yet") is False
    ids = [libfenk.fenk_progress_install(f, None) for f in funcs]
    try:
        assert fenk.progress_init("Blurring") is True
        assert fenk.progress_update(0.5) is True
        fenk.progress_update(7.0)
        fenk.progress_update(-1.0)
        fenk.progress_update(float("nan"))
        fenk.progress_init()
        libfenk.fenk_progress_uninstall(ids[0])
        fenk.progress_update(0.25)
    finally:
        for handler in ids:
            libfenk.fenk_progress_uninstall(handler)
    assert calls == [("a", "Blurring", 0.0), ("b", "Blurring", 0.0),
                     ("a", "Blurring", 0.5), ("b", "Blurring", 0.5),
                     ("a", "Blurring", 1.0), ("b", "Blurring", 1.0),
                     ("a", "Blurring", 0.0), ("b", "Blurring", 0.0),
                     ("a", "Blurring", 0.0), ("b", "Blurring", 0.0),
                     ("a", None, 0.0), ("b", None, 0.0),
                     ("b", None, 0.25)]
    assert fenk.progress_update(0.5) is False


def test_progress_data_destroyed_once_no_report_calls_the_handler():
    events = []
    handler_id = [0]

    def report(message, fraction, data):
        events.append(("report", fraction))
        libfenk.fenk_progress_uninstall(handler_id[0])  # from inside its own report
        events.append(("uninstalled", fraction))

    func, destroy = PROGRESS_FUNC(report), DESTROY_FUNC(lambda data: events.append(("destroy",)))
    handler_id[0] = libfenk.fenk_progress_install_full(func, None, destroy)
    assert fenk.progress_update(0.5) is True
    assert fenk.progress_update(0.75) is False  # gone
    assert events == [("report", 0.5), ("uninstalled", 0.5), ("destroy",)]


# ---------------------------------------------------------- pixel references

def pixel_bytes(ref):
    pixels = ref.contents
    return bytes(pixels.data[:pixels.width * pixels.height * pixels.bpp])


def test_referenced_pixels_stay_as_they_were():
    image = fenk.Image(4, 2)
    layer = fenk.Layer(image, "l", 4, 2, fenk.GRAY_IMAGE)
    layer.fill(b"\x01")
    before = libfenk.fenk_drawable_ref_pixels(layer.ID)
    try:
        pixels = before.contents
        assert (pixels.width, pixels.height, pixels.bpp, pixels.type) == (4, 2, 1, fenk.GRAY_IMAGE)
        layer.fill(b"\x02")                               # writes go to a copy
        layer.set_pixels(0, 0, 1, 1, b"\x03")
        assert layer.get_pixels(0, 0, 4, 2) == b"\x03" + b"\x02" * 7
        image.delete()                                    # and the pixels outlive the drawable
        assert pixel_bytes(before) == b"\x01" * 8
    finally:
        libfenk.fenk_pixels_unref(before)
    assert not libfenk.fenk_drawable_ref_pixels(layer.ID)  # NULL: no such drawable


def test_pixels_written_in_place_when_no_one_holds_them():
    image = fenk.Image(2, 2)
    layer = fenk.Layer(image, "l", 2, 2, fenk.GRAY_IMAGE)
    try:
        first = libfenk.fenk_drawable_ref_pixels(layer.ID)
        address = ctypes.addressof(first.contents.data.contents)
        libfenk.fenk_pixels_unref(first)
        layer.fill(b"\x07")
        second = libfenk.fenk_drawable_ref_pixels(layer.ID)
        assert ctypes.addressof(second.contents.data.contents) == address  # no copy made
        assert pixel_bytes(second) == b"\x07" * 4
        libfenk.fenk_pixels_unref(second)
    finally:
        image.delete()


# ------------------------------------------------------------ enumerations

@pytest.mark.parametrize("cls, gtype, values", [
    (fenkui.AspectType, "FenkAspectType",
     [("FENK_ASPECT_SQUARE", "square"), ("FENK_ASPECT_PORTRAIT", "portrait"),
      ("FENK_ASPECT_LANDSCAPE", "landscape")]),
    (fenkui.ChainPosition, "FenkChainPosition",
     [("FENK_CHAIN_TOP", "top"), ("FENK_CHAIN_LEFT", "left"),
      ("FENK_CHAIN_BOTTOM", "bottom"), ("FENK_CHAIN_RIGHT", "right")]),
    (fenkui.ColorAreaType, "FenkColorAreaType",
     [("FENK_COLOR_AREA_FLAT", "flat"), ("FENK_COLOR_AREA_SMALL_CHECKS", "small-checks"),
      ("FENK_COLOR_AREA_LARGE_CHECKS", "large-checks")]),
    (fenkui.ColorSelectorChannel, "FenkColorSelectorChannel",
     [("FENK_COLOR_SELECTOR_" + n.upper(), n) for n in
      ("hue", "saturation", "value", "red", "green", "blue", "alpha")]),
    (fenkui.PageSelectorTarget, "FenkPageSelectorTarget",
     [("FENK_PAGE_SELECTOR_TARGET_LAYERS", "layers"),
      ("FENK_PAGE_SELECTOR_TARGET_IMAGES", "images")]),
    (fenkui.SizeEntryUpdatePolicy, "FenkSizeEntryUpdatePolicy",
     [("FENK_SIZE_ENTRY_UPDATE_NONE", "none"), ("FENK_SIZE_ENTRY_UPDATE_SIZE", "size"),
      ("FENK_SIZE_ENTRY_UPDATE_RESOLUTION", "resolution")]),
    (fenkui.ZoomType, "FenkZoomType",
     [("FENK_ZOOM_" + n.upper().replace("-", "_"), n) for n in
      ("in", "out", "in-more", "out-more", "in-max", "out-max", "to")]),
])
def test_widget_enumerations(cls, gtype, values):
    assert cls.__gtype__.name == gtype
    got = [(cls(i).value_name, cls(i).value_nick) for i in range(len(values))]
    assert got == values


def test_layer_mode_enumeration():
    libfenk.fenk_layer_mode_effects_get_type()  # registers the type
    gtype = GObject.GType.from_name("FenkLayerModeEffects")
    klass = gtype.pytype or enum_add(gtype)
    assert [klass(v).value_name for v in (fenk.NORMAL_MODE, fenk.LIGHTEN_ONLY_MODE)] == [
        "FENK_NORMAL_MODE", "FENK_LIGHTEN_ONLY_MODE"]


def test_layer_modes_are_a_class_of_the_fenk_module():
    klass = fenk.LayerModeEffects
    assert klass.__gtype__.name == "FenkLayerModeEffects" and klass.__module__ == "fenk"
    assert fenk.MULTIPLY_MODE is klass(3) and fenk.MULTIPLY_MODE.value_nick == "multiply-mode"
    assert klass.LIGHTEN_ONLY_MODE is fenk.LIGHTEN_ONLY_MODE and len(klass.__enum_values__) == 22
    assert GObject.GType.from_name("FenkLayerModeEffects").pytype is klass
    # a value a widget hands out comes back as a member of that class
    mode = fenkui.BrushSelectButton(paint_mode=fenk.SCREEN_MODE).get_brush()[3]
    assert type(mode) is klass and mode == fenk.SCREEN_MODE


def test_every_layer_mode_is_a_member_and_a_module_constant():
    klass = fenk.LayerModeEffects
    assert sorted(klass.__enum_values__) == sorted(value for _, value, _, _ in LAYER_MODES)
    assert len(klass.__enum_values__) == len(LAYER_MODES)  # distinct values
    for name, value, nick, _ in LAYER_MODES:
        member = getattr(fenk, name + "_MODE")
        assert member is getattr(klass, name + "_MODE") is klass(value)
        assert (member.value_name, member.value_nick) == ("FENK_%s_MODE" % name, nick)
        layer = fenk.Layer(fenk.Image(2, 2), "in mode " + nick, 2, 2, mode=member)
        layer.image.delete()


# ------------------------------------------------- resources and context

@pytest.mark.parametrize("function, first, count", [
    (fenk.brushes_get_list, "Round Hard 11", 5),
    (fenk.patterns_get_list, "Checks Blue", 4),
    (fenk.gradients_get_list, "Black to White", 4),
    (fenk.fonts_get_list, "Sans", 5),
    (fenk.palettes_get_list, "Primaries", 4),
])
def test_resource_lists(function, first, count):
    names = function()
    assert names[0] == first and len(names) == count
    assert all(isinstance(n, str) for n in names)
    assert function() is not names  # a fresh list each time


@pytest.mark.parametrize("kind", ["foreground", "background"])
def test_context_colours_round_trip(kind):
    get = getattr(fenk, "context_get_" + kind)
    set_ = getattr(fenk, "context_set_" + kind)
    before = get()
    assert isinstance(before, fenkcolor.RGB)
    try:
        set_(fenkcolor.RGB(0.25, 0.5, 0.75, 1.0))
        got = get()
        assert (got.r, got.g, got.b, got.a) == (0.25, 0.5, 0.75, 1.0)
        got.r = 1.0  # a copy: the context keeps its own
        assert get().r == 0.25
        for bad in [None, (0.1, 0.2, 0.3), fenkcolor.HSV(0.1, 0.2, 0.3, 1.0)]:
            with pytest.raises(TypeError, match="color should be a FenkRGB"):
                set_(bad)
        assert get().r == 0.25
    finally:
        set_(before)


@pytest.mark.parametrize("kind", ["foreground", "background"])
def test_context_takes_levels(kind):
    before = getattr(fenk, "context_get_" + kind)()
    try:
        getattr(fenk, "context_set_" + kind)(fenkcolor.RGB(128, 0, 0))
        got = getattr(fenk, "context_get_" + kind)()
        assert (got.r, got.g, got.b, got.a) == (128 / 255, 0.0, 0.0, 1.0)
    finally:
        getattr(fenk, "context_set_" + kind)(before)


def test_context_starts_black_on_white():
    proc = subprocess.run(
        [sys.executable, "-c", "import fenk; f, b = fenk.context_get_foreground(), "
         "fenk.context_get_background(); print(f.r, f.g, f.b, b.r, b.g, b.b)"],
        capture_output=True, text=True, timeout=60)
    assert proc.stdout.split() == ["0.0"] * 3 + ["1.0"] * 3, proc.stderr


# ---------------------------------------------------------------- start-up

UI_INIT = """
import ctypes, os, sys
lib = ctypes.CDLL(sys.argv[1])
lib.fenk_ui_get_program_name.restype = ctypes.c_char_p
before = lib.fenk_ui_get_program_name()
first = lib.fenk_ui_init(b"first", 0)
second = lib.fenk_ui_init(b"second", 0)
glib = ctypes.CDLL("libglib-2.0.so.0")
glib.g_get_prgname.restype = ctypes.c_char_p
print(before, first, second, lib.fenk_ui_get_program_name(), glib.g_get_prgname())
"""


@pytest.mark.parametrize("display, ready", [(None, 0), ("keep", 1)])
def test_ui_init_without_display_does_not_end_the_process(display, ready):
    env = dict(os.environ)
    if display is None:
        env.pop("DISPLAY", None)
        env.pop("WAYLAND_DISPLAY", None)
    out = subprocess.run([sys.executable, "-c", UI_INIT, _fenkui.__file__], env=env,
                         capture_output=True, text=True, timeout=60)
    assert out.returncode == 0, out.stderr
    assert out.stdout.split() == ["None", str(ready), str(ready), "b'first'", "b'first'"]


@pytest.mark.parametrize("deleted", [
    [0], [9], [4, 5], [1, 3, 5, 7, 9],
    list(range(8)),              # more than half: the list is squeezed
    [8, 0, 6, 2, 7, 1],          # out of order, past half
])
def test_image_list_keeps_creation_order_after_deletes(deleted):
    images = [fenk.Image(1, 1) for _ in range(10)]
    ours = {image.ID for image in images}
    try:
        for index in deleted:
            images[index].delete()
        kept = [image.ID for k, image in enumerate(images) if k not in deleted]
        assert [i.ID for i in fenk.image_list() if i.ID in ours] == kept
        fresh = fenk.Image(1, 1)
        assert fenk.image_list()[-1].ID == fresh.ID  # new images still come last
        fresh.delete()
        assert [i.ID for i in fenk.image_list() if i.ID in ours] == kept
    finally:
        for k, image in enumerate(images):
            if k not in deleted:
                image.delete()
