// Making records ready for Python, for any module written in them (_fenkui
// and the host modules fenk and fenkcolor, each with its own copy of this
// code): each record's parser, built once from its converters and
// keywords; its doc string and signature, written once every class and
// constant exists; and what the module tells its tools about its records
// (_argument_specs, _records).
#pragma once

#include "records.h"

#include <string>

namespace pyfenk {

// Where a record is called from, which heads its signature.
enum class Reach {
  Module,    // a module function: "($module, /, ...)"
  Instance,  // a method: "($self, /, ...)"
  Class,     // the class's own call (its tp_new): "Image(width, height)" in its tp_doc
};

// The module's name and its classes' prefix in the names that the parsers'
// messages give its records (spelled_name, records.h): "fenkui" and "Fenk"
// unless a module names its own before it prepares any ("fenkcolor",
// "fenkcolor": "fenkcolor.RGB.__init__").
void name_records(const char *module, const char *prefix);

// Makes record m ready under key ("Ruler.set_range", "image_list"): builds
// its parser (SystemError naming key when a keyword's default is no
// number of an optional number unit, two keywords start the optional
// arguments, or its wrapper already serves another record), fills def
// (when the record is a method of its own) with its name, function and
// flags, and keeps the record, so that document_records writes its doc
// string into *doc. owner: the GType of self for the wrapper's instance
// cast and a property constructor's defaults (G_TYPE_INVALID: none). For
// Reach::Class, name is the class's and lead its line, written before the
// constructor's summary.
bool prepare_record(const Method &m, const std::string &key, GType owner, Reach reach,
                    PyMethodDef *def, const char **doc, const char *name = nullptr,
                    const char *lead = nullptr);

// Writes the doc string of a record prepared as a method into the class's
// doc too (*doc), as Reach::Class does: the text signature of a class whose
// call reaches that record through its tp_init.
bool document_as_class(const Method &m, const char **doc, const char *name, const char *lead);

// Prepares m as a function of module and binds it there, as the interpreter
// binds a module's own functions (the signature's "$module" is no argument).
bool add_function(PyObject *module, const Method &m);

// Writes the doc string of every record prepared in this module (after its
// classes and constants exist: arguments are named by their classes) and
// gives the module _argument_specs[key] = (format, keywords, classes) and
// _records[key] = {...}. False with an exception.
bool document_records(PyObject *module);

}  // namespace pyfenk
