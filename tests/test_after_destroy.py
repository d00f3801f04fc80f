"""Widgets after destroy(): the wrapper lives on, the children and models are
gone. Every widget class of the module is made, destroyed, and then every
readable property read and every writable one written with another valid
value; and the host functions that call into Python are held against a
callback that destroys their widget. Each case ends with its normal result
or a clean Python exception, with no GLib warning or critical.

The same cases run once more in a child process with G_DEBUG=fatal-criticals,
so that a critical from any domain aborts, and a crash is that process's
alone. (The methods of every class after destroy are the fuzzer's: its
"disposed" self, tools/fuzz.py.)"""
import contextlib
import ctypes
import ctypes.util
import os
import signal
import subprocess
import sys
import textwrap

import pytest

import fenk
import fenkcolor
import fenkui
from conftest import pump
from fenkui import _samples
from gi.repository import Gdk, GLib, GObject, Gtk

CHILD_ENV = "FENKUI_AFTER_DESTROY_CHILD"

# Exceptions that count as a clean refusal.
CLEAN = (TypeError, ValueError, OverflowError, RuntimeError, NotImplementedError, fenk.error)


GLIB = ctypes.CDLL(ctypes.util.find_library("glib-2.0") or "libglib-2.0.so.0")
LEVEL_CRITICAL, LEVEL_WARNING = 1 << 3, 1 << 4


@contextlib.contextmanager
def glib_messages():
    """The GLib criticals and warnings of the toolkit, the bindings and the
    host (whose messages have no domain) while in the block."""
    seen = []
    levels = GLib.LogLevelFlags.LEVEL_CRITICAL | GLib.LogLevelFlags.LEVEL_WARNING
    domains = ("", "Gtk", "Gdk", "GLib", "GLib-GObject", "GdkPixbuf", "Pango")
    handlers = [(d, GLib.log_set_handler(d, levels, lambda d, l, m, _: seen.append(m), None))
                for d in domains]
    try:
        yield seen
    finally:
        for domain, handler in handlers:
            GLib.log_remove_handler(domain, handler)


@pytest.fixture
def no_criticals():
    """Fails the test on any GLib critical or warning."""
    with glib_messages() as seen:
        yield seen
    assert not seen


def plant_message(level):
    """A message of the host's own kind (no domain), as C code logs it."""
    GLIB.g_log(None, ctypes.c_int(level), b"%s", b"planted fault")


@pytest.fixture(scope="module")
def layer():
    image = fenk.Image(16, 16)
    yield fenk.Layer(image, "layer", 16, 16)
    image.delete()


# --------------------------------------------------------------- samples

def widget_classes(module=fenkui):
    """The module's widget classes, read from its class records."""
    return {name: getattr(module, name) for name in _samples.records()
            if issubclass(getattr(module, name), Gtk.Widget)}


RGB, HSV = _samples.RGB, _samples.HSV

# Widgets that hold the widget of a case (a unit menu's size entry), kept
# for the module and destroyed after it.
HELD = []


@pytest.fixture(scope="module", autouse=True)
def destroy_held():
    yield
    for widget in HELD:
        if isinstance(widget, Gtk.Widget):
            widget.destroy()
    HELD.clear()


def record_name(cls):
    """The class of the module that cls is or derives from, by name."""
    records = _samples.records()
    return next(c.__name__ for c in cls.__mro__
                if c.__module__ == "fenkui" and c.__name__ in records)


def make(cls, layer):
    """A widget of cls (or of a subclass, for the abstract ones), as the
    sample of its class record makes one."""
    name = record_name(cls)
    widget = _samples.make(name, cls, drawable=layer, keep=HELD)
    assert isinstance(widget, cls), f"the sample of {name} made a {type(widget).__name__}"
    return widget


# ------------------------------------------------------------ other values

# Valid values of string properties that name something: the host takes
# nothing else, and a name it refuses reaches no code.
NAMES = {
    "brush-name": ("Dot 1", "Round Soft 15"),
    "font-name": ("Serif", "Monospace"),
    "gradient-name": ("Sea", "Fire"),
    "palette-name": ("Greys", "Earth"),
    "pattern-name": ("Moss", "Sand"),
    "path": ("/tmp" + os.pathsep + "/", "/"),
    "writable-path": ("/", "/tmp"),
    "separators": (",", ":"),
}
# The flag that tells a flags value from another, where not the lowest.
FLAG_BITS = {"drag-mask": Gdk.ModifierType.BUTTON1_MASK}


def other_number(pspec, current):
    for candidate in (current + 1, current - 1, (pspec.minimum + pspec.maximum) / 2):
        if pspec.minimum <= candidate <= pspec.maximum and candidate != current:
            return type(current)(candidate) if isinstance(current, int) else float(candidate)
    return pspec.minimum


def other_value(pspec, current):
    """A valid value of the property other than current; None when there is
    none simple enough to make."""
    value_type = pspec.value_type
    fundamental = value_type.fundamental
    if fundamental == GObject.TYPE_BOOLEAN:
        return not current
    if fundamental in (GObject.TYPE_INT, GObject.TYPE_UINT, GObject.TYPE_LONG, GObject.TYPE_ULONG,
                       GObject.TYPE_INT64, GObject.TYPE_UINT64, GObject.TYPE_FLOAT,
                       GObject.TYPE_DOUBLE):
        return other_number(pspec, current)
    if fundamental == GObject.TYPE_STRING:
        names = NAMES.get(pspec.name, ("other", "another"))
        return next(name for name in names if name != current)
    if fundamental == GObject.TYPE_ENUM:
        values = pspec.enum_class.__enum_values__
        return next((v for k, v in sorted(values.items()) if v != current), None)
    if fundamental == GObject.TYPE_FLAGS:
        bit = FLAG_BITS.get(pspec.name) or min(v for v in pspec.flags_class.__flags_values__ if v)
        return pspec.flags_class(int(current) ^ int(bit))
    if value_type == fenkcolor.RGB.__gtype__:
        return fenkcolor.RGB(0.9, 0.1, 0.3, 0.5)
    if fundamental == GObject.TYPE_OBJECT and not value_type.is_abstract():
        try:
            return GObject.new(value_type)
        except (TypeError, RuntimeError):
            return None
    return None


# Properties of the toolkit that give criticals after destroy on its own
# widgets as well: the icons of a plain Gtk.Entry.
TOOLKIT_FAULTS = {("GtkEntry", "primary-icon-pixbuf"), ("GtkEntry", "secondary-icon-pixbuf")}


def readable(pspec):
    return (pspec.flags & GObject.ParamFlags.READABLE
            and pspec.value_type.fundamental != GObject.TYPE_POINTER
            and (pspec.owner_type.name, pspec.name) not in TOOLKIT_FAULTS)


def writable(pspec):
    # Only the host's own are written: writing the toolkit's (a parent, a
    # style) would test the toolkit.
    return (pspec.flags & GObject.ParamFlags.WRITABLE
            and not pspec.flags & GObject.ParamFlags.CONSTRUCT_ONLY
            and pspec.value_type.fundamental != GObject.TYPE_POINTER
            and pspec.owner_type.name.startswith("Fenk"))


def exercise_properties(widget):
    """Reads and writes the properties of a destroyed widget: each ends
    with its value or a clean exception."""
    for pspec in widget.list_properties():
        if not readable(pspec):
            continue
        try:
            current = widget.get_property(pspec.name)
        except CLEAN:
            continue
        value = other_value(pspec, current) if writable(pspec) else None
        if value is None:
            continue
        try:
            widget.set_property(pspec.name, value)
            widget.get_property(pspec.name)
        except CLEAN:
            pass


CLASSES = widget_classes()


def show(widget):
    """Puts the widget on the screen (realized, mapped, drawn); the window
    to destroy afterwards, if one was made."""
    window = None
    if isinstance(widget, Gtk.Window):
        widget.show_all()
    else:
        window = Gtk.Window()
        window.add(widget.get_parent() or widget)
        window.show_all()
    pump()
    return window


@pytest.mark.parametrize("shown", [False, True], ids=["alone", "shown"])
@pytest.mark.parametrize("name", sorted(CLASSES))
def test_properties_after_destroy(no_criticals, layer, name, shown):
    widget = make(CLASSES[name], layer)
    window = show(widget) if shown else None
    widget.destroy()
    pump()
    exercise_properties(widget)
    exercise_properties(widget)  # a second time, on what the first left
    if window:
        window.destroy()
        pump()


# ------------------------------------------- getters give the last state

# What a plug-in reads after closing its dialog is what the widget showed:
# every getter of the module's classes, and every property of the host's
# own, gives after destroy() the value it gave before. Only what gives the
# widget's toolkit parts (a child widget, a model, an image) may refuse: a
# clean exception, or None.
# The getters that take arguments, and what to call them with.
GETTER_ARGS = {
    "SizeEntry.get_value": [(0,), (1,)], "SizeEntry.get_refval": [(0,), (1,)],
    "SizeEntry.get_help_widget": [(0,)],
    "PageSelector.get_page_thumbnail": [(0,), (2,)], "PageSelector.get_page_label": [(0,), (2,)],
    "PathEditor.get_dir_writable": [("/tmp",), ("/",)],
}
# A state other than the one a new widget has, where writing the host's
# properties does not give one.
PREPARE = {
    "PageSelector": lambda w: (w.set_n_pages(3), w.set_page_label(2, "last"), w.select_page(1)),
    "PathEditor": lambda w: w.set_dir_writable("/tmp", True),
    "SizeEntry": lambda w: (w.set_refval_boundaries(0, 0, 1000), w.set_refval(0, 250.0)),
    "ProcBrowserDialog": lambda w: next(v for v in all_children([w]) if isinstance(v, Gtk.TreeView))
    .get_selection().select_path(Gtk.TreePath.new_first()),
}


def getters(widget):
    """name -> (record name, bound method) of the getters of the module's
    classes that the widget has."""
    found = {}
    for cls in type(widget).__mro__:
        if cls.__module__ != "fenkui":
            continue
        for method in vars(cls):
            record = f"{cls.__name__}.{method}"
            if method.startswith(("get_", "has_")) and record in fenkui._fenkui._records:
                found.setdefault(method, (record, getattr(widget, method)))
    return found


def comparable(value):
    if isinstance(value, GObject.Object):
        return ("object", id(value))
    if isinstance(value, (tuple, list)):
        return tuple(comparable(v) for v in value)
    return value


def read_state(widget):
    """{what: value or the exception's type} of every getter and host property."""
    state = {}
    for method, (record, getter) in getters(widget).items():
        for args in GETTER_ARGS.get(record, [()]):
            try:
                state[(record, args)] = comparable(getter(*args))
            except CLEAN as error:
                state[(record, args)] = type(error)
    for pspec in widget.list_properties():
        if readable(pspec) and pspec.owner_type.name.startswith("Fenk"):
            try:
                state[("props", pspec.name)] = comparable(widget.get_property(pspec.name))
            except CLEAN as error:
                state[("props", pspec.name)] = type(error)
    return state


def set_other_values(widget):
    for pspec in widget.list_properties():
        if readable(pspec) and writable(pspec) and not isinstance(widget, fenkui.SizeEntry):
            value = other_value(pspec, widget.get_property(pspec.name))
            if value is not None:
                with contextlib.suppress(*CLEAN):
                    widget.set_property(pspec.name, value)


def changed_by_destroy(before, after):
    """What a getter or property gives differently after destroy; a getter
    that needs the toolkit parts may refuse or give None."""
    changed = {}
    for key, value in before.items():
        now = after[key]
        if now == value:
            continue
        is_part = isinstance(value, tuple) and value[:1] == ("object",)
        if is_part and (now is None or (isinstance(now, type) and issubclass(now, CLEAN))):
            continue
        changed[key] = (value, now)
    return changed


@pytest.mark.parametrize("shown", [False, True], ids=["alone", "shown"])
@pytest.mark.parametrize("name", sorted(CLASSES))
def test_getters_after_destroy_give_the_last_state(no_criticals, layer, name, shown):
    widget = make(CLASSES[name], layer)
    set_other_values(widget)
    PREPARE.get(name, lambda w: None)(widget)
    window = show(widget) if shown else None
    before = read_state(widget)
    widget.destroy()
    pump()
    assert changed_by_destroy(before, read_state(widget)) == {}
    if window:
        window.destroy()
        pump()


def test_a_getter_that_forgets_is_reported():
    before = {("ColorButton.get_color", ()): RGB, ("Preview.get_area", ()): ("object", 1),
              ("Preview.get_controls", ()): ("object", 2)}
    after = {("ColorButton.get_color", ()): fenkcolor.RGB(0.0, 0.0, 0.0, 0.0),
             ("Preview.get_area", ()): None, ("Preview.get_controls", ()): RuntimeError}
    assert changed_by_destroy(before, after) == {
        ("ColorButton.get_color", ()): (RGB, fenkcolor.RGB(0.0, 0.0, 0.0, 0.0))}

@contextlib.contextmanager
def planted_sample(name, sample):
    """The class record of name with another sample, for the block."""
    record = fenkui._fenkui._records[name]
    kept = record["sample"]
    record["sample"] = sample
    try:
        yield
    finally:
        record["sample"] = kept


def test_every_widget_class_has_a_case():
    """The cases follow the module's class records: every widget class is
    one of them, and a sample that cannot make its class fails its case."""
    module_widgets = {name for name, cls in vars(fenkui._fenkui).items()
                      if isinstance(cls, type) and cls.__module__ == "fenkui"
                      and issubclass(cls, Gtk.Widget)}
    assert module_widgets == set(CLASSES)
    assert {"Browser", "ColorButton", "PageSelector", "ZoomPreview", "BrushSelectButton"} <= set(CLASSES)
    assert not {"ZoomModel", "IntStore", "ColorDisplayStack"} & set(CLASSES)
    # Planted faults: a sample that does not make its class at all, and
    # one that makes another class.
    with planted_sample("MemsizeEntry", "cls()"), pytest.raises(TypeError):
        make(fenkui.MemsizeEntry, None)
    with planted_sample("MemsizeEntry", "fenkui.ChainButton(fenkui.CHAIN_TOP)"), \
            pytest.raises(AssertionError, match="the sample of MemsizeEntry made a ChainButton"):
        make(fenkui.MemsizeEntry, None)


def test_other_values_differ_and_are_valid():
    """The derived values differ from the current ones and are accepted."""
    button = fenkui.ChainButton(fenkui.CHAIN_TOP)
    ruler = fenkui.Ruler(Gtk.Orientation.HORIZONTAL, 0.0, 100.0, 100.0)
    select = fenkui.PatternSelectButton()
    area = fenkui.ColorArea(RGB, fenkui.COLOR_AREA_FLAT, 0)
    pages = fenkui.PageSelector()
    for widget in (button, ruler, select, area, pages):
        for pspec in widget.list_properties():
            if not (readable(pspec) and writable(pspec)):
                continue
            current = widget.get_property(pspec.name)
            value = other_value(pspec, current)
            assert value is not None and value != current, pspec.name
            widget.set_property(pspec.name, value)
            assert widget.get_property(pspec.name) == value, pspec.name
        widget.destroy()


# ------------------------------------------- a callback destroys the widget

def destroy_on_selection_changed():
    selector = fenkui.PageSelector()
    selector.set_n_pages(4)
    selector.connect("selection-changed", lambda s: s.destroy())
    selector.select_range("1-2")
    assert selector.get_selected_range() == "1-2"  # what it had when destroyed


def notebook_page_destroys_notebook():
    notebook = fenkui.ColorNotebook(fenkui.ColorNotebook, RGB, HSV, fenkui.COLOR_SELECTOR_RED)

    class Destroying(fenkui.ColorScales):
        def __init__(self):
            super().__init__(fenkui.ColorScales, RGB, HSV, fenkui.COLOR_SELECTOR_RED)
            notebook.destroy()

    assert notebook.set_has_page(Destroying, True) is None
    notebook.set_has_page(Destroying, False)


def filter_empties_cloned_stack():
    """Cloning a filter of Python runs its __init__, which here empties the
    stack being copied: the copy still gets both filters."""
    stack, filters = fenkui.ColorDisplayStack(), []

    class Emptying(fenkui.ColorDisplay):
        def __init__(self):
            super().__init__()
            for display in filters:
                stack.remove(display)

    gamma = GObject.new(GObject.type_from_name("FenkColorDisplayGamma"), gamma=2.0)
    filters += [Emptying(), gamma]
    for display in filters:
        stack.add(display)
    copy = stack.clone()
    pixels = bytearray(range(8))
    stack.convert(pixels, 2, 1, 4, 8)
    assert pixels == bytearray(range(8))  # emptied
    copy.convert(pixels, 2, 1, 4, 8)
    assert pixels != bytearray(range(8))  # the gamma filter's copy


def open_chooser_in_window():
    """A select button in a window, with its chooser open: the window holds
    the button's only reference."""
    window = Gtk.Window()
    button = fenkui.PatternSelectButton(pattern_name="Moss")
    window.add(button)
    button.get_children()[0].clicked()
    chooser = next(w for w in Gtk.Window.list_toplevels() if w.get_title() == "Pattern Selection")
    gone = []
    button.weak_ref(lambda: gone.append(True))
    return window, button, chooser, gone


def closing_handler_drops_the_button():
    """The chooser's Close ends the selection; a handler of that drops the
    button while the button is still reporting."""
    window, button, chooser, gone = open_chooser_in_window()
    close = next(w for w in all_children([chooser])
                 if isinstance(w, Gtk.Button) and w.get_label() == "_Close")
    button.connect("notify::select-callback", lambda b, p: window.destroy())
    del button
    close.clicked()
    assert gone


def choice_handler_drops_the_button():
    """A row activated in the chooser is a choice, then the chooser closes;
    a handler of the choice drops the button in between."""
    window, button, chooser, gone = open_chooser_in_window()
    view = next(w for w in all_children([chooser]) if isinstance(w, Gtk.TreeView))
    row = next(r for r in view.get_model() if r[0] == "Sand")
    button.connect("resource-set", lambda b, name, closing: window.destroy())
    del button
    view.row_activated(row.path, view.get_column(0))
    assert gone


def all_children(widgets):
    for widget in widgets:
        yield widget
        if isinstance(widget, Gtk.Container):
            yield from all_children(widget.get_children())


CALLBACK_DESTROYS = [
    ("page selector select_range", destroy_on_selection_changed),
    ("colour notebook set_has_page", notebook_page_destroys_notebook),
    ("display stack clone", filter_empties_cloned_stack),
    ("select button closing", closing_handler_drops_the_button),
    ("select button choice", choice_handler_drops_the_button),
]


@pytest.mark.parametrize("case", [c[1] for c in CALLBACK_DESTROYS], ids=[c[0] for c in CALLBACK_DESTROYS])
def test_callback_destroys_widget(no_criticals, case):
    case()


# ------------------------------------------------------ faults found, rows

SELECT_NAMES = [
    (fenkui.PatternSelectButton, "pattern", "Moss", "Sand"),
    (fenkui.FontSelectButton, "font", "Serif", "Monospace"),
    (fenkui.GradientSelectButton, "gradient", "Sea", "Fire"),
    (fenkui.PaletteSelectButton, "palette", "Greys", "Earth"),
]


@pytest.mark.parametrize("cls, kind, first, other", SELECT_NAMES, ids=[r[1] for r in SELECT_NAMES])
def test_select_button_name_after_destroy(no_criticals, cls, kind, first, other):
    button = cls(**{f"{kind}_name": first})
    button.destroy()
    getattr(button, f"set_{kind}")(other)  # wrote the freed label
    assert getattr(button, f"get_{kind}")() == first


def test_brush_select_button_after_destroy(no_criticals):
    button = fenkui.BrushSelectButton(brush_name="Dot 1")
    button.destroy()
    button.set_brush("Round Soft 15", 20.0, 5, 0)
    assert button.get_brush()[0] == "Dot 1"


def test_color_button_keeps_its_state_after_destroy(no_criticals):
    button = fenkui.ColorButton("t", 16, 16, RGB, fenkui.COLOR_AREA_SMALL_CHECKS)
    button.set_update(True)
    button.destroy()  # its colour area goes with its children
    assert (button.get_color(), button.props.color) == (RGB, RGB)
    assert (button.props.type, button.has_alpha(), button.get_update()) == \
        (fenkui.COLOR_AREA_SMALL_CHECKS, True, True)
    button.set_color(fenkcolor.RGB(1.0, 1.0, 1.0, 1.0))  # refused: nothing shows it
    assert button.get_color() == RGB


# ---------------------------------------------------------- the child run

def run_with_fatal_criticals(path):
    env = dict(os.environ, G_DEBUG="fatal-criticals", **{CHILD_ENV: "1"})
    return subprocess.run([sys.executable, "-m", "pytest", "-q", "-p", "no:cacheprovider", path],
                          env=env, capture_output=True, text=True, stdin=subprocess.DEVNULL,
                          timeout=300)


@pytest.mark.skipif(bool(os.environ.get(CHILD_ENV)), reason="the child itself")
def test_cases_with_fatal_criticals():
    result = run_with_fatal_criticals(__file__)
    assert result.returncode == 0, result.stdout[-6000:] + result.stderr[-3000:]


@pytest.mark.skipif(bool(os.environ.get(CHILD_ENV)), reason="the child itself")
def test_checks_fire_on_a_planted_fault(tmp_path):
    """A warning reaches the fixture's list; a critical ends the child."""
    with glib_messages() as seen:
        plant_message(LEVEL_WARNING)
    assert seen == ["planted fault"]
    planted = tmp_path / "test_planted.py"
    planted.write_text(textwrap.dedent(f"""\
        import ctypes
        def test_critical():
            glib = ctypes.CDLL({GLIB._name!r})
            glib.g_log(None, ctypes.c_int({LEVEL_CRITICAL}), b"%s", b"planted fault")
        """))
    result = run_with_fatal_criticals(str(planted))
    assert result.returncode == -signal.SIGTRAP, result.stdout[-3000:]
