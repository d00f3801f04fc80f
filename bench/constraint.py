"""Figure 4, constraint filtering: fenkui.ImageComboBox(constraint) over
1,000, 10,000 and 100,000 open images against a plain Python loop that
calls the same constraint on the images' objects.
A first row shows the widget's fixed cost against GTK's own combo box.

The constraint asks what a plug-in would ask (the image's width). The goal
is on the filtering itself: a constraint that no image passes, so that the
combo box adds no rows and its cost over the loop is the bridge from the
host to Python (a new host image object per candidate, as the design asks)
and the widget's own fixed cost. A row without a goal lets one image in 10
pass: what the rows of the combo box cost on top.
"""
import gc
import time

import fenk
import fenkui

from timing import Row

SIZES = (1_000, 10_000, 100_000)
QUICK_SIZES = (1_000, 10_000)
GOAL = 1.5


def width_of(index):
    # 2 for one image in 10, 1 for the rest.
    return 1 + (index % 10 == 0)


def ms(seconds):
    return f"{seconds * 1e3:.2f} ms"


def run(quick):
    rows = [widget_alone(20 if quick else 200)]
    for n in QUICK_SIZES if quick else SIZES:
        rounds = 3 if quick else (5 if n >= 100_000 else 15)
        images = [fenk.Image(width_of(i), 1) for i in range(n)]
        try:
            rows.extend(measure(images, rounds))
        finally:
            for image in images:
                image.delete()
    return rows


def widget_alone(rounds):
    """The fixed cost: ImageComboBox(constraint) before this figure opens its
    images, against a bare Gtk.ComboBox made through gi (the GTK class that
    the combo box derives from, with nothing of ours), side by side."""
    from gi.repository import Gtk

    open_now = len(fenk.image_list())
    constraint = lambda image: False  # noqa: E731
    best = {"ours": float("inf"), "gtk": float("inf")}
    gc.disable()
    try:
        for _ in range(rounds):
            start = time.perf_counter()
            combo = fenkui.ImageComboBox(constraint)
            best["ours"] = min(best["ours"], time.perf_counter() - start)
            combo.destroy()
            start = time.perf_counter()
            bare = Gtk.ComboBox()
            best["gtk"] = min(best["gtk"], time.perf_counter() - start)
            bare.destroy()
    finally:
        gc.enable()
    return Row("4 constraint", f"ImageComboBox, {open_now:,} images open: the widget alone",
               ms(best["ours"]), "Gtk.ComboBox() through gi", ms(best["gtk"]),
               best["ours"] / best["gtk"])


def measure(images, rounds):
    cases = [("none", 3), ("1 in 10", 2)]
    constraints = {name: (lambda image, least=least: image.width >= least)
                   for name, least in cases}
    best_combo = {name: float("inf") for name, _ in cases}
    best_loop = dict(best_combo)
    rows_made = {}
    gc.disable()
    try:
        for _ in range(rounds):
            for name, _ in cases:
                constraint = constraints[name]
                start = time.perf_counter()
                combo = fenkui.ImageComboBox(constraint)
                best_combo[name] = min(best_combo[name], time.perf_counter() - start)
                rows_made[name] = len(combo.get_model())
                combo.destroy()
                start = time.perf_counter()
                passed = [image for image in images if constraint(image)]
                best_loop[name] = min(best_loop[name], time.perf_counter() - start)
                assert len(passed) == rows_made[name], (name, len(passed), rows_made[name])
    finally:
        gc.enable()

    rows = []
    for name, _ in cases:
        ratio = best_combo[name] / best_loop[name]
        with_goal = name == "none"
        rows.append(Row("4 constraint",
                        f"ImageComboBox, {len(images):,} images, {rows_made[name]:,} pass",
                        ms(best_combo[name]), "Python loop, same constraint",
                        ms(best_loop[name]), ratio, f"<= {GOAL}" if with_goal else "-",
                        ratio <= GOAL if with_goal else None))
    return rows
