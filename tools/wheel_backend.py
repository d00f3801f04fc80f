"""Build backend of fenkui (PEP 517): the wheel is what `cmake --install`
puts into a staging prefix.

pip runs it offline from the source tree (`pip install --no-build-isolation .`,
or with isolation: it requires nothing); it needs only the standard library,
CMake and the compilers that `make build` needs. The wheel lays the Python
modules (_fenkui, fenk, fenkcolor) and the package fenkui at its root, with
the stub packages and the PyGObject stubs of fenkui.gi-stubs/ (which the
root's fenkui-gi-stubs.pth puts on the path after site-packages), and the
host libraries in fenkui.libs/, found by the modules through an
$ORIGIN-relative RUNPATH. Anything else that the install rules put under the
prefix goes into the wheel's data folder (installed relative to the
environment's prefix).

Config settings (`pip install -C key=value`):
  build-dir   a build folder to use and keep (default: a temporary one)
  cmake-args  more arguments for the CMake configure step, space-separated
"""
import base64
import hashlib
import io
import os
import shutil
import subprocess
import sys
import sysconfig
import tarfile
import tempfile
import zipfile

try:
    import tomllib
except ImportError:  # Python < 3.11
    tomllib = None

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PLATLIB = "platlib"                   # staging folder that becomes the wheel's root
LIBDIR = PLATLIB + "/fenkui.libs"     # the host libraries, beside the modules
SDIST_SKIP = {".git", "dist", "__pycache__"}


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


def _metadata():
    project = _project()
    lines = ["Metadata-Version: 2.1", f"Name: {project['name']}", f"Version: {version()}"]
    if "description" in project:
        lines.append(f"Summary: {project['description']}")
    if "requires-python" in project:
        lines.append(f"Requires-Python: {project['requires-python']}")
    for key, url in project.get("urls", {}).items():
        lines.append(f"Project-URL: {key}, {url}")
    body = ""
    readme = project.get("readme")
    if readme:
        lines.append("Description-Content-Type: text/markdown")
        with open(os.path.join(ROOT, readme), encoding="utf-8") as f:
            body = "\n" + f.read()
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


def get_requires_for_build_wheel(config_settings=None):
    return []


def get_requires_for_build_sdist(config_settings=None):
    return []


def prepare_metadata_for_build_wheel(metadata_directory, config_settings=None):
    folder = os.path.join(metadata_directory, _dist_info())
    os.makedirs(folder, exist_ok=True)
    for name, text in (("METADATA", _metadata()), ("WHEEL", _wheel_file())):
        with open(os.path.join(folder, name), "w", encoding="utf-8") as f:
            f.write(text)
    return _dist_info()


def _run(command):
    print("+", " ".join(command), file=sys.stderr, flush=True)
    subprocess.run(command, check=True, stdout=sys.stderr)


def stage(prefix, build_dir, cmake_args=()):
    """Configures, builds and installs the project into prefix, laid out
    for a wheel (PLATLIB and LIBDIR below it)."""
    _run(["cmake", "-S", ROOT, "-B", build_dir, f"-DPython3_EXECUTABLE={sys.executable}",
          f"-DFENKUI_INSTALL_PYTHONDIR={PLATLIB}", f"-DFENKUI_INSTALL_LIBDIR={LIBDIR}",
          *cmake_args])
    _run(["cmake", "--build", build_dir, f"-j{os.cpu_count() or 2}"])
    _run(["cmake", "--install", build_dir, "--prefix", prefix])


def _record_line(arcname, data):
    digest = base64.urlsafe_b64encode(hashlib.sha256(data).digest()).rstrip(b"=").decode()
    return f"{arcname},sha256={digest},{len(data)}"


def _staged_files(prefix):
    """(arcname, path) of every staged file: PLATLIB's at the wheel's root,
    the others in the data folder."""
    data = f"{_dist_name()}-{version()}.data/data"
    entries = []
    for folder, dirs, files in os.walk(prefix):
        dirs[:] = sorted(d for d in dirs if d != "__pycache__")
        for name in sorted(files):
            path = os.path.join(folder, name)
            rel = os.path.relpath(path, prefix).replace(os.sep, "/")
            if rel.startswith(PLATLIB + "/"):
                arcname = rel[len(PLATLIB) + 1:]
            else:
                arcname = f"{data}/{rel}"
            entries.append((arcname, path))
    return entries


def _add(archive, arcname, data, mode=0o644):
    info = zipfile.ZipInfo(arcname, date_time=(1980, 1, 1, 0, 0, 0))
    info.external_attr = (mode & 0o777 | 0o100000) << 16
    info.compress_type = zipfile.ZIP_DEFLATED
    archive.writestr(info, data)


def build_wheel(wheel_directory, config_settings=None, metadata_directory=None):
    settings = config_settings or {}
    cmake_args = settings.get("cmake-args", "").split()
    keep = settings.get("build-dir")
    work = tempfile.mkdtemp(prefix="fenkui-wheel-")
    try:
        build_dir = os.path.abspath(keep) if keep else os.path.join(work, "build")
        prefix = os.path.join(work, "stage")
        stage(prefix, build_dir, cmake_args)
        name = f"{_dist_name()}-{version()}-{_tag()}.whl"
        info = _dist_info()
        records = []
        with zipfile.ZipFile(os.path.join(wheel_directory, name), "w") as archive:
            for arcname, path in _staged_files(prefix):
                with open(path, "rb") as f:
                    data = f.read()
                _add(archive, arcname, data, os.stat(path).st_mode)
                records.append(_record_line(arcname, data))
            for file_name, text in (("METADATA", _metadata()), ("WHEEL", _wheel_file())):
                arcname = f"{info}/{file_name}"
                _add(archive, arcname, text.encode())
                records.append(_record_line(arcname, text.encode()))
            records.append(f"{info}/RECORD,,")
            _add(archive, f"{info}/RECORD", ("\n".join(records) + "\n").encode())
        return name
    finally:
        shutil.rmtree(work, ignore_errors=True)


def _sdist_files():
    for folder, dirs, files in os.walk(ROOT):
        top = os.path.relpath(folder, ROOT) == "."
        dirs[:] = sorted(d for d in dirs if d not in SDIST_SKIP
                         and not (top and (d.startswith("build") or d.startswith("."))
                                  and d != ".ci"))
        for name in sorted(files):
            if name not in SDIST_SKIP:
                yield os.path.join(folder, name)


def build_sdist(sdist_directory, config_settings=None):
    base = f"{_dist_name()}-{version()}"
    name = f"{base}.tar.gz"
    with tarfile.open(os.path.join(sdist_directory, name), "w:gz") as archive:
        for path in _sdist_files():
            archive.add(path, f"{base}/{os.path.relpath(path, ROOT)}", recursive=False)
        data = _metadata().encode()
        info = tarfile.TarInfo(f"{base}/PKG-INFO")
        info.size = len(data)
        info.mode = 0o644
        archive.addfile(info, io.BytesIO(data))
    return name
