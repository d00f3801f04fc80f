// FenkScrolledPreview: the area with scrollbars whose adjustments run over
// the bounds; the adjustment values are the preview's offsets.
#include "fenkpreviews.h"
#include "fenkhold.h"
#include "fenkdisposed.h"

struct FenkScrolledPreviewPrivate {
  GtkWidget *hscrollbar;
  GtkWidget *vscrollbar;
  GtkAdjustment *hadj;
  GtkAdjustment *vadj;
  GtkPolicyType hpolicy;
  GtkPolicyType vpolicy;
  gint frozen;
  gboolean configuring;  // adjustments changed by update_size, not by the user
};

G_DEFINE_TYPE_WITH_PRIVATE(FenkScrolledPreview, fenk_scrolled_preview, FENK_TYPE_PREVIEW)

static FenkScrolledPreviewPrivate *priv_of(FenkScrolledPreview *preview) {
  return static_cast<FenkScrolledPreviewPrivate *>(fenk_scrolled_preview_get_instance_private(preview));
}

static bool scrollbar_shown(GtkPolicyType policy, gint content, gint shown) {
  switch (policy) {
    case GTK_POLICY_ALWAYS: return true;
    case GTK_POLICY_AUTOMATIC: return content > shown;
    default: return false;  // NEVER, EXTERNAL
  }
}

static void update_scrollbars(FenkScrolledPreview *preview) {
  FenkScrolledPreviewPrivate *priv = priv_of(preview);
  FenkPreview *base = FENK_PREVIEW(preview);
  gint xmin, ymin, xmax, ymax, width, height;
  fenk_preview_get_bounds(base, &xmin, &ymin, &xmax, &ymax);
  fenk_preview_get_size(base, &width, &height);
  gtk_widget_set_visible(priv->hscrollbar, scrollbar_shown(priv->hpolicy, xmax - xmin, width));
  gtk_widget_set_visible(priv->vscrollbar, scrollbar_shown(priv->vpolicy, ymax - ymin, height));
}

static void adjustment_changed(GtkAdjustment *, FenkScrolledPreview *preview) {
  FenkScrolledPreviewPrivate *priv = priv_of(preview);
  FenkPreview *base = FENK_PREVIEW(preview);
  fenk_preview_set_offsets(base, gint(gtk_adjustment_get_value(priv->hadj)),
                           gint(gtk_adjustment_get_value(priv->vadj)));
  if (priv->configuring || priv->frozen) return;
  fenk_preview_draw(base);
  fenk_preview_invalidate(base);
}

static void configure_adjustment(GtkAdjustment *adj, gint content, gint shown) {
  gdouble value = CLAMP(gtk_adjustment_get_value(adj), 0.0, gdouble(MAX(content - shown, 0)));
  gtk_adjustment_configure(adj, value, 0.0, content, 1.0, MAX(shown / 2, 1), shown);
}

static void fenk_scrolled_preview_update_size(FenkPreview *base) {
  FenkScrolledPreview *preview = FENK_SCROLLED_PREVIEW(base);
  FenkScrolledPreviewPrivate *priv = priv_of(preview);
  FENK_PREVIEW_CLASS(fenk_scrolled_preview_parent_class)->update_size(base);
  gint xmin, ymin, xmax, ymax, width, height;
  fenk_preview_get_bounds(base, &xmin, &ymin, &xmax, &ymax);
  fenk_preview_get_size(base, &width, &height);
  // The adjustments report to their handlers, a plug-in's too, which may
  // destroy the preview (and drop the adjustments): held, checked after each.
  FenkHold hold(preview), hold_h(priv->hadj), hold_v(priv->vadj);
  priv->configuring = TRUE;
  configure_adjustment(priv->hadj, xmax - xmin, width);
  if (fenk_object_is_disposed(preview)) return;
  configure_adjustment(priv->vadj, ymax - ymin, height);
  if (fenk_object_is_disposed(preview)) return;
  priv->configuring = FALSE;
  fenk_preview_set_offsets(base, gint(gtk_adjustment_get_value(priv->hadj)),
                           gint(gtk_adjustment_get_value(priv->vadj)));
  update_scrollbars(preview);
}

// The wheel scrolls; with Shift it scrolls sideways.
static gboolean area_scrolled(GtkWidget *, GdkEventScroll *event, FenkScrolledPreview *preview) {
  FenkScrolledPreviewPrivate *priv = priv_of(preview);
  bool sideways = (event->state & GDK_SHIFT_MASK) != 0;
  gdouble delta = 0.0;
  switch (event->direction) {
    case GDK_SCROLL_UP: delta = -1.0; break;
    case GDK_SCROLL_DOWN: delta = 1.0; break;
    case GDK_SCROLL_LEFT: delta = -1.0; sideways = true; break;
    case GDK_SCROLL_RIGHT: delta = 1.0; sideways = true; break;
    case GDK_SCROLL_SMOOTH: delta = event->delta_y; break;
  }
  GtkAdjustment *adj = sideways ? priv->hadj : priv->vadj;
  FenkHold hold(adj);  // a handler may destroy the preview, which drops it
  gtk_adjustment_set_value(adj, gtk_adjustment_get_value(adj) +
                                    delta * gtk_adjustment_get_step_increment(adj) * 16);
  return TRUE;
}

static void fenk_scrolled_preview_dispose(GObject *object) {
  FenkScrolledPreviewPrivate *priv = priv_of(FENK_SCROLLED_PREVIEW(object));
  if (priv->hadj) {
    g_signal_handlers_disconnect_by_data(priv->hadj, object);
    g_signal_handlers_disconnect_by_data(priv->vadj, object);
    g_clear_object(&priv->hadj);
    g_clear_object(&priv->vadj);
  }
  fenk_object_mark_disposed(object);  // its children go with the chain-up
  G_OBJECT_CLASS(fenk_scrolled_preview_parent_class)->dispose(object);
}

static void fenk_scrolled_preview_class_init(FenkScrolledPreviewClass *klass) {
  G_OBJECT_CLASS(klass)->dispose = fenk_scrolled_preview_dispose;
  FENK_PREVIEW_CLASS(klass)->update_size = fenk_scrolled_preview_update_size;
}

static void fenk_scrolled_preview_init(FenkScrolledPreview *preview) {
  FenkScrolledPreviewPrivate *priv = priv_of(preview);
  FenkPreview *base = FENK_PREVIEW(preview);
  priv->hpolicy = priv->vpolicy = GTK_POLICY_AUTOMATIC;
  priv->hadj = GTK_ADJUSTMENT(g_object_ref_sink(gtk_adjustment_new(0, 0, 0, 1, 1, 0)));
  priv->vadj = GTK_ADJUSTMENT(g_object_ref_sink(gtk_adjustment_new(0, 0, 0, 1, 1, 0)));
  g_signal_connect(priv->hadj, "value-changed", G_CALLBACK(adjustment_changed), preview);
  g_signal_connect(priv->vadj, "value-changed", G_CALLBACK(adjustment_changed), preview);

  // The frame holds a grid of the area and the two scrollbars instead.
  GtkWidget *frame = fenk_preview_get_frame(base);
  GtkWidget *area = fenk_preview_get_area(base);
  g_object_ref(area);
  gtk_container_remove(GTK_CONTAINER(frame), area);
  GtkWidget *grid = gtk_grid_new();
  gtk_grid_attach(GTK_GRID(grid), area, 0, 0, 1, 1);
  g_object_unref(area);
  priv->hscrollbar = gtk_scrollbar_new(GTK_ORIENTATION_HORIZONTAL, priv->hadj);
  priv->vscrollbar = gtk_scrollbar_new(GTK_ORIENTATION_VERTICAL, priv->vadj);
  gtk_grid_attach(GTK_GRID(grid), priv->hscrollbar, 0, 1, 1, 1);
  gtk_grid_attach(GTK_GRID(grid), priv->vscrollbar, 1, 0, 1, 1);
  gtk_container_add(GTK_CONTAINER(frame), grid);
  gtk_widget_show(grid);
  gtk_widget_set_no_show_all(priv->hscrollbar, TRUE);
  gtk_widget_set_no_show_all(priv->vscrollbar, TRUE);

  gtk_widget_add_events(area, GDK_SCROLL_MASK);
  g_signal_connect(area, "scroll-event", G_CALLBACK(area_scrolled), preview);
}

void fenk_scrolled_preview_set_position(FenkScrolledPreview *preview, gint x, gint y) {
  FENK_RETURN_IF_DISPOSED(preview, FENK_IS_SCROLLED_PREVIEW(preview));
  FenkScrolledPreviewPrivate *priv = priv_of(preview);
  gint xmin, ymin;
  fenk_preview_get_bounds(FENK_PREVIEW(preview), &xmin, &ymin, nullptr, nullptr);
  // One redraw for both scrollbars.
  // As in update_size: the handlers may destroy the preview, which drops
  // the adjustments while they are still emitting.
  FenkHold hold(preview), hold_h(priv->hadj), hold_v(priv->vadj);
  fenk_scrolled_preview_freeze(preview);
  gtk_adjustment_set_value(priv->hadj, gdouble(x) - xmin);
  if (fenk_object_is_disposed(preview)) return;
  gtk_adjustment_set_value(priv->vadj, gdouble(y) - ymin);
  if (fenk_object_is_disposed(preview)) return;
  fenk_scrolled_preview_thaw(preview);
}

void fenk_scrolled_preview_set_policy(FenkScrolledPreview *preview, GtkPolicyType hscrollbar_policy,
                                      GtkPolicyType vscrollbar_policy) {
  FENK_RETURN_IF_DISPOSED(preview, FENK_IS_SCROLLED_PREVIEW(preview));
  FenkScrolledPreviewPrivate *priv = priv_of(preview);
  priv->hpolicy = hscrollbar_policy;
  priv->vpolicy = vscrollbar_policy;
  update_scrollbars(preview);
}

void fenk_scrolled_preview_get_policy(FenkScrolledPreview *preview, GtkPolicyType *hscrollbar_policy,
                                      GtkPolicyType *vscrollbar_policy) {
  FENK_RETURN_IF_DISPOSED(preview, FENK_IS_SCROLLED_PREVIEW(preview));
  FenkScrolledPreviewPrivate *priv = priv_of(preview);
  if (hscrollbar_policy) *hscrollbar_policy = priv->hpolicy;
  if (vscrollbar_policy) *vscrollbar_policy = priv->vpolicy;
}

void fenk_scrolled_preview_freeze(FenkScrolledPreview *preview) {
  FENK_RETURN_IF_DISPOSED(preview, FENK_IS_SCROLLED_PREVIEW(preview));
  priv_of(preview)->frozen++;
}

void fenk_scrolled_preview_thaw(FenkScrolledPreview *preview) {
  FENK_RETURN_IF_DISPOSED(preview, FENK_IS_SCROLLED_PREVIEW(preview));
  FenkScrolledPreviewPrivate *priv = priv_of(preview);
  // A thaw without its freeze (from Python, say) changes nothing.
  if (priv->frozen == 0) return;
  if (--priv->frozen == 0) {
    fenk_preview_draw(FENK_PREVIEW(preview));
    fenk_preview_invalidate(FENK_PREVIEW(preview));
  }
}

GtkAdjustment *fenk_scrolled_preview_get_hadjustment(FenkScrolledPreview *preview) {
  FENK_RETURN_VAL_IF_DISPOSED(preview, FENK_IS_SCROLLED_PREVIEW(preview), nullptr);
  return priv_of(preview)->hadj;
}

GtkAdjustment *fenk_scrolled_preview_get_vadjustment(FenkScrolledPreview *preview) {
  FENK_RETURN_VAL_IF_DISPOSED(preview, FENK_IS_SCROLLED_PREVIEW(preview), nullptr);
  return priv_of(preview)->vadj;
}
