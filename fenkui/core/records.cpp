// The parser every record's wrapper shares, and the rows that are not
// templates. The parser follows the interpreter's own keyword parser for
// the same format step by step, so that every text it raises is the one
// PyArg_ParseTupleAndKeywords would raise: counts first, then each unit
// in order (given by position, else by keyword, else missing), then
// keywords given twice or unknown.
#include "records.h"

#include <climits>
#include <cstring>

namespace pyfenk {

namespace {

// None is named "None" rather than by its tp_name "NoneType", which is how the interpreter's own
// argument errors word it.
const char *type_name_of(PyObject *obj) {
  return obj == Py_None ? "None" : Py_TYPE(obj)->tp_name;
}

// Returns false with the TypeError set, so a conversion can end in "return unit_error(...)".
// position counts from 1, as the message shows it.
bool unit_error(const Parser &p, int position, const char *expected, PyObject *obj) {
  PyErr_Format(PyExc_TypeError, "%.200s() argument %d must be %.50s, not %.50s", p.fname,
               position, expected, type_name_of(obj));
  return false;
}

// A file name's bytes, held in the slot's view until the call returns.
const char *file_name_unit(PyObject *obj, Slot &slot, Py_ssize_t *length) {
  PyRef encoded(PyUnicode_EncodeFSDefault(obj));
  if (!encoded || PyObject_GetBuffer(encoded.get(), &slot.view, PyBUF_SIMPLE) != 0) return nullptr;
  slot.has_view = true;
  *length = slot.view.len;
  return static_cast<const char *>(slot.view.buf);  // a bytes object's, NUL-terminated
}

bool text_unit(const Parser &p, int position, PyObject *obj, Slot &slot, const char *expected) {
  if (!PyUnicode_Check(obj)) return unit_error(p, position, expected, obj);
  Py_ssize_t length = 0;
  const char *text = p.units[position - 1].file_name ? file_name_unit(obj, slot, &length)
                                                     : pyfenk_c_text(obj, &length);
  if (!text) return false;  // the encoder's own error, or a NUL in the text
  if (strlen(text) != static_cast<size_t>(length)) {  // a NUL in a file name
    PyErr_SetString(PyExc_ValueError, "embedded null character");
    return false;
  }
  slot.string.text = text;
  slot.string.length = length;
  return true;
}

// A buffer just taken: held until the call returns when it is contiguous,
// else released and refused.
bool contiguous_view(const Parser &p, int position, PyObject *obj, Slot &slot) {
  if (!PyBuffer_IsContiguous(&slot.view, 'C')) {
    PyBuffer_Release(&slot.view);
    return unit_error(p, position, "contiguous buffer", obj);
  }
  slot.has_view = true;
  return true;
}

}  // namespace

bool convert_unit(const Parser &p, int i, PyObject *obj, Slot &slot) {
  slot.object = obj;
  const int position = i + 1;
  switch (p.units[i].code) {
    case UnitCode::Int: {
      long value = PyLong_AsLong(obj);
      if (value == -1 && PyErr_Occurred()) return false;
      if (value > INT_MAX) {
        PyErr_SetString(PyExc_OverflowError, "signed integer is greater than maximum");
        return false;
      }
      if (value < INT_MIN) {
        PyErr_SetString(PyExc_OverflowError, "signed integer is less than minimum");
        return false;
      }
      slot.integer = value;
      return true;
    }
    case UnitCode::LongLong: {
      long long value = PyLong_AsLongLong(obj);
      if (value == -1 && PyErr_Occurred()) return false;
      slot.integer = value;
      return true;
    }
    case UnitCode::Double: {
      double value = PyFloat_AsDouble(obj);
      if (value == -1.0 && PyErr_Occurred()) return false;
      slot.number = value;
      return true;
    }
    case UnitCode::String:
      return text_unit(p, position, obj, slot, "str");
    case UnitCode::StringOrNone:
      if (obj == Py_None) {
        slot.string.text = nullptr;
        slot.string.length = 0;
        return true;
      }
      return text_unit(p, position, obj, slot, "str or None");
    case UnitCode::Char:
      if (PyBytes_Check(obj) && PyBytes_GET_SIZE(obj) == 1) {
        slot.character = PyBytes_AS_STRING(obj)[0];
        return true;
      }
      if (PyByteArray_Check(obj) && PyByteArray_GET_SIZE(obj) == 1) {
        slot.character = PyByteArray_AS_STRING(obj)[0];
        return true;
      }
      return unit_error(p, position, "a byte string of length 1", obj);
    case UnitCode::Buffer:
      if (PyObject_GetBuffer(obj, &slot.view, PyBUF_SIMPLE) != 0) return false;
      return contiguous_view(p, position, obj, slot);
    case UnitCode::WritableBuffer:
      if (PyObject_GetBuffer(obj, &slot.view, PyBUF_WRITABLE) != 0) {
        PyErr_Clear();
        return unit_error(p, position, "read-write bytes-like object", obj);
      }
      return contiguous_view(p, position, obj, slot);
    case UnitCode::Object:
      return true;
    case UnitCode::ObjectOfClass:
      if (obj == Py_None && p.units[i].none_is_absent) {
        slot.object = nullptr;
        return true;
      }
      if (PyType_IsSubtype(Py_TYPE(obj), p.units[i].cls)) return true;
      return unit_error(p, position, p.units[i].cls->tp_name, obj);
  }
  return true;
}

namespace {

bool same_keyword(PyObject *given, const Unit &unit) {
  if (given == unit.name) return true;  // interned: the common case
  return PyUnicode_Compare(given, unit.name) == 0;
}

// The value given by keyword for unit i, or nullptr.
PyObject *keyword_value(const Unit &unit, PyObject *kwnames, PyObject *const *values) {
  const Py_ssize_t n = PyTuple_GET_SIZE(kwnames);
  // Identity is tried against all names before any text is compared, since keywords written in
  // source are normally interned. The second pass catches names built at run time, as in a
  // dictionary passed with **. The value returned is borrowed.
  for (Py_ssize_t k = 0; k < n; k++)
    if (PyTuple_GET_ITEM(kwnames, k) == unit.name) return values[k];
  for (Py_ssize_t k = 0; k < n; k++)
    if (same_keyword(PyTuple_GET_ITEM(kwnames, k), unit)) return values[k];
  return nullptr;
}

const char *fname_or_function(const Parser &p) { return p.fname ? p.fname : "function"; }
const char *parens(const Parser &p) { return p.fname ? "()" : ""; }

// With three units and four arguments this reads "takes at most 3 arguments (4 given)"; when all
// four came by keyword it reads "3 keyword arguments".
bool too_many(const Parser &p, Py_ssize_t nargs, Py_ssize_t given) {
  PyErr_Format(PyExc_TypeError, "%.200s%s takes at most %d %sargument%s (%zd given)",
               fname_or_function(p), parens(p), p.n_units, nargs == 0 ? "keyword " : "",
               p.n_units == 1 ? "" : "s", given);
  return false;
}

}  // namespace

// args holds the positional values followed by the keyword values, so the value of kwnames[k] is
// args[nargs + k]. On failure some slots may already be filled, buffers included; the caller's
// Bound releases those.
bool Parser::parse_any(PyObject *const *args, Py_ssize_t nargs, PyObject *kwnames,
                       Slot *slots) const {
  const Py_ssize_t nkw = kwnames ? PyTuple_GET_SIZE(kwnames) : 0;
  // Must come first: it keeps nargs within n_units, and the loops below index units and slots by
  // it.
  if (nargs + nkw > n_units) return too_many(*this, nargs, nargs + nkw);
  // Defaults go in before binding, and a keyword found later overwrites them. With "width=-1" left
  // out, the slot ends with integer -1 and a null object. The union member must match the unit's
  // code, since converters read only that one.
  for (int i = static_cast<int>(nargs); i < n_units; i++) {
    if (!units[i].has_default) continue;
    if (units[i].code == UnitCode::Double) slots[i].number = units[i].number_default;
    else slots[i].integer = units[i].integer_default;
  }
  Py_ssize_t keywords_left = nkw;
  for (int i = 0; i < n_units; i++) {
    PyObject *current = nullptr;
    if (i < nargs) {
      current = args[i];
    } else if (keywords_left) {
      current = keyword_value(units[i], kwnames, args + nargs);
      if (current) keywords_left--;
    }
    if (current) {
      if (!convert_unit(*this, i, current, slots[i])) return false;
      continue;
    }
    // Reported before unknown keywords: a misspelt name for a required argument raises the missing
    // argument, not the misspelling.
    if (i < n_required) {
      PyErr_Format(PyExc_TypeError, "%.200s%s missing required argument '%s' (pos %d)",
                   fname_or_function(*this), parens(*this), units[i].keyword, i + 1);
      return false;
    }
    // The remaining units are optional and no keyword is waiting for them, so the defaults already
    // written stand.
    if (!keywords_left) return true;
  }
  // A keyword left over either repeats a positional argument or matches no unit. For units a and
  // optional b, f(1, a=2) binds a by position and finds nothing for b; the loop below then reports
  // 'a' given by name and position (1).
  if (keywords_left > 0) {
    for (Py_ssize_t i = 0; i < nargs; i++) {
      if (keyword_value(units[i], kwnames, args + nargs)) {
        PyErr_Format(PyExc_TypeError, "argument for %.200s%s given by name ('%s') and position (%d)",
                     fname_or_function(*this), parens(*this), units[i].keyword,
                     static_cast<int>(i + 1));
        return false;
      }
    }
    for (Py_ssize_t k = 0; k < nkw; k++) {
      PyObject *given = PyTuple_GET_ITEM(kwnames, k);
      bool known = false;
      for (int i = 0; i < n_units && !known; i++) known = same_keyword(given, units[i]);
      if (!known) {
        PyErr_Format(PyExc_TypeError, "'%U' is an invalid keyword argument for %.200s%s", given,
                     fname_or_function(*this), parens(*this));
        return false;
      }
    }
  }
  return true;
}

// Rearranges a tp_init call into the layout parse expects, positional values then keyword values
// with a tuple of names, so both ways of calling __init__ share one parser and its texts.
bool Parser::parse_tuple(PyObject *args, PyObject *kwargs, Slot *slots) const {
  const Py_ssize_t nargs = args ? PyTuple_GET_SIZE(args) : 0;
  const Py_ssize_t nkw = kwargs ? PyDict_GET_SIZE(kwargs) : 0;
  if (nkw == 0) return parse(args ? &PyTuple_GET_ITEM(args, 0) : nullptr, nargs, nullptr, slots);
  // Checked before values is filled: a parser has at most 8 units, so what passes fits the 16
  // entries.
  if (nargs + nkw > n_units) return too_many(*this, nargs, nargs + nkw);
  PyObject *values[16];
  for (Py_ssize_t i = 0; i < nargs; i++) values[i] = PyTuple_GET_ITEM(args, i);
  PyRef names(PyTuple_New(nkw));
  if (!names) return false;
  Py_ssize_t pos = 0, k = 0;
  PyObject *key, *value;
  while (PyDict_Next(kwargs, &pos, &key, &value)) {
    if (!PyUnicode_Check(key)) {
      PyErr_SetString(PyExc_TypeError, "keywords must be strings");
      return false;
    }
    // The dictionary lends its key while PyTuple_SET_ITEM takes over a reference, so one is added
    // for the tuple. The values stay borrowed.
    Py_INCREF(key);
    PyTuple_SET_ITEM(names.get(), k, key);
    values[nargs + k++] = value;
  }
  // The slots borrow from args and kwargs, which outlive the call.
  return parse(values, nargs, names.get(), slots);
}

// True only for a wrapper that has its object and is called with no arguments, when __init__ has
// nothing to do.
bool gate_has_gobject(PyObject *self, Py_ssize_t nargs, PyObject *kwargs) {
  if (!pyfenk_has_gobject(self)) return false;
  // kwargs need not be a dictionary: the METH_FASTCALL wrappers pass Py_True to say that keywords
  // were given. An empty dictionary counts as none.
  const bool has_keywords = kwargs && (!PyDict_Check(kwargs) || PyDict_GET_SIZE(kwargs) > 0);
  return nargs == 0 && !has_keywords;
}

bool gtype_arg(PyObject *obj, GType *type) {
  *type = 0;
  if (obj && PyUnicode_Check(obj) && !pyfenk_c_text(obj, nullptr)) return false;
  *type = obj ? pyg_type_from_object(obj) : 0;
  if (!*type && !PyErr_Occurred())
    PyErr_SetString(PyExc_TypeError, "could not get typecode from object");
  return *type != 0;
}

bool boxed_arg(const Slot &s, GType type, const Unit &u, bool allow_none, gpointer *boxed) {
  if (allow_none && (!s.object || s.object == Py_None)) {
    *boxed = nullptr;
    return true;
  }
  // A wrapper of the right type whose pointer is null is refused with the same TypeError as a
  // wrong type. The pointer handed out still belongs to the wrapper.
  if (s.object && pyg_boxed_check(s.object, type) && pyg_boxed_get_ptr(s.object)) {
    *boxed = pyg_boxed_get_ptr(s.object);
    return true;
  }
  PyErr_Format(PyExc_TypeError, "%s should be a %s%s", u.keyword, g_type_name(type),
               allow_none ? " or None" : "");
  return false;
}

// --------------------------------------------------------------- rows

Method loose(const char *name, PyCFunction body, int flags, const char *signature,
             const char *summary, const char *returns, std::initializer_list<const char *> annotations) {
  Method m{};
  m.name = name;
  m.named = named::fenk;
  m.function = body;
  m.flags = flags;
  m.signature = signature;
  m.summary = summary;
  m.returns = returns;
  size_t i = 0;
  for (const char *a : annotations)
    if (i < 8) m.annotations[i++] = a;
  return m;
}

Method properties_row(const Keyword *keywords, const char *const *properties,
                      const char *const *annotations, size_t n, const char *summary,
                      PyCFunction fast, InitFunction init, Parser **parser) {
  Method m{};
  m.name = "__init__";
  m.parsed = true;
  m.named = named::module;
  for (size_t i = 0; i < n && i < 8; i++) {
    m.keywords[i] = keywords[i];
    m.args[i] = arg_info<Any>();
    m.properties[i] = properties[i];
    m.annotations[i] = annotations[i];
  }
  m.n_args = static_cast<int>(n);
  m.function = fast;
  m.flags = METH_FASTCALL | METH_KEYWORDS;
  m.parser = parser;
  m.init = init;
  m.summary = summary;
  return m;
}

Method annotated(Method m, std::initializer_list<const char *> annotations) {
  size_t i = 0;
  for (const char *a : annotations) {
    // A null entry keeps the converter's own type but still takes its place: {nullptr,
    // "Gtk.Widget"} changes only the second argument.
    if (i < 8 && a) m.annotations[i] = a;
    i++;
  }
  return m;
}

KeywordSpec keyword_spec(const char *spec) {
  KeywordSpec parts{"", nullptr, false, false};
  if (*spec == '|') {
    parts.bar_before = true;
    spec++;
  }
  const char *eq = strchr(spec, '=');
  size_t length = eq ? static_cast<size_t>(eq - spec) : strlen(spec);
  if (!eq && length > 0 && spec[length - 1] == '|') {
    parts.bar_after = true;
    length--;
  }
  parts.name.assign(spec, length);
  if (eq) parts.default_text = eq + 1;
  return parts;
}

std::string spelled_name(const Method &m, const char *module, const char *prefix,
                         const char *owner, const char *gtype) {
  const std::string method = m.name;
  switch (m.named.style) {
    case Spelling::Fenk:
      return owner ? std::string(prefix) + "." + owner + "." + method : method;
    case Spelling::Module:
      return std::string(module) + "." + (owner ? std::string(owner) + "." : "") + method;
    case Spelling::GType:
      return (gtype ? std::string(gtype) + "." : "") + method;
    case Spelling::ModuleGType:
      return std::string(module) + "." + (gtype ? std::string(gtype) + "." : "") + method;
    case Spelling::Bare:
      return method;
    case Spelling::Exactly:
      return m.named.text ? m.named.text : method;
  }
  return method;
}

std::string derived_format(const Method &m, const std::string &name) {
  std::string format;
  for (int i = 0; i < m.n_args; i++) {
    const KeywordSpec spec = keyword_spec(m.keywords[i].spec);
    if (spec.bar_before) format += '|';
    format += m.args[i].unit;
    if (spec.bar_after) format += '|';
  }
  return format + ":" + name;
}

}  // namespace pyfenk
