#!/usr/bin/env python3
"""The host modules' calls (fenk and fenkcolor) of two builds, side by side:

    PYTHONPATH=build/python python3 bench/hostcalls.py --against OTHER/python

OTHER is the python/ folder of another build (of main, say, to see what a
change costs). Each build's modules run in a worker process of their own;
the workers take turns, round by round, each timing every statement once,
so that a slow patch of the machine hits both alike; the best round of
each counts. Prints nanoseconds per call (the empty statement's cost taken
off) and the ratio of this build's time to the other's.
"""
import argparse
import json
import os
import subprocess
import sys

SETUP = """
import fenk, fenkcolor
image = fenk.Image(64, 64)
layer = fenk.Layer(image, "layer", 64, 64)
fenk.Layer(image, "another", 8, 8)
rgb = fenkcolor.RGB(0.25, 0.5, 0.75)
patch = bytes(2 * 2 * 4)
image_id = image.ID
"""

STATEMENTS = [
    "fenkcolor.RGB(1.0, 0.5, 0.0)",
    "fenkcolor.RGB(255, 128, 0, 255)",
    "fenkcolor.HSV(h=0.5, s=0.25, v=1.0)",
    "rgb.r",
    "rgb.g = 0.5",
    "rgb.to_hsv()",
    "layer.width",
    "layer.has_alpha",
    "image.layers",
    "fenk.image_list()",
    "fenk.image_from_id(image_id)",
    "layer.get_pixels(0, 0, 2, 2)",
    "layer.set_pixels(0, 0, 2, 2, patch)",
    "fenk.Parasite('gamma', 1, b'2.2')",
    "fenk.context_set_foreground(rgb)",
    "fenk.progress_update(0.5)",
]


def worker(number):
    """Times one round of every statement per line read; answers in JSON."""
    import gc
    import timeit
    namespace = {}
    exec(SETUP, namespace)
    timers = {s: timeit.Timer(s, globals=namespace) for s in STATEMENTS + ["pass"]}
    gc.disable()
    for _ in sys.stdin:
        times = {s: t.timeit(number) / number for s, t in timers.items()}
        print(json.dumps(times), flush=True)


def start(python_dir, number):
    env = dict(os.environ, PYTHONPATH=python_dir)
    return subprocess.Popen([sys.executable, os.path.abspath(__file__), "--worker", str(number)],
                            env=env, stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--against", help="the python/ folder of the other build")
    parser.add_argument("--rounds", type=int, default=15)
    parser.add_argument("--number", type=int, default=20000, help="calls per statement and round")
    parser.add_argument("--worker", type=int, help=argparse.SUPPRESS)
    args = parser.parse_args()
    if args.worker:
        return worker(args.worker)
    if not args.against:
        parser.error("--against is required")
    this = os.environ.get("PYTHONPATH", "").split(os.pathsep)[0]
    workers = {"this": start(this, args.number), "other": start(args.against, args.number)}
    best = {name: {} for name in workers}
    for _ in range(args.rounds):
        for name, process in workers.items():
            process.stdin.write("round\n")
            process.stdin.flush()
            for statement, seconds in json.loads(process.stdout.readline()).items():
                best[name][statement] = min(best[name].get(statement, seconds), seconds)
    for process in workers.values():
        process.stdin.close()
        process.wait()
    print(f"this: {this}\nother: {args.against}\n")
    print(f"{'statement':40} {'this':>9} {'other':>9} {'ratio':>6}")
    for statement in STATEMENTS:
        ns = {name: (best[name][statement] - best[name]["pass"]) * 1e9 for name in workers}
        print(f"{statement:40} {ns['this']:8.1f}n {ns['other']:8.1f}n "
              f"{ns['this'] / ns['other']:6.2f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
