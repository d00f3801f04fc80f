// The rows that only the module's own GObject classes have: the abstract
// classes' constructor, and the constructor that hands its arguments to
// gi's initialiser as properties.
#include "records.h"

namespace pyfenk {

namespace {
// The gate holds here too: a wrapper PyGObject made (GObject.new of a
// Python subclass) is initialised without arguments and keeps its object.
int abstract_init(PyObject *self, PyObject *args, PyObject *kwargs) {
  if (gate_has_gobject(self, args ? PyTuple_GET_SIZE(args) : 0, kwargs)) return 0;
  return pygobject_no_constructor(self, args, kwargs);
}
PyObject *abstract_method(PyObject *self, PyObject *args, PyObject *kwargs) {
  if (abstract_init(self, args, kwargs) < 0) return nullptr;
  Py_RETURN_NONE;
}
}  // namespace

Method abstract_constructor(const char *summary) {
  Method m = loose("__init__", PYFENK_METH(abstract_method), METH_VARARGS | METH_KEYWORDS,
                   ", /, *args, **kwargs)", summary, nullptr);
  m.init = abstract_init;
  return m;
}

int build_with_properties(PyObject *self, const Parser &parser, const Slot *slots) {
  PyFenkProp props[8];
  size_t n = 0;
  for (; n < static_cast<size_t>(parser.n_units) && n < 8; n++)
    props[n] = {parser.record->properties[n], slots[n].object};
  if (pyfenk_construct(self, props, n) < 0) return -1;
  return pyfenk_require_gobject(self);
}

}  // namespace pyfenk
