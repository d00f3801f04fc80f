#!/usr/bin/env python3
"""Reports host texts marked for translation that a catalogue lacks, and
texts shown to the user that are not marked at all.

Usage: check-translations.py PO_FILE SOURCE...
Extracts the texts marked with _() and N_() from the sources (xgettext; C++,
and Python for .py files) and
prints each one the catalogue has no translation for; then prints each
string literal handed unmarked to a call that shows its text (a label, a
button, a tooltip, a title, an accessible name); exits 1 if any.
"""
import os
import re
import subprocess
import sys
import tempfile

# Calls that show a text to the user (or read it out), with the positions
# of their text arguments.
SHOWN_BY = {
    "gtk_label_new": (0,), "gtk_label_new_with_mnemonic": (0,), "gtk_label_set_text": (1,),
    "gtk_label_set_text_with_mnemonic": (1,), "gtk_label_set_markup": (1,),
    "gtk_label_set_markup_with_mnemonic": (1,), "gtk_button_new_with_label": (0,),
    "gtk_button_new_with_mnemonic": (0,), "gtk_button_set_label": (1,),
    "gtk_check_button_new_with_label": (0,), "gtk_check_button_new_with_mnemonic": (0,),
    "gtk_toggle_button_new_with_label": (0,), "gtk_toggle_button_new_with_mnemonic": (0,),
    "gtk_radio_button_new_with_label": (1,), "gtk_radio_button_new_with_mnemonic": (1,),
    "gtk_radio_button_new_with_label_from_widget": (1,),
    "gtk_radio_button_new_with_mnemonic_from_widget": (1,),
    "gtk_menu_item_new_with_label": (0,), "gtk_menu_item_new_with_mnemonic": (0,),
    "gtk_check_menu_item_new_with_label": (0,), "gtk_check_menu_item_new_with_mnemonic": (0,),
    "gtk_radio_menu_item_new_with_label": (1,), "gtk_radio_menu_item_new_with_mnemonic": (1,),
    "gtk_frame_new": (0,), "gtk_expander_new": (0,), "gtk_expander_new_with_mnemonic": (0,),
    "gtk_widget_set_tooltip_text": (1,), "gtk_widget_set_tooltip_markup": (1,),
    "gtk_window_set_title": (1,), "gtk_dialog_add_button": (1,), "gtk_entry_set_text": (1,),
    "gtk_entry_set_placeholder_text": (1,), "gtk_notebook_set_tab_label_text": (2,),
    "gtk_combo_box_text_append_text": (1,), "gtk_combo_box_text_append": (2,),
    "gtk_tree_view_column_new_with_attributes": (0,), "gtk_tree_view_column_set_title": (1,),
    "gtk_file_chooser_dialog_new": (0,), "gtk_message_dialog_new": (4,),
    "atk_object_set_name": (1,), "atk_object_set_description": (1,),
    "fenk_accessible_set_name": (1, 2),
}
CALL = re.compile(r"\b(" + "|".join(SHOWN_BY) + r")\s*\(")
STRING = r'"(?:[^"\\\n]|\\.)*"'
LITERAL = re.compile(STRING)
COMMENT_OR_STRING = re.compile(STRING + r"|//[^\n]*|/\*.*?\*/", re.S)
LITERALS = re.compile(r"(?:" + STRING + r"\s*)+")  # "adjacent" "ones" join
FORMAT = re.compile(r"%[-+ #0-9.]*[a-zA-Z]")


def untranslated(po_file, sources):
    """The marked texts of sources that po_file leaves untranslated."""
    with tempfile.TemporaryDirectory() as tmp:
        pot = os.path.join(tmp, "texts.pot")
        # The host's C++ and the package's Python, each read as its language.
        for language, group in (("C++", [s for s in sources if not s.endswith(".py")]),
                                ("Python", [s for s in sources if s.endswith(".py")])):
            if group:
                subprocess.run(["xgettext", f"--language={language}", "--keyword=_",
                                "--keyword=N_", "--keyword=fenk_ngettext:1,2",
                                "--from-code=UTF-8", "--no-location",
                                *(["--join-existing"] if os.path.exists(pot) else []),
                                "-o", pot, *group], check=True)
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


def arguments(text, start):
    """The top-level arguments of the call whose "(" ends just before start."""
    args, depth, at, begin = [], 1, start, start
    while at < len(text) and depth:
        literal = LITERAL.match(text, at)
        if literal:
            at = literal.end()
            continue
        char = text[at]
        if char in "([{":
            depth += 1
        elif char in ")]}":
            depth -= 1
        if (char == "," and depth == 1) or depth == 0:
            args.append(text[begin:at].strip())
            begin = at + 1
        at += 1
    return args


def blank_comments(text):
    # Blanked, not removed: the line numbers stay.
    return COMMENT_OR_STRING.sub(
        lambda m: m.group() if m.group().startswith('"') else re.sub(r"[^\n]", " ", m.group()),
        text)


def unmarked(sources):
    """(source:line, call, literal) for each text argument of a SHOWN_BY call
    that is a bare literal with a word in it (a format such as "%s" is none)."""
    found = []
    for source in sources:
        with open(source, encoding="utf-8") as f:
            text = blank_comments(f.read())
        for call in CALL.finditer(text):
            args = arguments(text, call.end())
            for at in SHOWN_BY[call.group(1)]:
                arg = args[at] if at < len(args) else ""
                if LITERALS.fullmatch(arg) and re.search(r"[A-Za-z]", FORMAT.sub("", arg)):
                    line = text.count("\n", 0, call.start()) + 1
                    found.append((f"{source}:{line}", call.group(1), arg))
    return found


def main(argv):
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    missing = untranslated(argv[1], argv[2:])
    for text in missing:
        print(f"{argv[1]}: not translated: {text}")
    bare = unmarked(argv[2:])
    for where, call, literal in bare:
        print(f"{where}: not marked for translation: {call}({literal})")
    return 1 if missing or bare else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
