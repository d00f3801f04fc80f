"""Correct use of the colour widgets and the previews: no checker may
report anything here, in any mode."""
import fenk
import fenkcolor
import fenkui
from gi.repository import Gdk, GdkPixbuf, Gtk

image = fenk.Image(64, 48)
layer = fenk.Layer(image, "Background", 64, 48, fenk.RGB_IMAGE)
window = Gtk.Window(title="Colours")
grid = Gtk.Grid()
window.add(grid)

orange = fenkcolor.RGB(0.95, 0.55, 0.1, 1.0)
area = fenkui.ColorArea(orange, fenkui.ColorAreaType.SMALL_CHECKS,
                        Gdk.ModifierType.BUTTON1_MASK)
area.connect("color-changed", lambda area: print(area.get_color().r))
area.set_type(fenkui.COLOR_AREA_FLAT)
area.props.draw_border = True
print(area.props.color.g, area.has_alpha(), area.props.type == fenkui.ColorAreaType.FLAT)

button = fenkui.ColorButton("Foreground", 48, 20, orange, fenkui.ColorAreaType.LARGE_CHECKS)
button.connect("color-changed", lambda button, entry: entry.set_color(button.get_color()),
               fenkui.ColorHexEntry())
button.set_update(True)
hex_entry = fenkui.ColorHexEntry()
hex_entry.connect("color-changed", lambda entry: button.set_color(entry.get_color()))
hex_entry.connect("activate", lambda entry: print(entry.get_text()))
scale = fenkui.ColorScale(Gtk.Orientation.HORIZONTAL, fenkui.ColorSelectorChannel.HUE)
scale.set_color(orange, orange.to_hsv())
scale.connect("value-changed", lambda scale: print(scale.get_value()))
selection = fenkui.ColorSelection()
selection.set_show_alpha(True)
selection.set_color(orange)
selection.connect("color-changed", lambda selection: print(selection.get_color().b))
scales = fenkui.ColorScales(fenkui.ColorScales, orange, orange.to_hsv(),
                            fenkui.COLOR_SELECTOR_RED)
scales.connect("color-changed", lambda selector, rgb, hsv: print(rgb.r, hsv.h))
scales.connect("channel-changed", lambda selector, channel:
               print(channel == fenkui.ColorSelectorChannel.RED))
notebook = fenkui.ColorNotebook(fenkui.ColorNotebook, orange, orange.to_hsv(),
                                fenkui.ColorSelectorChannel.VALUE)
page = notebook.set_has_page(fenkui.ColorScales, True)
pick = fenkui.PickButton()
pick.connect("color-picked", lambda button, color: area.set_color(color))
for column, widget in enumerate((area, button, hex_entry, scale, selection, scales, notebook,
                                 pick)):
    grid.attach(widget, column, 0, 1, 1)

stack = fenkui.ColorDisplayStack()
stack.connect("changed", lambda stack: print("filters changed"))
pixels = bytearray(4 * 4 * 3)
stack.convert(pixels, 4, 4, 3, 12)
copy = stack.clone()
print(len(pixels), copy)

store = fenkui.ColorProfileStore(None)
store.add("/usr/share/color/icc/sRGB.icc", "sRGB")
chooser = Gtk.FileChooserDialog(title="Profile", transient_for=window,
                                action=Gtk.FileChooserAction.OPEN)
profiles = fenkui.ColorProfileComboBox(chooser, store)
profiles.set_active("/usr/share/color/icc/sRGB.icc", "sRGB")
print(profiles.get_active())
grid.attach(profiles, 0, 1, 2, 1)


def redraw(preview: fenkui.DrawablePreview) -> None:
    width, height = preview.get_size()
    x, y = preview.get_position()
    preview.draw_buffer(layer.get_pixels(x, y, width, height), width * layer.bpp)


aspect = fenkui.AspectPreview(layer)
drawable_preview = fenkui.DrawablePreview(layer)
drawable_preview.connect("invalidated", redraw)
drawable_preview.set_policy(Gtk.PolicyType.AUTOMATIC, Gtk.PolicyType.NEVER)
drawable_preview.set_bounds(0, 0, 64, 48)
drawable_preview.get_area().set_max_size(64, 48)
drawable_preview.set_default_cursor(Gdk.Cursor.new_for_display(Gdk.Display.get_default(),
                                                                Gdk.CursorType.CROSSHAIR))
print(drawable_preview.transform(1, 2), drawable_preview.get_drawable())
model = fenkui.ZoomModel()
model.set_range(0.25, 8.0)
model.connect("zoomed", lambda model, factor, previous: print(factor / previous))
model.zoom(fenkui.ZoomType.IN, 1.0)
zoom = fenkui.ZoomPreview(layer, model)
zoom.connect("size-allocate", lambda widget, allocation: print(allocation.width))
source, width, height, bpp = zoom.get_source()
numerator, denominator = model.get_fraction()
print(zoom.get_factor(), zoom.get_model().get_factor(), len(source) == width * height * bpp,
      numerator / denominator)
preview_area = fenkui.PreviewArea()
preview_area.set_max_size(16, 16)
preview_area.fill(0, 0, 16, 16, b"\xff", b"\x00", b"\x80")
preview_area.connect("button-press-event", lambda widget, event: event.button == 3)
pixbuf = GdkPixbuf.Pixbuf.new(GdkPixbuf.Colorspace.RGB, False, 8, 8, 8)
offsets = fenkui.OffsetArea(64, 48)
offsets.set_pixbuf(pixbuf)
offsets.connect("offsets-changed", lambda area, x, y: print(x + y))
for column, widget in enumerate((aspect, drawable_preview, zoom, preview_area, offsets)):
    grid.attach(widget, column, 2, 1, 1)
window.show_all()
window.destroy()
chooser.destroy()
