// FenkColorScale: a scale whose trough shows how the colour looks along one
// channel. Its value is the channel's fraction 0.0 to 1.0.
#include "fenkcolorselect.h"

#include <cmath>
#include "fenkaccessible.h"
#include "fenkdisposed.h"
#include "fenkintl.h"
#include "fenkhold.h"

namespace {

// fenk_color_scale_draw paints the colours first and lets GTK draw over them, so an opaque trough
// from the theme would hide them.
const char scale_css[] =
    "scale.fenk-color-scale trough { background-image: none; background-color: transparent;"
    " min-width: 12px; min-height: 12px; }";

void install_css() {
  static bool installed = false;
  GdkScreen *screen = gdk_screen_get_default();
  // Without a default screen the flag stays false, and the next scale created tries again. The
  // rule matches by style class, so one provider serves the whole screen.
  if (installed || !screen) return;
  GtkCssProvider *provider = gtk_css_provider_new();
  gtk_css_provider_load_from_data(provider, scale_css, -1, nullptr);
  gtk_style_context_add_provider_for_screen(screen, GTK_STYLE_PROVIDER(provider),
                                            GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(provider);
  installed = true;
}

// CLAMP alone would let a NaN through, since both of its comparisons are false for one.
gdouble clamp01(gdouble v) { return std::isnan(v) ? 0.0 : CLAMP(v, 0.0, 1.0); }

}  // namespace

// ------------------------------------------------------ channel arithmetic

gdouble fenk_color_selector_channel_get(FenkColorSelectorChannel channel, const FenkRGB *rgb,
                                        const FenkHSV *hsv) {
  switch (channel) {
    case FENK_COLOR_SELECTOR_HUE: return clamp01(hsv->h);
    case FENK_COLOR_SELECTOR_SATURATION: return clamp01(hsv->s);
    case FENK_COLOR_SELECTOR_VALUE: return clamp01(hsv->v);
    case FENK_COLOR_SELECTOR_RED: return clamp01(rgb->r);
    case FENK_COLOR_SELECTOR_GREEN: return clamp01(rgb->g);
    case FENK_COLOR_SELECTOR_BLUE: return clamp01(rgb->b);
    case FENK_COLOR_SELECTOR_ALPHA: return clamp01(rgb->a);
  }
  // Reached for a value outside the enum.
  return 0.0;
}

// Edits the channel in the colour model it belongs to, then derives the other model from it, so
// that rgb and hsv agree on return. A channel outside the enum changes nothing.
void fenk_color_selector_channel_set(FenkColorSelectorChannel channel, gdouble fraction,
                                     FenkRGB *rgb, FenkHSV *hsv) {
  fraction = clamp01(fraction);
  const gdouble alpha = rgb->a;
  switch (channel) {
    case FENK_COLOR_SELECTOR_HUE:
    case FENK_COLOR_SELECTOR_SATURATION:
    case FENK_COLOR_SELECTOR_VALUE:
      (channel == FENK_COLOR_SELECTOR_HUE          ? hsv->h
       : channel == FENK_COLOR_SELECTOR_SATURATION ? hsv->s
                                                   : hsv->v) = fraction;
      fenk_hsv_to_rgb(hsv, rgb);
      // Alpha is no part of the edit, so it is put back whatever the conversion wrote there.
      rgb->a = alpha;
      return;
    case FENK_COLOR_SELECTOR_RED:
    case FENK_COLOR_SELECTOR_GREEN:
    case FENK_COLOR_SELECTOR_BLUE: {
      (channel == FENK_COLOR_SELECTOR_RED     ? rgb->r
       : channel == FENK_COLOR_SELECTOR_GREEN ? rgb->g
                                              : rgb->b) = fraction;
      // A grey has no hue of its own: keep the one the user had.
      const gdouble hue = hsv->h;
      fenk_rgb_to_hsv(rgb, hsv);
      // Take red 0.2, green 0.5, blue 0.5, a cyan of hue 0.5. Setting red to 0.5 makes it grey
      // with saturation 0, and the hue stays 0.5, so raising the saturation later brings back cyan
      // instead of red.
      if (hsv->s == 0.0) hsv->h = hue;
      hsv->a = alpha;
      return;
    }
    case FENK_COLOR_SELECTOR_ALPHA:
      // Both structures carry an alpha, and both are set so that they stay equal.
      rgb->a = hsv->a = fraction;
      return;
  }
}

// ------------------------------------------------------------ colour scale

G_DEFINE_TYPE(FenkColorScale, fenk_color_scale, GTK_TYPE_SCALE)

// Whether the value grows against the reading direction of the trough.
static bool scale_reversed(GtkRange *range) {
  bool reversed = gtk_range_get_inverted(range);
  // Text direction matters to a horizontal, flippable scale alone. In a right-to-left locale such
  // a scale is reversed when not inverted, and an inverted one runs left to right again. The
  // colours must follow the same rule as GTK's slider, or the slider would point at the wrong
  // colour.
  if (gtk_orientable_get_orientation(GTK_ORIENTABLE(range)) == GTK_ORIENTATION_HORIZONTAL &&
      gtk_range_get_flippable(range) &&
      gtk_widget_get_direction(GTK_WIDGET(range)) == GTK_TEXT_DIR_RTL)
    reversed = !reversed;
  return reversed;
}

static gboolean fenk_color_scale_draw(GtkWidget *widget, cairo_t *cr) {
  FenkColorScale *scale = FENK_COLOR_SCALE(widget);
  GtkRange *range = GTK_RANGE(widget);
  GdkRectangle trough;
  gtk_range_get_range_rect(range, &trough);
  const bool horizontal =
      gtk_orientable_get_orientation(GTK_ORIENTABLE(widget)) == GTK_ORIENTATION_HORIZONTAL;
  const int length = horizontal ? trough.width : trough.height;
  const bool reversed = scale_reversed(range);

  if (length > 0) {
    cairo_save(cr);
    // Mid-grey goes under the alpha ramp so that transparency can be seen. At alpha 0.25 a red of
    // 1.0 shows as 0.25 * 1.0 + 0.75 * 0.5 = 0.625.
    if (scale->channel == FENK_COLOR_SELECTOR_ALPHA) {
      cairo_set_source_rgb(cr, 0.5, 0.5, 0.5);
      cairo_rectangle(cr, trough.x, trough.y, trough.width, trough.height);
      cairo_fill(cr);
    }
    for (int i = 0; i < length; i++) {
      // Every strip starts from fresh copies, so the scale's own colour is untouched and just the
      // shown channel varies along the trough.
      FenkRGB rgb = scale->rgb;
      FenkHSV hsv = scale->hsv;
      // Dividing by length - 1 puts exactly 0.0 and 1.0 on the two end pixels: with a length of
      // 101, pixel 50 gets 0.5. A trough of one pixel would divide by zero, hence the test.
      gdouble f = length > 1 ? static_cast<gdouble>(i) / (length - 1) : 0.0;
      if (reversed) f = 1.0 - f;
      fenk_color_selector_channel_set(scale->channel, f, &rgb, &hsv);
      // The other channels are drawn opaque, so a colour with low alpha still shows a readable
      // ramp.
      const gdouble alpha = scale->channel == FENK_COLOR_SELECTOR_ALPHA ? clamp01(rgb.a) : 1.0;
      cairo_set_source_rgba(cr, clamp01(rgb.r), clamp01(rgb.g), clamp01(rgb.b), alpha);
      if (horizontal)
        cairo_rectangle(cr, trough.x + i, trough.y, 1, trough.height);
      else
        cairo_rectangle(cr, trough.x, trough.y + i, trough.width, 1);
      cairo_fill(cr);
    }
    cairo_restore(cr);
  }
  // GTK draws last, which puts the slider on top of the colours.
  return GTK_WIDGET_CLASS(fenk_color_scale_parent_class)->draw(widget, cr);
}

// The range's construct property "adjustment" replaces any adjustment
// set in init: the fraction range is set once construction is done.
static void fenk_color_scale_constructed(GObject *object) {
  G_OBJECT_CLASS(fenk_color_scale_parent_class)->constructed(object);
  // The steps are 0.01 and 0.1. The page size must be 0, because a range stops at upper minus page
  // size and could not reach 1.0 otherwise.
  gtk_range_set_adjustment(GTK_RANGE(object), gtk_adjustment_new(0.0, 0.0, 1.0, 0.01, 0.1, 0.0));
}

static void fenk_color_scale_dispose(GObject *object) {
  // The mark is set before the chain-up, so code that runs during the teardown already finds the
  // object marked.
  fenk_object_mark_disposed(object);  // its children go with the chain-up
  G_OBJECT_CLASS(fenk_color_scale_parent_class)->dispose(object);
}

enum { PROP_0, PROP_CHANNEL };

static void fenk_color_scale_set_property(GObject *object, guint id, const GValue *value,
                                          GParamSpec *pspec) {
  // Going through the setter also moves the slider, redraws the trough and updates the accessible
  // name.
  if (id == PROP_CHANNEL)
    fenk_color_scale_set_channel(FENK_COLOR_SCALE(object),
                                 FenkColorSelectorChannel(g_value_get_enum(value)));
  else
    G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec);
}

static void fenk_color_scale_get_property(GObject *object, guint id, GValue *value,
                                          GParamSpec *pspec) {
  if (id == PROP_CHANNEL)
    g_value_set_enum(value, FENK_COLOR_SCALE(object)->channel);
  else
    G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec);
}

// A horizontal scale runs the other way in a right-to-left locale, as the
// constructor sets it up; so does one laid out in a UI file.
static void orientation_changed(GObject *object, GParamSpec *, gpointer) {
  // The flag is set afresh on every change, so a scale turned vertical loses it and one turned
  // back regains it.
  gtk_range_set_flippable(GTK_RANGE(object), gtk_orientable_get_orientation(GTK_ORIENTABLE(object)) ==
                                                 GTK_ORIENTATION_HORIZONTAL);
}
// A slider named by its channel; GTK's scale accessible gives its value.
static gchar *color_scale_accessible_name(GtkWidget *widget) {
  // The table is indexed by the channel, so its order must follow the enum's values. N_ just marks
  // the names for translation; _ looks them up when the name is asked for.
  static const char *const channel_names[] = {N_("Hue"),   N_("Saturation"), N_("Value"),
                                              N_("Red"),   N_("Green"),      N_("Blue"),
                                              N_("Alpha")};
  const int channel = FENK_COLOR_SCALE(widget)->channel;
  if (channel < 0 || channel >= int(G_N_ELEMENTS(channel_names))) return nullptr;
  return g_strdup(_(channel_names[channel]));
}

static const FenkAccessibleHooks color_scale_accessible_hooks = {
    gtk_scale_accessible_get_type, ATK_ROLE_SLIDER, color_scale_accessible_name, nullptr,
    nullptr, nullptr, 0, nullptr, nullptr, FALSE};

static void fenk_color_scale_class_init(FenkColorScaleClass *klass) {
  GObjectClass *object_class = G_OBJECT_CLASS(klass);
  object_class->dispose = fenk_color_scale_dispose;
  object_class->constructed = fenk_color_scale_constructed;
  object_class->set_property = fenk_color_scale_set_property;
  object_class->get_property = fenk_color_scale_get_property;
  GTK_WIDGET_CLASS(klass)->draw = fenk_color_scale_draw;
  // This is no construct property, so its default is not applied by GObject and must match the
  // channel set in fenk_color_scale_init. A value given at creation arrives after constructed,
  // when the 0.0 to 1.0 adjustment is in place.
  g_object_class_install_property(
      object_class, PROP_CHANNEL,
      g_param_spec_enum("channel", "Channel", "The channel the scale shows and edits",
                        FENK_TYPE_COLOR_SELECTOR_CHANNEL, FENK_COLOR_SELECTOR_VALUE,
                        GParamFlags(G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS)));
  fenk_accessible_install(GTK_WIDGET_CLASS(klass), &color_scale_accessible_hooks);
}

static void fenk_color_scale_init(FenkColorScale *scale) {
  install_css();
  scale->channel = FENK_COLOR_SELECTOR_VALUE;
  // The scale starts as opaque black, whose value channel is 0.0, the same as the new adjustment's
  // start.
  fenk_rgba_set(&scale->rgb, 0.0, 0.0, 0.0, 1.0);
  fenk_rgb_to_hsv(&scale->rgb, &scale->hsv);
  scale->hsv.a = 1.0;
  gtk_scale_set_draw_value(GTK_SCALE(scale), FALSE);
  // With an origin GTK would highlight the trough from its start to the slider, over the colours.
  gtk_scale_set_has_origin(GTK_SCALE(scale), FALSE);
  gtk_style_context_add_class(gtk_widget_get_style_context(GTK_WIDGET(scale)), "fenk-color-scale");
  // The handler is not connected yet and the initial orientation sends no notification, so the
  // flag is set once by hand.
  orientation_changed(G_OBJECT(scale), nullptr, nullptr);
  g_signal_connect(scale, "notify::orientation", G_CALLBACK(orientation_changed), nullptr);
}

GtkWidget *fenk_color_scale_new(GtkOrientation orientation, FenkColorSelectorChannel channel) {
  auto *scale = FENK_COLOR_SCALE(g_object_new(FENK_TYPE_COLOR_SCALE, "orientation", orientation,
                                              nullptr));
  // The field is written directly, so no change of the accessible name is announced. The colour
  // stays the black from init until fenk_color_scale_set_color is called.
  scale->channel = channel;
  gtk_range_set_flippable(GTK_RANGE(scale), orientation == GTK_ORIENTATION_HORIZONTAL);
  return GTK_WIDGET(scale);
}

static void show_channel_value(FenkColorScale *scale) {
  FenkHold hold(scale);  // a "value-changed" handler may destroy the scale
  gtk_range_set_value(GTK_RANGE(scale),
                      fenk_color_selector_channel_get(scale->channel, &scale->rgb, &scale->hsv));
  // The range may see no change of value while the colours do change: on a value scale at 1.0, a
  // new hue leaves the slider in place but alters the whole trough. So the redraw is asked for in
  // any case.
  gtk_widget_queue_draw(GTK_WIDGET(scale));
}

void fenk_color_scale_set_channel(FenkColorScale *scale, FenkColorSelectorChannel channel) {
  FENK_RETURN_IF_DISPOSED(scale, FENK_IS_COLOR_SCALE(scale));
  // The field is set before the slider moves, so a "value-changed" handler already sees the new
  // channel.
  scale->channel = channel;
  show_channel_value(scale);
  fenk_accessible_text_changed(GTK_WIDGET(scale));
}

// Takes both models because a grey's hue cannot be worked out from rgb. Both are copied, so the
// caller's structures need not outlive the call. Moving the slider does not change the stored
// colour in this code; the trough follows once the new colour is passed in here.
void fenk_color_scale_set_color(FenkColorScale *scale, const FenkRGB *rgb, const FenkHSV *hsv) {
  FENK_RETURN_IF_DISPOSED(scale, FENK_IS_COLOR_SCALE(scale) && rgb && hsv);
  scale->rgb = *rgb;
  scale->hsv = *hsv;
  show_channel_value(scale);
}
