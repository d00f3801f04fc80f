"""Prints the folder, relative to the prefix given, that this interpreter
reads modules from: one of its site folders under that prefix (Debian's
/usr/local/lib/python3.X/dist-packages for /usr/local, a virtual
environment's site-packages for its own folder). For a prefix it reads no
site folder from, prints the standard layout, lib/python3.X/site-packages,
and exits 3 (the modules are then found through PYTHONPATH only).

Usage: python3 tools/site_folder.py PREFIX
"""
import os
import site
import sys
import sysconfig


def site_folder(prefix):
    """(folder relative to prefix, whether the interpreter reads it)."""
    prefix = os.path.realpath(prefix)
    under = []
    for folder in site.getsitepackages():
        real = os.path.realpath(folder)
        if real.startswith(prefix + os.sep):
            under.append(os.path.relpath(real, prefix))
    # A prefix's own layout (lib/...) before a deeper one's: /usr holds
    # /usr/local's folders too.
    under.sort(key=lambda rel: not rel.startswith("lib"))
    if under:
        return under[0], True
    standard = sysconfig.get_path("platlib", "posix_prefix", vars={"platbase": ".", "base": "."})
    return os.path.normpath(standard), False


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__.strip())
    folder, read = site_folder(sys.argv[1])
    print(folder)
    sys.exit(0 if read else 3)
