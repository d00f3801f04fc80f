"""Type checkers on plug-in code: mypy and pyright, with only the stubs that
ship with the modules (fenkui's, fenk's, fenkcolor's and the generated
PyGObject stubs of the GTK classes), find each deliberate mistake of
tests/typecheck/ at its line and nothing in correct code (the examples and
the correct_*.py plug-ins); mypy's stubtest finds the stubs true to the
module.

Each checker runs once per mode over all the plug-ins: mypy as it comes,
with --check-untyped-defs and with --strict; pyright in its basic, standard
and strict modes. The strict modes also ask for annotations on every
function, which the examples (written as a quick plug-in is) leave out: they
check tests/typecheck/ only, whose plug-ins are annotated. Every mode checks
the parameter layer's own modules too, and says nothing of them. pyright
comes from npm (tools/install-deps); without it its cases skip, unless
FENKUI_REQUIRE_TYPECHECK is set (the CI sets it), where they fail."""
import glob
import json
import os
import re
import shutil
import site
import subprocess
import sys

import pytest

import fenk

pytestmark = pytest.mark.type_checker

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CASES = os.path.join(ROOT, "tests", "typecheck")
EXAMPLES = os.path.join(ROOT, "examples")
ANNOTATED = sorted(glob.glob(os.path.join(CASES, "*.py")))
PLUGINS = sorted(ANNOTATED + glob.glob(os.path.join(EXAMPLES, "*.py"))
                 + glob.glob(os.path.join(EXAMPLES, "sections", "*.py")))
ALLOWLIST = os.path.join(CASES, "stubtest-allowlist.txt")
MARK = re.compile(r"#\s*error:\s*(.+?)\s*$")


# The modules' folder (fenk is a package in it: its __init__ is the extension).
MODULES = os.path.dirname(os.path.dirname(os.path.abspath(fenk.__file__)))

def package_modules():
    """The package's Python modules that the stubs import (the parameter
    layer, typed in its source), as the modules in use have them."""
    folder = os.path.join(MODULES, "fenkui")
    with open(os.path.join(folder, "__init__.pyi"), encoding="utf-8") as f:
        names = re.findall(r"^from \.(\w+) import", f.read(), re.M)
    return [os.path.join(folder, name + ".py") for name in names]


# Checked as correct code is, in every mode (the strict ones included), and
# with not even a warning or a note said of them.
PACKAGE = package_modules()
# (checker, its arguments or pyright's mode, the plug-ins it checks)
MODES = {
    "mypy": ("mypy", [], PLUGINS + PACKAGE),
    "mypy-untyped-defs": ("mypy", ["--check-untyped-defs"], PLUGINS + PACKAGE),
    "mypy-strict": ("mypy", ["--strict"], ANNOTATED + PACKAGE),
    "pyright-basic": ("pyright", "basic", PLUGINS + PACKAGE),
    "pyright-standard": ("pyright", "standard", PLUGINS + PACKAGE),
    "pyright-strict": ("pyright", "strict", ANNOTATED + PACKAGE),
}


def from_build_tree():
    """Whether the modules in use are a build tree's (not in a site folder)."""
    return MODULES not in site.getsitepackages()


def checker_env():
    """The environment of a checker: the modules' own folder, and in the
    build tree the stubs as an installed tree has them (there a .pth file
    puts fenkui.gi-stubs on the path; the build tree's folder is no site
    folder, so it is named here)."""
    env = {k: v for k, v in os.environ.items() if k not in ("PYTHONPATH", "MYPYPATH")}
    pydir = MODULES
    if from_build_tree():
        env["PYTHONPATH"] = os.pathsep.join([pydir, os.path.join(pydir, "fenkui.gi-stubs")])
        env["MYPYPATH"] = pydir
    return env


def expected_errors(paths=PLUGINS):
    """{(path, line): text} of the marked lines."""
    found = {}
    for path in paths:
        with open(path, encoding="utf-8") as f:
            for number, line in enumerate(f, 1):
                match = MARK.search(line)
                if match:
                    found[(path, number)] = match.group(1)
    return found


def run_mypy(paths, tmp_path, env=None, extra=()):
    proc = subprocess.run(
        [sys.executable, "-m", "mypy", "--no-incremental", "--cache-dir", os.devnull,
         "--python-executable", sys.executable, "--no-error-summary",
         "--hide-error-context", "--show-absolute-path", *extra, *paths],
        env=env or checker_env(), cwd=tmp_path, capture_output=True, text=True, timeout=300)
    said = {}
    for line in proc.stdout.splitlines():
        match = re.match(r"(.+?):(\d+): error: (.*)", line)
        if match:
            said.setdefault((match.group(1), int(match.group(2))), []).append(match.group(3))
    return said, proc


def pyright():
    found = shutil.which("pyright")
    if found is None:
        if os.environ.get("FENKUI_REQUIRE_TYPECHECK"):
            pytest.fail("pyright is not installed (tools/install-deps installs it with npm)")
        pytest.skip("pyright is not installed (tools/install-deps installs it with npm)")
    return found


def run_pyright(paths, tmp_path, mode="standard"):
    # The examples import their screenshot helper from beside them.
    config = tmp_path / "pyrightconfig.json"
    config.write_text(json.dumps({"extraPaths": [EXAMPLES], "typeCheckingMode": mode}))
    proc = subprocess.run([pyright(), "--outputjson", "--pythonpath", sys.executable,
                           "--project", str(config), *paths],
                          env=checker_env(), cwd=tmp_path, capture_output=True, text=True,
                          timeout=300)
    said = {}
    for diagnostic in json.loads(proc.stdout)["generalDiagnostics"]:
        if diagnostic["severity"] == "error":
            key = (diagnostic["file"], diagnostic["range"]["start"]["line"] + 1)
            said.setdefault(key, []).append(diagnostic["message"])
    return said, proc


@pytest.fixture(scope="module", params=list(MODES))
def checked(request, tmp_path_factory):
    """(what the checker said, its process, the plug-ins) in one mode."""
    checker, arguments, paths = MODES[request.param]
    folder = tmp_path_factory.mktemp(request.param)
    if checker == "mypy":
        said, proc = run_mypy(paths, folder, extra=arguments)
    else:
        said, proc = run_pyright(paths, folder, arguments)
    return said, proc, paths


def reports_on(proc, paths):
    """Every line the checker's run said of the files in paths: mypy's errors
    and notes, pyright's diagnostics of every severity."""
    if "--outputjson" in proc.args:
        return [f"{d['file']}:{d['range']['start']['line'] + 1}: {d['severity']}: {d['message']}"
                for d in json.loads(proc.stdout)["generalDiagnostics"] if d["file"] in paths]
    return [line for line in proc.stdout.splitlines() if line.split(":")[0] in paths]


def test_the_package_source_draws_no_report(checked):
    """The parameter layer's own source is typed for its own sake too: no
    mode (mypy --strict and pyright's strict one among them), in the run
    that checks the plug-ins, says anything of it."""
    _said, proc, _paths = checked
    assert set(PACKAGE) <= set(proc.args)
    assert reports_on(proc, PACKAGE) == [], proc.stderr[-2000:]


def test_every_kind_of_mistake_has_a_plugin():
    marked = {os.path.basename(path) for path, _ in expected_errors()}
    assert marked == {os.path.basename(p) for p in PLUGINS
                      if os.path.basename(p).startswith("mistake_")}


def test_checker_reports_each_mistake_and_nothing_else(checked):
    said, proc, paths = checked
    expected = expected_errors(paths)
    unexpected = {key: messages for key, messages in said.items() if key not in expected}
    assert unexpected == {}, proc.stdout[-4000:] + proc.stderr[-2000:]
    for key, text in expected.items():
        messages = said.get(key, [])
        assert any(text.lower() in m.lower() for m in messages), (key, text, messages)


@pytest.mark.parametrize("users_first", [True, False], ids=["users-first", "planted-after"])
def test_a_users_own_gi_stubs_come_first(tmp_path, users_first):
    """PyGObject stubs earlier on the path than the shipped ones (a user's,
    in a folder of the path) are the ones the checker reads; placed after
    the shipped ones (which only the build tree can arrange), they are not."""
    env = checker_env()
    if not users_first and "PYTHONPATH" not in env:
        pytest.skip("installed: the shipped stubs come from site-packages, after any path folder")
    own = tmp_path / "own" / "gi-stubs"
    (own / "repository").mkdir(parents=True)
    (own / "__init__.pyi").write_text("")
    (own / "py.typed").write_text("")
    (own / "repository" / "__init__.pyi").write_text("")
    (own / "repository" / "Gtk.pyi").write_text(
        "from typing import Any\n"
        "class Window:\n    def users_own_method(self) -> int: ...\n"
        "def __getattr__(name: str) -> Any: ...\n")
    plugin = tmp_path / "plugin.py"
    plugin.write_text("from gi.repository import Gtk\n"
                      "Gtk.Window().users_own_method()\n"
                      "Gtk.Window().show_all()\n")
    folders = [str(own.parent), env.get("PYTHONPATH")]
    env["PYTHONPATH"] = os.pathsep.join(filter(None, folders if users_first else folders[::-1]))
    said, proc = run_mypy([str(plugin)], tmp_path, env=env)
    # The user's Window has users_own_method and no show_all; the shipped
    # one the reverse.
    assert list(said) == [(str(plugin), 3 if users_first else 2)], proc.stdout + proc.stderr


def run_stubtest(tmp_path, mypypath=None):
    env = checker_env()
    if mypypath:
        env["MYPYPATH"] = os.pathsep.join(filter(None, [mypypath, env.get("MYPYPATH")]))
    return subprocess.run([sys.executable, "-m", "mypy.stubtest", "fenkui", "--allowlist",
                           ALLOWLIST, "--mypy-config-file", os.devnull],
                          env=env, cwd=tmp_path, capture_output=True, text=True, timeout=300)


def test_stubtest_finds_the_stubs_true(tmp_path):
    proc = run_stubtest(tmp_path)
    assert proc.returncode == 0, proc.stdout[-4000:] + proc.stderr[-2000:]


def test_stubtest_finds_a_planted_method(tmp_path):
    """The same run on stubs that name a method the module lacks fails."""
    import fenkui
    with open(os.path.join(os.path.dirname(fenkui.__file__), "__init__.pyi"),
              encoding="utf-8") as f:
        text = f.read()
    planted = text.replace("class Frame(Gtk.Frame):\n",
                           "class Frame(Gtk.Frame):\n    def set_page_count(self, n: int) -> None: ...\n", 1)
    assert planted != text
    (tmp_path / "fenkui").mkdir()
    (tmp_path / "fenkui" / "__init__.pyi").write_text(planted)
    proc = run_stubtest(tmp_path, mypypath=str(tmp_path))
    assert proc.returncode != 0
    assert "fenkui.Frame.set_page_count is not present at runtime" in proc.stdout, proc.stdout


def test_the_gi_stubs_ship_with_the_modules():
    """The build and the installed package carry the generated PyGObject
    stubs of stubs/ and the .pth file that puts them on the path."""
    pydir = MODULES
    source = os.path.join(ROOT, "stubs")
    files = sorted(os.path.relpath(os.path.join(folder, name), source)
                   for folder, _, names in os.walk(source) for name in names)
    assert "fenkui.gi-stubs/gi-stubs/repository/Gtk.pyi" in files
    for rel in files:
        with open(os.path.join(source, rel), encoding="utf-8") as f, \
                open(os.path.join(pydir, rel), encoding="utf-8") as shipped:
            assert shipped.read() == f.read(), f"{rel}: the built stubs are older: rebuild"
    with open(os.path.join(pydir, "fenkui-gi-stubs.pth"), encoding="utf-8") as f:
        assert f.read().split() == ["fenkui.gi-stubs"]


# ------------------------------------------------------- README's recipes

def readme_block(heading, language):
    """The first ```language block after a README heading."""
    with open(os.path.join(ROOT, "README.md"), encoding="utf-8") as f:
        text = f.read()
    after = text[text.index(f"\n{heading}\n"):]
    start = after.index(f"```{language}\n") + len(language) + 4
    return after[start:after.index("```", start)]


def readme_recipes():
    """{group: (setup lines, command lines)} of the type-checking recipes,
    by their comment lines ("# in the build tree:"); lines before the first
    comment set up every group."""
    groups, common, group = {}, [], None
    for line in readme_block("## Type checking", "sh").splitlines():
        command = line.split("  #")[0].strip()
        if line.startswith("# "):
            group = line[2:].rstrip(":")
            groups[group] = ([], [])
        elif command:
            setup = re.fullmatch(r"\w+=\S+", command)
            if group is None:
                common.append(command)
            else:
                groups[group][0 if setup else 1].append(command)
    return {name: (common + setup, commands) for name, (setup, commands) in groups.items()}


@pytest.fixture(scope="module")
def readme_plugins(tmp_path_factory):
    """The quick start's plug-in, and the same with a misspelt attribute."""
    folder = tmp_path_factory.mktemp("readme")
    plugin = readme_block("## Quick start", "python")
    assert "layer.name" in plugin
    (folder / "my_plugin.py").write_text(plugin)
    (folder / "mistaken_plugin.py").write_text(plugin.replace("layer.name", "layer.nmae"))
    return folder


@pytest.fixture(scope="module")
def installed_site(tmp_path_factory):
    """The folder of the modules in a prefix that `cmake --install` of the
    build tree in use fills (that build's site folder, where make install
    PREFIX=... asks the interpreter anew)."""
    prefix = tmp_path_factory.mktemp("prefix") / "fenk"
    subprocess.run(["cmake", "--install", os.path.dirname(MODULES),
                    "--prefix", str(prefix)], check=True, capture_output=True)
    return os.path.dirname(next(str(p) for p in prefix.rglob("_fenkui*.so")))


@pytest.mark.parametrize("group", list(readme_recipes()))
def test_readme_recipes_run_as_written(group, readme_plugins, request):
    """Each recipe checks the quick start's plug-in clean and finds the
    misspelt attribute of its copy, in the place it is written for."""
    setup, commands = readme_recipes()[group]
    script = "\n".join(setup)
    if "build tree" in group or "prefix" in group:
        if not from_build_tree():
            pytest.skip("the modules in use are not from a build tree")
        if "prefix" in group:
            # The folder make install PREFIX=/opt/fenk gives the modules.
            sys.path.insert(0, os.path.join(ROOT, "tools"))
            import site_folder
            named = re.search(r"^site=(\S+)$", script, re.M).group(1)
            assert named == os.path.join("/opt/fenk", site_folder.site_folder("/opt/fenk")[0])
            script = script.replace(named, request.getfixturevalue("installed_site"))
    elif "venv" in group:
        if from_build_tree() or sys.prefix == sys.base_prefix:
            pytest.skip("the modules in use are not installed in a virtual environment")
        script, commands = (text.replace("venv/bin/python", sys.executable)
                            for text in (script, "\n".join(commands)))
        commands = commands.splitlines()
    env = {k: v for k, v in os.environ.items() if k not in ("PYTHONPATH", "MYPYPATH")}
    good, bad = readme_plugins / "my_plugin.py", readme_plugins / "mistaken_plugin.py"
    # "--strict works too": mypy's recipes run with it as well.
    commands += [c.replace(" -m mypy ", " -m mypy --strict ") for c in commands if " -m mypy " in c]
    for command in commands:
        if command.startswith("pyright"):
            pyright()
        run = command.replace("my_plugin.py", f"{good} {bad}")
        proc = subprocess.run(["bash", "-c", f"{script}\n{run}"], cwd=ROOT, env=env,
                              capture_output=True, text=True, timeout=300)
        said = proc.stdout + proc.stderr
        reported = [line for line in said.splitlines() if re.search(r"\berror: ", line)]
        # One error, the copy's: the plug-in itself is clean.
        assert proc.returncode != 0 and len(reported) == 1 and "nmae" in reported[0] \
            and str(bad) in reported[0], (command, said)


def test_the_readme_turns_off_pyrights_gi_warning(readme_plugins, tmp_path):
    """pyright warns that gi.repository's modules have no source (gi makes
    them at run time); the setting the README names turns that off, and
    leaves the plug-in with no report at all."""
    with open(os.path.join(ROOT, "README.md"), encoding="utf-8") as f:
        setting = re.search(r'`("reportMissingModuleSource": false)` in\s+`pyrightconfig.json`',
                            f.read()).group(1)

    def diagnostics(config):
        (tmp_path / "pyrightconfig.json").write_text(config)
        proc = subprocess.run([pyright(), "--outputjson", "--pythonpath", sys.executable,
                               str(readme_plugins / "my_plugin.py")], env=checker_env(),
                              cwd=tmp_path, capture_output=True, text=True, timeout=300)
        return [d.get("rule") for d in json.loads(proc.stdout)["generalDiagnostics"]]

    assert "reportMissingModuleSource" in diagnostics("{}")
    assert diagnostics("{%s}" % setting) == []


def test_the_readme_parameter_example_is_a_correct_plugin():
    """The README's dialog from a parameter list is checked (and run) as
    it is written, in correct_params.py."""
    example = readme_block("## Plug-in dialogs from a parameter list", "python")
    with open(os.path.join(CASES, "correct_params.py"), encoding="utf-8") as f:
        assert example in f.read()


def test_verifytypes_finds_every_symbol_typed(tmp_path):
    """pyright --verifytypes fenkui, as installed or in the build tree, gives
    100 %. (It reads the path of the python3 on PATH, not --pythonpath.)"""
    env = checker_env()
    env["PATH"] = os.pathsep.join([os.path.dirname(sys.executable), env.get("PATH", "")])
    proc = subprocess.run([pyright(), "--verifytypes", "fenkui"], env=env, cwd=tmp_path,
                          capture_output=True, text=True, timeout=300)
    assert "Type completeness score: 100%" in proc.stdout, proc.stdout[-3000:]
    assert MODULES in proc.stdout  # the modules in use were read


def test_every_override_of_pygobject_is_typed():
    """Each member PyGObject's overrides define on a class that the GTK stubs
    write in full is typed as PyGObject runs it (tools/gi_stubs.py's
    METHOD_OVERRIDES, CONSTRUCTOR_OVERRIDES, CLASS_EXTRA and the event
    records' methods), or named
    where GTK's own signature still says what it takes (KEPT_OVERRIDES): a
    newer PyGObject's override fails here until it is typed."""
    import importlib
    import inspect
    sys.path.insert(0, os.path.join(ROOT, "tools"))
    import gen_docs
    import gi_stubs
    writer = gi_stubs.make_writer(gen_docs.gi_roots(gen_docs.Model()))
    untyped = []
    for qualified in writer.full:
        namespace, name = qualified.split(".")
        try:
            override = getattr(importlib.import_module(f"gi.overrides.{namespace}"), name, None)
        except ImportError:
            continue
        # The prelude writes GObject.Object by hand, from PyGObject's own.
        if not inspect.isclass(override) or not override.__module__.startswith("gi.overrides") \
                or qualified == "GObject.Object":
            continue
        typed = writer.typed_overrides(qualified)
        for member, value in vars(override).items():
            if (member.startswith("_") and not member.endswith("__")) or member in (
                    "__module__", "__doc__", "__qualname__", "__gtype__", "__info__",
                    "__nonzero__") or not (callable(value) or isinstance(
                        value, (property, classmethod, staticmethod))):
                continue
            if member not in typed:
                untyped.append(f"{qualified}.{member}")
    assert untyped == []


def test_each_selector_names_what_the_stubs_list_for_it():
    """Each class of the package that adds a property or signal (a
    selector's "value") declares for type checkers the connect, and where it
    has one of fenkui's classes for a base the props, that the stubs
    generate from its GType; without them it keeps its widget's, which know
    no "notify::value"."""
    import ast
    import inspect
    sys.path.insert(0, os.path.join(ROOT, "tools"))
    import gen_docs
    wrong = {}
    for cls in gen_docs.package_classes():
        name = cls.__name__
        wanted = {"connect": f"_ui._{name}Signals[Self]",
                  "connect_after": f"_ui._{name}Signals[Self]"}
        if gen_docs.derives_from_fenkui(cls):
            wanted["props"] = f"_ui._{name}Props"
        body = ast.parse(inspect.getsource(cls)).body[0].body
        declared = {node.target.id: ast.unparse(node.annotation)
                    for block in body if isinstance(block, ast.If)
                    and ast.unparse(block.test) == "TYPE_CHECKING"
                    for node in block.body if isinstance(node, ast.AnnAssign)}
        if declared != wanted:
            wrong[name] = declared
    assert wrong == {}


@pytest.mark.parametrize("path", [p for p in ANNOTATED if os.path.basename(p).startswith("correct_")],
                         ids=os.path.basename)
def test_correct_plugins_run_clean(path):
    """What the checkers pass is correct at run time too: each correct
    plug-in runs to its end with no exception and no GTK warning."""
    proc = subprocess.run([sys.executable, path], capture_output=True, text=True, timeout=120)
    assert proc.returncode == 0, proc.stderr[-3000:]
    assert not re.search(r"Traceback|CRITICAL|-WARNING", proc.stderr), proc.stderr[-3000:]
