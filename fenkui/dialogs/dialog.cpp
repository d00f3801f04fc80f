// fenkui.Dialog: the plug-in dialog with response buttons and a Python help
// function. The button list and the help bridge are shared with
// fenkui.ProcBrowserDialog (procbrowserdialog.cpp).
#include "records.h"

#include <cstring>

#include "fenkdialogs.h"

// Shared with procbrowserdialog.cpp.
void pyfenk_help_func_marshal(const gchar *help_id, gpointer help_data);
void pyfenk_help_func_destroy(gpointer help_func);
bool pyfenk_dialog_buttons_arg(PyObject *buttons);
bool pyfenk_dialog_help_func_arg(PyObject *help_func, FenkHelpFunc *host_func);
int pyfenk_dialog_add_buttons(PyObject *self, PyObject *buttons);
int pyfenk_dialog_set_help_data(PyObject *self, PyObject *help_func);
int pyfenk_dialog_construct(PyObject *self, const char *title, const char *role,
                            PyObject *help_func, const char *help_id, PyObject *modal,
                            const char *gtype_name);

namespace {

constexpr const char kHelpDataKey[] = "pyfenk-dialog-help-data";
constexpr const char kHelpFuncKey[] = "pyfenk-dialog-help-func";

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

// A destroyed dialog asks for no more help. Dropping the function now, not
// only at finalisation, breaks the cycle of a help function that refers to
// the dialog's wrapper (a plug-in's method with self.dialog), which would
// otherwise keep the destroyed dialog and its plug-in object forever.
void drop_help_func(GtkWidget *dialog, gpointer) {
  g_object_set_data(G_OBJECT(dialog), kHelpDataKey, nullptr);
  g_object_set_data(G_OBJECT(dialog), kHelpFuncKey, nullptr);
}

}  // namespace

// ------------------------------------------------------------ shared parts

void pyfenk_help_func_marshal(const gchar *help_id, gpointer help_data) {
  if (!Py_IsInitialized()) return;
  GilGuard gil;
  if (!G_IS_OBJECT(help_data)) return;
  GObject *dialog = G_OBJECT(help_data);
  // Held for the call: the help function may destroy the dialog.
  PyRef func = pyfenk_kept_get(g_object_get_data(dialog, kHelpFuncKey)).object;
  if (!func) return;
  // The wrapper under kHelpDataKey holds no reference and may be gone:
  // PyGObject hands out the live wrapper, or a new one for this dialog.
  PyRef wrapper(pygobject_new(dialog));
  if (!wrapper) {
    pyfenk_print_error();
    return;
  }
  PyRef result(PyObject_CallFunction(func.get(), "zO", help_id, wrapper.get()));
  if (!result) pyfenk_print_error();
}

// Takes the closure that keeps the help function.
void pyfenk_help_func_destroy(gpointer help_func) {
  pyfenk_kept_release(help_func);
}

bool pyfenk_dialog_buttons_arg(PyObject *buttons) {
  if (!buttons || buttons == Py_None) return true;
  if (!PyTuple_Check(buttons)) {
    PyErr_SetString(PyExc_TypeError,
                    "buttons must be a tuple containing text/response pairs or None");
    return false;
  }
  if (PyTuple_GET_SIZE(buttons) % 2) {
    PyErr_SetString(PyExc_RuntimeError, "buttons tuple must contain text/response id pairs");
    return false;
  }
  return true;
}

bool pyfenk_dialog_help_func_arg(PyObject *help_func, FenkHelpFunc *host_func) {
  if (!help_func || help_func == Py_None) {
    *host_func = fenk_standard_help_func;
    return true;
  }
  if (!PyCallable_Check(help_func)) {
    PyErr_SetString(PyExc_TypeError, "help_func must be callable");
    return false;
  }
  *host_func = pyfenk_help_func_marshal;
  return true;
}

int pyfenk_dialog_add_buttons(PyObject *self, PyObject *buttons) {
  if (!buttons || buttons == Py_None) return 0;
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

int pyfenk_dialog_set_help_data(PyObject *self, PyObject *help_func) {
  if (!help_func || help_func == Py_None) return 0;
  GObject *dialog = pygobject_get(self);
  // Kept where the cycle collector sees it: a help function that refers
  // to the dialog's wrapper makes a cycle.
  GClosure *kept = pyfenk_kept_new(self, help_func, nullptr);
  if (!kept) {
    pyfenk_discard(self);
    return -1;
  }
  // A plain pointer for those who look; the help bridge does not trust it.
  g_object_set_data(dialog, kHelpDataKey, self);
  g_object_set_data_full(dialog, kHelpFuncKey, kept, pyfenk_help_func_destroy);
  g_signal_connect(dialog, "destroy", G_CALLBACK(drop_help_func), nullptr);
  return 0;
}

// ------------------------------------------------------------ fenkui.Dialog

// Makes the dialog of self with its texts, help function and ID, and, when
// modal is given, its modality; the help function is checked first.
// Failure text "could not create <gtype_name> object". 0 or -1.
int pyfenk_dialog_construct(PyObject *self, const char *title, const char *role,
                            PyObject *help_func, const char *help_id, PyObject *modal,
                            const char *gtype_name) {
  FenkHelpFunc host_help_func;
  if (!pyfenk_dialog_help_func_arg(help_func, &host_help_func)) return -1;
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

int _wrap_fenk_dialog_new(PyObject *self, PyObject *args, PyObject *kwargs) {
  // Made in C and wrapped afterwards: nothing left to build.
  if (pyfenk_has_gobject(self)) return 0;
  static char *kwlist[] = {const_cast<char *>("title"),     const_cast<char *>("role"),
                           const_cast<char *>("parent"),    const_cast<char *>("flags"),
                           const_cast<char *>("help_func"), const_cast<char *>("help_id"),
                           const_cast<char *>("buttons"),   nullptr};
  const char *title, *role, *help_id = nullptr;
  PyObject *py_parent = nullptr, *py_flags = nullptr, *help_func = nullptr, *buttons = nullptr;
  if (!pyfenk_parse(args, kwargs, "zz|OOOzO:fenkui.FenkDialog.__init__", kwlist,
                    &title, &role, &py_parent, &py_flags, &help_func, &help_id,
                    &buttons))
    return -1;

  GtkWidget *parent = nullptr;
  if (py_parent && py_parent != Py_None) {
    if (!PyObject_TypeCheck(py_parent, _PyGtkWindow_Type)) {
      PyErr_SetString(PyExc_TypeError, "parent must be a GtkWindow or None");
      return -1;
    }
    parent = static_cast<GtkWidget *>(pyfenk_gobject_arg(py_parent, GTK_TYPE_WIDGET));
    if (!parent) return -1;
  }
  guint flags = 0;
  if (!pyfenk_flags_arg(GTK_TYPE_DIALOG_FLAGS, py_flags, &flags)) return -1;
  if (!pyfenk_dialog_buttons_arg(buttons)) return -1;
  if (pyfenk_dialog_construct(self, title, role, help_func, help_id,
                              (flags & kFlagModal) ? Py_True : Py_False, "FenkDialog") < 0)
    return -1;
  GObject *dialog = pygobject_get(self);

  if (parent) {
    gtk_window_set_transient_for(GTK_WINDOW(dialog), GTK_WINDOW(parent));
    if (flags & kFlagDestroyWithParent)
      g_signal_connect_object(parent, "destroy", G_CALLBACK(pyfenk_dialog_close), dialog,
                              G_CONNECT_SWAPPED);
  }
  if (pyfenk_dialog_add_buttons(self, buttons) < 0) return -1;
  return pyfenk_dialog_set_help_data(self, help_func);
}

namespace {

PyObject *_wrap_fenk_dialog_add_button(PyObject *self, PyObject *args, PyObject *kwargs) {
  static char *kwlist[] = {const_cast<char *>("button_text"), const_cast<char *>("response_id"),
                           nullptr};
  const char *text;
  int response_id;
  if (!pyfenk_parse(args, kwargs, "si:Fenk.Dialog.add_button", kwlist, &text,
                    &response_id))
    return nullptr;
  auto *dialog = pyfenk_cast<FenkDialog>(self, FENK_TYPE_DIALOG);
  if (!dialog) return nullptr;
  return pyfenk_gobject(fenk_dialog_add_button(dialog, text, response_id));
}

PyObject *_wrap_fenk_dialog_run(PyObject *self, PyObject *) {
  auto *dialog = pyfenk_cast<FenkDialog>(self, FENK_TYPE_DIALOG);
  if (!dialog) return nullptr;
  gint response;
  {
    // The nested main loop calls back into Python (help, handlers).
    GilRelease unlocked;
    response = fenk_dialog_run(dialog);
  }
  return pyfenk_int(response);
}

// Positional arguments are accepted and ignored, as plug-ins have always
// passed them.
PyObject *_wrap_fenk_window_set_transient(PyObject *self, PyObject *) {
  auto *window = pyfenk_cast<GtkWindow>(self, GTK_TYPE_WINDOW);
  if (!window) return nullptr;
  fenk_window_set_transient(window);
  return pyfenk_none();
}

}  // namespace

PyMethodDef _PyFenkDialog_methods[] = {
    {"add_button", PYFENK_METH(_wrap_fenk_dialog_add_button), METH_VARARGS | METH_KEYWORDS,
     nullptr},
    {"run", PYFENK_METH(_wrap_fenk_dialog_run), METH_NOARGS, nullptr},
    {"set_transient", PYFENK_METH(_wrap_fenk_window_set_transient), METH_VARARGS, nullptr},
    {nullptr, nullptr, 0, nullptr}};

// ------------------------------------------------------------ the table

namespace {

pyfenk::Class classes[] = {
    PYFENK_LEGACY_CLASS("Dialog", fenk_dialog_get_type, "Gtk.Dialog", _PyFenkDialog_methods, _wrap_fenk_dialog_new, "Dialogs",
                        "The plug-in's main dialog: title, role, response buttons and a help function."),
};

}  // namespace

PYFENK_FAMILY(pyfenk_family_dialog, classes);
