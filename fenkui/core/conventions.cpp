// The conventions every wrapper follows: the instance cast, the argument and
// result conversions, the constructors and the callback helpers.
#include "pyfenkui.h"

#include "fenkdialogs.h"
#include "fenkpreviewsui.h"

// -------------------------------------------------------------- instance

// The instance cast's refusals; the accepting path is inline.
// Out of line, so that the common path above stays a few loads and a
// compare: a subclass's first call, or an object of another class.
gpointer pyfenk_instance_of_other_type(PyObject *self, GType type, GType *conforming) {
  GObject *obj = pygobject_get(self);
  if (!obj) return pyfenk_instance_refused(self, type);
  const GType actual = G_TYPE_FROM_INSTANCE(obj);
  if (actual != type && actual != *conforming) {
    if (!g_type_is_a(actual, type)) return pyfenk_instance_refused(self, type);
    *conforming = actual;
  }
  return pyfenk_open_instance_dict(self) == 0 ? obj : nullptr;
}

gpointer pyfenk_instance_refused(PyObject *self, GType type) {
  GObject *obj = pygobject_get(self);
  if (!obj) {
    PyErr_Format(PyExc_RuntimeError,
                 "%s object has no GObject: its constructor was not called or failed",
                 pyfenk_type_name(self));
    return nullptr;
  }
  PyErr_Format(PyExc_TypeError, "%s object is not a %s", G_OBJECT_TYPE_NAME(obj),
               g_type_name(type));
  return nullptr;
}

gpointer pyfenk_gobject_arg(PyObject *obj, GType type) {
  return pyfenk_instance(obj, type);
}

// ------------------------------------------------------------- arguments

namespace {

// gi hands the text of a name on to GLib without checking that it could
// be encoded (GLib then prints a critical), and cut short at a NUL (the
// name before it would be taken): such names are refused here.
bool names_encode(PyObject *obj, bool allow_tuple) {
  if (PyUnicode_Check(obj)) return pyfenk_c_text(obj, nullptr) != nullptr;
  if (allow_tuple && PyTuple_Check(obj)) {
    for (Py_ssize_t i = 0; i < PyTuple_GET_SIZE(obj); i++) {
      PyObject *item = PyTuple_GET_ITEM(obj, i);
      if (!PyUnicode_Check(item)) {
        PyErr_SetString(PyExc_TypeError, "flag names must be strings");
        return false;
      }
      if (!pyfenk_c_text(item, nullptr)) return false;
    }
  }
  return true;
}

}  // namespace

// A value that is none of the enumeration's would reach the host as an
// undefined enumerator: it is refused, as is a flags value with bits the
// type does not have.
bool pyfenk_enum_arg(GType type, PyObject *obj, gint *value) {
  if (!obj) return pyg_enum_get_value(type, obj, value) == 0;
  if (!names_encode(obj, false) || pyg_enum_get_value(type, obj, value) != 0) return false;
  auto *klass = static_cast<GEnumClass *>(g_type_class_ref(type));
  const bool known = g_enum_get_value(klass, *value) != nullptr;
  g_type_class_unref(klass);
  if (!known) {
    PyErr_Format(PyExc_ValueError, "%d is not a value of %s", *value, g_type_name(type));
    return false;
  }
  return true;
}

bool pyfenk_flags_arg(GType type, PyObject *obj, guint *value) {
  if (!obj) return pyg_flags_get_value(type, obj, value) == 0;
  if (!names_encode(obj, true) || pyg_flags_get_value(type, obj, value) != 0) return false;
  auto *klass = static_cast<GFlagsClass *>(g_type_class_ref(type));
  const guint unknown = *value & ~klass->mask;
  g_type_class_unref(klass);
  if (unknown) {
    PyErr_Format(PyExc_ValueError, "0x%x has bits that are no flags of %s", *value,
                 g_type_name(type));
    return false;
  }
  return true;
}

bool pyfenk_int32_arg(PyObject *obj, const char *text, gint32 *value) {
  if (!PyLong_Check(obj)) {
    PyErr_SetString(PyExc_TypeError, text);
    return false;
  }
  int overflow = 0;
  long long v = PyLong_AsLongLongAndOverflow(obj, &overflow);
  if (v == -1 && PyErr_Occurred()) return false;
  if (overflow || v < G_MININT32 || v > G_MAXINT32) {
    PyErr_SetString(PyExc_OverflowError, "value does not fit a 32-bit signed integer");
    return false;
  }
  *value = static_cast<gint32>(v);
  return true;
}

// --------------------------------------------------------------- results

PyObject *pyfenk_none() { Py_RETURN_NONE; }
PyObject *pyfenk_bool(gboolean value) { return PyBool_FromLong(value != 0); }
PyObject *pyfenk_int(long value) { return PyLong_FromLong(value); }
PyObject *pyfenk_float(double value) { return PyFloat_FromDouble(value); }

PyObject *pyfenk_borrowed_string(const gchar *text) {
  if (!text) Py_RETURN_NONE;
  return PyUnicode_DecodeUTF8(text, static_cast<Py_ssize_t>(strlen(text)), "replace");
}

PyObject *pyfenk_owned_string(gchar *text) {
  GMem<gchar> owned(text);
  return pyfenk_borrowed_string(owned.get());
}

PyObject *pyfenk_owned_filename(gchar *name) {
  GMem<gchar> owned(name);
  if (!name) Py_RETURN_NONE;
  return PyUnicode_DecodeFSDefault(name);
}

PyObject *pyfenk_gobject(gpointer obj) {
  if (!obj) Py_RETURN_NONE;
  return pygobject_new(static_cast<GObject *>(obj));
}

PyObject *pyfenk_enum(GType type, gint value) { return pyg_enum_from_gtype(type, value); }

// ------------------------------------------------------------- callbacks

void pyfenk_print_error() {
  if (!PyErr_Occurred()) return;
  if (PyErr_ExceptionMatches(PyExc_SystemExit)) {
    // PyErr_Print would end the process: a callback must never do that.
    PyObject *type, *value, *traceback;
    PyErr_Fetch(&type, &value, &traceback);
    PyErr_NormalizeException(&type, &value, &traceback);
    PyErr_Display(type, value, traceback);
    Py_XDECREF(type);
    Py_XDECREF(value);
    Py_XDECREF(traceback);
    return;
  }
  PyErr_Print();
}

// ---------------------------------------------------------- constructors

int pyfenk_require_gobject(PyObject *self) {
  if (pygobject_get(self)) return 0;
  PyErr_Format(PyExc_RuntimeError, "could not create %s object", pyfenk_type_name(self));
  return -1;
}

// Enumeration and flags properties get the checks of the arguments above
// before gi converts them; so does text, which gi would cut at a NUL.
bool property_value_ok(GObjectClass *klass, const PyFenkProp &prop) {
  GParamSpec *pspec = klass ? g_object_class_find_property(klass, prop.name) : nullptr;
  if (!pspec || prop.value == Py_None) return true;
  if (pspec->value_type == G_TYPE_STRING && PyUnicode_Check(prop.value))
    return pyfenk_c_text(prop.value, nullptr) != nullptr;
  if (G_IS_PARAM_SPEC_ENUM(pspec)) {
    gint v;
    return pyfenk_enum_arg(pspec->value_type, prop.value, &v);
  }
  if (G_IS_PARAM_SPEC_FLAGS(pspec)) {
    guint v;
    return pyfenk_flags_arg(pspec->value_type, prop.value, &v);
  }
  return true;
}

int pyfenk_construct(PyObject *self, const PyFenkProp *props, size_t n_props) {
  if (pyfenk_has_gobject(self)) return 0;
  PyRef kwargs(PyDict_New());
  PyRef no_args(PyTuple_New(0));
  if (!kwargs || !no_args) return -1;
  GType type = n_props ? pyg_type_from_object(self) : G_TYPE_INVALID;
  auto *klass = G_TYPE_IS_OBJECT(type) ? static_cast<GObjectClass *>(g_type_class_ref(type))
                                       : nullptr;
  bool ok = true;
  for (size_t i = 0; ok && i < n_props; i++)
    ok = !props[i].value || (property_value_ok(klass, props[i]) &&
                             PyDict_SetItemString(kwargs.get(), props[i].name, props[i].value) == 0);
  if (klass) g_type_class_unref(klass);
  if (!ok) return -1;
  // gi's own initialiser converts each value by its property spec, marks
  // self as the wrapper being made and sinks the floating reference.
  if (PyGObject_Type.tp_init(self, no_args.get(), kwargs.get()) < 0) return -1;
  return pyfenk_open_instance_dict(self);
}

bool pyfenk_has_own_gtype(PyObject *self, GType host_type) {
  GType type = pyg_type_from_object(reinterpret_cast<PyObject *>(Py_TYPE(self)));
  if (!type) {
    PyErr_Clear();
    return false;
  }
  return type != host_type;
}

int pyfenk_adopt(PyObject *self, gpointer obj, const char *gtype_name) {
  if (!obj) {
    PyErr_Format(PyExc_RuntimeError, "could not create %s object",
                 gtype_name ? gtype_name : pyfenk_host_type_name(self));
    return -1;
  }
  if (g_object_is_floating(obj)) g_object_ref_sink(obj);
  if (pyfenk_has_gobject(self)) {  // a constructor called twice keeps its first object
    g_object_unref(obj);
    return 0;
  }
  reinterpret_cast<PyGObject *>(self)->obj = static_cast<GObject *>(obj);
  pygobject_register_wrapper(self);
  return pyfenk_open_instance_dict(self);
}

void pyfenk_discard(PyObject *self) {
  PyObject *type, *value, *traceback;
  PyErr_Fetch(&type, &value, &traceback);
  if (GObject *obj = pygobject_get(self)) {
    if (GTK_IS_WIDGET(obj)) gtk_widget_destroy(GTK_WIDGET(obj));
    if (PyGObject_Type.tp_clear) PyGObject_Type.tp_clear(self);
  }
  PyErr_Restore(type, value, traceback);
}

int pygobject_no_constructor(PyObject *self, PyObject *, PyObject *) {
  char text[512];
  g_snprintf(text, sizeof text, "%s is an abstract widget", pyfenk_type_name(self));
  PyErr_SetString(PyExc_NotImplementedError, text);
  return -1;
}

// ---------------------------------------------------------------- handles

namespace {

// A token's capsule carries the handle type's name: a token of one handle
// type is no value of another.
int handle_to_value(GValue *value, PyObject *obj) {
  const char *type_name = G_VALUE_TYPE_NAME(value);
  if (obj == Py_None) {
    g_value_set_boxed(value, nullptr);
    return 0;
  }
  if (PyCapsule_IsValid(obj, type_name)) {
    g_value_set_boxed(value, PyCapsule_GetPointer(obj, type_name));
    return 0;
  }
  PyErr_Format(PyExc_TypeError, "a %s value is made only by the fenkui constructors, not from %s",
               type_name, Py_TYPE(obj)->tp_name);
  return -1;
}

// An empty handle reads as None; any other is not handed out.
PyObject *handle_from_value(const GValue *value) {
  if (!g_value_get_boxed(value)) Py_RETURN_NONE;
  PyErr_Format(PyExc_TypeError, "a %s value cannot be read from Python",
               G_VALUE_TYPE_NAME(value));
  return nullptr;
}

}  // namespace

void pyfenk_register_handle_types() {
  for (GType type : {FENK_TYPE_HELP_FUNC, FENK_TYPE_DRAWABLE_HANDLE})
    pyg_register_gtype_custom(type, handle_from_value, handle_to_value);
}

PyObject *pyfenk_handle_token(GType handle_type, gpointer pointer) {
  if (!pointer) Py_RETURN_NONE;
  return PyCapsule_New(pointer, g_type_name(handle_type), nullptr);
}
