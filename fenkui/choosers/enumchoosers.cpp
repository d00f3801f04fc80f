// fenkui.EnumLabel, fenkui.EnumStore, fenkui.EnumComboBox and
// fenkui.StringComboBox, and the module functions that build an enumeration
// store over a range and a combo box over a store.
#include "records.h"

#include "fenkchoosers.h"

namespace {

// The GType of a Python argument; 0 with PyGObject's exception when it
// names none. *is_enum tells whether it is an enumeration (the abstract
// base of all enumerations has no values and counts as none).
GType enum_type_arg(PyObject *obj, bool *is_enum) {
  *is_enum = false;
  // gi hands a str's UTF-8 on unchecked: one that does not encode would
  // reach GLib as NULL.
  if (PyUnicode_Check(obj) && !PyUnicode_AsUTF8(obj)) return 0;
  GType type = pyg_type_from_object(obj);
  *is_enum = type && G_TYPE_IS_ENUM(type) && type != G_TYPE_ENUM;
  return type;
}

// The label and the store read the enumeration's class: anything else is
// refused before that.
GType enum_class_type_arg(PyObject *obj) {
  bool is_enum = false;
  GType type = enum_type_arg(obj, &is_enum);
  if (type && !is_enum) {
    PyErr_SetString(PyExc_TypeError, "enum_type must be an enumeration type");
    return 0;
  }
  return type;
}

// A new host object as a Python object: a floating widget is sunk by its
// wrapper; a plain object's reference is ours to drop.
PyObject *wrap_new(gpointer object) {
  if (!object) return pyfenk_none();
  if (g_object_is_floating(object)) {
    PyObject *wrapper = pyfenk_gobject(object);
    if (!wrapper) g_object_unref(g_object_ref_sink(object));
    return wrapper;
  }
  GObjRef owned(object);
  return pyfenk_gobject(object);
}

}  // namespace

// ------------------------------------------------------------- EnumLabel

int _wrap_fenk_enum_label_new(PyObject *self, PyObject *args, PyObject *kwargs) {
  static const char *kwlist[] = {"enum_type", "value", nullptr};
  PyObject *py_type = nullptr;
  int value = 0;
  if (!pyfenk_parse(args, kwargs, "Oi:fenkui.FenkEnumLabel.__init__",
                    const_cast<char **>(kwlist), &py_type, &value))
    return -1;
  GType enum_type = enum_class_type_arg(py_type);
  if (!enum_type) return -1;
  if (pyfenk_construct(self, nullptr, 0) < 0) return -1;
  auto *label = pyfenk_cast<FenkEnumLabel>(self, FENK_TYPE_ENUM_LABEL);
  if (!label) return -1;
  // The label owns the class reference; a second __init__ replaces it.
  GEnumClass *old_class = label->enum_class;
  label->enum_class = G_ENUM_CLASS(g_type_class_ref(enum_type));
  if (old_class) g_type_class_unref(old_class);
  fenk_enum_label_set_value(label, value);
  return 0;
}

PyObject *_wrap_fenk_enum_label_set_value(PyObject *self, PyObject *args, PyObject *kwargs) {
  static const char *kwlist[] = {"value", nullptr};
  int value = 0;
  if (!pyfenk_parse(args, kwargs, "i:Fenk.EnumLabel.set_value",
                    const_cast<char **>(kwlist), &value))
    return nullptr;
  auto *label = pyfenk_cast<FenkEnumLabel>(self, FENK_TYPE_ENUM_LABEL);
  if (!label) return nullptr;
  fenk_enum_label_set_value(label, value);
  return pyfenk_none();
}

PyMethodDef _PyFenkEnumLabel_methods[] = {
    {"set_value", PYFENK_METH(_wrap_fenk_enum_label_set_value), METH_VARARGS | METH_KEYWORDS, nullptr},
    {nullptr, nullptr, 0, nullptr}};

// ---------------------------------------------------------- EnumComboBox

int _wrap_fenk_enum_combo_box_new(PyObject *self, PyObject *args, PyObject *kwargs) {
  static const char *kwlist[] = {"enum_type", nullptr};
  PyObject *py_type = nullptr;
  if (!pyfenk_parse(args, kwargs, "O:Fenk.EnumComboBox.__init__",
                    const_cast<char **>(kwlist), &py_type))
    return -1;
  bool is_enum = false;
  GType enum_type = enum_type_arg(py_type, &is_enum);
  if (!enum_type) return -1;
  if (pyfenk_has_gobject(self)) return 0;
  // The host makes nothing of a type that is no enumeration.
  return pyfenk_adopt(self, is_enum ? fenk_enum_combo_box_new(enum_type) : nullptr,
                      "FenkEnumComboBox");
}

PyObject *_wrap_fenk_enum_combo_box_set_stock_prefix(PyObject *self, PyObject *args, PyObject *kwargs) {
  static const char *kwlist[] = {"stock_prefix", nullptr};
  const char *prefix = nullptr;
  if (!pyfenk_parse(args, kwargs, "s:Fenk.EnumComboBox.set_stock_prefix",
                    const_cast<char **>(kwlist), &prefix))
    return nullptr;
  auto *combo = pyfenk_cast<FenkEnumComboBox>(self, FENK_TYPE_ENUM_COMBO_BOX);
  if (!combo) return nullptr;
  fenk_enum_combo_box_set_stock_prefix(combo, prefix);
  return pyfenk_none();
}

PyMethodDef _PyFenkEnumComboBox_methods[] = {
    {"set_stock_prefix", PYFENK_METH(_wrap_fenk_enum_combo_box_set_stock_prefix),
     METH_VARARGS | METH_KEYWORDS, nullptr},
    {nullptr, nullptr, 0, nullptr}};

// ------------------------------------------------------------- EnumStore

int _wrap_fenk_enum_store_new(PyObject *self, PyObject *args, PyObject *kwargs) {
  static const char *kwlist[] = {"enum_type", "minimum", "maximum", nullptr};
  PyObject *py_type = nullptr, *py_minimum = nullptr, *py_maximum = nullptr;
  if (!pyfenk_parse(args, kwargs, "O|O!O!:FenkEnumStore.__init__",
                    const_cast<char **>(kwlist), &py_type, &PyLong_Type, &py_minimum,
                    &PyLong_Type, &py_maximum))
    return -1;
  GType enum_type = enum_class_type_arg(py_type);
  if (!enum_type) return -1;
  gint32 minimum = 0, maximum = 0;
  if ((py_minimum && !pyfenk_int32_arg(py_minimum, "minimum must be an int", &minimum)) ||
      (py_maximum && !pyfenk_int32_arg(py_maximum, "maximum must be an int", &maximum)))
    return -1;
  if (pyfenk_has_gobject(self)) return 0;
  // Each omitted bound comes from the enumeration by itself.
  GEnumClass *enum_class = G_ENUM_CLASS(g_type_class_ref(enum_type));
  if (!py_minimum) minimum = enum_class->minimum;
  if (!py_maximum) maximum = enum_class->maximum;
  g_type_class_unref(enum_class);
  return pyfenk_adopt(self, fenk_enum_store_new_with_range(enum_type, minimum, maximum),
                      "FenkEnumStore");
}

PyObject *_wrap_fenk_enum_store_set_stock_prefix(PyObject *self, PyObject *args, PyObject *kwargs) {
  static const char *kwlist[] = {"stock_prefix", nullptr};
  const char *prefix = nullptr;
  if (!pyfenk_parse(args, kwargs, "s:Fenk.EnumStore.set_stock_prefix",
                    const_cast<char **>(kwlist), &prefix))
    return nullptr;
  auto *store = pyfenk_cast<FenkEnumStore>(self, FENK_TYPE_ENUM_STORE);
  if (!store) return nullptr;
  fenk_enum_store_set_stock_prefix(store, prefix);
  return pyfenk_none();
}

PyMethodDef _PyFenkEnumStore_methods[] = {
    {"set_stock_prefix", PYFENK_METH(_wrap_fenk_enum_store_set_stock_prefix),
     METH_VARARGS | METH_KEYWORDS, nullptr},
    {nullptr, nullptr, 0, nullptr}};

// ------------------------------------------------------- module functions

PyObject *_wrap_fenk_enum_combo_box_new_with_model(PyObject *, PyObject *args, PyObject *kwargs) {
  static const char *kwlist[] = {"enum_store", nullptr};
  PyObject *py_store = nullptr;
  if (!pyfenk_parse(args, kwargs, "O!:fenk_enum_combo_box_new_with_model",
                    const_cast<char **>(kwlist), PyFenkEnumStore_Type, &py_store))
    return nullptr;
  auto *store = static_cast<FenkEnumStore *>(pyfenk_gobject_arg(py_store, FENK_TYPE_ENUM_STORE));
  if (!store) return nullptr;
  return wrap_new(fenk_enum_combo_box_new_with_model(store));
}

PyObject *_wrap_fenk_enum_store_new_with_range(PyObject *, PyObject *args, PyObject *kwargs) {
  static const char *kwlist[] = {"enum_type", "minimum", "maximum", nullptr};
  PyObject *py_type = nullptr;
  int minimum = 0, maximum = 0;
  if (!pyfenk_parse(args, kwargs, "Oii:fenk_enum_store_new_with_range",
                    const_cast<char **>(kwlist), &py_type, &minimum, &maximum))
    return nullptr;
  bool is_enum = false;
  GType enum_type = enum_type_arg(py_type, &is_enum);
  if (!enum_type) return nullptr;
  return wrap_new(is_enum ? fenk_enum_store_new_with_range(enum_type, minimum, maximum) : nullptr);
}

// -------------------------------------------------------- StringComboBox

PYFENK_PROPERTY_CONSTRUCTOR(_wrap_fenk_string_combo_box_new, "OOO:fenkui.StringComboBox.__init__",
                            {"model", "model"}, {"id_column", "id-column"},
                            {"label_column", "label-column"})

PyObject *_wrap_fenk_string_combo_box_set_active(PyObject *self, PyObject *args, PyObject *kwargs) {
  static const char *kwlist[] = {"id", nullptr};
  const char *id = nullptr;
  if (!pyfenk_parse(args, kwargs, "s:Fenk.StringComboBox.set_active",
                    const_cast<char **>(kwlist), &id))
    return nullptr;
  auto *combo = pyfenk_cast<FenkStringComboBox>(self, FENK_TYPE_STRING_COMBO_BOX);
  if (!combo) return nullptr;
  return pyfenk_bool(fenk_string_combo_box_set_active(combo, id));
}

PyObject *_wrap_fenk_string_combo_box_get_active(PyObject *self, PyObject *) {
  auto *combo = pyfenk_cast<FenkStringComboBox>(self, FENK_TYPE_STRING_COMBO_BOX);
  if (!combo) return nullptr;
  return pyfenk_owned_string(fenk_string_combo_box_get_active(combo));
}

PyMethodDef _PyFenkStringComboBox_methods[] = {
    {"set_active", PYFENK_METH(_wrap_fenk_string_combo_box_set_active), METH_VARARGS | METH_KEYWORDS,
     nullptr},
    {"get_active", PYFENK_METH(_wrap_fenk_string_combo_box_get_active), METH_NOARGS, nullptr},
    {nullptr, nullptr, 0, nullptr}};

// ------------------------------------------------------------ the table

namespace {

pyfenk::Class classes[] = {
    PYFENK_LEGACY_CLASS("EnumLabel", fenk_enum_label_get_type, "Gtk.Label", _PyFenkEnumLabel_methods, _wrap_fenk_enum_label_new, "Choosers",
                        "A label that shows the description of one value of an enumeration."),
    PYFENK_LEGACY_CLASS("EnumComboBox", fenk_enum_combo_box_get_type, "IntComboBox", _PyFenkEnumComboBox_methods, _wrap_fenk_enum_combo_box_new, "Choosers",
                        "A combo box of the values of an enumeration."),
    PYFENK_LEGACY_CLASS("EnumStore", fenk_enum_store_get_type, "IntStore", _PyFenkEnumStore_methods, _wrap_fenk_enum_store_new, "Choosers",
                        "An IntStore filled with the values of an enumeration."),
    PYFENK_LEGACY_CLASS("StringComboBox", fenk_string_combo_box_get_type, "Gtk.ComboBox", _PyFenkStringComboBox_methods, _wrap_fenk_string_combo_box_new, "Choosers",
                        "A combo box over a tree model whose rows carry string ids."),
};

const pyfenk::Method functions[] = {
    pyfenk::legacy_function({"fenk_enum_combo_box_new_with_model", PYFENK_METH(_wrap_fenk_enum_combo_box_new_with_model), METH_VARARGS | METH_KEYWORDS, nullptr}),
    pyfenk::legacy_function({"fenk_enum_store_new_with_range", PYFENK_METH(_wrap_fenk_enum_store_new_with_range), METH_VARARGS | METH_KEYWORDS, nullptr}),
};

}  // namespace

PYFENK_FAMILY_WITH_FUNCTIONS(pyfenk_family_enumchoosers, classes, functions);
