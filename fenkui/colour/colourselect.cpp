// fenkui.ColorScale, fenkui.ColorSelection, fenkui.ColorSelector and its
// subclasses fenkui.ColorScales and fenkui.ColorNotebook: the widgets with
// which a user picks a colour.
#include "colourargs.h"
#include "fenkcolourselect.h"

// A type argument: the GType PyGObject reads from obj, or 0 with its
// exception set.
static GType type_arg(PyObject *obj) {
  // gi hands a str's UTF-8 on unchecked: one that does not encode would
  // reach GLib as NULL.
  if (PyUnicode_Check(obj) && !PyUnicode_AsUTF8(obj)) return 0;
  const GType type = pyg_type_from_object(obj);
  if (!type && !PyErr_Occurred())
    PyErr_SetString(PyExc_TypeError, "could not get typecode from object");
  return type;
}

// ------------------------------------------------------------ ColorScale

int _wrap_fenk_color_scale_new(PyObject *self, PyObject *args, PyObject *kwargs) {
  if (pyfenk_has_gobject(self)) return 0;
  static const char *kwlist[] = {"orientation", "channel", nullptr};
  PyObject *py_orientation, *py_channel;
  if (!pyfenk_parse(args, kwargs, "OO:fenkui.ColorScale.__init__",
                    pyfenk_keywords(kwlist), &py_orientation, &py_channel))
    return -1;
  gint orientation, channel;
  if (!pyfenk_enum_arg(GTK_TYPE_ORIENTATION, py_orientation, &orientation) ||
      !pyfenk_enum_arg(FENK_TYPE_COLOR_SELECTOR_CHANNEL, py_channel, &channel))
    return -1;
  if (pyfenk_construct(self, nullptr, 0) < 0) return -1;

  auto *scale = pyfenk_cast<FenkColorScale>(self, FENK_TYPE_COLOR_SCALE);
  if (!scale) return -1;
  scale->channel = static_cast<FenkColorSelectorChannel>(channel);
  gtk_orientable_set_orientation(GTK_ORIENTABLE(scale), static_cast<GtkOrientation>(orientation));
  gtk_range_set_flippable(GTK_RANGE(scale), orientation == GTK_ORIENTATION_HORIZONTAL);
  return 0;
}

static PyObject *_wrap_fenk_color_scale_set_channel(PyObject *self, PyObject *args,
                                                    PyObject *kwargs) {
  static const char *kwlist[] = {"channel", nullptr};
  PyObject *py_channel;
  if (!pyfenk_parse(args, kwargs, "O:Fenk.ColorScale.set_channel",
                    pyfenk_keywords(kwlist), &py_channel))
    return nullptr;
  gint channel;
  if (!pyfenk_enum_arg(FENK_TYPE_COLOR_SELECTOR_CHANNEL, py_channel, &channel)) return nullptr;
  auto *scale = pyfenk_cast<FenkColorScale>(self, FENK_TYPE_COLOR_SCALE);
  if (!scale) return nullptr;
  fenk_color_scale_set_channel(scale, static_cast<FenkColorSelectorChannel>(channel));
  return pyfenk_none();
}

static PyObject *_wrap_fenk_color_scale_set_color(PyObject *self, PyObject *args,
                                                  PyObject *kwargs) {
  static const char *kwlist[] = {"rgb", "hsv", nullptr};
  PyObject *py_rgb, *py_hsv;
  if (!pyfenk_parse(args, kwargs, "OO:Fenk.ColorScale.set_color",
                    pyfenk_keywords(kwlist), &py_rgb, &py_hsv))
    return nullptr;
  FenkRGB *rgb;
  FenkHSV *hsv;
  if (!pyfenk_rgb_hsv_args(py_rgb, py_hsv, &rgb, &hsv)) return nullptr;
  auto *scale = pyfenk_cast<FenkColorScale>(self, FENK_TYPE_COLOR_SCALE);
  if (!scale) return nullptr;
  fenk_color_scale_set_color(scale, rgb, hsv);
  return pyfenk_none();
}

PyMethodDef _PyFenkColorScale_methods[] = {
    {"set_channel", PYFENK_METH(_wrap_fenk_color_scale_set_channel), METH_VARARGS | METH_KEYWORDS, nullptr},
    {"set_color", PYFENK_METH(_wrap_fenk_color_scale_set_color), METH_VARARGS | METH_KEYWORDS, nullptr},
    {nullptr, nullptr, 0, nullptr}};

// -------------------------------------------------------- ColorSelection

PYFENK_PLAIN_CONSTRUCTOR(_wrap_fenk_color_selection_new, ":fenkui.ColorSelection.__init__")

static FenkColorSelection *selection_of(PyObject *self) {
  return pyfenk_cast<FenkColorSelection>(self, FENK_TYPE_COLOR_SELECTION);
}

static PyObject *_wrap_fenk_color_selection_set_show_alpha(PyObject *self, PyObject *args,
                                                           PyObject *kwargs) {
  static const char *kwlist[] = {"show_alpha", nullptr};
  int show_alpha;
  if (!pyfenk_parse(args, kwargs, "i:Fenk.ColorSelection.set_show_alpha",
                    pyfenk_keywords(kwlist), &show_alpha))
    return nullptr;
  auto *selection = selection_of(self);
  if (!selection) return nullptr;
  fenk_color_selection_set_show_alpha(selection, show_alpha);
  return pyfenk_none();
}

static PyObject *_wrap_fenk_color_selection_get_show_alpha(PyObject *self, PyObject *) {
  auto *selection = selection_of(self);
  if (!selection) return nullptr;
  return pyfenk_bool(fenk_color_selection_get_show_alpha(selection));
}

// The two colour setters differ only in their format and host call.
static PyObject *set_selection_colour(PyObject *self, PyObject *args, PyObject *kwargs,
                                      const char *format,
                                      void (*set)(FenkColorSelection *, const FenkRGB *)) {
  static const char *kwlist[] = {"color", nullptr};
  PyObject *py_color;
  if (!pyfenk_parse(args, kwargs, format, pyfenk_keywords(kwlist), &py_color)) return nullptr;
  FenkRGB *color = pyfenk_rgb_arg(py_color, "color should be a FenkRGB");
  if (!color) return nullptr;
  auto *selection = selection_of(self);
  if (!selection) return nullptr;
  set(selection, color);
  return pyfenk_none();
}

static PyObject *_wrap_fenk_color_selection_set_color(PyObject *self, PyObject *args,
                                                      PyObject *kwargs) {
  return set_selection_colour(self, args, kwargs, "O:Fenk.ColorSelection.set_color",
                              fenk_color_selection_set_color);
}

static PyObject *_wrap_fenk_color_selection_get_color(PyObject *self, PyObject *) {
  auto *selection = selection_of(self);
  if (!selection) return nullptr;
  return pyfenk_rgb_result(
      [selection](FenkRGB *rgb) { fenk_color_selection_get_color(selection, rgb); });
}

static PyObject *_wrap_fenk_color_selection_set_old_color(PyObject *self, PyObject *args,
                                                          PyObject *kwargs) {
  return set_selection_colour(self, args, kwargs, "O:Fenk.ColorSelection.set_old_color",
                              fenk_color_selection_set_old_color);
}

static PyObject *_wrap_fenk_color_selection_get_old_color(PyObject *self, PyObject *) {
  auto *selection = selection_of(self);
  if (!selection) return nullptr;
  return pyfenk_rgb_result(
      [selection](FenkRGB *rgb) { fenk_color_selection_get_old_color(selection, rgb); });
}

static PyObject *_wrap_fenk_color_selection_reset(PyObject *self, PyObject *) {
  auto *selection = selection_of(self);
  if (!selection) return nullptr;
  fenk_color_selection_reset(selection);
  return pyfenk_none();
}

static PyObject *_wrap_fenk_color_selection_color_changed(PyObject *self, PyObject *) {
  auto *selection = selection_of(self);
  if (!selection) return nullptr;
  fenk_color_selection_color_changed(selection);
  return pyfenk_none();
}

PyMethodDef _PyFenkColorSelection_methods[] = {
    {"set_show_alpha", PYFENK_METH(_wrap_fenk_color_selection_set_show_alpha), METH_VARARGS | METH_KEYWORDS, nullptr},
    {"get_show_alpha", PYFENK_METH(_wrap_fenk_color_selection_get_show_alpha), METH_NOARGS, nullptr},
    {"set_color", PYFENK_METH(_wrap_fenk_color_selection_set_color), METH_VARARGS | METH_KEYWORDS, nullptr},
    {"get_color", PYFENK_METH(_wrap_fenk_color_selection_get_color), METH_NOARGS, nullptr},
    {"set_old_color", PYFENK_METH(_wrap_fenk_color_selection_set_old_color), METH_VARARGS | METH_KEYWORDS, nullptr},
    {"get_old_color", PYFENK_METH(_wrap_fenk_color_selection_get_old_color), METH_NOARGS, nullptr},
    {"reset", PYFENK_METH(_wrap_fenk_color_selection_reset), METH_NOARGS, nullptr},
    {"color_changed", PYFENK_METH(_wrap_fenk_color_selection_color_changed), METH_NOARGS, nullptr},
    {nullptr, nullptr, 0, nullptr}};

// --------------------------------------------------------- ColorSelector

// self's class is a Python subclass rather than one of the module's own.
static bool is_python_subclass(PyObject *self) {
  PyTypeObject *cls = Py_TYPE(self);
  return cls != PyFenkColorSelector_Type && cls != PyFenkColorScales_Type &&
         cls != PyFenkColorNotebook_Type;
}

// The GType gi gave self's class (0 if none).
static GType class_gtype(PyObject *self) {
  const GType type = pyg_type_from_object(reinterpret_cast<PyObject *>(Py_TYPE(self)));
  if (!type) PyErr_Clear();
  return type;
}

// Whether obj already has a Python wrapper (gi keeps it under this key).
static bool has_other_wrapper(gpointer obj) {
  const GQuark key = g_quark_try_string("PyGObject::wrapper");
  return key && g_object_get_qdata(G_OBJECT(obj), key);
}

// The selector_type argument alone decides which selector is made, also
// for fenkui.ColorScales and fenkui.ColorNotebook, which inherit this.
int _wrap_fenk_color_selector_new(PyObject *self, PyObject *args, PyObject *kwargs) {
  if (pyfenk_has_gobject(self)) return 0;
  static const char *kwlist[] = {"selector_type", "rgb", "hsv", "channel", nullptr};
  PyObject *py_type, *py_rgb, *py_hsv, *py_channel;
  if (!pyfenk_parse(args, kwargs, "OOOO:Fenk.ColorSelector.__init__",
                    pyfenk_keywords(kwlist), &py_type, &py_rgb, &py_hsv,
                    &py_channel))
    return -1;
  const GType selector_type = type_arg(py_type);
  if (!selector_type) return -1;
  FenkRGB *rgb;
  FenkHSV *hsv;
  if (!pyfenk_rgb_hsv_args(py_rgb, py_hsv, &rgb, &hsv)) return -1;
  gint channel;
  if (!pyfenk_enum_arg(FENK_TYPE_COLOR_SELECTOR_CHANNEL, py_channel, &channel)) return -1;

  // gi wraps every instance of a Python-defined GType the moment it is made,
  // unless it is made through gi's own initialiser with self marked as the
  // wrapper. So a Python subclass naming its own type is built that way and
  // then given what the host constructor gives a new selector.
  if (is_python_subclass(self) && selector_type == class_gtype(self)) {
    if (pyfenk_construct(self, nullptr, 0) < 0) return -1;
    auto *selector = pyfenk_cast<FenkColorSelector>(self, FENK_TYPE_COLOR_SELECTOR);
    if (!selector) return -1;
    fenk_color_selector_set_channel(selector, static_cast<FenkColorSelectorChannel>(channel));
    fenk_color_selector_set_color(selector, rgb, hsv);
    return 0;
  }
  GtkWidget *widget = fenk_color_selector_new(selector_type, rgb, hsv,
                                              static_cast<FenkColorSelectorChannel>(channel));
  if (widget && has_other_wrapper(widget)) {
    // Another class's Python-defined selector: it has its wrapper already,
    // and a second one would outlive the object. It stays with its own.
    PyErr_SetString(PyExc_RuntimeError, "could not create FenkColorSelector object");
    return -1;
  }
  return pyfenk_adopt(self, widget, "FenkColorSelector");
}

static FenkColorSelector *selector_of(PyObject *self) {
  return pyfenk_cast<FenkColorSelector>(self, FENK_TYPE_COLOR_SELECTOR);
}

// The three flag setters differ only in their name and host function.
template <void (*set)(FenkColorSelector *, gboolean)>
static PyObject *selector_flag(PyObject *self, PyObject *args, PyObject *kwargs,
                               const char *format, const char *keyword) {
  const char *kwlist[] = {keyword, nullptr};
  int value;
  if (!pyfenk_parse(args, kwargs, format, pyfenk_keywords(kwlist), &value))
    return nullptr;
  auto *selector = selector_of(self);
  if (!selector) return nullptr;
  set(selector, value);
  return pyfenk_none();
}

static PyObject *_wrap_fenk_color_selector_set_toggles_visible(PyObject *self, PyObject *args,
                                                               PyObject *kwargs) {
  return selector_flag<fenk_color_selector_set_toggles_visible>(
      self, args, kwargs, "i:Fenk.ColorSelector.set_toggles_visible", "visible");
}

static PyObject *_wrap_fenk_color_selector_set_toggles_sensitive(PyObject *self, PyObject *args,
                                                                 PyObject *kwargs) {
  return selector_flag<fenk_color_selector_set_toggles_sensitive>(
      self, args, kwargs, "i:Fenk.ColorSelector.set_toggles_sensitive", "sensitive");
}

static PyObject *_wrap_fenk_color_selector_set_show_alpha(PyObject *self, PyObject *args,
                                                          PyObject *kwargs) {
  return selector_flag<fenk_color_selector_set_show_alpha>(
      self, args, kwargs, "i:Fenk.ColorSelector.set_show_alpha", "show_alpha");
}

static PyObject *_wrap_fenk_color_selector_set_color(PyObject *self, PyObject *args,
                                                     PyObject *kwargs) {
  static const char *kwlist[] = {"rgb", "hsv", nullptr};
  PyObject *py_rgb, *py_hsv;
  if (!pyfenk_parse(args, kwargs, "OO:Fenk.ColorSelector.set_color",
                    pyfenk_keywords(kwlist), &py_rgb, &py_hsv))
    return nullptr;
  FenkRGB *rgb;
  FenkHSV *hsv;
  if (!pyfenk_rgb_hsv_args(py_rgb, py_hsv, &rgb, &hsv)) return nullptr;
  auto *selector = selector_of(self);
  if (!selector) return nullptr;
  fenk_color_selector_set_color(selector, rgb, hsv);
  return pyfenk_none();
}

static PyObject *_wrap_fenk_color_selector_set_channel(PyObject *self, PyObject *args,
                                                       PyObject *kwargs) {
  static const char *kwlist[] = {"channel", nullptr};
  PyObject *py_channel;
  if (!pyfenk_parse(args, kwargs, "O:Fenk.ColorSelector.set_channel",
                    pyfenk_keywords(kwlist), &py_channel))
    return nullptr;
  gint channel;
  if (!pyfenk_enum_arg(FENK_TYPE_COLOR_SELECTOR_CHANNEL, py_channel, &channel)) return nullptr;
  auto *selector = selector_of(self);
  if (!selector) return nullptr;
  fenk_color_selector_set_channel(selector, static_cast<FenkColorSelectorChannel>(channel));
  return pyfenk_none();
}

static PyObject *_wrap_fenk_color_selector_color_changed(PyObject *self, PyObject *) {
  auto *selector = selector_of(self);
  if (!selector) return nullptr;
  fenk_color_selector_color_changed(selector);
  return pyfenk_none();
}

static PyObject *_wrap_fenk_color_selector_channel_changed(PyObject *self, PyObject *) {
  auto *selector = selector_of(self);
  if (!selector) return nullptr;
  fenk_color_selector_channel_changed(selector);
  return pyfenk_none();
}

PyMethodDef _PyFenkColorSelector_methods[] = {
    {"set_toggles_visible", PYFENK_METH(_wrap_fenk_color_selector_set_toggles_visible), METH_VARARGS | METH_KEYWORDS, nullptr},
    {"set_toggles_sensitive", PYFENK_METH(_wrap_fenk_color_selector_set_toggles_sensitive), METH_VARARGS | METH_KEYWORDS, nullptr},
    {"set_show_alpha", PYFENK_METH(_wrap_fenk_color_selector_set_show_alpha), METH_VARARGS | METH_KEYWORDS, nullptr},
    {"set_color", PYFENK_METH(_wrap_fenk_color_selector_set_color), METH_VARARGS | METH_KEYWORDS, nullptr},
    {"set_channel", PYFENK_METH(_wrap_fenk_color_selector_set_channel), METH_VARARGS | METH_KEYWORDS, nullptr},
    {"color_changed", PYFENK_METH(_wrap_fenk_color_selector_color_changed), METH_NOARGS, nullptr},
    {"channel_changed", PYFENK_METH(_wrap_fenk_color_selector_channel_changed), METH_NOARGS, nullptr},
    {nullptr, nullptr, 0, nullptr}};

// --------------------------------------------------------- ColorNotebook

static PyObject *_wrap_fenk_color_notebook_set_has_page(PyObject *self, PyObject *args,
                                                        PyObject *kwargs) {
  static const char *kwlist[] = {"page_type", "has_page", nullptr};
  PyObject *py_type;
  int has_page;
  if (!pyfenk_parse(args, kwargs, "Oi:Fenk.ColorNotebook.set_has_page",
                    pyfenk_keywords(kwlist), &py_type, &has_page))
    return nullptr;
  const GType page_type = type_arg(py_type);
  if (!page_type) return nullptr;
  auto *notebook = pyfenk_cast<FenkColorNotebook>(self, FENK_TYPE_COLOR_NOTEBOOK);
  if (!notebook) return nullptr;
  return pyfenk_gobject(fenk_color_notebook_set_has_page(notebook, page_type, has_page));
}

PyMethodDef _PyFenkColorNotebook_methods[] = {
    {"set_has_page", PYFENK_METH(_wrap_fenk_color_notebook_set_has_page), METH_VARARGS | METH_KEYWORDS, nullptr},
    {nullptr, nullptr, 0, nullptr}};

// ------------------------------------------------------------ the table

namespace {

pyfenk::Class classes[] = {
    PYFENK_LEGACY_CLASS("ColorScale", fenk_color_scale_get_type, "Gtk.Scale", _PyFenkColorScale_methods, _wrap_fenk_color_scale_new, "Colour",
                        "A scale that shows and edits one channel of a colour."),
    PYFENK_LEGACY_CLASS("ColorSelection", fenk_color_selection_get_type, "Gtk.VBox", _PyFenkColorSelection_methods, _wrap_fenk_color_selection_new, "Colour",
                        "A colour editor with selectors, the new colour beside the old one."),
    PYFENK_LEGACY_CLASS("ColorSelector", fenk_color_selector_get_type, "Gtk.VBox", _PyFenkColorSelector_methods, _wrap_fenk_color_selector_new, "Colour",
                        "The base of the colour selectors, given a colour as RGB and HSV."),
    PYFENK_LEGACY_CLASS("ColorScales", fenk_color_scales_get_type, "ColorSelector", nullptr, nullptr, "Colour",
                        "A colour selector of one scale per channel."),
    PYFENK_LEGACY_CLASS("ColorNotebook", fenk_color_notebook_get_type, "ColorSelector", _PyFenkColorNotebook_methods, nullptr, "Colour",
                        "A colour selector with a page per selector class."),
};

}  // namespace

PYFENK_FAMILY(pyfenk_family_colourselect, classes);
