// fenkui.SelectButton and its five buttons for brushes, patterns,
// gradients, fonts and palettes, and fenk_pattern_select_destroy.
#include "records.h"

#include "fenkchoosersui.h"

namespace {

using namespace pyfenk;

// ------------------------------------------------------------ BrushSelectButton

PyObject *brush_select_button_get_brush(PyObject *self) {
  // A failed cast ends the call with nullptr, CPython's sign for a raised exception, so the host
  // getter runs on nothing but a checked brush button.
  auto *button = pyfenk_cast<FenkBrushSelectButton>(self, FENK_TYPE_BRUSH_SELECT_BUTTON);
  if (!button) return nullptr;
  // The three locals are out-parameters of the getter below. Their starting values (0.0, 0, normal
  // mode) are what Python would receive for anything the host leaves unwritten.
  gdouble opacity = 0.0;
  gint spacing = 0;
  FenkLayerModeEffects paint_mode = FENK_NORMAL_MODE;
  // One host call yields the name and fills the other three values, so the tuple describes a
  // single choice. The name comes back as a const string and is not freed here; Py_BuildValue
  // copies it into a Python str.
  const gchar *name = fenk_brush_select_button_get_brush(button, &opacity, &spacing, &paint_mode);
  // The mode is turned into a Python object before the tuple is built, so a failed conversion
  // returns at once with nothing else to release.
  PyObject *mode = pyfenk_enum(fenk_layer_mode_effects_get_type(), paint_mode);
  if (!mode) return nullptr;
  // "s" turns a null name into None, which is why the annotation says str | None. "N" hands this
  // function's reference to mode over to the tuple; with "O" each call would leak one reference. A
  // brush "Round" at opacity 0.5 and spacing 20 gives ("Round", 0.5, 20, mode).
  return Py_BuildValue("(sdiN)", name, opacity, spacing, mode);
}

// ------------------------------------------------------------ module function

PyObject *pattern_select_destroy(PyObject *, const char *callback) {
  // The host call reports no result, so Python gets None whatever name was passed, and a caller
  // cannot tell from it whether a selection was ended.
  fenk_pattern_select_destroy(callback);
  return pyfenk_none();
}

// ------------------------------------------------------------ the tables

// "paint_mode" also takes the value's name ("FENK_MULTIPLY_MODE", "multiply-mode").
constexpr const char kPaintModeTypes[] = "fenk.LayerModeEffects | int | str";

// No constructor is listed because this is the base class. The five concrete buttons name
// SelectButton as their parent in classes, so close_popup is written once here and reaches them by
// inheritance.
const Method select_button_methods[] = {
    call<fenk_select_button_close_popup, Void>("close_popup",
                                               "Closes the button's chooser when it is open."),
};

// The three constructor lists are parallel by position: Python argument, GObject property,
// documented type. A new argument needs an entry in each, in the same place. The "|" before title
// makes it and what follows optional, so PatternSelectButton("Pick", "Pine") sets title to "Pick"
// and pattern-name to "Pine".
const Method pattern_select_button_methods[] = {
    property_constructor<fenk_pattern_select_button_get_type>(
        {"|title", "pattern_name"},
        {"title", "pattern-name"}, {"str | None", "str | None"},
        "Makes a button showing a pattern (pattern_name, the current one by default) that opens "
        "a chooser titled title."),
    call<fenk_pattern_select_button_get_pattern, BorrowedStr>("get_pattern",
                                                              "The name of the chosen pattern."),
    call<fenk_pattern_select_button_set_pattern, Void, Str>(
        "set_pattern", {"pattern_name"},
        "Chooses the pattern named pattern_name."),
};

// Argument and property names are listed separately because a Python keyword cannot contain a
// hyphen: palette_name feeds the property palette-name. The property spelling has to match the
// host's.
const Method palette_select_button_methods[] = {
    property_constructor<fenk_palette_select_button_get_type>(
        {"|title", "palette_name"},
        {"title", "palette-name"}, {"str | None", "str | None"},
        "Makes a button showing a palette (palette_name, the current one by default) that opens "
        "a chooser titled title."),
    call<fenk_palette_select_button_get_palette, BorrowedStr>("get_palette",
                                                              "The name of the chosen palette."),
    call<fenk_palette_select_button_set_palette, Void, Str>(
        "set_palette", {"palette_name"},
        "Chooses the palette named palette_name."),
};

// The getter and setter deal in the gradient's name alone. The colour samples reach Python through
// the "gradient-set" signal described in classes.
const Method gradient_select_button_methods[] = {
    property_constructor<fenk_gradient_select_button_get_type>(
        {"|title", "gradient_name"},
        {"title", "gradient-name"}, {"str | None", "str | None"},
        "Makes a button showing a gradient (gradient_name, the current one by default) that "
        "opens a chooser titled title."),
    call<fenk_gradient_select_button_get_gradient, BorrowedStr>(
        "get_gradient", "The name of the chosen gradient."),
    call<fenk_gradient_select_button_set_gradient, Void, Str>(
        "set_gradient", {"gradient_name"},
        "Chooses the gradient named gradient_name."),
};

// As title comes first, a caller who wants to give just the font passes it by keyword,
// font_name="Sans", or puts None in the title's place.
const Method font_select_button_methods[] = {
    property_constructor<fenk_font_select_button_get_type>(
        {"|title", "font_name"}, {"title", "font-name"},
        {"str | None", "str | None"},
        "Makes a button showing a font (font_name, the current one by default) that opens a "
        "chooser titled title."),
    call<fenk_font_select_button_get_font, BorrowedStr>("get_font",
                                                        "The name of the chosen font."),
    call<fenk_font_select_button_set_font, Void, Str>(
        "set_font", {"font_name"},
        "Chooses the font named font_name."),
};

// The brush properties carry a "brush-" prefix that the arguments lack, so opacity sets
// brush-opacity. In set_brush the annotation list has one slot per argument, and only the fourth,
// paint_mode, is given its own text. Its argument order equals the tuple order of get_brush, so
// b.set_brush(*a.get_brush()) copies a's choice to b when a has a named brush; keep the two in
// step.
const Method brush_select_button_methods[] = {
    property_constructor<fenk_brush_select_button_get_type>(
        {"|title", "brush_name", "opacity", "spacing", "paint_mode"},
        {"title", "brush-name", "brush-opacity", "brush-spacing", "brush-paint-mode"},
        {"str | None", "str | None", "float", "int", kPaintModeTypes},
        "Makes a button showing a brush with its opacity, spacing and paint mode (a fenk layer "
        "mode) that opens a chooser titled title."),
    custom<brush_select_button_get_brush>(
        "get_brush", "The chosen brush: (name, opacity, spacing, paint mode).",
        "tuple[str | None, float, int, fenk.LayerModeEffects]"),
    annotated(call<fenk_brush_select_button_set_brush, Void, Str, Float, Int,
                   Enum<fenk_layer_mode_effects_get_type>>(
                  "set_brush", {"brush_name", "opacity", "spacing", "paint_mode"},
                  "Chooses a brush with its opacity, spacing and paint mode (a fenk layer mode)."),
              {nullptr, nullptr, nullptr, kPaintModeTypes}),
};

const char choosers[] = "Choosers";

// The last argument of each entry is the Python expression for an example instance. called() with
// no arguments suits the five concrete buttons since their constructor arguments are all optional;
// SelectButton has no constructor record, so a pattern button stands in. For the signal data, a 16
// by 8 pattern with bpp 3 carries 384 bytes, a 16 by 8 brush mask 128 bytes, and a gradient of
// width 10 carries 40 floats.
Class classes[] = {
    klass("SelectButton", fenk_select_button_get_type, "Gtk.HBox", select_button_methods, choosers,
          "The base of the resource buttons: shows a resource and opens its chooser; signal "
          "\"resource-set\" (name, closing) on each choice in the chooser and when it closes.",
          made_as("fenkui.PatternSelectButton()")),
    klass("PatternSelectButton", fenk_pattern_select_button_get_type, "SelectButton",
          pattern_select_button_methods, choosers,
          "A button that shows and chooses one of the editor's patterns; signal \"pattern-set\" "
          "(name, width, height, bpp, mask_data, closing) when the pattern changes and when the "
          "chooser closes: mask_data is the pattern's pixels, width * height * bpp bytes.",
          called()),
    klass("PaletteSelectButton", fenk_palette_select_button_get_type, "SelectButton",
          palette_select_button_methods, choosers,
          "A button that shows and chooses one of the editor's palettes; signal \"palette-set\" "
          "(name, closing) when the palette changes and when the chooser closes.",
          called()),
    klass("GradientSelectButton", fenk_gradient_select_button_get_type, "SelectButton",
          gradient_select_button_methods, choosers,
          "A button that shows and chooses one of the editor's gradients; signal "
          "\"gradient-set\" (name, width, grad_data, closing) when the gradient changes and when "
          "the chooser closes: grad_data is width samples along it, 4 floats (r, g, b, a, 0.0 to "
          "1.0) each.",
          called()),
    klass("FontSelectButton", fenk_font_select_button_get_type, "SelectButton",
          font_select_button_methods, choosers,
          "A button that shows and chooses one of the editor's fonts; signal \"font-set\" "
          "(name, closing) when the font changes and when the chooser closes.",
          called()),
    klass("BrushSelectButton", fenk_brush_select_button_get_type, "SelectButton",
          brush_select_button_methods, choosers,
          "A button that shows and chooses a brush with its opacity, spacing and paint mode; "
          "signal \"brush-set\" (name, opacity, spacing, paint_mode, width, height, mask_data, "
          "closing) when any of them changes and when the chooser closes: mask_data is the "
          "brush's mask, width * height bytes (255 where it paints fully).",
          called()),
};

// This is a module function rather than a method because it finds its selection by callback name
// and needs no button. Str supplies the const char * that pattern_select_destroy takes, and the
// result type is spelled out because a custom body returns a bare PyObject *.
const Method functions[] = {
    custom<pattern_select_destroy, Str>(
        "fenk_pattern_select_destroy", {"pattern_callback"},
        "Ends the pattern selection registered under the callback name pattern_callback.",
        "None"),
};

}  // namespace

// The tables above have internal linkage, so this line, outside the unnamed namespace, is where
// they leave the file. The variant with functions is needed for the module function listed beside
// the classes.
PYFENK_FAMILY_WITH_FUNCTIONS(pyfenk_family_selectbuttons, classes, functions);
