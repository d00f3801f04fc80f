"""Dialogs section of the example plug-in: the plug-in's main dialog, a
layer browser built on fenkui.Browser and the procedure browser."""
import fenk
import fenkui
from gi.repository import GdkPixbuf, GLib, Gtk

SEARCH_BY_NAME, SEARCH_BY_TYPE = 0, 1
WIDTH, HEIGHT = 120, 90


def show_help(help_id, dialog):
    """The plug-in's help function: called with the help ID and the dialog."""
    message = Gtk.MessageDialog(transient_for=dialog, modal=False,
                                message_type=Gtk.MessageType.INFO,
                                buttons=Gtk.ButtonsType.CLOSE, text="Widget demo")
    message.format_secondary_text(
        f"Help topic {help_id!r}: every frame shows one group of the editor's widgets.")
    message.connect("response", lambda m, r: m.destroy())
    message.show()


def make_main_dialog(title):
    """The plug-in's main window: a fenkui.Dialog with help and a Close button."""
    dialog = fenkui.Dialog(title, "fenk-widget-demo", help_func=show_help,
                           help_id="fenk-widget-demo",
                           buttons=("_Close", Gtk.ResponseType.CLOSE))
    dialog.set_transient()  # for the editor's main window, when there is one
    return dialog


# ------------------------------------------------------------------ layers

def _pixels(width, height, bpp, shade):
    rows = bytearray()
    for y in range(height):
        for x in range(width):
            rows += bytes(shade(x, y)[:bpp])
    return bytes(rows)


def _make_image():
    image = fenk.Image(WIDTH, HEIGHT)
    image.name = "demo.png"
    rgb, rgba = 0, 1  # drawable types
    shades = [
        ("Sky gradient", rgba, lambda x, y: (40 + x, 90 + y, 230, 255)),
        ("Checkerboard", rgb, lambda x, y: (230, 230, 230, 255) if (x // 15 + y // 15) % 2
         else (60, 60, 60, 255)),
        ("Sun disc", rgba, lambda x, y: (250, 200, 40, 255)
         if (x - 60) ** 2 + (y - 45) ** 2 < 900 else (0, 0, 0, 0)),
        ("Red stripes", rgb,
         lambda x, y: (200, 30, 30) if (x + y) % 20 < 8 else (250, 240, 230)),
    ]
    layers = []
    for name, kind, shade in shades:
        layer = fenk.Layer(image, name, WIDTH, HEIGHT, kind)
        layer.set_pixels(0, 0, WIDTH, HEIGHT, _pixels(WIDTH, HEIGHT, layer.bpp, shade))
        layers.append(layer)
    return image, layers


def _thumbnail(layer):
    data = GLib.Bytes.new(layer.get_pixels(0, 0, layer.width, layer.height))
    return GdkPixbuf.Pixbuf.new_from_bytes(data, GdkPixbuf.Colorspace.RGB, layer.has_alpha, 8,
                                           layer.width, layer.height, layer.width * layer.bpp)


def _layer_browser():
    image, layers = _make_image()
    by_name = {layer.name: layer for layer in layers}
    browser = fenkui.Browser()
    browser.add_search_types(("by name", SEARCH_BY_NAME), ("by type", SEARCH_BY_TYPE))
    model = browser.props.model

    def search(browser, text, search_type):
        model.clear()
        for layer in layers:
            kind = "RGBA" if layer.has_alpha else "RGB"
            field = layer.name if search_type == SEARCH_BY_NAME else kind
            if text.lower() in field.lower():
                model.append([layer.name, f"{kind} layer, {layer.width}x{layer.height}"])
        if len(model) == 0:
            browser.show_message(f"No layer of {image.name} matches \u201c{text}\u201d.")

    def selected(browser, pspec):
        layer = by_name.get(browser.props.selected)
        if layer is None:
            browser.show_message("Select a layer to preview it.")
            return
        box = Gtk.Box(orientation=Gtk.Orientation.VERTICAL, spacing=4)
        box.pack_start(Gtk.Image.new_from_pixbuf(_thumbnail(layer)), False, False, 0)
        kind = "RGBA" if layer.has_alpha else "RGB"
        box.pack_start(Gtk.Label(label=f"{layer.name}\n{layer.width}\u00d7{layer.height} {kind}"),
                       False, False, 0)
        box.show_all()
        browser.set_widget(box)

    browser.connect("search", search)
    browser.connect("notify::selected", selected)
    search(browser, "", SEARCH_BY_NAME)
    view: Gtk.TreeView = [w for w in _descendants(browser) if isinstance(w, Gtk.TreeView)][0]
    view.get_selection().select_path(Gtk.TreePath.new_first())
    setattr(browser, "_demo_image", image)  # keeps the layers' image alive with the widget
    return browser


def _descendants(widget):
    yield widget
    if isinstance(widget, Gtk.Container):
        children: list[Gtk.Widget] = []
        widget.forall(children.append)
        for child in children:
            yield from _descendants(child)


def _open_procedure_browser(button, window):
    dialog = fenkui.ProcBrowserDialog("Procedure Browser", "fenk-procedure-browser",
                                      buttons=("_Close", Gtk.ResponseType.CLOSE))
    if isinstance(window, Gtk.Window):
        dialog.set_transient_for(window)
    dialog.connect("response", lambda d, r: d.destroy())
    dialog.show()


def build(window):
    box = Gtk.Box(orientation=Gtk.Orientation.VERTICAL, spacing=6)
    box.set_size_request(400, 300)
    box.pack_start(_layer_browser(), True, True, 0)
    button = Gtk.Button.new_with_mnemonic("Browse p_rocedures\u2026")
    button.connect("clicked", _open_procedure_browser, window)
    row = Gtk.Box(spacing=6)
    row.pack_end(button, False, False, 0)
    box.pack_start(row, False, False, 0)
    return box
