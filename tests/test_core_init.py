"""Start-up of _fenkui, each case in a fresh interpreter."""
import json
import os
import subprocess
import sys
import textwrap

import pytest

ENV = dict(os.environ)


def run_python(code, extra_path=None):
    env = dict(ENV)
    if extra_path:
        env["PYTHONPATH"] = os.pathsep.join([str(extra_path), env.get("PYTHONPATH", "")])
    proc = subprocess.run([sys.executable, "-c", textwrap.dedent(code)], env=env,
                          capture_output=True, text=True, timeout=60)
    return proc


REPORT = """
import json, sys, warnings
{setup}
before = repr(getattr(sys, "argv", "absent"))
with warnings.catch_warnings(record=True) as caught:
    warnings.simplefilter("always")
    try:
        import _fenkui
        failure = None
    except ImportError as e:
        failure = str(e)
from gi.repository import GLib
print(json.dumps({{"prgname": GLib.get_prgname(), "failure": failure,
                  "argv": [before, repr(getattr(sys, "argv", "absent"))],
                  "warnings": [(w.category.__name__, str(w.message)) for w in caught]}}))
"""

WARNING = ["Warning", "ignoring sys.argv: it must be a list of strings"]


# gi's own Gdk start-up needs sys.argv to be a list of strings: where it is
# not (or absent) it is given one for the time of the import, and sys.argv
# is left as it was; the import succeeds in every case.
@pytest.mark.parametrize("setup, prgname, warned", [
    ("sys.argv = ['my-plugin', '-x']", "my-plugin", False),
    ("class L(list): pass\nsys.argv = L(['sub-list'])", "sub-list", False),
    ("del sys.argv", "pyfenk", False),
    ("sys.argv = []", "pyfenk", True),
    ("sys.argv = ('a', 'b')", "pyfenk", True),
    ("sys.argv = [1, 'b']", "pyfenk", True),
    ("sys.argv = [b'bytes-name']", "pyfenk", True),
    ("sys.argv = ['\\udcff']", "pyfenk", True),
    ("sys.argv = ['my\\0plugin']", "pyfenk", True),
    ("sys.argv = ['name-first', 2]", "name-first", False),
])
def test_program_name_from_argv(setup, prgname, warned):
    proc = run_python(REPORT.format(setup=setup))
    assert proc.returncode == 0, proc.stderr
    report = json.loads(proc.stdout.strip().splitlines()[-1])
    assert report["prgname"] == prgname
    assert report["failure"] is None
    before, after = report["argv"]
    assert after == before
    ours = [w for w in report["warnings"] if w[1] == WARNING[1]]
    assert ours == ([WARNING] if warned else [])


def test_embedded_interpreter_without_argv_imports():
    """An application embedding Python sets no sys.argv at all."""
    proc = run_python("""
        import sys
        del sys.argv
        import fenkui
        button = fenkui.FontSelectButton()
        print("argv" in vars(sys), button.get_font())
        """)
    assert proc.returncode == 0, proc.stderr
    assert proc.stdout.split() == ["False", "Sans"]


def test_warning_as_error_fails_the_import_cleanly():
    proc = run_python("""
        import sys, warnings
        sys.argv = []
        warnings.simplefilter("error")
        try:
            import _fenkui
        except Warning as e:
            print("refused:", e)
        """)
    assert proc.returncode == 0, proc.stderr
    assert "refused: ignoring sys.argv: it must be a list of strings" in proc.stdout


@pytest.mark.parametrize("module, source, text", [
    ("fenkcolor", "", "could not find _PyFenkColor_API object"),
    ("fenkcolor", "_PyFenkColor_API = object()", "could not find _PyFenkColor_API object"),
    ("fenk", "", "could not find _PyFenk_API object"),
    ("fenk", "raise ImportError('broken')", "could not import fenk"),
])
def test_missing_host_api(tmp_path, module, source, text):
    (tmp_path / f"{module}.py").write_text(source)
    proc = run_python(f"""
        import sys
        try:
            import _fenkui
        except Exception as e:
            print(type(e).__name__, e, sep=": ")
        print("fenk imported:", "fenk" in sys.modules)
        from gi.repository import GLib
        print("prgname:", GLib.get_prgname())
        """, extra_path=tmp_path)
    assert proc.returncode == 0, proc.stderr
    kind = "ImportError" if text.startswith("could not import") else "RuntimeError"
    assert f"{kind}: {text}" in proc.stdout
    if module == "fenkcolor":
        # start-up stops before the plug-in module is touched
        assert "fenk imported: False" in proc.stdout
    # the host's user interface was initialised before the failure
    assert "prgname: -c" in proc.stdout


def test_missing_base_class_leaves_functions_and_constants():
    proc = run_python("""
        import sys, types
        import gi
        gi.require_version("Gtk", "3.0")
        from gi.repository import Gtk
        class Without(types.ModuleType):
            def __getattr__(self, name):
                if name == "TreeModel":
                    raise AttributeError(name)
                return getattr(Gtk, name)
        sys.modules["gi.repository.Gtk"] = Without("gi.repository.Gtk")
        import _fenkui
        print("functions:", callable(_fenkui.fenk_zoom_model_zoom_step))
        print("constants:", int(_fenkui.ZOOM_IN), hasattr(_fenkui, "ZoomType"))
        print("classes:", [n for n in ("Browser", "Ruler", "ZoomPreview") if hasattr(_fenkui, n)])
        """)
    assert proc.returncode == 0, proc.stderr
    assert "cannot import name TreeModel from Gtk" in proc.stderr
    assert "functions: True" in proc.stdout
    assert "constants: 0 True" in proc.stdout
    assert "classes: []" in proc.stdout


def test_import_without_display_does_not_kill_the_process():
    env = dict(ENV)
    env.pop("DISPLAY", None)
    env.pop("WAYLAND_DISPLAY", None)
    proc = subprocess.run([sys.executable, "-c", "import fenkui; print(len(fenkui.__all__) > 60)"],
                          env=env, capture_output=True, text=True, timeout=60)
    assert proc.returncode == 0, proc.stderr
    assert "True" in proc.stdout


def test_the_suite_keeps_out_of_the_users_folders():
    # Recent files (a file chooser adds to them) and settings land in the
    # run's own XDG folders, in this process and in the ones it starts.
    from conftest import XDG_ROOT
    from gi.repository import GLib, Gtk
    recent = Gtk.RecentManager.get_default().props.filename
    assert recent.startswith(XDG_ROOT + os.sep)
    out = run_python("from gi.repository import GLib; print(GLib.get_user_data_dir())")
    assert out.stdout.strip().startswith(XDG_ROOT + os.sep) and GLib.get_user_config_dir().startswith(XDG_ROOT)


def test_the_parameter_layer_loads_when_first_asked_for():
    # import fenkui does not make the selectors' classes; the first name of
    # theirs asked for does, and every name a submodule exports is reachable.
    script = textwrap.dedent("""
        import json, sys
        import fenkui
        before = sorted(m for m in sys.modules if m.startswith("fenkui."))
        dialog = fenkui.ParamDialog
        import fenkui.selectors, fenkui.params, fenkui.paramdialog
        exported = {m: sorted(sys.modules["fenkui." + m].__all__)
                    for m in ("selectors", "params", "paramdialog")}
        lazy = {m: sorted(names) for m, names in fenkui._LOADED_WHEN_ASKED.items()}
        print(json.dumps([before, exported == lazy, dialog is fenkui.paramdialog.ParamDialog,
                          all(hasattr(fenkui, n) for names in lazy.values() for n in names),
                          set(fenkui.__all__) >= {n for names in lazy.values() for n in names}]))
    """)
    run = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True,
                         timeout=60)
    assert run.returncode == 0, run.stderr
    before, same_names, same_object, reachable, listed = json.loads(run.stdout.splitlines()[-1])
    assert [m for m in before if m.split(".")[1] in ("selectors", "params", "paramdialog")] == []
    assert same_names and same_object and reachable and listed
