// Start-up of the user interface for a plug-in.
#include "fenkui.h"

namespace {

gchar *program_name = nullptr;  // kept for the process
gboolean gtk_ready = FALSE;

}  // namespace

extern "C" {

gboolean fenk_ui_init(const gchar *prog_name, gboolean preview) {
  // The first name counts: GLib allows the program name to be set once.
  if (!program_name) {
    program_name = g_strdup(prog_name ? prog_name : "");
    g_set_prgname(program_name);
  }
  // gtk_init_check, unlike gtk_init, returns FALSE without a display
  // instead of ending the process; a later call may try again.
  if (!gtk_ready) gtk_ready = gtk_init_check(nullptr, nullptr);
  return gtk_ready;
}

const gchar *fenk_ui_get_program_name(void) {
  return program_name;
}

}  // extern "C"
