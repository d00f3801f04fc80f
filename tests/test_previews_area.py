"""fenkui.Preview and fenkui.PreviewArea: arguments, refusals and what is painted."""
import pytest

import fenkui
from gi.repository import Gdk, GObject, Gtk

from previews_fixtures import painted, pump_idle, show


@pytest.fixture
def preview(toplevel):
    """A shown plain preview over bounds 0..40 x 0..30 (RGB pixels)."""
    preview = fenkui.Preview()
    preview.set_bounds(0, 0, 40, 30)
    return show(toplevel, preview)


@pytest.fixture
def area(toplevel):
    area = fenkui.PreviewArea()
    area.set_size_request(32, 16)
    return show(toplevel, area)


# ------------------------------------------------------------------ fill

def test_fill_passes_bytes_unsigned(area):
    area.fill(0, 0, 32, 16, b"\xff", b"\x00", b"\x80")
    assert painted(area)(5, 5) == (255, 0, 128)


def test_fill_clips_to_the_area_and_keeps_earlier_pixels(area):
    area.fill(0, 0, 32, 16, b"\x10", b"\x20", b"\x30")
    area.fill(-8, 8, 16, 100, bytearray(b"\xc8"), b"\x00", b"\x00")
    pixel = painted(area)
    assert pixel(3, 12) == (200, 0, 0)
    assert pixel(3, 3) == (16, 32, 48)
    assert pixel(20, 12) == (16, 32, 48)


@pytest.mark.parametrize("components", [
    (255, 0, 128),            # integers are no one-byte values
    (b"\xff\xff", b"\0", b"\0"),
    (b"", b"\0", b"\0"),
    ("x", b"\0", b"\0"),      # text is not bytes
])
def test_fill_refuses_other_than_one_byte(area, components):
    with pytest.raises(TypeError):
        area.fill(0, 0, 4, 4, *components)


# ---------------------------------------------------------- draw_buffer

def rgb_buffer(width, height, rowstride):
    """Rows of (x, y, 7) pixels, padded to rowstride with zero bytes."""
    rows = []
    for y in range(height):
        row = b"".join(bytes((x * 5, y * 7, 7)) for x in range(width))
        rows.append(row + b"\0" * (rowstride - len(row)))
    return b"".join(rows)


@pytest.mark.parametrize("wrap", [bytes, bytearray, memoryview])
def test_draw_buffer_paints_the_buffer(preview, wrap):
    assert preview.get_size() == (40, 30)
    preview.draw_buffer(wrap(rgb_buffer(40, 30, 128)), 128)
    pixel = painted(preview.get_area())
    assert pixel(0, 0) == (0, 0, 7)
    assert pixel(39, 29) == (195, 203, 7)
    assert pixel(12, 3) == (60, 21, 7)


@pytest.mark.parametrize("length, rowstride, text", [
    (40 * 3 * 30 - 1, 120, "reads"),     # one byte short
    (0, 120, "reads"),
    (40 * 3 * 30, 119, "rowstride"),     # rows would overlap past the end
    (40 * 3 * 30, -120, "rowstride"),
])
def test_draw_buffer_refuses_what_the_host_would_overread(preview, length, rowstride, text):
    with pytest.raises(ValueError, match=text):
        preview.draw_buffer(b"\0" * length, rowstride)


def test_draw_buffer_refuses_text(preview):
    with pytest.raises(TypeError):
        preview.draw_buffer("x" * 4000, 120)


# ------------------------------------------------------------- colormap

@pytest.mark.parametrize("colormap, num_colors", [
    (b"\0" * 5, 2), (b"\0" * 768, -1), (b"\0" * 800, 257),
])
def test_set_colormap_refuses_bad_lengths(area, colormap, num_colors):
    with pytest.raises(ValueError):
        area.set_colormap(colormap, num_colors)


@pytest.mark.parametrize("colormap, num_colors", [(b"", 0), (b"\1\2\3" * 256, 256), (b"\0" * 10, 3)])
def test_set_colormap_accepts_enough_bytes(area, colormap, num_colors):
    assert area.set_colormap(colormap, num_colors) is None


# --------------------------------------------------------- boxed checks

@pytest.mark.parametrize("value", [None, Gdk.Event.new(Gdk.EventType.BUTTON_PRESS), 1,
                                   GObject.Object.__new__(Gdk.Cursor)])
def test_set_default_cursor_refuses_non_cursors(preview, value):
    with pytest.raises(TypeError, match="^cursor should be a GdkCursor$"):
        preview.set_default_cursor(value)


def test_set_default_cursor_sets_the_area_cursor(preview):
    cursor = Gdk.Cursor.new_for_display(Gdk.Display.get_default(), Gdk.CursorType.CROSSHAIR)
    preview.set_default_cursor(cursor)
    assert preview.get_area().get_window().get_cursor() == cursor


@pytest.mark.parametrize("value", [
    None, Gdk.Cursor.new_for_display(Gdk.Display.get_default(), Gdk.CursorType.ARROW), Gdk.RGBA()])
def test_menu_popup_refuses_non_events(area, value):
    with pytest.raises(TypeError, match="^event should be a GdkEvent$"):
        area.menu_popup(value)


def test_context_menu_changes_the_checks(area, run_until):
    event = Gdk.Event.new(Gdk.EventType.BUTTON_PRESS)
    event.button.button = 3
    event.button.window = area.get_window()
    event.button.time = Gtk.get_current_event_time()
    event.set_device(Gdk.Display.get_default().get_default_seat().get_pointer())
    area.menu_popup(event)
    menus = [m for m in Gtk.Menu.get_for_attach_widget(area)]
    assert len(menus) == 1
    items = menus[0].get_children()
    large = [item for item in items if item.get_label() == "_Large Checks"][0]
    large.activate()
    assert area.get_property("check-size") == 2
    menus[0].popdown()


# ------------------------------------------------------- geometry results

@pytest.mark.parametrize("method, args", [
    ("get_position", ()), ("get_size", ()), ("transform", (3, 4)), ("untransform", (3, 4))])
def test_geometry_results_are_pairs_of_ints(preview, method, args):
    result = getattr(preview, method)(*args)
    assert type(result) is tuple and len(result) == 2
    assert all(type(value) is int for value in result)


def test_transform_maps_bounds_and_keywords_match_positions():
    preview = fenkui.Preview()
    preview.set_bounds(10, 20, 50, 60)
    assert preview.get_position() == (10, 20)
    assert preview.transform(15, 27) == (5, 7)
    assert preview.transform(x=15, y=27) == preview.transform(15, 27)
    assert preview.untransform(5, 7) == (15, 27)


INT_MAX, INT_MIN = 2 ** 31 - 1, -2 ** 31


# Bounds from -10: a point far outside maps to the nearer end of the int
# range, never wrapped to the other side.
@pytest.mark.parametrize("method, point, mapped", [
    ("transform", (INT_MAX, INT_MAX), (INT_MAX, INT_MAX)),
    ("transform", (INT_MIN, INT_MIN), (INT_MIN + 10, INT_MIN + 10)),
    ("untransform", (INT_MIN, INT_MIN), (INT_MIN, INT_MIN)),
    ("untransform", (INT_MAX, INT_MAX), (INT_MAX - 10, INT_MAX - 10)),
])
def test_transform_at_the_int_limits(method, point, mapped):
    preview = fenkui.Preview()
    preview.set_bounds(-10, -10, 10, 10)
    assert getattr(preview, method)(*point) == mapped


def test_transform_names_itself_in_parser_errors(preview):
    with pytest.raises(TypeError, match="FenkPreview.transform"):
        preview.transform(1)
    with pytest.raises(TypeError, match="FenkPreview.untransform"):
        preview.untransform(1, 2, 3)


def test_size_is_bounds_clipped_to_the_area_limit():
    preview = fenkui.Preview()
    preview.set_bounds(0, 0, 1000, 50)
    assert preview.get_size() == (256, 50)
    preview.get_area().set_max_size(100, 20)
    assert preview.get_size() == (100, 20)
    preview.set_bounds(5, 5, 0, 0)  # inverted: empty
    assert preview.get_size() == (0, 0)


def test_children_come_back_as_the_same_objects():
    preview = fenkui.Preview()
    assert isinstance(preview.get_area(), fenkui.PreviewArea)
    assert preview.get_area() is preview.get_area()
    assert isinstance(preview.get_controls(), Gtk.Box)
    assert preview.get_controls() is preview.get_controls()


# --------------------------------------------------- update and invalidate

def test_invalidate_emits_once_and_only_while_updating(preview):
    emitted = []
    preview.connect("invalidated", lambda p: emitted.append(p))
    pump_idle()
    emitted.clear()
    preview.invalidate()
    preview.invalidate()
    pump_idle()
    assert emitted == [preview]
    preview.set_update(False)
    assert preview.get_update() is False
    preview.invalidate()
    pump_idle()
    assert emitted == [preview]


def test_update_toggle_follows_set_update(preview):
    toggle = preview.get_controls().get_children()[0]
    preview.set_update(0)
    assert toggle.get_active() is False
    toggle.set_active(True)
    assert preview.get_update() is True


# ------------------------------------------------------------ construction

def test_preview_area_constructor_takes_no_arguments():
    with pytest.raises(TypeError, match="fenkui.PreviewArea.__init__"):
        fenkui.PreviewArea(1)
    area = fenkui.PreviewArea()
    assert isinstance(area, Gtk.DrawingArea)


def test_wrapper_without_gobject_is_refused():
    area = fenkui.PreviewArea.__new__(fenkui.PreviewArea)
    with pytest.raises(Exception):
        area.fill(0, 0, 1, 1, b"\0", b"\0", b"\0")
    preview = fenkui.Preview.__new__(fenkui.Preview)
    with pytest.raises(Exception):
        preview.draw_buffer(b"", 0)


def test_rows_never_drawn_show_checks(area):
    # The area keeps pixels only down to the last row drawn.
    area.fill(0, 4, 32, 4, b"\x10", b"\x20", b"\x30")
    pixel = painted(area)
    assert pixel(3, 5) == (16, 32, 48)
    # mid-tone checks of 8 pixels: the same grey in cells (0, 0) and (1, 1)
    assert pixel(3, 0) == pixel(11, 12) == (0x66, 0x66, 0x66)
    assert pixel(3, 12) == (0x99, 0x99, 0x99)


def test_checks_follow_offsets_up_to_the_int_limit(area):
    area.fill(0, 4, 32, 4, b"\x10", b"\x20", b"\x30")
    area.set_offsets(INT_MAX, INT_MAX)
    pixel = painted(area)
    # Cells of 8 source pixels: INT_MAX is the last pixel of cell 2**28 - 1.
    def check(x, y):
        return (0x66,) * 3 if ((INT_MAX + x) // 8 + (INT_MAX + y) // 8) % 2 == 0 else (0x99,) * 3
    for x, y in [(0, 0), (1, 0), (8, 0), (9, 0), (0, 1), (1, 1), (9, 12), (31, 15)]:
        assert pixel(x, y) == check(x, y), (x, y)


# RGB rows are spread to RGBA by vector loops with tails of every length;
# each path, chosen once per process, paints exactly the buffer.
RGB_PATH_CHECK = r'''
import os, sys
sys.path.insert(0, sys.argv[1])
import fenkui
from gi.repository import Gtk
from conftest import run_until
from previews_fixtures import painted
window = Gtk.Window()
box = Gtk.Box()
window.add(box)
bad = []
previews = []
# Rows apart (a padded stride), and rows that follow each other in the
# buffer and in an area of exactly their width (one run of pixels).
for width in (1, 3, 4, 5, 6, 15, 16, 17, 18, 19, 33, 50, 67):
    for pad in (1, 0):
        preview = fenkui.Preview()
        if pad == 0:
            preview.get_area().set_max_size(width, 3)
        preview.set_bounds(0, 0, width, 3)
        box.pack_start(preview, False, False, 0)
        previews.append((width, pad, preview))
window.show_all()
assert run_until(lambda: all(p.get_area().get_allocated_width() >= w for w, _, p in previews))
for width, pad, preview in previews:
    data = os.urandom(width * 3 * 3 + 5)
    stride = width * 3 + pad
    preview.draw_buffer(data, stride)
    pixel = painted(preview.get_area())
    for y in range(3):
        for x in range(width):
            want = tuple(data[y * stride + 3 * x:y * stride + 3 * x + 3])
            if pixel(x, y) != want:
                bad.append((width, pad, x, y))
print("BAD", bad[:10])
'''


# RGBA rows are moved by a vector loop of their own (with 128- and 32-byte
# steps and a tail) where AVX2 is allowed, else by memcpy; opaque pixels of
# every row length paint as they are, in padded rows and in runs.
RGBA_PATH_CHECK = r'''
import os, sys
sys.path.insert(0, sys.argv[1])
import fenk, fenkui
from gi.repository import Gtk
from conftest import run_until
from previews_fixtures import painted
window = Gtk.Window()
box = Gtk.Box()
window.add(box)
bad = []
previews = []
for width in (1, 3, 7, 8, 9, 31, 32, 33, 40, 63, 67):
    for pad in (4, 0):
        image = fenk.Image(width, 3, fenk.RGB)
        layer = fenk.Layer(image, "rows", width, 3, fenk.RGBA_IMAGE)
        preview = fenkui.DrawablePreview(layer)
        preview.get_area().set_max_size(width, 3)
        preview.set_bounds(0, 0, width, 3)
        box.pack_start(preview, False, False, 0)
        previews.append((width, pad, preview, image))
window.show_all()
assert run_until(lambda: all(p.get_area().get_allocated_width() >= w for w, _, p, _ in previews))
for width, pad, preview, image in previews:
    stride = width * 4 + pad
    data = bytearray(os.urandom(stride * 3))
    data[3::4] = b"\xff" * len(data[3::4])  # opaque: painted as they are
    preview.draw_buffer(bytes(data), stride)
    pixel = painted(preview.get_area())
    for y in range(3):
        for x in range(width):
            want = tuple(data[y * stride + 4 * x:y * stride + 4 * x + 3])
            if pixel(x, y) != want:
                bad.append((width, pad, x, y))
print("BAD", bad[:10])
'''


@pytest.mark.parametrize("simd", [None, "avx2", "ssse3", "0"])
@pytest.mark.parametrize("check", ["RGB", "RGBA"])
def test_rows_painted_exactly_on_every_path(check, simd):
    import os
    import subprocess
    import sys
    here = os.path.dirname(os.path.abspath(__file__))
    env = dict(os.environ)
    env.pop("FENK_PIXEL_SIMD", None)
    if simd:
        env["FENK_PIXEL_SIMD"] = simd
    script = RGB_PATH_CHECK if check == "RGB" else RGBA_PATH_CHECK
    proc = subprocess.run([sys.executable, "-c", script, here], env=env,
                          capture_output=True, text=True, timeout=120)
    assert proc.returncode == 0, proc.stderr
    assert "BAD []" in proc.stdout, proc.stdout + proc.stderr
