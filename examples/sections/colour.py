"""Colour: colour buttons with a hex entry, a channel scale, a preview seen
through display filters, and a colour profile chooser.

The plug-in paints a layer with fenk; the preview shows its pixels converted
by a display filter stack (gamma, then contrast), redrawn whenever a filter's
configuration changes. The foreground button, the hex entry and the hue
scale are kept on one colour.
"""
import fenk
import fenkcolor
import fenkui
from gi.repository import GdkPixbuf, GLib, GObject, Gtk

WIDTH, HEIGHT = 160, 96


def paint_layer():
    """An RGB layer: a hue ramp across, darkening downwards."""
    image = fenk.Image(WIDTH, HEIGHT, fenk.RGB)
    image.name = "colour example"
    layer = fenk.Layer(image, "Background", WIDTH, HEIGHT, fenk.RGB_IMAGE)
    pixels = bytearray(WIDTH * HEIGHT * 3)
    for y in range(HEIGHT):
        value = 1.0 - 0.8 * y / (HEIGHT - 1)
        for x in range(WIDTH):
            rgb = fenkcolor.HSV(x / WIDTH, 0.85, value).to_rgb()
            i = (y * WIDTH + x) * 3
            pixels[i:i + 3] = bytes(int(c * 255 + 0.5) for c in (rgb.r, rgb.g, rgb.b))
    layer.set_pixels(0, 0, WIDTH, HEIGHT, pixels)
    return image, layer


def display_filter(type_name, **props):
    return GObject.new(GObject.type_from_name(type_name), **props)


def filtered_preview(layer, stack):
    """A Gtk.Image of the layer's pixels converted by the stack, kept current."""
    picture = Gtk.Image()

    def redraw(*_):
        pixels = bytearray(layer.get_pixels(0, 0, WIDTH, HEIGHT))
        stack.convert(pixels, WIDTH, HEIGHT, 3, WIDTH * 3)  # in place
        pixbuf = GdkPixbuf.Pixbuf.new_from_bytes(GLib.Bytes.new(bytes(pixels)),
                                                 GdkPixbuf.Colorspace.RGB, False, 8,
                                                 WIDTH, HEIGHT, WIDTH * 3)
        picture.set_from_pixbuf(pixbuf)

    stack.connect("changed", redraw)
    # No widget holds a display stack, and one held only by its own signal
    # handler is collected: the picture keeps it as long as it shows it.
    picture.display_stack = stack
    redraw()
    return picture


def profile_chooser(window):
    dialog = Gtk.FileChooserDialog(title="Select a colour profile", transient_for=window,
                                   action=Gtk.FileChooserAction.OPEN)
    dialog.add_buttons("_Cancel", Gtk.ResponseType.CANCEL, "_Open", Gtk.ResponseType.ACCEPT)
    # A real plug-in names a file in its settings folder here, so that the
    # profiles picked stay offered; None keeps the example's store in memory.
    store = fenkui.ColorProfileStore(None)
    store.add("/usr/share/color/icc/sRGB.icc", "sRGB built-in")
    store.add("/usr/share/color/icc/AdobeRGB1998.icc", "Adobe RGB (1998)")
    combo = fenkui.ColorProfileComboBox(dialog, store)
    combo.set_active("/usr/share/color/icc/sRGB.icc", "sRGB built-in")
    return combo


def build(window):
    grid = Gtk.Grid(column_spacing=8, row_spacing=6, margin=6)

    orange = fenkcolor.RGB(0.95, 0.55, 0.1, 1.0)
    foreground = fenkui.ColorButton("Foreground colour", 48, 20, orange)
    foreground.set_update(True)
    hex_entry = fenkui.ColorHexEntry()
    hex_entry.set_color(orange)
    hue = fenkui.ColorScale(Gtk.Orientation.HORIZONTAL, fenkui.COLOR_SELECTOR_HUE)
    hue.set_size_request(160, -1)

    showing = []  # set while the scale is moved to the colour, not by the user

    def follow(source):
        color = source.get_color()
        if foreground is not source:
            foreground.set_color(color)
        if hex_entry is not source:
            hex_entry.set_color(color)
        showing.append(True)
        try:
            hue.set_color(color, color.to_hsv())
        finally:
            showing.pop()

    def hue_moved(scale):
        # The scale's value is the hue; saturation, value and alpha stay.
        if showing:
            return
        hsv = foreground.get_color().to_hsv()
        hsv.h = scale.get_value()
        foreground.set_color(hsv.to_rgb())

    foreground.connect("color-changed", follow)
    hex_entry.connect("color-changed", follow)
    hue.connect("value-changed", hue_moved)
    follow(foreground)

    background = fenkui.ColorButton("Background colour", 48, 20,
                                    fenkcolor.RGB(0.2, 0.35, 0.8, 0.6),
                                    fenkui.COLOR_AREA_SMALL_CHECKS)

    grid.attach(Gtk.Label(label="Foreground:", xalign=0), 0, 0, 1, 1)
    grid.attach(foreground, 1, 0, 1, 1)
    grid.attach(hex_entry, 2, 0, 1, 1)
    grid.attach(Gtk.Label(label="Background:", xalign=0), 0, 1, 1, 1)
    grid.attach(background, 1, 1, 1, 1)
    grid.attach(Gtk.Label(label="Hue:", xalign=0), 0, 2, 1, 1)
    grid.attach(hue, 1, 2, 2, 1)

    _image, layer = paint_layer()
    gamma = display_filter("FenkColorDisplayGamma", gamma=1.6)
    contrast = display_filter("FenkColorDisplayContrast", contrast=1.3)
    stack = fenkui.ColorDisplayStack()
    stack.add(gamma)
    stack.add(contrast)
    grid.attach(filtered_preview(layer, stack), 0, 3, 2, 1)
    settings = Gtk.Box(orientation=Gtk.Orientation.VERTICAL, spacing=4, valign=Gtk.Align.CENTER)
    settings.pack_start(gamma.configure(), False, False, 0)
    settings.pack_start(contrast.configure(), False, False, 0)
    grid.attach(settings, 2, 3, 1, 1)

    grid.attach(Gtk.Label(label="Profile:", xalign=0), 0, 4, 1, 1)
    grid.attach(profile_chooser(window), 1, 4, 2, 1)
    return grid
