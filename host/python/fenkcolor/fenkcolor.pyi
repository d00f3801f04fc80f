"""The editor's colour values, RGB and HSV (type stubs of fenkcolor).

Written by hand; tests/test_host_stubs.py checks them against the built module.
"""
from gi.repository import GObject


class RGB(GObject.GBoxed):
    """RGB(r=0.0, g=0.0, b=0.0, a=1.0): each channel an int 0 to 255 or a float 0.0 to 1.0
    (RGB(255, 128, 0) is RGB(1.0, 128 / 255, 0.0)); read back as floats."""
    r: float
    g: float
    b: float
    a: float
    def __init__(self, r: float = ..., g: float = ..., b: float = ..., a: float = ...) -> None: ...
    def to_hsv(self) -> HSV: ...
    def __copy__(self) -> RGB: ...
    def __deepcopy__(self, memo: object, /) -> RGB: ...


class HSV(GObject.GBoxed):
    """HSV(h, s, v, a=1.0): as ints, h 0 to 360 (degrees), s and v 0 to 100 (percent) and a
    0 to 255; as floats, each 0.0 to 1.0; read back as floats."""
    h: float
    s: float
    v: float
    a: float
    def __init__(self, h: float, s: float, v: float, a: float = ...) -> None: ...
    def to_rgb(self) -> RGB: ...
    def __copy__(self) -> HSV: ...
    def __deepcopy__(self, memo: object, /) -> HSV: ...
