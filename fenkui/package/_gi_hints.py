"""Which interpreter can import gi (PyGObject), for the message of an
install into, or an import from, one that cannot: another python3 first on
PATH (a version manager's, say) often has no gi while the system's has.
Standard library only: the build backend runs it too."""
import os
import subprocess
import sys


def imports_gi(executable):
    """Whether executable can import gi: with the environment as it is, or
    without PYTHONPATH (a build front end's isolation puts its own there)."""
    env = dict(os.environ)
    tries = [env]
    if "PYTHONPATH" in env or "PYTHONNOUSERSITE" in env:
        tries.append({k: v for k, v in env.items() if k not in ("PYTHONPATH", "PYTHONNOUSERSITE")})
    for attempt in tries:
        try:
            run = subprocess.run([executable, "-c", "import gi"], env=attempt,
                                 stdin=subprocess.DEVNULL, capture_output=True, timeout=60)
        except (OSError, subprocess.TimeoutExpired):
            return False
        if run.returncode == 0:
            return True
    return False


def interpreters_with_gi(exclude):
    """The python3 programs on PATH (then the system's) that can import gi,
    those of this interpreter's version first; exclude's own is left out."""
    version = f"python{sys.version_info.major}.{sys.version_info.minor}"
    folders = os.environ.get("PATH", "").split(os.pathsep) + ["/usr/bin", "/usr/local/bin"]
    # A virtual environment's python is a link to its base interpreter, which
    # may have gi where the environment has not: only the same path is left out.
    seen = set()
    found = []
    for name in (version, "python3"):
        for folder in folders:
            path = os.path.join(folder, name)
            real = os.path.realpath(path)
            if (real in seen or os.path.abspath(path) == os.path.abspath(exclude)
                    or not os.access(path, os.X_OK) or os.path.isdir(path)):
                continue
            seen.add(real)
            if imports_gi(path):
                found.append(path)
    return found


def missing_gi_message(executable, installing):
    others = interpreters_with_gi(executable)
    if installing:
        head = (f"fenkui needs PyGObject (gi) in the Python it installs for, and "
                f"{executable} cannot import gi")
    else:
        head = f"this Python ({executable}) cannot import gi (PyGObject), which fenkui needs"
    if not others:
        return head + "; no python3 on PATH can: install PyGObject (Debian: python3-gi)."
    venv = f"{others[0]} -m venv --system-site-packages venv"
    return (f"{head}; {', '.join(others)} can. Use it, or a virtual environment made "
            f"with it: {venv}")


def note_missing_gi(error):
    """Adds to the ImportError of a missing gi which interpreter has one."""
    if str(error) == "could not import gi":
        error.add_note(missing_gi_message(sys.executable, installing=False))
