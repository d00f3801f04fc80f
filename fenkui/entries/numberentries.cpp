// fenkui.MemsizeEntry (memory sizes as 64 bits) and fenkui.NumberPairEntry.
#include "records.h"
#include "fenkentries.h"

namespace {

FenkMemsizeEntry *memsize_entry(PyObject *self) {
  return pyfenk_cast<FenkMemsizeEntry>(self, FENK_TYPE_MEMSIZE_ENTRY);
}

FenkNumberPairEntry *pair_entry(PyObject *self) {
  return pyfenk_cast<FenkNumberPairEntry>(self, FENK_TYPE_NUMBER_PAIR_ENTRY);
}

using PairSetter = void (*)(FenkNumberPairEntry *, gdouble, gdouble);
using PairGetter = void (*)(FenkNumberPairEntry *, gdouble *, gdouble *);

PyObject *set_pair(PyObject *self, PyObject *args, PyObject *kwargs, const char *format,
                   PairSetter setter) {
  static const char *const kwlist[] = {"left", "right", nullptr};
  double left, right;
  if (!pyfenk_parse(args, kwargs, format, const_cast<char **>(kwlist), &left,
                    &right))
    return nullptr;
  FenkNumberPairEntry *entry = pair_entry(self);
  if (!entry) return nullptr;
  setter(entry, left, right);
  return pyfenk_none();
}

PyObject *get_pair(PyObject *self, PairGetter getter) {
  FenkNumberPairEntry *entry = pair_entry(self);
  if (!entry) return nullptr;
  gdouble left = 0.0, right = 0.0;
  getter(entry, &left, &right);
  return Py_BuildValue("(dd)", left, right);
}

}  // namespace

// Memory sizes are parsed as signed 64 bits and handed over bit for bit:
// -1 reaches the host as 2**64 - 1.
int _wrap_fenk_memsize_entry_new(PyObject *self, PyObject *args, PyObject *kwargs) {
  if (pyfenk_has_gobject(self)) return 0;
  static const char *kwlist[] = {"value", "lower", "upper", nullptr};
  long long value, lower, upper;
  if (!pyfenk_parse(args, kwargs, "LLL:FenkMemsizeEntry.__init__",
                    const_cast<char **>(kwlist), &value, &lower, &upper))
    return -1;
  GtkWidget *entry = fenk_memsize_entry_new(static_cast<guint64>(value),
                                            static_cast<guint64>(lower),
                                            static_cast<guint64>(upper));
  return pyfenk_adopt(self, entry, "FenkMemsizeEntry");
}

PyObject *_wrap_fenk_memsize_entry_set_value(PyObject *self, PyObject *args, PyObject *kwargs) {
  static const char *kwlist[] = {"value", nullptr};
  long long value;
  if (!pyfenk_parse(args, kwargs, "L:FenkMemsizeEntry.set_value",
                    const_cast<char **>(kwlist), &value))
    return nullptr;
  FenkMemsizeEntry *entry = memsize_entry(self);
  if (!entry) return nullptr;
  fenk_memsize_entry_set_value(entry, static_cast<guint64>(value));
  return pyfenk_none();
}

PyObject *_wrap_fenk_memsize_entry_get_value(PyObject *self, PyObject *) {
  FenkMemsizeEntry *entry = memsize_entry(self);
  if (!entry) return nullptr;
  return PyLong_FromUnsignedLongLong(fenk_memsize_entry_get_value(entry));
}

PyMethodDef _PyFenkMemsizeEntry_methods[] = {
    {"set_value", PYFENK_METH(_wrap_fenk_memsize_entry_set_value), METH_VARARGS | METH_KEYWORDS, nullptr},
    {"get_value", PYFENK_METH(_wrap_fenk_memsize_entry_get_value), METH_NOARGS, nullptr},
    {nullptr, nullptr, 0, nullptr}};

PYFENK_PROPERTY_CONSTRUCTOR(_wrap_fenk_number_pair_entry_new,
                            "OOOO:fenkui.NumberPairEntry.__init__",
                            {"separators", "separators"},
                            {"allow_simplification", "allow-simplification"},
                            {"min_valid_value", "min-valid-value"},
                            {"max_valid_value", "max-valid-value"})

PyObject *_wrap_fenk_number_pair_entry_set_default_values(PyObject *self, PyObject *args,
                                                          PyObject *kwargs) {
  return set_pair(self, args, kwargs, "dd:Fenk.NumberPairEntry.set_default_values",
                  fenk_number_pair_entry_set_default_values);
}

PyObject *_wrap_fenk_number_pair_entry_get_default_values(PyObject *self, PyObject *) {
  return get_pair(self, fenk_number_pair_entry_get_default_values);
}

PyObject *_wrap_fenk_number_pair_entry_set_values(PyObject *self, PyObject *args,
                                                  PyObject *kwargs) {
  return set_pair(self, args, kwargs, "dd:Fenk.NumberPairEntry.set_values",
                  fenk_number_pair_entry_set_values);
}

PyObject *_wrap_fenk_number_pair_entry_get_values(PyObject *self, PyObject *) {
  return get_pair(self, fenk_number_pair_entry_get_values);
}

PyObject *_wrap_fenk_number_pair_entry_set_default_text(PyObject *self, PyObject *args,
                                                        PyObject *kwargs) {
  static const char *kwlist[] = {"string", nullptr};
  const char *text;
  if (!pyfenk_parse(args, kwargs, "s:Fenk.NumberPairEntry.set_default_text",
                    const_cast<char **>(kwlist), &text))
    return nullptr;
  FenkNumberPairEntry *entry = pair_entry(self);
  if (!entry) return nullptr;
  fenk_number_pair_entry_set_default_text(entry, text);
  return pyfenk_none();
}

PyObject *_wrap_fenk_number_pair_entry_get_default_text(PyObject *self, PyObject *) {
  FenkNumberPairEntry *entry = pair_entry(self);
  if (!entry) return nullptr;
  return pyfenk_borrowed_string(fenk_number_pair_entry_get_default_text(entry));
}

PyObject *_wrap_fenk_number_pair_entry_set_ratio(PyObject *self, PyObject *args,
                                                 PyObject *kwargs) {
  static const char *kwlist[] = {"ratio", nullptr};
  double ratio;
  if (!pyfenk_parse(args, kwargs, "d:Fenk.NumberPairEntry.set_ratio",
                    const_cast<char **>(kwlist), &ratio))
    return nullptr;
  FenkNumberPairEntry *entry = pair_entry(self);
  if (!entry) return nullptr;
  fenk_number_pair_entry_set_ratio(entry, ratio);
  return pyfenk_none();
}

PyObject *_wrap_fenk_number_pair_entry_get_ratio(PyObject *self, PyObject *) {
  FenkNumberPairEntry *entry = pair_entry(self);
  if (!entry) return nullptr;
  return pyfenk_float(fenk_number_pair_entry_get_ratio(entry));
}

PyObject *_wrap_fenk_number_pair_entry_set_aspect(PyObject *self, PyObject *args,
                                                  PyObject *kwargs) {
  static const char *kwlist[] = {"aspect", nullptr};
  PyObject *py_aspect;
  if (!pyfenk_parse(args, kwargs, "O:FenkNumberPairEntry.set_aspect",
                    const_cast<char **>(kwlist), &py_aspect))
    return nullptr;
  gint aspect;
  if (!pyfenk_enum_arg(FENK_TYPE_ASPECT_TYPE, py_aspect, &aspect)) return nullptr;
  FenkNumberPairEntry *entry = pair_entry(self);
  if (!entry) return nullptr;
  fenk_number_pair_entry_set_aspect(entry, static_cast<FenkAspectType>(aspect));
  return pyfenk_none();
}

PyObject *_wrap_fenk_number_pair_entry_get_aspect(PyObject *self, PyObject *) {
  FenkNumberPairEntry *entry = pair_entry(self);
  if (!entry) return nullptr;
  return pyfenk_enum(FENK_TYPE_ASPECT_TYPE, fenk_number_pair_entry_get_aspect(entry));
}

PyObject *_wrap_fenk_number_pair_entry_set_user_override(PyObject *self, PyObject *args,
                                                         PyObject *kwargs) {
  static const char *kwlist[] = {"user_override", nullptr};
  int user_override;
  if (!pyfenk_parse(args, kwargs, "i:Fenk.NumberPairEntry.set_user_override",
                    const_cast<char **>(kwlist), &user_override))
    return nullptr;
  FenkNumberPairEntry *entry = pair_entry(self);
  if (!entry) return nullptr;
  fenk_number_pair_entry_set_user_override(entry, user_override);
  return pyfenk_none();
}

PyObject *_wrap_fenk_number_pair_entry_get_user_override(PyObject *self, PyObject *) {
  FenkNumberPairEntry *entry = pair_entry(self);
  if (!entry) return nullptr;
  return pyfenk_bool(fenk_number_pair_entry_get_user_override(entry));
}

PyMethodDef _PyFenkNumberPairEntry_methods[] = {
    {"set_default_values", PYFENK_METH(_wrap_fenk_number_pair_entry_set_default_values), METH_VARARGS | METH_KEYWORDS, nullptr},
    {"get_default_values", PYFENK_METH(_wrap_fenk_number_pair_entry_get_default_values), METH_NOARGS, nullptr},
    {"set_values", PYFENK_METH(_wrap_fenk_number_pair_entry_set_values), METH_VARARGS | METH_KEYWORDS, nullptr},
    {"get_values", PYFENK_METH(_wrap_fenk_number_pair_entry_get_values), METH_NOARGS, nullptr},
    {"set_default_text", PYFENK_METH(_wrap_fenk_number_pair_entry_set_default_text), METH_VARARGS | METH_KEYWORDS, nullptr},
    {"get_default_text", PYFENK_METH(_wrap_fenk_number_pair_entry_get_default_text), METH_NOARGS, nullptr},
    {"set_ratio", PYFENK_METH(_wrap_fenk_number_pair_entry_set_ratio), METH_VARARGS | METH_KEYWORDS, nullptr},
    {"get_ratio", PYFENK_METH(_wrap_fenk_number_pair_entry_get_ratio), METH_NOARGS, nullptr},
    {"set_aspect", PYFENK_METH(_wrap_fenk_number_pair_entry_set_aspect), METH_VARARGS | METH_KEYWORDS, nullptr},
    {"get_aspect", PYFENK_METH(_wrap_fenk_number_pair_entry_get_aspect), METH_NOARGS, nullptr},
    {"set_user_override", PYFENK_METH(_wrap_fenk_number_pair_entry_set_user_override), METH_VARARGS | METH_KEYWORDS, nullptr},
    {"get_user_override", PYFENK_METH(_wrap_fenk_number_pair_entry_get_user_override), METH_NOARGS, nullptr},
    {nullptr, nullptr, 0, nullptr}};

// ------------------------------------------------------------ the table

namespace {

pyfenk::Class classes[] = {
    PYFENK_LEGACY_CLASS("MemsizeEntry", fenk_memsize_entry_get_type, "Gtk.HBox", _PyFenkMemsizeEntry_methods, _wrap_fenk_memsize_entry_new, "Entries and layout",
                        "An entry of a memory size as a number and a unit."),
    PYFENK_LEGACY_CLASS("NumberPairEntry", fenk_number_pair_entry_get_type, "Gtk.Entry", _PyFenkNumberPairEntry_methods, _wrap_fenk_number_pair_entry_new, "Entries and layout",
                        "An entry of two numbers, such as a size or a ratio."),
};

}  // namespace

PYFENK_FAMILY(pyfenk_family_numberentries, classes);
