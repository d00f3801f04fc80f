#!/usr/bin/env python3
"""Reads memcheck logs (make valgrind) and fails on what our code did: an
error or a definite leak with a frame of the module or the host libraries
in its stack. The interpreter's and the toolkit's own records are counted
but pass (tools/valgrind.supp hides the known ones)."""
import re
import sys

OURS = re.compile(r"lib(fenk|fenkcolor|fenkwidgets|fenkui)\.so|_fenkui\.cpython|/fenk\.cpython|"
                  r"/fenkcolor\.cpython|/work/[^ ]*/(fenkui|host)/")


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
    blocks = []
    for path in paths:
        with open(path, encoding="utf-8", errors="replace") as f:
            blocks += records(f)
    kinds = ("Invalid ", "Conditional jump", "Use of uninitialised", "Syscall param",
             "Mismatched free", "definitely lost", "Source and destination overlap")
    problems = [b for b in blocks if any(k in b[0] for k in kinds)]
    ours = [b for b in problems if any(OURS.search(line) for line in b)]
    for block in ours:
        print("\n".join(block[:30]))
        print()
    print(f"valgrind: {len(paths)} processes, {len(problems)} records after suppressions, "
          f"{len(ours)} from our code")
    return 1 if ours else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
