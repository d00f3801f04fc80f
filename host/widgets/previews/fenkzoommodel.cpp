// FenkZoomModel: a zoom factor within a range, stepped through presets.
#include "fenkpreviews.h"
#include "fenkhold.h"

#include <cmath>

// Keeps a zoom factor inside an adjustable range and tells listeners when it changes. Zooming,
// writes to the value property and range changes all end in set_factor, which limits the factor,
// stores it and then emits the notification and the "zoomed" signal. Stepping is computed apart
// from any model, from a preset ladder, and only then limited to the model's range. Limits are
// kept ordered, so minimum never exceeds maximum.
struct _FenkZoomModel {
  GObject parent_instance;
  gdouble factor;
  gdouble minimum;
  gdouble maximum;
};

G_DEFINE_TYPE(FenkZoomModel, fenk_zoom_model, G_TYPE_OBJECT)

enum { PROP_0, PROP_VALUE, PROP_MINIMUM, PROP_MAXIMUM, N_PROPS };
static GParamSpec *model_props[N_PROPS];

enum { ZOOMED, N_SIGNALS };
static guint model_signals[N_SIGNALS];

// Presets from 1:256 to 256:1, alternating steps of 3/2 and 4/3 (1, 3/2, 2,
// 3, 4, 6, ...), and their reciprocals.
static const int n_presets = 33;
// Even distances from the middle give powers of two, odd ones 1.5 times a power. For i = 19, k and
// n are 3, so the result is 2 * 1.5 = 3; i = 13 gives its reciprocal, 1/3.
static gdouble preset(int i) {
  int k = i - n_presets / 2;  // -16 .. 16
  int n = k < 0 ? -k : k;
  gdouble f = std::ldexp(1.0, n / 2) * (n % 2 ? 1.5 : 1.0);
  return k < 0 ? 1.0 / f : f;
}

// A factor within the limits; NaN counts as 1:1.
static gdouble within_limits(gdouble scale) {
  if (std::isnan(scale)) return 1.0;
  return CLAMP(scale, FENK_ZOOM_MIN, FENK_ZOOM_MAX);
}

// Finds the first preset above scale, so 1.2 gives 1.5. The relative margin keeps a scale that
// already sits on a preset, give or take rounding, from returning that same preset and getting
// stuck.
static gdouble step_in(gdouble scale) {
  for (int i = 0; i < n_presets; i++)
    if (preset(i) > scale * (1.0 + 1e-9)) return preset(i);
  return FENK_ZOOM_MAX;
}

// Mirrors step_in by searching downwards: 1.2 gives 1.
static gdouble step_out(gdouble scale) {
  for (int i = n_presets - 1; i >= 0; i--)
    if (preset(i) < scale * (1.0 - 1e-9)) return preset(i);
  return FENK_ZOOM_MIN;
}

gdouble fenk_zoom_model_zoom_step(FenkZoomType zoom_type, gdouble scale) {
  scale = within_limits(scale);
  switch (zoom_type) {
    case FENK_ZOOM_IN: return step_in(scale);
    case FENK_ZOOM_OUT: return step_out(scale);
    // Three presets at once: from 1 through 1.5 and 2 to 3.
    case FENK_ZOOM_IN_MORE: return step_in(step_in(step_in(scale)));
    case FENK_ZOOM_OUT_MORE: return step_out(step_out(step_out(scale)));
    case FENK_ZOOM_IN_MAX: return FENK_ZOOM_MAX;
    case FENK_ZOOM_OUT_MAX: return FENK_ZOOM_MIN;
    case FENK_ZOOM_TO: return scale;
  }
  // Reached only for a zoom_type outside the cases above; the limited scale comes back unstepped.
  return scale;
}

static void set_factor(FenkZoomModel *model, gdouble factor) {
  // NaN becomes 1 first, then the model's own range applies, so a range of 2 to 4 turns NaN into
  // 2.
  factor = CLAMP(within_limits(factor), model->minimum, model->maximum);
  // An unchanged factor emits nothing, which also ends loops between handlers that write the same
  // value back.
  if (factor == model->factor) return;
  gdouble old = model->factor;
  // Stored before emitting, so handlers that read the model see the new factor.
  model->factor = factor;
  // A zoom preview's buttons zoom the model that only the preview holds: a
  // "notify::value" handler that destroys the preview drops the model.
  FenkHold hold(model);
  g_object_notify_by_pspec(G_OBJECT(model), model_props[PROP_VALUE]);
  g_signal_emit(model, model_signals[ZOOMED], 0, old, factor);
}

static void fenk_zoom_model_set_property(GObject *object, guint id, const GValue *value,
                                         GParamSpec *pspec) {
  FenkZoomModel *model = FENK_ZOOM_MODEL(object);
  switch (id) {
    case PROP_VALUE: set_factor(model, g_value_get_double(value)); break;
    case PROP_MINIMUM:
      // A minimum above the current maximum pulls the maximum up with it: setting 4 on a range of
      // 0.5 to 2 gives 4 to 4. This keeps the min <= max check in fenk_zoom_model_set_range
      // satisfied.
      fenk_zoom_model_set_range(model, g_value_get_double(value), MAX(model->maximum, g_value_get_double(value)));
      break;
    case PROP_MAXIMUM:
      fenk_zoom_model_set_range(model, MIN(model->minimum, g_value_get_double(value)), g_value_get_double(value));
      break;
    default: G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec);
  }
}

static void fenk_zoom_model_get_property(GObject *object, guint id, GValue *value, GParamSpec *pspec) {
  FenkZoomModel *model = FENK_ZOOM_MODEL(object);
  switch (id) {
    case PROP_VALUE: g_value_set_double(value, model->factor); break;
    case PROP_MINIMUM: g_value_set_double(value, model->minimum); break;
    case PROP_MAXIMUM: g_value_set_double(value, model->maximum); break;
    default: G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec);
  }
}

static void fenk_zoom_model_class_init(FenkZoomModelClass *klass) {
  GObjectClass *object_class = G_OBJECT_CLASS(klass);
  object_class->set_property = fenk_zoom_model_set_property;
  object_class->get_property = fenk_zoom_model_get_property;

  // With explicit notify, a property write alone announces nothing; notifications come from
  // set_factor and fenk_zoom_model_set_range.
  auto flags = static_cast<GParamFlags>(G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS |
                                        G_PARAM_EXPLICIT_NOTIFY);
  model_props[PROP_VALUE] = g_param_spec_double("value", "Value", "Zoom factor",
                                                FENK_ZOOM_MIN, FENK_ZOOM_MAX, 1.0, flags);
  model_props[PROP_MINIMUM] = g_param_spec_double("minimum", "Minimum", "Smallest zoom factor",
                                                  FENK_ZOOM_MIN, FENK_ZOOM_MAX, FENK_ZOOM_MIN, flags);
  model_props[PROP_MAXIMUM] = g_param_spec_double("maximum", "Maximum", "Largest zoom factor",
                                                  FENK_ZOOM_MIN, FENK_ZOOM_MAX, FENK_ZOOM_MAX, flags);
  g_object_class_install_properties(object_class, N_PROPS, model_props);

  // Handlers receive the old factor, then the new one.
  model_signals[ZOOMED] = g_signal_new("zoomed", G_TYPE_FROM_CLASS(klass), G_SIGNAL_RUN_FIRST,
                                       G_STRUCT_OFFSET(FenkZoomModelClass, zoomed), nullptr, nullptr,
                                       nullptr, G_TYPE_NONE, 2, G_TYPE_DOUBLE, G_TYPE_DOUBLE);
}

static void fenk_zoom_model_init(FenkZoomModel *model) {
  model->factor = 1.0;
  model->minimum = FENK_ZOOM_MIN;
  model->maximum = FENK_ZOOM_MAX;
}

FenkZoomModel *fenk_zoom_model_new(void) {
  return FENK_ZOOM_MODEL(g_object_new(FENK_TYPE_ZOOM_MODEL, nullptr));
}

void fenk_zoom_model_set_range(FenkZoomModel *model, gdouble min, gdouble max) {
  g_return_if_fail(FENK_IS_ZOOM_MODEL(model));
  g_return_if_fail(!std::isnan(min) && !std::isnan(max));
  g_return_if_fail(min <= max);
  // Holds back property notifications until both limits and the factor agree. "zoomed" is not held
  // back, so here it precedes "notify::value".
  g_object_freeze_notify(G_OBJECT(model));
  model->minimum = CLAMP(min, FENK_ZOOM_MIN, FENK_ZOOM_MAX);
  model->maximum = CLAMP(max, FENK_ZOOM_MIN, FENK_ZOOM_MAX);
  g_object_notify_by_pspec(G_OBJECT(model), model_props[PROP_MINIMUM]);
  g_object_notify_by_pspec(G_OBJECT(model), model_props[PROP_MAXIMUM]);
  // Reapplies the current factor so that it moves inside the new range.
  set_factor(model, model->factor);
  g_object_thaw_notify(G_OBJECT(model));
}

void fenk_zoom_model_get_range(FenkZoomModel *model, gdouble *min, gdouble *max) {
  g_return_if_fail(FENK_IS_ZOOM_MODEL(model));
  if (min) *min = model->minimum;
  if (max) *max = model->maximum;
}

void fenk_zoom_model_zoom(FenkZoomModel *model, FenkZoomType zoom_type, gdouble scale) {
  g_return_if_fail(FENK_IS_ZOOM_MODEL(model));
  // Only FENK_ZOOM_TO uses scale; other types start from the current factor. A step may be cut
  // short: from 1 with maximum 1.2, zooming in yields 1.2, not 1.5.
  set_factor(model, zoom_type == FENK_ZOOM_TO ? scale : fenk_zoom_model_zoom_step(zoom_type, model->factor));
}

gdouble fenk_zoom_model_get_factor(FenkZoomModel *model) {
  g_return_val_if_fail(FENK_IS_ZOOM_MODEL(model), 1.0);
  return model->factor;
}

void fenk_zoom_model_get_fraction(FenkZoomModel *model, gint *numerator, gint *denominator) {
  g_return_if_fail(FENK_IS_ZOOM_MODEL(model));
  // The closest fraction with both terms within 1 to 256; the smaller
  // denominator on a tie.
  gdouble factor = model->factor;
  gint best_num = 1, best_den = 1;
  gdouble best_error = G_MAXDOUBLE;
  for (gint den = 1; den <= 256; den++) {
    gint num = gint(std::lround(factor * den));
    // Skips terms out of bounds; if no denominator qualifies, the result stays 1/1.
    if (num < 1 || num > 256) continue;
    gdouble error = std::fabs(gdouble(num) / den - factor);
    // Denominators rise, so demanding a real improvement keeps the reduced form: for 2/3, 4/6 does
    // not replace it.
    if (error < best_error - 1e-12) {
      best_error = error;
      best_num = num;
      best_den = den;
    }
  }
  if (numerator) *numerator = best_num;
  if (denominator) *denominator = best_den;
}
