// fenkui.ColorArea, fenkui.ColorButton and fenkui.ColorHexEntry: the
// widgets that hold one colour value.
#include "colourargs.h"
#include "fenkcolourvalue.h"

// ------------------------------------------------------------ ColorArea

PYFENK_PROPERTY_CONSTRUCTOR(_wrap_fenk_color_area_new, "|OOO:fenkui.ColorArea.__init__",
                            {"color", "color"}, {"type", "type"}, {"drag_mask", "drag-mask"})

static PyObject *_wrap_fenk_color_area_set_color(PyObject *self, PyObject *args, PyObject *kwargs) {
  static const char *kwlist[] = {"color", nullptr};
  PyObject *py_color;
  if (!pyfenk_parse(args, kwargs, "O:Fenk.ColorArea.set_color", pyfenk_keywords(kwlist),
                    &py_color))
    return nullptr;
  FenkRGB *color = pyfenk_rgb_arg(py_color, "color should be a FenkRGB");
  if (!color) return nullptr;
  auto *area = pyfenk_cast<FenkColorArea>(self, FENK_TYPE_COLOR_AREA);
  if (!area) return nullptr;
  fenk_color_area_set_color(area, color);
  return pyfenk_none();
}

static PyObject *_wrap_fenk_color_area_get_color(PyObject *self, PyObject *) {
  auto *area = pyfenk_cast<FenkColorArea>(self, FENK_TYPE_COLOR_AREA);
  if (!area) return nullptr;
  return pyfenk_rgb_result([area](FenkRGB *rgb) { fenk_color_area_get_color(area, rgb); });
}

static PyObject *_wrap_fenk_color_area_has_alpha(PyObject *self, PyObject *) {
  auto *area = pyfenk_cast<FenkColorArea>(self, FENK_TYPE_COLOR_AREA);
  if (!area) return nullptr;
  return pyfenk_bool(fenk_color_area_has_alpha(area));
}

static PyObject *_wrap_fenk_color_area_set_type(PyObject *self, PyObject *args, PyObject *kwargs) {
  static const char *kwlist[] = {"type", nullptr};
  PyObject *py_type;
  if (!pyfenk_parse(args, kwargs, "O:Fenk.ColorArea.set_type", pyfenk_keywords(kwlist),
                    &py_type))
    return nullptr;
  gint type;
  if (!pyfenk_enum_arg(FENK_TYPE_COLOR_AREA_TYPE, py_type, &type)) return nullptr;
  auto *area = pyfenk_cast<FenkColorArea>(self, FENK_TYPE_COLOR_AREA);
  if (!area) return nullptr;
  fenk_color_area_set_type(area, static_cast<FenkColorAreaType>(type));
  return pyfenk_none();
}

static PyObject *_wrap_fenk_color_area_set_draw_border(PyObject *self, PyObject *args,
                                                       PyObject *kwargs) {
  static const char *kwlist[] = {"draw_border", nullptr};
  int draw_border;
  if (!pyfenk_parse(args, kwargs, "i:Fenk.ColorArea.set_draw_border",
                    pyfenk_keywords(kwlist), &draw_border))
    return nullptr;
  auto *area = pyfenk_cast<FenkColorArea>(self, FENK_TYPE_COLOR_AREA);
  if (!area) return nullptr;
  fenk_color_area_set_draw_border(area, draw_border);
  return pyfenk_none();
}

PyMethodDef _PyFenkColorArea_methods[] = {
    {"set_color", PYFENK_METH(_wrap_fenk_color_area_set_color), METH_VARARGS | METH_KEYWORDS, nullptr},
    {"get_color", PYFENK_METH(_wrap_fenk_color_area_get_color), METH_NOARGS, nullptr},
    {"has_alpha", PYFENK_METH(_wrap_fenk_color_area_has_alpha), METH_NOARGS, nullptr},
    {"set_type", PYFENK_METH(_wrap_fenk_color_area_set_type), METH_VARARGS | METH_KEYWORDS, nullptr},
    {"set_draw_border", PYFENK_METH(_wrap_fenk_color_area_set_draw_border), METH_VARARGS | METH_KEYWORDS, nullptr},
    {nullptr, nullptr, 0, nullptr}};

// ---------------------------------------------------------- ColorButton

int _wrap_fenk_color_button_new(PyObject *self, PyObject *args, PyObject *kwargs) {
  if (pyfenk_has_gobject(self)) return 0;
  static const char *kwlist[] = {"title", "width", "height", "color", "type", nullptr};
  const char *title = nullptr;
  int width = -1, height = -1;
  PyObject *py_color = nullptr, *py_type = nullptr;
  if (!pyfenk_parse(args, kwargs, "|ziiOO:fenkui.ColorButton.__init__",
                    pyfenk_keywords(kwlist), &title, &width, &height, &py_color, &py_type))
    return -1;
  // GTK refuses a size request below -1 (natural size) with a critical.
  if (width < -1 || height < -1) {
    PyErr_SetString(PyExc_ValueError, "width and height must be -1 (natural size) or more");
    return -1;
  }

  // Alpha 100.0, not 1.0: callers rely on this default as it stands.
  const FenkRGB default_color = {0.0, 0.0, 0.0, 100.0};
  PyRef color_value;
  if (py_color && py_color != Py_None) {
    if (!pyfenk_rgb_arg(py_color, "color should be a FenkRGB or None")) return -1;
    color_value = PyRef::borrow(py_color);
  } else {
    color_value.reset(pyfenk_wrap_rgb(&default_color));
    if (!color_value) return -1;
  }

  gint type = 0;
  if (py_type && py_type != Py_None &&
      !pyfenk_enum_arg(FENK_TYPE_COLOR_AREA_TYPE, py_type, &type))
    return -1;

  PyRef title_value(title ? PyUnicode_FromString(title) : (Py_INCREF(Py_None), Py_None));
  PyRef type_value(PyLong_FromLong(type));
  if (!title_value || !type_value) return -1;
  if (pyfenk_construct(self, {{"title", title_value.get()},
                              {"type", type_value.get()},
                              {"color", color_value.get()}}) < 0)
    return -1;

  auto *button = pyfenk_cast<FenkColorButton>(self, FENK_TYPE_COLOR_BUTTON);
  if (!button) return -1;
  gtk_widget_set_size_request(button->color_area, width, height);
  return 0;
}

static PyObject *_wrap_fenk_color_button_set_color(PyObject *self, PyObject *args,
                                                   PyObject *kwargs) {
  static const char *kwlist[] = {"color", nullptr};
  PyObject *py_color;
  if (!pyfenk_parse(args, kwargs, "O:Fenk.ColorButton.set_color",
                    pyfenk_keywords(kwlist), &py_color))
    return nullptr;
  FenkRGB *color = pyfenk_rgb_arg(py_color, "color should be a FenkRGB");
  if (!color) return nullptr;
  auto *button = pyfenk_cast<FenkColorButton>(self, FENK_TYPE_COLOR_BUTTON);
  if (!button) return nullptr;
  fenk_color_button_set_color(button, color);
  return pyfenk_none();
}

static PyObject *_wrap_fenk_color_button_get_color(PyObject *self, PyObject *) {
  auto *button = pyfenk_cast<FenkColorButton>(self, FENK_TYPE_COLOR_BUTTON);
  if (!button) return nullptr;
  return pyfenk_rgb_result([button](FenkRGB *rgb) { fenk_color_button_get_color(button, rgb); });
}

static PyObject *_wrap_fenk_color_button_has_alpha(PyObject *self, PyObject *) {
  auto *button = pyfenk_cast<FenkColorButton>(self, FENK_TYPE_COLOR_BUTTON);
  if (!button) return nullptr;
  return pyfenk_bool(fenk_color_button_has_alpha(button));
}

static PyObject *_wrap_fenk_color_button_set_type(PyObject *self, PyObject *args,
                                                  PyObject *kwargs) {
  static const char *kwlist[] = {"type", nullptr};
  PyObject *py_type;
  if (!pyfenk_parse(args, kwargs, "O:Fenk.ColorButton.set_type", pyfenk_keywords(kwlist),
                    &py_type))
    return nullptr;
  gint type;
  if (!pyfenk_enum_arg(FENK_TYPE_COLOR_AREA_TYPE, py_type, &type)) return nullptr;
  auto *button = pyfenk_cast<FenkColorButton>(self, FENK_TYPE_COLOR_BUTTON);
  if (!button) return nullptr;
  fenk_color_button_set_type(button, static_cast<FenkColorAreaType>(type));
  return pyfenk_none();
}

static PyObject *_wrap_fenk_color_button_get_update(PyObject *self, PyObject *) {
  auto *button = pyfenk_cast<FenkColorButton>(self, FENK_TYPE_COLOR_BUTTON);
  if (!button) return nullptr;
  return pyfenk_bool(fenk_color_button_get_update(button));
}

static PyObject *_wrap_fenk_color_button_set_update(PyObject *self, PyObject *args,
                                                    PyObject *kwargs) {
  static const char *kwlist[] = {"continuous", nullptr};
  int continuous;
  if (!pyfenk_parse(args, kwargs, "i:Fenk.ColorButton.set_update",
                    pyfenk_keywords(kwlist), &continuous))
    return nullptr;
  auto *button = pyfenk_cast<FenkColorButton>(self, FENK_TYPE_COLOR_BUTTON);
  if (!button) return nullptr;
  fenk_color_button_set_update(button, continuous);
  return pyfenk_none();
}

PyMethodDef _PyFenkColorButton_methods[] = {
    {"set_color", PYFENK_METH(_wrap_fenk_color_button_set_color), METH_VARARGS | METH_KEYWORDS, nullptr},
    {"get_color", PYFENK_METH(_wrap_fenk_color_button_get_color), METH_NOARGS, nullptr},
    {"has_alpha", PYFENK_METH(_wrap_fenk_color_button_has_alpha), METH_NOARGS, nullptr},
    {"set_type", PYFENK_METH(_wrap_fenk_color_button_set_type), METH_VARARGS | METH_KEYWORDS, nullptr},
    {"get_update", PYFENK_METH(_wrap_fenk_color_button_get_update), METH_NOARGS, nullptr},
    {"set_update", PYFENK_METH(_wrap_fenk_color_button_set_update), METH_VARARGS | METH_KEYWORDS, nullptr},
    {nullptr, nullptr, 0, nullptr}};

// -------------------------------------------------------- ColorHexEntry

PYFENK_PLAIN_CONSTRUCTOR(_wrap_fenk_color_hex_entry_new, ":fenkui.ColorHexEntry.__init__")

static PyObject *_wrap_fenk_color_hex_entry_set_color(PyObject *self, PyObject *args,
                                                      PyObject *kwargs) {
  static const char *kwlist[] = {"color", nullptr};
  PyObject *py_color;
  if (!pyfenk_parse(args, kwargs, "O:Fenk.ColorHexEntry.set_color",
                    pyfenk_keywords(kwlist), &py_color))
    return nullptr;
  FenkRGB *color = pyfenk_rgb_arg(py_color, "color should be a FenkRGB");
  if (!color) return nullptr;
  auto *entry = pyfenk_cast<FenkColorHexEntry>(self, FENK_TYPE_COLOR_HEX_ENTRY);
  if (!entry) return nullptr;
  fenk_color_hex_entry_set_color(entry, color);
  return pyfenk_none();
}

static PyObject *_wrap_fenk_color_hex_entry_get_color(PyObject *self, PyObject *) {
  auto *entry = pyfenk_cast<FenkColorHexEntry>(self, FENK_TYPE_COLOR_HEX_ENTRY);
  if (!entry) return nullptr;
  return pyfenk_rgb_result([entry](FenkRGB *rgb) { fenk_color_hex_entry_get_color(entry, rgb); });
}

PyMethodDef _PyFenkColorHexEntry_methods[] = {
    {"set_color", PYFENK_METH(_wrap_fenk_color_hex_entry_set_color), METH_VARARGS | METH_KEYWORDS, nullptr},
    {"get_color", PYFENK_METH(_wrap_fenk_color_hex_entry_get_color), METH_NOARGS, nullptr},
    {nullptr, nullptr, 0, nullptr}};

// ------------------------------------------------------------ the table

namespace {

pyfenk::Class classes[] = {
    PYFENK_LEGACY_CLASS("ColorArea", fenk_color_area_get_type, "Gtk.DrawingArea", _PyFenkColorArea_methods, _wrap_fenk_color_area_new, "Colour",
                        "An area that shows a colour, flat or over checks; a drag source and target."),
    PYFENK_LEGACY_CLASS("ColorButton", fenk_color_button_get_type, "Button", _PyFenkColorButton_methods, _wrap_fenk_color_button_new, "Colour",
                        "A button that shows a colour and opens a dialog to edit it."),
    PYFENK_LEGACY_CLASS("ColorHexEntry", fenk_color_hex_entry_get_type, "Gtk.Entry", _PyFenkColorHexEntry_methods, _wrap_fenk_color_hex_entry_new, "Colour",
                        "An entry of a colour as hexadecimal RGB."),
};

}  // namespace

PYFENK_FAMILY(pyfenk_family_colourvalue, classes);
