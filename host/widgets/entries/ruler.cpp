// FenkRuler: ticks and numbers for its range along its orientation, and a
// marker at its position.
#include <algorithm>
#include <cmath>
#include <utility>

#include "fenkentries.h"
#include "fenkaccessible.h"
#include "fenkintl.h"

// Paints a windowless widget whose whole picture is worked out anew on each draw from the five
// fields kept here. Property writes to the range or the position end in fenk_ruler_set_range and
// fenk_ruler_set_position, which store, notify, tell the accessible side and queue a redraw;
// ruler_draw then maps units to pixels with a single scale factor. The range may run backwards
// (lower above upper), so code that needs an ordered pair takes the minimum and maximum itself.
// The orientation decides the size request and whether the drawing is turned, and so it queues a
// resize instead of a plain redraw.
struct _FenkRuler {
  GtkWidget parent_instance;
  GtkOrientation orientation;
  gdouble lower, upper, position, max_size;
};
struct FenkRulerClass {
  GtkWidgetClass parent_class;
};

G_DEFINE_TYPE_WITH_CODE(FenkRuler, fenk_ruler, GTK_TYPE_WIDGET,
                        G_IMPLEMENT_INTERFACE(GTK_TYPE_ORIENTABLE, nullptr))

enum { PROP_0, PROP_ORIENTATION, PROP_LOWER, PROP_UPPER, PROP_POSITION, PROP_MAX_SIZE };

static const int kThickness = 18;  // across the ruler, in pixels

static bool ruler_horizontal(const FenkRuler *ruler) {
  return ruler->orientation == GTK_ORIENTATION_HORIZONTAL;
}

// The caller owns the layout returned and must unref it. ruler_draw uses this both to measure the
// widest number and to show each one, so the two agree on font and format.
static PangoLayout *ruler_number_layout(GtkWidget *widget, double number) {
  gchar text[G_ASCII_DTOSTR_BUF_SIZE];
  g_ascii_formatd(text, sizeof text, "%.0f", number);
  PangoLayout *layout = gtk_widget_create_pango_layout(widget, text);
  PangoFontDescription *font = pango_font_description_from_string("Sans 7");
  pango_layout_set_font_description(layout, font);
  pango_font_description_free(font);
  return layout;
}

// The smallest of 1, 2, 5 times a power of ten that is at least minimum.
static double nice_step(double minimum) {
  // Written as a negated comparison so that NaN lands here too. Zero, negative and infinite input
  // also gives 1, which keeps log10 away from values it has no finite answer for.
  if (!(minimum > 0.0) || !std::isfinite(minimum)) return 1.0;
  // For 0.3 the logarithm is about -0.52, its floor -1 and the power 0.1; the factors then try
  // 0.1, 0.2 and 0.5, and 0.5 is returned.
  double power = std::pow(10.0, std::floor(std::log10(minimum)));
  for (double factor : {1.0, 2.0, 5.0, 10.0})
    if (factor * power >= minimum) return factor * power;
  // Reached only when rounding leaves even the factor 10 short of minimum.
  return 10.0 * power;
}

static gboolean ruler_draw(GtkWidget *widget, cairo_t *cr) {
  FenkRuler *ruler = FENK_RULER(widget);
  GtkStyleContext *style = gtk_widget_get_style_context(widget);
  double width = gtk_widget_get_allocated_width(widget);
  double height = gtk_widget_get_allocated_height(widget);
  gtk_render_background(style, cr, 0, 0, width, height);

  // Draw as a horizontal ruler; a vertical one is the same turned.
  if (!ruler_horizontal(ruler)) {
    // The translation needs the width from before the swap. A point (x, y) then lands at (width -
    // y, x): x runs down the widget and the base line falls on its left edge. In an 18 pixel wide
    // ruler, (10, 18) is drawn at (0, 10).
    cairo_translate(cr, width, 0);
    cairo_rotate(cr, G_PI / 2);
    std::swap(width, height);
  }
  GdkRGBA fg;
  gtk_style_context_get_color(style, gtk_style_context_get_state(style), &fg);
  gdk_cairo_set_source_rgba(cr, &fg);
  cairo_set_line_width(cr, 1.0);
  // The half pixel centres the one pixel line on the last pixel row; on a whole coordinate it
  // would blur over two rows.
  cairo_move_to(cr, 0, height - 0.5);
  cairo_line_to(cr, width, height - 0.5);
  cairo_stroke(cr);

  double span = ruler->upper - ruler->lower;
  // Stops with background and base line drawn. A zero span would divide by zero below, and the
  // difference of two huge bounds can overflow to infinity.
  if (span == 0.0 || !std::isfinite(span) || width < 1) return FALSE;
  double scale = width / span;  // pixels per unit, negative for a reversed range

  // Numbers every major step, wide enough for the largest number.
  PangoLayout *widest = ruler_number_layout(widget, std::fabs(ruler->max_size) > std::fabs(ruler->upper)
                                                        ? ruler->max_size : ruler->upper);
  int text_width, text_height;
  pango_layout_get_pixel_size(widest, &text_width, &text_height);
  g_object_unref(widest);
  // The 8 is spare room in pixels beside the number. With 0 to 1000 over 500 pixels the scale is
  // 0.5; a 22 pixel wide number needs 30 pixels, or 60 units, so major becomes 100 and minor 10,
  // which is 5 pixels.
  double major = nice_step((text_width + 8) / std::fabs(scale));
  double minor = major / 10.0;
  // Each test looks at the minor step as it now stands, so the first division with ticks at least
  // 4 pixels apart is kept. With major 100 and scale 0.3, steps of 10 are 3 pixels apart and give
  // way to steps of 20, 6 pixels apart.
  if (minor * std::fabs(scale) < 4.0) minor = major / 5.0;
  if (minor * std::fabs(scale) < 4.0) minor = major / 2.0;
  if (minor * std::fabs(scale) < 4.0) minor = major;

  // Counted steps: adding a small step to a large value may not move it.
  double first = std::ceil(std::min(ruler->lower, ruler->upper) / minor);
  // A range of 3 to 47 with minor 10 gives first 1 and last 4, so the ticks stand at 10, 20, 30
  // and 40.
  double last = std::floor(std::max(ruler->lower, ruler->upper) / minor);
  // The cap bounds the loop by the pixel width even when the counts are huge. If no step falls
  // inside the range, last is below first, the count is zero or less and the loop does not run.
  double n_ticks = std::min(last - first + 1, width + 1);
  // The axis follows the image beside it, which does not mirror; right to
  // left, the numbers sit on the reading side of their ticks.
  bool numbers_before = ruler_horizontal(ruler) && gtk_widget_get_direction(widget) == GTK_TEXT_DIR_RTL;
  for (double i = 0; i < n_ticks; i++) {
    double value = (first + i) * minor;
    // Rounded down to a pixel column and centred on it, for a sharp line. A reversed range works
    // out by its two signs: from 100 to 0 over 200 pixels the scale is -2, and value 75 gives -25
    // * -2 = 50, so 50.5.
    double x = std::floor((value - ruler->lower) * scale) + 0.5;
    // remainder measures the distance to the nearest multiple, on either side, so a value just
    // below a multiple through rounding still counts as major.
    bool is_major = std::fabs(std::remainder(value, major)) < minor / 2;
    double tick = is_major ? height * 0.6 : height * 0.25;
    cairo_move_to(cr, x, height);
    cairo_line_to(cr, x, height - tick);
    cairo_stroke(cr);
    if (is_major) {
      PangoLayout *layout = ruler_number_layout(widget, value);
      int number_width = 0;
      if (numbers_before) pango_layout_get_pixel_size(layout, &number_width, nullptr);
      // Right to left, a number with no room before its tick (the first,
      // at the start of the ruler) goes after it.
      const bool before = numbers_before && x - 2 - number_width >= 0;
      // A number 20 pixels wide at tick 50.5 starts at 28.5 when it goes before the tick. At tick
      // 0.5 it would start at -21.5, so it goes after it, at 2.5.
      cairo_move_to(cr, before ? x - 2 - number_width : x + 2, 0);
      pango_cairo_show_layout(cr, layout);
      g_object_unref(layout);
    }
  }

  // The position is not clamped when set, so one outside the range simply shows no marker. The
  // triangle's tip touches the base line edge and its flat side lies 5 pixels above.
  double marker = (ruler->position - ruler->lower) * scale;
  if (marker >= 0 && marker <= width) {
    cairo_move_to(cr, marker, height);
    cairo_line_to(cr, marker - 4, height - 5);
    cairo_line_to(cr, marker + 4, height - 5);
    cairo_close_path(cr);
    cairo_fill(cr);
  }
  return FALSE;
}

static void ruler_get_preferred_width(GtkWidget *widget, gint *minimum, gint *natural) {
  *minimum = *natural = ruler_horizontal(FENK_RULER(widget)) ? 40 : kThickness;
}

static void ruler_get_preferred_height(GtkWidget *widget, gint *minimum, gint *natural) {
  *minimum = *natural = ruler_horizontal(FENK_RULER(widget)) ? kThickness : 40;
}

// Lower, upper and max-size each go through fenk_ruler_set_range with the other two as they stand,
// so one property write leaves the rest alone.
static void ruler_set_property(GObject *object, guint id, const GValue *value,
                               GParamSpec *pspec) {
  FenkRuler *ruler = FENK_RULER(object);
  switch (id) {
    case PROP_ORIENTATION:
      ruler->orientation = GtkOrientation(g_value_get_enum(value));
      gtk_widget_queue_resize(GTK_WIDGET(ruler));
      break;
    case PROP_LOWER:
      fenk_ruler_set_range(ruler, g_value_get_double(value), ruler->upper, ruler->max_size);
      break;
    case PROP_UPPER:
      fenk_ruler_set_range(ruler, ruler->lower, g_value_get_double(value), ruler->max_size);
      break;
    case PROP_POSITION: fenk_ruler_set_position(ruler, g_value_get_double(value)); break;
    case PROP_MAX_SIZE:
      fenk_ruler_set_range(ruler, ruler->lower, ruler->upper, g_value_get_double(value));
      break;
    default: G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec);
  }
}

static void ruler_get_property(GObject *object, guint id, GValue *value, GParamSpec *pspec) {
  FenkRuler *ruler = FENK_RULER(object);
  switch (id) {
    case PROP_ORIENTATION: g_value_set_enum(value, ruler->orientation); break;
    case PROP_LOWER: g_value_set_double(value, ruler->lower); break;
    case PROP_UPPER: g_value_set_double(value, ruler->upper); break;
    case PROP_POSITION: g_value_set_double(value, ruler->position); break;
    case PROP_MAX_SIZE: g_value_set_double(value, ruler->max_size); break;
    default: G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec);
  }
}

// Read as a ruler whose value is the marker's position in its range.
static gchar *ruler_accessible_name(GtkWidget *widget) {
  return g_strdup(ruler_horizontal(FENK_RULER(widget)) ? _("Horizontal ruler") : _("Vertical ruler"));
}

// Lower and upper are put in order for readers of the interval, even when the ruler itself runs
// backwards. The value is passed on unclamped.
static gboolean ruler_accessible_value(GtkWidget *widget, gdouble *value, gdouble *lower,
                                       gdouble *upper, gdouble *step) {
  FenkRuler *ruler = FENK_RULER(widget);
  *value = ruler->position;
  *lower = std::min(ruler->lower, ruler->upper);
  *upper = std::max(ruler->lower, ruler->upper);
  *step = 0.0;
  return TRUE;
}

static const FenkAccessibleHooks ruler_accessible_hooks = {
    gtk_widget_accessible_get_type, ATK_ROLE_RULER, ruler_accessible_name, nullptr, nullptr,
    nullptr, 0, ruler_accessible_value, nullptr, FALSE};

static void fenk_ruler_class_init(FenkRulerClass *klass) {
  GObjectClass *object_class = G_OBJECT_CLASS(klass);
  GtkWidgetClass *widget_class = GTK_WIDGET_CLASS(klass);
  object_class->set_property = ruler_set_property;
  object_class->get_property = ruler_get_property;
  widget_class->draw = ruler_draw;
  widget_class->get_preferred_width = ruler_get_preferred_width;
  widget_class->get_preferred_height = ruler_get_preferred_height;
  g_object_class_override_property(object_class, PROP_ORIENTATION, "orientation");
  auto flags = GParamFlags(G_PARAM_READWRITE | G_PARAM_EXPLICIT_NOTIFY | G_PARAM_STATIC_STRINGS);
  g_object_class_install_property(
      object_class, PROP_LOWER,
      g_param_spec_double("lower", "Lower", "Value at the start of the ruler", -G_MAXDOUBLE,
                          G_MAXDOUBLE, 0.0, flags));
  g_object_class_install_property(
      object_class, PROP_UPPER,
      g_param_spec_double("upper", "Upper", "Value at the end of the ruler", -G_MAXDOUBLE,
                          G_MAXDOUBLE, 100.0, flags));
  g_object_class_install_property(
      object_class, PROP_POSITION,
      g_param_spec_double("position", "Position", "Value the marker shows", -G_MAXDOUBLE,
                          G_MAXDOUBLE, 0.0, flags));
  g_object_class_install_property(
      object_class, PROP_MAX_SIZE,
      g_param_spec_double("max-size", "Max size", "Largest number the ruler shows",
                          -G_MAXDOUBLE, G_MAXDOUBLE, 100.0, flags));
  gtk_widget_class_set_css_name(widget_class, "ruler");
  fenk_accessible_install(widget_class, &ruler_accessible_hooks);
}

// The range and position properties are not construct properties, so GObject does not apply their
// defaults; the same values have to be set here by hand.
static void fenk_ruler_init(FenkRuler *ruler) {
  gtk_widget_set_has_window(GTK_WIDGET(ruler), FALSE);
  ruler->orientation = GTK_ORIENTATION_HORIZONTAL;
  ruler->lower = 0.0;
  ruler->upper = 100.0;
  ruler->position = 0.0;
  ruler->max_size = 100.0;
}

GtkWidget *fenk_ruler_new(GtkOrientation orientation) {
  return GTK_WIDGET(g_object_new(FENK_TYPE_RULER, "orientation", orientation, nullptr));
}

// An equal position returns early, so a "notify::position" handler that sets the same value again
// does not recurse. The field is stored before notifying, so handlers read the new position.
void fenk_ruler_set_position(FenkRuler *ruler, gdouble position) {
  g_return_if_fail(G_TYPE_CHECK_INSTANCE_TYPE(ruler, FENK_TYPE_RULER));
  if (ruler->position == position) return;
  ruler->position = position;
  fenk_accessible_value_changed(GTK_WIDGET(ruler));
  g_object_notify(G_OBJECT(ruler), "position");
  gtk_widget_queue_draw(GTK_WIDGET(ruler));
}

gdouble fenk_ruler_get_position(FenkRuler *ruler) {
  g_return_val_if_fail(G_TYPE_CHECK_INSTANCE_TYPE(ruler, FENK_TYPE_RULER), 0.0);
  return ruler->position;
}

// Notifications are frozen until all three fields are stored, so a handler of one does not see a
// half-changed range. The accessible update and the redraw come even when nothing differed.
void fenk_ruler_set_range(FenkRuler *ruler, gdouble lower, gdouble upper, gdouble max_size) {
  g_return_if_fail(G_TYPE_CHECK_INSTANCE_TYPE(ruler, FENK_TYPE_RULER));
  GObject *object = G_OBJECT(ruler);
  g_object_freeze_notify(object);
  if (ruler->lower != lower) { ruler->lower = lower; g_object_notify(object, "lower"); }
  if (ruler->upper != upper) { ruler->upper = upper; g_object_notify(object, "upper"); }
  if (ruler->max_size != max_size) {
    ruler->max_size = max_size;
    g_object_notify(object, "max-size");
  }
  g_object_thaw_notify(object);
  fenk_accessible_value_changed(GTK_WIDGET(ruler));
  gtk_widget_queue_draw(GTK_WIDGET(ruler));
}

// Each out pointer may be null when the caller does not want that number.
void fenk_ruler_get_range(FenkRuler *ruler, gdouble *lower, gdouble *upper, gdouble *max_size) {
  g_return_if_fail(G_TYPE_CHECK_INSTANCE_TYPE(ruler, FENK_TYPE_RULER));
  if (lower) *lower = ruler->lower;
  if (upper) *upper = ruler->upper;
  if (max_size) *max_size = ruler->max_size;
}
