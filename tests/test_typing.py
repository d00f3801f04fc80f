"""Type checkers on plug-in code: mypy and pyright, with only the stubs that
ship with the modules (fenkui's, fenk's, fenkcolor's and the generated
PyGObject stubs of the GTK classes), find each deliberate mistake of
tests/typecheck/ at its line and nothing in correct code (the examples and
correct_plugin.py); mypy's stubtest finds the stubs true to the module.

Each checker runs once over all the plug-ins. pyright comes from npm
(tools/install-deps); without it its cases skip, unless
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

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CASES = os.path.join(ROOT, "tests", "typecheck")
EXAMPLES = os.path.join(ROOT, "examples")
PLUGINS = sorted(glob.glob(os.path.join(CASES, "*.py")) + glob.glob(os.path.join(EXAMPLES, "*.py"))
                 + glob.glob(os.path.join(EXAMPLES, "sections", "*.py")))
ALLOWLIST = os.path.join(CASES, "stubtest-allowlist.txt")
MARK = re.compile(r"#\s*error:\s*(.+?)\s*$")


def checker_env():
    """The environment of a checker: the modules' own folder, and in the
    build tree the stubs as an installed tree has them (there a .pth file
    puts fenkui.gi-stubs on the path; the build tree's folder is no site
    folder, so it is named here)."""
    env = {k: v for k, v in os.environ.items() if k not in ("PYTHONPATH", "MYPYPATH")}
    pydir = os.path.dirname(os.path.dirname(fenk.__file__))  # fenk is a package in it
    if pydir not in site.getsitepackages():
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
         "--python-executable", sys.executable, "--check-untyped-defs", "--no-error-summary",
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


def run_pyright(paths, tmp_path):
    # The examples import their screenshot helper from beside them.
    config = tmp_path / "pyrightconfig.json"
    config.write_text(json.dumps({"extraPaths": [EXAMPLES]}))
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


@pytest.fixture(scope="module")
def mypy_said(tmp_path_factory):
    return run_mypy(PLUGINS, tmp_path_factory.mktemp("mypy"))


@pytest.fixture(scope="module")
def pyright_said(tmp_path_factory):
    return run_pyright(PLUGINS, tmp_path_factory.mktemp("pyright"))


def test_every_kind_of_mistake_has_a_plugin():
    marked = {os.path.basename(path) for path, _ in expected_errors()}
    assert marked == {os.path.basename(p) for p in PLUGINS
                      if os.path.basename(p).startswith("mistake_")}


@pytest.mark.parametrize("checker", ["mypy_said", "pyright_said"])
def test_checker_reports_each_mistake_and_nothing_else(checker, request):
    said, proc = request.getfixturevalue(checker)
    expected = expected_errors()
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
    pydir = os.path.dirname(os.path.dirname(fenk.__file__))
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
