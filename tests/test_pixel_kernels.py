"""The preview area's pixel kernels, called directly: each image type's row
into RGBA against a plain reference, on every vector path this processor
has (FENK_PIXEL_SIMD, read once per process: one child each), at widths
around every vector step, with the source ending at a page that cannot be
read and the bytes after the row watched."""
import subprocess
import sys

import pytest

KERNELS = r"""
import ctypes, mmap, random, sys
import fenkui

lib = ctypes.CDLL(fenkui._fenkui.__file__)  # and the host libraries it links
libc = ctypes.CDLL(None)
libc.mprotect.argtypes = [ctypes.c_void_p, ctypes.c_size_t, ctypes.c_int]
lib.fenk_rgb_row_to_rgba.argtypes = [ctypes.c_void_p, ctypes.c_void_p, ctypes.c_int]
lib.fenk_copy_rgba_pixels.argtypes = [ctypes.c_void_p, ctypes.c_void_p, ctypes.c_size_t]
lib.fenk_other_row_to_rgba.argtypes = [ctypes.c_int, ctypes.c_int, ctypes.c_char_p, ctypes.c_int,
                                       ctypes.c_void_p, ctypes.c_void_p, ctypes.c_int]
RGB, RGBA, GRAY, GRAYA, INDEXED, INDEXEDA = range(6)
BPP = {RGB: 3, RGBA: 4, GRAY: 1, GRAYA: 2, INDEXED: 1, INDEXEDA: 2}
PAGE = mmap.PAGESIZE
kept = []


def at_page_end(data):
    # The bytes end where a page that cannot be read starts.
    pages = (len(data) + PAGE - 1) // PAGE + 1
    block = mmap.mmap(-1, pages * PAGE)
    base = ctypes.addressof(ctypes.c_char.from_buffer(block))
    assert libc.mprotect(base + (pages - 1) * PAGE, PAGE, 0) == 0
    start = (pages - 1) * PAGE - len(data)
    block[start:start + len(data)] = data
    kept.append(block)
    return base + start


def reference(kind, src, colormap):
    out = bytearray()
    for i in range(len(src) // BPP[kind]):
        px = src[i * BPP[kind]:(i + 1) * BPP[kind]]
        if kind == RGB:
            out += px + b"\xff"
        elif kind == RGBA:
            out += px
        elif kind in (GRAY, GRAYA):
            out += bytes([px[0]] * 3) + bytes([px[1] if kind == GRAYA else 255])
        else:
            colour = colormap[3 * px[0]:3 * px[0] + 3] if 3 * px[0] < len(colormap) else b"\0\0\0"
            out += colour + bytes([px[1] if kind == INDEXEDA else 255])
    return bytes(out)


rng = random.Random(7)
colormap = bytes(rng.randrange(256) for _ in range(3 * 200))  # indices 200 to 255: black
widths = list(range(0, 80)) + [255, 256, 257, 1000, 4099]
for kind in BPP:
    for width in widths:
        src = bytes(rng.randrange(256) for _ in range(width * BPP[kind]))
        dest = ctypes.create_string_buffer(b"\xab" * (width * 4 + 64))
        at = at_page_end(src)
        if kind == RGB:
            lib.fenk_rgb_row_to_rgba(at, dest, width)
        elif kind == RGBA:
            lib.fenk_copy_rgba_pixels(dest, at, width)
        else:
            lib.fenk_other_row_to_rgba(kind, BPP[kind], colormap, len(colormap) // 3, at, dest,
                                       width)
        got = dest.raw[:width * 4]
        assert got == reference(kind, src, colormap), (kind, width)
        assert dest.raw[width * 4:width * 4 + 64] == b"\xab" * 64, ("written past the row", kind, width)
print("ok")
"""


@pytest.mark.parametrize("simd", ["0", "ssse3", "avx2", None], ids=["portable", "ssse3", "avx2",
                                                                    "all"])
def test_kernels_match_the_reference_on_every_path(simd):
    import os
    env = dict(os.environ)
    env.pop("FENK_PIXEL_SIMD", None)
    if simd is not None:
        env["FENK_PIXEL_SIMD"] = simd
    proc = subprocess.run([sys.executable, "-c", KERNELS], env=env, capture_output=True, text=True,
                          timeout=300)
    assert proc.returncode == 0 and proc.stdout.split()[-1:] == ["ok"], proc.stderr[-3000:]
