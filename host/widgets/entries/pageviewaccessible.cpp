// The accessible of the page selector's icon view: it gives no item
// objects while the view holds GTK's notices back, and the view sends them
// itself once GTK reports the change.
#include <gtk/gtk-a11y.h>

#include "fenkhold.h"
#include "pagelist.h"

struct FenkPageViewAccessible {
  GtkIconViewAccessible parent_instance;
};
struct FenkPageViewAccessibleClass {
  GtkIconViewAccessibleClass parent_class;
};

G_DEFINE_TYPE(FenkPageViewAccessible, fenk_page_view_accessible, GTK_TYPE_ICON_VIEW_ACCESSIBLE)

static AtkObject *page_view_accessible_ref_child(AtkObject *accessible, gint index) {
  GtkWidget *widget = gtk_accessible_get_widget(GTK_ACCESSIBLE(accessible));
  if (widget && G_TYPE_CHECK_INSTANCE_TYPE(widget, fenk_page_view_get_type()) &&
      fenk_page_view(widget)->held)
    return nullptr;
  return ATK_OBJECT_CLASS(fenk_page_view_accessible_parent_class)->ref_child(accessible, index);
}

static void fenk_page_view_accessible_class_init(FenkPageViewAccessibleClass *klass) {
  ATK_OBJECT_CLASS(klass)->ref_child = page_view_accessible_ref_child;
}

static void fenk_page_view_accessible_init(FenkPageViewAccessible *) {}

static void notify_item(AtkObject *accessible, gint index, AtkStateType state, bool on,
                        bool focus = false) {
  AtkObject *item = atk_object_ref_accessible_child(accessible, index);
  if (!item) return;
  if (focus) {
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    atk_focus_tracker_notify(item);
    G_GNUC_END_IGNORE_DEPRECATIONS
  }
  atk_object_notify_state_change(item, state, on);
  g_object_unref(item);
}

void fenk_page_view_send_held(FenkPageView *page_view) {
  HeldNotices *held = page_view->held;
  if (!held) return;
  page_view->held = nullptr;
  GtkIconView *view = GTK_ICON_VIEW(page_view);
  AtkObject *accessible = gtk_widget_get_accessible(GTK_WIDGET(view));
  if (!accessible) return;
  // Each notice reaches Python's handlers, which may destroy the view: the
  // accessible is held, and an item gone by then gives no object.
  FenkHold hold(accessible);
  const gint cursor = fenk_page_view_cursor(view);
  if (cursor != held->cursor) {
    if (held->cursor >= 0) notify_item(accessible, held->cursor, ATK_STATE_FOCUSED, false);
    if (cursor >= 0) notify_item(accessible, cursor, ATK_STATE_FOCUSED, true, true);
  }
  const std::vector<guint8> after = fenk_icon_view_items::read(view);
  if (after.size() != held->before.size()) return;
  gsize changed = 0;
  for (gsize i = 0; i < after.size(); i++) changed += after[i] != held->before[i];
  if (changed > kQuietChange) return;
  for (gsize i = 0; i < after.size() && changed; i++) {
    if (after[i] == held->before[i]) continue;
    notify_item(accessible, gint(i), ATK_STATE_SELECTED, after[i]);
    changed--;
  }
}
