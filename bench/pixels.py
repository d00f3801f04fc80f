"""Figure 3, pixels: ColorDisplayStack.convert (one gamma filter, in place)
and Preview.draw_buffer (a buffer the size of the preview), each of an RGB
and an RGBA buffer at 64x64, 512x512, 2048x2048 and 4096x4096, against a
plain copy of the same bytes into a buffer made beforehand (memcpy: the
memory bandwidth floor at that size). Bandwidth is the bytes of the buffer
handed over per second; the ratio is subject over copy. Small buffers are
timed over many calls a round, so that the timer does not dominate.
"""
import fenk
import fenkui
import _fenkbench
from gi.repository import GObject

from timing import Row, interleaved_best

GOAL = 0.5
SIDES = (64, 512, 2048, 4096)
QUICK_SIDES = (64, 512, 2048)
FORMATS = (("RGB", 3), ("RGBA", 4))


def pattern(size):
    """size bytes of every byte value, written so no page is left untouched."""
    data = bytearray(range(256)) * (size // 256 + 1)
    del data[size:]
    return data


def gbps(size, seconds):
    return f"{size / seconds / 1e9:.2f} GB/s"


def gamma_stack():
    stack = fenkui.ColorDisplayStack()
    gamma = GObject.type_from_name("FenkColorDisplayGamma")
    stack.add(GObject.new(gamma, gamma=2.2))
    return stack


def sized_preview(width, height, bpp):
    """A preview of that size whose pixels are RGB (bpp 3) or RGBA (4): the
    base preview draws RGB; a drawable preview takes its layer's type."""
    image = None
    if bpp == 3:
        preview = fenkui.Preview()
    else:
        image = fenk.Image(width, height, fenk.RGB)
        layer = fenk.Layer(image, "bench", width, height, fenk.RGBA_IMAGE)
        preview = fenkui.DrawablePreview(layer)
    preview.get_area().set_max_size(width, height)
    preview.set_bounds(0, 0, width, height)
    assert preview.get_size() == (width, height), preview.get_size()
    return preview, image


def calls_per_round(size):
    """About 4 MB handled per timed round, at least one call."""
    return max(1, (4 << 20) // size)


def run(quick):
    rows = []
    stack = gamma_stack()
    for side in QUICK_SIDES if quick else SIDES:
        rounds = 5 if quick else (9 if side >= 2048 else 25)
        for what, bpp in FORMATS:
            size = side * side * bpp
            buf, dest = pattern(size), bytearray(size)
            preview, image = sized_preview(side, side, bpp)
            number = calls_per_round(size)
            best = interleaved_best({
                "convert": lambda: stack.convert(buf, side, side, bpp, side * bpp),
                "draw": lambda: preview.draw_buffer(buf, side * bpp),
                "copy": lambda: _fenkbench.copy(dest, buf),
            }, rounds, number)
            preview.destroy()
            if image:
                image.delete()
            for subject, key in (("ColorDisplayStack.convert", "convert"),
                                 ("Preview.draw_buffer", "draw")):
                ratio = best["copy"] / best[key]  # bandwidth over bandwidth
                rows.append(Row("3 pixels", f"{subject} {side}x{side} {what}",
                                gbps(size, best[key]), "memcpy of the same bytes",
                                gbps(size, best["copy"]), ratio, f">= {GOAL}", ratio >= GOAL))
    return rows
