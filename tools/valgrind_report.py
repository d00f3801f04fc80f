#!/usr/bin/env python3
"""Reads memcheck logs (make valgrind) and fails on what our code did: an
error or a definite leak with a frame of the module or the host libraries
in its stack. The interpreter's and the toolkit's own records are counted
but pass (tools/valgrind.supp hides the known ones of the toolkit). No logs
at all fail too."""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# A frame without debugging information names the object it is in.
# The host modules are packages whose __init__ is the extension.
OUR_OBJECTS = re.compile(r"lib(fenk|fenkcolor|fenkwidgets|fenkui)\.so|_fenkui\.cpython|"
                         r"/(fenk|fenkcolor)/__init__\.cpython")
# A frame with it names the source file: its full path with valgrind's
# --fullpath-after= (make valgrind), else only the file's name.
SOURCE = re.compile(r"\(([^():]+\.(?:cpp|h)):\d+\)")


def our_sources(root=ROOT):
    """The module's and the host's source files, by full path and by name."""
    paths = set()
    for part in ("fenkui", "host", "bench"):
        for folder, _, files in os.walk(os.path.join(root, part)):
            paths.update(os.path.join(folder, f) for f in files if f.endswith((".cpp", ".h")))
    return paths | {os.path.basename(p) for p in paths}


def is_ours(line, sources):
    if OUR_OBJECTS.search(line):
        return True
    return any(m.group(1) in sources for m in SOURCE.finditer(line))


def records(lines):
    """The log's records: blocks of '==pid== ' lines between blank ones."""
    block = []
    for line in lines:
        text = re.sub(r"^==\d+== ?", "", line.rstrip("\n"))
        if text.strip():
            block.append(text)
        elif block:
            yield block
            block = []
    if block:
        yield block


def main(paths):
    if not paths:
        print("valgrind: no logs", file=sys.stderr)  # nothing ran: no pass either
        return 2
    blocks = []
    for path in paths:
        with open(path, encoding="utf-8", errors="replace") as f:
            blocks += records(f)
    kinds = ("Invalid ", "Conditional jump", "Use of uninitialised", "Syscall param",
             "Mismatched free", "definitely lost", "Source and destination overlap",
             "Jump to the invalid address", "has a fishy")
    problems = [b for b in blocks if any(k in b[0] for k in kinds)]
    sources = our_sources()
    ours = [b for b in problems if any(is_ours(line, sources) for line in b)]
    for block in ours:
        print("\n".join(block[:30]))
        print()
    print(f"valgrind: {len(paths)} processes, {len(problems)} records after suppressions, "
          f"{len(ours)} from our code")
    return 1 if ours else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
