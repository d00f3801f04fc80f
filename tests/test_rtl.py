"""Right to left, the host's custom-drawn widgets mirror as GTK's own do."""
import pytest

import fenk
import fenkcolor
import fenkui
from gi.repository import Gtk

from conftest import pump, run_until


@pytest.fixture
def direction():
    """Sets GTK's default text direction; restores left to right after."""
    yield Gtk.Widget.set_default_direction
    Gtk.Widget.set_default_direction(Gtk.TextDirection.LTR)
    pump()


def rendered(factory, text_direction, size):
    """The widget's pixels drawn offscreen under the text direction, as rows
    of RGB triples."""
    Gtk.Widget.set_default_direction(text_direction)
    window = Gtk.OffscreenWindow()
    widget = factory()
    widget.set_size_request(*size)
    window.add(widget)
    window.show_all()
    assert run_until(lambda: window.get_pixbuf() is not None and widget.get_mapped())
    pump(0.1)
    pixbuf = window.get_pixbuf()
    data, stride, channels = pixbuf.get_pixels(), pixbuf.get_rowstride(), pixbuf.get_n_channels()
    rows = [[tuple(data[y * stride + x * channels:y * stride + x * channels + 3])
             for x in range(pixbuf.get_width())] for y in range(pixbuf.get_height())]
    window.destroy()
    return rows


def hue_scale():
    scale = fenkui.ColorScale(Gtk.Orientation.HORIZONTAL, fenkui.COLOR_SELECTOR_HUE)
    red = fenkcolor.RGB(1.0, 0.0, 0.0, 1.0)
    scale.set_color(red, red.to_hsv())
    scale.set_value(0.25)
    return scale


@pytest.mark.parametrize("factory, size", [
    (lambda: fenkui.ChainButton(fenkui.CHAIN_LEFT), (24, 80)),
    (lambda: fenkui.ChainButton(fenkui.CHAIN_RIGHT), (24, 80)),
    (hue_scale, (160, 24)),
], ids=["chain left", "chain right", "hue scale"])
def test_mirrors_right_to_left(direction, factory, size):
    ltr = rendered(factory, Gtk.TextDirection.LTR, size)
    rtl = rendered(factory, Gtk.TextDirection.RTL, size)
    width = len(ltr[0])

    def unlike(a, b):  # antialiased edges fall a little differently
        return max(abs(p - q) for p, q in zip(a, b)) > 64

    def differing_from_mirror(rows):
        # Lines drawn on pixel centres land a column apart once mirrored: a
        # pixel matches when the mirrored one or a neighbour has its colour.
        return sum(
            all(unlike(row[x], mirrored[m]) for m in (x - 1, x, x + 1) if 0 <= m < width)
            for row_ltr, row in zip(ltr, rows) for mirrored in [row_ltr[::-1]]
            for x in range(width))

    allowed = len(ltr) * width // 200
    assert differing_from_mirror(ltr) > allowed  # unmirrored, the check would fail
    assert differing_from_mirror(rtl) <= allowed


def test_ruler_numbers_sit_on_the_reading_side(direction):
    # The ruler's axis follows the image beside it, which does not mirror;
    # only its numbers move to the other side of their ticks.
    def ruler():
        return fenkui.Ruler(orientation=Gtk.Orientation.HORIZONTAL, lower=0.0, upper=100.0,
                            max_size=100.0)

    def number_beside_tick_at_40(rows):
        """(left, right): whether digits are drawn just left or right of the
        tick of 20, at x = 40 (200 pixels for 0 to 100)."""
        background = rows[0][-1]
        top = rows[:5]  # above the ticks: only numbers there
        inked = lambda xs: any(row[x] != background for row in top for x in xs)  # noqa: E731
        return inked(range(30, 39)), inked(range(42, 51))

    assert number_beside_tick_at_40(rendered(ruler, Gtk.TextDirection.LTR, (200, 18))) == \
        (False, True)
    assert number_beside_tick_at_40(rendered(ruler, Gtk.TextDirection.RTL, (200, 18))) == \
        (True, False)


@pytest.fixture
def layer():
    image = fenk.Image(400, 400)
    yield fenk.Layer(image, "layer", 400, 400)
    image.delete()


def test_preview_controls_mirror_right_to_left(direction, layer):
    """The scrollbar and the controls row of a zoom preview change sides."""
    def placed(text_direction):
        direction(text_direction)
        window = Gtk.Window()
        preview = fenkui.ZoomPreview(layer)
        window.add(preview)
        window.set_default_size(300, 300)
        window.show_all()
        assert run_until(lambda: preview.get_area().get_allocated_width() > 1)
        pump(0.1)
        area_x = preview.get_area().get_allocation().x
        bar_x = next(w for w in walk(preview) if isinstance(w, Gtk.Scrollbar)
                     and w.get_orientation() == Gtk.Orientation.VERTICAL).get_allocation().x
        check_x = next(w for w in walk(preview) if isinstance(w, Gtk.CheckButton)).get_allocation().x
        zoom_x = next(w for w in walk(preview) if type(w) is Gtk.Button).get_allocation().x
        window.destroy()
        return bar_x > area_x, check_x < zoom_x

    assert placed(Gtk.TextDirection.LTR) == (True, True)
    assert placed(Gtk.TextDirection.RTL) == (False, False)


def walk(widget):
    yield widget
    if isinstance(widget, Gtk.Container):
        for child in widget.get_children():
            yield from walk(child)
