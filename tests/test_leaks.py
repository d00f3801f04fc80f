"""Reference counts and live objects: each wrapper pattern called 10,000
times leaves the reference counts of its arguments, the live GObjects of
every type, the host's live records and the interpreter's memory blocks
where they were.

Live GObjects are counted by the host (fenk.start_instance_count): GLib's
own instance count answers 0 unless GLib was built with debugging. The
measuring runs in a child process (this file run as a script), so that the
counting and the 10,000 calls stay out of the test process; the tests read
its results. Planted leaks of each kind show that each check reports them."""
import ctypes
import gc
import json
import os
import subprocess
import sys

import pytest

CALLS = 10000
WARM_UP = 200


def patterns():
    """name -> (setup() -> (call, arguments, cleanup)). call runs one
    pattern; arguments are the objects whose reference counts must hold."""
    import fenk
    import fenkcolor
    import fenkui
    from gi.repository import Gdk, GObject, Gtk

    image = fenk.Image(16, 16)
    layer = fenk.Layer(image, "layer", 16, 16)
    channel = fenk.Channel(image, "mask", 16, 16)
    rgb = fenkcolor.RGB(0.1, 0.2, 0.3, 1.0)
    hsv = rgb.to_hsv()
    text = "some text " * 3
    data = ["user data"]

    def constraint(*args):
        return True

    def sensitivity(value, user_data=None):
        return value != 2

    def raising(*args):
        raise ValueError("refused")

    def destroying(make):
        def call():
            make().destroy()
        return call

    def failing(make, error):
        def call():
            try:
                make()
            except error:
                pass
            else:
                raise AssertionError("no exception")
        return call

    table = {}

    # Constructors.
    table["plain constructor"] = (lambda: fenkui.ZoomModel, ())
    table["plain constructor, widget"] = (lambda: destroying(fenkui.Button), ())
    table["property constructor"] = (lambda: destroying(lambda: fenkui.Frame(text)), (text,))
    table["named-property constructor with callbacks"] = (
        lambda: destroying(lambda: fenkui.Dialog(text, None, help_func=constraint, help_id=text,
                                                 buttons=(text, 1))), (text, constraint))
    table["direct constructor"] = (lambda: destroying(lambda: fenkui.OffsetArea(32, 32)), ())
    table["constraint constructor"] = (
        lambda: destroying(lambda: fenkui.LayerComboBox(constraint, data)), (constraint, data))
    table["constraint that raises"] = (
        lambda: destroying(lambda: fenkui.ChannelComboBox(raising, data)), (raising, data))
    table["drawable preview keeps its drawable"] = (
        lambda: destroying(lambda: fenkui.DrawablePreview(layer)), (layer,))
    table["failed constructor"] = (
        lambda: failing(lambda: fenkui.Dialog(text, None, buttons=(text,)), RuntimeError), (text,))
    table["failed property constructor"] = (
        lambda: failing(lambda: fenkui.Ruler(data), TypeError), (data,))
    table["failed colour constructor"] = (
        lambda: failing(lambda: fenkui.ColorArea(color=hsv), TypeError), (hsv,))

    class PythonSelector(fenkui.ColorScales):
        pass

    table["refused selector of a Python class"] = (
        lambda: failing(lambda: fenkui.ColorSelector(PythonSelector, rgb, hsv, 0), RuntimeError),
        (rgb, hsv))

    # Methods on one widget each.
    def on(make, use, *arguments):
        def factory():
            widget = make()
            return lambda: use(widget)
        return factory, arguments

    table["string argument"] = on(fenkui.Browser, lambda w: w.show_message(text), text)
    table["owned string result"] = on(lambda: fenkui.PathEditor("t", "/tmp:/usr"), lambda w: w.get_path())
    table["borrowed string result"] = on(lambda: fenkui.NumberPairEntry(":", True, 0.0, 10.0),
                                         lambda w: w.get_default_text())
    table["GObject result"] = on(lambda: fenkui.DrawablePreview(layer), lambda w: w.get_area())
    table["new GObject result"] = on(
        lambda: GObject.new(GObject.type_from_name("FenkColorDisplayGamma")), lambda w: w.clone())
    table["new widget result"] = on(
        lambda: GObject.new(GObject.type_from_name("FenkColorDisplayGamma")),
        lambda w: w.configure().destroy())
    table["colour argument and result"] = on(fenkui.ColorArea, lambda w: (w.set_color(rgb), w.get_color()),
                                             rgb)
    table["two colour arguments"] = on(lambda: fenkui.ColorScale(Gtk.Orientation.HORIZONTAL, 0),
                                       lambda w: w.set_color(rgb, hsv), rgb, hsv)
    table["enumeration argument and result"] = on(
        fenkui.PageSelector, lambda w: (w.set_target(fenkui.PAGE_SELECTOR_TARGET_IMAGES), w.get_target()))
    payload = bytes(16 * 16 * 4)
    table["read buffer"] = on(lambda: fenkui.DrawablePreview(layer),
                              lambda w: w.draw_buffer(payload, 64), payload)
    colormap = bytearray(768)
    table["read buffer, colormap"] = on(fenkui.PreviewArea, lambda w: w.set_colormap(colormap, 256),
                                        colormap)
    pixels = bytearray(16 * 16 * 4)
    table["rewritten buffer"] = on(
        lambda: GObject.new(GObject.type_from_name("FenkColorDisplayGamma")),
        lambda w: w.convert(pixels, 16, 16, 4, 64), pixels)
    table["refused buffer"] = on(fenkui.PreviewArea,
                                 lambda w: failing(lambda: w.set_colormap(colormap, 257), ValueError)(),
                                 colormap)
    items = ("one", 1, "two", 2, text, 3)
    table["tuple of labels"] = on(lambda: fenkui.IntComboBox(items), lambda w: w.get_active(), items)
    table["sensitivity replaced"] = on(lambda: fenkui.IntComboBox(items),
                                       lambda w: w.set_sensitivity(sensitivity, data), sensitivity, data)
    table["host objects"] = on(fenkui.LayerComboBox,
                               lambda w: (w.set_active_layer(layer), w.get_active_layer()), layer)
    unlisted = fenk.Channel(image, "unlisted", 1, 1)
    table["host error"] = on(lambda: fenkui.ChannelComboBox(lambda i, c: c.ID != unlisted.ID),
                             lambda w: failing(lambda: w.set_active_channel(unlisted), fenk.error)(),
                             unlisted)
    gamma = GObject.new(GObject.type_from_name("FenkColorDisplayGamma"))
    table["add and remove a filter"] = on(fenkui.ColorDisplayStack,
                                          lambda w: (w.add(gamma), w.remove(gamma)), gamma)
    cursor = Gdk.Cursor.new_for_display(Gdk.Display.get_default(), Gdk.CursorType.CROSS)
    table["GObject argument"] = on(lambda: fenkui.DrawablePreview(layer),
                                   lambda w: w.set_default_cursor(cursor), cursor)

    table["new bytes result"] = on(lambda: fenkui.ZoomPreview(layer), lambda w: w.get_source())
    seen = []
    brush_names = ("Dot 1", "Round Hard 11")

    def brush_button():
        button = fenkui.BrushSelectButton()
        button.connect("brush-set", lambda *args: seen.append(args[-2]) or seen.clear())
        return button
    table["signal with an enumeration to a handler"] = on(
        brush_button, lambda w: w.set_brush(brush_names[w.get_brush()[0] == "Dot 1"], 50.0, 10,
                                            fenk.SCREEN_MODE))
    table["context colour"] = (
        lambda: lambda: fenk.context_set_foreground(fenk.context_get_background()), ())
    level = 128
    table["colour of levels"] = (lambda: lambda: fenkcolor.RGB(level, 0, 255, level), (level,))
    table["colour channel out of range"] = (
        lambda: failing(lambda: fenkcolor.HSV(0.5, 0.5, 0.5, 256), ValueError), ())
    procedure = "fenk-drawable-get-pixel"
    table["procedure record"] = (lambda: lambda: fenk.procedure_lookup(procedure), (procedure,))
    table["unknown procedure"] = (
        lambda: failing(lambda: fenk.procedure_lookup("no such procedure"), KeyError), ())

    # Module functions.
    table["module function"] = (lambda: lambda: fenkui.fenk_zoom_model_zoom_step(fenkui.ZOOM_IN, 1.0), ())
    table["module function, new object"] = (
        lambda: lambda: fenkui.fenk_enum_store_new_with_range(fenkui.ZoomType, 0, 2), ())
    return table


def planted_patterns():
    """Patterns with a planted leak of each kind the checks look for:
    name -> (setup, arguments, the problem expected)."""
    import fenk
    import fenkui

    kept = []
    gobject = ctypes.CDLL("libgobject-2.0.so.0")
    gobject.g_object_ref.argtypes = [ctypes.c_void_p]
    data = ["user data"]

    def extra_gobject_reference():
        # Destroyed, as the patterns above do: only the extra reference
        # keeps the widget alive.
        button = fenkui.Button()
        gobject.g_object_ref(hash(button))
        button.destroy()

    def lost_python_object():
        # A new object with one reference too many, as a wrapper that
        # forgets to drop a temporary leaves it.
        ctypes.pythonapi.Py_IncRef(ctypes.py_object(float(len(kept) + 0.5)))

    return {
        "planted: GObject reference": (lambda: extra_gobject_reference, (), "objects"),
        "planted: lost Python object": (lambda: lost_python_object, (), "blocks"),
        "planted: Python reference": (lambda: lambda: kept.append(data), (data,), "refs"),
        "planted: host record": (lambda: lambda: fenk.Image(1, 1), (), "records"),
    }


def measure(planted=False):
    """Runs every pattern (or the planted ones) and prints the results as
    JSON."""
    import fenk
    import fenkui  # noqa: F401
    from gi.repository import Gtk

    def settle():
        gc.collect()
        for _ in range(10000):
            if not Gtk.events_pending():
                break
            Gtk.main_iteration_do(False)
        gc.collect()

    fenk.start_instance_count()
    table = patterns() if not planted else {n: p[:2] for n, p in planted_patterns().items()}
    results = {}
    for name, (factory, arguments) in table.items():
        call = factory()
        for _ in range(WARM_UP):
            call()
        settle()
        refs = [sys.getrefcount(a) for a in arguments]
        objects, records = fenk.instance_counts(), fenk.live_object_count()
        blocks = sys.getallocatedblocks()
        for _ in range(CALLS):
            call()
        settle()
        blocks = sys.getallocatedblocks() - blocks
        after = fenk.instance_counts()
        refs_after = [sys.getrefcount(a) for a in arguments]
        results[name] = {
            "refs": [a - b for a, b in zip(refs_after, refs)],
            "records": fenk.live_object_count() - records,
            "blocks": blocks,
            "objects": {t: after.get(t, 0) - objects.get(t, 0) for t in set(after) | set(objects)
                        if after.get(t, 0) != objects.get(t, 0)},
        }
    print(json.dumps(results))


def run_measure(*argv):
    # The interpreter's own allocator counts its blocks (make valgrind sets
    # PYTHONMALLOC=malloc for its own process, which this one is not).
    env = {k: v for k, v in os.environ.items() if k != "PYTHONMALLOC"}
    run = subprocess.run([sys.executable, os.path.abspath(__file__), *argv], capture_output=True,
                         text=True, stdin=subprocess.DEVNULL, timeout=1800, env=env)
    assert run.returncode == 0, run.stderr[-4000:]
    return json.loads(run.stdout.strip().splitlines()[-1])


@pytest.fixture(scope="module")
def results():
    return run_measure()


def problems(result):
    """What the checks find in a pattern's result: {check: message}."""
    found = {}
    if result["refs"] != [0] * len(result["refs"]):
        found["refs"] = f"reference counts of the arguments moved: {result['refs']}"
    if result["records"] != 0:
        found["records"] = f"{result['records']} host records left"
    # A leak per call shows as a multiple of the calls; the toolkit's own
    # caches grow by a few at most.
    grown = {t: n for t, n in result["objects"].items() if abs(n) >= CALLS // 100}
    if grown:
        found["objects"] = f"live objects after {CALLS} calls: {grown}"
    # Objects that nothing refers to any more but that were never freed:
    # the interpreter's memory blocks (a few dozen come and go).
    if result["blocks"] >= CALLS // 10:
        found["blocks"] = f"{result['blocks']} memory blocks of the interpreter left"
    return found


def pattern_names():
    # The names without running the setup: read from the source.
    import ast
    import inspect
    tree = ast.parse(inspect.getsource(patterns))
    names = []
    for node in ast.walk(tree):
        if (isinstance(node, ast.Subscript) and isinstance(node.value, ast.Name)
                and node.value.id == "table" and isinstance(node.ctx, ast.Store)
                and isinstance(node.slice, ast.Constant)):
            names.append(node.slice.value)
    return names


@pytest.mark.parametrize("name", pattern_names())
def test_pattern_leaves_no_reference_and_no_object(results, name):
    assert problems(results[name]) == {}


def test_planted_leaks_are_reported():
    """Each check reports its own kind of planted leak, and only that."""
    results = run_measure("planted")
    expected = {name: kind for name, (_, _, kind) in planted_patterns().items()}
    assert {name: set(problems(result)) for name, result in results.items()} == \
        {name: {kind} for name, kind in expected.items()}


if __name__ == "__main__":
    measure(planted=sys.argv[1:] == ["planted"])
