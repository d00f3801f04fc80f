"""Correct use of the module: no checker may report anything here."""
import fenk
import fenkcolor
import fenkui
from gi.repository import GLib, GObject, Gtk


def on_numbers_changed(entry: fenkui.NumberPairEntry) -> None:
    left, right = entry.get_values()
    print(left / right, entry.props.ratio)


def on_offsets_changed(area: fenkui.OffsetArea, x: int, y: int) -> None:
    print(x + y, area.props.orig_width)


def on_selection_changed(selector: fenkui.PageSelector) -> None:
    print(selector.get_selected_pages(), selector.get_selected_range().split(","))


image = fenk.Image(16, 16)
layer = fenk.Layer(image, "layer", 16, 16)

dialog = fenkui.Dialog("Example", "example", buttons=("Cancel", Gtk.ResponseType.CANCEL,
                                                      "OK", Gtk.ResponseType.OK))
box = dialog.get_content_area()

entry = fenkui.NumberPairEntry(":", True, 0.001, 100.0)
entry.connect("numbers-changed", on_numbers_changed)
entry.set_aspect(fenkui.ASPECT_LANDSCAPE)
entry.props.aspect = fenkui.ASPECT_PORTRAIT
entry.props.left_number = 4.0
box.pack_start(entry, False, False, 0)

area = fenkui.OffsetArea(32, 32)
area.connect("offsets-changed", on_offsets_changed)

selector = fenkui.PageSelector()
selector.set_n_pages(3)
selector.connect("selection-changed", on_selection_changed)
pages: int = selector.props.n_pages

size: fenkui.SizeEntry = GObject.new(fenkui.SizeEntry, number_of_fields=2, unit=0,
                                     update_policy=fenkui.SIZE_ENTRY_UPDATE_SIZE)
menu: fenkui.UnitMenu = size.props.unit_menu
print(sorted(fenkui.SizeEntry.__gproperties__))

button = fenkui.ColorButton("Colour", 40, 20, fenkcolor.RGB(1.0, 0.5, 0.0, 1.0))
color: fenkcolor.RGB = button.get_color()
button.set_color(fenkcolor.RGB(0.0, 0.0, 1.0))

combo = fenkui.ImageComboBox()
chosen = combo.get_active_image()
if chosen is not None:
    print(chosen.width)
combo.set_active_image(image)

preview = fenkui.DrawablePreview(layer)
preview.get_area().set_max_size(64, 64)

frame = fenkui.Frame("Frame")
frame.set_label("Renamed")
frame.add(Gtk.Label(label="inside"))
frame.show_all()
window = Gtk.Window(title="window")
window.add(frame)
window.set_default_size(100, 100)
orientation: Gtk.Orientation = Gtk.Orientation.VERTICAL
store = fenkui.fenk_enum_store_new_with_range(fenkui.ZoomType, 0, 2)
if store is not None:
    enum_combo = fenkui.fenk_enum_combo_box_new_with_model(store)
    enum_combo.set_active(0)
GLib.idle_add(dialog.response, Gtk.ResponseType.OK)  # the user answers at once
print(len(fenkui.NumberPairEntry.__gsignals__), dialog.run() == Gtk.ResponseType.OK)
