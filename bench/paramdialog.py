"""Figure 8, parameter dialog: a dialog of 30 parameters made by
fenkui.ParamDialog from its list, built, shown and drawn once (its first
frame), against the same dialog built by hand from the same widgets (the
module's combo boxes, colour and select buttons, GTK's spin buttons, scales,
entries and check buttons, labels with mnemonics in a grid in a scrolled
window of a fenkui.Dialog) as a plug-in writes it without the list. Goal: at
most 1.2 times the hand-built dialog.

Each round builds one dialog of each kind in turn, shows it, runs the main
loop until its first frame is drawn and destroys it; the best round counts.
The list's dialog reads its last values too (the state folder is empty).
"""
import os
import tempfile
import time

import fenk
import fenkcolor
import fenkui
from gi.repository import Gtk

from timing import Row

MODES = [("Normal", fenk.NORMAL_MODE), ("Screen", fenk.SCREEN_MODE),
         ("Multiply", fenk.MULTIPLY_MODE)]


def parameters():
    """Thirty parameters: three layers, six spin buttons, six sliders, three
    toggles, three texts, three options, three colours and three resources."""
    P = fenkui.Param
    params = []
    for i in range(3):
        params += [P.layer(f"layer{i}", f"_Layer {i}"),
                   P.int(f"count{i}", f"Co_unt {i}", 3, 0, 100),
                   P.float(f"gamma{i}", f"_Gamma {i}", 1.0, 0.1, 4.0),
                   P.slider(f"opacity{i}", f"_Opacity {i}", 75.0, 0.0, 100.0, digits=1),
                   P.int(f"radius{i}", f"_Radius {i}", 5, 0, 100, slider=True),
                   P.toggle(f"merge{i}", f"_Merge {i}"),
                   P.text(f"title{i}", f"_Title {i}", "hello"),
                   P.option(f"mode{i}", f"_Mode {i}", MODES, default=fenk.SCREEN_MODE),
                   P.color(f"glow{i}", f"Gl_ow {i}", fenkcolor.RGB(1.0, 1.0, 0.75)),
                   P.pattern(f"pattern{i}", f"_Pattern {i}")]
    return params


def by_list():
    dialog = fenkui.ParamDialog("Bench", "bench-params", parameters())
    return dialog.dialog


def by_hand():
    """The dialog a plug-in writes without the list: the same widgets."""
    dialog = fenkui.Dialog("Bench", "bench-params", buttons=(
        "_Reset", 1, "_Cancel", Gtk.ResponseType.CANCEL, "_OK", Gtk.ResponseType.OK))
    grid = Gtk.Grid(column_spacing=12, row_spacing=6)
    row = 0

    def add(text, widget, target=None):
        nonlocal row
        label = Gtk.Label(label=text, use_underline=True, xalign=0.0,
                          mnemonic_widget=target or widget)
        grid.attach(label, 0, row, 1, 1)
        grid.attach(widget, 1, row, 1, 1)
        widget.set_hexpand(True)
        row += 1

    def spin(value, lower, upper, step, digits):
        adjustment = Gtk.Adjustment(value=value, lower=lower, upper=upper, step_increment=step,
                                    page_increment=step * 10)
        return Gtk.SpinButton(adjustment=adjustment, climb_rate=step, digits=digits)

    def slider(value, lower, upper, step, digits):
        box = Gtk.Box(spacing=6)
        spinner = spin(value, lower, upper, step, digits)
        scale = Gtk.Scale(orientation=Gtk.Orientation.HORIZONTAL,
                          adjustment=spinner.get_adjustment(), draw_value=False, digits=digits)
        box.pack_start(scale, True, True, 0)
        box.pack_start(spinner, False, False, 0)
        return box, scale

    for i in range(3):
        add(f"_Layer {i}", fenkui.LayerComboBox())
        add(f"Co_unt {i}", spin(3, 0, 100, 1, 0))
        add(f"_Gamma {i}", spin(1.0, 0.1, 4.0, 0.01, 2))
        box, scale = slider(75.0, 0.0, 100.0, 0.1, 1)
        add(f"_Opacity {i}", box, scale)
        box, scale = slider(5, 0, 100, 1, 0)
        add(f"_Radius {i}", box, scale)
        check = Gtk.CheckButton(label=f"_Merge {i}", use_underline=True)
        grid.attach(check, 1, row, 1, 1)
        row += 1
        add(f"_Title {i}", Gtk.Entry(text="hello"))
        combo = fenkui.IntComboBox(tuple(x for n, (label, _v) in enumerate(MODES)
                                         for x in (label, n)))
        combo.set_active(1)
        add(f"_Mode {i}", combo)
        button = fenkui.ColorButton(f"Glow {i}", 64, 26, fenkcolor.RGB(1.0, 1.0, 0.75))
        button.set_halign(Gtk.Align.START)
        add(f"Gl_ow {i}", button)
        add(f"_Pattern {i}", fenkui.PatternSelectButton(f"Pattern {i}"))
    scroller = Gtk.ScrolledWindow(hscrollbar_policy=Gtk.PolicyType.NEVER,
                                  propagate_natural_height=True, propagate_natural_width=True)
    scroller.set_max_content_height(508)
    scroller.add(grid)
    body = Gtk.Box(border_width=12)
    body.pack_start(scroller, True, True, 0)
    dialog.get_content_area().pack_start(body, True, True, 0)
    return dialog


def first_frame(make):
    """Seconds from nothing to the dialog's first frame drawn."""
    drawn = []
    start = time.perf_counter()
    dialog = make()
    dialog.connect_after("draw", lambda *a: drawn.append(1))
    dialog.show_all()
    while not drawn:
        Gtk.main_iteration_do(True)
    took = time.perf_counter() - start
    dialog.destroy()
    while Gtk.events_pending():
        Gtk.main_iteration_do(False)
    return took


def run(quick):
    with tempfile.TemporaryDirectory() as state:
        saved = os.environ.get("XDG_STATE_HOME")
        os.environ["XDG_STATE_HOME"] = state
        image = fenk.Image(200, 100)
        for name in ("Background", "Title", "Shadow"):
            fenk.Layer(image, name, 200, 100)
        try:
            for make in (by_list, by_hand):  # the first of each is slower
                first_frame(make)
            rounds = 4 if quick else 15
            best = {"list": float("inf"), "hand": float("inf")}
            for _ in range(rounds):
                best["list"] = min(best["list"], first_frame(by_list))
                best["hand"] = min(best["hand"], first_frame(by_hand))
        finally:
            image.delete()
            if saved is None:
                del os.environ["XDG_STATE_HOME"]
            else:
                os.environ["XDG_STATE_HOME"] = saved
    ratio = best["list"] / best["hand"]
    return [Row("7 param dialog", "ParamDialog, 30 parameters", f"{best['list'] * 1e3:.1f} ms",
                "the same built by hand", f"{best['hand'] * 1e3:.1f} ms", ratio, "<= 1.2",
                ratio <= 1.2)]
