// FenkProgressBar: shows the progress the running plug-in reports through
// libfenk, from any of its threads, for as long as the bar lives.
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

// What the bar's handler holds. Reports come on the thread that reports:
// the bar is touched only on the thread that made it (the toolkit's), so a
// report from any other thread is passed on through the main loop, the
// latest one only (a fast reporter must not flood the loop). The link is
// counted (an rc box): libfenk holds it until no report calls the handler
// any more, and a pending pass holds it until it has run.
struct BarLink {
  GWeakRef bar;
  GThread *owner;
  GMutex lock;  // guards the pending report
  bool pending;
  gchar *message;
  gdouble fraction;
};

static void bar_link_clear(gpointer data) {
  auto *link = static_cast<BarLink *>(data);
  g_weak_ref_clear(&link->bar);
  g_mutex_clear(&link->lock);
  g_free(link->message);
}

static void bar_link_release(gpointer link) { g_atomic_rc_box_release_full(link, bar_link_clear); }

// Every report carries the current message (NULL for none) and fraction.
static void show_progress(BarLink *link, const gchar *message, gdouble fraction) {
  gpointer object = g_weak_ref_get(&link->bar);
  if (!object) return;
  // Each setter notifies, and a notify handler may destroy the bar (or the
  // window that alone holds it): held until the report is shown.
  FenkHold hold(object);
  g_object_unref(object);
  GtkProgressBar *bar = GTK_PROGRESS_BAR(object);
  bool has_text = message && *message;
  gtk_progress_bar_set_text(bar, has_text ? message : nullptr);
  if (fenk_object_is_disposed(bar)) return;
  gtk_progress_bar_set_show_text(bar, has_text);
  if (fenk_object_is_disposed(bar)) return;
  gtk_progress_bar_set_fraction(bar, CLAMP(fraction, 0.0, 1.0));
}

static gboolean show_pending_report(gpointer data) {
  auto *link = static_cast<BarLink *>(data);
  g_mutex_lock(&link->lock);
  gchar *message = link->message;
  gdouble fraction = link->fraction;
  link->message = nullptr;
  link->pending = false;
  g_mutex_unlock(&link->lock);
  show_progress(link, message, fraction);  // unlocked: the bar's handlers may call Python
  g_free(message);
  return G_SOURCE_REMOVE;
}

static void progress_bar_report(const gchar *message, gdouble fraction, gpointer data) {
  auto *link = static_cast<BarLink *>(data);
  if (g_thread_self() == link->owner) {
    show_progress(link, message, fraction);
    return;
  }
  g_mutex_lock(&link->lock);
  g_free(link->message);
  link->message = g_strdup(message);
  link->fraction = fraction;
  if (!link->pending) {
    link->pending = true;
    g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, show_pending_report, g_atomic_rc_box_acquire(link),
                    bar_link_release);
  }
  g_mutex_unlock(&link->lock);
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
  auto *link = g_atomic_rc_box_new0(BarLink);
  g_weak_ref_init(&link->bar, bar);
  g_mutex_init(&link->lock);
  link->owner = g_thread_self();
  bar->handler_id = fenk_progress_install_full(progress_bar_report, link, bar_link_release);
}

GtkWidget *fenk_progress_bar_new(void) {
  return GTK_WIDGET(g_object_new(FENK_TYPE_PROGRESS_BAR, nullptr));
}
