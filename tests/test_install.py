"""The installed forms of the modules: the build tree's python/ and lib/, a
prefix of `cmake --install`, a wheel in site-packages. Each binary finds the
host libraries through an $ORIGIN-relative RUNPATH, so a tree of them still
imports after it is moved; the version is the one of the file VERSION."""
import importlib.metadata
import importlib.util
import json
import os
import re
import shutil
import subprocess
import sys
import tarfile

import pytest

import _fenkui
import fenk
import fenkcolor
import fenkui

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
MODULES = (_fenkui, fenk, fenkcolor)
HOST_LIBRARY = re.compile(r"/libfenk\w*\.so$")


def load_backend():
    spec = importlib.util.spec_from_file_location(
        "wheel_backend", os.path.join(ROOT, "tools", "wheel_backend.py"))
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


backend = load_backend()

with open(os.path.join(ROOT, "VERSION"), encoding="utf-8") as _f:
    VERSION = _f.read().strip()


def host_libraries_mapped():
    """The host libraries loaded into this process, by path."""
    with open("/proc/self/maps", encoding="utf-8") as maps:
        return sorted({line.split()[-1] for line in maps if HOST_LIBRARY.search(line.strip())})


def files_in_use():
    """The modules, the package folder and the host libraries imported here."""
    return ([m.__file__ for m in MODULES] + [os.path.dirname(fenkui.__file__)]
            + host_libraries_mapped())


def runpath_problems(path):
    """What keeps the binary at path from being moved with its libraries."""
    out = subprocess.run(["readelf", "-d", "-W", path], capture_output=True, text=True,
                         check=True).stdout
    problems = []
    if "(RPATH)" in out:
        problems.append("RPATH instead of RUNPATH")
    found = re.search(r"\(RUNPATH\)\s+Library runpath: \[(.*)\]", out)
    if not found:
        return problems + ["no RUNPATH"]
    for entry in found.group(1).split(":"):
        if entry == "":
            problems.append("empty entry (the current directory)")
        elif not entry.startswith("$ORIGIN"):
            problems.append(f"entry not relative to $ORIGIN: {entry}")
    return problems


# A subprocess imports everything from a folder of modules and reports where
# the modules and the host libraries came from.
WHERE = """
import json, re, _fenkui, fenk, fenkcolor, fenkui
maps = open("/proc/self/maps").read().split("\\n")
print(json.dumps({"modules": [m.__file__ for m in (_fenkui, fenk, fenkcolor, fenkui)],
                  "libraries": sorted({l.split()[-1] for l in maps
                                       if re.search(r"/libfenk\\w*\\.so$", l.strip())}),
                  "version": fenkui.__version__}))
"""


def import_from(pydir, **env_extra):
    # No accessibility bridge: its bus lookup can stall a fresh process (under
    # the sanitizers' preloaded runtime it waits for a timeout).
    env = dict(os.environ, PYTHONPATH=pydir, NO_AT_BRIDGE="1", **env_extra)
    return subprocess.run([sys.executable, "-c", WHERE], env=env, capture_output=True,
                          text=True, timeout=60, cwd=pydir, stdin=subprocess.DEVNULL)


def outside(report, root):
    """The files of an import report that do not lie under root."""
    files = report["modules"] + report["libraries"]
    return [f for f in files if not os.path.realpath(f).startswith(os.path.realpath(root) + os.sep)]


# ------------------------------------------------------------ RUNPATH

@pytest.mark.parametrize("path", [m.__file__ for m in MODULES] + host_libraries_mapped(),
                         ids=os.path.basename)
def test_binary_in_use_finds_its_libraries_relative_to_itself(path):
    assert runpath_problems(path) == []


@pytest.mark.parametrize("flags,problem", [
    (["-Wl,-rpath,/opt/fenk/lib:$ORIGIN", "-Wl,--enable-new-dtags"],
     "entry not relative to $ORIGIN: /opt/fenk/lib"),
    (["-Wl,-rpath,$ORIGIN:", "-Wl,--enable-new-dtags"], "empty entry (the current directory)"),
    (["-Wl,-rpath,$ORIGIN", "-Wl,--disable-new-dtags"], "RPATH instead of RUNPATH"),
    ([], "no RUNPATH"),
], ids=["absolute", "empty", "rpath", "none"])
def test_runpath_check_reports_a_planted_fault(tmp_path, flags, problem):
    source = tmp_path / "planted.c"
    source.write_text("int planted(void) { return 1; }\n")
    library = tmp_path / "libplanted.so"
    subprocess.run(["gcc", "-shared", "-fPIC", "-o", str(library), str(source), *flags],
                   check=True)
    assert problem in runpath_problems(str(library))


# ------------------------------------------------------------ moved trees

def copy_tree_in_use(destination):
    """Copies the files in use, keeping their places relative to each other;
    returns the copy's folder of modules."""
    files = files_in_use()
    root = os.path.commonpath(files)
    for path in files:
        target = os.path.join(destination, os.path.relpath(path, root))
        os.makedirs(os.path.dirname(target), exist_ok=True)
        if os.path.isdir(path):
            shutil.copytree(path, target, ignore=shutil.ignore_patterns("__pycache__"))
        else:
            shutil.copy2(path, target)
    return os.path.join(destination, os.path.relpath(os.path.dirname(_fenkui.__file__), root))


@pytest.fixture(scope="module")
def moved_tree(tmp_path_factory):
    return copy_tree_in_use(str(tmp_path_factory.mktemp("moved")))


def test_moved_tree_imports_with_its_own_libraries(moved_tree):
    proc = import_from(moved_tree)
    assert proc.returncode == 0, proc.stderr
    report = json.loads(proc.stdout)
    assert outside(report, os.path.dirname(moved_tree)) == []
    assert len(report["libraries"]) == 4
    assert report["version"] == VERSION


def test_moved_tree_check_reports_libraries_found_elsewhere(moved_tree):
    """Planted: the loader takes the original libraries (LD_LIBRARY_PATH goes
    before RUNPATH), as it would through a RUNPATH into the old tree."""
    originals = sorted({os.path.dirname(p) for p in host_libraries_mapped()})
    proc = import_from(moved_tree, LD_LIBRARY_PATH=os.pathsep.join(originals))
    assert proc.returncode == 0, proc.stderr
    assert sorted(outside(json.loads(proc.stdout), os.path.dirname(moved_tree))) == \
        host_libraries_mapped()


def test_tree_without_its_libraries_does_not_import(tmp_path):
    """Planted: the libraries left behind; nothing else finds them."""
    pydir = copy_tree_in_use(str(tmp_path))
    for path in host_libraries_mapped():
        copied = os.path.join(tmp_path, os.path.relpath(path, os.path.commonpath(files_in_use())))
        os.remove(copied)
    proc = import_from(pydir)
    assert proc.returncode != 0
    assert re.search(r"libfenk\w*\.so: cannot open shared object file", proc.stderr)


# ------------------------------------------------------------ cmake --install

def build_tree():
    """The CMake build tree that made the modules in use, if they come from one."""
    candidate = os.path.dirname(os.path.dirname(_fenkui.__file__))
    return candidate if os.path.exists(os.path.join(candidate, "CMakeCache.txt")) else None


@pytest.mark.skipif(build_tree() is None, reason="the modules in use are not from a build tree")
def test_cmake_install_gives_a_prefix_that_can_be_moved(tmp_path):
    prefix = tmp_path / "prefix"
    subprocess.run(["cmake", "--install", build_tree(), "--prefix", str(prefix)], check=True,
                   capture_output=True)
    moved = tmp_path / "moved"
    prefix.rename(moved)
    installed = sorted(str(p.relative_to(moved)) for p in moved.rglob("*") if p.is_file())
    pydir = os.path.dirname(next(str(p) for p in moved.rglob("_fenkui*.so")))
    package = os.path.relpath(os.path.join(pydir, "fenkui"), moved)
    for name in ("__init__.py", "__init__.pyi", "py.typed", "_version.py"):
        assert os.path.join(package, name) in installed
    binaries = [os.path.join(moved, p) for p in installed if p.endswith(".so")]
    assert len(binaries) == 7  # three modules, four host libraries
    assert {p: runpath_problems(p) for p in binaries} == {p: [] for p in binaries}
    proc = import_from(pydir)
    assert proc.returncode == 0, proc.stderr
    report = json.loads(proc.stdout)
    assert outside(report, str(moved)) == []
    assert report["version"] == VERSION


# ------------------------------------------------------------ the installed package

def test_installed_run_uses_nothing_of_the_source_tree():
    """make test-installed: the modules and libraries come from the
    environment pip installed into."""
    if not os.environ.get("FENKUI_TEST_INSTALLED"):
        pytest.skip("not a run against the installed package")
    assert outside({"modules": files_in_use(), "libraries": []}, sys.prefix) == []
    assert importlib.metadata.version("fenkui") == VERSION


def test_source_tree_check_reports_files_inside_it():
    """Planted: a root that does hold the files in use is reported."""
    holder = os.path.dirname(os.path.dirname(_fenkui.__file__))
    assert outside({"modules": files_in_use(), "libraries": []}, holder) == []
    assert outside({"modules": files_in_use(), "libraries": []}, "/nonexistent") != []


# ------------------------------------------------------------ one version

def test_one_version_everywhere(tmp_path):
    assert fenkui.__version__ == VERSION == backend.version()
    if build_tree():
        with open(os.path.join(build_tree(), "CMakeCache.txt"), encoding="utf-8") as cache:
            assert f"CMAKE_PROJECT_VERSION:STATIC={VERSION}" in cache.read()
    info = backend.prepare_metadata_for_build_wheel(str(tmp_path))
    metadata = (tmp_path / info / "METADATA").read_text()
    assert f"\nVersion: {VERSION}\n" in metadata and "\nName: fenkui\n" in metadata
    assert info == f"fenkui-{VERSION}.dist-info"


# ------------------------------------------------------------ the backend's archives

def test_wheel_lays_the_staged_prefix_out(tmp_path):
    """The python folder's files at the wheel's root, the rest in its data
    folder, compiled files left out."""
    staged = {"platlib/fenk.so": "", "platlib/fenkui/__init__.py": "",
              "platlib/fenkui/__pycache__/__init__.pyc": "",
              "platlib/fenkui.libs/libfenk.so": "", "share/locale/de/x.mo": ""}
    for name in staged:
        (tmp_path / name).parent.mkdir(parents=True, exist_ok=True)
        (tmp_path / name).write_text("")
    names = sorted(arc for arc, _ in backend._staged_files(str(tmp_path)))
    assert names == sorted(["fenk.so", "fenkui.libs/libfenk.so", "fenkui/__init__.py",
                            f"fenkui-{VERSION}.data/data/share/locale/de/x.mo"])


def test_sdist_holds_the_sources_and_no_build(tmp_path):
    name = backend.build_sdist(str(tmp_path))
    assert name == f"fenkui-{VERSION}.tar.gz"
    with tarfile.open(tmp_path / name) as archive:
        members = {m.name.split("/", 1)[1] for m in archive.getmembers()}
    for needed in ("pyproject.toml", "VERSION", "CMakeLists.txt", "tools/wheel_backend.py",
                   "PKG-INFO", "fenkui/package/_version.py.in", ".ci/run"):
        assert needed in members
    assert not [m for m in members if m.startswith("build") or "__pycache__" in m
                or m == ".git"]
