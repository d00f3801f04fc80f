// fenkui.SizeEntry and fenkui.UnitMenu: abstract for Python; their methods
// drive entries and menus that reach Python as wrapped GObjects.
#include "records.h"
#include "fenkentries.h"

namespace {

FenkSizeEntry *size_entry(PyObject *self) {
  return pyfenk_cast<FenkSizeEntry>(self, FENK_TYPE_SIZE_ENTRY);
}

FenkUnitMenu *unit_menu(PyObject *self) {
  return pyfenk_cast<FenkUnitMenu>(self, FENK_TYPE_UNIT_MENU);
}

// "field, lower, upper" methods share their shape.
using BoundsSetter = void (*)(FenkSizeEntry *, gint, gdouble, gdouble);
PyObject *set_bounds(PyObject *self, PyObject *args, PyObject *kwargs, const char *format,
                     BoundsSetter setter) {
  static const char *const kwlist[] = {"field", "lower", "upper", nullptr};
  int field;
  double lower, upper;
  if (!pyfenk_parse(args, kwargs, format, const_cast<char **>(kwlist),
                    &field, &lower, &upper))
    return nullptr;
  FenkSizeEntry *entry = size_entry(self);
  if (!entry) return nullptr;
  setter(entry, field, lower, upper);
  return pyfenk_none();
}

}  // namespace

PyObject *_wrap_fenk_size_entry_add_field(PyObject *self, PyObject *args, PyObject *kwargs) {
  static const char *kwlist[] = {"value_spinbutton", "refval_spinbutton", nullptr};
  PyObject *value_spin, *refval_spin;
  if (!pyfenk_parse(args, kwargs, "O!O!:Fenk.SizeEntry.add_field",
                    const_cast<char **>(kwlist), _PyGtkSpinButton_Type,
                    &value_spin, _PyGtkSpinButton_Type, &refval_spin))
    return nullptr;
  auto *refval = static_cast<GtkSpinButton *>(pyfenk_gobject_arg(refval_spin, GTK_TYPE_SPIN_BUTTON));
  if (!refval) return nullptr;
  auto *value = static_cast<GtkSpinButton *>(pyfenk_gobject_arg(value_spin, GTK_TYPE_SPIN_BUTTON));
  if (!value) return nullptr;
  FenkSizeEntry *entry = size_entry(self);
  if (!entry) return nullptr;
  fenk_size_entry_add_field(entry, value, refval);
  return pyfenk_none();
}

PyObject *_wrap_fenk_size_entry_attach_label(PyObject *self, PyObject *args, PyObject *kwargs) {
  static const char *kwlist[] = {"text", "row", "column", "alignment", nullptr};
  const char *text;
  int row, column;
  double alignment;
  if (!pyfenk_parse(args, kwargs, "siid:Fenk.SizeEntry.attach_label",
                    const_cast<char **>(kwlist), &text, &row, &column, &alignment))
    return nullptr;
  FenkSizeEntry *entry = size_entry(self);
  if (!entry) return nullptr;
  GtkWidget *label = fenk_size_entry_attach_label(entry, text, row, column,
                                                  static_cast<gfloat>(alignment));
  return pyfenk_gobject(label);
}

PyObject *_wrap_fenk_size_entry_set_resolution(PyObject *self, PyObject *args, PyObject *kwargs) {
  static const char *kwlist[] = {"field", "resolution", "keep_size", nullptr};
  int field, keep_size;
  double resolution;
  if (!pyfenk_parse(args, kwargs, "idi:Fenk.SizeEntry.set_resolution",
                    const_cast<char **>(kwlist), &field, &resolution, &keep_size))
    return nullptr;
  FenkSizeEntry *entry = size_entry(self);
  if (!entry) return nullptr;
  fenk_size_entry_set_resolution(entry, field, resolution, keep_size);
  return pyfenk_none();
}

PyObject *_wrap_fenk_size_entry_set_size(PyObject *self, PyObject *args, PyObject *kwargs) {
  return set_bounds(self, args, kwargs, "idd:Fenk.SizeEntry.set_size",
                    fenk_size_entry_set_size);
}

PyObject *_wrap_fenk_size_entry_set_value_boundaries(PyObject *self, PyObject *args,
                                                     PyObject *kwargs) {
  return set_bounds(self, args, kwargs, "idd:Fenk.SizeEntry.set_value_boundaries",
                    fenk_size_entry_set_value_boundaries);
}

PyObject *_wrap_fenk_size_entry_get_value(PyObject *self, PyObject *args, PyObject *kwargs) {
  static const char *kwlist[] = {"field", nullptr};
  int field;
  if (!pyfenk_parse(args, kwargs, "i:Fenk.SizeEntry.get_value",
                    const_cast<char **>(kwlist), &field))
    return nullptr;
  FenkSizeEntry *entry = size_entry(self);
  if (!entry) return nullptr;
  return pyfenk_float(fenk_size_entry_get_value(entry, field));
}

PyObject *_wrap_fenk_size_entry_set_value(PyObject *self, PyObject *args, PyObject *kwargs) {
  static const char *kwlist[] = {"field", "value", nullptr};
  int field;
  double value;
  if (!pyfenk_parse(args, kwargs, "id:Fenk.SizeEntry.set_value",
                    const_cast<char **>(kwlist), &field, &value))
    return nullptr;
  FenkSizeEntry *entry = size_entry(self);
  if (!entry) return nullptr;
  fenk_size_entry_set_value(entry, field, value);
  return pyfenk_none();
}

PyObject *_wrap_fenk_size_entry_set_refval_boundaries(PyObject *self, PyObject *args,
                                                      PyObject *kwargs) {
  return set_bounds(self, args, kwargs, "idd:Fenk.SizeEntry.set_refval_boundaries",
                    fenk_size_entry_set_refval_boundaries);
}

PyObject *_wrap_fenk_size_entry_set_refval_digits(PyObject *self, PyObject *args,
                                                  PyObject *kwargs) {
  static const char *kwlist[] = {"field", "digits", nullptr};
  int field, digits;
  if (!pyfenk_parse(args, kwargs, "ii:Fenk.SizeEntry.set_refval_digits",
                    const_cast<char **>(kwlist), &field, &digits))
    return nullptr;
  FenkSizeEntry *entry = size_entry(self);
  if (!entry) return nullptr;
  fenk_size_entry_set_refval_digits(entry, field, digits);
  return pyfenk_none();
}

PyObject *_wrap_fenk_size_entry_get_refval(PyObject *self, PyObject *args, PyObject *kwargs) {
  static const char *kwlist[] = {"field", nullptr};
  int field;
  if (!pyfenk_parse(args, kwargs, "i:Fenk.SizeEntry.get_refval",
                    const_cast<char **>(kwlist), &field))
    return nullptr;
  FenkSizeEntry *entry = size_entry(self);
  if (!entry) return nullptr;
  return pyfenk_float(fenk_size_entry_get_refval(entry, field));
}

PyObject *_wrap_fenk_size_entry_set_refval(PyObject *self, PyObject *args, PyObject *kwargs) {
  static const char *kwlist[] = {"field", "refval", nullptr};
  int field;
  double refval;
  if (!pyfenk_parse(args, kwargs, "id:Fenk.SizeEntry.set_refval",
                    const_cast<char **>(kwlist), &field, &refval))
    return nullptr;
  FenkSizeEntry *entry = size_entry(self);
  if (!entry) return nullptr;
  fenk_size_entry_set_refval(entry, field, refval);
  return pyfenk_none();
}

PyObject *_wrap_fenk_size_entry_show_unit_menu(PyObject *self, PyObject *args, PyObject *kwargs) {
  static const char *kwlist[] = {"show", nullptr};
  int show;
  if (!pyfenk_parse(args, kwargs, "i:Fenk.SizeEntry.show_unit_menu",
                    const_cast<char **>(kwlist), &show))
    return nullptr;
  FenkSizeEntry *entry = size_entry(self);
  if (!entry) return nullptr;
  fenk_size_entry_show_unit_menu(entry, show);
  return pyfenk_none();
}

PyObject *_wrap_fenk_size_entry_set_pixel_digits(PyObject *self, PyObject *args,
                                                 PyObject *kwargs) {
  static const char *kwlist[] = {"digits", nullptr};
  int digits;
  if (!pyfenk_parse(args, kwargs, "i:Fenk.SizeEntry.set_pixel_digits",
                    const_cast<char **>(kwlist), &digits))
    return nullptr;
  FenkSizeEntry *entry = size_entry(self);
  if (!entry) return nullptr;
  fenk_size_entry_set_pixel_digits(entry, digits);
  return pyfenk_none();
}

PyObject *_wrap_fenk_size_entry_grab_focus(PyObject *self, PyObject *) {
  FenkSizeEntry *entry = size_entry(self);
  if (!entry) return nullptr;
  fenk_size_entry_grab_focus(entry);
  return pyfenk_none();
}

PyObject *_wrap_fenk_size_entry_set_activates_default(PyObject *self, PyObject *args,
                                                      PyObject *kwargs) {
  static const char *kwlist[] = {"setting", nullptr};
  int setting;
  if (!pyfenk_parse(args, kwargs, "i:Fenk.SizeEntry.set_activates_default",
                    const_cast<char **>(kwlist), &setting))
    return nullptr;
  FenkSizeEntry *entry = size_entry(self);
  if (!entry) return nullptr;
  fenk_size_entry_set_activates_default(entry, setting);
  return pyfenk_none();
}

PyObject *_wrap_fenk_size_entry_get_help_widget(PyObject *self, PyObject *args,
                                                PyObject *kwargs) {
  static const char *kwlist[] = {"field", nullptr};
  int field;
  if (!pyfenk_parse(args, kwargs, "i:Fenk.SizeEntry.get_help_widget",
                    const_cast<char **>(kwlist), &field))
    return nullptr;
  FenkSizeEntry *entry = size_entry(self);
  if (!entry) return nullptr;
  return pyfenk_gobject(fenk_size_entry_get_help_widget(entry, field));
}

PyMethodDef _PyFenkSizeEntry_methods[] = {
    {"add_field", PYFENK_METH(_wrap_fenk_size_entry_add_field), METH_VARARGS | METH_KEYWORDS, nullptr},
    {"attach_label", PYFENK_METH(_wrap_fenk_size_entry_attach_label), METH_VARARGS | METH_KEYWORDS, nullptr},
    {"set_resolution", PYFENK_METH(_wrap_fenk_size_entry_set_resolution), METH_VARARGS | METH_KEYWORDS, nullptr},
    {"set_size", PYFENK_METH(_wrap_fenk_size_entry_set_size), METH_VARARGS | METH_KEYWORDS, nullptr},
    {"set_value_boundaries", PYFENK_METH(_wrap_fenk_size_entry_set_value_boundaries), METH_VARARGS | METH_KEYWORDS, nullptr},
    {"get_value", PYFENK_METH(_wrap_fenk_size_entry_get_value), METH_VARARGS | METH_KEYWORDS, nullptr},
    {"set_value", PYFENK_METH(_wrap_fenk_size_entry_set_value), METH_VARARGS | METH_KEYWORDS, nullptr},
    {"set_refval_boundaries", PYFENK_METH(_wrap_fenk_size_entry_set_refval_boundaries), METH_VARARGS | METH_KEYWORDS, nullptr},
    {"set_refval_digits", PYFENK_METH(_wrap_fenk_size_entry_set_refval_digits), METH_VARARGS | METH_KEYWORDS, nullptr},
    {"get_refval", PYFENK_METH(_wrap_fenk_size_entry_get_refval), METH_VARARGS | METH_KEYWORDS, nullptr},
    {"set_refval", PYFENK_METH(_wrap_fenk_size_entry_set_refval), METH_VARARGS | METH_KEYWORDS, nullptr},
    {"show_unit_menu", PYFENK_METH(_wrap_fenk_size_entry_show_unit_menu), METH_VARARGS | METH_KEYWORDS, nullptr},
    {"set_pixel_digits", PYFENK_METH(_wrap_fenk_size_entry_set_pixel_digits), METH_VARARGS | METH_KEYWORDS, nullptr},
    {"grab_focus", PYFENK_METH(_wrap_fenk_size_entry_grab_focus), METH_NOARGS, nullptr},
    {"set_activates_default", PYFENK_METH(_wrap_fenk_size_entry_set_activates_default), METH_VARARGS | METH_KEYWORDS, nullptr},
    {"get_help_widget", PYFENK_METH(_wrap_fenk_size_entry_get_help_widget), METH_VARARGS | METH_KEYWORDS, nullptr},
    {nullptr, nullptr, 0, nullptr}};

PyObject *_wrap_fenk_unit_menu_set_pixel_digits(PyObject *self, PyObject *args, PyObject *kwargs) {
  static const char *kwlist[] = {"digits", nullptr};
  int digits;
  if (!pyfenk_parse(args, kwargs, "i:Fenk.UnitMenu.set_pixel_digits",
                    const_cast<char **>(kwlist), &digits))
    return nullptr;
  FenkUnitMenu *menu = unit_menu(self);
  if (!menu) return nullptr;
  fenk_unit_menu_set_pixel_digits(menu, digits);
  return pyfenk_none();
}

PyObject *_wrap_fenk_unit_menu_get_pixel_digits(PyObject *self, PyObject *) {
  FenkUnitMenu *menu = unit_menu(self);
  if (!menu) return nullptr;
  return pyfenk_int(fenk_unit_menu_get_pixel_digits(menu));
}

PyMethodDef _PyFenkUnitMenu_methods[] = {
    {"set_pixel_digits", PYFENK_METH(_wrap_fenk_unit_menu_set_pixel_digits), METH_VARARGS | METH_KEYWORDS, nullptr},
    {"get_pixel_digits", PYFENK_METH(_wrap_fenk_unit_menu_get_pixel_digits), METH_NOARGS, nullptr},
    {nullptr, nullptr, 0, nullptr}};

// ------------------------------------------------------------ the table

namespace {

pyfenk::Class classes[] = {
    PYFENK_LEGACY_CLASS("SizeEntry", fenk_size_entry_get_type, "Gtk.Table", _PyFenkSizeEntry_methods, pygobject_no_constructor, "Entries and layout",
                        "Fields of sizes with a unit and a resolution; made with GObject.new."),
    PYFENK_LEGACY_CLASS("UnitMenu", fenk_unit_menu_get_type, "Gtk.OptionMenu", _PyFenkUnitMenu_methods, pygobject_no_constructor, "Entries and layout",
                        "The menu of units of a size entry."),
};

}  // namespace

PYFENK_FAMILY(pyfenk_family_sizeentry, classes);
