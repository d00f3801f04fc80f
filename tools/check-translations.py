#!/usr/bin/env python3
"""Reports host texts marked for translation that a catalogue lacks.

Usage: check-translations.py PO_FILE SOURCE...
Extracts the texts marked with _() and N_() from the sources (xgettext) and
prints each one the catalogue has no translation for; exits 1 if any.
"""
import os
import subprocess
import sys
import tempfile


def untranslated(po_file, sources):
    """The marked texts of sources that po_file leaves untranslated."""
    with tempfile.TemporaryDirectory() as tmp:
        pot = os.path.join(tmp, "texts.pot")
        subprocess.run(["xgettext", "--language=C++", "--keyword=_", "--keyword=N_",
                        "--from-code=UTF-8", "--no-location", "-o", pot, *sources], check=True)
        if not os.path.exists(pot):  # no marked text at all
            return []
        # Merged into the catalogue, a text it lacks stays untranslated;
        # --no-fuzzy-matching keeps a near text from passing for one.
        merged = os.path.join(tmp, "merged.po")
        subprocess.run(["msgmerge", "--quiet", "--no-fuzzy-matching", "-o", merged, po_file, pot],
                       check=True)
        listed = subprocess.run(["msgattrib", "--untranslated", "--no-obsolete", "--no-wrap",
                                 merged], capture_output=True, text=True, check=True).stdout
    return [line[len("msgid "):] for line in listed.splitlines()
            if line.startswith("msgid ") and line != 'msgid ""']


def main(argv):
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    missing = untranslated(argv[1], argv[2:])
    for text in missing:
        print(f"{argv[1]}: not translated: {text}")
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
