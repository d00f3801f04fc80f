#!/usr/bin/env python3
"""Calls every entry point of _fenkui with bad values.

The table of entry points is read from the module itself: every method
descriptor in the __dict__ of each of its classes, the constructor of every
class, and the module-level functions; `_fenkui._argument_specs` gives each
wrapper's format units, and a value set per unit is tried in each position
while the other positions hold good values.

Every call must raise a Python exception or succeed. A call that crashes
or aborts the process (G_DEBUG=fatal-criticals makes a GLib critical abort),
returns with SystemError (a result with an exception set), raises an
unexpected exception type, changes the properties of the widget it failed
on, or leaves a GObject behind after a failed constructor is reported.

Two plans:
  --sweep           every bad value of every unit once, in table order;
  --calls N --seed S  N calls drawn from the seed: call i depends on S and
                    i alone, so `--seed S --start i --calls 1` replays it.

The supervisor runs the calls in a worker process and starts a new worker
after a crash, so one run reports every crash with the call that caused it.
Run it on a display (tools/with-display) with PYTHONPATH=<build>/python;
`make fuzz` does (FUZZ_CALLS, FUZZ_SEED). Values that reach a known fault
outside the wrappers are left out (PENDING, with the reason); --all tries
them too.
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile
import time

# ----------------------------------------------------------------- supervisor


def supervise(args):
    """Runs the plan in workers; returns the findings and the calls made."""
    findings, calls_made = [], 0
    start = args.start
    with tempfile.TemporaryDirectory(prefix="fenkui-fuzz-") as tmp:
        while True:
            trace = os.path.join(tmp, f"trace-{start}")
            env = dict(os.environ)
            env.setdefault("G_DEBUG", "fatal-criticals")
            env.setdefault("NO_AT_BRIDGE", "1")
            command = [sys.executable, os.path.abspath(__file__), "--worker", "--trace", trace,
                       "--start", str(start)]
            command += ["--sweep"] if args.sweep else ["--seed", str(args.seed)]
            if args.calls is not None:
                command += ["--calls", str(args.calls - (start - args.start))]
            if args.only:
                command += ["--only", args.only]
            if args.self:
                command += ["--self", args.self]
            worker = subprocess.run(command, env=env, stdout=subprocess.DEVNULL,
                                    stderr=subprocess.PIPE, stdin=subprocess.DEVNULL)
            events = read_trace(trace)
            findings += [e for e in events if e.get("finding")]
            done = [e for e in events if e.get("done")]
            started = [e for e in events if "call" in e and not e.get("finding")]
            if done:
                calls_made += done[0]["done"]
                break
            last = started[-1] if started else None
            calls_made += (last["call"] - start + 1) if last else 0
            stderr = worker.stderr.decode("utf-8", "replace")
            try:
                with open(trace + ".stderr", encoding="utf-8", errors="replace") as f:
                    stderr += f.read()[-20000:]
            except OSError:
                pass
            findings.append({"finding": "crash", "returncode": worker.returncode,
                             "call": last and last["call"], "key": last and last["key"],
                             "args": last and last["args"],
                             "stderr": stderr[-3000:]})
            if last is None or (args.calls is not None and last["call"] + 1 >= args.start + args.calls):
                break
            start = last["call"] + 1
    return findings, calls_made


def read_trace(path):
    events = []
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            for line in f:
                try:
                    events.append(json.loads(line))
                except ValueError:
                    pass  # a line cut by a crash
    except OSError:
        pass
    return events


# Findings that are reported but fail no run: GLib warnings of gi's own
# property and enumeration conversions (the value is refused or replaced).
NOTES = {"glib-warning"}


def failures(findings):
    return [f for f in findings if f["finding"] not in NOTES]


def excerpt(stderr):
    """The lines that say what went wrong: a critical, a sanitizer's report
    and its first frames, or else the last lines."""
    lines = [line[:240] for line in stderr.splitlines() if line.strip()]
    for i, line in enumerate(lines):
        if "ERROR: AddressSanitizer" in line or "runtime error:" in line:
            return lines[i:i + 8]
    picked = [line for line in lines if "CRITICAL **" in line or "Fatal" in line]
    return picked[-3:] or lines[-6:]


def report(findings, calls_made, args, out=sys.stdout):
    plan = "sweep" if args.sweep else f"seed {args.seed}"
    failed = failures(findings)
    print(f"fuzz: {calls_made} calls ({plan}), {len(failed)} failures, "
          f"{len(findings) - len(failed)} notes", file=out)
    shown = findings if args.notes else failed
    for f in shown:
        replay = ""
        if f.get("call") is not None:
            replay = (f"  replay: tools/fuzz.py {'--sweep' if args.sweep else '--seed %d' % args.seed}"
                      f" --start {f['call']} --calls 1")
        print(f"- {f['finding']} at call {f.get('call')} {f.get('key')}: {f.get('args')}", file=out)
        for field in ("detail", "returncode"):
            if f.get(field) is not None:
                print(f"    {field}: {f[field]}", file=out)
        if f.get("stderr"):
            print("    stderr: " + "\n            ".join(excerpt(f["stderr"])), file=out)
        if replay:
            print(replay, file=out)


# --------------------------------------------------------------------- worker
# Everything below runs in the worker, which imports the module.


def split_format(fmt):
    """[(code, optional)] for each unit of a parser format."""
    units, optional = [], False
    body = fmt.split(":", 1)[0].split(";", 1)[0]
    i = 0
    while i < len(body):
        ch = body[i]
        i += 1
        if ch == "|":
            optional = True
            continue
        if ch == "$":
            continue
        code = ch
        if ch == "e" and i < len(body):
            code += body[i]
            i += 1
        while i < len(body) and body[i] in "#*!&":
            code += body[i]
            i += 1
        units.append((code, optional))
    return units


class Unit:
    def __init__(self, keyword, code, cls, optional):
        self.keyword, self.code, self.cls, self.optional = keyword, code, cls, optional


class Entry:
    """One entry point: a method descriptor, a class (its constructor) or a
    module function."""

    def __init__(self, key, kind, owner, target, units, arity):
        self.key, self.kind, self.owner, self.target = key, kind, owner, target
        self.units = units    # None: no format (no arguments, or a tuple read by hand)
        self.arity = arity    # "noargs", "varargs", "parsed", "gi" (gi's property init)


def entry_table(fenkui_module):
    """Every entry point of the module, derived from its own tables."""
    import types
    _fenkui = fenkui_module._fenkui
    specs = _fenkui._argument_specs
    classes = class_table(fenkui_module)
    entries = []

    def units_of(key, spec):
        fmt, keywords, unit_classes = spec
        return [Unit(kw, code, cls, opt)
                for (code, opt), kw, cls in zip(split_format(fmt), keywords, unit_classes)]

    for name, cls in classes.items():
        for attr, descr in cls.__dict__.items():
            if not isinstance(descr, types.MethodDescriptorType) or attr == "__init__":
                continue
            key = f"{name}.{attr}"
            spec = specs.get(key)
            if spec:
                entries.append(Entry(key, "method", cls, descr, units_of(key, spec), "parsed"))
            else:
                arity = "varargs" if "*args" in (descr.__text_signature__ or "") else "noargs"
                entries.append(Entry(key, "method", cls, descr, None, arity))
        # The constructor: the class's own __init__ or the nearest base's.
        spec, arity = None, "gi"
        for base in cls.__mro__:
            base_name = base.__name__ if base.__module__ == "fenkui" else None
            if base_name and f"{base_name}.__init__" in specs:
                spec, arity = specs[f"{base_name}.__init__"], "parsed"
                break
            if base_name and "__init__" in base.__dict__:
                arity = "varargs"  # abstract: refuses everything
                break
        entries.append(Entry(f"{name}.__init__", "init", cls, cls,
                             units_of(f"{name}.__init__", spec) if spec else None, arity))
    for attr in dir(_fenkui):
        function = getattr(_fenkui, attr)
        if isinstance(function, types.BuiltinFunctionType) and attr in specs:
            entries.append(Entry(attr, "function", None, function, units_of(attr, specs[attr]),
                                 "parsed"))
    return entries


def class_table(fenkui_module):
    _fenkui = fenkui_module._fenkui
    return {name: cls for name, cls in vars(_fenkui).items()
            if isinstance(cls, type) and cls.__module__ == "fenkui" and hasattr(cls, "__gtype__")
            and cls.__qualname__ == name and not issubclass(cls, int)}


class Worker:
    """Makes the values, the instances and the calls, and checks each."""

    def __init__(self, trace):
        import gc
        import warnings
        import fenk
        import fenkcolor
        import fenkui
        from fenkui import _samples
        from gi.repository import Gdk, GdkPixbuf, GLib, GObject, Gtk
        self.fenk, self.fenkcolor, self.fenkui, self.samples = fenk, fenkcolor, fenkui, _samples
        self.kept = []  # what the samples keep (a unit menu's size entry)
        self.Gdk, self.GdkPixbuf, self.GLib, self.GObject, self.Gtk = Gdk, GdkPixbuf, GLib, GObject, Gtk
        self.gc = gc
        self.trace = open(trace, "a", encoding="utf-8", buffering=1)
        # The host counts live objects (GLib's own count answers 0 unless
        # GLib was built with debugging).
        fenk.start_instance_count()
        self.entries = entry_table(fenkui)
        self.classes = class_table(fenkui)
        self.allowed = (TypeError, ValueError, OverflowError, RuntimeError, NotImplementedError,
                        BufferError, fenk.error)
        self.current = None
        warnings.simplefilter("always")
        warnings.showwarning = self._warning
        self._setup_host()
        self._subclasses = {}
        self._instances = {}
        self._props = {}
        self._conversions = {}
        self.values = self._bad_values()

    # --------------------------------------------------------------- host

    def _setup_host(self):
        fenk = self.fenk
        self.image = fenk.Image(16, 16)
        self.layer = fenk.Layer(self.image, "fuzz", 16, 16)
        self.channel = fenk.Channel(self.image, "mask", 16, 16)
        self.vectors = fenk.Vectors(self.image, "path")
        gone = fenk.Image(8, 8)
        self.stale = {"image": gone, "layer": fenk.Layer(gone, "gone", 8, 8),
                      "channel": fenk.Channel(gone, "gone", 8, 8),
                      "vectors": fenk.Vectors(gone, "gone")}
        gone.delete()
        self.rgb = self.fenkcolor.RGB(0.2, 0.4, 0.6, 1.0)
        self.hsv = self.rgb.to_hsv()

    def instance_count(self, cls):
        return self.fenk.instance_counts().get(cls.__gtype__.name, 0)

    # ------------------------------------------------------------ classes

    def subclass(self, cls, no_init=False, gi_init=False):
        """A Python subclass of cls; with no_init its __init__ never chains
        up, so its instances are wrappers without a GObject; with gi_init it
        chains up to GObject's own initialiser."""
        key = (cls, no_init, gi_init)
        if key not in self._subclasses:
            ns, prefix = {}, "Sub"
            if no_init:
                ns, prefix = {"__init__": lambda self, *a, **k: None}, "NoInit"
            elif gi_init:
                ns, prefix = {"__init__": self.GObject.Object.__init__}, "GiInit"
            self._subclasses[key] = type(prefix + cls.__name__, (cls,), ns)
        return self._subclasses[key]

    def make(self, cls, sub=False):
        """A good instance of cls (or of its Python subclass), as the sample
        of its class record makes one."""
        try:
            return self._make(cls, self.subclass(cls) if sub else cls)
        except RuntimeError:
            if not sub:
                raise
            # The host-object combo boxes make their own type only: their
            # subclasses chain up to GObject's initialiser instead.
            plain = self.subclass(cls, gi_init=True)
            return plain()

    def _make(self, cls, target):
        return self.samples.make(cls.__name__, target, drawable=self.layer, keep=self.kept)

    def sample_values(self, entry, owner_obj):
        """keyword -> value that the sample of the entry's class calls its
        constructor with (made anew for each call)."""
        if entry.owner.__name__ not in self.classes:
            return {}  # no class of the module's (a planted one)
        target = owner_obj if isinstance(owner_obj, type) else entry.owner
        called = self.samples.arguments(entry.owner.__name__, target, drawable=self.layer,
                                        keep=self.kept)
        if called is None:
            return {}
        args, kwargs = called
        return dict(zip((unit.keyword for unit in entry.units or ()), args), **kwargs)

    def instance(self, cls, kind):
        """A cached good instance: kind "base" or "sub"."""
        key = (cls, kind)
        obj = self._instances.get(key)
        if obj is None or (isinstance(obj, self.Gtk.Widget) and obj.in_destruction()):
            obj = self.make(cls, sub=(kind == "sub"))
            self._instances[key] = obj
        return obj

    def drop_instances(self):
        for (cls, kind), obj in self._instances.items():
            try:
                if isinstance(obj, self.Gtk.Widget):
                    obj.destroy()
            except RuntimeError as e:  # a call took the widget from its wrapper
                self.finding("instance-lost", f"{kind} {cls.__name__}: {e}")
        self._instances.clear()
        for obj in self.kept:
            if isinstance(obj, self.Gtk.Widget):
                obj.destroy()
        self.kept.clear()
        self.pump()

    def pump(self):
        Gtk = self.Gtk
        for _ in range(1000):
            if not Gtk.events_pending():
                break
            Gtk.main_iteration_do(False)

    # ------------------------------------------------------------- values

    def _bad_values(self):
        """Per unit code, (label, maker) pairs. Labels name the values in
        the trace; makers build a fresh value for every call."""
        fenkui, fenkcolor, Gtk, Gdk, GObject = self.fenkui, self.fenkcolor, self.Gtk, self.Gdk, self.GObject
        import array

        class BadIndex:
            def __index__(self):
                raise ValueError("no index")

        class BadFloat:
            def __float__(self):
                raise ValueError("no float")

        class BadBool:
            def __bool__(self):
                raise ValueError("no truth value")

        class BadStr:
            def __str__(self):
                raise ValueError("no text")

        class BigIndex:
            def __index__(self):
                return 1 << 70

        class MyStr(str):
            pass

        class MyInt(int):
            pass

        def raising(*args):
            raise ValueError("callback refuses")

        huge = "x" * (1 << 20)
        ints = [
            ("None", lambda: None), ("str-1", lambda: "1"), ("float", lambda: 1.5),
            ("int32-max", lambda: 2**31 - 1), ("int32-min", lambda: -2**31),
            ("int32-max+1", lambda: 2**31), ("int32-min-1", lambda: -2**31 - 1),
            ("int64-max", lambda: 2**63 - 1), ("int64-min", lambda: -2**63),
            ("int64-max+1", lambda: 2**63), ("int64-min-1", lambda: -2**63 - 1),
            ("uint64-max+1", lambda: 2**64), ("huge-int", lambda: 10**40),
            ("zero", lambda: 0), ("minus-one", lambda: -1), ("negative", lambda: -1000),
            ("True", lambda: True), ("bad-index", BadIndex), ("big-index", BigIndex),
            ("my-int", lambda: MyInt(3)),
        ]
        floats = [
            ("None", lambda: None), ("str", lambda: "1.0"), ("nan", lambda: float("nan")),
            ("inf", lambda: float("inf")), ("-inf", lambda: float("-inf")),
            ("max", lambda: 1.7976931348623157e308), ("-max", lambda: -1.7976931348623157e308),
            ("tiny", lambda: 5e-324), ("zero", lambda: 0.0), ("-zero", lambda: -0.0),
            ("negative", lambda: -1.0), ("huge-int", lambda: 10**400), ("bad-float", BadFloat),
            ("int", lambda: 7),
        ]
        strings = [
            ("None", lambda: None), ("int", lambda: 1), ("bytes", lambda: b"bytes"),
            ("empty", lambda: ""), ("huge", lambda: huge), ("nul", lambda: "a\0b"),
            ("surrogate", lambda: "\udcff"), ("unicode", lambda: "\u00e4\u20ac\U0001d11e"),
            ("bytearray", lambda: bytearray(b"x")), ("my-str", lambda: MyStr("sub")),
            ("bad-str", BadStr), ("markup", lambda: "<b>&amp;</b>%s%n%%"),
        ]
        readable = [
            ("None", lambda: None), ("str", lambda: "text"), ("empty", lambda: b""),
            ("one", lambda: b"\0"), ("short", lambda: bytes(3)), ("bytearray", lambda: bytearray(7)),
            ("strided", lambda: memoryview(bytes(64))[::2]),
            ("readonly-view", lambda: memoryview(bytearray(16)).toreadonly()),
            ("array-d", lambda: array.array("d", [1.0, 2.0])), ("int", lambda: 5),
            ("large", lambda: bytes(1 << 16)),
        ]
        writable = [
            ("None", lambda: None), ("bytes", lambda: bytes(256)), ("str", lambda: "text"),
            ("empty", lambda: bytearray()), ("one", lambda: bytearray(1)), ("short", lambda: bytearray(3)),
            ("readonly-view", lambda: memoryview(bytearray(256)).toreadonly()),
            ("strided", lambda: memoryview(bytearray(256))[::2]),
            ("array-i", lambda: array.array("i", range(64))), ("large", lambda: bytearray(1 << 16)),
        ]
        chars = [
            ("None", lambda: None), ("empty", lambda: b""), ("two", lambda: b"ab"),
            ("str", lambda: "a"), ("int", lambda: 255), ("bytearray", lambda: bytearray(b"\xff")),
            ("nul", lambda: b"\0"),
        ]
        objects = [
            ("None", lambda: None), ("zero", lambda: 0), ("minus-one", lambda: -1),
            ("int32-max+1", lambda: 2**31), ("uint64-max+1", lambda: 2**64), ("float", lambda: 1.5),
            ("nan", lambda: float("nan")), ("empty-str", lambda: ""), ("str", lambda: "text"),
            ("nul-str", lambda: "a\0b"), ("surrogate", lambda: "\udcff"), ("bytes", lambda: b"bytes"),
            ("empty-tuple", lambda: ()), ("tuple-1", lambda: (1,)), ("tuple-odd", lambda: ("a", 1, "b")),
            ("tuple-swapped", lambda: (1, "a")), ("tuple-nested", lambda: (("a", 1), ("b", 2))),
            ("pairs-bad-later", lambda: ("a", 1, "b", None)),
            ("tuple-huge-int", lambda: ("a", 2**40)), ("tuple-long", lambda: ("a", 1) * 2000),
            ("list", lambda: ["a", 1]), ("dict", lambda: {"a": 1}), ("object", object),
            ("raising-callable", lambda: raising), ("class-int", lambda: int),
            ("class-button", lambda: Gtk.Button), ("class-scales", lambda: fenkui.ColorScales),
            ("gtype-int", lambda: GObject.TYPE_INT), ("gtype-name", lambda: "FenkAspectType"),
            ("gtype-bad-name", lambda: "NoSuchType"), ("label", Gtk.Label),
            ("rgb", lambda: fenkcolor.RGB(1.0, 0.0, 0.0, 1.0)), ("hsv", lambda: fenkcolor.HSV(0.5, 0.5, 0.5, 1.0)),
            ("gdk-rgba", lambda: Gdk.RGBA(1, 0, 0, 1)), ("event", lambda: Gdk.Event.new(Gdk.EventType.KEY_PRESS)),
            ("button-event", lambda: Gdk.Event.new(Gdk.EventType.BUTTON_PRESS)),
            ("enum-other", lambda: Gtk.Orientation.VERTICAL), ("enum-zoom", lambda: fenkui.ZOOM_IN),
            ("enum-aspect", lambda: fenkui.ASPECT_PORTRAIT), ("bad-bool", BadBool), ("bad-str", BadStr),
            ("bad-index", BadIndex), ("zoom-model", fenkui.ZoomModel),
            ("no-gobject", lambda: self.subclass(fenkui.ZoomModel, no_init=True)()),
            ("layer", lambda: self.layer), ("stale-layer", lambda: self.stale["layer"]),
            ("cursor", lambda: Gdk.Cursor.new_for_display(Gdk.Display.get_default(), Gdk.CursorType.ARROW)),
            ("model", self.samples.string_model), ("window", Gtk.Window),
        ]
        return {"i": ints, "L": ints, "d": floats, "s": strings, "z": strings, "y*": readable,
                "w*": writable, "c": chars, "O": objects}

    def object_values(self, cls):
        """Bad (and borderline) values for an "O!" unit of class cls."""
        fenk = self.fenk
        values = [("None", lambda: None), ("zero", lambda: 0), ("str", lambda: "text"),
                  ("label", self.Gtk.Label), ("zoom-model", self.fenkui.ZoomModel),
                  ("layer", lambda: self.layer), ("image", lambda: self.image),
                  ("vectors", lambda: self.vectors), ("class", lambda: cls)]
        if cls is int:
            values += [("True", lambda: True), ("int32-max+1", lambda: 2**31),
                       ("int64-min-1", lambda: -2**63 - 1), ("float", lambda: 1.5)]
        elif isinstance(cls, type) and issubclass(cls, self.GObject.Object):
            values += [("no-gobject", lambda: self.subclass(cls, no_init=True)()),
                       ("subclass", lambda: self.good_object(cls, sub=True))]
        if isinstance(cls, type) and issubclass(cls, (fenk.Image, fenk.Drawable, fenk.Vectors)):
            values += [("stale-" + k, lambda k=k: v) for k, v in self.stale.items()]
            values += [("channel", lambda: self.channel)]
        return values

    def good_object(self, cls, sub=False):
        """A good value for an "O!" unit of class cls."""
        fenk, Gtk = self.fenk, self.Gtk
        if cls is int:
            return 1
        if cls in (fenk.Drawable, fenk.Layer):
            return self.layer
        if cls is fenk.Channel:
            return self.channel
        if cls is fenk.Image:
            return self.image
        if cls is fenk.Vectors:
            return self.vectors
        if cls is self.GdkPixbuf.Pixbuf:
            return self.GdkPixbuf.Pixbuf.new(self.GdkPixbuf.Colorspace.RGB, False, 8, 8, 8)
        if cls is Gtk.SpinButton:
            return Gtk.SpinButton.new_with_range(0, 100, 1)
        if cls is Gtk.Widget:
            return Gtk.Label(label="widget")
        if cls.__module__ == "fenkui":
            if cls is self.fenkui.ColorDisplay:
                return self.make(cls)
            return self.make(cls, sub=sub)
        return cls()

    # ---------------------------------------------------------- good args

    def good(self, entry, unit, owner_obj, sample=None):
        """A value for unit that the entry accepts: the table's, else (for a
        constructor) the one its class's sample gives, else one by kind."""
        fenkui, Gtk, GObject = self.fenkui, self.Gtk, self.GObject
        key, kw = entry.key, unit.keyword
        red = fenkui.COLOR_SELECTOR_RED
        table = {
            "BrushSelectButton.set_brush": {"paint_mode": 0},
            "BrushSelectButton.__init__": {"title": "Brushes", "brush_name": "Circle", "opacity": 1.0,
                                           "spacing": 10, "paint_mode": 0},
            "Button.extended_clicked": {"state": 0},
            "CellRendererToggle.clicked": {"path": "0", "state": 0},
            "ColorArea.__init__": {"color": self.rgb, "type": fenkui.COLOR_AREA_FLAT, "drag_mask": 0},
            "ColorNotebook.set_has_page": {"page_type": fenkui.ColorScales, "has_page": 1},
            "Dialog.__init__": {"title": "Fuzz", "role": "fuzz", "parent": None, "flags": 0,
                                "help_func": lambda: (lambda *a: None), "help_id": "fuzz",
                                "buttons": ("OK", 1)},
            "EnumStore.__init__": {"enum_type": fenkui.AspectType, "minimum": 0, "maximum": 1},
            "HintBox.__init__": {"hint": "Hint", "stock-id": "gtk-dialog-info"},
            "IntComboBox.append": {"items": ("Three", 3)},
            "IntComboBox.prepend": {"items": ("Zero", 0)},
            "IntComboBox.set_sensitivity": {"sensitivity_func": lambda: (lambda value, data=None: True),
                                            "user_data": None},
            "NumberPairEntry.set_aspect": {"aspect": fenkui.ASPECT_LANDSCAPE},
            "PageSelector.set_target": {"target": 0},
            "Preview.set_default_cursor": {"cursor": lambda: self.Gdk.Cursor.new_for_display(
                self.Gdk.Display.get_default(), self.Gdk.CursorType.ARROW)},
            "PreviewArea.menu_popup": {"event": lambda: self.Gdk.Event.new(self.Gdk.EventType.BUTTON_PRESS)},
            "ProcBrowserDialog.__init__": {"title": "Procedures", "role": "fuzz", "help_func": None,
                                           "help_id": "fuzz", "buttons": ("OK", 1)},
            "ScrolledPreview.set_policy": {"hscrollbar_policy": Gtk.PolicyType.AUTOMATIC,
                                           "vscrollbar_policy": Gtk.PolicyType.NEVER},
            "ZoomModel.zoom": {"zoom_type": fenkui.ZOOM_IN, "scale": 1.0},
            "fenk_enum_store_new_with_range": {"enum_type": fenkui.AspectType, "minimum": 0, "maximum": 1},
            "fenk_zoom_model_zoom_step": {"zoom_type": fenkui.ZOOM_IN, "scale": 1.0},
            "ColorDisplay.convert": {"buf": lambda: bytearray(16 * 16 * 4), "width": 16, "height": 16,
                                     "bpp": 4, "bpl": 64},
            "ColorDisplayStack.convert": {"buf": lambda: bytearray(16 * 16 * 4), "width": 16,
                                          "height": 16, "bpp": 4, "bpl": 64},
            "Preview.draw_buffer": {"buffer": lambda: bytes(1 << 20), "rowstride": 4096},
            "PreviewArea.set_colormap": {"colormap": lambda: bytes(range(256)) * 3, "num_colors": 256},
            "SizeEntry.attach_label": {"text": "Width", "row": 0, "column": 1, "alignment": 0.0},
            "SizeEntry.set_resolution": {"field": 0, "resolution": 72.0, "keep_size": 1},
            "PathEditor.set_path": {"path": "/tmp"},
            "PathEditor.set_writable_path": {"path": "/tmp"},
            "PathEditor.get_dir_writable": {"directory": "/tmp"},
            "PathEditor.set_dir_writable": {"directory": "/tmp", "writable": 1},
        }
        if kw == "selector_type" and isinstance(owner_obj, type):
            return owner_obj  # a Python subclass of a selector names itself
        if key in table and kw in table[key]:
            value = table[key][kw]
            return value() if callable(value) and not isinstance(value, type) else value
        if sample and kw in sample:
            return sample[kw]
        generic = {"color": self.rgb, "rgb": self.rgb, "hsv": self.hsv, "channel": red,
                   "type": fenkui.COLOR_AREA_FLAT, "orientation": Gtk.Orientation.HORIZONTAL}
        if unit.code == "O" and kw in generic:
            return generic[kw]
        if unit.code == "O!":
            return self.good_object(unit.cls)
        return {"i": 1, "L": 1, "d": 1.0, "s": "fenk", "z": None, "y*": bytes(1 << 16),
                "w*": bytearray(1 << 16), "c": b"\x80", "O": None}.get(unit.code)

    def pending(self, entry, unit, label):
        """Whether the value reaches a known fault outside the wrappers."""
        kind = self._conversions.get((entry.key, unit.keyword))
        if kind is None:
            sample = self.sample_values(entry, None) if entry.kind == "init" else None
            good = self.good(entry, unit, None, sample)
            kind = ("enum" if isinstance(good, self.GObject.GEnum) else
                    "flags" if isinstance(good, self.GObject.GFlags) else "")
            kind = CONVERSIONS.get((entry.key, unit.keyword), kind)
            self._conversions[(entry.key, unit.keyword)] = kind
        return label in PENDING.get(kind, ()) and not os.environ.get("FENKUI_FUZZ_ALL")

    def values_for(self, unit):
        if unit.code == "O!":
            return self.object_values(unit.cls)
        return self.values.get(unit.code, self.values["O"])

    # --------------------------------------------------------------- plans

    def sweep_plan(self):
        """Every bad value in every position of every entry, then the
        variants of self and the parser's own errors."""
        plan = []
        for entry in self.entries:
            selves = (["base", "sub", "no-gobject", "other", "disposed"] if entry.kind == "method"
                      else ["base"])
            if entry.kind == "init":
                selves = ["base", "sub", "reinit"]
            for who in selves:
                plan.append((entry.key, who, {}, "good"))
            for style in ("extra-arg", "unknown-keyword", "keywords"):
                plan.append((entry.key, "base", {}, style))
            if entry.arity == "varargs":
                for label, _ in self.values["O"]:
                    plan.append((entry.key, "base", {0: label}, "varargs"))
                    plan.append((entry.key, "base", {0: label}, "varargs-tuple"))
            if entry.arity == "gi":
                for label, _ in self.values["O"]:
                    plan.append((entry.key, "base", {0: label}, "gi-property"))
            for position, unit in enumerate(entry.units or []):
                for label, _ in self.values_for(unit):
                    if not self.pending(entry, unit, label):
                        plan.append((entry.key, "base", {position: label}, "positional"))
                if unit.optional:
                    plan.append((entry.key, "base", {position: "<omit>"}, "keywords"))
        return plan

    def random_call(self, seed, index):
        """Call index of the random plan of seed: depends on nothing else."""
        import random
        rng = random.Random(f"{seed}:{index}")
        entry = rng.choice(self.entries)
        if entry.kind == "method":
            who = rng.choices(["base", "sub", "no-gobject", "other", "disposed"], [55, 30, 6, 3, 6])[0]
        elif entry.kind == "init":
            who = rng.choices(["base", "sub", "reinit"], [60, 30, 10])[0]
        else:
            who = "base"
        style = rng.choices(["positional", "keywords", "extra-arg", "unknown-keyword"],
                            [60, 34, 3, 3])[0]
        if entry.arity == "varargs":
            style = rng.choice(["varargs", "varargs-tuple"])
        elif entry.arity == "gi":
            style = "gi-property"
        bad = {}
        units = entry.units or ([Unit("value", "O", None, True)] if entry.arity in ("varargs", "gi") else [])
        for position, unit in enumerate(units):
            roll = rng.random()
            if roll < 0.45 and entry.arity not in ("varargs", "gi"):
                continue  # good value
            if unit.optional and roll < 0.55 and style == "keywords":
                bad[position] = "<omit>"
                continue
            label = rng.choice(self.values_for(unit))[0]
            if not self.pending(entry, unit, label):
                bad[position] = label
        return (entry.key, who, bad, style)

    # ---------------------------------------------------------------- calls

    def _warning(self, message, category, filename, lineno, file=None, line=None):
        if category.__name__ == "PyGTKDeprecationWarning":
            return  # gi's own advice on positional arguments of its constructor
        self.finding("glib-warning" if category.__name__ == "Warning" else "warning",
                     f"{category.__name__}: {message}")

    def finding(self, kind, detail):
        key, who, bad, style = self.current or (None, None, None, None)
        self.trace.write(json.dumps({"finding": kind, "call": self.index, "key": key,
                                     "args": describe(who, bad, style), "detail": detail}) + "\n")

    def capture_stderr(self, path):
        """Sends fd 2 to a file, so that what a call prints is its own."""
        fd = os.open(path, os.O_WRONLY | os.O_CREAT | os.O_APPEND, 0o644)
        os.dup2(fd, 2)
        os.close(fd)
        self._stderr = open(path, encoding="utf-8", errors="replace")
        self._stderr.seek(0, os.SEEK_END)

    def check_stderr(self):
        """GLib warnings printed during the call (criticals abort)."""
        text = self._stderr.read()
        for line in text.splitlines():
            if "WARNING **" in line or "CRITICAL **" in line:
                self.finding("glib-warning", line.split("**", 1)[-1].strip()[:300])

    def run(self, plan_of, start, count):
        by_key = {e.key: e for e in self.entries}
        made = 0
        for index in range(start, start + count):
            call = plan_of(index)
            if call is None:
                break
            self.index, self.current = index, call
            key, who, bad, style = call
            self.trace.write(json.dumps({"call": index, "key": key, "args": describe(who, bad, style)}) + "\n")
            self.trace.flush()
            self.call(by_key[key], who, bad, style)
            self.check_stderr()
            made += 1
            if made % 500 == 0:
                self.drop_instances()  # bounded state: fresh widgets now and then
        self.current = None
        self.drop_instances()
        self.trace.write(json.dumps({"done": made}) + "\n")
        self.trace.flush()

    def build_args(self, entry, bad, style, owner_obj):
        """Positional arguments and keywords for the call."""
        units = entry.units or []
        sample = self.sample_values(entry, owner_obj) if entry.kind == "init" else None
        values = []
        for position, unit in enumerate(units):
            label = bad.get(position)
            if label == "<omit>":
                values.append(("<omit>", None))
            elif label is not None:
                maker = dict(self.values_for(unit))[label]
                values.append((label, maker()))
            else:
                values.append((None, self.good(entry, unit, owner_obj, sample)))
        args, kwargs = [], {}
        for position, (unit, (label, value)) in enumerate(zip(units, values)):
            if label == "<omit>":
                continue
            if style == "keywords":
                kwargs[unit.keyword] = value
            else:
                args.append(value)
        if style == "extra-arg":
            args.append(0)
        elif style == "unknown-keyword":
            kwargs["no_such_keyword"] = 1
        elif style in ("varargs", "varargs-tuple", "gi-property"):
            label = bad.get(0)
            value = dict(self.values["O"])[label]() if label else None
            if style == "varargs":
                args = [value]
            elif style == "varargs-tuple":
                args = [("label", 1), (value, value), value]
            else:
                kwargs = {"no-such-property": value}
                args = [value]
        return args, kwargs

    def call(self, entry, who, bad, style):
        Gtk = self.Gtk
        owner, obj, before = entry.owner, None, None
        if entry.kind == "method":
            if who == "no-gobject":
                obj = self.subclass(owner, no_init=True)()
            elif who == "other":
                obj = self.fenkui.ZoomModel() if owner is not self.fenkui.ZoomModel else self.fenkui.IntStore()
            elif who == "disposed":
                # Destroyed (a widget) or disposed: the wrapper lives on.
                obj = self.make(owner)
                obj.destroy() if isinstance(obj, Gtk.Widget) else obj.run_dispose()
            else:
                obj = self.instance(owner, who)
                before = self.snapshot(obj)
        counted = count_before = reinit = None
        if entry.kind == "init":
            counted = self.subclass(owner) if who == "sub" else owner
            if who == "reinit":
                reinit = self.instance(owner, "base")
        args, kwargs = self.build_args(entry, bad, style, obj if counted is None else counted)
        if counted is not None:
            # After the instance to initialise again and the arguments are
            # made: only what the constructor itself leaves counts.
            count_before = self.instance_count(counted)
        before_call = BEFORE_CALL.get(entry.key)
        if before_call and obj is not None and who in ("base", "sub"):
            before_call(self, obj)
        result, error = None, None
        try:
            if entry.kind == "method":
                result = entry.target(obj, *args, **kwargs)
            elif entry.kind == "init":
                if who == "reinit":
                    result = type(reinit).__init__(reinit, *args, **kwargs)
                else:
                    result = counted(*args, **kwargs)
            else:
                result = entry.target(*args, **kwargs)
        except SystemError as e:
            error = e
            self.finding("system-error", repr(e))
        except self.allowed as e:
            error = e
        except Exception as e:  # noqa: BLE001 -- any other type is a finding
            error = e
            self.finding("unexpected-exception", f"{type(e).__name__}: {e}")
        del args, kwargs
        if (style == "good" and who in ("base", "sub") and error is not None
                and entry.arity != "varargs" and (entry.key, who) not in GOOD_CALLS_FAIL):
            # Good values must pass: anything else means the table is wrong
            # and the position would be tried with a bad value only.
            self.finding("good-call-failed", f"{type(error).__name__}: {error}")
        if (entry.kind == "method" and who == "no-gobject" and error is None
                and entry.key not in NO_HOST_CALL):
            self.finding("no-gobject-accepted", f"returned {result!r}")
        if error is not None and before is not None and entry.key not in PARTIAL_EFFECTS:
            after = self.snapshot(obj)
            changed = sorted(k for k in before if k in after and not same(before[k], after[k]))
            if changed:
                self.finding("half-changed", f"{type(error).__name__}: {error}; changed {changed}")
        if entry.kind == "init":
            if error is None and who != "reinit" and isinstance(result, Gtk.Widget):
                result.destroy()
            if error is not None:
                error = None  # its traceback holds the half-made object
                if self.instance_count(counted) > count_before:
                    self.gc.collect()
                    self.pump()
                left = self.instance_count(counted) - count_before
                if left > 0:
                    self.finding("leaked-object", f"{left} {counted.__name__} left after a failed "
                                 "constructor")
        elif isinstance(result, Gtk.Window):
            result.destroy()
        after_call = AFTER_CALL.get(entry.key)
        if after_call:
            after_call(self, obj)

    def close_menus(self, _obj=None):
        Gtk = self.Gtk
        for window in Gtk.Window.list_toplevels():
            child = window.get_child() if window.get_window_type() == Gtk.WindowType.POPUP else None
            if isinstance(child, Gtk.Menu) and window.get_visible():
                child.popdown()
        self.pump()

    def respond_soon(self, dialog):
        """Dialog.run blocks until a response: one comes from a timeout."""
        self.GLib.timeout_add(5, lambda: dialog.response(1) and False)

    # ---------------------------------------------------------- snapshots

    def snapshot(self, obj):
        """The readable properties of obj, for the half-changed check."""
        cls = type(obj)
        names = self._props.get(cls)
        if names is None:
            names = self.stable_properties(obj)
            self._props[cls] = names
        values = {}
        for name in names:
            try:
                values[name] = normal(obj.get_property(name))
            except Exception:  # noqa: BLE001 -- a property gi cannot read
                pass
        # The rows of a list or of a combo box's list are state too.
        Gtk = self.Gtk
        model = obj if isinstance(obj, Gtk.TreeModel) else (
            obj.get_model() if isinstance(obj, Gtk.ComboBox) else None)
        if model is not None:
            values["<rows>"] = [tuple(cell(row, i) for i in range(model.get_n_columns()))
                                for row in model]
        return values

    def stable_properties(self, obj):
        from gi.repository import GObject
        names = [p.name for p in obj.list_properties()
                 if p.flags & GObject.ParamFlags.READABLE and not p.flags & GObject.ParamFlags.DEPRECATED]
        first, second = {}, {}
        for store in (first, second):
            for name in names:
                try:
                    store[name] = normal(obj.get_property(name))
                except Exception:  # noqa: BLE001
                    pass
        return [n for n in names if n in first and n in second and same(first[n], second[n])]


# Faults outside the wrappers that some values reach, left out of the plans
# until they are fixed, per kind of conversion ("enum", "flags"): none now.
# (The module's enumeration and flags conversions once let gi hand GLib a
# NULL name, and integers that are no value of the type reach the host.)
PENDING = {}
# Units converted as enumerations or flags whose good value is a plain int.
CONVERSIONS = {
    ("BrushSelectButton.set_brush", "paint_mode"): "enum",
    ("BrushSelectButton.__init__", "paint_mode"): "enum",
    ("ColorArea.__init__", "drag_mask"): "flags",
    ("Button.extended_clicked", "state"): "flags",
    ("CellRendererToggle.clicked", "state"): "flags",
    ("Dialog.__init__", "flags"): "flags",
    ("PageSelector.set_target", "target"): "enum",
}

# Calls with good values that fail all the same, by design.
GOOD_CALLS_FAIL = {
    ("ColorDisplay.__init__", "base"): "an abstract type",
    ("ColorDisplay.__init__", "sub"): "an abstract type",
    # These make the host's own type only; a subclass chains up to
    # GObject.Object.__init__ and so lists nothing to set active.
    **{(f"{kind}ComboBox.{method}", "sub"): "subclass"
       for kind in ("Image", "Drawable", "Channel", "Layer", "Vectors")
       for method in ("__init__", f"set_active_{kind.lower()}")},
}

# Calls that need help to end, or to be undone, around them.
BEFORE_CALL = {"Dialog.run": Worker.respond_soon}
AFTER_CALL = {"PreviewArea.menu_popup": Worker.close_menus, "Dialog.run": lambda w, o: w.pump()}

# Entry points that make no host call by design, even without a GObject.
NO_HOST_CALL = {"DrawablePreview.draw_region"}

# Entry points whose partial effect on a failing argument is designed: the
# search types, and the label/value pairs, before a bad one stay added.
PARTIAL_EFFECTS = {"Browser.add_search_types", "IntComboBox.append", "IntComboBox.prepend"}


def cell(row, column):
    """A model cell as state; gi reads a string column as UTF-8, and a file
    name that is none (kept as its bytes) stands as one marker."""
    try:
        return normal(row[column])
    except UnicodeDecodeError:
        return "<not UTF-8>"


def normal(value):
    """A comparable form of a property value."""
    try:
        import fenkcolor
        if isinstance(value, (fenkcolor.RGB, fenkcolor.HSV)):
            return ("colour", tuple(value))
    except Exception:  # noqa: BLE001
        pass
    if isinstance(value, float) and value != value:
        return ("nan",)
    if hasattr(value, "to_string") and not isinstance(value, str):
        try:
            return ("boxed", value.to_string())
        except Exception:  # noqa: BLE001
            pass
    return value


def same(a, b):
    try:
        return a is b or a == b
    except Exception:  # noqa: BLE001
        return False


def describe(who, bad, style):
    parts = [f"self={who}", style] + [f"{p}={label}" for p, label in sorted(bad.items())]
    return " ".join(parts)


def worker_main(args):
    worker = Worker(args.trace)
    worker.capture_stderr(args.trace + ".stderr")
    if args.sweep:
        plan = worker.sweep_plan()
        if args.only:
            plan = [c for c in plan if args.only in c[0]]
        if args.self:
            plan = [c for c in plan if c[1] == args.self]
        count = len(plan) - args.start if args.calls is None else args.calls
        worker.run(lambda i: plan[i] if i < len(plan) else None, args.start, count)
    else:
        if args.only:
            keys = [e for e in worker.entries if args.only in e.key]
            worker.entries = keys
        worker.run(lambda i: worker.random_call(args.seed, i), args.start, args.calls)
    worker.trace.close()
    os._exit(0)  # the toolkit's teardown is not what is tested here


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--sweep", action="store_true", help="every bad value once")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--calls", type=int, default=None, help="number of calls (random plan)")
    parser.add_argument("--start", type=int, default=0, help="first call index")
    parser.add_argument("--only", help="only entries whose key contains this text")
    parser.add_argument("--self", help="sweep: only calls on this kind of self (base, sub, "
                        "no-gobject, other, disposed, reinit)")
    parser.add_argument("--worker", action="store_true", help=argparse.SUPPRESS)
    parser.add_argument("--trace", help=argparse.SUPPRESS)
    parser.add_argument("--json", help="also write the findings to this file")
    parser.add_argument("--notes", action="store_true", help="also list the notes")
    parser.add_argument("--all", action="store_true",
                        help="also the values that reach the faults listed in PENDING")
    args = parser.parse_args(argv)
    if args.worker:
        return worker_main(args)
    if not args.sweep and args.calls is None:
        args.calls = 100000
    if args.all:
        os.environ["FENKUI_FUZZ_ALL"] = "1"  # read by the workers
    began = time.monotonic()
    findings, calls_made = supervise(args)
    report(findings, calls_made, args)
    print(f"fuzz: {time.monotonic() - began:.0f} s", file=sys.stdout)
    if args.json:
        with open(args.json, "w", encoding="utf-8") as f:
            json.dump({"calls": calls_made, "findings": findings}, f, indent=1)
    return 1 if failures(findings) else 0


if __name__ == "__main__":
    sys.exit(main())
