"""The checks of the test tooling fire: the host's live-object count, the
fuzzer's checks on planted faults, and the valgrind report on canned logs.

The live-object count patches the classes of the process it starts in, so
whatever starts it runs in a child process."""
import json
import os
import subprocess
import sys
import textwrap

import pytest

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TOOLS = os.path.join(ROOT, "tools")


def run_python(source, *argv):
    """Runs source in a child interpreter; its last line of output as JSON."""
    run = subprocess.run([sys.executable, "-c", textwrap.dedent(source), *argv], capture_output=True,
                         text=True, stdin=subprocess.DEVNULL, timeout=300)
    assert run.returncode == 0, run.stderr[-4000:]
    return json.loads(run.stdout.strip().splitlines()[-1])


# ------------------------------------------------------------ live objects

COUNTING = """
    import ctypes, gc, json
    import fenk, fenkui
    from gi.repository import GObject, Gtk

    seen = {}
    try:
        fenk.instance_counts()
    except RuntimeError as e:
        seen["before start"] = str(e)
    early = fenkui.ZoomModel()  # made before the start: never counted
    fenk.start_instance_count()
    fenk.start_instance_count()  # a second start changes nothing

    class Sub(GObject.Object):
        pass

    def counts():
        gc.collect()
        while Gtk.events_pending():
            Gtk.main_iteration_do(False)
        c = fenk.instance_counts()
        return [c.get(name, 0) for name in ("FenkZoomModel", "FenkButton", Sub.__gtype__.name)]

    gobject = ctypes.CDLL("libgobject-2.0.so.0")
    gobject.g_object_ref.argtypes = gobject.g_object_unref.argtypes = [ctypes.c_void_p]
    models, subs, button = [fenkui.ZoomModel() for _ in range(3)], [Sub(), Sub()], fenkui.Button()
    seen["made"] = counts()
    pointer = hash(button)
    gobject.g_object_ref(pointer)
    button.destroy()
    del early, models[0], subs, button
    seen["destroyed, one reference left"] = counts()
    gobject.g_object_unref(pointer)
    seen["finalised"] = counts()
    print(json.dumps(seen))
"""


def test_live_objects_are_counted_until_finalised():
    seen = run_python(COUNTING)
    assert seen["before start"] == "instance counting was not started"
    # [zoom models, buttons, Python subclass instances]
    assert seen["made"] == [3, 1, 2]
    assert seen["destroyed, one reference left"] == [2, 1, 0]
    assert seen["finalised"] == [2, 0, 0]


# ------------------------------------------------------------------- fuzzer

# Each case plants one fault in an entry point of its own, calls it as the
# fuzzer does, and prints the kinds of finding that the call made.
FUZZ_PLANTS = """
    import importlib.util, json, os, sys, tempfile, warnings
    from gi.repository import GObject
    import fenkui

    spec = importlib.util.spec_from_file_location("fenkui_fuzz", sys.argv[1])
    fuzz = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(fuzz)
    kept = []

    class Leaky(GObject.Object):
        def __init__(self):
            super().__init__()
            kept.append(self)
            raise ValueError("planted: the half-made object is kept")

    class Clean(GObject.Object):
        def __init__(self):
            super().__init__()
            raise ValueError("planted: the half-made object is dropped")

    def half_changing(model):
        model.zoom(fenkui.ZOOM_IN, 1.0)
        raise ValueError("planted: changed, then refused")

    def refusing(model):
        raise ValueError("planted: refused, nothing changed")

    def accepting(model):
        return None  # a wrapper that never looked for its GObject

    def system_error(model):
        raise SystemError("planted: a result with an exception set")

    def unexpected(model):
        raise KeyError("planted")

    M = fenkui.ZoomModel
    cases = {
        "constructor keeps its object": ("init", Leaky, Leaky, "base"),
        "constructor drops its object": ("init", Clean, Clean, "base"),
        "half-changed on failure": ("method", M, half_changing, "base"),
        "refused, unchanged": ("method", M, refusing, "base"),
        "no GObject accepted": ("method", M, accepting, "no-gobject"),
        "SystemError": ("method", M, system_error, "base"),
        "unexpected exception type": ("method", M, unexpected, "base"),
    }
    with tempfile.TemporaryDirectory() as tmp, warnings.catch_warnings():
        trace = os.path.join(tmp, "trace")
        worker = fuzz.Worker(trace)
        found = {}
        for index, (name, (kind, owner, target, who)) in enumerate(cases.items()):
            entry = fuzz.Entry(name, kind, owner, target, [], "parsed")
            worker.index, worker.current = index, (name, who, {}, "positional")
            worker.call(entry, who, {}, "positional")
            found[name] = []
        worker.trace.close()
        for event in fuzz.read_trace(trace):
            found[event["key"]].append(event["finding"])
    print(json.dumps(found))
"""

FUZZ_FINDINGS = [
    ("constructor keeps its object", ["leaked-object"]),
    ("constructor drops its object", []),
    ("half-changed on failure", ["half-changed"]),
    ("refused, unchanged", []),
    ("no GObject accepted", ["no-gobject-accepted"]),
    ("SystemError", ["system-error"]),
    ("unexpected exception type", ["unexpected-exception"]),
]


@pytest.fixture(scope="module")
def fuzz_findings():
    return run_python(FUZZ_PLANTS, os.path.join(TOOLS, "fuzz.py"))


@pytest.mark.parametrize("case, expected", FUZZ_FINDINGS, ids=[c for c, _ in FUZZ_FINDINGS])
def test_fuzz_checks_report_planted_faults(fuzz_findings, case, expected):
    assert fuzz_findings[case] == expected


# ----------------------------------------------------------- valgrind report
# Records as memcheck writes them (make valgrind), cut to their first frames.

INVALID_READ = """\
==2384== Invalid read of size 4
==2384==    at 0x8151B72: fenk_live_object_count ({where}fenkstate.cpp:521)
==2384==    by 0x17636618: (anonymous namespace)::live_object_count(_object*, _object*) \
({pywhere}fenkmodule.cpp:588)
==2384==    by 0x51F62A: ??? (in /usr/bin/python3.11)
==2384==  Address 0x74a3900 is 0 bytes after a block of size 16 alloc'd
==2384==    at 0x48465EF: calloc (in /usr/libexec/valgrind/vgpreload_memcheck-amd64-linux.so)
==2384==    by 0x8B726B0: g_malloc0 (in /usr/lib/x86_64-linux-gnu/libglib-2.0.so.0.7400.6)
==2384==    by 0x8151B6E: fenk_live_object_count ({where}fenkstate.cpp:520)
==2384== 
"""

WITHOUT_DEBUG_INFO = """\
==2384== Invalid write of size 1
==2384==    at 0x4851A2B: memcpy (in /usr/libexec/valgrind/vgpreload_memcheck-amd64-linux.so)
==2384==    by 0x8151B72: ??? (in /somewhere/build/lib/libfenkwidgets.so)
==2384==    by 0x51F62A: ??? (in /usr/bin/python3.11)
==2384== 
"""

HOST_MODULE_WRITE = """\
==2384== Invalid write of size 8
==2384==    at 0x4851A2B: memcpy (in /usr/libexec/valgrind/vgpreload_memcheck-amd64-linux.so)
==2384==    by 0x8151B72: ??? (in /somewhere/build/python/{module}/__init__.cpython-311-x86_64-linux-gnu.so)
==2384==    by 0x51F62A: ??? (in /usr/bin/python3.11)
==2384== 
"""

TOOLKIT_LEAK = """\
==16433== 672 bytes in 21 blocks are definitely lost in loss record 23,198 of 24,569
==16433==    at 0x48417B4: malloc (in /usr/libexec/valgrind/vgpreload_memcheck-amd64-linux.so)
==16433==    by 0x8B71658: g_malloc (in /usr/lib/x86_64-linux-gnu/libglib-2.0.so.0.7400.6)
==16433==    by 0x8B38801: g_ptr_array_sized_new (in /usr/lib/x86_64-linux-gnu/libglib-2.0.so.0.7400.6)
==16433==    by 0xA95BDB5: ??? (in /usr/lib/python3/dist-packages/gi/_gi.cpython-311-x86_64-linux-gnu.so)
==16433== 
"""

OUR_LEAK = """\
==16433== 48 bytes in 1 blocks are definitely lost in loss record 2 of 9
==16433==    at 0x48417B4: malloc (in /usr/libexec/valgrind/vgpreload_memcheck-amd64-linux.so)
==16433==    by 0x8B71658: g_malloc (in /usr/lib/x86_64-linux-gnu/libglib-2.0.so.0.7400.6)
==16433==    by 0x8151B6E: fenk_int_store_new ({widgets}intstore.cpp:15)
==16433== 
"""

JUMP = """\
==2384== Jump to the invalid address stated on the next line
==2384==    at 0x0: ???
==2384==    by 0x8151B72: pyfenk_help_func_marshal ({where}dialog.cpp:88)
==2384== 
"""

# A toolkit source that only shares its name's form with ours.
TOOLKIT_READ = """\
==2384== Invalid read of size 8
==2384==    at 0x4A1B2C3: gtk_widget_get_parent (/build/gtk/gtk/gtkwidget.c:9120)
==2384==    by 0x4A1B000: ??? (/build/other/fenkstate.cc:12)
==2384== 
"""

FULL = dict(where=os.path.join(ROOT, "host", "fenk", ""),
            pywhere=os.path.join(ROOT, "host", "python", "fenk", ""),
            widgets=os.path.join(ROOT, "host", "widgets", "choosers", ""))
NAMES_ONLY = dict(where="", pywhere="", widgets="")
HEADER = "==2384== Memcheck, a memory error detector\n==2384== \n"
SUMMARY = "==2384== ERROR SUMMARY: 1 errors from 1 contexts (suppressed: 56 from 56)\n"

REPORTS = [
    ("invalid read, full paths", [INVALID_READ.format(**FULL)], 1),
    ("invalid read, file names only", [INVALID_READ.format(**NAMES_ONLY)], 1),
    ("invalid write, no debug information", [WITHOUT_DEBUG_INFO], 1),
    ("invalid write in fenk, no debug information", [HOST_MODULE_WRITE.format(module="fenk")], 1),
    ("invalid write in fenkcolor, no debug information",
     [HOST_MODULE_WRITE.format(module="fenkcolor")], 1),
    ("invalid write in another package's __init__", [HOST_MODULE_WRITE.format(module="other")], 0),
    ("our definite leak", [OUR_LEAK.format(**FULL)], 1),
    ("jump to an invalid address", [JUMP.format(where="")], 1),
    ("the toolkit's own leak", [TOOLKIT_LEAK], 0),
    ("the toolkit's own invalid read", [TOOLKIT_READ], 0),
    ("ours in the second process", [TOOLKIT_LEAK, INVALID_READ.format(**FULL)], 1),
    ("no logs", [], 2),
]


@pytest.mark.parametrize("logs, status", [r[1:] for r in REPORTS], ids=[r[0] for r in REPORTS])
def test_valgrind_report(tmp_path, logs, status):
    paths = []
    for i, records in enumerate(logs):
        path = tmp_path / f"valgrind.{i}.log"
        path.write_text(HEADER + records + SUMMARY)
        paths.append(str(path))
    run = subprocess.run([sys.executable, os.path.join(TOOLS, "valgrind_report.py"), *paths],
                         capture_output=True, text=True, stdin=subprocess.DEVNULL, timeout=60)
    assert run.returncode == status, run.stdout + run.stderr
