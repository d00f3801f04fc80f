"""Re-entrancy cases: every signal of the module's classes and every callback
the module takes, with handlers that destroy the widget, drop its last
Python reference, call __init__ again, raise, return a wrong type or call
the triggering method again.

Run as a script with case names, it runs them one after the other in this
process and reports each on stdout ("RESULT<tab>name<tab>outcome"), with a marker
on stderr before each case so that what a case printed can be told apart.
test_reentrancy.py runs it in subprocesses with G_DEBUG=fatal-criticals.
"""
import faulthandler
import gc
import os
import sys
import weakref

import fenk
import fenkcolor
import fenkui
from fenkui import _samples
from gi.repository import Gdk, GObject, Gtk

from dialogs_fixtures import descendants, find

BEHAVIOURS = ("destroy", "drop", "reinit", "raise", "wrong-type", "again")


class PlantedError(Exception):
    """Raised by the handlers of the "raise" behaviour."""


class WrongType:
    """A result that is no boolean, no number and no string, and has no truth value."""

    def __bool__(self):
        raise TypeError("a WrongType has no truth value")

    def __int__(self):
        raise TypeError("a WrongType is no number")


def pump():
    while Gtk.events_pending():
        Gtk.main_iteration_do(False)


def dispose(obj):
    if isinstance(obj, Gtk.Widget):
        obj.destroy()
    else:
        obj.run_dispose()


class Counter:
    """Distinct values for triggers that only emit on a change."""

    def __init__(self):
        self.n = 0

    def __call__(self):
        self.n += 1
        return self.n


COUNT = Counter()


def rgb():
    n = COUNT()
    return fenkcolor.RGB((n % 97) / 97.0, 0.5, 0.25, 1.0)


# ------------------------------------------------------------------ recipes
#
# A recipe makes one signal fire: args are the constructor's arguments (also
# used by "reinit"), make(*args) builds the object, prepare(obj) readies it,
# and each of its triggers is one way, by a method or by a user's edit of a
# child, that the object comes to emit. A trigger is handed a getter of the
# object rather than the object, so that what it holds is what the caller
# of that method holds, and a handler's drop can be the last reference. A
# trigger given as (prepare, trigger) has a preparation of its own. make
# SAMPLE: the object as the sample of its class record makes it, with the
# sample's arguments. A signal without a recipe of its own is emitted on
# its class's sample (emission_recipe).

SAMPLE = object()
KEPT = []  # what the samples keep (a unit menu's size entry)


class Recipe:
    def __init__(self, make, triggers, args=(), prepare=None, kwargs=None):
        self.make, self.triggers, self.args = make, triggers, tuple(args)
        self.kwargs = kwargs or {}
        self.prepare = prepare


def class_of(gtype_name):
    """The name of the class record of a GType name, or None."""
    return next((name for name, record in _samples.records().items()
                 if record["gtype"] == gtype_name), None)


def made_by_sample(owner):
    """(make, args, kwargs) of the class of GType name owner, as its sample
    makes it; make(*args, **kwargs) makes one."""
    name = class_of(owner)
    called = _samples.arguments(name, drawable=new_layer(), keep=KEPT)
    if called is None:
        return (lambda: _samples.make(name, drawable=new_layer(), keep=KEPT)), (), {}
    return getattr(fenkui, name), called[0], called[1]


def size_entry(**props):
    return GObject.new(fenkui.SizeEntry, number_of_fields=2, unit=0, **props)


def size_entry_ready(entry):
    for field in (0, 1):
        entry.set_refval_boundaries(field, 0, 1000)
    entry.set_refval(0, 100.0)


def size_entry_spin(o, row):
    """Moves a spin button of field 0 as a user would: row 1 the value, 2 the refval."""
    entry = o()
    field_spins = [c for c in entry.get_children() if isinstance(c, Gtk.SpinButton)
                   and entry.child_get_property(c, "left-attach") == 1
                   and entry.child_get_property(c, "top-attach") == row]
    del entry
    spin = field_spins.pop()
    spin.set_value(spin.get_value() + COUNT() % 7 + 1)


def open_chooser(button):
    button.get_children()[0].clicked()
    gc.collect()
    windows = [w for w in Gtk.Window.list_toplevels()
               if w.get_title() == button.props.title and w.get_visible()]
    scrolled = windows[0].get_child().get_children()[0]
    return scrolled.get_child()


def choose_pattern(o):
    view = open_chooser(o())
    view.get_selection().select_path(Gtk.TreePath(COUNT() % 3 + 1))


def close_pattern_chooser(o):
    open_chooser(o())
    o().close_popup()


def new_layer():
    image = fenk.Image(8, 8)
    IMAGES.append(image)
    return fenk.Layer(image, "layer", 8, 8)


IMAGES = []


def delete_image(image):
    if image.ID in {i.ID for i in fenk.image_list()}:
        image.delete()


def path_text():
    n = COUNT()
    return "/tmp/a%d%s/tmp/b%d" % (n, os.pathsep, n)


def first_dir(o):
    return o().get_path().split(os.pathsep)[0]


def pick(o):
    button = o()
    if button.get_parent() is None:
        window = Gtk.Window()
        WINDOWS.append(window)
        window.add(button)
        window.show_all()
        pump()
    button.clicked()
    del button
    grab = Gtk.grab_get_current()
    if grab is None:
        raise Skip("the display refused the pointer grab")
    event = Gdk.Event.new(Gdk.EventType.BUTTON_PRESS)
    event.window = grab.get_window()
    event.button = 1
    event.x_root, event.y_root = 1, 1
    grab.event(event)


class Skip(Exception):
    pass


def hsv_args():
    color = fenkcolor.RGB(0.2, 0.4, 0.6, 1.0)
    return (fenkui.ColorScales, color, color.to_hsv(), fenkui.COLOR_SELECTOR_RED)


def child(o, cls, index=0):
    return find(o(), cls)[index]


def invalidate(o):
    o().invalidate()
    pump()


def display(name, **props):
    return lambda: GObject.new(GObject.type_from_name(name), **props)


def filter_of(stack):
    # The stack holds its filters; Python has no list of them: keep one.
    gamma = GObject.new(GObject.type_from_name("FenkColorDisplayGamma"), gamma=2.0)
    stack.add(gamma)
    stack.add(GObject.new(GObject.type_from_name("FenkColorDisplayContrast"), contrast=1.5))
    stack.first_filter = gamma


EXPLICIT_RECIPES = {
    ("FenkBrowser", "search"): Recipe(SAMPLE, {
        "type text": lambda o: child(o, Gtk.Entry).set_text("x%d" % COUNT()),
        # The other type than the one chosen: only a change searches.
        "choose a search type": lambda o: child(o, Gtk.ComboBox).set_active(
            1 - child(o, Gtk.ComboBox).get_active()),
    }, prepare=lambda b: b.add_search_types(("by name", 4), ("by blurb", 5))),
    ("FenkButton", "extended-clicked"): Recipe(SAMPLE, {
        "extended_clicked": lambda o: o().extended_clicked(Gdk.ModifierType.SHIFT_MASK),
        "clicked": lambda o: o().clicked(),
    }),
    ("FenkCellRendererToggle", "clicked"): Recipe(SAMPLE, {
        "clicked": lambda o: o().clicked("0", 0),
    }),
    ("FenkChainButton", "toggled"): Recipe(SAMPLE, {
        "set_active": lambda o: o().set_active(not o().get_active()),
        "click": lambda o: child(o, Gtk.Button).clicked(),
    }),
    ("FenkColorArea", "color-changed"): Recipe(SAMPLE, {
        "set_color": lambda o: o().set_color(rgb()),
    }),
    ("FenkColorButton", "color-changed"): Recipe(SAMPLE, {
        "set_color": lambda o: o().set_color(rgb()),
        "its area": lambda o: child(o, fenkui.ColorArea).set_color(rgb()),
    }),
    ("FenkColorDisplay", "changed"): Recipe(SAMPLE, {
        "changed": lambda o: o().changed(),
        "set_enabled": lambda o: o().set_enabled(not o().get_enabled()),
        "configure_reset": (lambda d: d.set_property("gamma", 3.0),
                            lambda o: o().configure_reset()),
        "property": lambda o: o().set_property("gamma", 1.5 + COUNT() % 5),
    }),
    ("FenkColorDisplayStack", "changed"): Recipe(SAMPLE, {
        "changed": lambda o: o().changed(),
        "add": lambda o: o().add(display("FenkColorDisplayGamma")()),
        "remove": lambda o: o().remove(o().first_filter),
        "reorder_down": lambda o: o().reorder_down(o().first_filter),
        "a filter's change": lambda o: o().first_filter.changed(),
    }, prepare=filter_of),
    ("FenkColorHexEntry", "color-changed"): Recipe(SAMPLE, {
        "set_color": lambda o: o().set_color(rgb()),
        "type and activate": lambda o: (o().set_text("%06x" % (COUNT() * 4099 % 0xffffff)),
                                        o().activate()),
    }),
    ("FenkColorSelection", "color-changed"): Recipe(SAMPLE, {
        "set_color": lambda o: o().set_color(rgb()),
        "reset": (lambda s: s.set_color(rgb()), lambda o: o().reset()),
        "color_changed": lambda o: o().color_changed(),
        "its hex entry": lambda o: child(o, fenkui.ColorHexEntry).set_color(rgb()),
    }),
    ("FenkColorSelector", "color-changed"): Recipe(fenkui.ColorScales, {
        "color_changed": lambda o: o().color_changed(),
        "a slider": lambda o: child(o, Gtk.Scale, 1).set_value(COUNT() % 90 + 1.0),
    }, args=hsv_args()),
    ("FenkColorSelector", "channel-changed"): Recipe(fenkui.ColorScales, {
        "channel_changed": lambda o: o().channel_changed(),
        # Hue, saturation or value: the selector starts on red.
        "a channel toggle": lambda o: child(o, Gtk.RadioButton, COUNT() % 3).set_active(True),
    }, args=hsv_args(), prepare=lambda s: s.set_toggles_visible(True)),
    ("FenkMemsizeEntry", "value-changed"): Recipe(fenkui.MemsizeEntry, {
        "set_value": lambda o: o().set_value(COUNT() * 1024),
        "its spin button": lambda o: child(o, Gtk.SpinButton).set_value(COUNT() % 50 + 2),
        # A unit change keeps the size: the spin button then edits it in MiB.
        "its unit": lambda o: (child(o, Gtk.ComboBox).set_active(2),
                               child(o, Gtk.SpinButton).set_value(COUNT() % 50 + 2)),
    }, args=((3 << 20) + 5, 0, 1 << 40)),
    ("FenkNumberPairEntry", "numbers-changed"): Recipe(fenkui.NumberPairEntry, {
        "set_values": lambda o: o().set_values(COUNT(), 2.0),
        "set_default_values": lambda o: o().set_default_values(COUNT(), 3.0),
        "type and activate": lambda o: (o().set_text("%d:3" % COUNT()), o().activate()),
    }, args=(":x", True, 0.5, 1e6)),
    ("FenkOffsetArea", "offsets-changed"): Recipe(fenkui.OffsetArea, {
        "set_offsets": lambda o: o().set_offsets(COUNT() % 10, 1),
        "set_size": lambda o: o().set_size(12, 12),
    }, args=(10, 10), prepare=lambda a: (a.set_size(30, 30), a.set_offsets(15, 15))),
    ("FenkPageSelector", "selection-changed"): Recipe(SAMPLE, {
        "select_page": lambda o: o().select_page(COUNT() % 3),
        "unselect_page": (lambda s: s.select_all(), lambda o: o().unselect_page(COUNT() % 3)),
        "select_all": lambda o: o().select_all(),
        "unselect_all": (lambda s: s.select_all(), lambda o: o().unselect_all()),
        "select_range": lambda o: o().select_range("1-%d" % (COUNT() % 3 + 1)),
        "set_n_pages": (lambda s: s.select_all(), lambda o: o().set_n_pages(COUNT() % 2 + 1)),
    }, prepare=lambda s: s.set_n_pages(3)),
    ("FenkPathEditor", "path-changed"): Recipe(fenkui.PathEditor, {
        "set_path": lambda o: o().set_path(path_text()),
    }, args=("t",)),
    ("FenkPathEditor", "writable-changed"): Recipe(fenkui.PathEditor, {
        "set_writable_path": lambda o: o().set_writable_path(first_dir(o)),
        "set_dir_writable": lambda o: o().set_dir_writable(first_dir(o), True),
    }, args=("t",), prepare=lambda e: e.set_path(path_text())),
    ("FenkPickButton", "color-picked"): Recipe(SAMPLE, {"pick": pick}),
    ("FenkPreview", "invalidated"): Recipe(lambda: fenkui.DrawablePreview(new_layer()), {
        "invalidate": invalidate,
        "set_bounds": lambda o: (o().set_bounds(0, 0, 4, 4), pump()),
    }),
    ("FenkSelectButton", "resource-set"): Recipe(fenkui.PatternSelectButton, {
        "choose": choose_pattern,
        "close_popup": close_pattern_chooser,
    }, kwargs={"title": "re-entrancy patterns"}),
    **{(gtype, signal): Recipe(cls, {
        "set": lambda o, setter=setter, names=names: setter(o(), names()[COUNT() % 3 + 1]),
        "close_popup": lambda o: (open_chooser(o()), o().close_popup()),
    }, kwargs={"title": "re-entrancy " + signal}) for gtype, signal, cls, names, setter in (
        ("FenkBrushSelectButton", "brush-set", fenkui.BrushSelectButton, fenk.brushes_get_list,
         lambda b, name: b.set_brush(name, 50.0, 10, fenk.MULTIPLY_MODE)),
        ("FenkPatternSelectButton", "pattern-set", fenkui.PatternSelectButton,
         fenk.patterns_get_list, lambda b, name: b.set_pattern(name)),
        ("FenkGradientSelectButton", "gradient-set", fenkui.GradientSelectButton,
         fenk.gradients_get_list, lambda b, name: b.set_gradient(name)),
        ("FenkFontSelectButton", "font-set", fenkui.FontSelectButton, fenk.fonts_get_list,
         lambda b, name: b.set_font(name)),
        ("FenkPaletteSelectButton", "palette-set", fenkui.PaletteSelectButton,
         fenk.palettes_get_list, lambda b, name: b.set_palette(name)),
    )},
    ("FenkSizeEntry", "value-changed"): Recipe(size_entry, {
        "set_value": lambda o: o().set_value(0, COUNT() % 50 + 1.0),
        "set_refval": lambda o: o().set_refval(0, COUNT() % 50 + 1.0),
        "set_resolution": (lambda e: e.set_property("unit", 1),  # inches
                           lambda o: o().set_resolution(0, 10.0 + COUNT(), True)),
        "its value spin button": lambda o: size_entry_spin(o, 1),
        # Inches or millimetres (a point is a pixel at 72 pixels per inch).
        "its unit menu": lambda o: o().props.unit_menu.set_active(COUNT() % 2 + 1),
    }, prepare=size_entry_ready),
    ("FenkSizeEntry", "refval-changed"): Recipe(size_entry, {
        "set_refval": lambda o: o().set_refval(0, COUNT() % 50 + 1.0),
        "set_value": lambda o: o().set_value(0, COUNT() % 50 + 1.0),
        "set_refval_boundaries": lambda o: o().set_refval_boundaries(0, 0, 50),
        "its value spin button": lambda o: size_entry_spin(o, 1),
    }, prepare=size_entry_ready),
    ("FenkSizeEntry", "unit-changed"): Recipe(size_entry, {
        "its unit menu": lambda o: o().props.unit_menu.set_active(COUNT() % 4 + 1),
        "unit property": lambda o: o().set_property("unit", COUNT() % 4 + 1),
    }, prepare=size_entry_ready),
    ("FenkZoomModel", "zoomed"): Recipe(SAMPLE, {
        "zoom": lambda o: o().zoom(fenkui.ZOOM_IN, 0.0),
        "set_range": lambda o: o().set_range(0.5, 0.75),
    }),
}


def module_signals():
    """(GType name, signal name) of every signal that a class of the module
    defines itself."""
    found = set()
    for name in dir(fenkui):
        cls = getattr(fenkui, name)
        if not (isinstance(cls, type) and issubclass(cls, GObject.Object)):
            continue
        cls.list_properties()  # its class (and so its signals) exist from here on
        for signal_id in GObject.signal_list_ids(cls.__gtype__):
            found.add((cls.__gtype__.name, GObject.signal_query(signal_id).signal_name))
    return found


def missing_recipes(signals, recipes):
    """The signals that no recipe makes fire."""
    return sorted(set(signals) - set(recipes))


INTEGERS = (GObject.TYPE_INT, GObject.TYPE_UINT, GObject.TYPE_LONG, GObject.TYPE_ULONG,
            GObject.TYPE_INT64, GObject.TYPE_UINT64)


def parameter_maker(gtype):
    """A function that makes a value of a signal parameter's type; None
    for a type no value is made for."""
    fundamental = gtype.fundamental
    if fundamental == GObject.TYPE_BOOLEAN:
        return lambda: True
    if fundamental in INTEGERS:
        return lambda: COUNT() % 50 + 1
    if fundamental in (GObject.TYPE_FLOAT, GObject.TYPE_DOUBLE):
        return lambda: COUNT() % 50 + 1.5
    if fundamental == GObject.TYPE_STRING:
        return lambda: "x%d" % COUNT()
    if fundamental == GObject.TYPE_ENUM:
        return lambda: min(gtype.pytype.__enum_values__.values())
    if fundamental == GObject.TYPE_FLAGS:
        return lambda: 0
    if gtype == fenkcolor.RGB.__gtype__:
        return rgb
    if gtype == fenkcolor.HSV.__gtype__:
        return lambda: rgb().to_hsv()
    return None


def emission_recipe(owner, signal):
    """A recipe that emits signal, with a value of each of its parameter
    types, on the sample of the class of GType name owner; None when that
    class has no record or a parameter's type is one no value is made for."""
    if class_of(owner) is None:
        return None
    gtype = GObject.type_from_name(owner)
    query = GObject.signal_query(GObject.signal_lookup(signal, gtype))
    makers = [parameter_maker(t) for t in query.param_types]
    if None in makers:
        return None
    return Recipe(SAMPLE, {"emit": lambda o: o().emit(signal, *(make() for make in makers))})


def with_emission(signals, recipes):
    """recipes, and an emission recipe for each signal that has none."""
    found = dict(recipes)
    for owner, signal in sorted(set(signals) - set(recipes)):
        recipe = emission_recipe(owner, signal)
        if recipe is not None:
            found[(owner, signal)] = recipe
    return found


SIGNAL_RECIPES = with_emission(module_signals(), EXPLICIT_RECIPES)


# ---------------------------------------------------------------- callbacks
#
# A callback recipe: build(func, ctx) makes the object with the callback
# installed, trigger(obj) makes the host call it. The handlers find the
# object through ctx (the callbacks are not handed the object itself).

def show_combo(combo):
    window = Gtk.Window()
    WINDOWS.append(window)
    if combo.get_parent() is None:
        window.add(combo)
    window.show_all()
    pump()
    model = combo.get_model()
    if model is not None:
        area = combo.get_area()
        for row in model:
            area.apply_attributes(model, row.iter, False, False)


WINDOWS = []


def help_button(dialog):
    return [w for w in descendants(dialog) if w.get_name() == "fenk-dialog-help"][0]


class CallbackRecipe:
    def __init__(self, build, trigger, behaviours=BEHAVIOURS, rebuild=None):
        self.build, self.trigger, self.behaviours = build, trigger, behaviours
        self.rebuild = rebuild


def sensitivity_build(func, ctx):
    combo = fenkui.IntComboBox(("a", 1, "b", 2))
    combo.set_sensitivity(func)
    ctx.again = lambda c: c.set_sensitivity(func)
    return combo


def constraint_build(cls):
    def build(func, ctx):
        ctx.again = lambda _: cls(func)
        image = new_layer().image  # a candidate of every kind
        fenk.Channel(image, "channel", 8, 8)
        fenk.Vectors(image, "path")
        ctx.candidates.append(image)
        return cls(func)
    return build


def dialog_build(cls, *args):
    def build(func, ctx):
        dialog = cls(*args, help_func=func)
        ctx.again = lambda d: help_button(d).clicked()
        return dialog
    return build


CONSTRAINED = ("ImageComboBox", "DrawableComboBox", "LayerComboBox", "ChannelComboBox",
               "VectorsComboBox")

CALLBACK_RECIPES = {
    ("FenkIntComboBox", "sensitivity"): CallbackRecipe(
        sensitivity_build, show_combo, rebuild=lambda c: c.__init__(("a", 1))),
    ("FenkDialog", "help"): CallbackRecipe(
        dialog_build(fenkui.Dialog, "t", None), lambda d: help_button(d).clicked(),
        rebuild=lambda d: d.__init__("t", None)),
    ("FenkProcBrowserDialog", "help"): CallbackRecipe(
        dialog_build(fenkui.ProcBrowserDialog, "t", None), lambda d: help_button(d).clicked(),
        rebuild=lambda d: d.__init__("t", None)),
}
for _name in CONSTRAINED:
    # The constraint runs while the combo box is made: there is no widget to
    # destroy, drop or construct again; "destroy" deletes the candidate image.
    CALLBACK_RECIPES[("Fenk" + _name, "constraint")] = CallbackRecipe(
        constraint_build(getattr(fenkui, _name)), None,
        behaviours=("destroy", "raise", "wrong-type", "again"))


# ---------------------------------------------------------------- the cases

class Context:
    def __init__(self, recipe):
        self.recipe = recipe
        self.holder = []
        self.ref = lambda: None
        self.called_again = False
        self.calls = 0
        self.candidates = []
        self.again = None

    def obj(self):
        return self.ref()


def make_handler(behaviour, ctx, first_is_object):
    def handler(*args):
        ctx.calls += 1
        obj = args[0] if first_is_object and args else ctx.obj()
        if behaviour == "destroy":
            if ctx.candidates:
                for image in ctx.candidates:
                    delete_image(image)
            elif obj is not None:
                dispose(obj)
        elif behaviour == "drop":
            ctx.holder.clear()
        elif behaviour == "reinit":
            if obj is not None:
                ctx.reinit(obj)
        elif behaviour == "raise":
            raise PlantedError("planted by the re-entrancy test")
        elif behaviour == "wrong-type":
            return WrongType()
        elif behaviour == "again" and not ctx.called_again:
            # Once per case: a trigger that sets a new value each time would
            # otherwise go on for ever.
            ctx.called_again = True
            ctx.again(obj)
        return None
    return handler


def case_names():
    """Owner::signal::trigger::behaviour for the signals, then
    Owner::callback::behaviour for the callbacks, then the scenarios. The
    behaviour "fires" only checks that the trigger makes the signal fire."""
    names = []
    for (owner, signal), recipe in sorted(SIGNAL_RECIPES.items()):
        for trigger in recipe.triggers:
            names += ["%s::%s::%s::%s" % (owner, signal, trigger, b)
                      for b in ("fires",) + BEHAVIOURS]
    for (owner, callback), recipe in sorted(CALLBACK_RECIPES.items()):
        names += ["%s::%s::%s" % (owner, callback, b) for b in ("fires",) + recipe.behaviours]
    names += ["construct::%s" % name for name in sorted(construction_makers())
              if name not in NOT_CONSTRUCTED]
    return names + sorted(SCENARIOS)


def run_signal_case(owner, signal, trigger_name, behaviour, recipes=SIGNAL_RECIPES):
    recipe = recipes[(owner, signal)]
    trigger = recipe.triggers[trigger_name]
    prepare_trigger = None
    if isinstance(trigger, tuple):
        prepare_trigger, trigger = trigger
    ctx = Context(recipe)
    make, args, kwargs = ((recipe.make, recipe.args, recipe.kwargs) if recipe.make is not SAMPLE
                          else made_by_sample(owner))
    obj = make(*args, **kwargs)
    for prepare in (recipe.prepare, prepare_trigger):
        if prepare:
            prepare(obj)
    ctx.holder.append(obj)
    ctx.ref = weakref.ref(obj)
    ctx.reinit = lambda o: o.__init__(*args, **kwargs)
    ctx.again = lambda o: trigger(ctx.ref)
    handler = make_handler(behaviour if behaviour != "fires" else None, ctx, True)
    handler_id = obj.connect(signal, handler)
    del obj
    try:
        trigger(ctx.ref)
        pump()
    finally:
        gc.collect()
        cleanup(ctx, handler_id)
    if behaviour == "fires" and ctx.calls == 0:
        return "fail: the recipe did not make %s fire" % signal
    return None


def run_callback_case(owner, callback, behaviour):
    recipe = CALLBACK_RECIPES[(owner, callback)]
    ctx = Context(recipe)
    ctx.reinit = recipe.rebuild or (lambda o: None)
    handler = make_handler(behaviour if behaviour != "fires" else None, ctx, False)
    obj = recipe.build(handler, ctx)
    if obj is not None:
        ctx.holder.append(obj)
        ctx.ref = weakref.ref(obj)
    del obj
    try:
        if recipe.trigger and ctx.holder:
            target = ctx.holder[0]
            recipe.trigger(target)
            del target
        pump()
    finally:
        gc.collect()
        cleanup(ctx, None)
    if behaviour == "fires" and ctx.calls == 0:
        return "fail: the recipe did not make the %s function run" % callback
    return None


def cleanup(ctx, handler_id):
    obj = ctx.obj()
    if obj is not None:
        if handler_id is not None and GObject.signal_handler_is_connected(obj, handler_id):
            obj.disconnect(handler_id)
        dispose(obj)
    ctx.holder.clear()
    for window in WINDOWS:
        window.destroy()
    WINDOWS.clear()
    for window in Gtk.Window.list_toplevels():
        if window.get_title() == "re-entrancy patterns":
            window.destroy()
    for kept in KEPT:
        dispose(kept)
    KEPT.clear()
    for image in IMAGES + ctx.candidates:
        delete_image(image)
    IMAGES.clear()
    pump()
    gc.collect()


# ------------------------------------------- construction under emission hooks
#
# While each class of the module is made, an emission hook sits on every
# signal of every type that exists. Whenever the object emitting is one of
# the host's (or an object argument is), it wraps that object through
# PyGObject, as a Python emission hook does with each of its arguments, and
# drops the wrapper again. Wrapping an object that is still floating takes
# its floating reference, and dropping the wrapper drops it: host code that
# emits, or calls out, on an object it is still making must hold that
# object first. (A Python hook through gi on every signal would wrap the
# toolkit's own objects too, and the toolkit makes and emits on floating
# children of its own: a plain Gtk.ComboBox() does not survive it.)
# Each case makes the object once without hooks (so that every class it
# uses exists), then again under the hooks, and compares the two; it prints
# the signals on which the hook wrapped something.

def construction_makers():
    """name -> make(): every class of the module's class records, as its
    sample makes it, and the module functions that make objects."""
    makers = {name: lambda name=name: _samples.make(name, drawable=new_layer(), keep=KEPT)
              for name in _samples.records()}
    makers["fenk_enum_combo_box_new_with_model"] = lambda: (
        fenkui.fenk_enum_combo_box_new_with_model(fenkui.EnumStore(fenkui.AspectType)))
    makers["fenk_enum_store_new_with_range"] = lambda: (
        fenkui.fenk_enum_store_new_with_range(fenkui.ZoomType, 1, 4))
    return makers


# Abstract classes whose recipe makes a subclass that has its own case.
NOT_CONSTRUCTED = {"Preview", "ScrolledPreview", "SelectButton"}


def classed_types(root=GObject.TYPE_OBJECT):
    """The types under root (classes, or interfaces under GObject.TYPE_INTERFACE)."""
    found = []
    for gtype in GObject.type_children(root):
        found.append(gtype)
        found += classed_types(gtype)
    return found


class WrappingHooks:
    """The emission hooks, installed on entry and removed on exit; .seen
    holds "Type::signal" of each emission on which one wrapped an object."""

    GVALUE_SIZE = 24  # a GType and two 64-bit data words
    TYPE_OBJECT = 20 << 2  # G_TYPE_OBJECT, as a number

    def __init__(self, is_hosts=lambda type_name: type_name.startswith(b"Fenk")):
        import ctypes
        self.ctypes, self.is_hosts, self.seen = ctypes, is_hosts, set()
        lib = self.gobject = ctypes.CDLL("libgobject-2.0.so.0")
        self.HOOK = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_uint,
                                     ctypes.c_void_p, ctypes.c_void_p)
        lib.g_signal_add_emission_hook.restype = ctypes.c_ulong
        lib.g_signal_add_emission_hook.argtypes = [ctypes.c_uint, ctypes.c_uint32, self.HOOK,
                                                   ctypes.c_void_p, ctypes.c_void_p]
        lib.g_signal_remove_emission_hook.argtypes = [ctypes.c_uint, ctypes.c_ulong]
        for name in ("g_value_peek_pointer", "g_value_get_object"):
            getattr(lib, name).argtypes = [ctypes.c_void_p]
            getattr(lib, name).restype = ctypes.c_void_p
        lib.g_type_name.restype = ctypes.c_char_p
        lib.g_type_name.argtypes = [ctypes.c_size_t]
        lib.g_type_is_a.argtypes = [ctypes.c_size_t, ctypes.c_size_t]
        # PyGObject's own wrapping of a GObject, the one its hooks use.
        from gi import _gi
        get_pointer = ctypes.pythonapi.PyCapsule_GetPointer
        get_pointer.restype, get_pointer.argtypes = ctypes.c_void_p, [ctypes.py_object, ctypes.c_char_p]
        api = get_pointer(_gi._PyGObject_API, b"gobject._PyGObject_API")
        newgobj = ctypes.cast(api + 3 * ctypes.sizeof(ctypes.c_void_p),
                              ctypes.POINTER(ctypes.c_void_p)).contents.value
        self.wrap = ctypes.PYFUNCTYPE(ctypes.py_object, ctypes.c_void_p)(newgobj)
        self.callbacks, self.installed, self.errors = {}, [], []

    def instance_type(self, instance):
        ptr = self.ctypes.POINTER(self.ctypes.c_size_t)
        g_class = self.ctypes.cast(instance, ptr)[0]
        return self.ctypes.cast(g_class, ptr)[0]

    def hook_for(self, key):
        def hook(hint, n_values, values, data):
            try:
                return look(n_values, values)
            except BaseException as error:  # a hook that fails must fail the case
                self.errors.append("%s: %r" % (key, error))
                return 1

        def look(n_values, values):
            wrapped = False
            for i in range(n_values):
                value = values + i * self.GVALUE_SIZE
                value_type = self.ctypes.cast(value, self.ctypes.POINTER(self.ctypes.c_size_t))[0]
                if i == 0:
                    obj = self.gobject.g_value_peek_pointer(value)
                elif self.gobject.g_type_is_a(value_type, self.TYPE_OBJECT):
                    obj = self.gobject.g_value_get_object(value)
                else:
                    continue
                if not obj or not self.gobject.g_type_is_a(self.instance_type(obj), self.TYPE_OBJECT):
                    continue
                if self.is_hosts(self.gobject.g_type_name(self.instance_type(obj))):
                    wrapper = self.wrap(obj)
                    del wrapper  # dropped at once, as a hook's arguments are
                    wrapped = True
            if wrapped:
                self.seen.add(key)
            return 1  # stays installed
        return self.HOOK(hook)

    def __enter__(self):
        for gtype in classed_types() + classed_types(GObject.TYPE_INTERFACE):
            for signal_id in GObject.signal_list_ids(gtype):
                query = GObject.signal_query(signal_id)
                if query.signal_flags & GObject.SignalFlags.NO_HOOKS:
                    continue
                key = "%s::%s" % (gtype.name, query.signal_name)
                self.callbacks[key] = callback = self.hook_for(key)
                self.installed.append(
                    (signal_id, self.gobject.g_signal_add_emission_hook(signal_id, 0, callback,
                                                                        None, None)))
        return self

    def __exit__(self, *exc):
        for signal_id, hook_id in self.installed:
            self.gobject.g_signal_remove_emission_hook(signal_id, hook_id)
        self.installed.clear()


def shape(obj):
    """What a construction made, to compare: the classes of a widget's
    descendants, the rows of a model."""
    if isinstance(obj, Gtk.Widget):
        return [type(w).__name__ for w in descendants(obj)]
    if isinstance(obj, Gtk.TreeModel):
        return [tuple(row) for row in obj]
    return type(obj).__name__


def run_construction_case(name):
    make = construction_makers()[name]
    first = make()
    expected = shape(first)
    dispose(first)
    del first
    pump()
    gc.collect()
    with WrappingHooks() as hooks:
        obj = make()
    sys.stderr.write("wrapped on: %s\n" % " ".join(sorted(hooks.seen)))
    try:
        if hooks.errors:
            return "fail: the hook failed: %s" % hooks.errors[0]
        if shape(obj) != expected:
            return "fail: made under the hooks, it differs: %r, not %r" % (shape(obj), expected)
        return None
    finally:
        dispose(obj)
        cleanup(Context(None), None)


# ---------------------------------------------------------------- scenarios
#
# The faults found by hand, kept as cases of their own.

def scenario_size_entry_grows_in_value_changed():
    for trigger in ("set_value", "spin", "unit"):
        entry = size_entry()
        entry.set_refval_boundaries(0, 0, 1000)
        entry.set_refval_boundaries(1, 0, 1000)
        entry.set_refval(0, 100.0)

        def grow(e, _seen=[]):
            if len(_seen) < 2:
                _seen.append(1)
                for _ in range(5):
                    e.add_field(Gtk.SpinButton(), Gtk.SpinButton())
                e.set_value(0, 5.0)

        entry.connect("value-changed", grow)
        if trigger == "set_value":
            entry.set_value(0, 7.0)
        elif trigger == "spin":
            entry.get_help_widget(0).set_value(9.0)
        else:
            entry.props.unit_menu.set_active(1)
        assert entry.props.number_of_fields >= 7, entry.props.number_of_fields
        entry.destroy()


def scenario_size_entry_destroyed_in_its_handlers():
    for signal in ("value-changed", "refval-changed", "unit-changed"):
        for trigger in ("set_value", "set_refval", "spin", "unit"):
            entry = size_entry()
            entry.set_refval_boundaries(0, 0, 1000)
            destroyed = []
            entry.connect(signal, lambda e: destroyed.append(e.destroy()))
            if trigger == "set_value":
                entry.set_value(0, 7.0)
            elif trigger == "set_refval":
                entry.set_refval(0, 9.0)
            elif trigger == "spin":
                entry.get_help_widget(0).set_value(9.0)
            else:
                entry.props.unit_menu.set_active(2)
            if destroyed:  # its fields as they were then
                assert entry.props.number_of_fields == 2
            else:
                entry.destroy()
            del entry
            gc.collect()


def scenario_size_entry_dropped_in_its_handlers():
    # Held by Python alone and moved through its spin button: the handler's
    # drop finalises the entry unless the host holds it.
    for signal in ("value-changed", "refval-changed"):
        held = [size_entry()]
        held[0].set_refval_boundaries(0, 0, 1000)
        spin = held[0].get_help_widget(0)
        held[0].connect(signal, lambda e: held.clear())
        spin.set_value(9.0)
        gc.collect()
        assert held == []
        spin.set_value(10.0)  # the spin button outlives the entry


def path_editor_user_edits():
    """(name, edit(editor)) of what a user does in a path editor."""
    def view(editor):
        return find(editor, Gtk.TreeView)[0]

    def renderer(editor, cls):
        return [c for col in view(editor).get_columns() for c in col.get_cells()
                if isinstance(c, cls)][0]

    def button(editor, index):
        return find(editor, Gtk.Button)[index]

    def select(editor, row):
        view(editor).get_selection().select_path(Gtk.TreePath(row))

    return [
        ("toggle", lambda e: renderer(e, Gtk.CellRendererToggle).emit("toggled", "0")),
        ("rename", lambda e: renderer(e, Gtk.CellRendererText).emit("edited", "0", "/tmp/new")),
        ("clear name", lambda e: renderer(e, Gtk.CellRendererText).emit("edited", "0", "")),
        ("remove", lambda e: (select(e, 0), button(e, 1).clicked())),
        ("up", lambda e: (select(e, 1), button(e, 2).clicked())),
        ("down", lambda e: (select(e, 0), button(e, 3).clicked())),
    ]


def scenario_path_editor_destroyed_by_user_edits():
    for name, edit in path_editor_user_edits():
        for signal in ("path-changed", "writable-changed"):
            editor = fenkui.PathEditor("t")
            editor.set_path("/tmp/a" + os.pathsep + "/tmp/b")
            fired = []
            editor.connect(signal, lambda e: fired.append(e.destroy()))
            before = editor.get_path()
            edit(editor)
            if fired:  # destroyed after the edit: its folders as they were then
                assert editor.get_path() != before or name == "toggle", name
            editor.destroy()


def scenario_path_editor_destroyed_in_set_path():
    for signal in ("path-changed", "writable-changed", "notify::path"):
        editor = fenkui.PathEditor("t")
        editor.set_path("/tmp/x")
        editor.connect(signal, lambda e, *_: e.destroy())
        editor.set_path("/tmp/a" + os.pathsep + "/tmp/b")
        editor.set_writable_path("/tmp/a")
        editor.set_dir_writable("/tmp/b", True)
        assert editor.get_path() == "/tmp/a" + os.pathsep + "/tmp/b", signal  # what it had


def scenario_progress_bar_window_destroyed_in_notify_text():
    for prop in ("text", "show-text", "fraction"):
        window = Gtk.Window()
        window.add(fenkui.ProgressBar())
        seen = []

        def destroy_window(bar, _):
            seen.append(bar.get_text())
            window.destroy()

        window.get_child().connect("notify::" + prop, destroy_window)
        fenk.progress_init("x")
        fenk.progress_update(0.5)
        fenk.progress_init("y")
        assert seen == ["x"], (prop, seen)


def scenario_int_combo_box_destroyed_by_its_sensitivity_function():
    # (Destroying the window from there is left out: the toolkit goes on
    # showing that window itself, which no code of the combo box can hold.)
    for victim in ("combo box",):
        combo = fenkui.IntComboBox(("a", 1, "b", 2))
        window = Gtk.Window()
        window.add(combo)
        target = combo if victim == "combo box" else window
        combo.set_sensitivity(lambda value: target.destroy() or True)
        window.show_all()  # asks the function while it lays the combo box out
        pump()
        assert combo.get_parent() is None  # destroyed once the function had answered
        window.destroy()
        del target, combo
        pump()


def scenario_chain_button_ended_by_notify_active_on_a_click():
    # A click on the chain: the toolkit holds only the inner button while
    # the chain button notifies "active", then emits "toggled".
    for behaviour in ("drop", "destroy"):
        held = [fenkui.ChainButton(fenkui.CHAIN_TOP)]
        inner = find(held[0], Gtk.Button)[0]
        gone, toggled = [], []
        held[0].weak_ref(lambda: gone.append(True))
        held[0].connect("toggled", lambda b: toggled.append(b.get_active()))
        held[0].connect("notify::active", lambda b, _: held.clear() if behaviour == "drop"
                        else b.destroy())
        inner.clicked()
        gc.collect()
        # Dropped, it still reports its change; destroyed, it says no more.
        assert toggled == ([True] if behaviour == "drop" else []), behaviour
        assert gone or behaviour == "destroy", behaviour
        inner.clicked()  # the inner button outlives the chain button


def scenario_zoom_preview_ended_while_its_button_zooms():
    # The preview alone holds its model; a zoom button is held by the toolkit.
    for signal in ("notify::value", "zoomed"):
        for behaviour in ("drop", "destroy"):
            held = [fenkui.ZoomPreview(new_layer())]
            zoom_in = [b for b in find(held[0], Gtk.Button)
                       if not isinstance(b, Gtk.ToggleButton)][0]
            model = held[0].get_model()
            model.connect(signal, lambda *_: held.clear() if behaviour == "drop"
                          else held[0].destroy())
            del model
            zoom_in.clicked()
            gc.collect()
            zoom_in.clicked()


def scenario_colour_scales_ended_by_a_spin_button_they_move():
    # set_color moves every slider and spin button; a plug-in's handler of
    # one of them destroys the scales (or, inside a notebook, the notebook
    # that a page's edit is passing on to its other pages).
    color, other = rgb(), rgb()

    class Page(fenkui.ColorScales):
        pass

    for where in ("scales", "notebook"):
        for behaviour in ("destroy", "drop"):
            if where == "scales":
                held = [fenkui.ColorScales(fenkui.ColorScales, color, color.to_hsv(),
                                           fenkui.COLOR_SELECTOR_RED)]
                moved = held[0]
            else:
                held = [fenkui.ColorNotebook(fenkui.ColorNotebook, color, color.to_hsv(),
                                             fenkui.COLOR_SELECTOR_RED)]
                held[0].set_has_page(Page, True)
                moved = find(held[0], Page)[0]
            fired = []
            for spin in find(moved, Gtk.SpinButton):
                spin.connect("value-changed", lambda s: fired.append(
                    held[0].destroy() if behaviour == "destroy" else held.clear()))
            del spin, moved
            if where == "scales":
                held[0].set_color(other, other.to_hsv())
            else:
                find(find(held[0], fenkui.ColorScales)[0], Gtk.Scale)[1].set_value(
                    COUNT() % 90 + 5.0)
            gc.collect()
            assert fired, (where, behaviour)
            if held:
                held[0].destroy()


def scenario_page_selector_destroyed_by_its_store():
    # Handlers on the selector's own list store, which its methods walk while
    # they change it. (Its icon view is left out: the toolkit's view reads
    # its freed items when its own "selection-changed" handler destroys it.)
    changes = [("row-inserted", lambda s: s.set_n_pages(6)),
               ("row-deleted", lambda s: s.set_n_pages(1)),
               ("row-changed", lambda s: s.set_n_pages(6)),
               ("row-changed", lambda s: s.set_page_label(1, "x"))]
    for signal, change in changes:
        selector = fenkui.PageSelector()
        selector.set_n_pages(3)
        find(selector, Gtk.IconView)[0].get_model().connect(
            signal, lambda *_: selector.destroy())
        change(selector)
        assert selector.get_n_pages() == 3, signal  # destroyed: the count it had


def scenario_colour_selection_ended_by_a_part_it_updates():
    # set_color shows the colour in the notebook's sliders and spin buttons,
    # the hex entry and the new colour's area, one after the other.
    parts = [(Gtk.SpinButton, "value-changed"), (Gtk.Scale, "value-changed"),
             (fenkui.ColorHexEntry, "color-changed"), (fenkui.ColorArea, "notify::color")]
    for cls, signal in parts:
        for behaviour in ("destroy", "drop"):
            held = [fenkui.ColorSelection()]
            fired = []

            def end(*_):
                if held:
                    fired.append(held[0].destroy() if behaviour == "destroy" else held.clear())

            for part in find(held[0], cls):
                part.connect(signal, end)
            del part
            held[0].set_color(rgb())
            gc.collect()
            assert fired, (cls.__name__, behaviour)


def scenario_parts_that_a_setter_moves_end_their_widget():
    # A setter moves inner widgets one after the other; a handler of the
    # first destroys the whole widget before the next is moved.
    def scrolled_preview():
        preview = fenkui.DrawablePreview(new_layer())
        return preview, [bar.get_adjustment() for bar in find(preview, Gtk.Scrollbar)], \
            "changed", lambda: preview.set_bounds(0, 0, 4, 4)

    def scrolled_preview_position():
        preview = fenkui.DrawablePreview(new_layer())
        preview.set_bounds(0, 0, 5000, 5000)  # larger than it shows: it scrolls
        return preview, [bar.get_adjustment() for bar in find(preview, Gtk.Scrollbar)], \
            "value-changed", lambda: preview.set_position(3, 3)

    def memsize_entry():
        entry = fenkui.MemsizeEntry(3 << 20, 0, 1 << 40)  # shown in MiB
        return entry, find(entry, Gtk.ComboBox), "changed", lambda: entry.set_value(5)

    for make in (scrolled_preview, scrolled_preview_position, memsize_entry):
        widget, parts, signal, setter = make()
        fired = []
        for part in parts:
            part.connect(signal, lambda *_: fired or fired.append(widget.destroy()))
        del part, parts
        setter()
        assert fired, make.__name__
        del widget, setter
        gc.collect()


SCENARIOS = {name[len("scenario_"):].replace("_", "-"): fn
             for name, fn in list(globals().items()) if name.startswith("scenario_")}


def planted_warning():
    GObject.Object().notify("no-such-property")


def planted_critical():
    import ctypes
    ctypes.CDLL("libgobject-2.0.so.0").g_object_ref(None)


def planted_use_after_free():
    import ctypes
    libc = ctypes.CDLL(None)
    libc.malloc.restype = ctypes.c_void_p
    libc.free.argtypes = [ctypes.c_void_p]
    block = libc.malloc(16)
    libc.free(block)
    ctypes.memmove(ctypes.create_string_buffer(16), block, 16)  # the sanitizer's memmove


def planted_failure_at_exit():
    import atexit
    atexit.register(os._exit, 3)


def planted_emission_on_floating():
    """Host code that emits on an object it is making without holding it:
    under the hooks the object is gone by the time it is sunk."""
    import ctypes
    # The host's functions through the module that links them, wherever
    # its libraries were installed.
    widgets = ctypes.CDLL(fenkui._fenkui.__file__)
    gobject = ctypes.CDLL("libgobject-2.0.so.0")
    widgets.fenk_browser_new.restype = ctypes.c_void_p
    gobject.g_signal_emit_by_name.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_char_p,
                                              ctypes.c_int]
    gobject.g_object_ref_sink.argtypes = [ctypes.c_void_p]
    gobject.g_object_unref.argtypes = [ctypes.c_void_p]
    with WrappingHooks():
        browser = widgets.fenk_browser_new()
        gobject.g_signal_emit_by_name(browser, b"search", b"", 0)
    gobject.g_object_ref_sink(browser)
    gobject.g_object_unref(browser)


# Faults planted on purpose, to show that the harness reports them; run
# only when named.
PLANTED = {"planted-warning": planted_warning, "planted-critical": planted_critical,
           "planted-emission-on-floating": planted_emission_on_floating,
           "planted-use-after-free": planted_use_after_free,
           "planted-failure-at-exit": planted_failure_at_exit}


def run_case(name):
    if name in PLANTED:
        PLANTED[name]()
        return None
    if name in SCENARIOS:
        SCENARIOS[name]()
        return None
    parts = name.split("::")
    if parts[0] == "construct":
        return run_construction_case(parts[1])
    if len(parts) == 4:
        return run_signal_case(*parts)
    return run_callback_case(*parts)


# Seconds; a case that hangs ends the process with its stack. The harness
# gives more to cases that run under valgrind.
CASE_TIME_LIMIT = 20
TIME_LIMIT = float(os.environ.get("FENKUI_CASE_TIME_LIMIT", CASE_TIME_LIMIT))


def main(names):
    for name in names:
        os.write(2, ("\n=== case %s\n" % name).encode())
        faulthandler.dump_traceback_later(TIME_LIMIT, exit=True)
        try:
            failure = run_case(name)
            outcome = failure or "ok"
        except Skip as skip:
            outcome = "skip: %s" % skip
        except AssertionError as error:
            outcome = "fail: assertion %s" % error
        except Exception as error:  # a clean Python exception ends a case
            kind = "fail: scenario raised" if name in SCENARIOS else "raised"
            outcome = "%s %s: %s" % (kind, type(error).__name__, error)
        faulthandler.cancel_dump_traceback_later()
        sys.stdout.write("RESULT\t%s\t%s\n" % (name, outcome.replace("\n", " ")))
        sys.stdout.flush()
    os.write(2, b"\n=== end\n")


if __name__ == "__main__":
    main(sys.argv[1:])
