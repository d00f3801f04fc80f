// Module initialisation: the program name, the host's user interface, the
// bindings in the right versions, the host modules' API tables, then the
// module with its functions, classes and enumeration constants.
#include <pygobject.h>  // defines _PyGObject_API for the whole module

#include "pyfenkui.h"

#include <string>

#include "fenkenums.h"
#include "fenkinternals.h"
#include "fenkui.h"

void **_PyFenk_API = nullptr;
void **_PyFenkColor_API = nullptr;

void fenkui_register_classes(PyObject *module);
void fenkui_document(PyObject *module, PyObject *classes);

namespace {

const char fenkui_doc[] = "This module provides interfaces to allow you to write fenk plugins";

PyModuleDef fenkui_module = {
    PyModuleDef_HEAD_INIT, "_fenkui", fenkui_doc, -1, nullptr,
    nullptr, nullptr, nullptr, nullptr,
};

// Replaces the pending exception by exc_type(text), keeping it as the cause.
void raise_from_pending(PyObject *exc_type, const char *text) {
  PyObject *type, *cause, *traceback;
  PyErr_Fetch(&type, &cause, &traceback);
  PyErr_NormalizeException(&type, &cause, &traceback);
  if (cause && traceback) PyException_SetTraceback(cause, traceback);
  Py_XDECREF(type);
  Py_XDECREF(traceback);
  PyObject *exc = PyObject_CallFunction(exc_type, "s", text);
  if (!exc) {
    Py_XDECREF(cause);
    return;
  }
  if (cause) {
    Py_INCREF(cause);
    PyException_SetContext(exc, cause);  // both steal a reference
    PyException_SetCause(exc, cause);
  }
  PyErr_SetObject(exc_type, exc);
  Py_DECREF(exc);
}

// Step 1: the program name from sys.argv[0], or "pyfenk".
bool program_name(std::string *name) {
  *name = "pyfenk";
  PyObject *argv = PySys_GetObject("argv");  // borrowed
  if (!argv) return true;
  if (PyList_Check(argv) && PyList_GET_SIZE(argv) > 0 && PyUnicode_Check(PyList_GET_ITEM(argv, 0))) {
    const char *text = pyfenk_c_text(PyList_GET_ITEM(argv, 0), nullptr);
    if (text) {
      *name = text;
      return true;
    }
    PyErr_Clear();  // not encodable, or cut by a NUL: as unusable as any other value
  }
  // The warning may be turned into an error by the warnings filters; then
  // the import fails with it rather than going on with it pending.
  return PyErr_WarnEx(PyExc_Warning, "ignoring sys.argv: it must be a list of strings", 1) == 0;
}

// gi's own Gdk and Gtk start-up hand sys.argv to the toolkit and need a
// list of str. Where it is absent or not one, they get [program name] for
// the time of the import; sys.argv is then put back as it was (an absent
// one removed again). A usable sys.argv is left to them, as for any program.
class ToolkitArgv {
 public:
  explicit ToolkitArgv(const std::string &program) {
    PyObject *argv = PySys_GetObject("argv");  // borrowed
    if (usable(argv)) return;
    saved_ = PyRef::borrow(argv);
    PyRef stand_in(Py_BuildValue("[s]", program.c_str()));
    replaced_ = stand_in && PySys_SetObject("argv", stand_in.get()) == 0;
    PyErr_Clear();  // without a stand-in the import reports its own failure
  }
  ToolkitArgv(const ToolkitArgv &) = delete;
  ToolkitArgv &operator=(const ToolkitArgv &) = delete;
  ~ToolkitArgv() {
    if (!replaced_) return;
    PyObject *type, *value, *traceback;  // the import's failure, if any, stays
    PyErr_Fetch(&type, &value, &traceback);
    if (saved_) {
      PySys_SetObject("argv", saved_.get());
    } else {
      PyObject *sys_dict = PyImport_GetModuleDict();  // borrowed
      PyObject *sys = sys_dict ? PyDict_GetItemString(sys_dict, "sys") : nullptr;
      if (sys && PyObject_HasAttrString(sys, "argv") && PyObject_DelAttrString(sys, "argv") < 0)
        PyErr_Clear();
    }
    PyErr_Clear();
    PyErr_Restore(type, value, traceback);
  }

 private:
  static bool usable(PyObject *argv) {
    if (!argv || !PyList_Check(argv)) return false;
    for (Py_ssize_t i = 0; i < PyList_GET_SIZE(argv); i++) {
      PyObject *item = PyList_GET_ITEM(argv, i);
      if (!PyUnicode_Check(item) || !pyfenk_c_text(item, nullptr)) {
        PyErr_Clear();
        return false;
      }
    }
    return true;
  }
  PyRef saved_;
  bool replaced_ = false;
};

bool require_bindings() {
  PyRef gi(PyImport_ImportModule("gi"));
  if (!gi) {
    raise_from_pending(PyExc_ImportError, "could not import gi");
    return false;
  }
  for (const char *ns : {"Gtk", "Gdk"}) {
    PyRef result(PyObject_CallMethod(gi.get(), "require_version", "ss", ns, "3.0"));
    if (!result) return false;
  }
  // The uses of PyGObject's internals are gated by its version.
  unsigned major = 0, minor = 0;
  PyObject *micro = nullptr;
  PyRef version(PyObject_GetAttrString(gi.get(), "version_info"));
  if (!version || !PyArg_ParseTuple(version.get(), "II|O", &major, &minor, &micro)) {
    PyErr_Clear();
    major = minor = 0;
  }
  fenk_internals_set_binding_version(major, minor);
  return !PyErr_Occurred();
}

// Steps 6 and 7: a host module and the pointer of its API capsule.
bool host_api(const char *module_name, const char *attr, const char *capsule_name, void ***table) {
  PyRef module(PyImport_ImportModule(module_name));
  if (!module) {
    std::string text = std::string("could not import ") + module_name;
    raise_from_pending(PyExc_ImportError, text.c_str());
    return false;
  }
  PyObject *capsule = PyDict_GetItemString(PyModule_GetDict(module.get()), attr);  // borrowed
  if (!capsule || !PyCapsule_IsValid(capsule, capsule_name)) {
    PyErr_Format(PyExc_RuntimeError, "could not find %s object", attr);
    return false;
  }
  *table = static_cast<void **>(PyCapsule_GetPointer(capsule, capsule_name));
  return true;
}

struct EnumEntry {
  const char *name;
  GType (*get_type)(void);
  const char *doc;
};

const EnumEntry enum_table[] = {
    {"AspectType", fenk_aspect_type_get_type,
     "The aspect of a number pair: square, landscape or portrait."},
    {"ChainPosition", fenk_chain_position_get_type,
     "Where a chain button sits beside the values it links."},
    {"ColorAreaType", fenk_color_area_type_get_type,
     "How a colour area shows alpha: flat, or over small or large checks."},
    {"ColorSelectorChannel", fenk_color_selector_channel_get_type,
     "The channels of a colour selector."},
    {"PageSelectorTarget", fenk_page_selector_target_get_type,
     "What the pages of a page selector open as: images or layers."},
    {"SizeEntryUpdatePolicy", fenk_size_entry_update_policy_get_type,
     "What a size entry updates as its values change: nothing, the size or the resolution."},
    {"ZoomType", fenk_zoom_type_get_type, "How a zoom model zooms: in, out, to a factor."},
};

// The line of each class and enumeration, in the reference's groups:
// _fenkui._classes, [(name, group, line)].
void fenkui_add_class_lines(PyObject *module) {
  if (PyErr_Occurred()) return;
  PyRef classes(PyList_New(0));
  if (!classes) return;
  fenkui_document(module, classes.get());
  for (const EnumEntry &e : enum_table) {
    if (PyErr_Occurred()) return;
    PyRef row(Py_BuildValue("(sss)", e.name, "Enumerations", e.doc));
    if (!row || PyList_Append(classes.get(), row.get()) < 0) return;
  }
  if (!PyErr_Occurred()) PyModule_AddObjectRef(module, "_classes", classes.get());
}

// Each value of the class as its attribute, named by its nick
// (AspectType.PORTRAIT, ZoomType.IN_MORE), as gi names the members of
// GTK's enumerations: the same object as the module constant.
bool add_enum_members(PyObject *klass, GType type) {
  PyRef values(PyObject_GetAttrString(klass, "__enum_values__"));
  if (!values) return false;
  auto *enum_class = static_cast<GEnumClass *>(g_type_class_ref(type));
  bool ok = true;
  for (guint i = 0; ok && i < enum_class->n_values; i++) {
    const GEnumValue &value = enum_class->values[i];
    PyRef number(PyLong_FromLong(value.value));
    PyObject *member = number ? PyDict_GetItemWithError(values.get(), number.get()) : nullptr;
    if (!member) {
      if (!PyErr_Occurred())
        PyErr_Format(PyExc_RuntimeError, "%s has no member of value %d", g_type_name(type),
                     value.value);
      ok = false;
      break;
    }
    GMem<gchar> name(g_ascii_strup(value.value_nick, -1));
    g_strdelimit(name.get(), "-", '_');
    ok = PyObject_SetAttrString(klass, name.get(), member) == 0;
  }
  g_type_class_unref(enum_class);
  return ok;
}

// A failure here, or one left by class registration, must not fail the
// import: it is printed and cleared. The registration's error is printed
// first: PyGObject must not be called with an exception pending.
void fenkui_add_constants(PyObject *module, const char *strip_prefix) {
  if (PyErr_Occurred()) PyErr_Print();
  for (const EnumEntry &e : enum_table) {
    PyRef added(pyg_enum_add(module, e.name, strip_prefix, e.get_type()));
    if (!added || !add_enum_members(added.get(), e.get_type())) break;  // one failure is enough
  }
  if (PyErr_Occurred()) PyErr_Print();
}

}  // namespace

PyMODINIT_FUNC PyInit__fenkui(void) {
  std::string name;
  if (!program_name(&name)) return nullptr;
  fenk_ui_init(name.c_str(), FALSE);

  if (!require_bindings()) return nullptr;
  {
    PyRef gobject(pygobject_init(-1, -1, -1));
    if (!gobject) return nullptr;
  }
  {
    ToolkitArgv argv(name);
    PyRef gtk(PyImport_ImportModule("gi.repository.Gtk"));
    if (!gtk) {
      raise_from_pending(PyExc_ImportError, "could not import Gtk");
      return nullptr;
    }
  }
  if (!host_api("fenkcolor", "_PyFenkColor_API", "fenkcolor._PyFenkColor_API", &_PyFenkColor_API))
    return nullptr;
  if (!host_api("fenk", "_PyFenk_API", "fenk._PyFenk_API", &_PyFenk_API)) return nullptr;

  PyObject *module = PyModule_Create(&fenkui_module);
  if (!module) return nullptr;
  // Before any class can be made: GObject.new converts through them too.
  pyfenk_register_handle_types();
  fenkui_register_classes(module);
  fenkui_add_constants(module, "FENK_");
  fenkui_add_class_lines(module);

  if (PyErr_Occurred()) {
    Py_DECREF(module);
    raise_from_pending(PyExc_ImportError, "can't initialize module _fenkui");
    return nullptr;
  }
  return module;
}
