// fenkui.ProcBrowserDialog: the host's procedure browser, filled at once by
// an initial empty search. Buttons and help bridge are those of
// fenkui.Dialog (dialog.cpp, dialogparts.h).
#include "dialogparts.h"

namespace {

using namespace pyfenk;
using pyfenk_dialogs::Buttons;
using pyfenk_dialogs::HelpFunc;

int build_proc_browser_dialog(PyObject *self, const char *title, const char *role,
                              PyObject *help_func, const char *help_id, PyObject *buttons) {
  if (pyfenk_dialogs::construct(self, title, role, help_func, help_id, nullptr,
                                "FenkProcBrowserDialog") < 0)
    return -1;
  if (pyfenk_dialogs::add_buttons(self, buttons) < 0) return -1;
  if (pyfenk_dialogs::set_help_data(self, help_func) < 0) return -1;

  auto *dialog = pyfenk_cast<FenkProcBrowserDialog>(self, FENK_TYPE_PROC_BROWSER_DIALOG);
  if (!dialog) return -1;
  if (!dialog->browser) return 0;
  // The empty search lists every procedure. The browser is held across the
  // emission: a handler may destroy the dialog and its children.
  GObjRef browser(g_object_ref(dialog->browser));
  g_signal_emit_by_name(browser.get(), "search", "", 0);
  return 0;
}

const Method proc_browser_dialog_methods[] = {
    constructor<build_proc_browser_dialog, StrOrNone, StrOrNone, HelpFunc, StrOrNone, Buttons>(
        named::module_gtype, {"title", "role", "|help_func", "help_id", "buttons"},
        "Makes the procedure browser dialog, already listing every procedure; help and buttons "
        "as for Dialog.")
        .keeping({pyfenk_dialogs::kept_help_data, pyfenk_dialogs::kept_help_func}),
    call<fenk_proc_browser_dialog_get_selected, OwnedStr>(
        "get_selected", "The name of the selected procedure, None when none is selected."),
};

Class classes[] = {
    klass("ProcBrowserDialog", fenk_proc_browser_dialog_get_type, "Dialog",
          proc_browser_dialog_methods, "Dialogs",
          "A dialog that lists the editor's procedures, to search and pick one.",
          called("'Procedures', 'role', help_func=func")),
};

}  // namespace

PYFENK_FAMILY(pyfenk_family_procbrowserdialog, classes);
