// fenkui.Dialog: the plug-in dialog with response buttons and a Python help
// function. The button list and the help bridge are shared with
// fenkui.ProcBrowserDialog (procbrowserdialog.cpp) through dialogparts.h.
#include "dialogparts.h"

#include <cstring>
#include <utility>

#include "fenkinternals.h"

namespace {

// Dialog flags as GtkDialogFlags numbers them.
constexpr guint kFlagModal = 1;
constexpr guint kFlagDestroyWithParent = 2;

PyObject *optional_string(const char *text) {
  if (!text) Py_RETURN_NONE;
  return PyUnicode_FromString(text);
}

// A button text: str, or bytes taken as UTF-8; new UTF-8 bytes or nullptr
// with the conversion's exception.
PyObject *button_text_utf8(PyObject *text) {
  PyRef bytes;
  if (PyUnicode_Check(text)) {
    bytes.reset(PyUnicode_AsUTF8String(text));
  } else {
    // Decoding checks that the bytes are UTF-8 before the toolkit sees them.
    PyRef decoded(PyUnicode_FromEncodedObject(text, "utf-8", "strict"));
    if (decoded) bytes.reset(PyUnicode_AsUTF8String(decoded.get()));
  }
  if (!bytes) return nullptr;
  if (std::strlen(PyBytes_AS_STRING(bytes.get())) !=
      static_cast<size_t>(PyBytes_GET_SIZE(bytes.get()))) {
    PyErr_SetString(PyExc_ValueError, "embedded null character");
    return nullptr;
  }
  return bytes.release();
}

// The parent's "destroy" handler, connected swapped: receives the dialog.
void pyfenk_dialog_close(GtkWidget *dialog) {
  GilGuard gil;
  GdkWindow *window = gtk_widget_get_window(dialog);
  if (!window) return;  // never realised: nothing to close
  GdkEvent *event = gdk_event_new(GDK_DELETE);
  event->any.window = GDK_WINDOW(g_object_ref(window));  // released by gdk_event_free
  event->any.send_event = TRUE;
  gtk_main_do_event(event);
  gdk_event_free(event);
}

// The bridge between the host's help call and the Python help function.
void pyfenk_help_func_marshal(const gchar *help_id, gpointer help_data) {
  if (!Py_IsInitialized()) return;
  GilGuard gil;
  if (!G_IS_OBJECT(help_data)) return;
  GObject *dialog = G_OBJECT(help_data);
  // Held for the call: the help function may destroy the dialog.
  PyRef func = pyfenk_kept(dialog, pyfenk_dialogs::kept_help_func).object;
  if (!func) return;
  // The wrapper under the help data's key holds no reference and may be
  // gone: PyGObject hands out the live wrapper, or a new one for this dialog.
  PyRef wrapper(pygobject_new(dialog));
  if (!wrapper) {
    pyfenk_print_error();
    return;
  }
  PyRef result(PyObject_CallFunction(func.get(), "zO", help_id, wrapper.get()));
  if (!result) pyfenk_print_error();
}

}  // namespace

// ------------------------------------------------------------ shared parts

namespace pyfenk_dialogs {

int add_buttons(PyObject *self, PyObject *buttons) {
  if (!buttons) return 0;
  auto *dialog = pyfenk_cast<FenkDialog>(self, FENK_TYPE_DIALOG);
  if (!dialog) return -1;
  for (Py_ssize_t i = 0; i + 1 < PyTuple_GET_SIZE(buttons); i += 2) {
    PyObject *text = PyTuple_GET_ITEM(buttons, i);
    PyObject *response = PyTuple_GET_ITEM(buttons, i + 1);
    if (!PyUnicode_Check(text) && !PyBytes_Check(text)) {
      PyErr_SetString(PyExc_RuntimeError,
                      "first member of each text/response id pair must be a string");
      pyfenk_discard(self);
      return -1;
    }
    if (!PyLong_Check(response)) {
      PyErr_SetString(PyExc_RuntimeError,
                      "second member of each text/response id pair must be a number");
      pyfenk_discard(self);
      return -1;
    }
    PyRef utf8(button_text_utf8(text));
    gint32 response_id = 0;
    if (!utf8 || !pyfenk_int32_arg(response, "response id must be an int", &response_id)) {
      pyfenk_discard(self);
      return -1;
    }
    fenk_dialog_add_button(dialog, PyBytes_AS_STRING(utf8.get()), response_id);
  }
  return 0;
}

// A destroyed dialog asks for no more help: dropping the function then, not
// only at finalisation, breaks the cycle of a help function that refers to
// the dialog's wrapper (a plug-in's method with self.dialog), which would
// otherwise keep the destroyed dialog and its plug-in object for ever.
int set_help_data(PyObject *self, PyObject *help_func) {
  if (!help_func) return 0;
  if (!pyfenk_keep(self, kept_help_data, self) ||
      !pyfenk_keep(self, kept_help_func, help_func)) {
    pyfenk_discard(self);
    return -1;
  }
  return 0;
}

int construct(PyObject *self, const char *title, const char *role, PyObject *help_func,
              const char *help_id, PyObject *modal, const char *gtype_name) {
  const FenkHelpFunc host_help_func = help_func ? pyfenk_help_func_marshal : fenk_standard_help_func;
  PyRef py_title(optional_string(title)), py_role(optional_string(role));
  PyRef py_help_id(optional_string(help_id));
  // The bridge is one of the dialog's known help functions.
  fenk_dialog_register_help_func(pyfenk_help_func_marshal);
  PyRef py_help_func(
      pyfenk_handle_token(FENK_TYPE_HELP_FUNC, reinterpret_cast<gpointer>(host_help_func)));
  if (!py_title || !py_role || !py_help_id || !py_help_func) return -1;
  if (pyfenk_construct(self, {{"title", py_title.get()},
                              {"role", py_role.get()},
                              {"modal", modal},
                              {"help-func", py_help_func.get()},
                              {"help-id", py_help_id.get()}}) < 0)
    return -1;
  if (!pygobject_get(self)) {
    PyErr_Format(PyExc_RuntimeError, "could not create %s object", gtype_name);
    return -1;
  }
  return 0;
}

}  // namespace pyfenk_dialogs

// ------------------------------------------------------------ fenkui.Dialog

namespace {

using namespace pyfenk;
using pyfenk_dialogs::Buttons;
using pyfenk_dialogs::HelpFunc;

// "O": the window the dialog is transient for, or None.
struct Parent {
  static constexpr char unit[] = "O";
  using value_type = gpointer;  // the GtkWindow, nullptr for None
  static std::string annotation(const Unit &) { return "Gtk.Window | None"; }
  static bool convert(const Slot &s, gpointer &v, const Unit &) {
    v = nullptr;
    if (!s.object || s.object == Py_None) return true;
    PyTypeObject *window_class = pygobject_lookup_class(GTK_TYPE_WINDOW);
    if (!window_class || !PyObject_TypeCheck(s.object, window_class)) {
      PyErr_SetString(PyExc_TypeError, "parent must be a GtkWindow or None");
      return false;
    }
    v = pyfenk_gobject_arg(s.object, GTK_TYPE_WINDOW);
    return v != nullptr;
  }
};

int build_dialog(PyObject *self, const char *title, const char *role, gpointer parent,
                 guint flags, PyObject *help_func, const char *help_id, PyObject *buttons) {
  if (pyfenk_dialogs::construct(self, title, role, help_func, help_id,
                                (flags & kFlagModal) ? Py_True : Py_False, "FenkDialog") < 0)
    return -1;
  GObject *dialog = pygobject_get(self);
  if (parent) {
    gtk_window_set_transient_for(GTK_WINDOW(dialog), GTK_WINDOW(parent));
    if (flags & kFlagDestroyWithParent)
      g_signal_connect_object(parent, "destroy", G_CALLBACK(pyfenk_dialog_close), dialog,
                              G_CONNECT_SWAPPED);
  }
  if (pyfenk_dialogs::add_buttons(self, buttons) < 0) return -1;
  return pyfenk_dialogs::set_help_data(self, help_func);
}

// The context managers PyGObject puts around its own main loops, entered
// in order and left in reverse: Python's signal handlers run while the loop
// waits (a wake-up descriptor the loop watches), and a SIGINT under
// Python's default handler calls the given function, then raises
// KeyboardInterrupt once the loop has returned. Without PyGObject's helper
// module (or with its use turned off: fenkinternals.h) the loop runs as it is.
class SignalScope {
 public:
  explicit SignalScope(PyObject *on_interrupt) {
    if (!fenk_internal_in_use(FENK_INTERNAL_GI_SIGNAL_HELPER)) return;
    PyRef helper(PyImport_ImportModule("gi._ossighelper"));
    if (!helper) {
      PyErr_Clear();
      return;
    }
    PyRef fallback(PyObject_CallMethod(helper.get(), "register_sigint_fallback", "O",
                                       on_interrupt));
    if (!fallback || !enter(std::move(fallback))) return;
    PyRef wakeup(PyObject_CallMethod(helper.get(), "wakeup_on_signal", nullptr));
    if (wakeup) enter(std::move(wakeup));
  }
  SignalScope(const SignalScope &) = delete;
  SignalScope &operator=(const SignalScope &) = delete;
  ~SignalScope() { leave(); }

  // Leaves every scope entered, passing a pending exception on to each
  // one as Python's with statement does. False with the exception that
  // remains (an entry that failed, or KeyboardInterrupt).
  bool leave() {
    while (entered_ > 0) {
      PyRef manager(std::move(managers_[--entered_]));
      PyObject *type, *value, *traceback;
      PyErr_Fetch(&type, &value, &traceback);
      PyErr_NormalizeException(&type, &value, &traceback);
      if (value && traceback) PyException_SetTraceback(value, traceback);
      PyRef result(PyObject_CallMethod(manager.get(), "__exit__", "OOO", type ? type : Py_None,
                                       value ? value : Py_None,
                                       traceback ? traceback : Py_None));
      if (result && type) {
        PyErr_Restore(type, value, traceback);  // neither scope swallows one
      } else {
        Py_XDECREF(type);
        Py_XDECREF(value);
        Py_XDECREF(traceback);
      }
    }
    return !PyErr_Occurred();
  }

 private:
  bool enter(PyRef manager) {
    PyRef result(PyObject_CallMethod(manager.get(), "__enter__", nullptr));
    if (!result) return false;
    managers_[entered_++] = std::move(manager);
    return true;
  }

  PyRef managers_[2];
  int entered_ = 0;
};

PyObject *dialog_run(PyObject *self) {
  auto *dialog = pyfenk_cast<FenkDialog>(self, FENK_TYPE_DIALOG);
  if (!dialog) return nullptr;
  // Ctrl+C in the plug-in's terminal destroys the dialog, as for a
  // Gtk.Dialog, and the run ends in KeyboardInterrupt.
  PyRef destroy(PyObject_GetAttrString(self, "destroy"));
  if (!destroy) return nullptr;
  SignalScope signals(destroy.get());
  gint response = GTK_RESPONSE_NONE;
  if (!PyErr_Occurred()) {
    // The nested main loop calls back into Python (help, handlers).
    GilRelease unlocked;
    response = fenk_dialog_run(dialog);
  }
  if (!signals.leave()) return nullptr;
  return pyfenk_int(response);
}

// Positional arguments are accepted and ignored, as plug-ins have always
// passed them.
PyObject *window_set_transient(PyObject *self, PyObject *) {
  auto *window = pyfenk_cast<GtkWindow>(self, GTK_TYPE_WINDOW);
  if (!window) return nullptr;
  fenk_window_set_transient(window);
  return pyfenk_none();
}

const Method dialog_methods[] = {
    constructor<build_dialog, StrOrNone, StrOrNone, Parent, Flags<gtk_dialog_flags_get_type>,
                HelpFunc, StrOrNone, Buttons>(
        named::module_gtype,
        {"title", "role", "|parent", "flags=0", "help_func", "help_id", "buttons"},
        "Makes the plug-in's dialog: title and window role, an optional parent window, "
        "Gtk.DialogFlags (modal, destroy with parent), a help function called as "
        "help_func(help_id, dialog), and buttons as a tuple of (text, response id) pairs.")
        .keeping({pyfenk_dialogs::kept_help_data, pyfenk_dialogs::kept_help_func}),
    call<fenk_dialog_add_button, ObjectResult, Str, Int>(
        "add_button", {"button_text", "response_id"},
        "Adds a button that ends the dialog with response_id.", "Gtk.Button"),
    custom<dialog_run>(
        "run", "Shows the dialog and runs a main loop until the user answers; the response id.",
        "int"),
    loose("set_transient", PYFENK_METH(window_set_transient), METH_VARARGS, ", /, *args)",
          "Makes the dialog transient for the editor's window; any arguments are ignored.",
          "None", {"object"}),
};

Class classes[] = {
    klass("Dialog", fenk_dialog_get_type, "Gtk.Dialog", dialog_methods, "Dialogs",
          "The plug-in's main dialog: title, role, response buttons and a help function.",
          called("'Dialog', 'role', help_func=func, buttons=('OK', 1)")),
};

}  // namespace

PYFENK_FAMILY(pyfenk_family_dialog, classes);
