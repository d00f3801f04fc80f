"""Correct use of the parameter layer: the README's dialog from a parameter
list (answered OK here, as a user would), a scripted run's values, the
dialog worked with open, and the selectors on their own with their "value"
property (notify, props, a binding): no checker may report anything here,
in any mode."""
import fenk
import fenkcolor
import fenkui
from gi.repository import GLib, GObject, Gtk

image = fenk.Image(320, 200)
layer = fenk.Layer(image, "Background", 320, 200)


def glow(color: fenkcolor.RGB, mode: fenk.LayerModeEffects, opacity: float,
         merge: bool) -> None:
    print("glow", color.r, int(mode), opacity, merge)


def answer_ok() -> bool:
    """Presses OK in the parameter dialog once it shows (the main loop runs
    this until then)."""
    for window in Gtk.Window.list_toplevels():
        if isinstance(window, fenkui.Dialog) and window.get_mapped():
            window.response(Gtk.ResponseType.OK)
            return False
    return True


GLib.idle_add(answer_ok)
MODES = [("Normal", fenk.NORMAL_MODE), ("Screen", fenk.SCREEN_MODE)]
values = fenkui.ask("Outer Glow", "outer-glow", [
    fenkui.Param.color("glow", "_Colour", fenkcolor.RGB(1.0, 1.0, 0.75)),
    fenkui.Param.option("mode", "_Blend mode", MODES, default=fenk.SCREEN_MODE),
    fenkui.Param.slider("opacity", "_Opacity", 75.0, 0.0, 100.0, digits=1),
    fenkui.Param.toggle("merge", "_Merge with layer", False),
], help_id="outer-glow")
if values is not None:
    glow(values["glow"], values["mode"], values["opacity"], values["merge"])


def wide(image: fenk.Image, layer: fenk.Layer) -> bool:
    return layer.width >= 100


params = [
    fenkui.Param.layer("layer", "_Layer", wide, description="Layers at least 100 wide"),
    fenkui.Param.int("copies", "_Copies", 3, 1, 12),
    fenkui.Param.brush("brush", "_Brush", fenkui.Brush("Dot 1", 50.0, 10, fenk.MULTIPLY_MODE)),
    fenkui.Param.size("width", "_Width", fenkui.Size(320.0, 0), 1.0, 4000.0),
    fenkui.Param.enum("zoom", "_Zoom", fenkui.ZoomType, fenkui.ZOOM_IN),
    fenkui.Param.file("export", "E_xport file"),
]
scripted = fenkui.check(params, {"copies": 5, "brush": "Dot 1"})
print(scripted["copies"] + 1, scripted["layer"])

# The dialog worked with open: Reset, and the values remembered on Apply.
dialog = fenkui.ParamDialog("Copies", "copies", params, ok_text="_Apply", remember=False)


def respond(window: Gtk.Dialog, response: int) -> None:
    if response == fenkui.RESPONSE_RESET:
        dialog.reset()
    elif response == Gtk.ResponseType.OK:
        dialog.remember()


dialog.dialog.connect("response", respond)
dialog.set_values({"copies": 4})
print(dialog.values()["copies"], dialog.params["copies"].label)
dialog.present(lambda answer: print(answer))
dialog.dialog.destroy()


def on_layer(selector: fenkui.LayerSelector, pspec: GObject.ParamSpec) -> None:
    print(pspec.name, selector.get_value())


layers = fenkui.LayerSelector(wide)
layers.connect("notify::value", on_layer)
layers.connect("changed", lambda box: print(box.get_active_layer()))
layers.set_value(layer)
print(layers.props.value, layers.offers(layer))

slider = fenkui.SliderSelector(75.0, 0.0, 100.0, digits=1)
slider.connect("notify::value", lambda selector, pspec: print(selector.get_value()))
label = Gtk.Label()
slider.bind_property("value", label, "label", GObject.BindingFlags.SYNC_CREATE,
                     lambda binding, value: f"{value:.1f}")
slider.set_value(50.0)

colour = fenkui.RGBSelector("Glow", fenkcolor.RGB(1.0, 1.0, 0.75))
colour.connect("notify::value", lambda selector, pspec: print(selector.get_value().r))
colour.connect("color-changed", lambda button: print(button.get_color().g))
print(colour.props.value)

brushes = fenkui.BrushSelector("Brush", fenkui.Brush("Dot 1", 50.0, 10, fenk.MULTIPLY_MODE))
chosen = brushes.get_value()
brushes.set_brush(chosen.name, chosen.opacity, chosen.spacing, chosen.paint_mode)
brushes.connect("notify::value", lambda selector, pspec: print(selector.get_value().name))

size = fenkui.SizeSelector(fenkui.Size(320.0, 0))
size.connect("notify::value", lambda selector, pspec: print(selector.get_value()))
options = fenkui.OptionSelector(MODES, fenk.SCREEN_MODE)
options.set_value(fenk.NORMAL_MODE)
text = fenkui.TextSelector("Summer sale")
text.connect("notify::value", lambda selector, pspec: print(selector.get_value().upper()))
for widget in (layers, slider, colour, brushes, size, options, text, label):
    widget.destroy()
image.delete()
