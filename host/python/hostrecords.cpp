// The host modules' classes made from their rows: method and attribute
// tables, constructors and doc strings, and the attributes as data.
#include "hostrecords.h"

#include <cstring>
#include <string>
#include <vector>

namespace pyfenk::host {

namespace {

struct KeptAttribute {
  std::string key;  // "Image.width"
  // Points into the row's own attribute array, which is not copied, so that array has to outlive
  // this list.
  const Attribute *attribute;
};

// Never destroyed: the tables live as long as the module's types.
std::vector<KeptAttribute> &attributes() {
  static auto *kept = new std::vector<KeptAttribute>();
  return *kept;
}

}  // namespace

// Returns nullptr with a TypeError set on both paths, so a caller can return the result directly.
PyObject *positional_refused(const Parser &p, Py_ssize_t nargs, bool has_keywords) {
  if (has_keywords) {
    PyErr_Format(PyExc_TypeError, "%.200s() takes no keyword arguments", p.fname);
    return nullptr;
  }
  // With 1 required of 3 units, no arguments gives "at least 1 argument" and four give "at most 3
  // arguments"; when both counts are equal the wording is "exactly".
  const int expected = nargs < p.n_required ? p.n_required : p.n_units;
  PyErr_Format(PyExc_TypeError, "%.150s() takes %s %d argument%s (%zd given)", p.fname,
               p.n_required == p.n_units ? "exactly" : nargs < p.n_required ? "at least" : "at most",
               expected, expected == 1 ? "" : "s", nargs);
  return nullptr;
}

const char *positional_signature(const Keyword *keywords, size_t n) {
  std::string text;
  for (size_t i = 0; i < n; i++) {
    const KeywordSpec spec = keyword_spec(keywords[i].spec);
    text += ", " + spec.name + (spec.default_text ? std::string("=") + spec.default_text : "");
  }
  // The copy outlives the local string and is not freed here.
  return g_strdup((text + ", /)").c_str());
}

// Fills in the type's slots without readying it. PyType_Ready must come afterwards, since it
// builds the type's dict from these tables.
bool prepare_type(const Type &row) {
  PyTypeObject *type = row.type;
  // Set before the loop, because the calls below receive the address of tp_doc and a later
  // assignment would overwrite what they store.
  type->tp_doc = row.doc;
  auto *methods = new PyMethodDef[row.n_methods + 1]();  // for the type's life
  size_t n = 0;
  for (size_t i = 0; i < row.n_methods; i++) {
    const Method &m = row.methods[i];
    const std::string key = std::string(row.name) + "." + m.name;
    if (strcmp(m.name, "__new__") == 0) {
      if (!prepare_record(m, key, G_TYPE_INVALID, Reach::Class, nullptr, &type->tp_doc, row.name,
                          row.doc))
        return false;
      // A constructor row goes into the slot and takes no table entry, so n can lag behind i; the
      // unused entries stay zeroed and end the table.
      type->tp_new = new_function(m);
      continue;
    }
    if (!prepare_record(m, key, G_TYPE_INVALID, Reach::Instance, &methods[n], &methods[n].ml_doc))
      return false;
    if (m.init) {
      type->tp_init = m.init;
      if (!document_as_class(m, &type->tp_doc, row.name, row.doc)) return false;
    }
    n++;
  }
  type->tp_methods = methods;
  // The extra zeroed entry is the terminator PyType_Ready looks for.
  auto *getset = new PyGetSetDef[row.n_attributes + 1]();
  for (size_t i = 0; i < row.n_attributes; i++) {
    const Attribute &a = row.attributes[i];
    getset[i] = PyGetSetDef{a.name, a.get, a.set, a.doc, a.closure};
    attributes().push_back({std::string(row.name) + "." + a.name, &a});
  }
  type->tp_getset = getset;
  return true;
}

bool add_type(PyObject *module, const Type &row) {
  if (!prepare_type(row) || PyType_Ready(row.type) < 0) return false;
  return PyModule_AddObjectRef(module, row.name, reinterpret_cast<PyObject *>(row.type)) == 0;
}

PyTypeObject *new_struct_type(const char *name, const char *doc, const Attribute *fields,
                              size_t n_fields) {
  // The description is read while the type is made; the names and docs
  // it points to are the rows'.
  std::vector<PyStructSequence_Field> table(n_fields + 1, PyStructSequence_Field{nullptr, nullptr});
  // Keys use the bare name, so "mod.Size" with a field "width" is kept as "Size.width", the same
  // form prepare_type uses.
  const char *bare = strrchr(name, '.') ? strrchr(name, '.') + 1 : name;
  for (size_t i = 0; i < n_fields; i++) {
    table[i] = {fields[i].name, fields[i].doc};
    attributes().push_back({std::string(bare) + "." + fields[i].name, &fields[i]});
  }
  PyStructSequence_Desc desc = {name, doc, table.data(), static_cast<int>(n_fields)};
  return PyStructSequence_NewType(&desc);
}

// Call this after the module's types are made: attributes kept later are missing from the table.
bool document_module(PyObject *module) {
  if (!document_records(module)) return false;
  PyRef table(PyDict_New());
  if (!table) return false;
  for (const KeptAttribute &d : attributes()) {
    const Attribute &a = *d.attribute;
    // Each entry is (annotation, writable, doc); a null doc becomes None.
    PyRef entry(Py_BuildValue("(sOz)", a.annotation, a.set ? Py_True : Py_False, a.doc));
    if (!entry || PyDict_SetItemString(table.get(), d.key.c_str(), entry.get()) < 0) return false;
  }
  return PyModule_AddObjectRef(module, "_attributes", table.get()) == 0;
}

}  // namespace pyfenk::host
