// The class registry: each family source's table of class records, taken
// in the designed order. For each class: the class itself (made through
// gi's metaclass on top of its GTK, GObject or own base), a method and a
// parser per record, and the constructor as tp_init. Once every class and
// constant is in the module, each record's doc string and signature are
// written, and the module's tools get the records as data
// (recordsetup.cpp).
#include "recordsetup.h"

#include <cstring>
#include <string>
#include <vector>

using pyfenk::Class;
using pyfenk::Family;
using pyfenk::Method;

// The family sources' tables, in the designed order.
extern Family pyfenk_family_dialog, pyfenk_family_procbrowserdialog, pyfenk_family_browser,
    pyfenk_family_intcombobox, pyfenk_family_itemcomboboxes, pyfenk_family_enumchoosers,
    pyfenk_family_selectbuttons, pyfenk_family_colourvalue, pyfenk_family_colourselect,
    pyfenk_family_colourdisplay, pyfenk_family_preview, pyfenk_family_drawablepreviews,
    pyfenk_family_sizeentry, pyfenk_family_numberentries, pyfenk_family_pagepathoffset,
    pyfenk_family_basicwidgets;

namespace {

// This order decides the order in which module functions are attached and class rows are exported.
// It need not put bases before derived classes, because register_all_classes makes a class wait
// until its base exists.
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
  auto *def = new PyMethodDef{};  // lives with the method
  if (!pyfenk::prepare_record(m, std::string(owner_name) + "." + m.name, owner_type,
                              pyfenk::Reach::Instance, def, &def->ml_doc))
    return false;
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
  // Unlike pyfenk_type_name this climbs the base chain, so an instance of a Python subclass
  // reports the GType of its nearest registered ancestor.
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
  // Repeats passes until nothing waits. If A derives from B and B from C, listed in that order,
  // the first pass registers C, the second B and the third A. Listed as C, B, A, one pass is
  // enough, since each look-up sees the classes just registered.
  while (!pending.empty()) {
    std::vector<Class *> waiting;
    for (Class *c : pending) {
      if (!find_base(c->base)) {
        waiting.push_back(c);
        continue;
      }
      if (!register_class(dict, *c)) return false;
    }
    // A pass that registered nothing cannot be followed by a better one, so the base is unknown or
    // the records form a cycle. Without this test the loop would never end.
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
      if (!pyfenk::add_function(module, f->functions[i])) {
        if (type) PyErr_Clear();
        else PyErr_Fetch(&type, &value, &traceback);
      }
  PyErr_Restore(type, value, traceback);
}

// After the constants: enumeration arguments are named by their classes.
void fenkui_document(PyObject *module, PyObject *classes) {
  if (!pyfenk::document_records(module)) return;
  PyObject *records = PyDict_GetItemString(PyModule_GetDict(module), "_records");  // borrowed
  if (!records) return;
  for (Family *f : families)
    for (size_t i = 0; i < f->n_classes; i++) {
      const Class &c = f->classes[i];
      PyRef row(Py_BuildValue("(sss)", c.name, c.section ? c.section : "", c.doc ? c.doc : ""));
      if (!row || PyList_Append(classes, row.get()) < 0 || !export_class(records, c)) return;
    }
}
