// The host modules fenk and fenkcolor in the wrapper records of _fenkui
// (fenkui/core/records.h): their functions, methods and constructors are
// rows of the same kinds, with the same parser, signatures and doc strings.
// Their classes are static types of their own rather than GObject classes,
// so each class is a row here (Type): its methods, its attributes (rows of
// their own: a getter, a setter, the value's type, a line), and its
// constructor as tp_new or tp_init. What the module tells its tools is
// _fenkui's (_records, _argument_specs) and its attributes (_attributes).
#pragma once

#include "recordsetup.h"

#include <cstddef>

namespace pyfenk::host {

// ------------------------------------------------------------ functions

// A call by position only that gives keywords or too few or too many
// arguments: TypeError with the text of the interpreter's positional
// parser (PyArg_ParseTuple) for the same format.
PyObject *positional_refused(const Parser &p, Py_ssize_t nargs, bool has_keywords);

// The entry of a wrapper whose arguments are given by position only.
template <class Wrapper>
PyObject *positional_entry(PyObject *self, PyObject *const *args, Py_ssize_t nargs,
                           PyObject *kwnames) {
  const Parser &p = *Wrapper::parser;
  const bool has_keywords = kwnames && PyTuple_GET_SIZE(kwnames) > 0;
  if (has_keywords || nargs < p.n_required || nargs > p.n_units)
    return positional_refused(p, nargs, has_keywords);
  return Wrapper::fast(self, args, nargs, nullptr);
}

// The signature after the first parameter of a call by position only
// (", id, /)"), kept for the process.
const char *positional_signature(const Keyword *keywords, size_t n);

// A function or method with a body of its own, Body(self, values...), whose
// arguments are given by position only.
template <auto Body, class... Conv, size_t N>
Method positional(const char *name, const Keyword (&keywords)[N], const char *summary,
                  const char *returns) {
  check_keywords<N, sizeof...(Conv)>();
  using W = CustomWrapper<Body, Conv...>;
  Method m = method_row<Conv...>(name, true, named::fenk, keywords,
                                 PYFENK_METH(&positional_entry<W>), METH_FASTCALL | METH_KEYWORDS,
                                 &W::parser, summary, returns);
  m.signature = positional_signature(keywords, N);
  return m;
}

// ---------------------------------------------------------- constructors

// A constructor that is the class's tp_new: Build(type, values...) returns
// the new object, or nullptr with an exception.
template <auto Build, class... Conv>
struct NewWrapper {
  static inline Parser *parser = nullptr;
  template <size_t... I>
  static PyObject *build(PyTypeObject *type, Converted<Conv...> &c, std::index_sequence<I...>) {
    return Build(type, std::get<I>(c.values)...);
  }
  static PyObject *make(PyTypeObject *type, PyObject *args, PyObject *kwargs) {
    Bound<sizeof...(Conv)> bound;
    if (!parser->parse_tuple(args, kwargs, bound.slots)) return nullptr;
    Converted<Conv...> c;
    if (!c.fill(*parser, bound.slots, std::index_sequence_for<Conv...>{})) return nullptr;
    return build(type, c, std::index_sequence_for<Conv...>{});
  }
};

// The row's function is the tp_new, in the slot of a method's.
inline newfunc new_function(const Method &m) {
  return reinterpret_cast<newfunc>(reinterpret_cast<void (*)(void)>(m.function));
}

// named: the name its messages give it (spelled("fenk.Image")).
template <auto Build, class... Conv, size_t N>
Method new_constructor(Named named, const Keyword (&keywords)[N], const char *summary) {
  check_keywords<N, sizeof...(Conv)>();
  using W = NewWrapper<Build, Conv...>;
  return method_row<Conv...>("__new__", true, named, keywords, PYFENK_METH(&W::make), 0,
                             &W::parser, summary, nullptr);
}

// A constructor that is the class's tp_init and its __init__ (for a
// subclass's chain-up): Build(self, values...) returns 0 or -1.
template <auto Build, class... Conv>
struct InitWrapper {
  static inline Parser *parser = nullptr;
  template <size_t... I>
  static int build(PyObject *self, Converted<Conv...> &c, std::index_sequence<I...>) {
    return Build(self, std::get<I>(c.values)...);
  }
  static int run(PyObject *self, const Slot *slots) {
    Converted<Conv...> c;
    if (!c.fill(*parser, slots, std::index_sequence_for<Conv...>{})) return -1;
    return build(self, c, std::index_sequence_for<Conv...>{});
  }
  static int init(PyObject *self, PyObject *args, PyObject *kwargs) {
    Bound<sizeof...(Conv)> bound;
    if (!parser->parse_tuple(args, kwargs, bound.slots)) return -1;
    return run(self, bound.slots);
  }
  static PyObject *fast(PyObject *self, PyObject *const *args, Py_ssize_t nargs, PyObject *kwnames) {
    Bound<sizeof...(Conv)> bound;
    if (!parser->parse(args, nargs, kwnames, bound.slots) || run(self, bound.slots) < 0)
      return nullptr;
    Py_RETURN_NONE;
  }
};

// named: the name its messages give it (named::module: "fenkcolor.RGB.__init__").
template <auto Build, class... Conv, size_t N>
Method init_constructor(Named named, const Keyword (&keywords)[N], const char *summary) {
  check_keywords<N, sizeof...(Conv)>();
  using W = InitWrapper<Build, Conv...>;
  // METH_COEXIST: the method, not the slot's wrapper, is the class's __init__.
  Method m = method_row<Conv...>("__init__", true, named, keywords, PYFENK_METH(&W::fast),
                                 METH_FASTCALL | METH_KEYWORDS | METH_COEXIST, &W::parser,
                                 summary, nullptr);
  m.init = &W::init;
  return m;
}

// ------------------------------------------------------------ attributes

// An attribute of a class: read by get (and written by set, when it has one)
// with closure, as a PyGetSetDef says; annotation is its Python type.
struct Attribute {
  const char *name;
  getter get;
  setter set;
  const char *annotation;
  const char *doc;
  void *closure = nullptr;
};

// ----------------------------------------------------------------- types

// A class of the module: a static type whose other slots the module sets.
// Its methods are records (a "__new__" row is its tp_new, an "__init__" row
// its tp_init), its attributes rows of their own; doc is its one line.
struct Type {
  PyTypeObject *type;
  const char *name;  // bare, as the module holds it
  const char *doc;
  const Method *methods;
  size_t n_methods;
  const Attribute *attributes;
  size_t n_attributes;
};

template <size_t M, size_t A>
Type type_row(PyTypeObject *type, const char *name, const char *doc, const Method (&methods)[M],
              const Attribute (&attributes)[A]) {
  return Type{type, name, doc, methods, M, attributes, A};
}
template <size_t M>
Type type_row(PyTypeObject *type, const char *name, const char *doc, const Method (&methods)[M]) {
  return Type{type, name, doc, methods, M, nullptr, 0};
}
template <size_t A>
Type type_row(PyTypeObject *type, const char *name, const char *doc,
              const Attribute (&attributes)[A]) {
  return Type{type, name, doc, nullptr, 0, attributes, A};
}

// Fills the type's doc, method and attribute tables and constructor from
// its row, before the type is readied (PyType_Ready, or gi's
// pyg_register_boxed). False with an exception (a bad row).
bool prepare_type(const Type &row);
// Prepares, readies and enters the type in module under its name.
bool add_type(PyObject *module, const Type &row);

// A record type (a struct sequence) whose fields are rows: the field's
// name, the Python type of its value and its line.
PyTypeObject *new_struct_type(const char *name, const char *doc, const Attribute *fields,
                              size_t n_fields);
template <size_t N>
PyTypeObject *new_struct_type(const char *name, const char *doc, const Attribute (&fields)[N]) {
  return new_struct_type(name, doc, fields, N);
}

// Once every class and constant is in module: the doc strings of its
// records (document_records) and module._attributes[class.name] =
// (annotation, writable, doc) of every attribute and field.
bool document_module(PyObject *module);

}  // namespace pyfenk::host
