"""Correct use of the dialogs and choosers, with lambdas where a plug-in
writes them: no checker may report anything here, in any mode."""
import fenk
import fenkui
from gi.repository import Gtk

image = fenk.Image(320, 200)
background = fenk.Layer(image, "Background", 320, 200)
mask = fenk.Channel(image, "Mask", 320, 200)
path = fenk.Vectors(image, "Path")
print(fenkui.__version__)


def show_help(help_id: str | None, dialog: fenkui.Dialog) -> None:
    print(help_id, dialog.get_title())


dialog = fenkui.Dialog("My plug-in", "my-plugin", None, Gtk.DialogFlags.MODAL, show_help,
                       "my-plugin-help", ("_OK", Gtk.ResponseType.OK))
dialog.add_buttons("_Cancel", Gtk.ResponseType.CANCEL, "_Apply", 10)
dialog.connect("response", lambda dialog, response: print(response == Gtk.ResponseType.OK))
box = dialog.get_content_area()

# The README's constraint, and one with data.
layers = fenkui.LayerComboBox(lambda image, layer: layer.width >= 100)
wide = fenkui.LayerComboBox(lambda image, layer, least: layer.width >= least, 100)
images = fenkui.ImageComboBox(lambda image: image.width > 10)
drawables = fenkui.DrawableComboBox(lambda image, drawable: drawable.bpp >= 3)
channels = fenkui.ChannelComboBox(lambda image, channel, name: channel.name == name, "Mask")
vectors = fenkui.VectorsComboBox()
layers.connect("changed", lambda combo: print(combo.get_active_layer()))
chosen = layers.get_active_layer()
if chosen is not None:
    print("filter", chosen.name)
layers.set_active_layer(background)
channels.set_active_channel(mask)
vectors.set_active_vectors(path)
drawable = drawables.get_active_drawable()
active_image = images.get_active_image()
print(drawable.ID if drawable else None, active_image, wide.get_active_layer())

sizes = fenkui.IntComboBox(("3 px", 3, "5 px", 5, "9 px", 9))
sizes.set_sensitivity(lambda size: size < 9)
sizes.set_sensitivity(lambda size, limit: size <= limit, 5)
sizes.set_active(5)
size = sizes.get_active()
sizes.append(("17 px", 17))
store = fenkui.IntStore()
found = store.lookup_by_value(3)

zoom = fenkui.EnumComboBox(fenkui.ZoomType)
zoom.set_active(fenkui.ZOOM_IN_MORE)
zoom.set_stock_prefix("zoom")
label = fenkui.EnumLabel(fenkui.ColorAreaType, fenkui.ColorAreaType.SMALL_CHECKS)
label.set_value(fenkui.COLOR_AREA_FLAT)
enum_store = fenkui.EnumStore(fenkui.ZoomType, 0, 2)
ranged = fenkui.fenk_enum_store_new_with_range(fenkui.ChainPosition, 0, 1)
if ranged is not None:
    ranged_combo = fenkui.fenk_enum_combo_box_new_with_model(ranged)
print(fenkui.fenk_zoom_model_zoom_step(fenkui.ZoomType.IN, 1.0))

edges = Gtk.ListStore(str, str)
for edge_id, text in (("clamp", "Clamp"), ("wrap", "Wrap")):
    edges.append((edge_id, text))
first = edges.get_iter(0)
print(edges[first][0], edges[0][1], [row[0] for row in edges], len(edges))
edge = fenkui.StringComboBox(edges, 0, 1)
if edge.set_active("wrap"):
    print(edge.get_active())

brush = fenkui.BrushSelectButton(title="Brush", brush_name="Round Soft 15", opacity=75.0,
                                 spacing=20, paint_mode=fenk.MULTIPLY_MODE)
brush.connect("brush-set", lambda button, name, opacity, spacing, mode, width, height, mask,
              closing: print(name, opacity * 2, spacing, mode, width * height == len(mask)))
name, opacity, spacing, mode = brush.get_brush()
pattern = fenkui.PatternSelectButton(pattern_name="Brick Red")
pattern.connect("pattern-set", lambda button, name, width, height, bpp, pixels, closing:
                print(len(pixels) == width * height * bpp))
gradient = fenkui.GradientSelectButton()
gradient.connect("gradient-set", lambda button, name, width, samples, closing:
                 print(len(samples) == width * 4))
font = fenkui.FontSelectButton(font_name="Serif" if "Serif" in fenk.fonts_get_list() else None)
font.connect("font-set", lambda button, name, closing: print(name, closing))
font.connect("notify::font-name", lambda button, pspec: print(pspec.name))
palette = fenkui.PaletteSelectButton(palette_name="Primaries")
palette.connect("palette-set", lambda button, name, closing, prefix: print(prefix + name),
                "palette: ")
palette.connect_after("resource-set", lambda button, name, closing: print(name))
print(font.props.font_name, palette.get_palette(), gradient.props.title)
font.close_popup()

table = Gtk.Table(n_rows=3, n_columns=2)
table.attach(Gtk.Label(label="Layer"), 0, 1, 0, 1)
table.attach(layers, 1, 2, 0, 1, Gtk.AttachOptions.FILL)
table.attach(brush, 1, 2, 1, 2, xpadding=4, ypadding=2)
box.pack_start(table, True, True, 0)
for widget in (sizes, zoom, label, edge, pattern, gradient, font, palette, images, drawables,
               channels, vectors, wide):
    box.add(widget)
dialog.show_all()
dialog.set_transient()

browser = fenkui.ProcBrowserDialog("Procedures", "procedures",
                                   buttons=("_Close", Gtk.ResponseType.CLOSE))
browser.connect("response", lambda dialog, response: dialog.destroy())
print(browser.get_selected())
search = fenkui.Browser()
search.add_search_types(("by name", 0), ("by blurb", 1))
search.connect("search", lambda browser, text, kind: browser.show_message(f"{text} {kind}"))
search.connect("notify::selected", lambda browser, pspec: print(browser.props.selected))
results: Gtk.ListStore = search.props.model
search.set_widget(Gtk.Label(label="details"))
dialog.destroy()
browser.destroy()
