// Signatures and documentation of every wrapper, read from the wrappers'
// own format strings and keyword lists at import, so that what help() and
// inspect.signature() say cannot drift from what the parser accepts.
#include "pyfenkui.h"

#include <string>
#include <unordered_set>
#include <vector>

#include "signatures.h"

PyFenkParseProbe *pyfenk_parse_probe = nullptr;

namespace {

// One unit of a format string: its code ("s", "z", "O!", "y*", "s#") and how
// many parser addresses it takes.
struct Unit {
  std::string code;
  size_t n_outs;
};

struct Format {
  std::vector<Unit> units;
  size_t optional_from = SIZE_MAX;
  size_t keyword_only_from = SIZE_MAX;
  bool understood = true;
};

Format split_format(const char *format) {
  Format f;
  for (const char *p = format; *p && *p != ':' && *p != ';';) {
    if (*p == '|') { f.optional_from = f.units.size(); p++; continue; }
    if (*p == '$') { f.keyword_only_from = f.units.size(); p++; continue; }
    if (*p == '(' || *p == ')') { f.understood = false; p++; continue; }
    Unit u{std::string(1, *p++), 1};
    if (u.code == "e" && *p) u.code += *p++;  // es, et: encoding first
    while (*p == '#' || *p == '*' || *p == '!' || *p == '&') u.code += *p++;
    const char last = u.code.back();
    if (u.code[0] == 'e') u.n_outs = last == '#' ? 3 : 2;
    else if (last == '#' || last == '!' || last == '&') u.n_outs = 2;
    f.units.push_back(u);
  }
  return f;
}

const char *unit_type(const std::string &code) {
  switch (code[0]) {
    case 's': return code == "s*" ? "str or bytes-like" : code == "s#" ? "str or bytes-like" : "str";
    case 'z': return "str or None";
    case 'y': return code == "y*" ? "bytes-like" : "bytes";
    case 'w': return "writable bytes-like";
    case 'U': return "str";
    case 'c': return "bytes of length 1";
    case 'C': return "str of length 1";
    case 'b': case 'B': case 'h': case 'H': case 'i': case 'I':
    case 'l': case 'k': case 'L': case 'K': case 'n': return "int";
    case 'f': case 'd': return "float";
    case 'p': return "bool";
    default: return "object";
  }
}

bool is_identifier(const char *name) {
  if (!name || !*name || g_ascii_isdigit(*name)) return false;
  for (const char *p = name; *p; p++)
    if (!g_ascii_isalnum(*p) && *p != '_') return false;
  return true;
}

// "Gtk.Widget" for gi's classes, "fenk.Drawable", "int" and the like.
std::string class_name(PyObject *cls) {
  PyRef module(PyObject_GetAttrString(cls, "__module__"));
  PyRef qualname(PyObject_GetAttrString(cls, "__qualname__"));
  PyErr_Clear();
  std::string name = qualname && PyUnicode_Check(qualname.get()) ? PyUnicode_AsUTF8(qualname.get())
                                                                 : reinterpret_cast<PyTypeObject *>(cls)->tp_name;
  if (!module || !PyUnicode_Check(module.get())) return name;
  std::string mod = PyUnicode_AsUTF8(module.get());
  for (const char *prefix : {"gi.repository.", "gi.overrides."})
    if (mod.rfind(prefix, 0) == 0) mod = mod.substr(strlen(prefix));
  if (mod == "builtins" || name.find('.') != std::string::npos) return name;
  return mod + "." + name;
}

const PyFenkDoc *find_doc(const std::string &key) {
  for (size_t i = 0; i < pyfenk_docs_count; i++)
    if (key == pyfenk_docs[i].key) return &pyfenk_docs[i];
  return nullptr;
}

// The whole doc string: the text signature (which CPython reads back for
// __text_signature__), the summary, the arguments with their types, the
// result.
std::string build_doc(const char *name, const char *first, const PyMethodDef *def,
                      const std::string &key, const PyFenkParseProbe *probe) {
  std::string signature, arguments;
  if (def->ml_flags & METH_NOARGS) {
    signature = std::string("(") + first + ", /)";
  } else if (!probe) {
    signature = std::string("(") + first +
                ((def->ml_flags & METH_KEYWORDS) ? ", /, *args, **kwargs)" : ", /, *args)");
  } else {
    Format f = split_format(PyUnicode_AsUTF8(probe->format));
    signature = std::string("(") + first;
    bool faithful = f.understood;
    const size_t n_keywords = static_cast<size_t>(PyTuple_GET_SIZE(probe->keywords));
    if (n_keywords != f.units.size()) faithful = false;
    for (size_t i = 0; i < f.units.size() && i < n_keywords; i++) {
      const char *keyword = PyUnicode_AsUTF8(PyTuple_GET_ITEM(probe->keywords, i));
      if (!is_identifier(keyword)) faithful = false;
    }
    for (size_t i = 0; i < f.units.size() && i < n_keywords; i++) {
      const char *keyword = PyUnicode_AsUTF8(PyTuple_GET_ITEM(probe->keywords, i));
      std::string type = unit_type(f.units[i].code);
      PyObject *cls = PyTuple_GET_ITEM(probe->classes, i);
      if (cls != Py_None) type = class_name(cls);
      if (i >= f.optional_from) type += ", optional";
      if (!arguments.empty()) arguments += "\n";
      arguments += std::string("  ") + keyword + ": " + type;
      if (!faithful) continue;
      if (i == f.keyword_only_from) signature += ", *";
      signature += std::string(", ") + keyword;
      // The parser leaves an optional argument at the wrapper's own default,
      // which None need not be: "..." says only that there is one.
      if (i >= f.optional_from) signature += "=...";
    }
    // A keyword that is no identifier ("stock-id") cannot be written in a
    // signature: say only that it takes arguments.
    signature = faithful ? signature + ")" : std::string("(") + first + ", *args, **kwargs)";
  }
  std::string doc = std::string(name) + signature + "\n--\n\n";
  const PyFenkDoc *entry = find_doc(key);
  if (entry && entry->summary) doc += std::string(entry->summary) + "\n";
  if (def->ml_doc && *def->ml_doc) doc += std::string(def->ml_doc) + "\n";
  if (!arguments.empty()) doc += "\nArguments:\n" + arguments + "\n";
  if (entry && entry->returns) doc += std::string("\nReturns: ") + entry->returns + "\n";
  return doc;
}

// specs[key] = (format, keywords, classes): for tools that need the types.
bool record_spec(PyObject *specs, const std::string &key, const PyFenkParseProbe &probe) {
  PyRef spec(PyTuple_Pack(3, probe.format, probe.keywords, probe.classes));
  return spec && PyDict_SetItemString(specs, key.c_str(), spec.get()) == 0;
}

}  // namespace

// Copies what it records: a wrapper's keyword list may live on its stack.
int pyfenk_probe_parse(const char *format, const char *const *keywords, void *const *outs,
                       size_t n_outs) {
  PyFenkParseProbe *probe = pyfenk_parse_probe;
  Format f = split_format(format);
  PyRef names(PyList_New(0)), classes(PyList_New(0));
  for (size_t i = 0; names && keywords && keywords[i]; i++) {
    PyRef name(PyUnicode_FromString(keywords[i]));
    if (!name || PyList_Append(names.get(), name.get()) < 0) names.reset();
  }
  size_t at = 0;
  for (const Unit &u : f.units) {
    PyObject *cls = Py_None;
    if (u.code == "O!" && at < n_outs && outs[at]) cls = static_cast<PyObject *>(outs[at]);
    if (classes && PyList_Append(classes.get(), cls) < 0) classes.reset();
    at += u.n_outs;
  }
  PyRef format_text(PyUnicode_FromString(format));
  if (names && classes && format_text) {
    probe->format = format_text.release();
    probe->keywords = PyList_AsTuple(names.get());
    probe->classes = PyList_AsTuple(classes.get());
  }
  PyErr_SetString(PyExc_RuntimeError, "signature probe");
  return 0;
}

bool pyfenk_document(PyObject *self, PyMethodDef *def, const char *owner, PyObject *specs) {
  // One entry may serve two classes (the abstract constructor): its doc
  // string is made once.
  static std::unordered_set<const PyMethodDef *> documented;
  if (!documented.insert(def).second) return true;
  const bool is_module = PyModule_Check(self);
  std::string key = owner ? std::string(owner) + "." + def->ml_name : def->ml_name;
  PyFenkParseProbe probe = {nullptr, nullptr, nullptr};
  bool probed = false;
  if (def->ml_flags & METH_KEYWORDS) {
    PyRef no_args(PyTuple_New(0));
    PyFenkParseProbe *saved = pyfenk_parse_probe;
    pyfenk_parse_probe = &probe;
    PyObject *result = def->ml_meth == nullptr ? nullptr
        : reinterpret_cast<PyCFunctionWithKeywords>(reinterpret_cast<void (*)(void)>(def->ml_meth))(
              self, no_args.get(), nullptr);
    pyfenk_parse_probe = saved;
    Py_XDECREF(result);
    PyErr_Clear();
    probed = probe.format && probe.keywords && probe.classes;
  }
  PyRef format(probe.format), keywords(probe.keywords), classes(probe.classes);
  std::string doc = build_doc(def->ml_name, is_module ? "$module" : "$self", def, key,
                              probed ? &probe : nullptr);
  if (specs && probed && !record_spec(specs, key, probe)) return false;
  def->ml_doc = g_strdup(doc.c_str());  // static tables live for the process
  return true;
}
