// fenkui.ColorDisplay, fenkui.ColorDisplayStack, fenkui.ColorProfileComboBox
// and fenkui.ColorProfileStore: display filters and colour profiles.
#include "colourargs.h"
#include "fenkcolourdisplay.h"

namespace {

// Releases a buffer taken with "w*" however the wrapper leaves.
class BufferView {
 public:
  BufferView() = default;
  BufferView(const BufferView &) = delete;
  BufferView &operator=(const BufferView &) = delete;
  ~BufferView() {
    if (view.obj) PyBuffer_Release(&view);
  }
  Py_buffer view = {};
};

// The filters rewrite the caller's bytes in place and know nothing of the
// buffer's length: the geometry is checked against it here, before the
// host sees the pixels. Zero rows or columns convert nothing and pass.
bool check_pixels(const Py_buffer &buf, int width, int height, int bpp, int bpl) {
  if (width < 0 || height < 0) {
    PyErr_SetString(PyExc_ValueError, "width and height must not be negative");
    return false;
  }
  if (!fenk_color_display_bpp_supported(bpp)) {
    PyErr_Format(PyExc_ValueError, "bpp must be 1 to %d, not %d", FENK_COLOR_DISPLAY_MAX_BPP, bpp);
    return false;
  }
  const long long row = static_cast<long long>(width) * bpp;
  if (bpl <= 0 || bpl < row) {
    PyErr_Format(PyExc_ValueError, "bpl %d is not a stride for rows of %lld bytes", bpl, row);
    return false;
  }
  const long long needed = width && height ? static_cast<long long>(height - 1) * bpl + row : 0;
  if (static_cast<long long>(buf.len) < needed) {
    PyErr_Format(PyExc_ValueError, "buffer of %zd bytes is too short for its geometry (%lld bytes)",
                 buf.len, needed);
    return false;
  }
  return true;
}

const char *convert_keywords[] = {"buf", "width", "height", "bpp", "bpl", nullptr};

// Parses the arguments of both convert methods; false with the exception.
bool parse_convert(PyObject *args, PyObject *kwargs, const char *format, BufferView &buf,
                   int *width, int *height, int *bpp, int *bpl) {
  return pyfenk_parse(args, kwargs, format, pyfenk_keywords(convert_keywords),
                      &buf.view, width, height, bpp, bpl) &&
         check_pixels(buf.view, *width, *height, *bpp, *bpl);
}

guchar *pixels(BufferView &buf) { return static_cast<guchar *>(buf.view.buf); }

// Host functions that hand over a new object (clones): the wrapper takes
// its own reference, so the host's is dropped after wrapping.
PyObject *new_gobject_result(gpointer owned) {
  GObjRef holder(owned);
  return pyfenk_gobject(holder.get());
}

}  // namespace

// ---------------------------------------------------------- ColorDisplay

static FenkColorDisplay *display_of(PyObject *self) {
  return pyfenk_cast<FenkColorDisplay>(self, FENK_TYPE_COLOR_DISPLAY);
}

static PyObject *_wrap_fenk_color_display_clone(PyObject *self, PyObject *) {
  auto *display = display_of(self);
  if (!display) return nullptr;
  return new_gobject_result(fenk_color_display_clone(display));
}

static PyObject *_wrap_fenk_color_display_convert(PyObject *self, PyObject *args,
                                                  PyObject *kwargs) {
  BufferView buf;
  int width, height, bpp, bpl;
  if (!parse_convert(args, kwargs, "w*iiii:Fenk.ColorDisplay.convert", buf, &width, &height,
                     &bpp, &bpl))
    return nullptr;
  auto *display = display_of(self);
  if (!display) return nullptr;
  fenk_color_display_convert(display, pixels(buf), width, height, bpp, bpl);
  return pyfenk_none();
}

static PyObject *_wrap_fenk_color_display_configure(PyObject *self, PyObject *) {
  auto *display = display_of(self);
  if (!display) return nullptr;
  // A new floating widget: the wrapper sinks it and so owns it.
  return pyfenk_gobject(fenk_color_display_configure(display));
}

static PyObject *_wrap_fenk_color_display_configure_reset(PyObject *self, PyObject *) {
  auto *display = display_of(self);
  if (!display) return nullptr;
  fenk_color_display_configure_reset(display);
  return pyfenk_none();
}

static PyObject *_wrap_fenk_color_display_changed(PyObject *self, PyObject *) {
  auto *display = display_of(self);
  if (!display) return nullptr;
  fenk_color_display_changed(display);
  return pyfenk_none();
}

static PyObject *_wrap_fenk_color_display_set_enabled(PyObject *self, PyObject *args,
                                                      PyObject *kwargs) {
  static const char *kwlist[] = {"enabled", nullptr};
  int enabled;
  if (!pyfenk_parse(args, kwargs, "i:Fenk.ColorDisplay.set_enabled",
                    pyfenk_keywords(kwlist), &enabled))
    return nullptr;
  auto *display = display_of(self);
  if (!display) return nullptr;
  fenk_color_display_set_enabled(display, enabled);
  return pyfenk_none();
}

static PyObject *_wrap_fenk_color_display_get_enabled(PyObject *self, PyObject *) {
  auto *display = display_of(self);
  if (!display) return nullptr;
  return pyfenk_bool(fenk_color_display_get_enabled(display));
}

PyMethodDef _PyFenkColorDisplay_methods[] = {
    {"clone", PYFENK_METH(_wrap_fenk_color_display_clone), METH_NOARGS, nullptr},
    {"convert", PYFENK_METH(_wrap_fenk_color_display_convert), METH_VARARGS | METH_KEYWORDS, nullptr},
    {"configure", PYFENK_METH(_wrap_fenk_color_display_configure), METH_NOARGS, nullptr},
    {"configure_reset", PYFENK_METH(_wrap_fenk_color_display_configure_reset), METH_NOARGS, nullptr},
    {"changed", PYFENK_METH(_wrap_fenk_color_display_changed), METH_NOARGS, nullptr},
    {"set_enabled", PYFENK_METH(_wrap_fenk_color_display_set_enabled), METH_VARARGS | METH_KEYWORDS, nullptr},
    {"get_enabled", PYFENK_METH(_wrap_fenk_color_display_get_enabled), METH_NOARGS, nullptr},
    {nullptr, nullptr, 0, nullptr}};

// ----------------------------------------------------- ColorDisplayStack

PYFENK_PLAIN_CONSTRUCTOR(_wrap_fenk_color_display_stack_new, ":fenkui.ColorDisplayStack.__init__")

static FenkColorDisplayStack *stack_of(PyObject *self) {
  return pyfenk_cast<FenkColorDisplayStack>(self, FENK_TYPE_COLOR_DISPLAY_STACK);
}

static PyObject *_wrap_fenk_color_display_stack_clone(PyObject *self, PyObject *) {
  auto *stack = stack_of(self);
  if (!stack) return nullptr;
  return new_gobject_result(fenk_color_display_stack_clone(stack));
}

static PyObject *_wrap_fenk_color_display_stack_changed(PyObject *self, PyObject *) {
  auto *stack = stack_of(self);
  if (!stack) return nullptr;
  fenk_color_display_stack_changed(stack);
  return pyfenk_none();
}

// add, remove, reorder_up and reorder_down: one display filter argument.
template <void (*op)(FenkColorDisplayStack *, FenkColorDisplay *)>
static PyObject *stack_display_op(PyObject *self, PyObject *args, PyObject *kwargs,
                                  const char *format) {
  static const char *kwlist[] = {"display", nullptr};
  PyObject *py_display;
  if (!pyfenk_parse(args, kwargs, format, pyfenk_keywords(kwlist),
                    PyFenkColorDisplay_Type, &py_display))
    return nullptr;
  auto *display =
      static_cast<FenkColorDisplay *>(pyfenk_gobject_arg(py_display, FENK_TYPE_COLOR_DISPLAY));
  if (!display) return nullptr;
  auto *stack = stack_of(self);
  if (!stack) return nullptr;
  op(stack, display);
  return pyfenk_none();
}

static PyObject *_wrap_fenk_color_display_stack_add(PyObject *self, PyObject *args,
                                                    PyObject *kwargs) {
  return stack_display_op<fenk_color_display_stack_add>(self, args, kwargs,
                                                        "O!:Fenk.ColorDisplayStack.add");
}

static PyObject *_wrap_fenk_color_display_stack_remove(PyObject *self, PyObject *args,
                                                       PyObject *kwargs) {
  return stack_display_op<fenk_color_display_stack_remove>(self, args, kwargs,
                                                           "O!:Fenk.ColorDisplayStack.remove");
}

static PyObject *_wrap_fenk_color_display_stack_reorder_up(PyObject *self, PyObject *args,
                                                           PyObject *kwargs) {
  return stack_display_op<fenk_color_display_stack_reorder_up>(
      self, args, kwargs, "O!:Fenk.ColorDisplayStack.reorder_up");
}

static PyObject *_wrap_fenk_color_display_stack_reorder_down(PyObject *self, PyObject *args,
                                                             PyObject *kwargs) {
  return stack_display_op<fenk_color_display_stack_reorder_down>(
      self, args, kwargs, "O!:Fenk.ColorDisplayStack.reorder_down");
}

static PyObject *_wrap_fenk_color_display_stack_convert(PyObject *self, PyObject *args,
                                                        PyObject *kwargs) {
  BufferView buf;
  int width, height, bpp, bpl;
  if (!parse_convert(args, kwargs, "w*iiii:Fenk.ColorDisplayStack.convert", buf, &width, &height,
                     &bpp, &bpl))
    return nullptr;
  auto *stack = stack_of(self);
  if (!stack) return nullptr;
  fenk_color_display_stack_convert(stack, pixels(buf), width, height, bpp, bpl);
  return pyfenk_none();
}

PyMethodDef _PyFenkColorDisplayStack_methods[] = {
    {"clone", PYFENK_METH(_wrap_fenk_color_display_stack_clone), METH_NOARGS, nullptr},
    {"changed", PYFENK_METH(_wrap_fenk_color_display_stack_changed), METH_NOARGS, nullptr},
    {"add", PYFENK_METH(_wrap_fenk_color_display_stack_add), METH_VARARGS | METH_KEYWORDS, nullptr},
    {"remove", PYFENK_METH(_wrap_fenk_color_display_stack_remove), METH_VARARGS | METH_KEYWORDS, nullptr},
    {"reorder_up", PYFENK_METH(_wrap_fenk_color_display_stack_reorder_up), METH_VARARGS | METH_KEYWORDS, nullptr},
    {"reorder_down", PYFENK_METH(_wrap_fenk_color_display_stack_reorder_down), METH_VARARGS | METH_KEYWORDS, nullptr},
    {"convert", PYFENK_METH(_wrap_fenk_color_display_stack_convert), METH_VARARGS | METH_KEYWORDS, nullptr},
    {nullptr, nullptr, 0, nullptr}};

// -------------------------------------------------- ColorProfileComboBox

PYFENK_PROPERTY_CONSTRUCTOR(_wrap_fenk_color_profile_combo_box_new,
                            "OO:fenkui.ColorProfileComboBox.__init__", {"dialog", "dialog"},
                            {"model", "model"})

static FenkColorProfileComboBox *combo_of(PyObject *self) {
  return pyfenk_cast<FenkColorProfileComboBox>(self, FENK_TYPE_COLOR_PROFILE_COMBO_BOX);
}

// add and set_active: a file name and a label.
template <void (*op)(FenkColorProfileComboBox *, const gchar *, const gchar *)>
static PyObject *combo_profile_op(PyObject *self, PyObject *args, PyObject *kwargs,
                                  const char *format) {
  static const char *kwlist[] = {"filename", "label", nullptr};
  const char *filename, *label;
  if (!pyfenk_parse(args, kwargs, format, pyfenk_keywords(kwlist), &filename,
                    &label))
    return nullptr;
  auto *combo = combo_of(self);
  if (!combo) return nullptr;
  op(combo, filename, label);
  return pyfenk_none();
}

static PyObject *_wrap_fenk_color_profile_combo_box_add(PyObject *self, PyObject *args,
                                                        PyObject *kwargs) {
  return combo_profile_op<fenk_color_profile_combo_box_add>(
      self, args, kwargs, "ss:Fenk.ColorProfileComboBox.add");
}

static PyObject *_wrap_fenk_color_profile_combo_box_set_active(PyObject *self, PyObject *args,
                                                               PyObject *kwargs) {
  return combo_profile_op<fenk_color_profile_combo_box_set_active>(
      self, args, kwargs, "ss:Fenk.ColorProfileComboBox.set_active");
}

static PyObject *_wrap_fenk_color_profile_combo_box_get_active(PyObject *self, PyObject *) {
  auto *combo = combo_of(self);
  if (!combo) return nullptr;
  return pyfenk_owned_string(fenk_color_profile_combo_box_get_active(combo));
}

PyMethodDef _PyFenkColorProfileComboBox_methods[] = {
    {"add", PYFENK_METH(_wrap_fenk_color_profile_combo_box_add), METH_VARARGS | METH_KEYWORDS, nullptr},
    {"set_active", PYFENK_METH(_wrap_fenk_color_profile_combo_box_set_active), METH_VARARGS | METH_KEYWORDS, nullptr},
    {"get_active", PYFENK_METH(_wrap_fenk_color_profile_combo_box_get_active), METH_NOARGS, nullptr},
    {nullptr, nullptr, 0, nullptr}};

// ----------------------------------------------------- ColorProfileStore

PYFENK_PROPERTY_CONSTRUCTOR(_wrap_fenk_color_profile_store_new,
                            "O:fenkui.ColorProfileStore.__init__", {"history", "history"})

static PyObject *_wrap_fenk_color_profile_store_add(PyObject *self, PyObject *args,
                                                    PyObject *kwargs) {
  static const char *kwlist[] = {"filename", "label", nullptr};
  const char *filename, *label;
  if (!pyfenk_parse(args, kwargs, "ss:Fenk.ColorProfileStore.add",
                    pyfenk_keywords(kwlist), &filename, &label))
    return nullptr;
  auto *store = pyfenk_cast<FenkColorProfileStore>(self, FENK_TYPE_COLOR_PROFILE_STORE);
  if (!store) return nullptr;
  fenk_color_profile_store_add(store, filename, label);
  return pyfenk_none();
}

PyMethodDef _PyFenkColorProfileStore_methods[] = {
    {"add", PYFENK_METH(_wrap_fenk_color_profile_store_add), METH_VARARGS | METH_KEYWORDS, nullptr},
    {nullptr, nullptr, 0, nullptr}};

// ------------------------------------------------------------ the table

namespace {

pyfenk::Class classes[] = {
    PYFENK_LEGACY_CLASS("ColorDisplay", fenk_color_display_get_type, "GObject.Object", _PyFenkColorDisplay_methods, nullptr, "Colour",
                        "A display filter: converts pixels for display and can be configured. A stack holds the filters added to it; keep your own reference to one that no stack holds."),
    PYFENK_LEGACY_CLASS("ColorDisplayStack", fenk_color_display_stack_get_type, "GObject.Object", _PyFenkColorDisplayStack_methods, _wrap_fenk_color_display_stack_new, "Colour",
                        "An ordered stack of display filters that converts pixels through all of them. No widget holds a stack: keep your own reference for as long as it is used (an attribute of the dialog, say); one held only by a signal handler is collected."),
    PYFENK_LEGACY_CLASS("ColorProfileComboBox", fenk_color_profile_combo_box_get_type, "Gtk.ComboBox", _PyFenkColorProfileComboBox_methods, _wrap_fenk_color_profile_combo_box_new, "Colour",
                        "A combo box of colour profiles, with a row to pick another file."),
    PYFENK_LEGACY_CLASS("ColorProfileStore", fenk_color_profile_store_get_type, "Gtk.ListStore", _PyFenkColorProfileStore_methods, _wrap_fenk_color_profile_store_new, "Colour",
                        "The list store of colour profiles behind ColorProfileComboBox."),
};

}  // namespace

PYFENK_FAMILY(pyfenk_family_colourdisplay, classes);
