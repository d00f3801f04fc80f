// fenkui.IntComboBox and fenkui.IntStore: labelled integers, read and set
// by value, with a Python function deciding which rows are sensitive.
#include "records.h"

#include "fenkchoosers.h"

namespace {

using namespace pyfenk;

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
  *label = pyfenk_c_text(py_label, nullptr);
  return *label && pyfenk_int32_arg(py_value, "second member of each label/value pair must be a number",
                                    value);
}

using AddRow = void (*)(FenkIntComboBox *, ...);

// Adds the pairs one by one; a bad pair stops the loop, the earlier rows
// stay. A model that a plug-in set and that cannot take the rows (another
// column layout, or no list store) is refused before any is added.
bool add_pairs(FenkIntComboBox *combo, PyObject *items, AddRow add) {
  if (item_pairs(items) > 0 && !fenk_int_combo_box_can_add_rows(combo)) {
    PyErr_SetString(PyExc_TypeError,
                    "the combo box's model cannot hold label/value pairs: it must be a "
                    "Gtk.ListStore with an int column 0 and a str column 1");
    return false;
  }
  for (Py_ssize_t k = 0; k < item_pairs(items); k++) {
    const char *label = nullptr;
    gint32 value = 0;
    if (!read_pair(items, k, &label, &value)) return false;
    add(combo, FENK_INT_STORE_LABEL, label, FENK_INT_STORE_VALUE, value, -1);
  }
  return true;
}

// The items argument: its shape is checked before anything is built or
// added; the pairs themselves as they are added.
struct Items {
  static constexpr char unit[] = "O";
  using value_type = PyObject *;
  static std::string annotation(const Unit &) { return "tuple[str | int, ...] | None"; }
  static bool convert(const Slot &s, PyObject *&v, const Unit &) {
    v = s.object;
    return check_items_shape(v);
  }
};

struct SensitivityFunc {
  static constexpr char unit[] = "O";
  using value_type = PyObject *;
  // Asked with each row's value whether to offer the row.
  static std::string annotation(const Unit &) { return "Callable[[int], bool]"; }
  static bool convert(const Slot &s, PyObject *&v, const Unit &) {
    v = s.object;
    if (PyCallable_Check(v)) return true;
    PyErr_SetString(PyExc_TypeError, "first argument must be callable.");
    return false;
  }
};

template <AddRow Add>
PyObject *add_items(PyObject *self, PyObject *items) {
  auto *combo = pyfenk_cast<FenkIntComboBox>(self, FENK_TYPE_INT_COMBO_BOX);
  if (!combo || !add_pairs(combo, items, Add)) return nullptr;
  Py_RETURN_NONE;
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

// The sensitivity record: the function and its data, kept where the cycle
// collector sees them (a plug-in's own bound method is common) until the
// combo box lets them go.
constexpr Keep kept_sensitivity{"sensitivity_func, user_data", nullptr, Until::Replaced, true};

int build_int_combo_box(PyObject *self, PyObject *items) {
  if (pyfenk_construct(self, nullptr, 0) < 0) return -1;
  auto *combo = pyfenk_cast<FenkIntComboBox>(self, FENK_TYPE_INT_COMBO_BOX);
  if (!combo) return -1;
  if (!add_pairs(combo, items, fenk_int_combo_box_append)) {
    pyfenk_discard(self);  // no half-filled widget stays behind a failed constructor
    return -1;
  }
  return 0;
}

PyObject *int_combo_box_set_active(PyObject *self, int value) {
  auto *combo = pyfenk_cast<FenkIntComboBox>(self, FENK_TYPE_INT_COMBO_BOX);
  if (!combo) return nullptr;
  if (!fenk_int_combo_box_set_active(combo, value)) {
    PyErr_Format(pyfenk_error_type(), "Value %d does not exist in FenkIntComboBox", value);
    return nullptr;
  }
  Py_RETURN_NONE;
}

PyObject *int_combo_box_get_active(PyObject *self) {
  auto *combo = pyfenk_cast<FenkIntComboBox>(self, FENK_TYPE_INT_COMBO_BOX);
  if (!combo) return nullptr;
  gint value = 0;
  if (!fenk_int_combo_box_get_active(combo, &value)) Py_RETURN_NONE;
  return PyLong_FromLong(value);
}

PyObject *int_combo_box_set_sensitivity(PyObject *self, PyObject *func, PyObject *user_data) {
  auto *combo = pyfenk_cast<FenkIntComboBox>(self, FENK_TYPE_INT_COMBO_BOX);
  if (!combo) return nullptr;
  GClosure *record = pyfenk_kept_new(self, func, user_data == Py_None ? nullptr : user_data);
  if (!record) return nullptr;
  fenk_int_combo_box_set_sensitivity(combo, pyfenk_int_combo_box_sensitivity_marshal, record,
                                     pyfenk_kept_release);
  Py_RETURN_NONE;
}

// Any tree model answers, as the host function takes one.
PyObject *int_store_lookup_by_value(PyObject *self, int value) {
  auto *model = pyfenk_cast<GtkTreeModel>(self, GTK_TYPE_TREE_MODEL);
  if (!model) return nullptr;
  GtkTreeIter iter;
  if (!fenk_int_store_lookup_by_value(model, value, &iter)) Py_RETURN_NONE;
  return pyg_boxed_new(GTK_TYPE_TREE_ITER, &iter, TRUE, TRUE);
}

const Method int_combo_box_methods[] = {
    constructor<build_int_combo_box, Items>(
        named::module, {"|items"},
        "Makes a combo box of labelled integers from a tuple (label, value, label, value, ...)."),
    custom<add_items<fenk_int_combo_box_prepend>, Items>(
        "prepend", named::module, {"items"},
        "Adds (label, value, ...) pairs at the top; the pairs of one call end up in reverse "
        "order.",
        "None"),
    custom<add_items<fenk_int_combo_box_append>, Items>(
        "append", named::module, {"items"},
        "Adds (label, value, ...) pairs at the end.", "None"),
    custom<int_combo_box_set_active, Int>(
        "set_active", named::gtype, {"value"},
        "Makes the row holding value active; fenk.error when no row holds it.", "None"),
    custom<int_combo_box_get_active>("get_active",
                                     "The active row's value, None when no row is active.",
                                     "int | None"),
    call<fenk_int_combo_box_popdown, Void>(
        "popdown", "Closes the list of rows; a long list's search list too."),
    custom<int_combo_box_set_sensitivity, SensitivityFunc, Any>(
        "set_sensitivity", named::gtype, {"sensitivity_func", "|user_data"},
        "Greys rows for which sensitivity_func(value[, user_data]) returns false.", "None")
        .keeping({kept_sensitivity}),
};

const Method int_store_methods[] = {
    plain_constructor<fenk_int_store_get_type>("Makes an empty store of (value, label) rows."),
    custom<int_store_lookup_by_value, Int>(
        "lookup_by_value", spelled("FenkIntStore.fenk_int_store_lookup_by_value"), {"value"},
        "The iterator of the row holding value, None when none does.", "Gtk.TreeIter | None"),
};

const char choosers[] = "Choosers";

Class classes[] = {
    klass("IntComboBox", fenk_int_combo_box_get_type, "Gtk.ComboBox", int_combo_box_methods,
          choosers, "A combo box of labelled integers, read and set by value.",
          called("('One', 1, 'Two', 2)")),
    klass("IntStore", fenk_int_store_get_type, "Gtk.ListStore", int_store_methods, choosers,
          "The list store behind IntComboBox: rows of (value, label).",
          called()),
};

}  // namespace

PYFENK_FAMILY(pyfenk_family_intcombobox, classes);
