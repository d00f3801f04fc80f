// The class registry: each family source's table of class records, taken
// in the designed order. For each class: the class itself (made through
// gi's metaclass on top of its GTK, GObject or own base), a method and a
// parser per record, and the constructor as tp_init. Once every class and
// constant is in the module, each record's doc string and signature are
// written, and the module's tools get the records as data.
#include "records.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using pyfenk::Class;
using pyfenk::Family;
using pyfenk::Method;
using pyfenk::Parser;
using pyfenk::Unit;
using pyfenk::UnitCode;

// The family sources' tables, in the designed order.
extern Family pyfenk_family_dialog, pyfenk_family_procbrowserdialog, pyfenk_family_browser,
    pyfenk_family_intcombobox, pyfenk_family_itemcomboboxes, pyfenk_family_enumchoosers,
    pyfenk_family_selectbuttons, pyfenk_family_colourvalue, pyfenk_family_colourselect,
    pyfenk_family_colourdisplay, pyfenk_family_preview, pyfenk_family_drawablepreviews,
    pyfenk_family_sizeentry, pyfenk_family_numberentries, pyfenk_family_pagepathoffset,
    pyfenk_family_basicwidgets;

namespace {

Family *const families[] = {
    &pyfenk_family_dialog,          &pyfenk_family_procbrowserdialog, &pyfenk_family_browser,
    &pyfenk_family_intcombobox,     &pyfenk_family_itemcomboboxes,    &pyfenk_family_enumchoosers,
    &pyfenk_family_selectbuttons,   &pyfenk_family_colourvalue,       &pyfenk_family_colourselect,
    &pyfenk_family_colourdisplay,   &pyfenk_family_preview,           &pyfenk_family_drawablepreviews,
    &pyfenk_family_sizeentry,       &pyfenk_family_numberentries,     &pyfenk_family_pagepathoffset,
    &pyfenk_family_basicwidgets,
};

// The classes the class records name as bases, imported at the start of
// registration (a module or class of them missing fails the import with
// its name) and kept for the process; any other base is imported when a
// class first names it (import_base).
struct ImportedBase {
  const char *name;     // as class records name it
  const char *module;
  const char *attr;
  PyTypeObject *cls;    // once imported
};

ImportedBase imported_bases[] = {
    {"GObject.Object", "gi.repository.GObject", "Object", nullptr},
    {"GObject.InitiallyUnowned", "gi.repository.GObject", "InitiallyUnowned", nullptr},
    {"Gtk.Widget", "gi.repository.Gtk", "Widget", nullptr},
    {"Gtk.Dialog", "gi.repository.Gtk", "Dialog", nullptr},
    {"Gtk.Window", "gi.repository.Gtk", "Window", nullptr},
    {"Gtk.Label", "gi.repository.Gtk", "Label", nullptr},
    {"Gtk.Button", "gi.repository.Gtk", "Button", nullptr},
    {"Gtk.ToggleButton", "gi.repository.Gtk", "ToggleButton", nullptr},
    {"Gtk.RadioButton", "gi.repository.Gtk", "RadioButton", nullptr},
    {"Gtk.SpinButton", "gi.repository.Gtk", "SpinButton", nullptr},
    {"Gtk.Entry", "gi.repository.Gtk", "Entry", nullptr},
    {"Gtk.DrawingArea", "gi.repository.Gtk", "DrawingArea", nullptr},
    {"Gtk.Table", "gi.repository.Gtk", "Table", nullptr},
    {"Gtk.Frame", "gi.repository.Gtk", "Frame", nullptr},
    {"Gtk.HBox", "gi.repository.Gtk", "HBox", nullptr},
    {"Gtk.VBox", "gi.repository.Gtk", "VBox", nullptr},
    {"Gtk.HPaned", "gi.repository.Gtk", "HPaned", nullptr},
    {"Gtk.VPaned", "gi.repository.Gtk", "VPaned", nullptr},
    {"Gtk.Scale", "gi.repository.Gtk", "Scale", nullptr},
    {"Gtk.ProgressBar", "gi.repository.Gtk", "ProgressBar", nullptr},
    {"Gtk.OptionMenu", "gi.repository.Gtk", "ComboBox", nullptr},  // GTK 3 has none
    {"Gtk.ComboBox", "gi.repository.Gtk", "ComboBox", nullptr},
    {"Gtk.ListStore", "gi.repository.Gtk", "ListStore", nullptr},
    {"Gtk.TreeModel", "gi.repository.Gtk", "TreeModel", nullptr},
    {"Gtk.CellRenderer", "gi.repository.Gtk", "CellRenderer", nullptr},
    {"Gtk.CellRendererToggle", "gi.repository.Gtk", "CellRendererToggle", nullptr},
    {"GdkPixbuf.Pixbuf", "gi.repository.GdkPixbuf", "Pixbuf", nullptr},
    {"fenk.Parasite", "fenk", "Parasite", nullptr},
};

bool fetch_imported_bases() {
  for (ImportedBase &b : imported_bases) {
    if (b.cls) continue;  // fetched by an earlier registration attempt
    const char *display = strncmp(b.module, "gi.repository.", 14) == 0 ? b.module + 14 : b.module;
    PyRef module(PyImport_ImportModule(b.module));
    if (!module) {
      PyErr_Format(PyExc_ImportError, "could not import %s", display);
      return false;
    }
    PyObject *cls = PyObject_GetAttrString(module.get(), b.attr);
    if (!cls || !PyType_Check(cls)) {
      Py_XDECREF(cls);
      PyErr_Format(PyExc_ImportError, "cannot import name %s from %s", b.attr, display);
      return false;
    }
    b.cls = reinterpret_cast<PyTypeObject *>(cls);  // kept for the process
  }
  return true;
}

// Every registered class, for look-ups by name and by type.
// Never destroyed: the module's classes and methods live as long as the
// process, and what they point to must stay reachable for the leak checks.
std::vector<Class *> &registered() {
  static auto *classes = new std::vector<Class *>();
  return *classes;
}

// A base that the table above does not name ("Gtk.Box"), imported from the
// module its prefix names (gi's namespace of that name, or a module such
// as fenk) when a class first asks for it; nullptr when there is none.
PyTypeObject *import_base(const char *name) {
  static auto *later = new std::vector<std::pair<std::string, PyTypeObject *>>();  // as registered()
  for (const auto &b : *later)
    if (b.first == name) return b.second;
  const char *dot = strrchr(name, '.');
  if (!dot) return nullptr;
  std::string module(name, dot - name);
  for (const char *ns : {"GObject", "Gtk", "Gdk", "GdkPixbuf", "Gio", "Pango"})
    if (module == ns) module = std::string("gi.repository.") + ns;
  PyRef imported(PyImport_ImportModule(module.c_str()));
  PyRef cls(imported ? PyObject_GetAttrString(imported.get(), dot + 1) : nullptr);
  if (!cls || !PyType_Check(cls.get())) {
    PyErr_Clear();  // reported as a missing base
    return nullptr;
  }
  later->emplace_back(name, reinterpret_cast<PyTypeObject *>(cls.get()));
  return reinterpret_cast<PyTypeObject *>(cls.release());  // kept for the process
}

PyTypeObject *find_base(const char *name) {
  for (const ImportedBase &b : imported_bases)
    if (strcmp(b.name, name) == 0) return b.cls;
  for (Class *c : registered())
    if (strcmp(c->name, name) == 0) return c->type;
  return import_base(name);
}

// ------------------------------------------------------ building parsers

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
Parser *build_parser(const Method &m, GType owner, const char *owner_name, const std::string &key) {
  // Lives for the process once built, as the method does.
  auto p = std::make_unique<Parser>();
  p->owner = owner;
  p->record = &m;
  if (!m.parsed) {
    p->fname = g_strdup(key.c_str());
    return p.release();
  }
  const std::string name = spelled_name(m, "fenkui", "Fenk", owner_name,
                                        owner_name ? g_type_name(owner) : nullptr);
  p->fname = g_strdup(name.c_str());
  p->format = g_strdup(derived_format(m, name).c_str());
  p->n_units = m.n_args;
  p->n_required = m.n_args;
  int bars = 0;
  for (int i = 0; i < m.n_args; i++) {
    const pyfenk::KeywordSpec spec = pyfenk::keyword_spec(m.keywords[i].spec);
    if (spec.bar_before) p->n_required = i, bars++;
    if (spec.bar_after) p->n_required = i + 1, bars++;
  }
  if (bars > 1) {
    PyErr_Format(PyExc_SystemError, "%s: its keywords start the optional arguments twice",
                 key.c_str());
    return nullptr;
  }
  for (int i = 0; i < p->n_units; i++) {
    Unit &u = p->units[i];
    const pyfenk::KeywordSpec spec = pyfenk::keyword_spec(m.keywords[i].spec);
    u.code = unit_code(m.args[i].unit);
    u.keyword = g_strdup(spec.name.c_str());
    u.name = PyUnicode_InternFromString(u.keyword);
    if (!u.name) return nullptr;
    const char *value = spec.default_text;
    if (value && strcmp(value, "None") == 0 && u.code == UnitCode::ObjectOfClass &&
        i >= p->n_required)
      u.none_is_absent = true;
    u.file_name = m.args[i].file_name;
    const bool number = u.code == UnitCode::Int || u.code == UnitCode::LongLong ||
                        u.code == UnitCode::Double;
    if (value && number) {
      char *end = nullptr;
      const bool truth = strcmp(value, "True") == 0, falsehood = strcmp(value, "False") == 0;
      if (u.code == UnitCode::Double) u.number_default = g_ascii_strtod(value, &end);
      else if (truth || falsehood) u.integer_default = truth, end = const_cast<char *>("");
      else u.integer_default = g_ascii_strtoll(value, &end, 10);
      if (!end || *end || end == value || i < p->n_required) {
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
  PyMethodDef *def;
  Parser *parser;       // nullptr: a loose record
  std::string key;      // "Ruler.set_range", "fenk_zoom_model_zoom_step"
  GType owner;          // G_TYPE_INVALID for module functions
};

std::vector<Documented> &documented() {
  static auto *records = new std::vector<Documented>();  // as registered()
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
    const char *written = pyfenk::keyword_spec(m.keywords[i].spec).default_text;
    if (written) a.default_text = written;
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

std::string build_doc(const Documented &d) {
  const Method &m = *d.method;
  const bool is_module = d.owner == G_TYPE_INVALID;
  const char *first = is_module ? "$module" : "$self";
  std::vector<ArgText> args = arg_texts(d);
  std::string signature;
  if (m.signature) {
    signature = std::string("(") + first + m.signature;
  } else if (args.empty()) {
    signature = std::string("(") + first + ", /)";
  } else {
    bool nameable = true;
    for (const ArgText &a : args) nameable = nameable && is_identifier(a.keyword);
    signature = std::string("(") + first;
    if (!nameable) {
      // A keyword no identifier can name ("stock-id"): only that it takes arguments.
      signature += ", /, *args, **kwargs";
    } else {
      signature += ", /";
      for (const ArgText &a : args)
        signature += ", " + a.keyword + (a.default_text.empty() ? "" : "=" + a.default_text);
    }
    signature += ")";
  }
  std::string doc = std::string(m.name) + signature + "\n--\n\n";
  if (m.summary) doc += std::string(m.summary) + "\n";
  std::string arguments;
  for (const ArgText &a : args) {
    if (a.keyword.empty()) continue;
    arguments += "  " + a.keyword + ": " + a.annotation +
                 (a.default_text.empty() ? "" : ", optional") + "\n";
  }
  if (!arguments.empty()) doc += "\nArguments:\n" + arguments;
  std::string returns = returns_text(m);
  if (strcmp(m.name, "__init__") != 0)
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

const char *until_name(pyfenk::Until until) {
  switch (until) {
    case pyfenk::Until::Call: return "call";
    case pyfenk::Until::Destroyed: return "destroyed";
    case pyfenk::Until::Finalized: return "finalized";
    case pyfenk::Until::Replaced: return "replaced";
  }
  return "";
}

// ((what, key or None, until, reference), ...) of what a record keeps.
PyObject *keeps_tuple(const Method &m) {
  PyObject *tuple = PyTuple_New(m.n_keeps);
  for (int i = 0; tuple && i < m.n_keeps; i++) {
    const pyfenk::Keep &k = m.keeps[i];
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
  const char *format = d.parser ? d.parser->format : nullptr;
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
                             d.owner == G_TYPE_INVALID ? "function" : "method", "format", format,
                             "keywords", keyword_tuple.get(), "annotations",
                             annotation_tuple.get(), "defaults", default_tuple.get(), "summary",
                             m.summary, "returns", returns.empty() ? nullptr : returns.c_str(),
                             "signature", m.signature, "file_names", file_name_tuple.get(),
                             "keeps", keeps.get()));
  return record && PyDict_SetItemString(records, d.key.c_str(), record.get()) == 0;
}

// _fenkui._records[name] of a class: what it is and how the suites make
// one (its sample as an expression, and the arguments it is called with).
bool export_class(PyObject *records, const Class &c) {
  if (!c.type) return true;  // not registered: the import reports why
  std::string sample = c.sample.arguments ? std::string("cls(") + c.sample.arguments + ")"
                                          : std::string(c.sample.expression ? c.sample.expression : "");
  PyRef record(Py_BuildValue("{s:s,s:s,s:s,s:z,s:z,s:s,s:z}", "kind", "class", "gtype",
                             g_type_name(c.get_type()), "base", c.base, "section", c.section,
                             "doc", c.doc, "sample", sample.c_str(), "sample_arguments",
                             c.sample.arguments));
  return record && PyDict_SetItemString(records, c.name, record.get()) == 0;
}

// --------------------------------------------------------- registration

bool attach(PyObject *owner, const Method &m, const char *owner_name, GType owner_type) {
  std::string key = owner_name ? std::string(owner_name) + "." + m.name : m.name;
  Parser *parser = nullptr;
  if (m.parser) {
    if (*m.parser) {
      PyErr_Format(PyExc_SystemError, "%s: its wrapper already serves another record",
                   key.c_str());
      return false;
    }
    parser = build_parser(m, owner_type, owner_name, key);
    if (!parser) return false;
    *m.parser = parser;
  }
  auto *def = new PyMethodDef{m.name, m.function, m.flags, nullptr};  // lives with the method
  documented().push_back({&m, def, parser, key, owner_name ? owner_type : G_TYPE_INVALID});
  if (!owner_name) {
    // Bound to the module, as the interpreter binds a module's own functions:
    // the signature's "$module" is then no argument.
    PyRef module_name(PyModule_GetNameObject(owner));
    PyRef function(module_name ? PyCFunction_NewEx(def, owner, module_name.get()) : nullptr);
    return function && PyModule_AddObjectRef(owner, m.name, function.get()) == 0;
  }
  PyRef descr(PyDescr_NewMethod(reinterpret_cast<PyTypeObject *>(owner), def));
  if (!descr || PyObject_SetAttrString(owner, m.name, descr.get()) < 0) return false;
  if (m.init) {
    // Setting __init__ routes tp_init through a dictionary look-up; calling
    // the class goes straight to the constructor instead.
    reinterpret_cast<PyTypeObject *>(owner)->tp_init = m.init;
  }
  return true;
}

bool register_class(PyObject *dict, Class &c) {
  PyTypeObject *base = find_base(c.base);
  PyRef gtype(pyg_type_wrapper_new(c.get_type()));
  PyRef ns(PyDict_New());
  PyRef module_name(PyUnicode_FromString("fenkui"));
  PyRef qualname(PyUnicode_FromString(c.name));
  PyRef doc(PyUnicode_FromString(c.doc ? c.doc : ""));
  if (!gtype || !ns || !module_name || !qualname || !doc ||
      PyDict_SetItemString(ns.get(), "__gtype__", gtype.get()) < 0 ||
      PyDict_SetItemString(ns.get(), "__module__", module_name.get()) < 0 ||
      PyDict_SetItemString(ns.get(), "__qualname__", qualname.get()) < 0 ||
      PyDict_SetItemString(ns.get(), "__doc__", doc.get()) < 0)
    return false;
  PyRef cls(PyObject_CallFunction(reinterpret_cast<PyObject *>(Py_TYPE(base)), "s(O)O", c.name,
                                  reinterpret_cast<PyObject *>(base), ns.get()));
  if (!cls) return false;
  if (PyObject_SetAttrString(gtype.get(), "pytype", cls.get()) < 0) return false;
  c.type = reinterpret_cast<PyTypeObject *>(cls.get());
  if (!pyfenk_guard_instance_dict(cls.get())) return false;
  registered().push_back(&c);
  bool has_constructor = false;
  for (size_t i = 0; i < c.n_methods; i++) {
    if (!attach(cls.get(), c.methods[i], c.name, c.get_type())) return false;
    has_constructor = has_constructor || c.methods[i].init;
  }
  if (!has_constructor) c.type->tp_init = pyfenk_init_then_open_dict;
  if (PyDict_SetItemString(dict, c.name, cls.get()) < 0) return false;
  cls.release();  // kept for the process, as c.type
  return true;
}

}  // namespace

// ------------------------------------------------------------ interface

namespace pyfenk {

std::string annotation_of(PyTypeObject *cls) {
  if (!cls) return "object";
  for (Class *c : registered())
    if (c->type == cls) return c->name;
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

}  // namespace pyfenk

const char *pyfenk_type_name(PyObject *self) {
  PyTypeObject *type = Py_TYPE(self);
  const std::vector<Class *> &classes = registered();
  static std::string names[128];  // "fenkui.<name>", made once per class
  for (size_t i = 0; i < classes.size() && i < 128; i++) {
    if (classes[i]->type != type) continue;
    if (names[i].empty()) names[i] = std::string("fenkui.") + classes[i]->name;
    return names[i].c_str();
  }
  return type->tp_name;
}

// The host type a constructor of self's class makes, for its failure text.
const char *pyfenk_host_type_name(PyObject *self) {
  for (PyTypeObject *t = Py_TYPE(self); t; t = t->tp_base)
    for (Class *c : registered())
      if (c->type == t) return g_type_name(c->get_type());
  return Py_TYPE(self)->tp_name;
}

namespace {

bool register_all_classes(PyObject *module) {
  if (!fetch_imported_bases()) return false;
  PyObject *dict = PyModule_GetDict(module);
  // Bases before the classes derived from them, whatever the order of the
  // tables: a class waits for its base.
  std::vector<Class *> pending;
  for (Family *f : families)
    for (size_t i = 0; i < f->n_classes; i++) pending.push_back(&f->classes[i]);
  while (!pending.empty()) {
    std::vector<Class *> waiting;
    for (Class *c : pending) {
      if (!find_base(c->base)) {
        waiting.push_back(c);
        continue;
      }
      if (!register_class(dict, *c)) return false;
    }
    if (waiting.size() == pending.size()) {
      PyErr_Format(PyExc_RuntimeError, "base class of fenkui.%s is missing", waiting[0]->name);
      return false;
    }
    pending.swap(waiting);
  }
  return true;
}

}  // namespace

// A failure leaves its exception set for the module to report; the module
// functions are added even so (each that can be: one taking a class that
// failed is left out).
void fenkui_register_classes(PyObject *module) {
  register_all_classes(module);
  PyObject *type, *value, *traceback;
  PyErr_Fetch(&type, &value, &traceback);
  for (Family *f : families)
    for (size_t i = 0; i < f->n_functions; i++)
      if (!attach(module, f->functions[i], nullptr, G_TYPE_INVALID)) {
        if (type) PyErr_Clear();
        else PyErr_Fetch(&type, &value, &traceback);
      }
  PyErr_Restore(type, value, traceback);
}

// After the constants: enumeration arguments are named by their classes.
void fenkui_document(PyObject *module, PyObject *classes) {
  PyRef specs(PyDict_New()), records(PyDict_New());
  if (!specs || !records) return;
  for (Documented &d : documented()) {
    d.def->ml_doc = g_strdup(build_doc(d).c_str());  // read by the descriptor when asked
    if (!export_record(specs.get(), records.get(), d)) return;
  }
  for (Family *f : families)
    for (size_t i = 0; i < f->n_classes; i++) {
      const Class &c = f->classes[i];
      PyRef row(Py_BuildValue("(sss)", c.name, c.section ? c.section : "", c.doc ? c.doc : ""));
      if (!row || PyList_Append(classes, row.get()) < 0 || !export_class(records.get(), c)) return;
    }
  if (PyModule_AddObjectRef(module, "_argument_specs", specs.get()) < 0) return;
  PyModule_AddObjectRef(module, "_records", records.get());
}
