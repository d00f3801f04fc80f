// Records made ready for Python: the parser of each (from its format and
// keywords, checked against its converters), its doc string and signature,
// and the records as data for the module's tools.
#include "recordsetup.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace pyfenk {

namespace {

// ------------------------------------------------------ building parsers

// The keyword of a record's spec without its default ("width=-1").
std::string keyword_name(const char *spec) {
  const char *eq = strchr(spec, '=');
  return eq ? std::string(spec, eq - spec) : std::string(spec);
}

bool unit_code(const std::string &code, UnitCode *out) {
  static const struct { const char *text; UnitCode code; } codes[] = {
      {"i", UnitCode::Int}, {"L", UnitCode::LongLong}, {"d", UnitCode::Double},
      {"s", UnitCode::String}, {"z", UnitCode::StringOrNone}, {"c", UnitCode::Char},
      {"y*", UnitCode::Buffer}, {"w*", UnitCode::WritableBuffer}, {"O", UnitCode::Object}, {"O!", UnitCode::ObjectOfClass},
  };
  for (const auto &c : codes)
    if (code == c.text) {
      *out = c.code;
      return true;
    }
  return false;
}

// The parser of one record, checked against its converters: a format unit
// that is not its converter's, or a keyword too few or too many, fails
// the import with the record's name.
Parser *build_parser(const Method &m, GType owner, const std::string &key) {
  // Lives for the process once built, as the method does.
  auto p = std::make_unique<Parser>();
  p->owner = owner;
  p->record = &m;
  if (!m.format) p->fname = g_strdup(key.c_str());
  if (m.format) {
    const char *colon = strchr(m.format, ':');
    p->fname = colon ? g_strdup(colon + 1) : nullptr;
    int n = 0;
    bool optional = false;
    for (const char *c = m.format; *c && *c != ':' && *c != ';';) {
      if (*c == '|') {
        optional = true;
        c++;
        continue;
      }
      std::string code(1, *c++);
      while (*c == '*' || *c == '!' || *c == '#') code += *c++;
      if (n >= 8 || !unit_code(code, &p->units[n].code) || n >= m.n_args ||
          code != m.args[n].unit) {
        PyErr_Format(PyExc_SystemError, "%s: format unit %d (%s) is not its converter's",
                     key.c_str(), n + 1, code.c_str());
        return nullptr;
      }
      if (!optional) p->n_required = n + 1;
      n++;
    }
    p->n_units = n;
  }
  int n_keywords = 0;
  while (n_keywords < 8 && m.keywords[n_keywords].spec) n_keywords++;
  if (p->n_units != m.n_args || n_keywords != m.n_args) {
    PyErr_Format(PyExc_SystemError, "%s: %d format units, %d converters, %d keywords",
                 key.c_str(), p->n_units, m.n_args, n_keywords);
    return nullptr;
  }
  for (int i = 0; i < p->n_units; i++) {
    Unit &u = p->units[i];
    u.keyword = g_strdup(keyword_name(m.keywords[i].spec).c_str());
    u.name = PyUnicode_InternFromString(u.keyword);
    if (!u.name) return nullptr;
    const char *eq = strchr(m.keywords[i].spec, '=');
    if (eq && strcmp(eq + 1, "None") == 0 && u.code == UnitCode::ObjectOfClass &&
        i >= p->n_required)
      u.none_is_absent = true;
    u.file_name = m.args[i].file_name;
    const bool number = u.code == UnitCode::Int || u.code == UnitCode::LongLong ||
                        u.code == UnitCode::Double;
    if (eq && number) {
      char *end = nullptr;
      const bool truth = strcmp(eq + 1, "True") == 0, falsehood = strcmp(eq + 1, "False") == 0;
      if (u.code == UnitCode::Double) u.number_default = g_ascii_strtod(eq + 1, &end);
      else if (truth || falsehood) u.integer_default = truth, end = const_cast<char *>("");
      else u.integer_default = g_ascii_strtoll(eq + 1, &end, 10);
      if (!end || *end || end == eq + 1 || i < p->n_required) {
        PyErr_Format(PyExc_SystemError, "%s: the default of %s is no number of an optional unit",
                     key.c_str(), u.keyword);
        return nullptr;
      }
      u.has_default = true;
    }
    if (u.code == UnitCode::ObjectOfClass) {
      if (m.args[i].class_slot) u.cls = m.args[i].class_slot();
      else if (m.args[i].class_type) u.cls = pygobject_lookup_class(m.args[i].class_type());
      if (!u.cls) {
        if (!PyErr_Occurred())
          PyErr_Format(PyExc_SystemError, "%s: no class for argument %d", key.c_str(), i + 1);
        return nullptr;
      }
    }
  }
  return p.release();
}


// ------------------------------------------------------- documentation

struct Documented {
  const Method *method;
  const char **doc;     // where its doc string goes: its PyMethodDef's, or a class's
  Parser *parser;       // nullptr: a loose record
  std::string key;      // "Ruler.set_range", "fenk_zoom_model_zoom_step"
  GType owner;          // G_TYPE_INVALID for module functions
  Reach reach;
  std::string name;     // heads the signature: the record's, or the class's
  const char *lead;     // Reach::Class: the class's line
  bool exported = true; // false for a second doc string of a record (its class's)
};

// Never destroyed: the module's methods live as long as the process, and
// what they point to must stay reachable for the leak checks.
std::vector<Documented> &documented() {
  static auto *records = new std::vector<Documented>();
  return *records;
}

bool is_identifier(const std::string &name) {
  if (name.empty() || g_ascii_isdigit(name[0])) return false;
  for (char c : name)
    if (!g_ascii_isalnum(c) && c != '_') return false;
  return true;
}

std::string repr_of(PyObject *owned) {
  PyRef obj(owned);
  PyRef repr(obj ? PyObject_Repr(obj.get()) : nullptr);
  const char *text = repr ? PyUnicode_AsUTF8(repr.get()) : nullptr;
  std::string result = text ? text : "None";
  PyErr_Clear();
  return result;
}

// A property's default as a Python literal, for the signature.
std::string property_default(GType owner, const char *property) {
  if (!property || !G_TYPE_IS_OBJECT(owner)) return "None";
  auto *klass = static_cast<GObjectClass *>(g_type_class_ref(owner));
  GParamSpec *pspec = g_object_class_find_property(klass, property);
  std::string text = "None";
  if (pspec) {
    const GValue *v = g_param_spec_get_default_value(pspec);
    if (G_VALUE_HOLDS_DOUBLE(v)) text = repr_of(PyFloat_FromDouble(g_value_get_double(v)));
    else if (G_VALUE_HOLDS_FLOAT(v)) text = repr_of(PyFloat_FromDouble(g_value_get_float(v)));
    else if (G_VALUE_HOLDS_BOOLEAN(v)) text = g_value_get_boolean(v) ? "True" : "False";
    else if (G_VALUE_HOLDS_INT(v)) text = std::to_string(g_value_get_int(v));
    else if (G_VALUE_HOLDS_UINT(v)) text = std::to_string(g_value_get_uint(v));
    else if (G_VALUE_HOLDS_ENUM(v)) text = std::to_string(g_value_get_enum(v));
    else if (G_VALUE_HOLDS_FLAGS(v)) text = std::to_string(g_value_get_flags(v));
    else if (G_VALUE_HOLDS_STRING(v) && g_value_get_string(v))
      text = repr_of(PyUnicode_FromString(g_value_get_string(v)));
  }
  g_type_class_unref(klass);
  return text;
}

struct ArgText {
  std::string keyword, annotation, default_text;  // default empty: required
};

std::vector<ArgText> arg_texts(const Documented &d) {
  std::vector<ArgText> args;
  const Method &m = *d.method;
  if (!d.parser) {
    for (int i = 0; i < 8 && m.annotations[i]; i++) args.push_back({"", m.annotations[i], ""});
    return args;
  }
  for (int i = 0; i < d.parser->n_units; i++) {
    const Unit &u = d.parser->units[i];
    ArgText a;
    a.keyword = u.keyword;
    a.annotation = m.annotations[i] ? m.annotations[i] : m.args[i].annotation(u);
    const char *eq = strchr(m.keywords[i].spec, '=');
    if (eq) a.default_text = eq + 1;
    else if (i >= d.parser->n_required)
      a.default_text = m.properties[i] ? property_default(d.owner, m.properties[i]) : "None";
    args.push_back(a);
  }
  return args;
}

std::string returns_text(const Method &m) {
  if (m.returns) return m.returns;
  if (m.returns_of) return m.returns_of();
  return "";
}

// The parameters after the first, as the signature writes them
// (", /, lower, upper)").
std::string parameters_text(const Method &m, const std::vector<ArgText> &args) {
  if (m.signature) return m.signature;
  if (args.empty()) return ", /)";
  bool nameable = true;
  for (const ArgText &a : args) nameable = nameable && is_identifier(a.keyword);
  // A keyword no identifier can name ("stock-id"): only that it takes arguments.
  if (!nameable) return ", /, *args, **kwargs)";
  std::string text = ", /";
  for (const ArgText &a : args)
    text += ", " + a.keyword + (a.default_text.empty() ? "" : "=" + a.default_text);
  return text + ")";
}

std::string signature_text(const Documented &d, const std::vector<ArgText> &args) {
  std::string rest = parameters_text(*d.method, args);
  if (d.reach != Reach::Class)
    return std::string("(") + (d.reach == Reach::Module ? "$module" : "$self") + rest;
  // The class's own call names no instance: "(width, height)".
  for (const char *first : {", /", ", "})
    if (rest.rfind(first, 0) == 0) rest.erase(0, strlen(first));
  return "(" + rest;
}

std::string build_doc(const Documented &d) {
  const Method &m = *d.method;
  std::vector<ArgText> args = arg_texts(d);
  std::string doc = d.name + signature_text(d, args) + "\n--\n\n";
  if (d.lead) doc += std::string(d.lead) + "\n\n";
  if (m.summary) doc += std::string(m.summary) + "\n";
  std::string arguments;
  for (const ArgText &a : args) {
    if (a.keyword.empty()) continue;
    arguments += "  " + a.keyword + ": " + a.annotation +
                 (a.default_text.empty() ? "" : ", optional") + "\n";
  }
  if (!arguments.empty()) doc += "\nArguments:\n" + arguments;
  std::string returns = returns_text(m);
  if (strcmp(m.name, "__init__") != 0 && d.reach != Reach::Class)
    doc += "\nReturns: " + (returns.empty() ? std::string("None") : returns) + "\n";
  return doc;
}

PyObject *tuple_of(const std::vector<std::string> &texts, bool empty_is_none) {
  PyObject *tuple = PyTuple_New(static_cast<Py_ssize_t>(texts.size()));
  for (size_t i = 0; tuple && i < texts.size(); i++) {
    PyObject *item = empty_is_none && texts[i].empty() ? Py_NewRef(Py_None)
                                                       : PyUnicode_FromString(texts[i].c_str());
    if (!item) {
      Py_DECREF(tuple);
      return nullptr;
    }
    PyTuple_SET_ITEM(tuple, static_cast<Py_ssize_t>(i), item);
  }
  return tuple;
}

// _fenkui._argument_specs[key] = (format, keywords, classes) and
// _fenkui._records[key] = {...}: what the tools read.
bool export_record(PyObject *specs, PyObject *records, const Documented &d) {
  const Method &m = *d.method;
  std::vector<ArgText> args = arg_texts(d);
  std::vector<std::string> keywords, annotations, defaults;
  for (const ArgText &a : args) {
    if (d.parser) keywords.push_back(a.keyword);
    annotations.push_back(a.annotation);
    defaults.push_back(a.default_text);
  }
  PyRef keyword_tuple(tuple_of(keywords, false));
  PyRef annotation_tuple(tuple_of(annotations, false));
  PyRef default_tuple(tuple_of(defaults, true));
  PyRef classes(PyTuple_New(static_cast<Py_ssize_t>(keywords.size())));
  if (!keyword_tuple || !annotation_tuple || !default_tuple || !classes) return false;
  for (size_t i = 0; i < keywords.size(); i++) {
    PyTypeObject *cls = d.parser->units[i].cls;
    PyTuple_SET_ITEM(classes.get(), static_cast<Py_ssize_t>(i),
                     Py_NewRef(cls ? reinterpret_cast<PyObject *>(cls) : Py_None));
  }
  if (d.parser && m.format) {
    PyRef spec(Py_BuildValue("(sOO)", m.format, keyword_tuple.get(), classes.get()));
    if (!spec || PyDict_SetItemString(specs, d.key.c_str(), spec.get()) < 0) return false;
  }
  std::vector<std::string> file_names;  // units encoded as os.fsencode does
  for (size_t i = 0; i < keywords.size(); i++)
    if (d.parser->units[i].file_name) file_names.push_back(keywords[i]);
  PyRef file_name_tuple(tuple_of(file_names, false));
  if (!file_name_tuple) return false;
  std::string returns = returns_text(m);
  PyRef record(Py_BuildValue("{s:z,s:O,s:O,s:O,s:z,s:z,s:z,s:O}", "format", m.format, "keywords",
                             keyword_tuple.get(), "annotations", annotation_tuple.get(),
                             "defaults", default_tuple.get(), "summary", m.summary, "returns",
                             returns.empty() ? nullptr : returns.c_str(), "signature",
                             m.signature, "file_names", file_name_tuple.get()));
  return record && PyDict_SetItemString(records, d.key.c_str(), record.get()) == 0;
}


}  // namespace

// ------------------------------------------------------------ interface

std::string annotation_of(PyTypeObject *cls) {
  if (!cls) return "object";
  auto *obj = reinterpret_cast<PyObject *>(cls);
  PyRef module(PyObject_GetAttrString(obj, "__module__"));
  PyRef qualname(PyObject_GetAttrString(obj, "__qualname__"));
  PyErr_Clear();
  std::string name = qualname && PyUnicode_Check(qualname.get()) ? PyUnicode_AsUTF8(qualname.get())
                                                                 : cls->tp_name;
  if (!module || !PyUnicode_Check(module.get())) return name;
  std::string mod = PyUnicode_AsUTF8(module.get());
  if (mod == "builtins" || mod == "fenkui" || mod == "_fenkui") return name;
  for (const char *prefix : {"gi.repository.", "gi.overrides."})
    if (mod.rfind(prefix, 0) == 0) mod = mod.substr(strlen(prefix));
  return mod + "." + name;
}

std::string annotation_of(GType type) {
  if (G_TYPE_IS_ENUM(type) || G_TYPE_IS_FLAGS(type)) {
    PyRef wrapper(pyg_type_wrapper_new(type));
    PyRef pytype(wrapper ? PyObject_GetAttrString(wrapper.get(), "pytype") : nullptr);
    PyErr_Clear();
    if (pytype && PyType_Check(pytype.get()))
      return annotation_of(reinterpret_cast<PyTypeObject *>(pytype.get()));
  } else {
    PyTypeObject *cls = pygobject_lookup_class(type);
    PyErr_Clear();
    if (cls) return annotation_of(cls);
  }
  // A GType Python has not met yet: its C name split as gi names it.
  std::string name = g_type_name(type);
  for (const char *ns : {"GdkPixbuf", "Gtk", "Gdk", "Pango"})
    if (name.rfind(ns, 0) == 0) return std::string(ns) + "." + name.substr(strlen(ns));
  return name;
}


bool prepare_record(const Method &m, const std::string &key, GType owner, Reach reach,
                    PyMethodDef *def, const char **doc, const char *name, const char *lead) {
  Parser *parser = nullptr;
  if (m.parser) {
    if (*m.parser) {
      PyErr_Format(PyExc_SystemError, "%s: its wrapper already serves another record",
                   key.c_str());
      return false;
    }
    parser = build_parser(m, owner, key);
    if (!parser) return false;
    *m.parser = parser;
  }
  if (def) *def = PyMethodDef{m.name, m.function, m.flags, nullptr};
  documented().push_back({&m, doc, parser, key, owner, reach, name ? name : m.name, lead});
  return true;
}

bool document_as_class(const Method &m, const char **doc, const char *name, const char *lead) {
  for (const Documented &d : documented()) {
    if (d.method != &m) continue;
    Documented copy = d;
    copy.doc = doc;
    copy.reach = Reach::Class;
    copy.name = name;
    copy.lead = lead;
    copy.exported = false;
    documented().push_back(copy);
    return true;
  }
  PyErr_Format(PyExc_SystemError, "%s: the record is not prepared", name);
  return false;
}

bool add_function(PyObject *module, const Method &m) {
  auto *def = new PyMethodDef{};  // lives with the function
  if (!prepare_record(m, m.name, G_TYPE_INVALID, Reach::Module, def, &def->ml_doc)) return false;
  PyRef module_name(PyModule_GetNameObject(module));
  PyRef function(module_name ? PyCFunction_NewEx(def, module, module_name.get()) : nullptr);
  return function && PyModule_AddObjectRef(module, m.name, function.get()) == 0;
}

bool document_records(PyObject *module) {
  PyRef specs(PyDict_New()), records(PyDict_New());
  if (!specs || !records) return false;
  for (Documented &d : documented()) {
    *d.doc = g_strdup(build_doc(d).c_str());  // read by the descriptor when asked
    if (d.exported && !export_record(specs.get(), records.get(), d)) return false;
  }
  return PyModule_AddObjectRef(module, "_argument_specs", specs.get()) == 0 &&
         PyModule_AddObjectRef(module, "_records", records.get()) == 0;
}

}  // namespace pyfenk
