"""The package installed the ways a Python user installs it, offline: pip
with and without build isolation, the wheel and the sdist, an editable
install, and uninstall; the metadata pip shows, and what an interpreter
without gi is told. The builds here are of their own (in temporary folders),
so they run in the plain test run only, not again under the sanitizers or
against an installed package."""
import email.parser
import importlib.util
import os
import re
import shutil
import subprocess
import sys
import tarfile
import zipfile

import pytest

from locale_fixtures import german  # noqa: F401
from test_install import VERSION, backend

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OWN_BUILDS = not ("libasan" in os.environ.get("LD_PRELOAD", "")
                  or os.environ.get("FENKUI_TEST_INSTALLED"))
builds = pytest.mark.skipif(not OWN_BUILDS, reason="builds of its own: the plain test run has them")
PIP = ["-m", "pip", "--disable-pip-version-check"]


def run(command, check=True, **kwargs):
    """A command without the build tree on the path (PYTHONPATH)."""
    env = {k: v for k, v in os.environ.items() if k != "PYTHONPATH"}
    env.update(NO_AT_BRIDGE="1", **kwargs.pop("env", {}))
    done = subprocess.run(command, env=env, capture_output=True, text=True,
                          stdin=subprocess.DEVNULL, timeout=600, **kwargs)
    if check:
        assert done.returncode == 0, done.stdout[-3000:] + done.stderr[-3000:]
    return done


def load_file(name, path):
    spec = importlib.util.spec_from_file_location(name, path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def venv(folder, with_gi):
    run([sys.executable, "-m", "venv", *(["--system-site-packages"] if with_gi else []),
         str(folder)])
    return str(folder / "bin" / "python")


def site_packages(python):
    return run([python, "-c", "import sysconfig; print(sysconfig.get_path('purelib'))"]
               ).stdout.strip()


def listing(folder):
    """Every file and folder under folder, relative to it."""
    return sorted(os.path.relpath(os.path.join(d, n), folder)
                  for d, dirs, files in os.walk(folder) for n in dirs + files)


# ------------------------------------------------------------ the builds

@pytest.fixture(scope="module")
def sdist(tmp_path_factory):
    """The sdist of the source tree, and where it was unpacked."""
    folder = tmp_path_factory.mktemp("sdist")
    name = backend.build_sdist(str(folder))
    with tarfile.open(folder / name) as archive:
        archive.extractall(folder)  # our own archive
    return folder / name, folder / name[:-len(".tar.gz")]


@pytest.fixture(scope="module")
def wheels(tmp_path_factory, sdist):
    """Two wheels of one version: pip's with build isolation from the source
    tree, and one without isolation from the unpacked sdist."""
    if not OWN_BUILDS:
        pytest.skip("builds of its own: the plain test run has them")
    made = []
    for source, isolation in ((ROOT, []), (str(sdist[1]), ["--no-build-isolation"])):
        out = tmp_path_factory.mktemp("wheel")
        run([sys.executable, *PIP, "wheel", "--no-deps", "--no-index", *isolation,
             "-w", str(out), source])
        made += [str(p) for p in out.glob("*.whl")]
    assert len(made) == 2
    return made


def test_two_builds_give_the_same_wheel(wheels):
    first, second = (zipfile.ZipFile(w) for w in wheels)
    differ = [i.filename for i, j in zip(first.infolist(), second.infolist())
              if (i.filename, i.date_time, i.external_attr, first.read(i))
              != (j.filename, j.date_time, j.external_attr, second.read(j))]
    assert differ == [] and first.namelist() == second.namelist()
    with open(wheels[0], "rb") as a, open(wheels[1], "rb") as b:
        assert a.read() == b.read()


def elf_sections(path):
    out = subprocess.run(["readelf", "-S", "-W", path], capture_output=True, text=True,
                         check=True).stdout
    return set(re.findall(r"\]\s+(\.\S+)", out))


def test_wheel_is_stripped_and_keeps_its_data_in_its_own_folders(wheels, tmp_path):
    with zipfile.ZipFile(wheels[0]) as wheel:
        names = wheel.namelist()
        wheel.extractall(tmp_path)
    suffix = next(n[len("_fenkui"):] for n in names if n.startswith("_fenkui."))
    top = {n.split("/")[0] for n in names}
    assert top == {f"_fenkui{suffix}", "fenk", "fenkcolor", "fenkui", "fenkui.libs",
                   "fenkui.gi-stubs", "fenkui-gi-stubs.pth", f"fenkui-{VERSION}.dist-info"}
    for host in ("fenk", "fenkcolor"):  # packages whose __init__ is the extension
        assert {n for n in names if n.startswith(host + "/")} == {
            f"{host}/__init__{suffix}", f"{host}/__init__.pyi", f"{host}/py.typed",
            f"{host}/LICENSE"}
    folders = {n for n in top if not re.search(r"\.(so|pyi|pth)$", n)}
    assert [f for f in sorted(folders) if f"{f}/LICENSE" not in names] == []
    assert {n for n in names if n.startswith("fenkui.libs/share/")} == {
        "fenkui.libs/share/locale/de/LC_MESSAGES/fenk-ui.mo",
        "fenkui.libs/share/glade/catalogs/fenkui.xml"}
    binaries = [n for n in names if re.search(r"\.so(\.\d+)*$", n)]
    assert len(binaries) == 7
    kept = {n: sorted(s for s in elf_sections(str(tmp_path / n))
                      if s.startswith(".debug") or s == ".symtab") for n in binaries}
    assert kept == {n: [] for n in binaries}


def test_strip_keeps_the_debug_information_apart(tmp_path):
    source = tmp_path / "probe.c"
    source.write_text("int probe(int x) { return x * 3; }\n")
    tree, debug = tmp_path / "tree", tmp_path / "debug"
    (tree / "lib").mkdir(parents=True)
    subprocess.run(["gcc", "-g", "-shared", "-fPIC", "-Wl,--build-id", "-o",
                    str(tree / "lib" / "libprobe.so.0"), str(source)], check=True)
    (tree / "notes.txt").write_text("not a binary")
    backend.strip_binaries(str(tree), str(debug))
    stripped, kept = str(tree / "lib" / "libprobe.so.0"), debug / "lib" / "libprobe.so.0.debug"
    assert ".debug_info" not in elf_sections(stripped) and ".gnu_debuglink" in elf_sections(
        stripped)
    assert ".debug_info" in elf_sections(str(kept))
    link = subprocess.run(["readelf", "-p", ".gnu_debuglink", stripped], capture_output=True,
                          check=True).stdout
    assert b"libprobe.so.0.debug" in link
    notes = [subprocess.run(["readelf", "-n", p], capture_output=True, text=True,
                            check=True).stdout for p in (stripped, str(kept))]
    build_ids = [re.search(r"Build ID: (\w+)", n).group(1) for n in notes]
    assert build_ids[0] == build_ids[1]
    assert (tree / "notes.txt").read_text() == "not a binary"


# ------------------------------------------------------------ metadata

def wheel_metadata(path):
    with zipfile.ZipFile(path) as wheel:
        text = wheel.read(f"fenkui-{VERSION}.dist-info/METADATA").decode()
    return email.parser.Parser().parsestr(text)


def test_metadata_names_licence_python_dependency_and_urls(wheels):
    meta = wheel_metadata(wheels[0])
    assert meta["License"] == "MIT" and meta["License-File"] == "LICENSE"
    assert "License :: OSI Approved :: MIT License" in meta.get_all("Classifier")
    assert meta["Requires-Python"] == ">=3.11"
    assert meta.get_all("Requires-Dist") == ["PyGObject>=3.42"]
    assert len(meta.get_all("Project-URL")) == 4 and meta["Home-page"]
    with zipfile.ZipFile(wheels[0]) as wheel, open(os.path.join(ROOT, "LICENSE"), "rb") as f:
        assert wheel.read(f"fenkui-{VERSION}.dist-info/LICENSE") == f.read()


def test_metadata_agrees_with_the_standard_writer():
    """Debian's pyproject-metadata writes the same fields from pyproject.toml
    (the backend adds Home-page and License-File)."""
    pyproject_metadata = pytest.importorskip("pyproject_metadata")
    import tomllib
    with open(os.path.join(ROOT, "pyproject.toml"), "rb") as f:
        data = tomllib.load(f)
    data["project"]["version"] = VERSION
    data["project"]["dynamic"] = []
    standard = email.parser.Parser().parsestr(str(
        pyproject_metadata.StandardMetadata.from_pyproject(data, ROOT).as_rfc822()))
    ours = email.parser.Parser().parsestr(backend.metadata())
    assert {k: ours.get_all(k) for k in set(standard.keys())} == \
        {k: standard.get_all(k) for k in set(standard.keys())}
    assert ours.get_payload() == standard.get_payload()
    assert set(ours.keys()) - set(standard.keys()) == {"Home-page", "License-File"}


@pytest.mark.parametrize("extra, refused", [
    ({"scripts": {"fenkui-demo": "fenkui:main"}}, "scripts"),
    ({"optional-dependencies": {"numpy": ["numpy"]}}, "optional-dependencies"),
    ({"entry-points": {"x": {"y": "z:w"}}}, "entry-points"),
    ({"dynamic": ["version", "dependencies"]}, "dynamic may name only version"),
    ({"version": "9.9"}, "the version comes from the file VERSION"),
], ids=["scripts", "optional-dependencies", "entry-points", "dynamic", "version"])
def test_a_field_the_backend_cannot_write_is_refused(extra, refused):
    project = dict(backend._project(), **extra)
    with pytest.raises(ValueError, match=re.escape(refused)):
        backend.metadata(project)


# ------------------------------------------------------------ the sdist

def test_sdist_is_what_git_tracks(sdist, tmp_path):
    with tarfile.open(sdist[0]) as archive:
        members = sorted(m.name.split("/", 1)[1] for m in archive.getmembers())
    tracked = run(["git", "-C", ROOT, "ls-files"]).stdout.split()
    assert members == sorted([n for n in tracked if os.path.isfile(os.path.join(ROOT, n))]
                             + ["PKG-INFO"])
    again = backend.build_sdist(str(tmp_path))
    with open(sdist[0], "rb") as a, open(tmp_path / again, "rb") as b:
        assert a.read() == b.read()


def test_sdist_leaves_out_what_git_does_not_track(tmp_path):
    """Planted: a virtual environment made in the tree, and a stray file."""
    (tmp_path / "tools").mkdir()
    shutil.copy(os.path.join(ROOT, "tools", "wheel_backend.py"), tmp_path / "tools")
    (tmp_path / "VERSION").write_text("1.0\n")
    (tmp_path / "venv" / "bin").mkdir(parents=True)
    (tmp_path / "venv" / "bin" / "python").write_text("")
    (tmp_path / "notes.txt").write_text("")
    run(["git", "init", "-q", str(tmp_path)])
    run(["git", "-C", str(tmp_path), "add", "tools", "VERSION"])
    copied = load_file("copied_backend", tmp_path / "tools" / "wheel_backend.py")
    assert copied.sdist_files() == ["VERSION", "tools/wheel_backend.py"]


def test_sdist_unpacked_inside_another_checkout_is_taken_whole(tmp_path):
    """An unpacked sdist in a folder of another project's git checkout
    (which tracks none of it) is not a checkout of its own."""
    run(["git", "init", "-q", str(tmp_path)])
    unpacked = tmp_path / "fenkui-1.0"
    (unpacked / "tools").mkdir(parents=True)
    shutil.copy(os.path.join(ROOT, "tools", "wheel_backend.py"), unpacked / "tools")
    (unpacked / "PKG-INFO").write_text("Metadata-Version: 2.1\n")
    (unpacked / "VERSION").write_text("1.0\n")
    copied = load_file("unpacked_backend", unpacked / "tools" / "wheel_backend.py")
    assert copied.sdist_files() == ["VERSION", "tools/wheel_backend.py"]


# ------------------------------------------------------------ installs

@pytest.fixture(scope="module")
def gi_venv(tmp_path_factory):
    if not OWN_BUILDS:
        pytest.skip("builds of its own: the plain test run has them")
    return venv(tmp_path_factory.mktemp("venv") / "with-gi", with_gi=True)


CHAIN_NAME = ("import fenkui; chain = fenkui.ChainButton(fenkui.CHAIN_TOP); "
              "print(fenkui.__file__); print(chain.get_accessible().get_name())")


def test_wheel_installs_speaks_german_and_uninstalls_to_nothing(gi_venv, wheels, tmp_path,
                                                                german):
    site = site_packages(gi_venv)
    before = listing(site)
    run([gi_venv, *PIP, "install", "--no-index", wheels[0]])
    shown = run([gi_venv, *PIP, "show", "--verbose", "fenkui"]).stdout
    for line in ("License: MIT", "Requires: PyGObject", "Home-page: https://",
                 "Project-URLs:"):
        assert line in shown, shown
    run([gi_venv, *PIP, "check"])
    imported = run([gi_venv, "-c", CHAIN_NAME], cwd=str(tmp_path), env=german).stdout.split()
    assert imported == [os.path.join(site, "fenkui", "__init__.py"), "Werte", "verketten"]
    run([gi_venv, *PIP, "uninstall", "-y", "fenkui"])
    assert listing(site) == before


def test_editable_install_takes_a_rebuild(gi_venv, sdist, tmp_path):
    source, build = sdist[1], tmp_path / "build"
    site = site_packages(gi_venv)
    before = listing(site)
    run([gi_venv, *PIP, "install", "--no-index", "--no-build-isolation", "--editable",
         str(source), "--config-settings", f"build-dir={build}"])
    probe = "import fenkui._probe as p; print(p.VALUE)"
    assert run([gi_venv, "-c", probe], check=False, cwd=str(tmp_path)).returncode != 0
    (source / "fenkui" / "package" / "_probe.py").write_text("VALUE = 'rebuilt'\n")
    run(["cmake", "--build", str(build)])
    assert run([gi_venv, "-c", probe], cwd=str(tmp_path)).stdout.split() == ["rebuilt"]
    run([gi_venv, *PIP, "uninstall", "-y", "fenkui"])
    assert listing(site) == before


# ------------------------------------------------------------ without gi

def interpreters_named(text):
    """The interpreters a message says can import gi."""
    found = re.search(r"; (\S.*?) can\.", text)
    return found.group(1).split(", ") if found else []


@pytest.fixture(scope="module")
def bare_venv(tmp_path_factory):
    if not OWN_BUILDS:
        pytest.skip("builds of its own: the plain test run has them")
    return venv(tmp_path_factory.mktemp("venv") / "without-gi", with_gi=False)


def test_install_without_gi_says_which_python_has_it(bare_venv, tmp_path):
    refused = run([bare_venv, *PIP, "install", "--no-index", "--no-build-isolation", ROOT],
                  check=False, cwd=str(tmp_path))
    assert refused.returncode != 0
    assert f"{bare_venv} cannot import gi" in refused.stdout + refused.stderr
    named = interpreters_named(refused.stdout + refused.stderr)
    assert named and all(run([p, "-c", "import gi"], check=False).returncode == 0
                         for p in named)


def test_import_without_gi_says_which_python_has_it(bare_venv, wheels, tmp_path):
    run([bare_venv, *PIP, "install", "--no-index", "--no-deps", wheels[0]])
    broken = run([bare_venv, *PIP, "check"], check=False)
    assert broken.returncode != 0 and "requires pygobject" in broken.stdout.lower()
    failed = run([bare_venv, "-c", "import fenkui"], check=False, cwd=str(tmp_path))
    assert "ImportError: could not import gi" in failed.stderr
    named = interpreters_named(failed.stderr)
    assert named and all(run([p, "-c", "import gi"], check=False).returncode == 0
                         for p in named)
    run([bare_venv, *PIP, "uninstall", "-y", "fenkui"])
