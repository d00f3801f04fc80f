// fenkui.SelectButton and its five buttons for brushes, patterns,
// gradients, fonts and palettes, and fenk_pattern_select_destroy.
#include "records.h"

#include "fenkchoosersui.h"

namespace {

template <typename Button>
PyObject *get_name(PyObject *self, GType type, const gchar *(*getter)(Button *)) {
  auto *button = pyfenk_cast<Button>(self, type);
  if (!button) return nullptr;
  return pyfenk_borrowed_string(getter(button));
}

template <typename Button>
PyObject *set_name(PyObject *self, PyObject *args, PyObject *kwargs, const char *format,
                   const char *keyword, GType type, void (*setter)(Button *, const gchar *)) {
  const char *kwlist[] = {keyword, nullptr};
  const char *name = nullptr;
  if (!pyfenk_parse(args, kwargs, format, const_cast<char **>(kwlist), &name))
    return nullptr;
  auto *button = pyfenk_cast<Button>(self, type);
  if (!button) return nullptr;
  setter(button, name);
  return pyfenk_none();
}

}  // namespace

// ------------------------------------------------------------ SelectButton

PyObject *_wrap_fenk_select_button_close_popup(PyObject *self, PyObject *) {
  auto *button = pyfenk_cast<FenkSelectButton>(self, FENK_TYPE_SELECT_BUTTON);
  if (!button) return nullptr;
  fenk_select_button_close_popup(button);
  return pyfenk_none();
}

PyMethodDef _PyFenkSelectButton_methods[] = {
    {"close_popup", PYFENK_METH(_wrap_fenk_select_button_close_popup), METH_NOARGS, nullptr},
    {nullptr, nullptr, 0, nullptr}};

// The four buttons that keep a name only.
#define PYFENK_NAME_SELECT_BUTTON(Name, name, TYPE)                                              \
  PYFENK_PROPERTY_CONSTRUCTOR(_wrap_fenk_##name##_select_button_new,                            \
                              "|OO:fenkui." #Name "SelectButton.__init__", {"title", "title"},  \
                              {#name "_name", #name "-name"})                                   \
  PyObject *_wrap_fenk_##name##_select_button_get_##name(PyObject *self, PyObject *) {          \
    return get_name<Fenk##Name##SelectButton>(self, TYPE,                                       \
                                              fenk_##name##_select_button_get_##name);          \
  }                                                                                             \
  PyObject *_wrap_fenk_##name##_select_button_set_##name(PyObject *self, PyObject *args,        \
                                                         PyObject *kwargs) {                    \
    return set_name<Fenk##Name##SelectButton>(self, args, kwargs,                               \
                                              "s:Fenk." #Name "SelectButton.set_" #name,        \
                                              #name "_name", TYPE,                              \
                                              fenk_##name##_select_button_set_##name);          \
  }                                                                                             \
  PyMethodDef _PyFenk##Name##SelectButton_methods[] = {                                         \
      {"get_" #name, PYFENK_METH(_wrap_fenk_##name##_select_button_get_##name), METH_NOARGS,    \
       nullptr},                                                                                \
      {"set_" #name, PYFENK_METH(_wrap_fenk_##name##_select_button_set_##name),                 \
       METH_VARARGS | METH_KEYWORDS, nullptr},                                                  \
      {nullptr, nullptr, 0, nullptr}};

PYFENK_NAME_SELECT_BUTTON(Pattern, pattern, FENK_TYPE_PATTERN_SELECT_BUTTON)
PYFENK_NAME_SELECT_BUTTON(Palette, palette, FENK_TYPE_PALETTE_SELECT_BUTTON)
PYFENK_NAME_SELECT_BUTTON(Gradient, gradient, FENK_TYPE_GRADIENT_SELECT_BUTTON)
PYFENK_NAME_SELECT_BUTTON(Font, font, FENK_TYPE_FONT_SELECT_BUTTON)

// ------------------------------------------------------------ BrushSelectButton

PYFENK_PROPERTY_CONSTRUCTOR(_wrap_fenk_brush_select_button_new,
                            "|OOOOO:fenkui.BrushSelectButton.__init__", {"title", "title"},
                            {"brush_name", "brush-name"}, {"opacity", "brush-opacity"},
                            {"spacing", "brush-spacing"}, {"paint_mode", "brush-paint-mode"})

PyObject *_wrap_fenk_brush_select_button_get_brush(PyObject *self, PyObject *) {
  auto *button = pyfenk_cast<FenkBrushSelectButton>(self, FENK_TYPE_BRUSH_SELECT_BUTTON);
  if (!button) return nullptr;
  gdouble opacity = 0.0;
  gint spacing = 0;
  FenkLayerModeEffects paint_mode = FENK_NORMAL_MODE;
  const gchar *name = fenk_brush_select_button_get_brush(button, &opacity, &spacing, &paint_mode);
  PyObject *mode = pyfenk_enum(fenk_layer_mode_effects_get_type(), paint_mode);
  if (!mode) return nullptr;
  return Py_BuildValue("(sdiN)", name, opacity, spacing, mode);
}

PyObject *_wrap_fenk_brush_select_button_set_brush(PyObject *self, PyObject *args, PyObject *kwargs) {
  static const char *kwlist[] = {"brush_name", "opacity", "spacing", "paint_mode", nullptr};
  const char *name = nullptr;
  double opacity = 0.0;
  int spacing = 0;
  PyObject *py_mode = nullptr;
  if (!pyfenk_parse(args, kwargs, "sdiO:Fenk.BrushSelectButton.set_brush",
                    const_cast<char **>(kwlist), &name, &opacity, &spacing, &py_mode))
    return nullptr;
  gint paint_mode = 0;
  if (!pyfenk_enum_arg(fenk_layer_mode_effects_get_type(), py_mode, &paint_mode)) return nullptr;
  auto *button = pyfenk_cast<FenkBrushSelectButton>(self, FENK_TYPE_BRUSH_SELECT_BUTTON);
  if (!button) return nullptr;
  fenk_brush_select_button_set_brush(button, name, opacity, spacing,
                                     static_cast<FenkLayerModeEffects>(paint_mode));
  return pyfenk_none();
}

PyMethodDef _PyFenkBrushSelectButton_methods[] = {
    {"get_brush", PYFENK_METH(_wrap_fenk_brush_select_button_get_brush), METH_NOARGS, nullptr},
    {"set_brush", PYFENK_METH(_wrap_fenk_brush_select_button_set_brush), METH_VARARGS | METH_KEYWORDS,
     nullptr},
    {nullptr, nullptr, 0, nullptr}};

// ------------------------------------------------------------ module function

PyObject *_wrap_fenk_pattern_select_destroy(PyObject *, PyObject *args, PyObject *kwargs) {
  static const char *kwlist[] = {"pattern_callback", nullptr};
  const char *callback = nullptr;
  if (!pyfenk_parse(args, kwargs, "s:fenk_pattern_select_destroy",
                    const_cast<char **>(kwlist), &callback))
    return nullptr;
  fenk_pattern_select_destroy(callback);
  return pyfenk_none();
}

// ------------------------------------------------------------ the table

namespace {

pyfenk::Class classes[] = {
    PYFENK_LEGACY_CLASS("SelectButton", fenk_select_button_get_type, "Gtk.HBox", _PyFenkSelectButton_methods, nullptr, "Choosers",
                        "The base of the resource buttons: shows a resource and opens its chooser; signal \"resource-set\" (name, closing) on each choice in the chooser and when it closes."),
    PYFENK_LEGACY_CLASS("PatternSelectButton", fenk_pattern_select_button_get_type, "SelectButton", _PyFenkPatternSelectButton_methods, _wrap_fenk_pattern_select_button_new, "Choosers",
                        "A button that shows and chooses one of the editor's patterns; signal \"pattern-set\" (name, width, height, closing) when the pattern changes and when the chooser closes."),
    PYFENK_LEGACY_CLASS("PaletteSelectButton", fenk_palette_select_button_get_type, "SelectButton", _PyFenkPaletteSelectButton_methods, _wrap_fenk_palette_select_button_new, "Choosers",
                        "A button that shows and chooses one of the editor's palettes; signal \"palette-set\" (name, closing) when the palette changes and when the chooser closes."),
    PYFENK_LEGACY_CLASS("GradientSelectButton", fenk_gradient_select_button_get_type, "SelectButton", _PyFenkGradientSelectButton_methods, _wrap_fenk_gradient_select_button_new, "Choosers",
                        "A button that shows and chooses one of the editor's gradients; signal \"gradient-set\" (name, closing) when the gradient changes and when the chooser closes."),
    PYFENK_LEGACY_CLASS("FontSelectButton", fenk_font_select_button_get_type, "SelectButton", _PyFenkFontSelectButton_methods, _wrap_fenk_font_select_button_new, "Choosers",
                        "A button that shows and chooses one of the editor's fonts; signal \"font-set\" (name, closing) when the font changes and when the chooser closes."),
    PYFENK_LEGACY_CLASS("BrushSelectButton", fenk_brush_select_button_get_type, "SelectButton", _PyFenkBrushSelectButton_methods, _wrap_fenk_brush_select_button_new, "Choosers",
                        "A button that shows and chooses a brush with its opacity, spacing and paint mode; signal \"brush-set\" (name, opacity, spacing, paint mode, closing) when any of them changes and when the chooser closes."),
};

const pyfenk::Method functions[] = {
    pyfenk::legacy_function({"fenk_pattern_select_destroy", PYFENK_METH(_wrap_fenk_pattern_select_destroy), METH_VARARGS | METH_KEYWORDS, nullptr}),
};

}  // namespace

PYFENK_FAMILY_WITH_FUNCTIONS(pyfenk_family_selectbuttons, classes, functions);
