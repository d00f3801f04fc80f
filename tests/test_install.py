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
import site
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
HOST_LIBRARY = re.compile(r"/libfenk\w*\.so(\.\d+)*$")


def load_backend():
    spec = importlib.util.spec_from_file_location(
        "wheel_backend", os.path.join(ROOT, "tools", "wheel_backend.py"))
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


backend = load_backend()
sys.path.insert(0, os.path.join(ROOT, "tools"))
import site_folder  # noqa: E402
from locale_fixtures import german  # noqa: E402,F401

with open(os.path.join(ROOT, "VERSION"), encoding="utf-8") as _f:
    VERSION = _f.read().strip()


def host_libraries_mapped():
    """The host libraries loaded into this process, by path."""
    with open("/proc/self/maps", encoding="utf-8") as maps:
        return sorted({line.split()[-1] for line in maps if HOST_LIBRARY.search(line.strip())})


def soname_links(library):
    """The links beside a library that point to it (libfenk.so.0, the name
    the loader looks for)."""
    folder = os.path.dirname(library)
    return sorted(os.path.join(folder, name) for name in os.listdir(folder)
                  if os.path.islink(os.path.join(folder, name))
                  and os.path.realpath(os.path.join(folder, name)) == os.path.realpath(library))


def files_in_use():
    """The modules, the package folder and the host libraries imported here,
    with their SONAME links."""
    return ([m.__file__ for m in MODULES] + [os.path.dirname(fenkui.__file__)]
            + host_libraries_mapped()
            + [link for lib in host_libraries_mapped() for link in soname_links(lib)])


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
                                       if re.search(r"/libfenk\\w*\\.so(\\.\\d+)*$", l.strip())}),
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
            shutil.copy2(path, target, follow_symlinks=False)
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
    assert re.search(r"libfenk\w*\.so\.\d+: cannot open shared object file", proc.stderr)


# ------------------------------------------------------------ cmake --install

def build_tree():
    """The CMake build tree that made the modules in use, if they come from one."""
    candidate = os.path.dirname(os.path.dirname(_fenkui.__file__))
    return candidate if os.path.exists(os.path.join(candidate, "CMakeCache.txt")) else None


def cmake_cache(name):
    with open(os.path.join(build_tree(), "CMakeCache.txt"), encoding="utf-8") as cache:
        found = re.search(rf"^{name}:\w+=(.*)$", cache.read(), re.M)
    return found.group(1) if found else None


def soname(path):
    out = subprocess.run(["readelf", "-d", "-W", path], capture_output=True, text=True,
                         check=True).stdout
    found = re.search(r"\(SONAME\)\s+Library soname: \[(.*)\]", out)
    return found.group(1) if found else None


CHAIN_NAME = ("import fenkui; chain = fenkui.ChainButton(fenkui.CHAIN_TOP); "
              "print(chain.get_accessible().get_name())")


@pytest.fixture(scope="module")
def installed_prefix(tmp_path_factory):
    """What `cmake --install` of the build tree in use puts into a prefix,
    moved elsewhere afterwards."""
    if build_tree() is None:
        pytest.skip("the modules in use are not from a build tree")
    prefix = tmp_path_factory.mktemp("install") / "prefix"
    subprocess.run(["cmake", "--install", build_tree(), "--prefix", str(prefix)], check=True,
                   capture_output=True)
    moved = prefix.parent / "moved"
    prefix.rename(moved)
    return moved


def test_cmake_install_gives_a_prefix_that_can_be_moved(installed_prefix):
    moved = installed_prefix
    installed = sorted(str(p.relative_to(moved)) for p in moved.rglob("*") if p.is_file())
    pydir = os.path.dirname(next(str(p) for p in moved.rglob("_fenkui*.so")))
    package = os.path.relpath(os.path.join(pydir, "fenkui"), moved)
    for name in ("__init__.py", "__init__.pyi", "py.typed", "_version.py", "LICENSE"):
        assert os.path.join(package, name) in installed
    binaries = [os.path.join(moved, p) for p in installed
                if re.search(r"\.so(\.\d+)*$", p) and not os.path.islink(os.path.join(moved, p))]
    assert len(binaries) == 7  # three modules, four host libraries
    assert {p: runpath_problems(p) for p in binaries} == {p: [] for p in binaries}
    proc = import_from(pydir)
    assert proc.returncode == 0, proc.stderr
    report = json.loads(proc.stdout)
    assert outside(report, str(moved)) == []
    assert report["version"] == VERSION


def test_installed_host_libraries_carry_versioned_sonames(installed_prefix):
    libraries = sorted(installed_prefix.glob("lib/libfenk*"))
    names = {p.name: (os.readlink(p) if p.is_symlink() else soname(str(p))) for p in libraries}
    major = cmake_cache("FENKUI_SOVERSION") or "0"
    expected = {}
    for lib in ("fenk", "fenkcolor", "fenkui", "fenkwidgets"):
        expected[f"lib{lib}.so.{major}"] = f"lib{lib}.so.{VERSION}"  # the link
        expected[f"lib{lib}.so.{VERSION}"] = f"lib{lib}.so.{major}"  # the file's SONAME
    assert names == expected


def test_cmake_install_puts_the_modules_where_the_interpreter_reads(installed_prefix):
    """Relative to the configured prefix, the modules' folder is one the
    interpreter that the build was configured for reads (Debian's
    dist-packages under /usr/local), when it reads any there."""
    python = cmake_cache("Python3_EXECUTABLE")
    configured = cmake_cache("CMAKE_INSTALL_PREFIX")
    pydir = os.path.dirname(next(str(p) for p in installed_prefix.rglob("_fenkui*.so")))
    ask = ("import os, site, sys; p = os.path.realpath(sys.argv[1]); "
           "print('\\n'.join(os.path.relpath(os.path.realpath(f), p) "
           "for f in site.getsitepackages() if os.path.realpath(f).startswith(p + os.sep)))")
    read = subprocess.run([python, "-c", ask, configured], capture_output=True, text=True,
                          check=True).stdout.split()
    if not read:
        pytest.skip(f"{python} reads no site folder under {configured}")
    assert os.path.relpath(pydir, installed_prefix) in read


@pytest.mark.parametrize("prefix, reads", sorted({
    (os.path.dirname(os.path.dirname(os.path.dirname(p))), True) for p in site.getsitepackages()
    if os.path.basename(os.path.dirname(os.path.dirname(p))) == "lib"
}) + [("/nonexistent/prefix", False)], ids=str)
def test_site_folder_is_one_the_interpreter_reads(prefix, reads):
    folder, read = site_folder.site_folder(prefix)
    assert read == reads
    if reads:
        assert os.path.join(prefix, folder) in site.getsitepackages()
    else:
        assert folder == f"lib/python{sys.version_info[0]}.{sys.version_info[1]}/site-packages"


def test_moved_prefix_speaks_german(installed_prefix, german):
    """The host finds share/locale beside the resolved lib/, however deep
    the modules lie below the prefix (lib/python3.X/site-packages/../..)."""
    pydir = os.path.dirname(next(str(p) for p in installed_prefix.rglob("_fenkui*.so")))
    run = subprocess.run([sys.executable, "-c", CHAIN_NAME], capture_output=True, text=True,
                         env=dict(os.environ, PYTHONPATH=pydir, NO_AT_BRIDGE="1", **german),
                         timeout=60, cwd=pydir, stdin=subprocess.DEVNULL)
    assert run.returncode == 0, run.stderr[-2000:]
    assert run.stdout.strip() == "Werte verketten"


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
    folder, compiled files left out; a library under its SONAME alone."""
    staged = {"platlib/fenk.so": "", "platlib/fenkui/__init__.py": "",
              "platlib/fenkui/__pycache__/__init__.pyc": "",
              "platlib/fenkui.libs/lib/libfenk.so.0.1.0": "library",
              "platlib/fenkui.libs/share/locale/de/x.mo": "", "share/doc/x": ""}
    for name, text in staged.items():
        (tmp_path / name).parent.mkdir(parents=True, exist_ok=True)
        (tmp_path / name).write_text(text)
    (tmp_path / "platlib/fenkui.libs/lib/libfenk.so.0").symlink_to("libfenk.so.0.1.0")
    laid = dict(backend._staged_files(str(tmp_path)))
    assert sorted(laid) == sorted(["fenk.so", "fenkui.libs/lib/libfenk.so.0",
                                   "fenkui/__init__.py", "fenkui.libs/share/locale/de/x.mo",
                                   f"fenkui-{VERSION}.data/data/share/doc/x"])
    with open(laid["fenkui.libs/lib/libfenk.so.0"], encoding="utf-8") as f:
        assert f.read() == "library"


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
