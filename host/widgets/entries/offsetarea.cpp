// FenkOffsetArea: an image placed at an offset in a canvas, drawn scaled to
// the widget; dragging moves the image.
#include <algorithm>
#include <cmath>

#include "fenkentries.h"
#include "fenkaccessible.h"
#include "fenkintl.h"
#include "fenkhold.h"
#include "fenkclamp.h"

// Shows an image and a canvas at one common scale and lets the user move the image with the
// pointer or the arrow keys. The offsets are kept in image pixels, and key presses, drags and the
// setters pass through area_move, which clamps, stores, redraws and then signals. The scale is not
// stored: drawing and dragging both work it out from the sizes, the offsets and the widget's
// allocation, so they agree. The image's size is fixed at construction, while the canvas and the
// pixbuf can be changed later.
struct _FenkOffsetArea {
  GtkDrawingArea parent_instance;
  gint orig_width, orig_height;  // the image
  gint width, height;            // the canvas
  // Each stays between 0 and canvas minus image, so it is zero or negative when the image is the
  // larger.
  gint offset_x, offset_y;       // of the image in the canvas
  // An owned reference or null. Its size may differ from orig_width by orig_height, since drawing
  // stretches it.
  GdkPixbuf *pixbuf;
  gboolean dragging;
  // Pointer and offsets as they were at the press. Motion is measured from these, not from the
  // last event, so rounding doesn't add up.
  gdouble drag_x, drag_y;
  gint drag_offset_x, drag_offset_y;
};
struct FenkOffsetAreaClass {
  GtkDrawingAreaClass parent_class;
  void (*offsets_changed)(FenkOffsetArea *area, gint offset_x, gint offset_y);
};

G_DEFINE_TYPE(FenkOffsetArea, fenk_offset_area, GTK_TYPE_DRAWING_AREA)

enum { OFFSETS_CHANGED, N_SIGNALS };
static guint area_signals[N_SIGNALS];

static const int kAreaSize = 120;  // requested size of the larger side

// The box holding canvas and image, in image pixels.
struct Extent {
  double x0, y0, x1, y1;
};
// Because the offsets are clamped, each side of the box is the larger of canvas and image, and the
// sums fit a gint. Canvas 100, image 300 at -50 gives -50 to 250, a span of 300. The scale
// therefore holds still during a drag.
static Extent area_extent(const FenkOffsetArea *area) {
  return {double(std::min(0, area->offset_x)), double(std::min(0, area->offset_y)),
          double(std::max(area->width, area->offset_x + area->orig_width)),
          double(std::max(area->height, area->offset_y + area->orig_height))};
}

// Widget pixels per image pixel, and the widget position of (0, 0).
static double area_scale(const FenkOffsetArea *area, double *origin_x, double *origin_y) {
  GtkWidget *widget = GTK_WIDGET(area);
  Extent e = area_extent(area);
  // One pixel is left free on each side for the frame; the preferred size adds the same 2.
  double w = gtk_widget_get_allocated_width(widget) - 2;
  double h = gtk_widget_get_allocated_height(widget) - 2;
  // The floor keeps the scale above zero when the allocation is 2 pixels or less, as area_motion
  // divides by it. For example, 122 by 122 with a box of 200 by 100 at (0, 0) gives min(0.6, 1.2)
  // = 0.6, and an origin of (1, 31).
  double scale = std::max(1e-6, std::min(w / (e.x1 - e.x0), h / (e.y1 - e.y0)));
  *origin_x = 1 + (w - (e.x1 - e.x0) * scale) / 2 - e.x0 * scale;
  *origin_y = 1 + (h - (e.y1 - e.y0) * scale) / 2 - e.y0 * scale;
  return scale;
}

// The smaller of image and canvas stays inside the larger.
static gint clamp_offset(gint offset, gint canvas, gint image) {
  // Canvas 300 and image 100 allow 0 to 200; canvas 100 and image 300 allow -200 to 0; equal sizes
  // allow only 0.
  gint lo = std::min(0, canvas - image), hi = std::max(0, canvas - image);
  return CLAMP(offset, lo, hi);
}

static void area_move(FenkOffsetArea *area, gint offset_x, gint offset_y) {
  offset_x = clamp_offset(offset_x, area->width, area->orig_width);
  offset_y = clamp_offset(offset_y, area->height, area->orig_height);
  // No change means no signal, so a handler that sets the same offsets again doesn't loop.
  if (offset_x == area->offset_x && offset_y == area->offset_y) return;
  area->offset_x = offset_x;
  area->offset_y = offset_y;
  // The new offsets are stored before anything is told, because the accessible description and the
  // handlers may read them back.
  gtk_widget_queue_draw(GTK_WIDGET(area));
  fenk_accessible_text_changed(GTK_WIDGET(area));
  g_signal_emit(area, area_signals[OFFSETS_CHANGED], 0, offset_x, offset_y);
}

// Drawn so that what will be kept shows: the canvas's ground, the image at
// its offset, the image's parts outside the canvas dimmed, then the
// canvas's frame on top (light and dark, seen on any image) and the image's
// dashed outline.
static gboolean area_draw(GtkWidget *widget, cairo_t *cr) {
  FenkOffsetArea *area = FENK_OFFSET_AREA(widget);
  double ox, oy, scale = area_scale(area, &ox, &oy);
  // Half-pixel positions and whole sizes put one-pixel strokes on single rows and columns of
  // pixels instead of blurring them over two.
  const double cx = std::floor(ox) + 0.5, cy = std::floor(oy) + 0.5;
  const double cw = std::round(area->width * scale), ch = std::round(area->height * scale);
  cairo_rectangle(cr, cx, cy, cw, ch);
  cairo_set_source_rgb(cr, 0.85, 0.85, 0.85);
  cairo_fill(cr);
  // The image at its offset.
  double ix = ox + area->offset_x * scale, iy = oy + area->offset_y * scale;
  double iw = area->orig_width * scale, ih = area->orig_height * scale;
  // This outer save bounds both the clip and the even-odd rule set below; the strokes after the
  // restore need neither.
  cairo_save(cr);
  cairo_rectangle(cr, ix, iy, iw, ih);
  cairo_clip(cr);
  if (area->pixbuf) {
    cairo_save(cr);
    cairo_translate(cr, ix, iy);
    // The pixbuf is stretched to the image's drawn size: an image 4000 wide at scale 0.03 covers
    // 120 pixels, so a pixbuf 100 wide is scaled by 1.2.
    cairo_scale(cr, iw / gdk_pixbuf_get_width(area->pixbuf),
                ih / gdk_pixbuf_get_height(area->pixbuf));
    gdk_cairo_set_source_pixbuf(cr, area->pixbuf, 0, 0);
    // The filter belongs to the source pattern, so it has to be set after the source.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
  } else {
    cairo_set_source_rgb(cr, 0.45, 0.55, 0.7);
    cairo_paint(cr);
  }
  // What falls outside the canvas is cut: dimmed.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  // Under the even-odd rule, the overlap of the two rectangles counts twice and stays clear. The
  // image's part outside the canvas counts once and is dimmed; the canvas's part outside the image
  // is kept out by the clip.
  cairo_rectangle(cr, ix, iy, iw, ih);
  cairo_rectangle(cr, cx, cy, cw, ch);
  cairo_set_source_rgba(cr, 0.0, 0.0, 0.0, 0.55);
  cairo_fill(cr);
  cairo_restore(cr);
  // The image's outline, dashed.
  cairo_set_line_width(cr, 1.0);
  double dash = 3.0;
  cairo_set_dash(cr, &dash, 1, 0);
  cairo_rectangle(cr, std::floor(ix) + 0.5, std::floor(iy) + 0.5, std::round(iw),
                  std::round(ih));
  cairo_set_source_rgb(cr, 1.0, 1.0, 1.0);
  cairo_stroke(cr);
  // Dashes off again, or the canvas's frame would be dashed too.
  cairo_set_dash(cr, nullptr, 0, 0);
  // The canvas's frame on top: dark, with a light line inside it.
  cairo_rectangle(cr, cx, cy, cw, ch);
  cairo_set_source_rgb(cr, 0.0, 0.0, 0.0);
  cairo_stroke(cr);
  // A smaller frame would leave the inner rectangle with no size or a negative one.
  if (cw > 2 && ch > 2) {
    cairo_rectangle(cr, cx + 1, cy + 1, cw - 2, ch - 2);
    cairo_set_source_rgb(cr, 1.0, 0.85, 0.2);
    cairo_stroke(cr);
  }
  if (gtk_widget_has_visible_focus(widget))
    gtk_render_focus(gtk_widget_get_style_context(widget), cr, 0, 0,
                     gtk_widget_get_allocated_width(widget),
                     gtk_widget_get_allocated_height(widget));
  return FALSE;
}

// The arrow keys move the image by a pixel, with Shift by ten.
static gboolean area_key_press(GtkWidget *widget, GdkEventKey *event) {
  FenkOffsetArea *area = FENK_OFFSET_AREA(widget);
  gint step = (event->state & GDK_SHIFT_MASK) ? 10 : 1, dx = 0, dy = 0;
  switch (event->keyval) {
    case GDK_KEY_Left: case GDK_KEY_KP_Left: dx = -step; break;
    case GDK_KEY_Right: case GDK_KEY_KP_Right: dx = step; break;
    case GDK_KEY_Up: case GDK_KEY_KP_Up: dy = -step; break;
    case GDK_KEY_Down: case GDK_KEY_KP_Down: dy = step; break;
    // Other keys go to the parent class, whose answer is returned.
    default: return GTK_WIDGET_CLASS(fenk_offset_area_parent_class)->key_press_event(widget, event);
  }
  FenkHold hold(area);  // a handler of the move may drop the last other reference
  // The sum is made in 64 bits, so adding the step can't overflow a gint.
  area_move(area, fenk_int_from_wide(gint64(area->offset_x) + dx),
            fenk_int_from_wide(gint64(area->offset_y) + dy));
  // An arrow key counts as handled even when the clamp leaves the image where it was.
  return TRUE;
}

static gchar *area_accessible_description(GtkWidget *widget) {
  FenkOffsetArea *area = FENK_OFFSET_AREA(widget);
  return g_strdup_printf(_("Image at X %d, Y %d. Drag it or use the arrow keys to move it."),
                         area->offset_x, area->offset_y);
}

static gchar *area_accessible_name(GtkWidget *) { return g_strdup(_("Offset")); }

static const FenkAccessibleHooks area_accessible_hooks = {
    gtk_widget_accessible_get_type, ATK_ROLE_CANVAS, area_accessible_name,
    area_accessible_description, nullptr, nullptr, 0, nullptr, nullptr, FALSE};

static gboolean area_button_press(GtkWidget *widget, GdkEventButton *event) {
  FenkOffsetArea *area = FENK_OFFSET_AREA(widget);
  if (event->button != 1) return FALSE;
  // Taking the focus lets the arrow keys carry on after a click.
  if (!gtk_widget_has_focus(widget)) gtk_widget_grab_focus(widget);
  area->dragging = TRUE;
  area->drag_x = event->x;
  area->drag_y = event->y;
  area->drag_offset_x = area->offset_x;
  area->drag_offset_y = area->offset_y;
  return TRUE;
}

static gboolean area_motion(GtkWidget *widget, GdkEventMotion *event) {
  FenkOffsetArea *area = FENK_OFFSET_AREA(widget);
  if (!area->dragging) return FALSE;
  double ox, oy, scale = area_scale(area, &ox, &oy);
  // At a small scale a drag spans more image pixels than an int holds.
  const double dx = std::round((event->x - area->drag_x) / scale);
  const double dy = std::round((event->y - area->drag_y) / scale);
  // Since the whole drag is added to the starting offset, a pointer that overshoots the limit must
  // come back to it before the image moves again.
  area_move(area, fenk_int_from_double(area->drag_offset_x + dx),
            fenk_int_from_double(area->drag_offset_y + dy));
  return TRUE;
}

static gboolean area_button_release(GtkWidget *widget, GdkEventButton *event) {
  if (event->button == 1) FENK_OFFSET_AREA(widget)->dragging = FALSE;
  return FALSE;
}

static void area_get_preferred_size(const FenkOffsetArea *area, bool horizontal, gint *size) {
  Extent e = area_extent(area);
  double w = e.x1 - e.x0, h = e.y1 - e.y0;
  // The larger side gets kAreaSize: a box of 400 by 200 has scale 0.3 and asks for 122 by 62,
  // margins included.
  double scale = kAreaSize / std::max(w, h);
  *size = gint(std::ceil((horizontal ? w : h) * scale)) + 2;
}

static void area_get_preferred_width(GtkWidget *widget, gint *minimum, gint *natural) {
  area_get_preferred_size(FENK_OFFSET_AREA(widget), true, natural);
  *minimum = std::min(*natural, 16);
}

static void area_get_preferred_height(GtkWidget *widget, gint *minimum, gint *natural) {
  area_get_preferred_size(FENK_OFFSET_AREA(widget), false, natural);
  *minimum = std::min(*natural, 16);
}

static void area_dispose(GObject *object) {
  // Dispose can run more than once; clearing also sets the field to null, so a second run does
  // nothing here.
  g_clear_object(&FENK_OFFSET_AREA(object)->pixbuf);
  G_OBJECT_CLASS(fenk_offset_area_parent_class)->dispose(object);
}

enum { PROP_0, PROP_ORIG_WIDTH, PROP_ORIG_HEIGHT };

// The image's size, given at construction; the canvas starts at that size.
static void area_set_property(GObject *object, guint id, const GValue *value, GParamSpec *pspec) {
  auto *area = FENK_OFFSET_AREA(object);
  switch (id) {
    // Setting the canvas here can't undo a later fenk_offset_area_set_size, because the property
    // is construct-only.
    case PROP_ORIG_WIDTH: area->orig_width = area->width = g_value_get_int(value); break;
    case PROP_ORIG_HEIGHT: area->orig_height = area->height = g_value_get_int(value); break;
    default: G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec);
  }
}

static void area_get_property(GObject *object, guint id, GValue *value, GParamSpec *pspec) {
  auto *area = FENK_OFFSET_AREA(object);
  switch (id) {
    case PROP_ORIG_WIDTH: g_value_set_int(value, area->orig_width); break;
    case PROP_ORIG_HEIGHT: g_value_set_int(value, area->orig_height); break;
    default: G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec);
  }
}

static void fenk_offset_area_class_init(FenkOffsetAreaClass *klass) {
  GtkWidgetClass *widget_class = GTK_WIDGET_CLASS(klass);
  GObjectClass *object_class = G_OBJECT_CLASS(klass);
  object_class->dispose = area_dispose;
  object_class->set_property = area_set_property;
  object_class->get_property = area_get_property;
  auto flags = GParamFlags(G_PARAM_READWRITE | G_PARAM_CONSTRUCT_ONLY | G_PARAM_STATIC_STRINGS);
  g_object_class_install_property(
      object_class, PROP_ORIG_WIDTH,
      g_param_spec_int("orig-width", "Image width", "The width of the image placed", 1, G_MAXINT,
                       1, flags));
  g_object_class_install_property(
      object_class, PROP_ORIG_HEIGHT,
      g_param_spec_int("orig-height", "Image height", "The height of the image placed", 1,
                       G_MAXINT, 1, flags));
  widget_class->draw = area_draw;
  widget_class->button_press_event = area_button_press;
  widget_class->motion_notify_event = area_motion;
  widget_class->button_release_event = area_button_release;
  widget_class->key_press_event = area_key_press;
  fenk_accessible_install(widget_class, &area_accessible_hooks);
  widget_class->get_preferred_width = area_get_preferred_width;
  widget_class->get_preferred_height = area_get_preferred_height;
  area_signals[OFFSETS_CHANGED] = g_signal_new(
      "offsets-changed", G_TYPE_FROM_CLASS(klass), G_SIGNAL_RUN_FIRST,
      G_STRUCT_OFFSET(FenkOffsetAreaClass, offsets_changed), nullptr, nullptr, nullptr,
      G_TYPE_NONE, 2, G_TYPE_INT, G_TYPE_INT);
}

static void fenk_offset_area_init(FenkOffsetArea *area) {
  // Sizes of at least 1 keep the spans that the scales divide by above zero. The other fields
  // start zeroed by GObject.
  area->orig_width = area->orig_height = area->width = area->height = 1;
  gtk_widget_set_can_focus(GTK_WIDGET(area), TRUE);
  // Motion is asked for only while button 1 is held, which is all that dragging needs.
  gtk_widget_add_events(GTK_WIDGET(area), GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK |
                                              GDK_BUTTON1_MOTION_MASK | GDK_KEY_PRESS_MASK);
}

GtkWidget *fenk_offset_area_new(gint orig_width, gint orig_height) {
  // The properties have a minimum of 1, so smaller sizes are turned away here with null.
  if (orig_width < 1 || orig_height < 1) return nullptr;
  return GTK_WIDGET(g_object_new(FENK_TYPE_OFFSET_AREA, "orig-width", orig_width, "orig-height",
                                 orig_height, nullptr));
}

void fenk_offset_area_set_pixbuf(FenkOffsetArea *area, GdkPixbuf *pixbuf) {
  g_return_if_fail(G_TYPE_CHECK_INSTANCE_TYPE(area, FENK_TYPE_OFFSET_AREA));
  g_return_if_fail(pixbuf == nullptr || GDK_IS_PIXBUF(pixbuf));
  // The new reference is taken before the old one is dropped, so passing the pixbuf already held
  // is fine. Null brings back the plain fill.
  if (pixbuf) g_object_ref(pixbuf);
  g_clear_object(&area->pixbuf);
  area->pixbuf = pixbuf;
  gtk_widget_queue_draw(GTK_WIDGET(area));
}

void fenk_offset_area_set_size(FenkOffsetArea *area, gint width, gint height) {
  g_return_if_fail(G_TYPE_CHECK_INSTANCE_TYPE(area, FENK_TYPE_OFFSET_AREA));
  area->width = std::max(1, width);
  area->height = std::max(1, height);
  // The preferred size follows the box, so a redraw alone wouldn't do.
  gtk_widget_queue_resize(GTK_WIDGET(area));
  // A new canvas changes the allowed range: image 100 at 200, with the canvas cut from 300 to 150,
  // moves to 50. The signal goes out only if the offset changed.
  area_move(area, area->offset_x, area->offset_y);
}

void fenk_offset_area_set_offsets(FenkOffsetArea *area, gint offset_x, gint offset_y) {
  g_return_if_fail(G_TYPE_CHECK_INSTANCE_TYPE(area, FENK_TYPE_OFFSET_AREA));
  // Offsets out of range are clamped, and a change is signalled just as for a user's move.
  area_move(area, offset_x, offset_y);
}

void fenk_offset_area_get_offsets(FenkOffsetArea *area, gint *offset_x, gint *offset_y) {
  g_return_if_fail(G_TYPE_CHECK_INSTANCE_TYPE(area, FENK_TYPE_OFFSET_AREA));
  // Either pointer may be null when the caller wants only the other offset.
  if (offset_x) *offset_x = area->offset_x;
  if (offset_y) *offset_y = area->offset_y;
}
