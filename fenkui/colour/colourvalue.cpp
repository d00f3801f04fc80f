// fenkui.ColorArea, fenkui.ColorButton and fenkui.ColorHexEntry: the
// widgets that hold one colour value.
#include "colourargs.h"
#include "fenkcolorvalue.h"

namespace {

using namespace pyfenk;
using colour::RGBArg;
using colour::RGBOrNoneArg;
using colour::rgb_getter;
using colour::rgb_result;

using AreaType = Enum<fenk_color_area_type_get_type>;

// An optional area type where None means "not given": the flat default.
struct AreaTypeOrNone {
  // The O code leaves the argument unconverted, so that convert can see for itself whether it was
  // omitted, None or a value.
  static constexpr char unit[] = "O";
  using value_type = gint;
  // Built from the annotation of AreaType, so a change there carries over and just the None is
  // added here.
  static std::string annotation(const Unit &u) { return AreaType::annotation(u) + " | None"; }
  static bool convert(const Slot &s, gint &v, const Unit &u) {
    // A null object means that the argument was left out, which the | in the constructor's format
    // allows; an explicit None is treated alike. Both succeed with 0, and anything else is judged
    // by the converter of AreaType.
    if (!s.object || s.object == Py_None) {
      v = 0;
      return true;
    }
    return AreaType::convert(s, v, u);
  }
};

// A size request of the button's colour area (not given: the record's
// -1, the natural size). GTK refuses one below -1 with a critical, so it
// is refused here.
struct SizeRequest : Int {
  // Hides Int::convert instead of overriding it, so the check applies only where SizeRequest
  // itself is named as the converter, as for width and height of ColorButton.
  static bool convert(const Slot &s, int &v, const Unit &u) {
    // The raw integer is tested before it is converted: -1 and 0 pass, -2 raises ValueError. This
    // happens before build_color_button runs, so a bad size leaves no half-made button behind.
    if (s.integer < -1) {
      PyErr_SetString(PyExc_ValueError, "width and height must be -1 (natural size) or more");
      return false;
    }
    return Int::convert(s, v, u);
  }
};

// ------------------------------------------------------------ ColorArea

const Method color_area_methods[] = {
    property_constructor<fenk_color_area_get_type>(
        {"|color", "type", "drag_mask"},
        {"color", "type", "drag-mask"},
        {"fenkcolor.RGB | None", "ColorAreaType | int", "Gdk.ModifierType | int"},
        "Makes an area showing color (a fenkcolor.RGB) as a ColorAreaType; the mouse buttons of "
        "drag_mask (a Gdk.ModifierType) drag colours out of it, and it takes colours dropped on "
        "it."),
    call<fenk_color_area_set_color, Void, RGBArg>("set_color", {"color"},
                                                  "Shows color, a fenkcolor.RGB."),
    custom<rgb_getter<fenk_color_area_get_type, fenk_color_area_get_color>>(
        "get_color", "A copy of the colour shown.", rgb_result),
    call<fenk_color_area_has_alpha, Bool>("has_alpha", "Whether the area shows the colour's alpha."),
    call<fenk_color_area_set_type, Void, AreaType>(
        "set_type", {"type"},
        "Shows the colour as type: flat, or over small or large checks."),
    call<fenk_color_area_set_draw_border, Void, IntBool>(
        "set_draw_border", {"draw_border"},
        "Draws a border around the colour, or not."),
};

// ---------------------------------------------------------- ColorButton

int build_color_button(PyObject *self, const char *title, int width, int height, gpointer color,
                       gint type) {
  // Alpha 100.0, not 1.0: callers rely on this default as it stands.
  const FenkRGB default_color = {0.0, 0.0, 0.0, 100.0};
  // Both branches give a new Python value, so the button is built from a copy and not from the
  // caller's own object. PyRef releases it on every return path.
  PyRef color_value(pyfenk_wrap_rgb(color ? static_cast<const FenkRGB *>(color) : &default_color));
  // None gets a reference of its own here because PyRef releases whatever it holds; without it
  // each untitled button would take one reference too many from None.
  PyRef title_value(title ? PyUnicode_FromString(title) : Py_NewRef(Py_None));
  PyRef type_value(PyLong_FromLong(type));
  // The three values are checked together before the button is built, so a failed conversion, such
  // as a title that is not valid UTF-8, stops here with its exception set.
  if (!color_value || !title_value || !type_value) return -1;
  // Unlike the colour scale, the button gets its values as properties during construction. The
  // pointers are lent by the three PyRef objects, which live until this function returns.
  if (pyfenk_construct(self, {{"title", title_value.get()},
                              {"type", type_value.get()},
                              {"color", color_value.get()}}) < 0)
    return -1;

  auto *button = pyfenk_cast<FenkColorButton>(self, FENK_TYPE_COLOR_BUTTON);
  if (!button) return -1;
  // The size goes to the colour area inside the button, not to the button itself, which adds its
  // own border around it. With width 24 and height left out, the area asks for 24 pixels across
  // and its natural height.
  gtk_widget_set_size_request(button->color_area, width, height);
  return 0;
}

const Method color_button_methods[] = {
    constructor<build_color_button, StrOrNone, SizeRequest, SizeRequest, RGBOrNoneArg,
                AreaTypeOrNone>(
        named::module, {"|title=None", "width=-1", "height=-1", "color", "type"},
        "Makes a button of a width x height colour area showing color that opens a colour "
        "dialog titled title; a colour dropped on it becomes its colour."),
    call<fenk_color_button_set_color, Void, RGBArg>("set_color", {"color"},
                                                    "Shows color, a fenkcolor.RGB."),
    custom<rgb_getter<fenk_color_button_get_type, fenk_color_button_get_color>>(
        "get_color", "A copy of the button's colour.", rgb_result),
    call<fenk_color_button_has_alpha, Bool>("has_alpha", "Whether the button's colour has alpha."),
    call<fenk_color_button_set_type, Void, AreaType>(
        "set_type", {"type"},
        "Shows the colour as type: flat, or over small or large checks."),
    call<fenk_color_button_get_update, Bool>(
        "get_update", "Whether \"color-changed\" is emitted while the user drags in the dialog."),
    call<fenk_color_button_set_update, Void, IntBool>(
        "set_update", {"continuous"},
        "Emits \"color-changed\" while the user drags in the dialog (continuous), or only at the "
        "end."),
};

// -------------------------------------------------------- ColorHexEntry

const Method color_hex_entry_methods[] = {
    plain_constructor<fenk_color_hex_entry_get_type>(
        "Makes an entry of a colour as hexadecimal RGB."),
    call<fenk_color_hex_entry_set_color, Void, RGBArg>(
        "set_color", {"color"}, "Shows color, a fenkcolor.RGB."),
    custom<rgb_getter<fenk_color_hex_entry_get_type, fenk_color_hex_entry_get_color>>(
        "get_color", "A copy of the entry's colour.", rgb_result),
};

// ------------------------------------------------------------ the table

const char colour[] = "Colour";

Class classes[] = {
    klass("ColorArea", fenk_color_area_get_type, "Gtk.DrawingArea", color_area_methods, colour,
          "An area that shows a colour, flat or over checks; a drag source and target.",
          called()),
    klass("ColorButton", fenk_color_button_get_type, "Button", color_button_methods, colour,
          "A button that shows a colour and opens a dialog to edit it.",
          called("'Colour', 16, 16, rgb")),
    klass("ColorHexEntry", fenk_color_hex_entry_get_type, "Gtk.Entry", color_hex_entry_methods,
          colour, "An entry of a colour as hexadecimal RGB.",
          called()),
};

}  // namespace

// Placed outside the anonymous namespace, whose contents cannot be named from other source files;
// the class table reaches the module through this line.
PYFENK_FAMILY(pyfenk_family_colourvalue, classes);
