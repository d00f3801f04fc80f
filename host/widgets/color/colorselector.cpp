// FenkColorSelector, the base of the colour selectors, and FenkColorScales,
// the selector with a slider, a spin button and a channel toggle per channel.
#include "fenkcolorselect.h"

#include <initializer_list>
#include "fenkdisposed.h"
#include "fenkhold.h"
#include "fenkaccessible.h"
#include "fenkintl.h"

namespace {

// These values index the signals array below, which is separate from the array of the same name
// used by the colour selection.
enum { COLOR_CHANGED, CHANNEL_CHANGED, N_SIGNALS };
guint signals[N_SIGNALS];

struct ChannelInfo {
  const char *label;
  const char *tooltip;
  gdouble max;  // the spin button's range is 0 to max
};

// Indexed by channel number, so the rows must stay in the order of FenkColorSelectorChannel.
// Channel values are fractions, and max scales them for display: a hue of 0.25 shows as 90, a red
// of 0.2 as 51.
const ChannelInfo channel_info[FENK_COLOR_SELECTOR_N_CHANNELS] = {
    {N_("_H"), N_("Hue"), 360.0},   {N_("_S"), N_("Saturation"), 100.0},
    {N_("_V"), N_("Value"), 100.0}, {N_("_R"), N_("Red"), 255.0},
    {N_("_G"), N_("Green"), 255.0}, {N_("_B"), N_("Blue"), 255.0},
    {N_("_A"), N_("Alpha"), 100.0},
};

}  // namespace

// --------------------------------------------------------------- selector

G_DEFINE_TYPE(FenkColorSelector, fenk_color_selector, GTK_TYPE_VBOX)

static void fenk_color_selector_dispose(GObject *object) {
  // Marked first, so that setters called from handlers during the teardown return before they
  // reach a hook that would touch the children.
  fenk_object_mark_disposed(object);  // its children go with the chain-up
  G_OBJECT_CLASS(fenk_color_selector_parent_class)->dispose(object);
}

static void fenk_color_selector_class_init(FenkColorSelectorClass *klass) {
  G_OBJECT_CLASS(klass)->dispose = fenk_color_selector_dispose;
  klass->name = N_("Selector");
  // Static scope makes GObject pass the pointers on without copying the colours. Handlers
  // therefore see the selector's own fields and must copy what they want to keep after the
  // emission.
  const GType rgb_type = FENK_TYPE_RGB | G_SIGNAL_TYPE_STATIC_SCOPE;
  const GType hsv_type = FENK_TYPE_HSV | G_SIGNAL_TYPE_STATIC_SCOPE;
  signals[COLOR_CHANGED] =
      g_signal_new("color-changed", G_TYPE_FROM_CLASS(klass), G_SIGNAL_RUN_FIRST,
                   G_STRUCT_OFFSET(FenkColorSelectorClass, color_changed), nullptr, nullptr,
                   nullptr, G_TYPE_NONE, 2, rgb_type, hsv_type);
  signals[CHANNEL_CHANGED] =
      g_signal_new("channel-changed", G_TYPE_FROM_CLASS(klass), G_SIGNAL_RUN_FIRST,
                   G_STRUCT_OFFSET(FenkColorSelectorClass, channel_changed), nullptr, nullptr,
                   nullptr, G_TYPE_NONE, 1, FENK_TYPE_COLOR_SELECTOR_CHANNEL);
}

static void fenk_color_selector_init(FenkColorSelector *selector) {
  // GObject runs this before the init of a derived class, so fenk_color_scales_init can already
  // rely on the flags, the colour and the channel set here.
  selector->toggles_visible = TRUE;
  selector->toggles_sensitive = TRUE;
  selector->show_alpha = TRUE;
  fenk_rgba_set(&selector->rgb, 0.0, 0.0, 0.0, 1.0);
  fenk_rgb_to_hsv(&selector->rgb, &selector->hsv);
  selector->hsv.a = 1.0;
  selector->channel = FENK_COLOR_SELECTOR_HUE;
  gtk_box_set_spacing(GTK_BOX(selector), 2);
}

GtkWidget *fenk_color_selector_new(GType selector_type, const FenkRGB *rgb, const FenkHSV *hsv,
                                   FenkColorSelectorChannel channel) {
  // Refuses types that g_object_new could not turn into a selector, abstract ones included;
  // callers get nullptr for these and for a missing colour.
  if (!rgb || !hsv || !g_type_is_a(selector_type, FENK_TYPE_COLOR_SELECTOR) ||
      G_TYPE_IS_ABSTRACT(selector_type))
    return nullptr;
  auto *selector = FENK_COLOR_SELECTOR(g_object_new(selector_type, nullptr));
  FenkHold hold(selector);  // setting it up emits on it
  // The channel is set before the colour, each through its public setter, so a derived class sees
  // the same hook calls here as in later use.
  fenk_color_selector_set_channel(selector, channel);
  fenk_color_selector_set_color(selector, rgb, hsv);
  return GTK_WIDGET(selector);
}

// Calls a class hook if the class has one. The base class leaves its hooks null, so a derived
// class fills in only what it needs; for the others the setter just stores the value.
#define SELECTOR_HOOK(selector, hook, ...)                                  \
  G_STMT_START {                                                             \
    FenkColorSelectorClass *klass_ = FENK_COLOR_SELECTOR_GET_CLASS(selector); \
    if (klass_->hook) klass_->hook(selector, __VA_ARGS__);                   \
  }                                                                          \
  G_STMT_END

void fenk_color_selector_set_toggles_visible(FenkColorSelector *selector, gboolean visible) {
  FENK_RETURN_IF_DISPOSED(selector, FENK_IS_COLOR_SELECTOR(selector));
  // The flag is stored before the hook runs, because a hook may ignore its argument and read the
  // selector instead, as scales_set_flag does.
  selector->toggles_visible = visible != FALSE;
  SELECTOR_HOOK(selector, set_toggles_visible, selector->toggles_visible);
}

void fenk_color_selector_set_toggles_sensitive(FenkColorSelector *selector, gboolean sensitive) {
  FENK_RETURN_IF_DISPOSED(selector, FENK_IS_COLOR_SELECTOR(selector));
  selector->toggles_sensitive = sensitive != FALSE;
  SELECTOR_HOOK(selector, set_toggles_sensitive, selector->toggles_sensitive);
}

void fenk_color_selector_set_show_alpha(FenkColorSelector *selector, gboolean show_alpha) {
  FENK_RETURN_IF_DISPOSED(selector, FENK_IS_COLOR_SELECTOR(selector));
  // Only the flag changes; the alpha value held in rgb and hsv stays as it is.
  selector->show_alpha = show_alpha != FALSE;
  SELECTOR_HOOK(selector, set_show_alpha, selector->show_alpha);
}

void fenk_color_selector_set_color(FenkColorSelector *selector, const FenkRGB *rgb,
                                   const FenkHSV *hsv) {
  FENK_RETURN_IF_DISPOSED(selector, FENK_IS_COLOR_SELECTOR(selector) && rgb && hsv);
  // Both forms are stored as given, without a check that they agree, so the caller must pass a
  // matching pair. The setter does not emit "color-changed" itself; that is left to
  // fenk_color_selector_color_changed.
  selector->rgb = *rgb;
  selector->hsv = *hsv;
  SELECTOR_HOOK(selector, set_color, &selector->rgb, &selector->hsv);
}

void fenk_color_selector_set_channel(FenkColorSelector *selector, FenkColorSelectorChannel channel) {
  FENK_RETURN_IF_DISPOSED(selector, FENK_IS_COLOR_SELECTOR(selector));
  // The channel is stored without a range check, so code that uses it as an index has to test it
  // first, as scales_update does with is_channel.
  selector->channel = channel;
  SELECTOR_HOOK(selector, set_channel, channel);
}

void fenk_color_selector_color_changed(FenkColorSelector *selector) {
  FENK_RETURN_IF_DISPOSED(selector, FENK_IS_COLOR_SELECTOR(selector));
  // Passes pointers to the live fields, so the colour must be stored in the selector before this
  // is called.
  g_signal_emit(selector, signals[COLOR_CHANGED], 0, &selector->rgb, &selector->hsv);
}

void fenk_color_selector_channel_changed(FenkColorSelector *selector) {
  FENK_RETURN_IF_DISPOSED(selector, FENK_IS_COLOR_SELECTOR(selector));
  g_signal_emit(selector, signals[CHANNEL_CHANGED], 0, selector->channel);
}

// ----------------------------------------------------------------- scales

G_DEFINE_TYPE(FenkColorScales, fenk_color_scales, FENK_TYPE_COLOR_SELECTOR)

static bool is_channel(FenkColorSelectorChannel channel) {
  // Compared as int so that a value outside the enumeration, negative ones included, is caught
  // before it indexes an array.
  return static_cast<int>(channel) >= 0 && static_cast<int>(channel) < FENK_COLOR_SELECTOR_N_CHANNELS;
}

// Brings every slider, spin button and toggle to the selector's state.
// Moving a slider or spin button runs its "value-changed" handlers, a
// plug-in's too, which may destroy the scales: held, and checked after each.
static void scales_update(FenkColorScales *scales) {
  FenkColorSelector *selector = FENK_COLOR_SELECTOR(scales);
  FenkHold hold(scales);
  // Setting the widgets below runs this class's own handlers as well. The flag makes them return,
  // so values written here are not read back as edits by the user.
  scales->updating = TRUE;
  for (int i = 0; i < FENK_COLOR_SELECTOR_N_CHANNELS; i++) {
    const auto channel = static_cast<FenkColorSelectorChannel>(i);
    fenk_color_scale_set_color(FENK_COLOR_SCALE(scales->sliders[i]), &selector->rgb,
                               &selector->hsv);
    if (fenk_object_is_disposed(scales)) return;
    // The fraction is scaled to the range of the spin button: a saturation of 0.4 becomes 40, an
    // alpha of 1.0 becomes 100.
    gtk_spin_button_set_value(
        GTK_SPIN_BUTTON(scales->spins[i]),
        fenk_color_selector_channel_get(channel, &selector->rgb, &selector->hsv) *
            channel_info[i].max);
    if (fenk_object_is_disposed(scales)) return;
  }
  // Activating one radio button releases the one that was active, so no other toggle needs to be
  // touched. An unknown channel leaves the toggles as they are.
  if (is_channel(selector->channel))
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(scales->toggles[selector->channel]), TRUE);
  scales->updating = FALSE;
}

static void scales_take_value(FenkColorScales *scales, int index, gdouble fraction) {
  // Stops the values that scales_update writes from coming back as edits.
  if (scales->updating) return;
  FenkColorSelector *selector = FENK_COLOR_SELECTOR(scales);
  // Takes the current rgb and hsv together with the new fraction, and the refresh that follows
  // brings the other rows into line: moving hue also moves the red, green and blue rows.
  fenk_color_selector_channel_set(static_cast<FenkColorSelectorChannel>(index), fraction,
                                  &selector->rgb, &selector->hsv);
  scales_update(scales);
  fenk_color_selector_color_changed(selector);
}

static int widget_index(GtkWidget *const *widgets, GtkWidget *widget) {
  for (int i = 0; i < FENK_COLOR_SELECTOR_N_CHANNELS; i++)
    if (widgets[i] == widget) return i;
  // Callers treat -1 as a widget that is not in the array and ignore the signal.
  return -1;
}

// A "color-changed" handler may destroy the scales, and with them the
// slider or spin button whose adjustment is still emitting.
static void hold_through_emission(GtkWidget *widget, GtkAdjustment *adjustment) {
  fenk_hold_until_idle(widget);
  fenk_hold_until_idle(adjustment);
}

static void on_slider_changed(GtkRange *range, FenkColorScales *scales) {
  const int i = widget_index(scales->sliders, GTK_WIDGET(range));
  if (i < 0) return;
  // The holds are taken before the value is passed on, since a handler reached from there may
  // already destroy the scales. They last until the main loop is idle, past the end of this
  // emission.
  hold_through_emission(GTK_WIDGET(range), gtk_range_get_adjustment(range));
  scales_take_value(scales, i, gtk_range_get_value(range));
}

static void on_spin_changed(GtkSpinButton *spin, FenkColorScales *scales) {
  const int i = widget_index(scales->spins, GTK_WIDGET(spin));
  if (i < 0) return;
  hold_through_emission(GTK_WIDGET(spin), gtk_spin_button_get_adjustment(spin));
  // Undoes the scaling of scales_update: 51 in the green spin button gives 51 / 255 = 0.2. The
  // slider's value is used as a fraction without this step.
  scales_take_value(scales, i, gtk_spin_button_get_value(spin) / channel_info[i].max);
}

static void on_toggle_toggled(GtkToggleButton *toggle, FenkColorScales *scales) {
  const int i = widget_index(scales->toggles, GTK_WIDGET(toggle));
  // A change in the radio group emits "toggled" twice, for the button released and for the one
  // pressed. Only the pressed one is reported, so a click gives one "channel-changed".
  if (scales->updating || i < 0 || !gtk_toggle_button_get_active(toggle)) return;
  FenkColorSelector *selector = FENK_COLOR_SELECTOR(scales);
  selector->channel = static_cast<FenkColorSelectorChannel>(i);
  fenk_color_selector_channel_changed(selector);
}

static void scales_show_widgets(FenkColorScales *scales) {
  FenkColorSelector *selector = FENK_COLOR_SELECTOR(scales);
  for (int i = 0; i < FENK_COLOR_SELECTOR_N_CHANNELS; i++) {
    // Only the alpha row can disappear as a whole. With show_alpha FALSE and toggles_visible TRUE,
    // its four widgets are hidden and the other six rows keep their toggles.
    const bool row = i != FENK_COLOR_SELECTOR_ALPHA || selector->show_alpha;
    gtk_widget_set_visible(scales->toggles[i], row && selector->toggles_visible);
    gtk_widget_set_sensitive(scales->toggles[i], selector->toggles_sensitive);
    gtk_widget_set_visible(scales->labels[i], row);
    gtk_widget_set_visible(scales->sliders[i], row);
    gtk_widget_set_visible(scales->spins[i], row);
  }
}

// Serves three hooks at once. The flag passed in is not needed, because the setter has already
// stored it and the widgets are brought to all the flags together.
static void scales_set_flag(FenkColorSelector *selector, gboolean) {
  scales_show_widgets(FENK_COLOR_SCALES(selector));
}

static void scales_set_color(FenkColorSelector *selector, const FenkRGB *, const FenkHSV *) {
  scales_update(FENK_COLOR_SCALES(selector));
}

// A full refresh is used although only the toggle depends on the channel; it does not emit
// "channel-changed", as on_toggle_toggled returns while updating is set.
static void scales_set_channel(FenkColorSelector *selector, FenkColorSelectorChannel) {
  scales_update(FENK_COLOR_SCALES(selector));
}

static void fenk_color_scales_class_init(FenkColorScalesClass *klass) {
  FenkColorSelectorClass *selector_class = FENK_COLOR_SELECTOR_CLASS(klass);
  selector_class->name = N_("Scales");
  selector_class->set_toggles_visible = scales_set_flag;
  selector_class->set_toggles_sensitive = scales_set_flag;
  selector_class->set_show_alpha = scales_set_flag;
  selector_class->set_color = scales_set_color;
  selector_class->set_channel = scales_set_channel;
}

static void fenk_color_scales_init(FenkColorScales *scales) {
  FenkHold hold(scales);  // filling it emits on it
  GtkWidget *grid = gtk_grid_new();
  gtk_grid_set_row_spacing(GTK_GRID(grid), 1);
  gtk_grid_set_column_spacing(GTK_GRID(grid), 4);
  // The group list changes with each button added, so it is fetched again after every one; passing
  // it on makes the seven toggles exclude each other.
  GSList *group = nullptr;
  for (int i = 0; i < FENK_COLOR_SELECTOR_N_CHANNELS; i++) {
    const auto channel = static_cast<FenkColorSelectorChannel>(i);
    GtkWidget *toggle = gtk_radio_button_new(group);
    group = gtk_radio_button_get_group(GTK_RADIO_BUTTON(toggle));
    gtk_widget_set_tooltip_text(toggle, _(channel_info[i].tooltip));
    GtkWidget *label = gtk_label_new_with_mnemonic(_(channel_info[i].label));
    GtkWidget *slider = fenk_color_scale_new(GTK_ORIENTATION_HORIZONTAL, channel);
    FenkSunkChild held_slider(slider);
    gtk_widget_set_hexpand(slider, TRUE);
    gtk_widget_set_size_request(slider, 120, -1);
    // The range must end at the same max that scales_update and on_spin_changed use, or displayed
    // values and fractions would no longer match.
    GtkWidget *spin = gtk_spin_button_new_with_range(0.0, channel_info[i].max, 1.0);
    // The mnemonic of the label moves the focus to the spin button.
    gtk_label_set_mnemonic_widget(GTK_LABEL(label), spin);
    // The label names the whole row: the slider as well as the spin button.
    fenk_accessible_label_for(label, slider);
    fenk_accessible_set_name(toggle, _(channel_info[i].tooltip),
                             _("Shows this channel in the colour selection"));
    // The array position is the channel number. widget_index and the handlers depend on this to
    // tell which channel a widget belongs to.
    scales->toggles[i] = toggle;
    scales->labels[i] = label;
    scales->sliders[i] = slider;
    scales->spins[i] = spin;
    // Visibility follows the selector's flags, not show_all.
    for (GtkWidget *w : {toggle, label, slider, spin}) {
      gtk_widget_set_no_show_all(w, TRUE);
      gtk_widget_show(w);
    }
    gtk_grid_attach(GTK_GRID(grid), toggle, 0, i, 1, 1);
    gtk_grid_attach(GTK_GRID(grid), label, 1, i, 1, 1);
    gtk_grid_attach(GTK_GRID(grid), slider, 2, i, 1, 1);
    gtk_grid_attach(GTK_GRID(grid), spin, 3, i, 1, 1);
    // Connected after creation, so the first radio button, which GTK makes active by itself, does
    // not report a channel.
    g_signal_connect(toggle, "toggled", G_CALLBACK(on_toggle_toggled), scales);
    g_signal_connect(slider, "value-changed", G_CALLBACK(on_slider_changed), scales);
    g_signal_connect(spin, "value-changed", G_CALLBACK(on_spin_changed), scales);
  }
  gtk_box_pack_start(GTK_BOX(scales), grid, TRUE, TRUE, 0);
  gtk_widget_show(grid);
  // Fills the widgets from the defaults of the base class, so the scales are consistent even
  // before a colour is set on them.
  scales_update(scales);
  scales_show_widgets(scales);
}
