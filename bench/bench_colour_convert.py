#!/usr/bin/env python3
"""ColorDisplayStack.convert over a large RGBA buffer, against a plain copy
of the same buffer measured in the same run.

Run: PYTHONPATH=build/python tools/with-display /usr/bin/python3 \
         bench/bench_colour_convert.py [--size 4096] [--repeat 5]
"""
import argparse
import time

import fenkui
from gi.repository import GObject


def best_of(repeat, fn):
    times = []
    for _ in range(repeat):
        start = time.perf_counter()
        fn()
        times.append(time.perf_counter() - start)
    return min(times)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--size", type=int, default=4096, help="width and height in pixels")
    parser.add_argument("--repeat", type=int, default=5)
    args = parser.parse_args()

    width = height = args.size
    bpp, bpl = 4, args.size * 4
    buf = bytearray(range(256)) * (width * height * bpp // 256 + 1)
    del buf[width * height * bpp:]

    stack = fenkui.ColorDisplayStack()
    for type_name, props in [("FenkColorDisplayGamma", {"gamma": 2.2}),
                             ("FenkColorDisplayContrast", {"contrast": 1.2})]:
        stack.add(GObject.new(GObject.type_from_name(type_name), **props))

    copy_time = best_of(args.repeat, lambda: bytearray(buf))
    convert_time = best_of(args.repeat, lambda: stack.convert(buf, width, height, bpp, bpl))
    megabytes = len(buf) / 1e6
    print(f"buffer: {width}x{height} RGBA, {megabytes:.0f} MB, best of {args.repeat}")
    print(f"plain copy:             {copy_time * 1e3:8.2f} ms  ({megabytes / copy_time:7.0f} MB/s)")
    print(f"stack convert (2 filters): {convert_time * 1e3:5.2f} ms  "
          f"({megabytes / convert_time:7.0f} MB/s)")
    print(f"ratio convert / copy:   {convert_time / copy_time:8.2f}")


if __name__ == "__main__":
    main()
