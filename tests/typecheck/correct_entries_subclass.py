"""Correct use of the entries and the small widgets, a plug-in's own
subclasses with GObject properties and signals, a template and a UI file:
no checker may report anything here, in any mode."""
import fenk
import fenkui
from gi.repository import Gdk, GObject, Gtk

image = fenk.Image(640, 480)


class CountingSelector(fenkui.PageSelector):
    """A page selector that counts the changes of its selection."""

    count = GObject.Property(type=int, default=0)

    def __init__(self) -> None:
        super().__init__()
        self.connect("selection-changed", self.on_changed)

    @GObject.Property(type=str)
    def summary(self) -> str:
        return f"{self.count} changes"

    @GObject.Signal(arg_types=(int,))
    def counted(self, total: int) -> None:
        print("counted", total)

    def on_changed(self, selector: fenkui.PageSelector) -> None:
        self.count += 1
        self.emit("counted", self.count)


TEMPLATE = """<interface>
  <template class="SizeRow" parent="GtkBox">
    <child><object class="GtkButton" id="reset"><property name="label">Reset</property>
      <signal name="clicked" handler="on_reset"/></object></child>
  </template>
</interface>"""


@Gtk.Template(string=TEMPLATE)
class SizeRow(Gtk.Box):
    __gtype_name__ = "SizeRow"
    reset: Gtk.Button = Gtk.Template.Child()

    @Gtk.Template.Callback()
    def on_reset(self, button: Gtk.Button) -> None:
        print("reset", button.get_label())


class Handlers:
    def on_ok_clicked(self, button: Gtk.Button) -> None:
        print("ok", button.get_label())


builder = Gtk.Builder()
builder.add_from_string("""<interface>
  <object class="GtkButton" id="ok"><property name="label">OK</property>
    <signal name="clicked" handler="on_ok_clicked"/></object>
  <object class="FenkMemsizeEntry" id="memory"/>
</interface>""")
builder.connect_signals(Handlers())
ok = builder.get_object("ok")

def on_counted(selector: CountingSelector, total: int) -> None:
    print("total", total)


# The subclass's own signal and properties are its attributes: the stubs
# know only the class's own (selector.props.n_pages).
selector = CountingSelector()
selector.set_n_pages(4)
selector.counted.connect(on_counted)
GObject.Object.connect(selector, "counted", on_counted)
selector.select_range("1-2")
selector.set_target(fenkui.PageSelectorTarget.IMAGES)
print(selector.count, selector.summary, selector.props.n_pages, selector.get_selected_pages())
selector.set_page_label(0, "Cover")
print(selector.get_page_label(0), selector.get_target() == fenkui.PAGE_SELECTOR_TARGET_IMAGES)

size: fenkui.SizeEntry = GObject.new(fenkui.SizeEntry, number_of_fields=2, unit=0,
                                     show_refval=False, spinbutton_width=10,
                                     update_policy=fenkui.SizeEntryUpdatePolicy.SIZE)
size.set_resolution(0, 72.0, True)
size.set_refval(0, 640.0)
size.connect("refval-changed", lambda entry: print(entry.get_refval(0)))
size.connect("value-changed", lambda entry, scale: scale.set_value(entry.get_value(0)),
             Gtk.Adjustment(value=0.0, lower=0.0, upper=1000.0))
menu: fenkui.UnitMenu = size.props.unit_menu
print(menu.get_pixel_digits())
other: fenkui.UnitMenu = GObject.new(fenkui.UnitMenu, unit=2)
label = size.attach_label("Width", 1, 0, 0.0)
if label is not None:
    label.set_text("Width:")

memory = fenkui.MemsizeEntry(1 << 20, 0, 1 << 30)
memory.connect("value-changed", lambda entry: print(entry.get_value()))
ratio = fenkui.NumberPairEntry(":", True, 0.001, 100.0)
ratio.set_aspect(fenkui.AspectType.LANDSCAPE)
ratio.props.aspect = fenkui.ASPECT_PORTRAIT
ratio.props.left_number = 4.0
ratio.connect("numbers-changed", lambda entry: print(entry.get_values()))
ratio.connect("notify::ratio", lambda entry, pspec: print(entry.props.ratio))
left, right = ratio.get_values()
print(left / right, ratio.get_aspect() == fenkui.AspectType.PORTRAIT)

editor = fenkui.PathEditor("Folders", "/tmp:/usr/share")
editor.connect("path-changed", lambda editor: print(editor.get_path()))
editor.set_dir_writable("/tmp", True)
chain = fenkui.ChainButton(fenkui.ChainPosition.LEFT)
chain.connect("toggled", lambda chain: print(chain.get_active()))
plain = fenkui.Button()
plain.connect("extended-clicked", lambda button, state:
              print(state & Gdk.ModifierType.SHIFT_MASK))
plain.connect("clicked", lambda button: button.extended_clicked(Gdk.ModifierType.CONTROL_MASK))
frame = fenkui.Frame("Options")
frame.add(fenkui.HintBox("Pick the pages to open."))
progress = fenkui.ProgressBar()
progress.set_fraction(0.5)
ruler = fenkui.Ruler(Gtk.Orientation.HORIZONTAL, 0.0, 100.0, 100.0)
lower, upper, max_size = ruler.get_range()
ruler.set_position((lower + upper) / 2 + max_size * 0)

toggle = fenkui.CellRendererToggle("fenk-visible")
toggle.connect("clicked", lambda renderer, path, state: print(path, state))
colour = fenkui.CellRendererColor()
column = Gtk.TreeViewColumn(title="Visible")
column.pack_start(toggle, False)
column.pack_start(colour, True)

window = Gtk.Window(title="Entries")
box = Gtk.Box(orientation=Gtk.Orientation.VERTICAL)
window.add(box)
for widget in (selector, size, memory, ratio, editor, chain, plain, frame, progress, ruler,
               SizeRow()):
    box.pack_start(widget, False, False, 0)
window.connect("delete-event", lambda window, event: False)
window.connect("key-press-event", lambda window, event: event.keyval == Gdk.KEY_Escape)
window.connect("destroy", lambda window: print("closed"))
window.show_all()
print(ok, other)
window.destroy()
image.delete()
