// Documentation of the wrappers: the summary table and the probe that
// reads each wrapper's format string and keywords.
#pragma once

#include "pyfenkui.h"

// One line of what a method does and what it returns, keyed
// "Class.method" ("Ruler.set_range", "Ruler.__init__") or by the bare name
// of a module function.
struct PyFenkDoc {
  const char *key;
  const char *summary;
  const char *returns;
};
extern const PyFenkDoc pyfenk_docs[];
extern const size_t pyfenk_docs_count;

// Sets def's doc string (text signature, summary, arguments, result) from
// a probe call of the wrapper on self, an instance of the class without a
// GObject (or the module); records (format, keywords, classes) in specs
// under "owner.name" (owner nullptr: module functions). False with an
// exception on failure.
bool pyfenk_document(PyObject *self, PyMethodDef *def, const char *owner, PyObject *specs);
