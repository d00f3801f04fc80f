// _fenkbench: the reference points of the benchmarks. Floor has a getter
// and a setter of exactly the shape of the fenkui wrappers measured against
// it (METH_NOARGS returning a float from a C field; METH_VARARGS |
// METH_KEYWORDS parsing "d" with a keyword list and storing it; METH_O
// converting its one argument and storing it), so what
// they cost is the least any C method call of that shape costs. copy is
// the memory bandwidth floor for the pixel figures.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <climits>
#include <cstddef>
#include <cstring>

namespace {

struct Floor {
  PyObject_HEAD
  double position;
  long count;   // the int floors' field
  bool flag;    // the bool floors'
};

PyObject *floor_get_position(PyObject *self, PyObject *) {
  return PyFloat_FromDouble(reinterpret_cast<Floor *>(self)->position);
}

PyObject *floor_set_position(PyObject *self, PyObject *args, PyObject *kwargs) {
  static const char *kwlist[] = {"position", nullptr};
  double position;
  if (!PyArg_ParseTupleAndKeywords(args, kwargs, "d:Floor.set_position",
                                   const_cast<char **>(kwlist), &position))
    return nullptr;
  reinterpret_cast<Floor *>(self)->position = position;
  Py_RETURN_NONE;
}

// The least a one-argument C method costs: METH_O, the float stored.
PyObject *floor_store_position(PyObject *self, PyObject *arg) {
  double position = PyFloat_AsDouble(arg);
  if (position == -1.0 && PyErr_Occurred()) return nullptr;
  reinterpret_cast<Floor *>(self)->position = position;
  Py_RETURN_NONE;
}

// The same shapes for the other kinds of value a field holds: an int
// (range-checked to the host's 32 bits) and a truth value (an int read as
// true or false), each stored by METH_O and returned by METH_NOARGS.
PyObject *floor_store_count(PyObject *self, PyObject *arg) {
  long count = PyLong_AsLong(arg);
  if (count == -1 && PyErr_Occurred()) return nullptr;
  if (count < INT_MIN || count > INT_MAX) {
    PyErr_SetString(PyExc_OverflowError, "signed integer is greater than maximum");
    return nullptr;
  }
  reinterpret_cast<Floor *>(self)->count = count;
  Py_RETURN_NONE;
}

PyObject *floor_get_count(PyObject *self, PyObject *) {
  return PyLong_FromLong(reinterpret_cast<Floor *>(self)->count);
}

PyObject *floor_store_flag(PyObject *self, PyObject *arg) {
  long flag = PyLong_AsLong(arg);
  if (flag == -1 && PyErr_Occurred()) return nullptr;
  reinterpret_cast<Floor *>(self)->flag = flag != 0;
  Py_RETURN_NONE;
}

PyObject *floor_get_flag(PyObject *self, PyObject *) {
  return PyBool_FromLong(reinterpret_cast<Floor *>(self)->flag);
}

PyMethodDef floor_methods[] = {
    {"store_count", floor_store_count, METH_O, "store_count(count), METH_O: an int."},
    {"get_count", floor_get_count, METH_NOARGS, "The stored int."},
    {"store_flag", floor_store_flag, METH_O, "store_flag(flag), METH_O: a truth value."},
    {"get_flag", floor_get_flag, METH_NOARGS, "The stored truth value."},
    {"get_position", floor_get_position, METH_NOARGS, "The stored position."},
    {"store_position", floor_store_position, METH_O, "store_position(position), METH_O."},
    {"set_position",
     reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)(void)>(floor_set_position)),
     METH_VARARGS | METH_KEYWORDS, "set_position(position): stores the position."},
    {nullptr, nullptr, 0, nullptr}};

PyTypeObject Floor_Type = {PyVarObject_HEAD_INIT(nullptr, 0)};

// The same methods on an object laid out like every GObject wrapper: an
// instance dictionary slot, left empty until an attribute is set. The
// interpreter looks such a method up on a slower path than Floor's, so
// the two together tell the lookup apart from the wrapper's own work.
struct DictFloor {
  Floor base;
  PyObject *dict;
};

void dict_floor_dealloc(PyObject *self) {
  Py_CLEAR(reinterpret_cast<DictFloor *>(self)->dict);
  Py_TYPE(self)->tp_free(self);
}

PyTypeObject DictFloor_Type = {PyVarObject_HEAD_INIT(nullptr, 0)};

// copy(dest, src): the bytes of src into the start of the writable dest.
PyObject *copy(PyObject *, PyObject *args) {
  Py_buffer dest, src;
  if (!PyArg_ParseTuple(args, "w*y*:copy", &dest, &src)) return nullptr;
  bool fits = src.len <= dest.len;
  if (fits) memcpy(dest.buf, src.buf, static_cast<size_t>(src.len));
  PyBuffer_Release(&src);
  PyBuffer_Release(&dest);
  if (!fits) {
    PyErr_SetString(PyExc_ValueError, "dest is shorter than src");
    return nullptr;
  }
  Py_RETURN_NONE;
}

PyMethodDef bench_functions[] = {
    {"copy", copy, METH_VARARGS, "copy(dest, src): memcpy of src into dest."},
    {nullptr, nullptr, 0, nullptr}};

PyModuleDef bench_module = {PyModuleDef_HEAD_INIT, "_fenkbench",
                            "Reference points of the fenkui benchmarks.", -1, bench_functions};

}  // namespace

PyMODINIT_FUNC PyInit__fenkbench(void) {
  Floor_Type.tp_name = "_fenkbench.Floor";
  Floor_Type.tp_basicsize = sizeof(Floor);
  Floor_Type.tp_flags = Py_TPFLAGS_DEFAULT | Py_TPFLAGS_BASETYPE;  // a plug-in subclass's floor
  Floor_Type.tp_doc = "A C field behind a getter and a setter: the floor of a C method call.";
  Floor_Type.tp_methods = floor_methods;
  Floor_Type.tp_new = PyType_GenericNew;
  if (PyType_Ready(&Floor_Type) < 0) return nullptr;
  DictFloor_Type.tp_name = "_fenkbench.DictFloor";
  DictFloor_Type.tp_basicsize = sizeof(DictFloor);
  DictFloor_Type.tp_flags = Py_TPFLAGS_DEFAULT;
  DictFloor_Type.tp_doc = "Floor with an instance dictionary slot, as a GObject wrapper has.";
  DictFloor_Type.tp_methods = floor_methods;
  DictFloor_Type.tp_dictoffset = offsetof(DictFloor, dict);
  DictFloor_Type.tp_dealloc = dict_floor_dealloc;
  DictFloor_Type.tp_new = PyType_GenericNew;
  if (PyType_Ready(&DictFloor_Type) < 0) return nullptr;
  PyObject *module = PyModule_Create(&bench_module);
  if (!module) return nullptr;
  if (PyModule_AddObjectRef(module, "Floor", reinterpret_cast<PyObject *>(&Floor_Type)) < 0 ||
      PyModule_AddObjectRef(module, "DictFloor", reinterpret_cast<PyObject *>(&DictFloor_Type)) < 0) {
    Py_DECREF(module);
    return nullptr;
  }
  return module;
}
