// The instance dictionary of a new wrapper.
//
// CPython 3.11 specialises a method look-up on an object whose type has a
// dictionary slot (every GObject wrapper) only when that dictionary exists;
// while it has none, every call takes the generic look-up (what that costs:
// fenkinternals.h). So a wrapper that a fenkui constructor makes gets an
// empty dictionary at once.
//
// gi ties a wrapper's lifetime to its GObject (a toggle reference) once the
// wrapper holds attributes, so that they are not lost while the widget lives
// on, packed or a toplevel, without the wrapper; a wrapper without any goes
// with its last Python reference. It takes that reference when an attribute
// is set, or when it makes the dictionary for `vars(widget)`. The dictionary
// made here is already there for the second, and must not tie every wrapper
// either: so the tie for entries made through it is taken as the wrapper is
// released. Its finaliser sees whether it holds attributes while its GObject
// lives on elsewhere; if so the wrapper takes the toggle reference gi would
// have taken, which keeps it (and them) alive.
#include "pyfenkui.h"

#include "fenkinternals.h"

namespace {

PyObject *gi_dict_descriptor = nullptr;  // gi's own "__dict__", borrowed from its type

void keep_attributes_finalize(PyObject *self) {
  auto *wrapper = reinterpret_cast<PyGObject *>(self);
  PyObject *attributes = wrapper->inst_dict;
  if (!wrapper->obj || !attributes || PyDict_GET_SIZE(attributes) == 0 ||
      (wrapper->private_flags.flags & PYGOBJECT_USING_TOGGLE_REF) ||
      wrapper->obj->ref_count <= 1)
    return;
  PyObject *type, *value, *traceback;
  PyErr_Fetch(&type, &value, &traceback);
  // gi makes the toggle reference as it makes a wrapper's dictionary: let
  // it make one, then give the wrapper back its own.
  wrapper->inst_dict = nullptr;
  PyObject *fresh = Py_TYPE(gi_dict_descriptor)->tp_descr_get(
      gi_dict_descriptor, self, reinterpret_cast<PyObject *>(Py_TYPE(self)));
  PyObject *made = wrapper->inst_dict;
  wrapper->inst_dict = attributes;
  Py_XDECREF(made);
  if (fresh) {
    Py_DECREF(fresh);
  } else {
    PyErr_WriteUnraisable(self);
  }
  PyErr_Restore(type, value, traceback);
}

// A class made by a class statement gets no finaliser unless it defines
// __del__: a plug-in's subclass of a class of the module would make its
// wrappers without the early dictionary, and each of their calls would
// take the generic look-up (twice the time of the same call on the base).
// The module's classes hand their finaliser on to each subclass as it is
// made, unless the subclass has one of its own.
PyObject *init_subclass(PyObject *cls, PyTypeObject *defining, PyObject *const *args,
                        size_t nargsf, PyObject *kwnames) {
  auto *type = reinterpret_cast<PyTypeObject *>(cls);
  if (PyType_Check(cls) && !type->tp_finalize && defining->tp_finalize == keep_attributes_finalize)
    type->tp_finalize = keep_attributes_finalize;
  PyRef next_in_line(PyObject_CallFunctionObjArgs(
      reinterpret_cast<PyObject *>(&PySuper_Type), reinterpret_cast<PyObject *>(defining), cls,
      nullptr));
  if (!next_in_line) return nullptr;
  PyRef chained(PyObject_GetAttrString(next_in_line.get(), "__init_subclass__"));
  if (!chained) return nullptr;
  return PyObject_Vectorcall(chained.get(), args, nargsf, kwnames);
}

PyMethodDef init_subclass_def = {
    "__init_subclass__", PYFENK_METH(&init_subclass),
    METH_METHOD | METH_FASTCALL | METH_KEYWORDS | METH_CLASS,
    "Gives a subclass the wrappers of its base: a dictionary from the start."};

}  // namespace

bool pyfenk_guard_instance_dict(PyObject *cls) {
  auto *type = reinterpret_cast<PyTypeObject *>(cls);
  PyObject *gi_dict = PyGObject_Type.tp_dict;
  PyObject *dict_descr = gi_dict ? PyDict_GetItemString(gi_dict, "__dict__") : nullptr;
  // A base with a finaliser of its own, a gi without its dictionary
  // accessor or of another version keeps the wrapper as gi makes it: no
  // early dictionary.
  if (!fenk_internal_in_use(FENK_INTERNAL_GI_INSTANCE_DICT) || !dict_descr ||
      !Py_TYPE(dict_descr)->tp_descr_get ||
      (type->tp_finalize && type->tp_finalize != keep_attributes_finalize))
    return true;
  gi_dict_descriptor = dict_descr;
  type->tp_finalize = keep_attributes_finalize;
  PyRef hook(PyDescr_NewClassMethod(type, &init_subclass_def));
  return hook && PyObject_SetAttrString(cls, "__init_subclass__", hook.get()) == 0;
}

int pyfenk_open_instance_dict(PyObject *self) {
  auto *wrapper = reinterpret_cast<PyGObject *>(self);
  if (wrapper->inst_dict || Py_TYPE(self)->tp_finalize != keep_attributes_finalize) return 0;
  wrapper->inst_dict = PyDict_New();
  return wrapper->inst_dict ? 0 : -1;
}

// Classes without a constructor of their own are made by the one they
// inherit (gi's, or a Python one of the GTK classes); the dictionary comes
// after it.
int pyfenk_init_then_open_dict(PyObject *self, PyObject *args, PyObject *kwargs) {
  PyTypeObject *type = Py_TYPE(self);
  while (type && type->tp_init == pyfenk_init_then_open_dict) type = type->tp_base;
  if (!type || !type->tp_init) {
    PyErr_SetString(PyExc_TypeError, "no initialiser to inherit");
    return -1;
  }
  if (type->tp_init(self, args, kwargs) < 0) return -1;
  return pygobject_get(self) ? pyfenk_open_instance_dict(self) : 0;
}
