// fenkui.ColorScale, fenkui.ColorSelection, fenkui.ColorSelector and its
// subclasses fenkui.ColorScales and fenkui.ColorNotebook: the widgets with
// which a user picks a colour.
#include "colourargs.h"
#include "fenkcolorselect.h"

namespace {

using namespace pyfenk;
using colour::HSVArg;
using colour::RGBArg;
using colour::rgb_getter;
using colour::rgb_result;

using Channel = Enum<fenk_color_selector_channel_get_type>;
using Orientation = Enum<gtk_orientation_get_type>;

// Shared by the two places that take a selector class, the ColorSelector constructor and
// ColorNotebook.set_has_page. Both convert the argument with TypeArg, so the text has to fit both.
const char selector_type_annotation[] = "type[ColorSelector] | GObject.GType | str";

// ------------------------------------------------------------ ColorScale

int build_color_scale(PyObject *self, gint orientation, gint channel) {
  // Construction comes first because the lines below need a real widget behind self. No properties
  // are passed; channel and orientation are set afterwards on the finished object. As in any
  // Python initialiser, -1 reports failure with an exception set and 0 reports success.
  if (pyfenk_construct(self, nullptr, 0) < 0) return -1;
  auto *scale = pyfenk_cast<FenkColorScale>(self, FENK_TYPE_COLOR_SCALE);
  if (!scale) return -1;
  // Written straight into the instance, whereas later changes from Python go through set_channel.
  scale->channel = static_cast<FenkColorSelectorChannel>(channel);
  gtk_orientable_set_orientation(GTK_ORIENTABLE(scale), static_cast<GtkOrientation>(orientation));
  // GTK mirrors a flippable horizontal range in right-to-left locales. A horizontal scale
  // therefore gets TRUE here and a vertical one FALSE.
  gtk_range_set_flippable(GTK_RANGE(scale), orientation == GTK_ORIENTATION_HORIZONTAL);
  return 0;
}

const Method color_scale_methods[] = {
    constructor<build_color_scale, Orientation, Channel>(
        named::module, {"orientation", "channel"},
        "Makes a scale of one ColorSelectorChannel of a colour, horizontal or vertical."),
    call<fenk_color_scale_set_channel, Void, Channel>(
        "set_channel", {"channel"}, "Shows and edits channel."),
    call<fenk_color_scale_set_color, Void, RGBArg, HSVArg>(
        "set_color", {"rgb", "hsv"},
        "Shows the colour given both as rgb and as hsv."),
};

// -------------------------------------------------------- ColorSelection

const Method color_selection_methods[] = {
    plain_constructor<fenk_color_selection_get_type>(
        "Makes the colour selection: selectors of the new colour beside the old one."),
    call<fenk_color_selection_set_show_alpha, Void, IntBool>(
        "set_show_alpha", {"show_alpha"},
        "Shows the alpha controls, or not."),
    call<fenk_color_selection_get_show_alpha, Bool>("get_show_alpha",
                                                    "Whether the alpha controls are shown."),
    call<fenk_color_selection_set_color, Void, RGBArg>(
        "set_color", {"color"}, "Sets the colour being edited."),
    custom<rgb_getter<fenk_color_selection_get_type, fenk_color_selection_get_color>>(
        "get_color", "A copy of the colour being edited.", rgb_result),
    call<fenk_color_selection_set_old_color, Void, RGBArg>(
        "set_old_color", {"color"},
        "Sets the old colour shown for comparison."),
    custom<rgb_getter<fenk_color_selection_get_type, fenk_color_selection_get_old_color>>(
        "get_old_color", "A copy of the old colour.", rgb_result),
    call<fenk_color_selection_reset, Void>("reset",
                                           "Makes the colour being edited the old colour again."),
    call<fenk_color_selection_color_changed, Void>("color_changed", "Emits \"color-changed\"."),
};

// --------------------------------------------------------- ColorSelector

// One of the host's own selector types, which the module's classes wrap;
// a Python subclass always has a GType of its own.
bool is_host_selector_type(GType type) {
  // Compares for equality and not for descent, because a Python subclass descends from one of
  // these types and must still give false. For a Python class Wheel derived from ColorSelector the
  // answer is false, for ColorScales it is true. A further host selector wrapped by this module
  // has to be added here, or build_color_selector would treat it as Python-defined.
  return type == fenk_color_selector_get_type() || type == fenk_color_scales_get_type() ||
         type == fenk_color_notebook_get_type();
}

// Whether obj already has a Python wrapper (gi keeps it under this key).
bool has_other_wrapper(gpointer obj) {
  // The try variant looks the string up without registering it. A result of 0 means that the key
  // has never been used in this process, so no object can carry data under it and the second
  // lookup is skipped.
  const GQuark key = g_quark_try_string("PyGObject::wrapper");
  return key && g_object_get_qdata(G_OBJECT(obj), key);
}

// A selector of a Python-defined class that the host made for another
// wrapper: it has a wrapper of its own already (gi makes one as the object
// is made, holding the object's only reference), so it cannot be self's.
// That wrapper is taken and the selector destroyed with it.
int refuse_python_selector(PyObject *self, GtkWidget *selector) {
  PyRef own_wrapper(pygobject_new(G_OBJECT(selector)));
  const char *python_class =
      own_wrapper ? Py_TYPE(own_wrapper.get())->tp_name : G_OBJECT_TYPE_NAME(selector);
  PyErr_Format(PyExc_RuntimeError,
               "%s cannot hold a selector of the Python class %s: make it by calling %s itself",
               pyfenk_type_name(self), python_class, python_class);
  gtk_widget_destroy(selector);
  return -1;
}

// The selector_type argument decides which selector is made, also for
// fenkui.ColorScales and fenkui.ColorNotebook, which inherit this; a
// Python subclass whose own type is one of selector_type gets its own.
int build_color_selector(PyObject *self, GType selector_type, gpointer rgb, gpointer hsv,
                         gint channel) {
  const auto *rgb_value = static_cast<const FenkRGB *>(rgb);
  const auto *hsv_value = static_cast<const FenkHSV *>(hsv);
  const auto channel_value = static_cast<FenkColorSelectorChannel>(channel);
  // gi wraps every instance of a Python-defined GType the moment it is made,
  // unless it is made through gi's own initialiser with self marked as the
  // wrapper. So a Python subclass is built that way and then given what the
  // host constructor gives a new selector.
  const GType own_type = pyg_type_from_object(reinterpret_cast<PyObject *>(Py_TYPE(self)));
  if (!own_type) PyErr_Clear();
  if (own_type && !is_host_selector_type(own_type) && g_type_is_a(own_type, selector_type)) {
    if (pyfenk_construct(self, nullptr, 0) < 0) return -1;
    auto *selector = pyfenk_cast<FenkColorSelector>(self, FENK_TYPE_COLOR_SELECTOR);
    if (!selector) return -1;
    fenk_color_selector_set_channel(selector, channel_value);
    fenk_color_selector_set_color(selector, rgb_value, hsv_value);
    return 0;
  }
  GtkWidget *widget = fenk_color_selector_new(selector_type, rgb_value, hsv_value, channel_value);
  if (widget && has_other_wrapper(widget)) return refuse_python_selector(self, widget);
  return pyfenk_adopt(self, widget, "FenkColorSelector");
}

const Method color_selector_methods[] = {
    annotated(constructor<build_color_selector, TypeArg, RGBArg, HSVArg, Channel>(
                  {"selector_type", "rgb", "hsv", "channel"},
                  "Makes a colour selector of the class selector_type (ColorScales, "
                  "ColorNotebook) showing rgb and hsv, channel selected."),
              {selector_type_annotation}),
    call<fenk_color_selector_set_toggles_visible, Void, IntBool>(
        "set_toggles_visible", {"visible"},
        "Shows the channel toggles, or hides them."),
    call<fenk_color_selector_set_toggles_sensitive, Void, IntBool>(
        "set_toggles_sensitive", {"sensitive"},
        "Makes the channel toggles sensitive, or not."),
    call<fenk_color_selector_set_show_alpha, Void, IntBool>(
        "set_show_alpha", {"show_alpha"},
        "Shows the alpha channel, or not."),
    call<fenk_color_selector_set_color, Void, RGBArg, HSVArg>(
        "set_color", {"rgb", "hsv"},
        "Shows the colour given both as rgb and as hsv."),
    call<fenk_color_selector_set_channel, Void, Channel>(
        "set_channel", {"channel"}, "Selects channel."),
    call<fenk_color_selector_color_changed, Void>("color_changed", "Emits \"color-changed\"."),
    call<fenk_color_selector_channel_changed, Void>("channel_changed",
                                                    "Emits \"channel-changed\"."),
};

// --------------------------------------------------------- ColorNotebook

const Method color_notebook_methods[] = {
    annotated(call<fenk_color_notebook_set_has_page, ObjectResult, TypeArg, IntBool>(
                  "set_has_page", {"page_type", "has_page"},
                  "Adds a page of the selector class page_type, or removes it; the page, None "
                  "when removed.",
                  "ColorSelector | None"),
              {selector_type_annotation}),
};

// ------------------------------------------------------------ the table

const char colour[] = "Colour";

Class classes[] = {
    klass("ColorScale", fenk_color_scale_get_type, "Gtk.Scale", color_scale_methods, colour,
          "A scale that shows and edits one channel of a colour.",
          called("Gtk.Orientation.HORIZONTAL, fenkui.COLOR_SELECTOR_RED")),
    klass("ColorSelection", fenk_color_selection_get_type, "Gtk.VBox", color_selection_methods,
          colour, "A colour editor with selectors, the new colour beside the old one.",
          called()),
    klass("ColorSelector", fenk_color_selector_get_type, "Gtk.VBox", color_selector_methods,
          colour, "The base of the colour selectors, given a colour as RGB and HSV.",
          called("cls, rgb, hsv, fenkui.COLOR_SELECTOR_RED")),
    klass("ColorScales", fenk_color_scales_get_type, "ColorSelector", colour,
          "A colour selector of one scale per channel.",
          called("cls, rgb, hsv, fenkui.COLOR_SELECTOR_RED")),
    klass("ColorNotebook", fenk_color_notebook_get_type, "ColorSelector", color_notebook_methods,
          colour, "A colour selector with a page per selector class.",
          called("cls, rgb, hsv, fenkui.COLOR_SELECTOR_RED")),
};

}  // namespace

PYFENK_FAMILY(pyfenk_family_colourselect, classes);
