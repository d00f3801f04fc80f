// Records made ready for Python: the parser of each (from its converters'
// units and its keywords), its doc string and signature, and the records
// as data for the module's tools.
#include "recordsetup.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace pyfenk {

namespace {

// ------------------------------------------------------ building parsers

// The names the parsers' messages give records of this module (each
// module links its own copy of this code): see name_records.
const char *records_module = "fenkui";
const char *records_prefix = "Fenk";

// Compares the whole text, so "y*" and "O!" match only their own entries. A text the table lacks
// comes back as UnitCode::Object.
UnitCode unit_code(const std::string &code) {
  static const struct { const char *text; UnitCode code; } codes[] = {
      {"i", UnitCode::Int}, {"L", UnitCode::LongLong}, {"d", UnitCode::Double},
      {"s", UnitCode::String}, {"z", UnitCode::StringOrNone}, {"c", UnitCode::Char},
      {"y*", UnitCode::Buffer}, {"w*", UnitCode::WritableBuffer}, {"O", UnitCode::Object}, {"O!", UnitCode::ObjectOfClass},
  };
  for (const auto &c : codes)
    if (code == c.text) return c.code;
  return UnitCode::Object;
}

// The parser of one record. Its units are its converters' own, one keyword
// each (the compiler has checked the count); what only the keywords' text
// says is checked here, failing the import with the record's name: a
// default that is no number of an optional number unit, a second bar.
// owner_name: the class's name (nullptr for a module function).
Parser *build_parser(const Method &m, GType owner, const char *owner_name, const std::string &key) {
  // Lives for the process once built, as the method does.
  auto p = std::make_unique<Parser>();
  p->owner = owner;
  p->record = &m;
  // A record without parsed arguments gets only owner, record and fname. Its name is the key as it
  // stands, and no format or units are filled in.
  if (!m.parsed) {
    p->fname = g_strdup(key.c_str());
    return p.release();
  }
  const char *gtype = owner_name && owner != G_TYPE_INVALID ? g_type_name(owner) : nullptr;
  const std::string name = spelled_name(m, records_module, records_prefix, owner_name, gtype);
  p->fname = g_strdup(name.c_str());
  p->format = g_strdup(derived_format(m, name).c_str());
  p->n_units = m.n_args;
  // Every argument counts as required until a bar says otherwise. With three keywords, a bar
  // before the second (i = 1) gives n_required = 1, and so does a bar after the first (i = 0,
  // stored as i + 1).
  p->n_required = m.n_args;
  int bars = 0;
  for (int i = 0; i < m.n_args; i++) {
    const KeywordSpec spec = keyword_spec(m.keywords[i].spec);
    if (spec.bar_before) p->n_required = i, bars++;
    if (spec.bar_after) p->n_required = i + 1, bars++;
  }
  if (bars > 1) {
    PyErr_Format(PyExc_SystemError, "%s: its keywords start the optional arguments twice",
                 key.c_str());
    return nullptr;
  }
  // A second pass, because the checks below compare i with n_required, which is final only once
  // every keyword has been looked at for a bar.
  for (int i = 0; i < p->n_units; i++) {
    Unit &u = p->units[i];
    const KeywordSpec spec = keyword_spec(m.keywords[i].spec);
    u.code = unit_code(m.args[i].unit);
    u.keyword = g_strdup(spec.name.c_str());
    // The parser holds this reference for as long as it lives. On failure Python's own exception
    // is already set, so none is raised here.
    u.name = PyUnicode_InternFromString(u.keyword);
    if (!u.name) return nullptr;
    const char *value = spec.default_text;
    // A written None on an optional argument that demands a class marks that None may be passed as
    // if the argument were left out. A required argument gets no such mark, even with the same
    // text.
    if (value && strcmp(value, "None") == 0 && u.code == UnitCode::ObjectOfClass &&
        i >= p->n_required)
      u.none_is_absent = true;
    u.file_name = m.args[i].file_name;
    const bool number = u.code == UnitCode::Int || u.code == UnitCode::LongLong ||
                        u.code == UnitCode::Double;
    if (value && number) {
      char *end = nullptr;
      // True and False are accepted for the integer units and stored as 1 and 0. Nothing is
      // scanned for them, so end is pointed at an empty string to pass the check below. A Double
      // unit has no such case: "True" there fails as no number.
      const bool truth = strcmp(value, "True") == 0, falsehood = strcmp(value, "False") == 0;
      if (u.code == UnitCode::Double) u.number_default = g_ascii_strtod(value, &end);
      else if (truth || falsehood) u.integer_default = truth, end = const_cast<char *>("");
      else u.integer_default = g_ascii_strtoll(value, &end, 10);
      // Rejects a text with something left after the number ("3px"), one where nothing was read
      // ("None" leaves end at value), and a default on a required argument.
      if (!end || *end || end == value || i < p->n_required) {
        PyErr_Format(PyExc_SystemError, "%s: the default of %s is no number of an optional unit",
                     key.c_str(), u.keyword);
        return nullptr;
      }
      u.has_default = true;
    }
    if (u.code == UnitCode::ObjectOfClass) {
      // class_slot is preferred. Otherwise the class is looked up from its GType, which must
      // already have a Python class at this point or the import fails.
      if (m.args[i].class_slot) u.cls = m.args[i].class_slot();
      else if (m.args[i].class_type) u.cls = pygobject_lookup_class(m.args[i].class_type());
      if (!u.cls) {
        // An exception the lookup left is kept, as it tells more than the general message.
        // Arguments are counted from 1 in the text.
        if (!PyErr_Occurred())
          PyErr_Format(PyExc_SystemError, "%s: no class for argument %d", key.c_str(), i + 1);
        return nullptr;
      }
    }
  }
  // Ownership passes to the caller here. On the error returns above, the unique_ptr deletes the
  // Parser instead.
  return p.release();
}

// ------------------------------------------------------- documentation

struct Documented {
  // Held by address, not copied. document_as_class finds a record by comparing this pointer, so
  // the Method must stay where it is.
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

// ASCII letters, digits and underscores only, with no leading digit. The empty keyword of a loose
// record's argument fails too, which parameters_text relies on.
bool is_identifier(const std::string &name) {
  if (name.empty() || g_ascii_isdigit(name[0])) return false;
  for (char c : name)
    if (!g_ascii_isalnum(c) && c != '_') return false;
  return true;
}

// Takes over the reference it is given, so callers can pass a freshly made object directly. A null
// object or a failing repr gives "None", and the exception is cleared so that writing
// documentation does not fail for it.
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
  // The type check must come before the cast below. G_TYPE_INVALID, which module functions have,
  // also ends here.
  if (!property || !G_TYPE_IS_OBJECT(owner)) return "None";
  // Taking a reference creates the class if nothing has used it yet, and its properties exist only
  // after that. The unref below balances it on the single way out.
  auto *klass = static_cast<GObjectClass *>(g_type_class_ref(owner));
  GParamSpec *pspec = g_object_class_find_property(klass, property);
  std::string text = "None";
  if (pspec) {
    const GValue *v = g_param_spec_get_default_value(pspec);
    // Goes through Python's float so that the text is its repr: 1.0 is written "1.0", where
    // std::to_string would give "1.000000". Enums and flags are written as plain numbers, and a
    // value of a kind not listed, or a null string, stays "None".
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
    // A loose record has no units to walk, so its annotations are read up to the first null, eight
    // at most. Their keywords stay empty.
    for (int i = 0; i < 8 && m.annotations[i]; i++) args.push_back({"", m.annotations[i], ""});
    return args;
  }
  for (int i = 0; i < d.parser->n_units; i++) {
    const Unit &u = d.parser->units[i];
    ArgText a;
    a.keyword = u.keyword;
    // An annotation written in the record wins over the one its converter derives from the unit,
    // which may depend on the class found by build_parser.
    a.annotation = m.annotations[i] ? m.annotations[i] : m.args[i].annotation(u);
    // A default written with the keyword comes first. Without one, an optional argument shows its
    // property's default, or "None" when it has no property. A required argument keeps the empty
    // text that marks it as required.
    const char *written = keyword_spec(m.keywords[i].spec).default_text;
    if (written) a.default_text = written;
    else if (i >= d.parser->n_required)
      a.default_text = m.properties[i] ? property_default(d.owner, m.properties[i]) : "None";
    args.push_back(a);
  }
  return args;
}

// A fixed text wins over one computed by returns_of. Empty means nothing was declared, which
// build_doc writes as "None" and export_record stores as None.
std::string returns_text(const Method &m) {
  if (m.returns) return m.returns;
  if (m.returns_of) return m.returns_of();
  return "";
}

// The parameters after the first, as the signature writes them
// (", /, lower, upper)").
std::string parameters_text(const Method &m, const std::vector<ArgText> &args) {
  // A signature written by hand is used as it is. It follows "$self" or "$module" directly, so it
  // has to bring its own leading ", /" and the closing parenthesis.
  if (m.signature) return m.signature;
  if (args.empty()) return ", /)";
  // One keyword that fails is enough to give up naming them all. Loose records with annotations
  // always end there, as their keywords are empty.
  bool nameable = true;
  for (const ArgText &a : args) nameable = nameable && is_identifier(a.keyword);
  // A keyword no identifier can name ("stock-id"): only that it takes arguments.
  if (!nameable) return ", /, *args, **kwargs)";
  // A required lower and a step with default 1 give ", /, lower, step=1)".
  std::string text = ", /";
  for (const ArgText &a : args)
    text += ", " + a.keyword + (a.default_text.empty() ? "" : "=" + a.default_text);
  return text + ")";
}

std::string signature_text(const Documented &d, const std::vector<ArgText> &args) {
  // For a class the two prefixes are removed in turn: ", /, width, height)" becomes ", width,
  // height)", then "width, height)", and the result is "(width, height)". With no arguments, ",
  // /)" becomes ")" and the result is "()".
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
  // The name, the signature and the "--" line form the layout from which CPython takes
  // __text_signature__. It removes that part from __doc__, so the name must be the method's or
  // class's own and the separator must stay exact.
  std::string doc = d.name + signature_text(d, args) + "\n--\n\n";
  if (d.lead) doc += std::string(d.lead) + "\n\n";
  if (m.summary) doc += std::string(m.summary) + "\n";
  std::string arguments;
  for (const ArgText &a : args) {
    // A loose record's arguments have no keyword to list. If all are skipped, the heading is left
    // out as well.
    if (a.keyword.empty()) continue;
    arguments += "  " + a.keyword + ": " + a.annotation +
                 (a.default_text.empty() ? "" : ", optional") + "\n";
  }
  if (!arguments.empty()) doc += "\nArguments:\n" + arguments;
  std::string returns = returns_text(m);
  // Constructors and class calls get no Returns line. Any other record has one, with "None" when
  // nothing was declared.
  if (strcmp(m.name, "__init__") != 0 && d.reach != Reach::Class)
    doc += "\nReturns: " + (returns.empty() ? std::string("None") : returns) + "\n";
  return doc;
}

PyObject *tuple_of(const std::vector<std::string> &texts, bool empty_is_none) {
  PyObject *tuple = PyTuple_New(static_cast<Py_ssize_t>(texts.size()));
  for (size_t i = 0; tuple && i < texts.size(); i++) {
    // PyTuple_SET_ITEM takes over a reference, so None needs a new one of its own. With
    // empty_is_none, an empty default, meaning a required argument, becomes None and can be told
    // from a real default text.
    PyObject *item = empty_is_none && texts[i].empty() ? Py_NewRef(Py_None)
                                                       : PyUnicode_FromString(texts[i].c_str());
    if (!item) {
      // Releasing the half-filled tuple also releases the items already placed in it.
      Py_DECREF(tuple);
      return nullptr;
    }
    PyTuple_SET_ITEM(tuple, static_cast<Py_ssize_t>(i), item);
  }
  return tuple;
}

const char *until_name(Until until) {
  switch (until) {
    case Until::Call: return "call";
    case Until::Destroyed: return "destroyed";
    case Until::Finalized: return "finalized";
    case Until::Replaced: return "replaced";
  }
  return "";
}

// ((what, key or None, until, reference), ...) of what a record keeps.
PyObject *keeps_tuple(const Method &m) {
  PyObject *tuple = PyTuple_New(m.n_keeps);
  for (int i = 0; tuple && i < m.n_keeps; i++) {
    const Keep &k = m.keeps[i];
    // "z" turns a null key into None, and "O" takes its own reference to True or False.
    PyObject *item = Py_BuildValue("(szsO)", k.what, k.key, until_name(k.until),
                                   k.reference ? Py_True : Py_False);
    if (!item) {
      Py_DECREF(tuple);
      return nullptr;
    }
    PyTuple_SET_ITEM(tuple, i, item);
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
    // A loose record exports no keywords, so its keywords and classes are empty tuples while its
    // annotations are still listed.
    if (d.parser) keywords.push_back(a.keyword);
    annotations.push_back(a.annotation);
    defaults.push_back(a.default_text);
  }
  PyRef keyword_tuple(tuple_of(keywords, false));
  PyRef annotation_tuple(tuple_of(annotations, false));
  PyRef default_tuple(tuple_of(defaults, true));
  PyRef classes(PyTuple_New(static_cast<Py_ssize_t>(keywords.size())));
  if (!keyword_tuple || !annotation_tuple || !default_tuple || !classes) return false;
  // Keywords were added once for each unit and in the same order, so index i names the same
  // argument in both. Without a parser the loop does not run, which keeps d.parser from being read
  // when null.
  for (size_t i = 0; i < keywords.size(); i++) {
    PyTypeObject *cls = d.parser->units[i].cls;
    PyTuple_SET_ITEM(classes.get(), static_cast<Py_ssize_t>(i),
                     Py_NewRef(cls ? reinterpret_cast<PyObject *>(cls) : Py_None));
  }
  const char *format = d.parser ? d.parser->format : nullptr;
  // Without a format there is no entry in _argument_specs. The record still goes into _records,
  // with None as its format.
  if (format) {
    PyRef spec(Py_BuildValue("(sOO)", format, keyword_tuple.get(), classes.get()));
    if (!spec || PyDict_SetItemString(specs, d.key.c_str(), spec.get()) < 0) return false;
  }
  std::vector<std::string> file_names;  // units encoded as os.fsencode does
  for (size_t i = 0; i < keywords.size(); i++)
    if (d.parser->units[i].file_name) file_names.push_back(keywords[i]);
  PyRef file_name_tuple(tuple_of(file_names, false));
  if (!file_name_tuple) return false;
  std::string returns = returns_text(m);
  PyRef keeps(keeps_tuple(m));
  if (!keeps) return false;
  PyRef record(Py_BuildValue("{s:s,s:z,s:O,s:O,s:O,s:z,s:z,s:z,s:O,s:O}", "kind",
                             d.reach == Reach::Module ? "function" : "method", "format", format,
                             "keywords", keyword_tuple.get(), "annotations",
                             annotation_tuple.get(), "defaults", default_tuple.get(), "summary",
                             m.summary, "returns", returns.empty() ? nullptr : returns.c_str(),
                             "signature", m.signature, "file_names", file_name_tuple.get(),
                             "keeps", keeps.get()));
  return record && PyDict_SetItemString(records, d.key.c_str(), record.get()) == 0;
}


}  // namespace

// ------------------------------------------------------------ interface

std::string annotation_of(PyTypeObject *cls) {
  if (!cls) return "object";
  auto *obj = reinterpret_cast<PyObject *>(cls);
  PyRef module(PyObject_GetAttrString(obj, "__module__"));
  PyRef qualname(PyObject_GetAttrString(obj, "__qualname__"));
  // A missing attribute is no error here: tp_name stands in for the qualified name, and without a
  // module the name is returned alone.
  PyErr_Clear();
  std::string name = qualname && PyUnicode_Check(qualname.get()) ? PyUnicode_AsUTF8(qualname.get())
                                                                 : cls->tp_name;
  if (!module || !PyUnicode_Check(module.get())) return name;
  std::string mod = PyUnicode_AsUTF8(module.get());
  // Classes from these modules are written bare, such as "int". Others keep their module, with the
  // gi prefix cut: "gi.repository.Gtk" and "Widget" give "Gtk.Widget".
  if (mod == "builtins" || mod == "fenkui" || mod == "_fenkui") return name;
  for (const char *prefix : {"gi.repository.", "gi.overrides."})
    if (mod.rfind(prefix, 0) == 0) mod = mod.substr(strlen(prefix));
  return mod + "." + name;
}

std::string annotation_of(GType type) {
  // Enums and flags are reached through the pytype of their GType wrapper, other types through
  // their registered class. If neither is found, the C name is split below.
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
  // The longer prefix has to come before "Gdk". "GdkPixbufLoader" then gives "GdkPixbuf.Loader",
  // where "Gdk" first would give "Gdk.PixbufLoader".
  for (const char *ns : {"GdkPixbuf", "Gtk", "Gdk", "Pango"})
    if (name.rfind(ns, 0) == 0) return std::string(ns) + "." + name.substr(strlen(ns));
  return name;
}


void name_records(const char *module, const char *prefix) {
  // Only the pointers are kept, so both strings must outlive the preparing of records.
  // build_parser reads them as each parser is built, and a later call does not rename parsers
  // already made.
  records_module = module;
  records_prefix = prefix;
}

bool prepare_record(const Method &m, const std::string &key, GType owner, Reach reach,
                    PyMethodDef *def, const char **doc, const char *name, const char *lead) {
  Parser *parser = nullptr;
  if (m.parser) {
    // The slot belongs to the wrapper and holds one parser. It is filled only after build_parser
    // succeeds, so a non-null value means an earlier record has claimed it.
    if (*m.parser) {
      PyErr_Format(PyExc_SystemError, "%s: its wrapper already serves another record",
                   key.c_str());
      return false;
    }
    // "Ruler.set_range" gives "Ruler". The cut is at the last dot, so an owner with dots of its
    // own stays whole.
    const std::string owner_name =
        reach == Reach::Module ? std::string() : key.substr(0, key.rfind('.'));
    parser = build_parser(m, owner, reach == Reach::Module ? nullptr : owner_name.c_str(), key);
    if (!parser) return false;
    *m.parser = parser;
  }
  // The doc is null for now. document_records fills it later through the doc pointer, so a def
  // whose ml_doc is that target must not move in between.
  if (def) *def = PyMethodDef{m.name, m.function, m.flags, nullptr};
  documented().push_back({&m, doc, parser, key, owner, reach, name ? name : m.name, lead});
  return true;
}

bool document_as_class(const Method &m, const char **doc, const char *name, const char *lead) {
  for (const Documented &d : documented()) {
    if (d.method != &m) continue;
    // Copied before the list grows, since push_back may move its elements and leave d dangling.
    // The copy shares the method's parser and key, and exported = false keeps that key from being
    // exported a second time.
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
  // CPython keeps a pointer to the def rather than a copy, and the documented list points at its
  // ml_doc, so it must not be a local variable.
  auto *def = new PyMethodDef{};  // lives with the function
  if (!prepare_record(m, m.name, G_TYPE_INVALID, Reach::Module, def, &def->ml_doc)) return false;
  PyRef module_name(PyModule_GetNameObject(module));
  PyRef function(module_name ? PyCFunction_NewEx(def, module, module_name.get()) : nullptr);
  // The module takes its own reference, and the one held here is dropped on return.
  return function && PyModule_AddObjectRef(module, m.name, function.get()) == 0;
}

bool document_records(PyObject *module) {
  PyRef specs(PyDict_New()), records(PyDict_New());
  if (!specs || !records) return false;
  for (Documented &d : documented()) {
    *d.doc = g_strdup(build_doc(d).c_str());  // read by the descriptor when asked
    // Stops at the first failure, before either dictionary is bound to the module. Doc strings
    // written up to then stay in place.
    if (d.exported && !export_record(specs.get(), records.get(), d)) return false;
  }
  return PyModule_AddObjectRef(module, "_argument_specs", specs.get()) == 0 &&
         PyModule_AddObjectRef(module, "_records", records.get()) == 0;
}

}  // namespace pyfenk
