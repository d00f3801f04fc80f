// The editor's main window, as far as this process knows one, and the
// transiency of plug-in windows for it.
#include "fenkdialogs.h"

namespace {

// Not referenced: forgotten when the window is destroyed.
GtkWindow *main_window;

void forget_main(GtkWidget *window, gpointer) {
  if (GTK_WINDOW(window) == main_window) fenk_window_set_main(nullptr);
}

}  // namespace

void fenk_window_set_main(GtkWindow *window) {
  g_return_if_fail(window == nullptr || GTK_IS_WINDOW(window));
  if (main_window) g_signal_handlers_disconnect_by_func(main_window, (gpointer)forget_main, nullptr);
  main_window = window;
  if (main_window) g_signal_connect(main_window, "destroy", G_CALLBACK(forget_main), nullptr);
}

GtkWindow *fenk_window_get_main(void) { return main_window; }

void fenk_window_set_transient(GtkWindow *window) {
  g_return_if_fail(GTK_IS_WINDOW(window));
  if (!main_window || main_window == window) return;
  gtk_window_set_transient_for(window, main_window);
}
