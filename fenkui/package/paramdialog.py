"""The plug-in's dialog made from its parameter list, and the values it
remembers per plug-in between runs.

    values = fenkui.ask("Outer Glow", "outer-glow", [
        fenkui.Param.color("glow", "_Colour", fenkcolor.RGB(1.0, 1.0, 0.75)),
        fenkui.Param.slider("opacity", "_Opacity", 75.0, 0.0, 100.0, digits=1),
    ])
    if values is not None:       # None: the user cancelled
        glow(values["glow"], values["opacity"])
"""
from __future__ import annotations

import json
import os
import tempfile
import traceback
import warnings
from typing import Any, Callable, Iterable, Mapping, Optional, TypeGuard

import fenk
# gi makes its modules from the typelibs as they are imported: there is no
# source beside their stubs for pyright to find.
from gi.repository import GLib, Gtk  # pyright: ignore[reportMissingModuleSource]

import fenkui as _ui

from .params import Param, Params
from .selectors import _, untyped

RESPONSE_RESET = 1
FILE_VERSION = 1
# A long list scrolls within the height of the smallest screen the dialog
# is to fit (or of a smaller one), less the room of the title bar, the
# buttons and the panels of the desktop.
SMALLEST_SCREEN_HEIGHT = 768
SCREEN_MARGIN = 260


# ------------------------------------------------------------- last values

def state_folder() -> str:
    """Where the last values are kept: the user's XDG state folder
    ($XDG_STATE_HOME, else ~/.local/state), under fenk/plug-in-values."""
    base = os.environ.get("XDG_STATE_HOME") or ""
    if not os.path.isabs(base):  # relative ones are to be ignored
        base = os.path.join(os.path.expanduser("~"), ".local", "state")
    return os.path.join(base, "fenk", "plug-in-values")


def values_file(role: str) -> str:
    """The file of a role's last values. The role is a plug-in's name, not a
    path: any character but letters, digits, "-" and "_" (and "." past the
    first) is written as %XX, so no role reaches outside the folder."""
    if not isinstance(untyped(role), str) or not role:
        raise ValueError("the role must be a non-empty string")
    safe = "".join(c if (c.isascii() and (c.isalnum() or c in "-_" or (c == "." and i)))
                   else "".join(f"%{b:02X}" for b in c.encode("utf-8"))
                   for i, c in enumerate(role))
    return os.path.join(state_folder(), safe + ".json")


def _is_json_object(value: object) -> TypeGuard[dict[str, Any]]:
    """Whether value, read by json, is an object (its keys are str)."""
    return isinstance(value, dict)


def load_last_values(role: str, params: Iterable[Param]) -> dict[str, Any]:
    """{name: value} of the role's remembered values that still hold: one
    of another kind, out of range or gone (a deleted layer, a brush no
    longer there) is left out. A file that cannot be read as values is moved
    aside (to NAME.json.broken) and none are given."""
    path = values_file(role)
    try:
        with open(path, "rb") as f:
            raw = f.read()
    except FileNotFoundError:
        return {}
    except OSError as err:
        warnings.warn(f"could not read the last values of {role!r}: {err}", RuntimeWarning,
                      stacklevel=2)
        return {}
    try:
        data = json.loads(raw.decode("utf-8"))
        if not _is_json_object(data) or data.get("version") != FILE_VERSION \
                or not _is_json_object(data.get("values")):
            raise ValueError("not a file of last values")
    except ValueError as err:  # UnicodeDecodeError and JSONDecodeError too
        try:
            os.replace(path, path + ".broken")
        except OSError:
            pass
        warnings.warn(f"the last values of {role!r} were unreadable ({err}); kept aside as "
                      f"{path}.broken", RuntimeWarning, stacklevel=2)
        return {}
    found: dict[str, Any] = {}
    for param in params:
        entry = data["values"].get(param.name)
        if not _is_json_object(entry) or entry.get("kind") != param.kind:
            continue
        try:
            found[param.name] = param.decode(entry.get("value"))
        except (ValueError, TypeError):
            continue  # the default stands in
    return found


def save_last_values(role: str, params: Iterable[Param], values: Mapping[str, Any]) -> None:
    """Writes the role's values atomically: a whole new file or the old one,
    never a part. OSError when it cannot be written."""
    path = values_file(role)
    encoded = {param.name: {"kind": param.kind, "value": param.encode(values[param.name])}
               for param in params if param.name in values}
    text = json.dumps({"version": FILE_VERSION, "values": encoded}, indent=1, sort_keys=True)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    handle, temporary = tempfile.mkstemp(dir=os.path.dirname(path), prefix=".values-",
                                         suffix=".tmp")
    try:
        with os.fdopen(handle, "w", encoding="utf-8") as f:
            f.write(text)
            f.flush()
            os.fsync(f.fileno())
        os.replace(temporary, path)
    except BaseException:
        os.unlink(temporary)
        raise


# ------------------------------------------------------------------ dialog

def free_mnemonic(text: str, taken: set[str]) -> str:
    """text with its mnemonic on the first letter that taken (lower-case
    letters) leaves free, the one it had if that is free; no mnemonic when
    every letter is taken."""
    plain = text.replace("__", "\0")
    marked = plain.find("_")
    plain = plain.replace("_", "")
    order = ([marked] if 0 <= marked < len(plain) else []) + list(range(len(plain)))
    for at in order:
        char = plain[at]
        if char.isalnum() and char.lower() not in taken:
            taken.add(char.lower())
            return (plain[:at] + "_" + plain[at:]).replace("\0", "__")
    return plain.replace("\0", "__")


def mnemonic_of(text: str) -> Optional[str]:
    plain = text.replace("__", "")
    at = plain.find("_")
    return plain[at + 1].lower() if 0 <= at < len(plain) - 1 else None


def _screen_height(window: Gtk.Window) -> int:
    """The height of the work area of the monitor the window opens on."""
    display = window.get_display()
    monitor = display.get_primary_monitor() or display.get_monitor(0)
    height: int = monitor.get_workarea().height if monitor else SMALLEST_SCREEN_HEIGHT
    return height


def _mnemonics(widget: Gtk.Widget) -> Iterable[str]:
    """The mnemonic letters of the labels in widget."""
    if isinstance(widget, Gtk.Label) and widget.get_use_underline():
        letter = mnemonic_of(widget.get_label() or "")
        if letter:
            yield letter
    if isinstance(widget, Gtk.Container):
        for child in widget.get_children():
            yield from _mnemonics(child)


def _help_button(widget: Gtk.Widget) -> Optional[Gtk.Widget]:
    """The Help button the editor's dialog adds when it has help."""
    if widget.get_name() == "fenk-dialog-help":
        return widget
    if isinstance(widget, Gtk.Container):
        for child in widget.get_children():
            found = _help_button(child)
            if found is not None:
                return found
    return None


class ParamDialog:
    """The dialog of a parameter list: a labelled selector for each
    parameter in one aligned column (scrolled when long), and OK, Cancel,
    Reset (to the defaults) and Help when help is given.

    preview(values), when given, is called with the current values
    after a change, at most once per main loop turn (and once as the dialog
    opens). With a drawable and a filter(pixels, width, height, bpp, values)
    that returns the filtered pixels, a zoom preview shows the drawable
    filtered, with the preview's own Preview toggle. remember=False keeps no
    last values; ok_text names the OK button otherwise ("_Apply", say).

    present() or run() answer the dialog; a plug-in that handles the
    responses itself (to work on with the dialog open) connects to
    self.dialog's "response", calls reset() on RESPONSE_RESET and
    remember() on OK, and destroys the dialog when done."""

    def __init__(self, title: str, role: str, params: Iterable[Param],
                 help_func: Optional[Callable[..., object]] = None,
                 help_id: Optional[str] = None,
                 preview: Optional[Callable[[dict[str, Any]], object]] = None,
                 drawable: Optional[fenk.Drawable] = None,
                 filter: Optional[Callable[..., Any]] = None,
                 parent: Optional[Gtk.Window] = None, remember: bool = True,
                 ok_text: Optional[str] = None) -> None:
        self.params: Params = params if isinstance(params, Params) else Params(params)
        if (drawable is None) != (filter is None):
            raise ValueError("a preview needs both a drawable and a filter")
        if filter is not None and not callable(filter):
            raise ValueError("filter must be callable")
        if preview is not None and not callable(preview):
            raise ValueError("preview must be callable")
        values_file(role)  # the role is checked before anything is shown
        self.role: str = role
        self.remember_values: bool = remember
        self.preview: Optional[Callable[[dict[str, Any]], object]] = preview
        self.filter: Optional[Callable[..., Any]] = filter
        self._pending = 0
        self._answered = False
        self.dialog: _ui.Dialog = _ui.Dialog(title, role, parent, 0, help_func, help_id, None)
        try:
            self._build(role, drawable, ok_text)
        except BaseException:  # no half-made window left behind
            self.dialog.destroy()
            raise

    def _build(self, role: str, drawable: Optional[fenk.Drawable],
               ok_text: Optional[str]) -> None:
        last = load_last_values(role, self.params) if self.remember_values else {}
        self.selectors: dict[str, Any] = {}

        body = Gtk.Box(spacing=12, border_width=12)
        self.zoom_preview: Optional[_ui.ZoomPreview] = None
        if drawable is not None:
            self.zoom_preview = _ui.ZoomPreview(drawable, _ui.ZoomModel())
            self.zoom_preview.get_area().set_max_size(320, 320)
            self.zoom_preview.connect("invalidated", self._draw_preview)
            body.pack_start(self.zoom_preview, True, True, 0)
        self.grid: Gtk.Grid = Gtk.Grid(column_spacing=12, row_spacing=6)
        for row, param in enumerate(self.params):
            self._add_row(row, param, last.get(param.name, param.default_value()))
        scroller = Gtk.ScrolledWindow(hscrollbar_policy=Gtk.PolicyType.NEVER,
                                      vscrollbar_policy=Gtk.PolicyType.AUTOMATIC,
                                      propagate_natural_height=True,
                                      propagate_natural_width=True)
        height = min(_screen_height(self.dialog), SMALLEST_SCREEN_HEIGHT)
        scroller.set_max_content_height(max(200, height - SCREEN_MARGIN))
        scroller.add(self.grid)
        # The keyboard's focus scrolls into view.
        self.grid.set_focus_vadjustment(scroller.get_vadjustment())
        body.pack_start(scroller, self.zoom_preview is None, True, 0)
        self.dialog.get_content_area().pack_start(body, True, True, 0)

        for text, response in ((_("_Reset"), RESPONSE_RESET),
                               (_("_Cancel"), Gtk.ResponseType.CANCEL),
                               (ok_text or _("_OK"), Gtk.ResponseType.OK)):
            self.dialog.add_button(text, response)
        # The dialog's buttons take letters the labels (and the preview's
        # Preview toggle) leave free: Alt+O is "_Opacity", not OK.
        taken = set(_mnemonics(body))  # not the buttons': they sit in the content area too
        buttons = [_help_button(self.dialog)] + [self.dialog.get_widget_for_response(r) for r in
                                                 (RESPONSE_RESET, Gtk.ResponseType.CANCEL,
                                                  Gtk.ResponseType.OK)]
        for button in buttons:
            if isinstance(button, Gtk.Button) and button.get_use_underline():
                button.set_label(free_mnemonic(button.get_label() or "", taken))
        self.dialog.set_default_response(Gtk.ResponseType.OK)
        self.dialog.connect("map", self._schedule)
        first = next(iter(self.selectors.values()), None)
        if first is not None:  # the keyboard starts at the first parameter
            first.label_target().grab_focus()

    def _add_row(self, row: int, param: Param, value: Any) -> None:
        selector = param.make_selector(value)
        self.selectors[param.name] = selector
        target = selector.label_target()
        if param.kind == "color":  # a swatch, not a bar
            selector.set_halign(Gtk.Align.START)
        else:
            selector.set_hexpand(True)
        if param.kind == "toggle":  # a check button carries its own label
            self.grid.attach(selector, 1, row, 1, 1)
        else:
            label = Gtk.Label(label=param.label, use_underline=True, xalign=0.0,
                              mnemonic_widget=target)
            if param.kind == "text" and param.multiline or param.kind == "option" and param.radio:
                label.set_valign(Gtk.Align.START)
            self.grid.attach(label, 0, row, 1, 1)
            self.grid.attach(selector, 1, row, 1, 1)
            target.get_accessible().set_name(label.get_text())
            if param.description:
                label.set_tooltip_text(param.description)
        if param.description:
            selector.set_tooltip_text(param.description)
            target.get_accessible().set_description(param.description)
        selector.connect("notify::value", self._schedule)

    # ---------------------------------------------------------- values

    def values(self) -> dict[str, Any]:
        """{name: value} as the dialog shows them."""
        return {name: selector.get_value() for name, selector in self.selectors.items()}

    def set_values(self, values: Mapping[str, Any]) -> None:
        """Shows the given values (a name no parameter has is a KeyError)."""
        for name, value in values.items():
            self.selectors[name].set_value(value)

    def reset(self) -> None:
        """Shows every parameter's default."""
        self.set_values(self.params.defaults())

    def remember(self, values: Optional[Mapping[str, Any]] = None) -> None:
        """Keeps values (those shown by default) as the role's last values; a
        failure to write them is a RuntimeWarning, not an error."""
        try:
            save_last_values(self.role, self.params, self.values() if values is None else values)
        except OSError as err:
            warnings.warn(f"could not remember the values of {self.role!r}: {err}",
                          RuntimeWarning, stacklevel=3)

    def _schedule(self, *_args: object) -> None:
        # However many values change within one turn of the main loop, the
        # callback and the preview hear of it once, in the next.
        if not self._pending:
            self._pending = GLib.idle_add(self._tell)

    def _tell(self) -> bool:
        self._pending = 0
        if self.preview is not None:
            try:
                self.preview(self.values())
            except Exception:
                traceback.print_exc()
        if self.zoom_preview is not None:
            self.zoom_preview.invalidate()
        return False

    def _draw_preview(self, preview: _ui.ZoomPreview) -> None:
        pixels, width, height, bpp = preview.get_source()
        assert self.filter is not None
        try:
            filtered = self.filter(pixels, width, height, bpp, self.values())
        except Exception:
            traceback.print_exc()
            filtered = pixels  # the source as it is rather than nothing
        preview.draw_buffer(filtered, width * bpp)

    # ------------------------------------------------------------- run

    def present(self, done: Callable[[Optional[dict[str, Any]]], object]) -> None:
        """Shows the dialog and returns at once: done(values) on OK (the values
        remembered), done(None) on Cancel or when the dialog is closed or
        destroyed; Reset shows the defaults and goes on. The dialog is
        destroyed once done has been called."""
        def respond(_dialog: Gtk.Dialog, response: int) -> None:
            if response == RESPONSE_RESET:
                self.reset()
            elif response == Gtk.ResponseType.OK:
                finish(self.values())
            else:
                finish(None)

        def finish(values: Optional[dict[str, Any]]) -> None:
            if self._answered:
                return
            self._answered = True
            if values is not None and self.remember_values:
                self.remember(values)
            if self._pending:
                GLib.source_remove(self._pending)
                self._pending = 0
            try:
                done(values)
            finally:
                self.dialog.destroy()

        def closed(*_args: object) -> None:
            finish(None)

        self._answered = False
        self.dialog.connect("response", respond)
        self.dialog.connect("destroy", closed)
        self.dialog.show_all()
        self.dialog.present()

    def run(self) -> Optional[dict[str, Any]]:
        """Shows the dialog until it is answered, as present does: the values
        on OK, None on Cancel or a close."""
        answer: list[Optional[dict[str, Any]]] = []
        loop = GLib.MainLoop()

        def done(values: Optional[dict[str, Any]]) -> None:
            answer.append(values)
            loop.quit()

        self.present(done)
        if not answer:
            loop.run()
        return answer[0]


def ask(title: str, role: str, params: Iterable[Param],
        help_func: Optional[Callable[..., object]] = None, help_id: Optional[str] = None,
        preview: Optional[Callable[[dict[str, Any]], object]] = None,
        drawable: Optional[fenk.Drawable] = None, filter: Optional[Callable[..., Any]] = None,
        parent: Optional[Gtk.Window] = None, remember: bool = True,
        ok_text: Optional[str] = None) -> Optional[dict[str, Any]]:
    """Asks for the parameters' values in a dialog titled title, for the
    plug-in role: {name: value} on OK, None on Cancel. It opens with the
    values last given for role (those still there), else the defaults; see
    ParamDialog for the help, the live preview and remember."""
    return ParamDialog(title, role, params, help_func, help_id, preview, drawable,
                       filter, parent, remember, ok_text).run()


__all__ = ["ask", "ParamDialog", "RESPONSE_RESET", "load_last_values", "save_last_values",
           "values_file", "state_folder"]
