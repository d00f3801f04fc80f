#!/usr/bin/env python3
"""Procedure Browser: look up the editor's procedures from a plug-in.

The host's procedure browser lists every procedure the editor offers;
searching by name, description or author narrows the list and selecting
one shows its parameters and return values. "Use" hands the chosen name
back to the plug-in, which looks the procedure up and prints the call it
would make.

    make demo EXAMPLE=procedure_browser
"""
import argparse
import sys

import fenk
import fenkui
from gi.repository import GLib, Gtk
from screenshot import save_screenshot

RESPONSE_USE = 1


def show_help(help_id, dialog):
    """The help function: called with the help id and the dialog."""
    message = Gtk.MessageDialog(transient_for=dialog, message_type=Gtk.MessageType.INFO,
                                buttons=Gtk.ButtonsType.CLOSE, text="Procedure Browser")
    message.format_secondary_text("Type part of a name in the search field; pick a "
                                  "procedure to see how to call it.")
    message.connect("response", lambda m, r: m.destroy())
    message.show()


def make_browser():
    dialog = fenkui.ProcBrowserDialog(
        "Procedure Browser", "fenk-example-procedure-browser",
        help_func=show_help, help_id="example-procedure-browser",
        buttons=("_Close", Gtk.ResponseType.CLOSE, "_Use", RESPONSE_USE))
    dialog.set_default_size(760, 480)
    dialog.set_transient()  # over the editor's window, when there is one
    return dialog


def descendants(widget):
    yield widget
    if isinstance(widget, Gtk.Container):
        children: list[Gtk.Widget] = []
        widget.forall(children.append)
        for child in children:
            yield from descendants(child)


def search_and_pick(dialog, text):
    """Types text into the search field and selects the first result, as a
    user would."""
    entry = next(w for w in descendants(dialog) if isinstance(w, Gtk.Entry))
    entry.set_text(text)
    view: Gtk.TreeView = next(w for w in descendants(dialog) if isinstance(w, Gtk.TreeView))
    view.get_selection().select_path(Gtk.TreePath.new_first())


def call_text(name):
    """The call of a procedure, from what the editor says of it:
    "name(param, ...) -> result, ...", with its blurb."""
    info = fenk.procedure_lookup(name)
    call = f"{name}({', '.join(p.name for p in info.params)})"
    if info.return_vals:
        call += " -> " + ", ".join(r.name for r in info.return_vals)
    return f"{call}  # {info.blurb}"


def main():
    parser = argparse.ArgumentParser(description=(__doc__ or "").splitlines()[0])
    parser.add_argument("--screenshot", help="save the dialog as this PNG once drawn")
    parser.add_argument("--interactive", action="store_true", help="keep the dialog open")
    args = parser.parse_args()

    dialog = make_browser()

    def respond(dialog, response):
        if response == RESPONSE_USE:
            name = dialog.get_selected()
            if name is None:
                return  # nothing chosen yet: keep the browser open
            print(call_text(name))
        dialog.destroy()

    dialog.connect("response", respond)
    dialog.connect("destroy", lambda w: Gtk.main_quit())
    dialog.show_all()
    if args.screenshot:
        search_and_pick(dialog, "layer")

    def shoot():
        if args.screenshot:
            save_screenshot(dialog, args.screenshot)
        if not args.interactive:
            dialog.destroy()
        return False

    GLib.timeout_add(800, shoot)
    Gtk.main()
    return 0


if __name__ == "__main__":
    sys.exit(main())
