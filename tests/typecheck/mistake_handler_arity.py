"""A handler that takes fewer arguments than its signal gives it."""
import fenkui


def on_offsets_changed(area: fenkui.OffsetArea, x: int, y: int) -> None:
    print(x, y)


def on_offsets_missing_y(area: fenkui.OffsetArea, x: int) -> None:
    print(x)


area = fenkui.OffsetArea(32, 32)
area.connect("offsets-changed", on_offsets_changed)
area.connect("offsets-changed", on_offsets_missing_y)  # error: __call__
area.connect("offsets-changed", lambda area, x: print(x))  # error: __call__
