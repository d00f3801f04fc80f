// FenkProgressBar: shows the progress the running plug-in reports through
// libfenk, for as long as the bar lives.
#include "fenk.h"
#include "fenkdisposed.h"
#include "fenkentries.h"
#include "fenkhold.h"

struct _FenkProgressBar {
  GtkProgressBar parent_instance;
  guint handler_id;
};
struct FenkProgressBarClass {
  GtkProgressBarClass parent_class;
};

G_DEFINE_TYPE(FenkProgressBar, fenk_progress_bar, GTK_TYPE_PROGRESS_BAR)

#define PROGRESS_BAR(obj) G_TYPE_CHECK_INSTANCE_CAST((obj), FENK_TYPE_PROGRESS_BAR, FenkProgressBar)

// Every report carries the current message (NULL for none) and fraction.
// Each setter notifies, and a notify handler may destroy the bar (or the
// window that alone holds it).
static void progress_bar_report(const gchar *message, gdouble fraction, gpointer data) {
  GtkProgressBar *bar = GTK_PROGRESS_BAR(data);
  FenkHold hold(bar);
  bool has_text = message && *message;
  gtk_progress_bar_set_text(bar, has_text ? message : nullptr);
  if (fenk_object_is_disposed(bar)) return;
  gtk_progress_bar_set_show_text(bar, has_text);
  if (fenk_object_is_disposed(bar)) return;
  gtk_progress_bar_set_fraction(bar, CLAMP(fraction, 0.0, 1.0));
}

static void progress_bar_dispose(GObject *object) {
  FenkProgressBar *bar = PROGRESS_BAR(object);
  if (bar->handler_id) {
    fenk_progress_uninstall(bar->handler_id);
    bar->handler_id = 0;
  }
  fenk_object_mark_disposed(object);
  G_OBJECT_CLASS(fenk_progress_bar_parent_class)->dispose(object);
}

static void fenk_progress_bar_class_init(FenkProgressBarClass *klass) {
  G_OBJECT_CLASS(klass)->dispose = progress_bar_dispose;
}

static void fenk_progress_bar_init(FenkProgressBar *bar) {
  bar->handler_id = fenk_progress_install(progress_bar_report, bar);
}

GtkWidget *fenk_progress_bar_new(void) {
  return GTK_WIDGET(g_object_new(FENK_TYPE_PROGRESS_BAR, nullptr));
}
