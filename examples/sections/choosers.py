"""Choosers: what a filter plug-in asks before it runs.

The source layer (only RGB layers of the open images qualify), a mask
channel, a blur size with the sizes that do not suit the layer greyed out,
the zoom step, the edge handling by string ID, and the resources to paint
with: a brush with its settings, a pattern, a gradient, a font and a palette.
"""
import fenk
import fenkui
from gi.repository import Gtk

WIDTH, HEIGHT = 64, 48


def paint_image():
    """An RGB image with a striped background layer, a small RGBA layer on
    top (which the constraint leaves out) and a selection mask channel."""
    image = fenk.Image(WIDTH, HEIGHT, fenk.RGB)
    image.name = "stripes"
    background = fenk.Layer(image, "Background", WIDTH, HEIGHT, fenk.RGB_IMAGE)
    background.set_pixels(0, 0, WIDTH, HEIGHT, bytes(
        channel for y in range(HEIGHT) for x in range(WIDTH)
        for channel in ((x * 4) % 256, 80 + (y // 8 % 2) * 100, 160)))
    overlay = fenk.Layer(image, "Overlay", 16, 16, fenk.RGBA_IMAGE)
    overlay.fill(b"\xff\xff\xff\x80")
    fenk.Channel(image, "Mask", WIDTH, HEIGHT)
    return image


def row(grid, top, label, widget):
    caption = Gtk.Label(label=label, xalign=0.0)
    grid.attach(caption, 0, top, 1, 1)
    grid.attach(widget, 1, top, 1, 1)
    widget.set_hexpand(True)


def build(window):
    image = paint_image()
    grid = Gtk.Grid(column_spacing=8, row_spacing=4, margin=6)
    grid.set_size_request(400, 300)

    # Only the RGB layers of the plug-in's image qualify as source.
    layers = fenkui.LayerComboBox(
        lambda img, layer, image_id: img.ID == image_id and layer.type == fenk.RGB_IMAGE, image.ID)
    row(grid, 0, "Source layer", layers)
    row(grid, 1, "Mask", fenkui.ChannelComboBox(lambda img, channel: img.ID == image.ID))

    sizes = fenkui.IntComboBox(("3 px", 3, "5 px", 5, "9 px", 9, "65 px", 65))
    # A blur wider than the layer makes no sense: such sizes are greyed.
    sizes.set_sensitivity(lambda size, width: size <= width, WIDTH)
    sizes.set_active(5)
    row(grid, 2, "Blur size", sizes)

    zoom = fenkui.EnumComboBox(fenkui.ZoomType)
    zoom.set_active(fenkui.ZOOM_IN_MORE)
    row(grid, 3, "Zoom step", zoom)
    row(grid, 4, "Preview check", fenkui.EnumLabel(fenkui.ColorAreaType, fenkui.COLOR_AREA_SMALL_CHECKS))

    edges = Gtk.ListStore(str, str)
    for edge_id, label in (("clamp", "Clamp to the edge"), ("wrap", "Wrap around"),
                           ("clear", "Transparent")):
        edges.append((edge_id, label))
    edge = fenkui.StringComboBox(edges, 0, 1)
    edge.set_active("wrap")
    row(grid, 5, "Edges", edge)

    brush = fenkui.BrushSelectButton(
        title="Paint brush", brush_name="Round Soft 15", opacity=75.0, spacing=20,
        paint_mode=fenk.MULTIPLY_MODE)
    row(grid, 6, "Brush", brush)
    row(grid, 7, "Pattern", fenkui.PatternSelectButton(pattern_name="Brick Red"))
    row(grid, 8, "Gradient", fenkui.GradientSelectButton(gradient_name="Sunset"))
    # A font name saved by an earlier run may be gone from the editor.
    saved_font = "Serif"
    row(grid, 9, "Font", fenkui.FontSelectButton(
        font_name=saved_font if saved_font in fenk.fonts_get_list() else None))
    row(grid, 10, "Palette", fenkui.PaletteSelectButton(palette_name="Primaries"))

    settings = Gtk.Label(xalign=0.0)

    def show_brush(button, name, opacity, spacing, mode, width=None, height=None,
                   mask_data=None, closing=False):
        settings.set_text(f"{name}, {opacity:.0f}% opacity, spacing {spacing}, "
                          f"{mode.value_nick}")
    brush.connect("brush-set", show_brush)
    show_brush(brush, *brush.get_brush())
    row(grid, 11, "Brush settings", settings)

    grid.connect("destroy", lambda widget: image.delete())
    return grid
