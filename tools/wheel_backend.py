"""Build backend of fenkui (PEP 517, with PEP 660 editable installs): the
wheel is what `cmake --install` puts into a staging prefix.

pip runs it offline from the source tree (`pip install --no-build-isolation .`,
or with isolation: it requires nothing); it needs only the standard library,
CMake, binutils and the compilers that `make build` needs. The wheel lays the
Python module _fenkui and the packages fenkui, fenk and fenkcolor (the last
two an extension as __init__ with its stubs) at its root, with the PyGObject
stubs of fenkui.gi-stubs/ (which the root's fenkui-gi-stubs.pth puts on the
path after site-packages). Everything else is under fenkui.libs/: the host
libraries in lib/ (found by the modules through an $ORIGIN-relative RUNPATH,
and named by their SONAMEs), the translations and the Glade catalogue in
share/ (found from the libraries).

The wheel is reproducible: its binaries are stripped and built with the
source and build folders mapped away, its entries are sorted, with fixed
modes and the time of SOURCE_DATE_EPOCH (or 1980-01-01).

Config settings (`pip install -C key=value`):
  build-dir   a build folder to use and keep (default: a temporary one; for
              an editable install, build-editable/ in the source tree)
  cmake-args  more arguments for the CMake configure step, space-separated
  debug-dir   a folder for the debug information stripped from the wheel's
              binaries (one NAME.debug per binary, at the binary's path in
              the wheel, which names it in its .gnu_debuglink)
"""
import base64
import gzip
import hashlib
import importlib.util
import io
import os
import shutil
import subprocess
import sys
import sysconfig
import tarfile
import tempfile
import time
import zipfile

try:
    import tomllib
except ImportError:  # Python < 3.11
    tomllib = None

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PLATLIB = "platlib"                       # staging folder that becomes the wheel's root
LIBDIR = PLATLIB + "/fenkui.libs/lib"     # the host libraries; share/ lies beside
EDITABLE_BUILD = "build-editable"
FIXED_TIME = (1980, 1, 1, 0, 0, 0)        # the earliest a zip entry can hold


def _project():
    if tomllib is None:
        raise RuntimeError("building fenkui's wheel needs Python 3.11 or later (tomllib)")
    with open(os.path.join(ROOT, "pyproject.toml"), "rb") as f:
        return tomllib.load(f)["project"]


def version():
    """The one version of the project, from the file VERSION."""
    with open(os.path.join(ROOT, "VERSION"), encoding="utf-8") as f:
        return f.read().strip()


def _dist_name():
    return _project()["name"].replace("-", "_")


# ------------------------------------------------------------ core metadata

def _people(entries, field):
    """Author/Author-email (or Maintainer...) lines of a PEP 621 list."""
    names = [p["name"] for p in entries if "name" in p and "email" not in p]
    emails = [f'{p["name"]} <{p["email"]}>' if "name" in p else p["email"]
              for p in entries if "email" in p]
    lines = [f"{field}: {', '.join(names)}"] if names else []
    return lines + ([f"{field}-email: {', '.join(emails)}"] if emails else [])


def _license(value):
    if "text" in value:
        return [f"License: {value['text']}"]
    with open(os.path.join(ROOT, value["file"]), encoding="utf-8") as f:
        return ["License: " + f.read().strip().replace("\n", "\n       ")]


def _readme(value):
    """(Description-Content-Type, body) of the readme key."""
    path = value if isinstance(value, str) else value.get("file")
    if path is None:
        raise ValueError("pyproject.toml: only a readme file is supported, not readme.text")
    kind = value.get("content-type") if isinstance(value, dict) else None
    if kind is None:
        kind = {".md": "text/markdown", ".rst": "text/x-rst"}.get(
            os.path.splitext(path)[1].lower(), "text/plain")
    with open(os.path.join(ROOT, path), encoding="utf-8") as f:
        return kind, f.read()


# The [project] keys written, each as its core metadata lines (Metadata 2.1).
# A key not here is refused rather than dropped from the wheel.
_FIELDS = {
    "name": lambda v: [f"Name: {v}"],
    "description": lambda v: [f"Summary: {v}"],
    "keywords": lambda v: [f"Keywords: {' '.join(v)}"],
    "authors": lambda v: _people(v, "Author"),
    "maintainers": lambda v: _people(v, "Maintainer"),
    "license": _license,
    "classifiers": lambda v: [f"Classifier: {c}" for c in v],
    # pip show names the home page from Home-page alone.
    "urls": lambda v: ([f"Home-page: {v['Homepage']}"] if "Homepage" in v else [])
    + [f"Project-URL: {k}, {u}" for k, u in v.items()],
    "requires-python": lambda v: [f"Requires-Python: {v}"],
    "dependencies": lambda v: [f"Requires-Dist: {d}" for d in v],
}
_HANDLED = set(_FIELDS) | {"readme", "dynamic", "version"}


def metadata(project=None):
    """The METADATA (and PKG-INFO) text of a [project] table."""
    project = _project() if project is None else project
    unknown = sorted(set(project) - _HANDLED)
    if unknown:
        raise ValueError(f"pyproject.toml: the build backend cannot write [project] "
                         f"{', '.join(unknown)}")
    if set(project.get("dynamic", [])) - {"version"} or "version" in project:
        raise ValueError("pyproject.toml: the version comes from the file VERSION; "
                         "dynamic may name only version")
    lines = ["Metadata-Version: 2.1", f"Name: {project['name']}", f"Version: {version()}"]
    for key, write in _FIELDS.items():
        if key in project and key != "name":
            lines += write(project[key])
    body = ""
    if "readme" in project:
        kind, body = _readme(project["readme"])
        lines.append(f"Description-Content-Type: {kind}")
        body = "\n" + body
    lines.append("License-File: LICENSE")  # in every .dist-info
    return "\n".join(lines) + "\n" + body


def _tag():
    impl = "cp" if sys.implementation.name == "cpython" else sys.implementation.name[:2]
    py = f"{impl}{sys.version_info.major}{sys.version_info.minor}"
    abi = py + getattr(sys, "abiflags", "")
    platform = sysconfig.get_platform().replace("-", "_").replace(".", "_")
    return f"{py}-{abi}-{platform}"


def _wheel_file():
    return ("Wheel-Version: 1.0\nGenerator: fenkui wheel_backend\n"
            f"Root-Is-Purelib: false\nTag: {_tag()}\n")


def _dist_info():
    return f"{_dist_name()}-{version()}.dist-info"


def _dist_info_files():
    """(name, bytes) of the files every wheel's .dist-info holds but RECORD."""
    with open(os.path.join(ROOT, "LICENSE"), "rb") as f:
        licence = f.read()
    return [("METADATA", metadata().encode()), ("WHEEL", _wheel_file().encode()),
            ("LICENSE", licence)]


# ------------------------------------------------------------ PyGObject

def _gi_hints():
    """The module of the package that says which interpreter has gi (it
    runs at import too), loaded from the source tree."""
    path = os.path.join(ROOT, "fenkui", "package", "_gi_hints.py")
    spec = importlib.util.spec_from_file_location("fenkui_gi_hints", path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def _require_gi():
    """Refuses to build for an interpreter that cannot import gi: the modules
    would install, then fail at every import."""
    hints = _gi_hints()
    if not hints.imports_gi(sys.executable):
        raise RuntimeError(hints.missing_gi_message(sys.executable, installing=True))


# ------------------------------------------------------------ PEP 517 hooks

def get_requires_for_build_wheel(config_settings=None):
    return []


def get_requires_for_build_sdist(config_settings=None):
    return []


def get_requires_for_build_editable(config_settings=None):
    return []


def prepare_metadata_for_build_wheel(metadata_directory, config_settings=None):
    _require_gi()
    folder = os.path.join(metadata_directory, _dist_info())
    os.makedirs(folder, exist_ok=True)
    for name, data in _dist_info_files():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
    return _dist_info()


prepare_metadata_for_build_editable = prepare_metadata_for_build_wheel


def _run(command, env=None):
    print("+", " ".join(command), file=sys.stderr, flush=True)
    subprocess.run(command, check=True, stdout=sys.stderr, env=env)


def _configure_and_build(build_dir, cmake_args, env=None):
    _run(["cmake", "-S", ROOT, "-B", build_dir, f"-DPython3_EXECUTABLE={sys.executable}",
          *cmake_args], env)
    _run(["cmake", "--build", build_dir, f"-j{os.cpu_count() or 2}"], env)


def _reproducible_env(build_dir):
    """Compiler flags that keep the source and build folders out of the
    binaries (file names in assertions, the debug information's folders)."""
    env = dict(os.environ)
    maps = f"-ffile-prefix-map={ROOT}=. -ffile-prefix-map={os.path.abspath(build_dir)}=build"
    for name in ("CFLAGS", "CXXFLAGS"):
        env[name] = (env.get(name, "") + " " + maps).strip()
    return env


def stage(prefix, build_dir, cmake_args=()):
    """Configures, builds and installs the project into prefix, laid out
    for a wheel (PLATLIB and LIBDIR below it)."""
    _configure_and_build(build_dir, [f"-DFENKUI_INSTALL_PYTHONDIR={PLATLIB}",
                                     f"-DFENKUI_INSTALL_LIBDIR={LIBDIR}", *cmake_args],
                         _reproducible_env(build_dir))
    _run(["cmake", "--install", build_dir, "--prefix", prefix])


def _is_elf(path):
    with open(path, "rb") as f:
        return f.read(4) == b"\x7fELF"


def strip_binaries(root, debug_dir=None):
    """Strips every ELF file under root in place; with debug_dir, keeps
    each one's debug information there first (at the same relative path,
    NAME.debug) and links the binary to it."""
    for folder, _, files in os.walk(root):
        for name in sorted(files):
            path = os.path.join(folder, name)
            if os.path.islink(path) or not _is_elf(path):
                continue
            if debug_dir:
                debug = os.path.join(debug_dir, os.path.relpath(path, root) + ".debug")
                os.makedirs(os.path.dirname(debug), exist_ok=True)
                _run(["objcopy", "--only-keep-debug", path, debug])
            _run(["strip", "--strip-unneeded", path])
            if debug_dir:
                # objcopy finds the debug file by name in the current folder.
                subprocess.run(["objcopy", f"--add-gnu-debuglink={os.path.basename(debug)}",
                                os.path.abspath(path)], check=True,
                               cwd=os.path.dirname(debug))


def _record_line(arcname, data):
    digest = base64.urlsafe_b64encode(hashlib.sha256(data).digest()).rstrip(b"=").decode()
    return f"{arcname},sha256={digest},{len(data)}"


def _staged_files(prefix):
    """(arcname, path) of every staged file: PLATLIB's at the wheel's root,
    the others in the data folder. A wheel holds no links: a library is
    stored under its SONAME, the name its link carries, and the file the
    link points to is left out."""
    data = f"{_dist_name()}-{version()}.data/data"
    entries, linked = [], set()
    for folder, dirs, files in os.walk(prefix):
        dirs[:] = sorted(d for d in dirs if d != "__pycache__")
        for name in sorted(files):
            path = os.path.join(folder, name)
            if os.path.islink(path):
                linked.add(os.path.realpath(path))
            entries.append(path)
    laid = []
    for path in entries:
        if not os.path.islink(path) and os.path.realpath(path) in linked:
            continue
        rel = os.path.relpath(path, prefix).replace(os.sep, "/")
        if rel.startswith(PLATLIB + "/"):
            arcname = rel[len(PLATLIB) + 1:]
        else:
            arcname = f"{data}/{rel}"
        laid.append((arcname, os.path.realpath(path)))
    return laid


def _zip_time():
    """The time stamp of every entry: SOURCE_DATE_EPOCH's, or FIXED_TIME."""
    epoch = os.environ.get("SOURCE_DATE_EPOCH")
    if not epoch:
        return FIXED_TIME
    stamp = time.gmtime(max(int(epoch), 315532800))  # zip cannot hold a time before 1980
    return stamp[:6]


def _add(archive, arcname, data, executable=False):
    info = zipfile.ZipInfo(arcname, date_time=_zip_time())
    info.external_attr = ((0o755 if executable else 0o644) | 0o100000) << 16
    info.compress_type = zipfile.ZIP_DEFLATED
    info.create_system = 3  # Unix, whatever the machine
    archive.writestr(info, data)


def _with_licence_in_each_folder(files):
    """pip's uninstall removes a folder whole only where a file of the RECORD
    lies directly in it; without one, a top-level folder (fenkui.libs/, above
    lib/ and share/) and its empty subfolders would stay behind. The licence
    goes into each such folder."""
    top = {arcname.split("/", 1)[0] for arcname, _, _ in files if "/" in arcname}
    holding = {arcname.split("/", 1)[0] for arcname, _, _ in files
               if arcname.count("/") == 1}
    with open(os.path.join(ROOT, "LICENSE"), "rb") as f:
        licence = f.read()
    return files + [(f"{folder}/LICENSE", licence, False) for folder in sorted(top - holding)]


def _write_wheel(path, files):
    """Writes the wheel at path: files is a list of (arcname, bytes, executable),
    followed by the .dist-info files and the RECORD."""
    info = _dist_info()
    files = sorted(_with_licence_in_each_folder(files)) + [(f"{info}/{name}", data, False) for name, data in _dist_info_files()]
    records = []
    with zipfile.ZipFile(path, "w") as archive:
        for arcname, data, executable in files:
            _add(archive, arcname, data, executable)
            records.append(_record_line(arcname, data))
        records.append(f"{info}/RECORD,,")
        _add(archive, f"{info}/RECORD", ("\n".join(records) + "\n").encode())


def build_wheel(wheel_directory, config_settings=None, metadata_directory=None):
    _require_gi()
    settings = config_settings or {}
    cmake_args = settings.get("cmake-args", "").split()
    keep = settings.get("build-dir")
    debug_dir = settings.get("debug-dir")
    work = tempfile.mkdtemp(prefix="fenkui-wheel-")
    try:
        build_dir = os.path.abspath(keep) if keep else os.path.join(work, "build")
        prefix = os.path.join(work, "stage")
        stage(prefix, build_dir, cmake_args)
        strip_binaries(prefix, os.path.abspath(debug_dir) if debug_dir else None)
        files = []
        for arcname, path in _staged_files(prefix):
            with open(path, "rb") as f:
                files.append((arcname, f.read(), os.access(path, os.X_OK)))
        name = f"{_dist_name()}-{version()}-{_tag()}.whl"
        _write_wheel(os.path.join(wheel_directory, name), files)
        return name
    finally:
        shutil.rmtree(work, ignore_errors=True)


def build_editable(wheel_directory, config_settings=None, metadata_directory=None):
    """A wheel of a .pth file that puts the build folder's python/ on the
    path: a rebuild there (cmake --build FOLDER) is what the next import
    takes, new files of fenkui/package/ included."""
    _require_gi()
    settings = config_settings or {}
    build_dir = os.path.abspath(settings.get("build-dir") or os.path.join(ROOT, EDITABLE_BUILD))
    _configure_and_build(build_dir, settings.get("cmake-args", "").split())
    pydir = os.path.join(build_dir, "python")
    paths = f"{pydir}\n{os.path.join(pydir, 'fenkui.gi-stubs')}\n"
    name = f"{_dist_name()}-{version()}-{_tag()}.whl"
    _write_wheel(os.path.join(wheel_directory, name),
                 [(f"__editable__.{_dist_name()}.pth", paths.encode(), False)])
    return name


# ------------------------------------------------------------ sdist

def _git_files():
    """The files git tracks (and that exist), or None where ROOT is not the
    top of a checkout (an sdist unpacked inside another project's, say)."""
    try:
        top = subprocess.run(["git", "-C", ROOT, "rev-parse", "--show-toplevel"],
                             capture_output=True, text=True, check=True).stdout.strip()
        if os.path.realpath(top) != os.path.realpath(ROOT):
            return None
        listed = subprocess.run(["git", "-C", ROOT, "ls-files", "-z", "--cached"],
                                capture_output=True, check=True).stdout
    except (OSError, subprocess.CalledProcessError):
        return None
    names = sorted({n for n in listed.decode().split("\0") if n})
    return [n for n in names if os.path.isfile(os.path.join(ROOT, n))]


def sdist_files():
    """The source distribution's files, relative to ROOT: what git tracks;
    in an unpacked sdist (no checkout, a PKG-INFO), everything it holds."""
    tracked = _git_files()
    if tracked is not None:
        return [n for n in tracked if n != "PKG-INFO"]
    if not os.path.exists(os.path.join(ROOT, "PKG-INFO")):
        raise RuntimeError("the sdist holds what git tracks: build it from a git checkout "
                           "(with git installed), or from an unpacked sdist")
    found = []
    for folder, dirs, files in os.walk(ROOT):
        dirs[:] = sorted(d for d in dirs if d != "__pycache__")
        found += [os.path.relpath(os.path.join(folder, n), ROOT) for n in sorted(files)
                  if n != "PKG-INFO"]
    return found


def _tar_entry(name, data, mode):
    info = tarfile.TarInfo(name)
    info.size, info.mode = len(data), mode
    info.mtime = int(os.environ.get("SOURCE_DATE_EPOCH") or 315532800)
    info.uid = info.gid = 0
    info.uname = info.gname = ""
    return info


def build_sdist(sdist_directory, config_settings=None):
    base = f"{_dist_name()}-{version()}"
    name = f"{base}.tar.gz"
    entries = []
    for rel in sdist_files():
        path = os.path.join(ROOT, rel)
        with open(path, "rb") as f:
            entries.append((rel, f.read(), 0o755 if os.access(path, os.X_OK) else 0o644))
    entries.append(("PKG-INFO", metadata().encode(), 0o644))
    with open(os.path.join(sdist_directory, name), "wb") as out:
        # gzip's own header holds a time and the file name: both fixed.
        with io.BytesIO() as buffer:
            with tarfile.open(fileobj=buffer, mode="w", format=tarfile.PAX_FORMAT) as archive:
                for rel, data, mode in sorted(entries):
                    archive.addfile(_tar_entry(f"{base}/{rel}", data, mode), io.BytesIO(data))
            out.write(gzip.compress(buffer.getvalue(), mtime=0))
    return name
