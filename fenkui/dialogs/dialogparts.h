// What fenkui.Dialog (dialog.cpp) and fenkui.ProcBrowserDialog
// (procbrowserdialog.cpp) share: the converters of their help function and
// button list, and the steps that make the dialog, add its buttons and
// keep its help function.
#pragma once

#include "records.h"

#include "fenkdialogs.h"

namespace pyfenk_dialogs {

// What a dialog made with a Python help function keeps, under the keys
// plug-ins may read: its wrapper's plain address, and the function.
inline constexpr pyfenk::Keep kept_help_data{"self", "pyfenk-dialog-help-data",
                                             pyfenk::Until::Destroyed, false};
inline constexpr pyfenk::Keep kept_help_func{"help_func", "pyfenk-dialog-help-func",
                                             pyfenk::Until::Destroyed, true};

// "O": a callable called as help_func(help_id, dialog), or None (not
// given: None, the standard help function). Whether it is callable is
// checked after the button list: a dialog's arguments are checked as
// parent, flags, buttons, help function, whatever their place in the call.
struct HelpFunc {
  static constexpr char unit[] = "O";
  using value_type = PyObject *;  // nullptr for None
  static std::string annotation(const pyfenk::Unit &) {
    return "Callable[[str | None, Dialog], object] | None";
  }
  static bool convert(const pyfenk::Slot &s, PyObject *&v, const pyfenk::Unit &) {
    v = s.object == Py_None ? nullptr : s.object;
    return true;
  }
  static bool check_after(PyObject *const &v) {
    if (v && !PyCallable_Check(v)) {
      PyErr_SetString(PyExc_TypeError, "help_func must be callable");
      return false;
    }
    return true;
  }
};

// "O": a tuple of (text, response id) pairs laid out flat, or None. Only
// its shape is checked here; each pair is checked as its button is added.
struct Buttons {
  static constexpr char unit[] = "O";
  using value_type = PyObject *;  // nullptr for None
  static std::string annotation(const pyfenk::Unit &) {
    return "tuple[str | bytes | int, ...] | None";
  }
  static bool convert(const pyfenk::Slot &s, PyObject *&v, const pyfenk::Unit &) {
    v = s.object == Py_None ? nullptr : s.object;
    if (!v) return true;
    if (!PyTuple_Check(v)) {
      PyErr_SetString(PyExc_TypeError,
                      "buttons must be a tuple containing text/response pairs or None");
      return false;
    }
    if (PyTuple_GET_SIZE(v) % 2) {
      PyErr_SetString(PyExc_RuntimeError, "buttons tuple must contain text/response id pairs");
      return false;
    }
    return true;
  }
};

// Makes the dialog of self with its texts, help function (nullptr: the
// standard one) and ID, and, when modal is given, its modality. Failure
// text "could not create <gtype_name> object". 0 or -1.
int construct(PyObject *self, const char *title, const char *role, PyObject *help_func,
              const char *help_id, PyObject *modal, const char *gtype_name);
// Adds the buttons of a checked tuple (nullptr: none). A bad pair destroys
// the dialog and leaves self without its GObject. 0 or -1.
int add_buttons(PyObject *self, PyObject *buttons);
// Keeps a help function (nullptr: none) where the help bridge finds it.
// 0 or -1 (the dialog destroyed).
int set_help_data(PyObject *self, PyObject *help_func);

}  // namespace pyfenk_dialogs
