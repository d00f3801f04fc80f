// FenkScrolledPreview: the area with scrollbars whose adjustments run over
// the bounds; the adjustment values are the preview's offsets. Dragging in
// the area with the first or middle button pans it; the button in the corner
// between the scrollbars pops up a small view of the whole with the part
// shown framed, which is dragged to move the view. With the focus in the
// area, the keys scroll as they do in a scrolled window.
#include "fenkpreviews.h"
#include "fenkhold.h"
#include "fenkdisposed.h"
#include "fenkhold.h"
#include "fenkintl.h"

#include <cmath>

namespace {
constexpr gint kNavigationSize = 128;  // the popup's longer side
constexpr gdouble kStepsPerNotch = 16;  // a wheel notch or an arrow key, in steps

enum class ScrollBy { kStep, kPage, kEnd };

struct ScrollKey {
  guint keyval;
  GdkModifierType modifier;  // the one held with it, or none
  bool horizontal;
  ScrollBy by;
  gint direction;  // -1 towards the start, 1 towards the end
};

// As a scrolled window binds them (it needs Control on the arrows, which
// its child would take; this area has no other use for them).
constexpr auto kNone = GdkModifierType(0);
const ScrollKey scroll_keys[] = {
    {GDK_KEY_Left, kNone, true, ScrollBy::kStep, -1},
    {GDK_KEY_Right, kNone, true, ScrollBy::kStep, 1},
    {GDK_KEY_Up, kNone, false, ScrollBy::kStep, -1},
    {GDK_KEY_Down, kNone, false, ScrollBy::kStep, 1},
    {GDK_KEY_Left, GDK_CONTROL_MASK, true, ScrollBy::kStep, -1},
    {GDK_KEY_Right, GDK_CONTROL_MASK, true, ScrollBy::kStep, 1},
    {GDK_KEY_Up, GDK_CONTROL_MASK, false, ScrollBy::kStep, -1},
    {GDK_KEY_Down, GDK_CONTROL_MASK, false, ScrollBy::kStep, 1},
    {GDK_KEY_Page_Up, kNone, false, ScrollBy::kPage, -1},
    {GDK_KEY_Page_Down, kNone, false, ScrollBy::kPage, 1},
    {GDK_KEY_Page_Up, GDK_CONTROL_MASK, true, ScrollBy::kPage, -1},
    {GDK_KEY_Page_Down, GDK_CONTROL_MASK, true, ScrollBy::kPage, 1},
    {GDK_KEY_Home, kNone, false, ScrollBy::kEnd, -1},
    {GDK_KEY_End, kNone, false, ScrollBy::kEnd, 1},
    {GDK_KEY_Home, GDK_CONTROL_MASK, true, ScrollBy::kEnd, -1},
    {GDK_KEY_End, GDK_CONTROL_MASK, true, ScrollBy::kEnd, 1},
};

// The keypad's keys do what the main ones do.
guint main_keyval(guint keyval) {
  switch (keyval) {
    case GDK_KEY_KP_Left: return GDK_KEY_Left;
    case GDK_KEY_KP_Right: return GDK_KEY_Right;
    case GDK_KEY_KP_Up: return GDK_KEY_Up;
    case GDK_KEY_KP_Down: return GDK_KEY_Down;
    case GDK_KEY_KP_Page_Up: return GDK_KEY_Page_Up;
    case GDK_KEY_KP_Page_Down: return GDK_KEY_Page_Down;
    case GDK_KEY_KP_Home: return GDK_KEY_Home;
    case GDK_KEY_KP_End: return GDK_KEY_End;
    default: return keyval;
  }
}

const ScrollKey *scroll_key_of(const GdkEventKey *event) {
  const guint keyval = main_keyval(event->keyval);
  const auto held = GdkModifierType(event->state & gtk_accelerator_get_default_mod_mask());
  for (const ScrollKey &key : scroll_keys)
    if (key.keyval == keyval && key.modifier == held) return &key;
  return nullptr;
}

}  // namespace

struct FenkScrolledPreviewPrivate {
  GtkWidget *hscrollbar;
  GtkWidget *vscrollbar;
  GtkAdjustment *hadj;
  GtkAdjustment *vadj;
  GtkPolicyType hpolicy;
  GtkPolicyType vpolicy;
  gint frozen;
  gboolean configuring;  // adjustments changed by update_size, not by the user
  GtkWidget *nav_button;
  // A pan by dragging in the area: where it started, in root coordinates,
  // and the adjustment values then.
  gboolean panning;
  guint pan_button;
  gdouble pan_x, pan_y, pan_hvalue, pan_vvalue;
  // The navigation popup while it is up: the window, its drawing area, the
  // thumbnail of the whole and its scale from bounds to thumbnail.
  GtkWidget *nav_popup;
  GtkWidget *nav_area;
  cairo_surface_t *nav_thumbnail;
  gdouble nav_scale;
  gboolean nav_keyboard;  // opened from the keyboard: the pointer only closes it
  // Where the pointer pressed, in root coordinates, and the view then: the
  // view follows the pointer's moves from there, scaled up (the arrow keys
  // move that view). Where the pointer is now.
  gdouble nav_press_x, nav_press_y, nav_hvalue, nav_vvalue;
  gdouble nav_pointer_x, nav_pointer_y;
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
  // Navigation helps only where there is something out of view.
  gtk_widget_set_visible(priv->nav_button,
                         gtk_widget_get_visible(priv->hscrollbar) &&
                             gtk_widget_get_visible(priv->vscrollbar) &&
                             (xmax - xmin > width || ymax - ymin > height));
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

// The wheel scrolls; with Shift it scrolls sideways. With Control it is
// left to the other handlers (a zoom preview zooms).
static gboolean area_scrolled(GtkWidget *, GdkEventScroll *event, FenkScrolledPreview *preview) {
  FenkScrolledPreviewPrivate *priv = priv_of(preview);
  if (event->state & GDK_CONTROL_MASK) return FALSE;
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
                                    delta * gtk_adjustment_get_step_increment(adj) * kStepsPerNotch);
  return TRUE;
}

// An arrow scrolls as far as a wheel notch, Page Up and Down by the page
// increment, Home and End to the start and the end. A key in a direction
// with nothing to scroll is left to focus navigation.
static gboolean area_key_pressed(GtkWidget *, GdkEventKey *event, FenkScrolledPreview *preview) {
  const ScrollKey *key = scroll_key_of(event);
  if (!key || fenk_object_is_disposed(preview)) return FALSE;
  FenkScrolledPreviewPrivate *priv = priv_of(preview);
  GtkAdjustment *adj = key->horizontal ? priv->hadj : priv->vadj;
  const gdouble lower = gtk_adjustment_get_lower(adj);
  const gdouble last = gtk_adjustment_get_upper(adj) - gtk_adjustment_get_page_size(adj);
  if (!(last > lower)) return FALSE;
  gdouble value = gtk_adjustment_get_value(adj);
  switch (key->by) {
    case ScrollBy::kStep:
      value += key->direction * gtk_adjustment_get_step_increment(adj) * kStepsPerNotch;
      break;
    case ScrollBy::kPage: value += key->direction * gtk_adjustment_get_page_increment(adj); break;
    case ScrollBy::kEnd: value = key->direction < 0 ? lower : last; break;
  }
  // The redraw runs the plug-in's code, which may drop the preview.
  FenkHold hold(preview);
  gtk_adjustment_set_value(adj, value);
  return TRUE;
}

// ------------------------------------------------------------ panning

static void set_area_cursor(FenkScrolledPreview *preview, GdkCursor *cursor) {
  GdkWindow *window = gtk_widget_get_window(fenk_preview_get_area(FENK_PREVIEW(preview)));
  if (window) gdk_window_set_cursor(window, cursor);
}

static gboolean area_pressed(GtkWidget *area, GdkEventButton *event, FenkScrolledPreview *preview) {
  FenkScrolledPreviewPrivate *priv = priv_of(preview);
  if (event->type != GDK_BUTTON_PRESS || (event->button != 1 && event->button != 2) ||
      priv->panning)
    return FALSE;
  priv->panning = TRUE;
  priv->pan_button = event->button;
  priv->pan_x = event->x_root;
  priv->pan_y = event->y_root;
  priv->pan_hvalue = gtk_adjustment_get_value(priv->hadj);
  priv->pan_vvalue = gtk_adjustment_get_value(priv->vadj);
  GdkCursor *grab = gdk_cursor_new_from_name(gtk_widget_get_display(area), "grabbing");
  set_area_cursor(preview, grab);
  if (grab) g_object_unref(grab);
  return FALSE;  // the press is still the plug-in's to see
}

static gboolean area_moved(GtkWidget *, GdkEventMotion *event, FenkScrolledPreview *preview) {
  FenkScrolledPreviewPrivate *priv = priv_of(preview);
  if (!priv->panning) return FALSE;
  // The content follows the pointer: moving right shows what lies left.
  // Redrawing runs the plug-in's code, which may drop the preview meanwhile.
  g_object_ref(preview);
  fenk_scrolled_preview_freeze(preview);
  gtk_adjustment_set_value(priv->hadj, priv->pan_hvalue - (event->x_root - priv->pan_x));
  gtk_adjustment_set_value(priv->vadj, priv->pan_vvalue - (event->y_root - priv->pan_y));
  fenk_scrolled_preview_thaw(preview);
  g_object_unref(preview);
  gdk_event_request_motions(event);
  return TRUE;
}

static void stop_panning(FenkScrolledPreview *preview) {
  FenkScrolledPreviewPrivate *priv = priv_of(preview);
  if (!priv->panning) return;
  priv->panning = FALSE;
  set_area_cursor(preview, fenk_preview_get_default_cursor(FENK_PREVIEW(preview)));
}

static gboolean area_released(GtkWidget *, GdkEventButton *event, FenkScrolledPreview *preview) {
  if (priv_of(preview)->panning && event->button == priv_of(preview)->pan_button)
    stop_panning(preview);
  return FALSE;
}

static gboolean area_grab_broken(GtkWidget *, GdkEvent *, FenkScrolledPreview *preview) {
  stop_panning(preview);
  return FALSE;
}

// ---------------------------------------------------- navigation popup

// The thumbnail of the whole: what the class renders, else a plain grey.
static cairo_surface_t *navigation_thumbnail(FenkScrolledPreview *preview, gint width,
                                             gint height) {
  auto *klass = FENK_SCROLLED_PREVIEW_GET_CLASS(preview);
  cairo_surface_t *surface = klass->navigation_thumbnail
                                 ? klass->navigation_thumbnail(preview, width, height)
                                 : nullptr;
  if (surface) return surface;
  surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t *cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 0.6, 0.6, 0.6);
  cairo_paint(cr);
  cairo_destroy(cr);
  return surface;
}

// The part shown, in popup pixels.
static void navigation_frame(FenkScrolledPreview *preview, gdouble *x, gdouble *y, gdouble *w,
                             gdouble *h) {
  FenkScrolledPreviewPrivate *priv = priv_of(preview);
  *x = gtk_adjustment_get_value(priv->hadj) * priv->nav_scale;
  *y = gtk_adjustment_get_value(priv->vadj) * priv->nav_scale;
  *w = gtk_adjustment_get_page_size(priv->hadj) * priv->nav_scale;
  *h = gtk_adjustment_get_page_size(priv->vadj) * priv->nav_scale;
}

static gboolean navigation_draw(GtkWidget *widget, cairo_t *cr, FenkScrolledPreview *preview) {
  FenkScrolledPreviewPrivate *priv = priv_of(preview);
  if (priv->nav_thumbnail) {
    cairo_set_source_surface(cr, priv->nav_thumbnail, 0, 0);
    cairo_paint(cr);
  }
  gdouble x, y, w, h;
  navigation_frame(preview, &x, &y, &w, &h);
  const gdouble width = gtk_widget_get_allocated_width(widget);
  const gdouble height = gtk_widget_get_allocated_height(widget);
  // Dim what is out of view, then frame the view twice so it shows on any image.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_rectangle(cr, 0, 0, width, height);
  cairo_rectangle(cr, x, y, w, h);
  cairo_set_source_rgba(cr, 0.0, 0.0, 0.0, 0.4);
  cairo_fill(cr);
  cairo_set_line_width(cr, 1.0);
  cairo_rectangle(cr, std::floor(x) + 0.5, std::floor(y) + 0.5, MAX(std::floor(w) - 1, 1.0),
                  MAX(std::floor(h) - 1, 1.0));
  cairo_set_source_rgb(cr, 1.0, 1.0, 1.0);
  cairo_stroke(cr);
  cairo_rectangle(cr, std::floor(x) + 1.5, std::floor(y) + 1.5, MAX(std::floor(w) - 3, 1.0),
                  MAX(std::floor(h) - 3, 1.0));
  cairo_set_source_rgb(cr, 0.0, 0.0, 0.0);
  cairo_stroke(cr);
  return TRUE;
}

// Moves the view with the frame: where it was at the press, shifted by
// the pointer's move since, in popup pixels.
static void navigation_follow(FenkScrolledPreview *preview) {
  FenkScrolledPreviewPrivate *priv = priv_of(preview);
  if (!(priv->nav_scale > 0)) return;
  g_object_ref(preview);  // as in area_moved
  fenk_scrolled_preview_freeze(preview);
  gtk_adjustment_set_value(priv->hadj, priv->nav_hvalue + (priv->nav_pointer_x - priv->nav_press_x) /
                                                              priv->nav_scale);
  gtk_adjustment_set_value(priv->vadj, priv->nav_vvalue + (priv->nav_pointer_y - priv->nav_press_y) /
                                                              priv->nav_scale);
  fenk_scrolled_preview_thaw(preview);
  if (priv->nav_area) gtk_widget_queue_draw(priv->nav_area);
  g_object_unref(preview);
}

static void navigation_close(FenkScrolledPreview *preview) {
  FenkScrolledPreviewPrivate *priv = priv_of(preview);
  if (!priv->nav_popup) return;
  GtkWidget *popup = priv->nav_popup;
  priv->nav_popup = priv->nav_area = nullptr;
  gtk_grab_remove(popup);
  if (GdkWindow *window = gtk_widget_get_window(popup))
    gdk_seat_ungrab(gdk_display_get_default_seat(gdk_window_get_display(window)));
  gtk_widget_destroy(popup);
  if (priv->nav_thumbnail) {
    cairo_surface_destroy(priv->nav_thumbnail);
    priv->nav_thumbnail = nullptr;
  }
}

// The grab sends every pointer event to the popup window, wherever the
// pointer is: a drag out of the thumbnail goes on moving the view, and the
// release ends it there too. Opened from the keyboard, the pointer only
// closes it, with a press anywhere.
static gboolean navigation_moved(GtkWidget *, GdkEventMotion *event, FenkScrolledPreview *preview) {
  FenkScrolledPreviewPrivate *priv = priv_of(preview);
  if (!priv->nav_keyboard) {
    priv->nav_pointer_x = event->x_root;
    priv->nav_pointer_y = event->y_root;
    navigation_follow(preview);
  }
  gdk_event_request_motions(event);
  return TRUE;
}

static gboolean navigation_pressed(GtkWidget *, GdkEventButton *, FenkScrolledPreview *preview) {
  if (priv_of(preview)->nav_keyboard) navigation_close(preview);
  return TRUE;
}

static gboolean navigation_released(GtkWidget *, GdkEventButton *, FenkScrolledPreview *preview) {
  if (!priv_of(preview)->nav_keyboard) navigation_close(preview);
  return TRUE;
}

// Arrows move the frame by kNavigationKeyStep popup pixels; Escape, Return
// and Space close the popup, leaving the view where the frame is.
constexpr gdouble kNavigationKeyStep = 4;

static gboolean navigation_key(GtkWidget *, GdkEventKey *event, FenkScrolledPreview *preview) {
  FenkScrolledPreviewPrivate *priv = priv_of(preview);
  gdouble dx = 0, dy = 0;
  switch (main_keyval(event->keyval)) {
    case GDK_KEY_Escape:
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
    case GDK_KEY_ISO_Enter:
    case GDK_KEY_space:
    case GDK_KEY_KP_Space:
      navigation_close(preview);
      return TRUE;
    case GDK_KEY_Left: dx = -kNavigationKeyStep; break;
    case GDK_KEY_Right: dx = kNavigationKeyStep; break;
    case GDK_KEY_Up: dy = -kNavigationKeyStep; break;
    case GDK_KEY_Down: dy = kNavigationKeyStep; break;
    default: return TRUE;
  }
  // The frame moves from where the view is (at an edge, the step past it
  // is not kept), and a drag under way goes on from there.
  if (!(priv->nav_scale > 0)) return TRUE;
  const gdouble held_x = (priv->nav_pointer_x - priv->nav_press_x) / priv->nav_scale;
  const gdouble held_y = (priv->nav_pointer_y - priv->nav_press_y) / priv->nav_scale;
  priv->nav_hvalue = gtk_adjustment_get_value(priv->hadj) - held_x + dx / priv->nav_scale;
  priv->nav_vvalue = gtk_adjustment_get_value(priv->vadj) - held_y + dy / priv->nav_scale;
  FenkHold hold(preview);  // the redraw runs the plug-in's code
  navigation_follow(preview);
  if (fenk_object_is_disposed(preview)) return TRUE;
  priv->nav_hvalue = gtk_adjustment_get_value(priv->hadj) - held_x;
  priv->nav_vvalue = gtk_adjustment_get_value(priv->vadj) - held_y;
  return TRUE;
}

static gboolean navigation_grab_broken(GtkWidget *, GdkEvent *, FenkScrolledPreview *preview) {
  navigation_close(preview);
  return FALSE;
}

// Pops the view of the whole up with the frame of the part shown centred
// on (x_root, y_root), kept on the monitor (where it had to move, the frame
// still follows the pointer's moves). trigger is the event that opens it,
// or none.
static void navigation_open(FenkScrolledPreview *preview, GtkWidget *button, GdkEvent *trigger,
                            gdouble x_root, gdouble y_root, gboolean keyboard) {
  FenkScrolledPreviewPrivate *priv = priv_of(preview);
  if (priv->nav_popup) return;
  const gdouble content_w = gtk_adjustment_get_upper(priv->hadj);
  const gdouble content_h = gtk_adjustment_get_upper(priv->vadj);
  if (!(content_w > 0 && content_h > 0)) return;
  priv->nav_scale = kNavigationSize / MAX(content_w, content_h);
  const gint width = MAX(gint(std::lround(content_w * priv->nav_scale)), 1);
  const gint height = MAX(gint(std::lround(content_h * priv->nav_scale)), 1);
  priv->nav_thumbnail = navigation_thumbnail(preview, width, height);
  priv->nav_keyboard = keyboard;

  priv->nav_popup = gtk_window_new(GTK_WINDOW_POPUP);
  gtk_window_set_screen(GTK_WINDOW(priv->nav_popup), gtk_widget_get_screen(button));
  GtkWidget *toplevel = gtk_widget_get_toplevel(button);
  if (GTK_IS_WINDOW(toplevel))
    gtk_window_set_transient_for(GTK_WINDOW(priv->nav_popup), GTK_WINDOW(toplevel));
  GtkWidget *frame = gtk_frame_new(nullptr);
  gtk_frame_set_shadow_type(GTK_FRAME(frame), GTK_SHADOW_OUT);
  gtk_container_add(GTK_CONTAINER(priv->nav_popup), frame);
  priv->nav_area = gtk_drawing_area_new();
  gtk_widget_set_size_request(priv->nav_area, width, height);
  gtk_container_add(GTK_CONTAINER(frame), priv->nav_area);
  g_signal_connect(priv->nav_area, "draw", G_CALLBACK(navigation_draw), preview);
  gtk_widget_add_events(priv->nav_popup, GDK_POINTER_MOTION_MASK | GDK_BUTTON_PRESS_MASK |
                                             GDK_BUTTON_RELEASE_MASK | GDK_KEY_PRESS_MASK);
  g_signal_connect(priv->nav_popup, "motion-notify-event", G_CALLBACK(navigation_moved), preview);
  g_signal_connect(priv->nav_popup, "button-press-event", G_CALLBACK(navigation_pressed), preview);
  g_signal_connect(priv->nav_popup, "button-release-event", G_CALLBACK(navigation_released),
                   preview);
  g_signal_connect(priv->nav_popup, "key-press-event", G_CALLBACK(navigation_key), preview);
  g_signal_connect(priv->nav_popup, "grab-broken-event", G_CALLBACK(navigation_grab_broken),
                   preview);

  gdouble x, y, w, h;
  navigation_frame(preview, &x, &y, &w, &h);
  priv->nav_press_x = priv->nav_pointer_x = x_root;
  priv->nav_press_y = priv->nav_pointer_y = y_root;
  priv->nav_hvalue = gtk_adjustment_get_value(priv->hadj);
  priv->nav_vvalue = gtk_adjustment_get_value(priv->vadj);
  GdkRectangle monitor = {0, 0, G_MAXINT / 2, G_MAXINT / 2};
  GdkDisplay *display = gtk_widget_get_display(button);
  if (GdkMonitor *m = gdk_display_get_monitor_at_point(display, gint(x_root), gint(y_root)))
    gdk_monitor_get_geometry(m, &monitor);
  const gint border = 2;  // the frame's shadow
  gint left = gint(x_root - (x + w / 2)) - border;
  gint top = gint(y_root - (y + h / 2)) - border;
  const gint clamped_left =
      CLAMP(left, monitor.x, MAX(monitor.x, monitor.x + monitor.width - width - 2 * border));
  const gint clamped_top =
      CLAMP(top, monitor.y, MAX(monitor.y, monitor.y + monitor.height - height - 2 * border));
  gtk_window_move(GTK_WINDOW(priv->nav_popup), clamped_left, clamped_top);
  gtk_widget_show_all(priv->nav_popup);

  // Not owner events: what the pointer does over any window, the preview's
  // own included, comes to the popup.
  GdkWindow *window = gtk_widget_get_window(priv->nav_popup);
  GdkSeat *seat = gdk_display_get_default_seat(display);
  const GdkGrabStatus status =
      window ? gdk_seat_grab(seat, window, GDK_SEAT_CAPABILITY_ALL, FALSE, nullptr, trigger,
                             nullptr, nullptr)
             : GDK_GRAB_NOT_VIEWABLE;
  if (status != GDK_GRAB_SUCCESS) {
    navigation_close(preview);
    return;
  }
  gtk_grab_add(priv->nav_popup);
}

// A press on the button opens the popup under the pointer, so that a drag
// starting there moves the view at once.
static gboolean nav_button_pressed(GtkWidget *button, GdkEventButton *event,
                                   FenkScrolledPreview *preview) {
  if (event->type == GDK_BUTTON_PRESS && event->button == GDK_BUTTON_PRIMARY)
    navigation_open(preview, button, reinterpret_cast<GdkEvent *>(event), event->x_root,
                    event->y_root, FALSE);
  return TRUE;
}

// Space or Return on the focused button opens it centred on the button,
// for the arrow keys.
static void nav_button_clicked(GtkWidget *button, FenkScrolledPreview *preview) {
  GtkWidget *toplevel = gtk_widget_get_toplevel(button);
  GdkWindow *window = gtk_widget_get_window(toplevel);
  gint x = 0, y = 0, origin_x = 0, origin_y = 0;
  if (!window || !gtk_widget_translate_coordinates(button, toplevel,
                                                   gtk_widget_get_allocated_width(button) / 2,
                                                   gtk_widget_get_allocated_height(button) / 2,
                                                   &x, &y))
    return;
  gdk_window_get_origin(window, &origin_x, &origin_y);
  GdkEvent *trigger = gtk_get_current_event();
  navigation_open(preview, button, trigger, origin_x + x, origin_y + y, TRUE);
  if (trigger) gdk_event_free(trigger);
}

static GtkWidget *navigation_button_new(FenkScrolledPreview *preview) {
  GtkWidget *button = gtk_button_new_from_icon_name("view-fullscreen-symbolic", GTK_ICON_SIZE_MENU);
  gtk_button_set_relief(GTK_BUTTON(button), GTK_RELIEF_NONE);
  gtk_widget_set_tooltip_text(button, _("Navigate the preview"));
  gtk_widget_set_focus_on_click(button, FALSE);
  gtk_widget_set_halign(button, GTK_ALIGN_CENTER);
  gtk_widget_set_valign(button, GTK_ALIGN_CENTER);
  GtkStyleContext *style = gtk_widget_get_style_context(button);
  GtkCssProvider *css = gtk_css_provider_new();
  gtk_css_provider_load_from_data(css, "button { padding: 0; min-width: 0; min-height: 0; }", -1,
                                  nullptr);
  gtk_style_context_add_provider(style, GTK_STYLE_PROVIDER(css),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(css);
  g_signal_connect(button, "button-press-event", G_CALLBACK(nav_button_pressed), preview);
  g_signal_connect(button, "clicked", G_CALLBACK(nav_button_clicked), preview);
  return button;
}

static void fenk_scrolled_preview_dispose(GObject *object) {
  FenkScrolledPreviewPrivate *priv = priv_of(FENK_SCROLLED_PREVIEW(object));
  navigation_close(FENK_SCROLLED_PREVIEW(object));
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
  klass->navigation_thumbnail = nullptr;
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
  priv->nav_button = navigation_button_new(preview);
  gtk_grid_attach(GTK_GRID(grid), priv->nav_button, 1, 1, 1, 1);
  gtk_widget_show_all(priv->nav_button);
  gtk_widget_set_no_show_all(priv->hscrollbar, TRUE);
  gtk_widget_set_no_show_all(priv->vscrollbar, TRUE);
  gtk_widget_set_no_show_all(priv->nav_button, TRUE);
  gtk_widget_hide(priv->nav_button);

  gtk_widget_add_events(area, GDK_SCROLL_MASK | GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK |
                                  GDK_BUTTON1_MOTION_MASK | GDK_BUTTON2_MOTION_MASK |
                                  GDK_POINTER_MOTION_HINT_MASK);
  g_signal_connect(area, "scroll-event", G_CALLBACK(area_scrolled), preview);
  g_signal_connect(area, "key-press-event", G_CALLBACK(area_key_pressed), preview);
  g_signal_connect(area, "button-press-event", G_CALLBACK(area_pressed), preview);
  g_signal_connect(area, "motion-notify-event", G_CALLBACK(area_moved), preview);
  g_signal_connect(area, "button-release-event", G_CALLBACK(area_released), preview);
  g_signal_connect(area, "grab-broken-event", G_CALLBACK(area_grab_broken), preview);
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
