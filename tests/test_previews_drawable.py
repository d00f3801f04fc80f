"""The drawable previews, the scrolled preview and the zoom model."""
import gc
import sys

import pytest

import fenk
import fenkui
from gi.repository import GLib, GObject, Gtk

from previews_fixtures import make_layer, painted, pump_idle, show  # noqa: F401 (fixture)

DRAWABLE_PREVIEWS = [fenkui.AspectPreview, fenkui.DrawablePreview, fenkui.ZoomPreview]


def source_rgb(layer, x, y):
    return tuple(layer.get_pixels(x, y, 1, 1)[:3])


# ------------------------------------------------------ drawable handles

@pytest.mark.parametrize("cls", DRAWABLE_PREVIEWS)
def test_handle_slot_is_filled_once_for_two_previews(make_layer, cls):
    layer = make_layer(8, 8)
    before = fenk.live_object_count()
    first = cls(layer)
    assert fenk.live_object_count() == before + 1  # one handle made
    second = cls(drawable=layer)
    assert fenk.live_object_count() == before + 1  # and reused
    assert first is not second


@pytest.mark.parametrize("cls", DRAWABLE_PREVIEWS)
def test_deleted_drawable_is_refused(make_layer, cls):
    layer = make_layer(4, 4)
    count = sys.getrefcount(layer)
    layer.delete()
    with pytest.raises(fenk.error):
        cls(layer)
    assert sys.getrefcount(layer) == count


@pytest.mark.parametrize("cls", DRAWABLE_PREVIEWS)
def test_non_drawables_are_refused(cls):
    with pytest.raises(TypeError):
        cls(fenkui.ZoomModel())
    with pytest.raises(TypeError):
        cls()


def test_zoom_preview_refuses_a_non_model(make_layer):
    with pytest.raises(TypeError):
        fenkui.ZoomPreview(make_layer(4, 4), fenkui.PreviewArea())


# ------------------------------------------------------- kept drawable

@pytest.mark.parametrize("cls", [fenkui.DrawablePreview, fenkui.ZoomPreview])
def test_get_drawable_is_the_object_passed_in(make_layer, cls):
    layer = make_layer(4, 4)
    preview = cls(layer)
    assert preview.get_drawable() is layer
    assert preview.get_drawable() is layer


@pytest.mark.parametrize("cls", [fenkui.DrawablePreview, fenkui.ZoomPreview])
def test_refcount_returns_after_finalization(make_layer, cls):
    layer = make_layer(4, 4)
    count = sys.getrefcount(layer)
    preview = cls(layer)
    preview.get_drawable()
    assert sys.getrefcount(layer) == count + 1
    finalized = []
    preview.weak_ref(lambda: finalized.append(True))
    del preview
    gc.collect()
    assert finalized
    assert sys.getrefcount(layer) == count


def test_aspect_preview_releases_the_drawable_on_destroy(make_layer):
    layer = make_layer(4, 4)
    count = sys.getrefcount(layer)
    preview = fenkui.AspectPreview(layer)
    assert sys.getrefcount(layer) == count + 1
    preview.destroy()
    assert sys.getrefcount(layer) == count
    preview.destroy()  # no second release
    del preview
    gc.collect()
    assert sys.getrefcount(layer) == count


@pytest.mark.parametrize("cls", [fenkui.DrawablePreview, fenkui.ZoomPreview])
def test_get_drawable_of_a_preview_made_elsewhere_is_none(cls):
    preview = GObject.new(cls.__gtype__)
    assert isinstance(preview, cls)
    assert preview.get_drawable() is None
    preview.draw()  # no drawable: nothing to paint, no crash
    preview.destroy()


def test_python_subclass_constructs_and_keeps(make_layer):
    class MyPreview(fenkui.DrawablePreview):
        pass

    layer = make_layer(4, 4)
    preview = MyPreview(layer)
    assert type(preview) is MyPreview
    assert preview.get_drawable() is layer


def test_draw_region_ignores_everything(make_layer):
    preview = fenkui.DrawablePreview(make_layer(4, 4))
    assert preview.draw_region() is None
    assert preview.draw_region(1, "x", key=None) is None


# ------------------------------------------------------------ zoom preview

def test_zoom_preview_uses_the_model_given_or_its_own(make_layer):
    layer = make_layer(4, 4)
    model = fenkui.ZoomModel()
    preview = fenkui.ZoomPreview(layer, model=model)
    assert preview.get_model() is model
    own = fenkui.ZoomPreview(layer).get_model()
    assert isinstance(own, fenkui.ZoomModel) and own is not model
    model.zoom(fenkui.ZOOM_TO, 4.0)
    assert preview.get_factor() == 4.0
    assert preview.get_size() == (16, 16)


class ChainedZoomPreview(fenkui.ZoomPreview):
    def __init__(self, *args, **kwargs):
        fenkui.ZoomPreview.__init__(self, *args, **kwargs)


@pytest.mark.parametrize("cls", [fenkui.ZoomPreview, ChainedZoomPreview])
@pytest.mark.parametrize("call", [
    lambda cls, layer: cls(layer, None),
    lambda cls, layer: cls(layer, model=None),
    lambda cls, layer: cls(model=None, drawable=layer),
], ids=["position", "keyword", "keywords"])
def test_zoom_preview_model_none_is_left_out(make_layer, cls, call):
    layer = make_layer(4, 4)
    preview = call(cls, layer)
    assert type(preview) is cls and preview.get_drawable() is layer
    assert isinstance(preview.get_model(), fenkui.ZoomModel)


@pytest.mark.parametrize("cls", [fenkui.ZoomPreview, ChainedZoomPreview])
@pytest.mark.parametrize("args, kwargs, text", [
    (("L", None, 1), {}, r"FenkZoomPreview.__init__\(\) takes at most 2 arguments \(3 given\)"),
    (("L", None), {"model": None}, r"takes at most 2 arguments \(3 given\)"),
    (("L", 1), {}, r"argument 2 must be ZoomModel, not int"),
    ((None, None), {}, r"argument 1 must be fenk.Drawable, not None"),
    ((), {"model": None}, r"missing required argument 'drawable' \(pos 1\)"),
    (("L",), {"model": None, "zoom": 1}, r"takes at most 2 arguments \(3 given\)"),
])
def test_zoom_preview_other_calls_keep_the_parsers_texts(make_layer, cls, args, kwargs, text):
    layer = make_layer(4, 4)
    args = tuple(layer if a == "L" else a for a in args)
    with pytest.raises(TypeError, match=text):
        cls(*args, **kwargs)


def test_zoom_preview_refuses_a_model_without_its_gobject(make_layer):
    class Hollow(fenkui.ZoomModel):
        def __init__(self):
            pass

    layer = make_layer(4, 4)
    count = sys.getrefcount(layer)
    with pytest.raises(RuntimeError, match="^Hollow object has no GObject"):
        fenkui.ZoomPreview(layer, Hollow())
    assert sys.getrefcount(layer) == count


def expected_view(layer, preview):
    """The visible area worked out from the layer's own pixels: each source
    pixel of the scrolled region repeated factor times."""
    x0, y0 = preview.get_position()
    width, height = preview.get_size()
    factor = preview.get_factor()
    bpp = layer.bpp
    rows = []
    for y in range(height):
        sy = min(layer.height - 1, int((y0 + y) / factor))
        row = layer.get_pixels(0, sy, layer.width, 1)
        rows.append(b"".join(
            row[min(layer.width - 1, int((x0 + x) / factor)) * bpp:][:bpp]
            for x in range(width)))
    return b"".join(rows)


@pytest.mark.parametrize("layer_type, factor, position", [
    (fenk.RGB_IMAGE, 1.0, (0, 0)),
    (fenk.RGB_IMAGE, 2.5, (37, 21)),
    (fenk.RGBA_IMAGE, 0.5, (0, 0)),
    (fenk.GRAY_IMAGE, 4.0, (90, 150)),
])
def test_get_source_is_the_visible_area(toplevel, make_layer, run_until,
                                        layer_type, factor, position):
    layer = make_layer(60, 50, layer_type)
    preview = fenkui.ZoomPreview(layer)
    preview.get_area().set_max_size(48, 40)
    show(toplevel, preview)
    preview.get_model().zoom(fenkui.ZOOM_TO, factor)
    preview.set_position(*position)
    pixels, width, height, bpp = preview.get_source()
    assert (width, height) == preview.get_size() and bpp == layer.bpp
    assert len(pixels) == width * height * bpp
    assert pixels == expected_view(layer, preview)
    preview.draw_buffer(pixels, width * bpp)  # what it gives, draw_buffer takes


def test_invalidated_handler_filters_the_source(toplevel, make_layer, run_until):
    layer = make_layer(30, 30)
    preview = fenkui.ZoomPreview(layer)
    drawn = []

    def invalidated(preview):
        src, w, h, bpp = preview.get_source()
        inverted = bytes(255 - b for b in src)
        preview.draw_buffer(inverted, w * bpp)
        drawn.append(inverted)
    preview.connect("invalidated", invalidated)
    show(toplevel, preview)
    preview.get_model().zoom(fenkui.ZOOM_TO, 2.0)
    assert run_until(lambda: preview.get_area().get_allocated_width() == 60)
    drawn.clear()
    preview.invalidate()
    assert run_until(lambda: drawn)
    pixel = painted(preview.get_area())
    assert pixel(4, 6) == tuple(255 - c for c in source_rgb(layer, 2, 3))


def test_get_source_errors(make_layer):
    layer = make_layer(8, 8)
    preview = fenkui.ZoomPreview(layer)
    with pytest.raises(TypeError):
        preview.get_source(1)
    with pytest.raises(TypeError):
        fenkui.ZoomPreview.get_source(fenkui.DrawablePreview(layer))
    layer.delete()
    with pytest.raises(fenk.error, match="of the preview is gone"):
        preview.get_source()
    made_elsewhere = GObject.new(fenkui.ZoomPreview.__gtype__)
    with pytest.raises(fenk.error):
        made_elsewhere.get_source()


@pytest.mark.parametrize("end", ["none", "destroy", "run_dispose"])
def test_get_source_before_a_size_and_after_the_end(make_layer, end):
    preview = fenkui.ZoomPreview(make_layer(8, 8))
    before = preview.get_source()
    if end != "none":
        getattr(preview, end)()
    pixels, width, height, bpp = preview.get_source()
    assert len(pixels) == width * height * bpp and bpp == 3
    assert (pixels, width, height, bpp) == before  # a preview gone gives what it showed


# --------------------------------------------------------------- painting

def test_drawable_preview_paints_the_scrolled_region(toplevel, make_layer):
    layer = make_layer(300, 200)
    preview = fenkui.DrawablePreview(layer)
    preview.get_area().set_max_size(100, 80)
    show(toplevel, preview)
    preview.set_position(150, 90)
    assert preview.get_position() == (150, 90)
    assert preview.get_size() == (100, 80)
    pixel = painted(preview.get_area())
    assert pixel(0, 0) == source_rgb(layer, 150, 90)
    assert pixel(99, 79) == source_rgb(layer, 249, 169)
    assert preview.transform(160, 95) == (10, 5)
    preview.set_position(1000, -5)  # clamped to the bounds
    assert preview.get_position() == (200, 0)


def test_zoom_preview_paints_each_pixel_factor_times(toplevel, make_layer, run_until):
    layer = make_layer(20, 20)
    preview = fenkui.ZoomPreview(layer)
    show(toplevel, preview)
    preview.get_model().zoom(fenkui.ZOOM_TO, 3.0)
    assert run_until(lambda: preview.get_area().get_allocated_width() == 60)
    pixel = painted(preview.get_area())
    for x, y in [(0, 0), (5, 8), (59, 59)]:
        assert pixel(x, y) == source_rgb(layer, x // 3, y // 3)
    assert preview.untransform(7, 7) == (2, 2)


def test_aspect_preview_fits_the_drawable(toplevel, make_layer):
    layer = make_layer(400, 100)
    preview = fenkui.AspectPreview(layer)
    preview.get_area().set_max_size(200, 200)
    show(toplevel, preview)
    assert preview.get_size() == (200, 50)
    pixel = painted(preview.get_area())
    assert pixel(10, 10) == source_rgb(layer, 20, 20)
    assert preview.transform(100, 40) == (50, 20)


INT_MAX, INT_MIN = 2 ** 31 - 1, -2 ** 31


# Points far outside map to the nearer end of the int range, never wrapped
# to the other side.
@pytest.mark.parametrize("kind, method, point, mapped", [
    ("zoom scrolled by 100", "transform", (INT_MIN, INT_MIN), (INT_MIN, INT_MIN)),
    ("zoom scrolled by 100", "untransform", (INT_MAX, INT_MAX), (INT_MAX, INT_MAX)),
    ("zoom scrolled by 100", "untransform", (INT_MIN, 0), (INT_MIN + 100, 100)),
    ("aspect 100 times", "transform", (INT_MAX, INT_MIN), (INT_MAX, INT_MIN)),
    ("aspect 100 times", "untransform", (INT_MAX, INT_MIN), (INT_MAX // 100, INT_MIN // 100)),
])
def test_transforms_at_the_int_limits(toplevel, make_layer, kind, method, point, mapped):
    if kind.startswith("zoom"):
        preview = fenkui.ZoomPreview(make_layer(400, 400))
        preview.get_area().set_max_size(100, 100)
        show(toplevel, preview)
        preview.set_position(100, 100)
    else:
        preview = fenkui.AspectPreview(make_layer(2, 2))
        preview.get_area().set_max_size(200, 200)
        show(toplevel, preview)
        assert preview.get_size() == (200, 200)
    assert getattr(preview, method)(*point) == mapped


def GREY(x, y):
    return bytes((x * 10,))


def GREY_ALPHA(x, y):
    return bytes((200, 255 if x < 4 else 0))


def INDEXED(x, y):
    return bytes((x % 6,))


@pytest.mark.parametrize("layer_type, pixel, x, expected", [
    (fenk.GRAY_IMAGE, GREY, 5, (50, 50, 50)),
    (fenk.GRAYA_IMAGE, GREY_ALPHA, 1, (200, 200, 200)),
    (fenk.RGBA_IMAGE, lambda x, y: b"\x10\x20\x30\xff", 2, (16, 32, 48)),
    (fenk.INDEXED_IMAGE, INDEXED, 2, (7, 8, 9)),
    (fenk.INDEXED_IMAGE, INDEXED, 4, (0, 0, 0)),  # beyond the colormap: black
])
def test_pixel_types_are_painted(toplevel, make_layer, layer_type, pixel, x, expected):
    preview = fenkui.DrawablePreview(make_layer(16, 8, layer_type, pixel))
    preview.get_area().set_colormap(b"\1\2\3\0\0\0\7\x08\x09", 3)
    show(toplevel, preview)
    preview.draw()
    assert painted(preview.get_area())(x, 3) == expected


def test_transparent_pixels_show_the_checks(toplevel, make_layer):
    preview = fenkui.DrawablePreview(make_layer(16, 16, fenk.GRAYA_IMAGE, GREY_ALPHA))
    show(toplevel, preview)
    preview.draw()
    pixel = painted(preview.get_area())
    checks = {pixel(x, y) for x in range(8, 16) for y in range(16)}
    assert checks == {(102, 102, 102), (153, 153, 153)}  # the mid-tone checks


def test_plugin_result_is_drawn_in_the_drawable_type(toplevel, make_layer):
    layer = make_layer(10, 6, fenk.GRAY_IMAGE, GREY)
    preview = show(toplevel, fenkui.DrawablePreview(layer))
    with pytest.raises(ValueError):
        preview.draw_buffer(b"\0" * (10 * 3 * 6 - 1), 30)  # grey: 1 byte a pixel
    preview.draw_buffer(bytes(range(60)), 10)
    assert painted(preview.get_area())(4, 2) == (24, 24, 24)


def test_invalidated_handler_draws_the_result(toplevel, make_layer):
    layer = make_layer(12, 12)
    preview = fenkui.DrawablePreview(layer)

    def redraw(p):
        width, height = p.get_size()
        p.draw_buffer(b"\x05\x06\x07" * width * height, width * 3)

    preview.connect("invalidated", redraw)
    show(toplevel, preview)
    pump_idle()
    assert painted(preview.get_area())(3, 3) == (5, 6, 7)
    preview.set_update(False)  # shows the drawable itself again
    assert painted(preview.get_area())(3, 3) == source_rgb(layer, 3, 3)


@pytest.mark.parametrize("move", ["position", "zoom"])
def test_first_frame_after_a_change_shows_the_result(toplevel, make_layer, run_until, move):
    # The unprocessed pixels are drawn with the change; the plug-in's must
    # replace them before the area is painted, so that no frame shows them.
    preview = fenkui.ZoomPreview(make_layer(600, 600))
    area = preview.get_area()
    events = []

    def redraw(p):
        pixels, width, _height, bpp = p.get_source()
        p.draw_buffer(pixels.translate(bytes(range(255, -1, -1))), width * bpp)
        events.append("result")

    preview.connect("invalidated", redraw)
    painted_at = []

    def frame(*_):
        events.append("frame")
        painted_at.append(GLib.get_monotonic_time())
    area.connect_after("draw", frame)
    show(toplevel, preview)
    assert run_until(lambda: "result" in events and events[-1] == "frame")
    # A frame clock at rest (nothing painted for two frames) paints the
    # next frame at once.
    clock = area.get_frame_clock()
    interval = clock.get_refresh_info(clock.get_frame_time())[0] or 16667
    assert run_until(lambda: GLib.get_monotonic_time() - painted_at[-1] > 2 * interval)
    del events[:]
    if move == "position":
        preview.set_position(100, 120)
    else:
        preview.get_model().zoom(fenkui.ZOOM_IN, 1.0)
    assert run_until(lambda: "frame" in events)
    assert events[0] == "result", events



def test_drawable_deleted_after_construction_is_harmless(toplevel, make_layer):
    layer = make_layer(12, 12)
    preview = show(toplevel, fenkui.DrawablePreview(layer))
    layer.delete()
    preview.set_position(2, 2)
    preview.draw()


# ------------------------------------------------------- scrolled preview

def test_freeze_holds_redraws_until_the_last_thaw(toplevel, make_layer):
    layer = make_layer(300, 300)
    preview = fenkui.DrawablePreview(layer)
    preview.get_area().set_max_size(50, 50)
    show(toplevel, preview)
    preview.freeze()
    preview.freeze()
    preview.set_position(100, 100)
    preview.thaw()
    assert painted(preview.get_area())(0, 0) == source_rgb(layer, 0, 0)
    preview.thaw()
    assert painted(preview.get_area())(0, 0) == source_rgb(layer, 100, 100)


@pytest.mark.parametrize("hpolicy, vpolicy, shown", [
    (Gtk.PolicyType.ALWAYS, Gtk.PolicyType.NEVER, (True, False)),
    ("automatic", Gtk.PolicyType.AUTOMATIC, (True, False)),
    (Gtk.PolicyType.NEVER, 0, (False, True)),  # 0 is ALWAYS
])
def test_set_policy_shows_the_scrollbars(toplevel, make_layer, hpolicy, vpolicy, shown):
    preview = fenkui.DrawablePreview(make_layer(300, 20))
    preview.get_area().set_max_size(100, 100)
    show(toplevel, preview)
    preview.set_policy(hpolicy, vpolicy)
    grid = preview.get_area().get_parent()
    scrollbars = {s.get_orientation(): s.get_visible() for s in grid.get_children()
                  if isinstance(s, Gtk.Scrollbar)}
    assert (scrollbars[Gtk.Orientation.HORIZONTAL], scrollbars[Gtk.Orientation.VERTICAL]) == shown


def test_set_policy_refuses_non_policies(make_layer):
    preview = fenkui.DrawablePreview(make_layer(4, 4))
    with pytest.raises(TypeError):
        preview.set_policy(object(), Gtk.PolicyType.NEVER)


# -------------------------------------------------------------- zoom model

@pytest.mark.parametrize("zoom_type, scale, expected", [
    (fenkui.ZOOM_IN, 1.0, 1.5),
    (fenkui.ZOOM_OUT, 1.0, 2 / 3),
    (fenkui.ZOOM_IN, 1.2, 1.5),
    (fenkui.ZOOM_IN_MORE, 1.0, 3.0),
    (fenkui.ZOOM_OUT_MORE, 1.0, 1 / 3),
    (fenkui.ZOOM_IN_MAX, 1.0, 256.0),
    (fenkui.ZOOM_OUT_MAX, 1.0, 1 / 256),
    (fenkui.ZOOM_IN, 256.0, 256.0),
    (fenkui.ZOOM_TO, 3.7, 3.7),
    (fenkui.ZOOM_TO, 1000.0, 256.0),
    ("FENK_ZOOM_IN", 2.0, 3.0),
])
def test_zoom_step(zoom_type, scale, expected):
    result = fenkui.fenk_zoom_model_zoom_step(zoom_type, scale)
    assert type(result) is float
    assert result == pytest.approx(expected)


@pytest.mark.parametrize("zoom_type", [object(), "sideways", None])
def test_zoom_step_refuses_non_zoom_types(zoom_type):
    with pytest.raises(TypeError):
        fenkui.fenk_zoom_model_zoom_step(zoom_type, 1.0)


def test_zoom_model_zooms_within_its_range():
    model = fenkui.ZoomModel()
    zoomed = []
    model.connect("zoomed", lambda m, old, new: zoomed.append((old, new)))
    model.zoom(fenkui.ZOOM_IN, 0.0)
    assert model.get_factor() == 1.5
    model.set_range(0.5, 2.0)
    model.zoom(fenkui.ZOOM_IN_MAX, 0.0)
    assert model.get_factor() == 2.0
    model.zoom(fenkui.ZOOM_OUT_MAX, 0.0)
    assert model.get_factor() == 0.5
    assert zoomed == [(1.0, 1.5), (1.5, 2.0), (2.0, 0.5)]


@pytest.mark.parametrize("low, high, text", [
    (2.0, 0.5, "zoom range 2 to 0.5 is not a range"),
    (float("nan"), 1.0, "zoom range nan to 1 is not a range"),
    (1e300, -1e300, "zoom range 1e+300 to -1e+300 is not a range"),
])
def test_zoom_model_refuses_a_reversed_range_naming_it(low, high, text):
    model = fenkui.ZoomModel()
    model.set_range(0.5, 2.0)
    with pytest.raises(ValueError) as raised:
        model.set_range(low, high)
    assert str(raised.value) == text
    assert (model.props.minimum, model.props.maximum) == (0.5, 2.0)

@pytest.mark.parametrize("factor, fraction", [
    (1.0, (1, 1)), (1.5, (3, 2)), (2 / 3, (2, 3)), (1 / 256, (1, 256)), (256.0, (256, 1)),
    (0.3, (3, 10)),
])
def test_get_fraction(factor, fraction):
    model = fenkui.ZoomModel()
    model.zoom(fenkui.ZOOM_TO, factor)
    result = model.get_fraction()
    assert result == fraction and all(type(value) is int for value in result)


def test_zoom_model_constructor_takes_no_arguments():
    with pytest.raises(TypeError, match="fenkui.ZoomModel.__init__"):
        fenkui.ZoomModel(1.0)


def test_scrolled_preview_alone_scrolls_its_bounds():
    preview = fenkui.ScrolledPreview()
    preview.set_bounds(-100, 0, 900, 1000)
    assert preview.get_size() == (256, 256)
    preview.set_position(300, 400)
    assert preview.get_position() == (300, 400)
    assert preview.transform(310, 405) == (10, 5)
    assert preview.untransform(10, 5) == (310, 405)
