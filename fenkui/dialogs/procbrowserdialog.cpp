// fenkui.ProcBrowserDialog: the host's procedure browser, filled at once by
// an initial empty search. Buttons and help bridge are those of
// fenkui.Dialog (dialog.cpp).
#include "records.h"

#include "fenkdialogs.h"

// From dialog.cpp.
bool pyfenk_dialog_buttons_arg(PyObject *buttons);
int pyfenk_dialog_add_buttons(PyObject *self, PyObject *buttons);
int pyfenk_dialog_set_help_data(PyObject *self, PyObject *help_func);
int pyfenk_dialog_construct(PyObject *self, const char *title, const char *role,
                            PyObject *help_func, const char *help_id, PyObject *modal,
                            const char *gtype_name);

int _wrap_fenk_proc_browser_dialog_new(PyObject *self, PyObject *args, PyObject *kwargs) {
  if (pyfenk_has_gobject(self)) return 0;
  static char *kwlist[] = {const_cast<char *>("title"),     const_cast<char *>("role"),
                           const_cast<char *>("help_func"), const_cast<char *>("help_id"),
                           const_cast<char *>("buttons"),   nullptr};
  const char *title, *role, *help_id = nullptr;
  PyObject *help_func = nullptr, *buttons = nullptr;
  if (!pyfenk_parse(args, kwargs, "zz|OzO:fenkui.FenkProcBrowserDialog.__init__",
                    kwlist, &title, &role, &help_func, &help_id, &buttons))
    return -1;
  if (!pyfenk_dialog_buttons_arg(buttons)) return -1;
  if (pyfenk_dialog_construct(self, title, role, help_func, help_id, nullptr,
                              "FenkProcBrowserDialog") < 0)
    return -1;
  if (pyfenk_dialog_add_buttons(self, buttons) < 0) return -1;
  if (pyfenk_dialog_set_help_data(self, help_func) < 0) return -1;

  auto *dialog = pyfenk_cast<FenkProcBrowserDialog>(self, FENK_TYPE_PROC_BROWSER_DIALOG);
  if (!dialog) return -1;
  // The empty search lists every procedure.
  g_signal_emit_by_name(dialog->browser, "search", "", 0);
  return 0;
}

namespace {

PyObject *_wrap_fenk_proc_browser_dialog_get_selected(PyObject *self, PyObject *) {
  auto *dialog = pyfenk_cast<FenkProcBrowserDialog>(self, FENK_TYPE_PROC_BROWSER_DIALOG);
  if (!dialog) return nullptr;
  return pyfenk_owned_string(fenk_proc_browser_dialog_get_selected(dialog));
}

}  // namespace

PyMethodDef _PyFenkProcBrowserDialog_methods[] = {
    {"get_selected", PYFENK_METH(_wrap_fenk_proc_browser_dialog_get_selected), METH_NOARGS,
     nullptr},
    {nullptr, nullptr, 0, nullptr}};

// ------------------------------------------------------------ the table

namespace {

pyfenk::Class classes[] = {
    PYFENK_LEGACY_CLASS("ProcBrowserDialog", fenk_proc_browser_dialog_get_type, "Dialog", _PyFenkProcBrowserDialog_methods, _wrap_fenk_proc_browser_dialog_new, "Dialogs",
                        "A dialog that lists the editor's procedures, to search and pick one."),
};

}  // namespace

PYFENK_FAMILY(pyfenk_family_procbrowserdialog, classes);
