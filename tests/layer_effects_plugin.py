"""A plug-in in the style of the layer-effects and web-button plug-ins that
authors port to fenk: a dialog per effect with colour buttons written as
0-255 levels, a blend-mode box over every layer mode, contour boxes, a
gradient selector and a pattern selector whose signals they read the data
from, Reset to the defaults and OK reading every value."""
import fenk
import fenkcolor
import fenkui
from gi.repository import Gtk

RESPONSE_RESET = 1

# The blend-mode box: every mode, as such plug-ins list them.
MODES = (
    ("Normal", fenk.NORMAL_MODE), ("Dissolve", fenk.DISSOLVE_MODE),
    ("Multiply", fenk.MULTIPLY_MODE), ("Divide", fenk.DIVIDE_MODE),
    ("Screen", fenk.SCREEN_MODE), ("Overlay", fenk.OVERLAY_MODE),
    ("Dodge", fenk.DODGE_MODE), ("Burn", fenk.BURN_MODE),
    ("Hard light", fenk.HARDLIGHT_MODE), ("Soft light", fenk.SOFTLIGHT_MODE),
    ("Grain extract", fenk.GRAIN_EXTRACT_MODE), ("Grain merge", fenk.GRAIN_MERGE_MODE),
    ("Difference", fenk.DIFFERENCE_MODE), ("Addition", fenk.ADDITION_MODE),
    ("Subtract", fenk.SUBTRACT_MODE), ("Darken only", fenk.DARKEN_ONLY_MODE),
    ("Lighten only", fenk.LIGHTEN_ONLY_MODE), ("Hue", fenk.HUE_MODE),
    ("Saturation", fenk.SATURATION_MODE), ("Color", fenk.COLOR_MODE),
    ("Value", fenk.VALUE_MODE),
)
CONTOURS = ("Linear", "Cone", "Cone - Inverted", "Cove - Deep", "Cove - Shallow",
            "Gaussian", "Half Round", "Ring", "Ring - Double", "Rolling Slope - Descending",
            "Rounded Steps", "Sawtooth 1")


class EffectDialog(fenkui.Dialog):
    """One effect's dialog; subclasses say what it holds in DEFAULTS."""
    TITLE = "Effect"
    DEFAULTS: dict = {}

    def __init__(self):
        fenkui.Dialog.__init__(self, self.TITLE, "layerfx",
                               buttons=("Reset", RESPONSE_RESET, "_Cancel", Gtk.ResponseType.CANCEL,
                                        "_OK", Gtk.ResponseType.OK))
        self.grid = Gtk.Grid(row_spacing=4, column_spacing=6)
        self.get_content_area().add(self.grid)
        self.widgets = {}
        for row, (key, default) in enumerate(self.DEFAULTS.items()):
            self.grid.attach(Gtk.Label(label=key.replace("_", " ").capitalize() + ":"), 0, row, 1, 1)
            widget = self.make(key, default)
            self.widgets[key] = widget
            self.grid.attach(widget, 1, row, 1, 1)
        self.connect("response", self.on_response)
        self.values = None
        self.show_all()

    def make(self, key, default):
        if isinstance(default, fenkcolor.RGB):
            return fenkui.ColorButton("%s color" % self.TITLE, 60, 20, default)
        if key == "mode":
            box = fenkui.IntComboBox(tuple(x for pair in MODES for x in pair))
            box.set_active(default)
            return box
        if key == "contour":
            box = fenkui.IntComboBox(tuple(x for pair in zip(CONTOURS, range(len(CONTOURS)))
                                           for x in pair))
            box.set_active(default)
            return box
        if key == "gradient":
            button = fenkui.GradientSelectButton("Gradient", default)
            button.connect("gradient-set", self.on_gradient)
            self.gradient_data = None
            return button
        if key == "pattern":
            button = fenkui.PatternSelectButton("Pattern", default)
            button.connect("pattern-set", self.on_pattern)
            self.pattern_data = None
            return button
        adjustment = Gtk.Adjustment(value=default, lower=0, upper=250, step_increment=1)
        return Gtk.SpinButton(adjustment=adjustment, digits=1 if isinstance(default, float) else 0)

    def on_gradient(self, button, name, width, grad_data, finished):
        self.gradient_data = (name, width, grad_data)

    def on_pattern(self, button, name, width, height, bpp, mask_data, finished):
        self.pattern_data = (name, width, height, bpp, mask_data)

    def put(self, key, value):
        widget = self.widgets[key]
        if isinstance(widget, fenkui.ColorButton):
            widget.set_color(value)
        elif isinstance(widget, fenkui.IntComboBox):
            widget.set_active(value)
        elif isinstance(widget, fenkui.GradientSelectButton):
            widget.set_gradient(value)
        elif isinstance(widget, fenkui.PatternSelectButton):
            widget.set_pattern(value)
        else:
            widget.set_value(value)

    def reset(self):
        for key, default in self.DEFAULTS.items():
            self.put(key, default)

    def read(self):
        values = {}
        for key, widget in self.widgets.items():
            if isinstance(widget, fenkui.ColorButton):
                values[key] = widget.get_color()
            elif isinstance(widget, fenkui.IntComboBox):
                values[key] = widget.get_active()
            elif isinstance(widget, fenkui.GradientSelectButton):
                values[key] = widget.get_gradient()
            elif isinstance(widget, fenkui.PatternSelectButton):
                values[key] = widget.get_pattern()
            else:
                values[key] = widget.get_value()
        return values

    def on_response(self, dialog, response):
        if response == RESPONSE_RESET:
            self.reset()
            self.stop_emission_by_name("response")
        elif response == Gtk.ResponseType.OK:
            self.values = self.read()


class DropShadow(EffectDialog):
    TITLE = "Drop Shadow"
    DEFAULTS = {"color": fenkcolor.RGB(0, 0, 0, 255), "mode": fenk.MULTIPLY_MODE,
                "opacity": 75.0, "contour": 0, "distance": 5, "size": 5}


class InnerGlow(EffectDialog):
    TITLE = "Inner Glow"
    DEFAULTS = {"color": fenkcolor.RGB(255, 255, 190, 255), "mode": fenk.SCREEN_MODE,
                "opacity": 75.0, "contour": 0, "size": 5}


class OuterGlow(EffectDialog):
    TITLE = "Outer Glow"
    DEFAULTS = {**InnerGlow.DEFAULTS, "spread": 0}


class GradientOverlay(EffectDialog):
    TITLE = "Gradient Overlay"
    DEFAULTS = {"gradient": "Black to White", "mode": fenk.NORMAL_MODE, "opacity": 100.0,
                "angle": 90}


class WebButton(EffectDialog):
    TITLE = "Web Button"
    DEFAULTS = {"pattern": "Checks Blue", "text_color": fenkcolor.RGB(0, 0, 0, 255),
                "highlight": fenkcolor.RGB(255, 255, 255, 128), "padding": 4}


DIALOGS = (DropShadow, InnerGlow, OuterGlow, GradientOverlay, WebButton)
