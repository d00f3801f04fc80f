// fenkui.IntComboBox and fenkui.IntStore: labelled integers, read and set
// by value, with a Python function deciding which rows are sensitive.
#include "records.h"

#include "fenkchoosers.h"

namespace {

// The items tuple: None or a tuple of label/value pairs. Anything else, or
// an odd length, is refused before anything is built or added.
bool check_items_shape(PyObject *items) {
  if (!items || items == Py_None) return true;
  if (!PyTuple_Check(items)) {
    PyErr_SetString(PyExc_TypeError, "items must be a tuple containing label/value pairs or None");
    return false;
  }
  if (PyTuple_GET_SIZE(items) % 2) {
    PyErr_SetString(PyExc_RuntimeError, "items tuple must contain label/value pairs");
    return false;
  }
  return true;
}

Py_ssize_t item_pairs(PyObject *items) {
  return items && items != Py_None ? PyTuple_GET_SIZE(items) / 2 : 0;
}

// Pair k of the items tuple as host arguments; false with an exception set.
bool read_pair(PyObject *items, Py_ssize_t k, const char **label, gint32 *value) {
  PyObject *py_label = PyTuple_GET_ITEM(items, 2 * k);
  PyObject *py_value = PyTuple_GET_ITEM(items, 2 * k + 1);
  if (!PyUnicode_Check(py_label)) {
    PyErr_SetString(PyExc_RuntimeError, "first member of each label/value pair must be a string");
    return false;
  }
  if (!PyLong_Check(py_value)) {
    PyErr_SetString(PyExc_RuntimeError, "second member of each label/value pair must be a number");
    return false;
  }
  *label = PyUnicode_AsUTF8(py_label);
  return *label && pyfenk_int32_arg(py_value, "second member of each label/value pair must be a number",
                                    value);
}

using AddRow = void (*)(FenkIntComboBox *, ...);

// Adds the pairs one by one; a bad pair stops the loop, the earlier rows stay.
bool add_pairs(FenkIntComboBox *combo, PyObject *items, AddRow add) {
  for (Py_ssize_t k = 0; k < item_pairs(items); k++) {
    const char *label = nullptr;
    gint32 value = 0;
    if (!read_pair(items, k, &label, &value)) return false;
    add(combo, FENK_INT_STORE_LABEL, label, FENK_INT_STORE_VALUE, value, -1);
  }
  return true;
}

PyObject *add_items(PyObject *self, PyObject *args, PyObject *kwargs, const char *format,
                    AddRow add) {
  static const char *kwlist[] = {"items", nullptr};
  PyObject *items = nullptr;
  if (!pyfenk_parse(args, kwargs, format, const_cast<char **>(kwlist), &items))
    return nullptr;
  if (!check_items_shape(items)) return nullptr;
  auto *combo = pyfenk_cast<FenkIntComboBox>(self, FENK_TYPE_INT_COMBO_BOX);
  if (!combo || !add_pairs(combo, items, add)) return nullptr;
  return pyfenk_none();
}

// Asked by the combo box whether the row holding value is sensitive.
gboolean pyfenk_int_combo_box_sensitivity_marshal(gint value, gpointer data) {
  GilGuard gil;
  // Our own references: the function may replace itself while it runs.
  PyFenkKept kept = pyfenk_kept_get(data);
  PyRef &func = kept.object, &user_data = kept.data;
  if (!func) return FALSE;  // released while the combo box goes
  PyRef py_value(PyLong_FromLong(value));
  if (!py_value) {
    pyfenk_print_error();
    return FALSE;
  }
  PyRef result(user_data ? PyObject_CallFunctionObjArgs(func.get(), py_value.get(), user_data.get(), nullptr)
                         : PyObject_CallFunctionObjArgs(func.get(), py_value.get(), nullptr));
  if (!result) {
    pyfenk_print_error();
    return FALSE;
  }
  int truth = PyObject_IsTrue(result.get());
  if (truth < 0) {
    pyfenk_print_error();
    return FALSE;
  }
  return truth ? TRUE : FALSE;
}

void pyfenk_int_combo_box_sensitivity_data_destroy(gpointer data) {
  pyfenk_kept_release(data);
}

}  // namespace

int _wrap_fenk_int_combo_box_new(PyObject *self, PyObject *args, PyObject *kwargs) {
  // A wrapper that has its widget already (__init__ called again, or by gi
  // on an object made in C) keeps it as it is: bad items must not destroy it.
  if (pyfenk_has_gobject(self)) return 0;
  static const char *kwlist[] = {"items", nullptr};
  PyObject *items = nullptr;
  if (!pyfenk_parse(args, kwargs, "|O:fenkui.IntComboBox.__init__",
                    const_cast<char **>(kwlist), &items))
    return -1;
  if (!check_items_shape(items)) return -1;
  if (pyfenk_construct(self, nullptr, 0) < 0) return -1;
  auto *combo = pyfenk_cast<FenkIntComboBox>(self, FENK_TYPE_INT_COMBO_BOX);
  if (!combo) return -1;
  if (!add_pairs(combo, items, fenk_int_combo_box_append)) {
    pyfenk_discard(self);  // no half-filled widget stays behind a failed constructor
    return -1;
  }
  return 0;
}

PyObject *_wrap_fenk_int_combo_box_prepend(PyObject *self, PyObject *args, PyObject *kwargs) {
  return add_items(self, args, kwargs, "O:fenkui.IntComboBox.prepend", fenk_int_combo_box_prepend);
}

PyObject *_wrap_fenk_int_combo_box_append(PyObject *self, PyObject *args, PyObject *kwargs) {
  return add_items(self, args, kwargs, "O:fenkui.IntComboBox.append", fenk_int_combo_box_append);
}

PyObject *_wrap_fenk_int_combo_box_set_active(PyObject *self, PyObject *args, PyObject *kwargs) {
  static const char *kwlist[] = {"value", nullptr};
  int value = 0;
  if (!pyfenk_parse(args, kwargs, "i:FenkIntComboBox.set_active",
                    const_cast<char **>(kwlist), &value))
    return nullptr;
  auto *combo = pyfenk_cast<FenkIntComboBox>(self, FENK_TYPE_INT_COMBO_BOX);
  if (!combo) return nullptr;
  if (!fenk_int_combo_box_set_active(combo, value)) {
    PyErr_Format(pyfenk_error_type(), "Value %d does not exist in FenkIntComboBox", value);
    return nullptr;
  }
  return pyfenk_none();
}

PyObject *_wrap_fenk_int_combo_box_get_active(PyObject *self, PyObject *) {
  auto *combo = pyfenk_cast<FenkIntComboBox>(self, FENK_TYPE_INT_COMBO_BOX);
  if (!combo) return nullptr;
  gint value = 0;
  if (!fenk_int_combo_box_get_active(combo, &value)) return pyfenk_none();
  return pyfenk_int(value);
}

PyObject *_wrap_fenk_int_combo_box_set_sensitivity(PyObject *self, PyObject *args, PyObject *kwargs) {
  static const char *kwlist[] = {"sensitivity_func", "user_data", nullptr};
  PyObject *func = nullptr, *user_data = nullptr;
  if (!pyfenk_parse(args, kwargs, "O|O:FenkIntComboBox.set_sensitivity",
                    const_cast<char **>(kwlist), &func, &user_data))
    return nullptr;
  if (!PyCallable_Check(func)) {
    PyErr_SetString(PyExc_TypeError, "first argument must be callable.");
    return nullptr;
  }
  auto *combo = pyfenk_cast<FenkIntComboBox>(self, FENK_TYPE_INT_COMBO_BOX);
  if (!combo) return nullptr;
  // The sensitivity record: the function and its data, kept where the
  // cycle collector sees them (a plug-in's own bound method is common).
  GClosure *record = pyfenk_kept_new(self, func, user_data == Py_None ? nullptr : user_data);
  if (!record) return nullptr;
  fenk_int_combo_box_set_sensitivity(combo, pyfenk_int_combo_box_sensitivity_marshal, record,
                                     pyfenk_int_combo_box_sensitivity_data_destroy);
  return pyfenk_none();
}

PyMethodDef _PyFenkIntComboBox_methods[] = {
    {"prepend", PYFENK_METH(_wrap_fenk_int_combo_box_prepend), METH_VARARGS | METH_KEYWORDS, nullptr},
    {"append", PYFENK_METH(_wrap_fenk_int_combo_box_append), METH_VARARGS | METH_KEYWORDS, nullptr},
    {"set_active", PYFENK_METH(_wrap_fenk_int_combo_box_set_active), METH_VARARGS | METH_KEYWORDS,
     nullptr},
    {"get_active", PYFENK_METH(_wrap_fenk_int_combo_box_get_active), METH_NOARGS, nullptr},
    {"set_sensitivity", PYFENK_METH(_wrap_fenk_int_combo_box_set_sensitivity),
     METH_VARARGS | METH_KEYWORDS, nullptr},
    {nullptr, nullptr, 0, nullptr}};

PYFENK_PLAIN_CONSTRUCTOR(_wrap_fenk_int_store_new, ":fenkui.IntStore.__init__")

PyObject *_wrap_fenk_int_store_lookup_by_value(PyObject *self, PyObject *args, PyObject *kwargs) {
  static const char *kwlist[] = {"value", nullptr};
  int value = 0;
  if (!pyfenk_parse(args, kwargs, "i:FenkIntStore.fenk_int_store_lookup_by_value",
                    const_cast<char **>(kwlist), &value))
    return nullptr;
  auto *model = pyfenk_cast<GtkTreeModel>(self, GTK_TYPE_TREE_MODEL);
  if (!model) return nullptr;
  GtkTreeIter iter;
  if (!fenk_int_store_lookup_by_value(model, value, &iter)) return pyfenk_none();
  return pyg_boxed_new(GTK_TYPE_TREE_ITER, &iter, TRUE, TRUE);
}

PyMethodDef _PyFenkIntStore_methods[] = {
    {"lookup_by_value", PYFENK_METH(_wrap_fenk_int_store_lookup_by_value),
     METH_VARARGS | METH_KEYWORDS, nullptr},
    {nullptr, nullptr, 0, nullptr}};

// ------------------------------------------------------------ the table

namespace {

pyfenk::Class classes[] = {
    PYFENK_LEGACY_CLASS("IntComboBox", fenk_int_combo_box_get_type, "Gtk.ComboBox", _PyFenkIntComboBox_methods, _wrap_fenk_int_combo_box_new, "Choosers",
                        "A combo box of labelled integers, read and set by value."),
    PYFENK_LEGACY_CLASS("IntStore", fenk_int_store_get_type, "Gtk.ListStore", _PyFenkIntStore_methods, _wrap_fenk_int_store_new, "Choosers",
                        "The list store behind IntComboBox: rows of (value, label)."),
};

}  // namespace

PYFENK_FAMILY(pyfenk_family_intcombobox, classes);
