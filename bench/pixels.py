"""Figure 3, pixels: ColorDisplayStack.convert (one gamma filter, in place
over an RGBA buffer) and Preview.draw_buffer (an RGB buffer the size of the
preview) against a plain copy of the same bytes into a buffer made
beforehand (memcpy: the memory bandwidth floor). Bandwidth is the bytes of
the buffer handed over per second; the ratio is subject over copy.
"""
import fenkui
import _fenkbench
from gi.repository import GObject

from timing import Row, best_of_calls

GOAL = 0.5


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


def sized_preview(width, height):
    preview = fenkui.Preview()
    preview.get_area().set_max_size(width, height)
    preview.set_bounds(0, 0, width, height)
    assert preview.get_size() == (width, height), preview.get_size()
    return preview


def run(quick):
    side = 2048 if quick else 4096
    rounds = 5 if quick else 25
    rgba, rgb = pattern(side * side * 4), pattern(side * side * 3)
    dest = bytearray(len(rgba))
    stack = gamma_stack()
    preview = sized_preview(side, side)
    best = best_of_calls({
        "convert": lambda: stack.convert(rgba, side, side, 4, side * 4),
        "copy rgba": lambda: _fenkbench.copy(dest, rgba),
        "draw": lambda: preview.draw_buffer(rgb, side * 3),
        "copy rgb": lambda: _fenkbench.copy(dest, rgb),
    }, rounds)
    preview.destroy()

    rows = []
    for subject, key, size, copy_key, what in [
            ("ColorDisplayStack.convert", "convert", len(rgba), "copy rgba", "RGBA"),
            ("Preview.draw_buffer", "draw", len(rgb), "copy rgb", "RGB")]:
        ratio = best[copy_key] / best[key]  # bandwidth over bandwidth
        rows.append(Row("3 pixels", f"{subject} {side}x{side} {what}", gbps(size, best[key]),
                        "memcpy of the same bytes", gbps(size, best[copy_key]), ratio,
                        f">= {GOAL}", ratio >= GOAL))
    return rows
