// FenkMemsizeEntry: a memory size as a number and a unit. The size itself
// is kept as an exact 64-bit count of bytes; the spin button only shows it.
#include <cmath>

#include "fenkentries.h"
#include "fenkaccessible.h"
#include "fenkintl.h"
#include "fenkhold.h"
#include "fenkdisposed.h"
#include "fenkmemsizetext.h"
#include "fenknumbertext.h"

struct _FenkMemsizeEntry {
  GtkHBox parent_instance;
  guint64 value, lower, upper;
  guint shift;  // 0, 10, 20 or 30: bytes, KiB, MiB or GiB
  gboolean unit_chosen;  // by the user: kept when the size is no whole number of it
  GtkAdjustment *adjustment;
  GtkWidget *spin, *units;
  gulong units_handler;  // set once construction is done
  gboolean updating;
  // A size typed into the spin button, read exactly, until the adjustment
  // takes the number it gave (in the unit shown then), and the unit typed.
  gboolean has_typed;
  guint64 typed;
  guint typed_shift;
};
struct FenkMemsizeEntryClass {
  GtkHBoxClass parent_class;
  void (*value_changed)(FenkMemsizeEntry *entry);
};

G_DEFINE_TYPE(FenkMemsizeEntry, fenk_memsize_entry, GTK_TYPE_HBOX)

enum { VALUE_CHANGED, N_SIGNALS };
static guint memsize_signals[N_SIGNALS];

enum { PROP_0, PROP_VALUE, PROP_LOWER, PROP_UPPER };

static const char *const kUnitNames[] = {N_("bytes"), N_("KiB"), N_("MiB"), N_("GiB")};

// A number shown by the spin button as an integer, saturating at the ends.
static guint64 whole_from_double(double number) {
  if (!(number > 0.0)) return 0;
  if (number >= 18446744073709551615.0) return G_MAXUINT64;
  return guint64(number);
}

// The largest unit that shows value exactly.
static guint exact_shift(guint64 value) {
  for (guint shift = 30; shift > 0 && value; shift -= 10)
    if (value % (G_GUINT64_CONSTANT(1) << shift) == 0) return shift;
  return 0;
}

// Decimals that show value in the unit 2**shift exactly, up to a few; past
// those the number shown is rounded, and the exact size is still kept.
static guint memsize_digits(guint64 value, guint shift) {
  constexpr guint kMaxDigits = 6;
  guint64 unit = G_GUINT64_CONSTANT(1) << shift;
  guint64 rest = value % unit;
  for (guint digits = 0; digits < kMaxDigits; digits++, rest = (rest * 10) % unit)
    if (rest == 0) return digits;
  return kMaxDigits;
}

// Shows the value in the unit chosen. A unit picked by the user stays, with
// the size shown as a decimal number of it; otherwise the largest unit that
// shows it as a whole number. The spin button writes back what it shows
// when it loses the focus: memsize_spin_changed takes a number that only
// restates the shown rounding as no change.
// The unit a size shows in: the one shown, unless the size is no whole
// number of it and the user did not choose it.
static guint shown_shift(const FenkMemsizeEntry *entry) {
  if (!entry->unit_chosen && entry->value % (G_GUINT64_CONSTANT(1) << entry->shift) != 0)
    return exact_shift(entry->value);
  return entry->shift;
}

// Whether the parts already show the size as memsize_show would: then it
// would change nothing (a plug-in putting back the value its dialog had).
static bool shown_as_it_is(FenkMemsizeEntry *entry) {
  const guint shift = shown_shift(entry);
  if (shift != entry->shift || !entry->adjustment) return false;
  const double unit = double(G_GUINT64_CONSTANT(1) << shift);
  return gtk_adjustment_get_value(entry->adjustment) == double(entry->value) / unit &&
         gtk_adjustment_get_lower(entry->adjustment) == double(entry->lower) / unit &&
         gtk_adjustment_get_upper(entry->adjustment) == double(entry->upper) / unit &&
         gtk_spin_button_get_digits(GTK_SPIN_BUTTON(entry->spin)) ==
             memsize_digits(entry->value, shift);
}

static void memsize_show(FenkMemsizeEntry *entry) {
  entry->shift = shown_shift(entry);
  const double unit = double(G_GUINT64_CONSTANT(1) << entry->shift);
  // The unit menu and the adjustment report to their handlers, a plug-in's
  // too, which may destroy the entry and its parts.
  FenkHold hold(entry), hold_units(entry->units);  // the menu goes on after its "changed"
  entry->updating = TRUE;
  gtk_combo_box_set_active(GTK_COMBO_BOX(entry->units), entry->shift / 10);
  if (fenk_object_is_disposed(entry)) return;
  gtk_spin_button_set_digits(GTK_SPIN_BUTTON(entry->spin),
                             memsize_digits(entry->value, entry->shift));
  if (fenk_object_is_disposed(entry)) return;
  gtk_adjustment_configure(entry->adjustment, double(entry->value) / unit,
                           double(entry->lower) / unit, double(entry->upper) / unit, 1.0, 10.0,
                           0.0);
  entry->updating = FALSE;
}

static void memsize_store(FenkMemsizeEntry *entry, guint64 value);

// Bytes from a number of the unit 2**shift, saturating at the ends.
static guint64 bytes_from_units(double units, guint shift) {
  return whole_from_double(std::round(std::ldexp(units, int(shift))));
}

// The text the spin button shows for the adjustment's number.
static bool spin_shows_its_number(GtkSpinButton *spin) {
  gchar *shown = g_strdup_printf("%0.*f", gtk_spin_button_get_digits(spin),
                                 gtk_adjustment_get_value(gtk_spin_button_get_adjustment(spin)));
  const bool same = g_strcmp0(shown, gtk_entry_get_text(GTK_ENTRY(spin))) == 0;
  g_free(shown);
  return same;
}

// Typed text is read exactly, a fraction of a unit converted into bytes,
// in the unit shown or one typed after the number (as the menu names it).
// Other text is refused: the number shown comes back, with the error bell.
// The spin button then sets the adjustment to the number returned (in the
// unit shown, within its bounds), and memsize_spin_changed takes the size.
static gint memsize_spin_input(GtkSpinButton *spin, gdouble *new_value, gpointer data) {
  auto *entry = static_cast<FenkMemsizeEntry *>(data);
  if (fenk_object_is_disposed(entry)) return FALSE;  // a spin button taken out of it
  entry->has_typed = FALSE;
  *new_value = gtk_adjustment_get_value(entry->adjustment);
  if (spin_shows_its_number(spin)) return TRUE;  // unedited: the size stays exact
  const gchar *words[FENK_MEMSIZE_N_UNITS][3];
  const gchar *const *unit_words[FENK_MEMSIZE_N_UNITS];
  for (int k = 0; k < FENK_MEMSIZE_N_UNITS; k++) {
    words[k][0] = kUnitNames[k];
    words[k][1] = _(kUnitNames[k]);
    words[k][2] = nullptr;
    unit_words[k] = words[k];
  }
  guint64 bytes = 0;
  guint shift = entry->shift;
  if (!fenk_memsize_parse(gtk_entry_get_text(GTK_ENTRY(spin)), fenk_decimal_mark(), entry->shift,
                          unit_words, &bytes, &shift)) {
    gtk_widget_error_bell(GTK_WIDGET(spin));
    return GTK_INPUT_ERROR;
  }
  entry->has_typed = TRUE;
  entry->typed = bytes;
  entry->typed_shift = shift;
  *new_value = std::ldexp(double(bytes), -int(entry->shift));
  return TRUE;
}

static void memsize_spin_changed(GtkAdjustment *adjustment, gpointer data) {
  auto *entry = static_cast<FenkMemsizeEntry *>(data);
  if (entry->updating) return;
  const double units = gtk_adjustment_get_value(adjustment);
  const bool typed = entry->has_typed && units == std::ldexp(double(entry->typed), -int(entry->shift));
  entry->has_typed = FALSE;
  if (typed) {
    // The unit the user typed in stays, and shows the size as a decimal
    // where it is no whole number of it.
    entry->shift = entry->typed_shift;
    entry->unit_chosen = TRUE;
    memsize_store(entry, entry->typed);
    return;
  }
  const double shown = std::ldexp(double(entry->value), -int(entry->shift));
  const guint digits = gtk_spin_button_get_digits(GTK_SPIN_BUTTON(entry->spin));
  if (digits > 0 && std::fabs(units - shown) < 0.5 * std::pow(10.0, -double(digits))) return;
  memsize_store(entry, bytes_from_units(units, entry->shift));
}

// A new unit shows the same size in it, as a decimal number where it is no
// whole number of the unit.
static void memsize_unit_changed(GtkComboBox *combo, gpointer data) {
  auto *entry = static_cast<FenkMemsizeEntry *>(data);
  gint active = gtk_combo_box_get_active(combo);
  if (entry->updating || active < 0) return;
  entry->shift = guint(active) * 10;
  entry->unit_chosen = TRUE;
  memsize_show(entry);
}

static void memsize_entry_dispose(GObject *object) {
  auto *entry = FENK_MEMSIZE_ENTRY(object);
  if (entry->adjustment) {
    g_signal_handlers_disconnect_by_data(entry->adjustment, entry);
    g_clear_object(&entry->adjustment);
  }
  fenk_object_mark_disposed(object);  // its children go with the chain-up
  G_OBJECT_CLASS(fenk_memsize_entry_parent_class)->dispose(object);
}

// The bounds are construction-only; the value is kept within them once
// construction is done (the order in which the three arrive is the caller's).
static void memsize_entry_set_property(GObject *object, guint id, const GValue *value,
                                       GParamSpec *pspec) {
  auto *entry = FENK_MEMSIZE_ENTRY(object);
  switch (id) {
    case PROP_VALUE:
      if (entry->units_handler)
        fenk_memsize_entry_set_value(entry, g_value_get_uint64(value));
      else
        entry->value = g_value_get_uint64(value);
      break;
    case PROP_LOWER: entry->lower = g_value_get_uint64(value); break;
    case PROP_UPPER: entry->upper = g_value_get_uint64(value); break;
    default: G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec);
  }
}

static void memsize_entry_get_property(GObject *object, guint id, GValue *value,
                                       GParamSpec *pspec) {
  auto *entry = FENK_MEMSIZE_ENTRY(object);
  switch (id) {
    case PROP_VALUE: g_value_set_uint64(value, entry->value); break;
    case PROP_LOWER: g_value_set_uint64(value, entry->lower); break;
    case PROP_UPPER: g_value_set_uint64(value, entry->upper); break;
    default: G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec);
  }
}

// Bounds the wrong way round (from a UI file, say) keep the lower one: the
// entry then holds that one size.
static void memsize_entry_constructed(GObject *object) {
  G_OBJECT_CLASS(fenk_memsize_entry_parent_class)->constructed(object);
  auto *entry = FENK_MEMSIZE_ENTRY(object);
  if (entry->upper < entry->lower) entry->upper = entry->lower;
  entry->value = CLAMP(entry->value, entry->lower, entry->upper);
  entry->shift = exact_shift(entry->value);
  memsize_show(entry);
  entry->units_handler =
      g_signal_connect(entry->units, "changed", G_CALLBACK(memsize_unit_changed), entry);
}

static void fenk_memsize_entry_class_init(FenkMemsizeEntryClass *klass) {
  GObjectClass *object_class = G_OBJECT_CLASS(klass);
  object_class->dispose = memsize_entry_dispose;
  object_class->set_property = memsize_entry_set_property;
  object_class->get_property = memsize_entry_get_property;
  object_class->constructed = memsize_entry_constructed;
  auto bounds = GParamFlags(G_PARAM_READWRITE | G_PARAM_CONSTRUCT_ONLY | G_PARAM_STATIC_STRINGS);
  g_object_class_install_property(
      object_class, PROP_VALUE,
      g_param_spec_uint64("value", "Value", "The size in bytes", 0, G_MAXUINT64, 0,
                          GParamFlags(G_PARAM_READWRITE | G_PARAM_CONSTRUCT |
                                      G_PARAM_EXPLICIT_NOTIFY | G_PARAM_STATIC_STRINGS)));
  g_object_class_install_property(
      object_class, PROP_LOWER,
      g_param_spec_uint64("lower", "Lower", "The smallest size in bytes", 0, G_MAXUINT64, 0,
                          bounds));
  g_object_class_install_property(
      object_class, PROP_UPPER,
      g_param_spec_uint64("upper", "Upper", "The largest size in bytes", 0, G_MAXUINT64,
                          G_MAXUINT64, bounds));
  memsize_signals[VALUE_CHANGED] = g_signal_new(
      "value-changed", G_TYPE_FROM_CLASS(klass), G_SIGNAL_RUN_FIRST,
      G_STRUCT_OFFSET(FenkMemsizeEntryClass, value_changed), nullptr, nullptr, nullptr,
      G_TYPE_NONE, 0);
}

static void fenk_memsize_entry_init(FenkMemsizeEntry *entry) {
  gtk_box_set_spacing(GTK_BOX(entry), 4);
  entry->adjustment = GTK_ADJUSTMENT(g_object_ref_sink(gtk_adjustment_new(0, 0, 0, 1, 10, 0)));
  entry->spin = gtk_spin_button_new(entry->adjustment, 1.0, 0);
  gtk_entry_set_width_chars(GTK_ENTRY(entry->spin), 10);
  g_signal_connect(entry->spin, "input", G_CALLBACK(memsize_spin_input), entry);
  gtk_box_pack_start(GTK_BOX(entry), entry->spin, FALSE, FALSE, 0);
  entry->units = gtk_combo_box_text_new();
  for (const char *name : kUnitNames)
    gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(entry->units), _(name));
  gtk_box_pack_start(GTK_BOX(entry), entry->units, FALSE, FALSE, 0);
  gtk_widget_show(entry->spin);
  gtk_widget_show(entry->units);
  fenk_accessible_set_name(entry->spin, _("Memory size"), nullptr);
  fenk_accessible_set_name(entry->units, _("Unit"), nullptr);
  g_signal_connect(entry->adjustment, "value-changed", G_CALLBACK(memsize_spin_changed), entry);
}

GtkWidget *fenk_memsize_entry_new(guint64 value, guint64 lower, guint64 upper) {
  if (lower > upper) return nullptr;
  return GTK_WIDGET(g_object_new(FENK_TYPE_MEMSIZE_ENTRY, "lower", lower, "upper", upper,
                                 "value", value, nullptr));
}

void fenk_memsize_entry_set_value(FenkMemsizeEntry *entry, guint64 value) {
  FENK_RETURN_IF_DISPOSED(entry, G_TYPE_CHECK_INSTANCE_TYPE(entry, FENK_TYPE_MEMSIZE_ENTRY));
  entry->unit_chosen = FALSE;  // a size set by the caller shows in its own unit
  memsize_store(entry, value);
}

static void memsize_store(FenkMemsizeEntry *entry, guint64 value) {
  value = CLAMP(value, entry->lower, entry->upper);
  bool changed = value != entry->value;
  entry->value = value;
  // Also when unchanged, unless all is shown already: the spin button may
  // show a clamped number, or another unit may now be the one to show.
  if (changed || !shown_as_it_is(entry)) memsize_show(entry);
  if (!changed) return;
  FenkHold hold(entry);  // a handler may destroy the entry
  g_object_notify(G_OBJECT(entry), "value");
  if (!fenk_object_is_disposed(G_OBJECT(entry)))
    g_signal_emit(entry, memsize_signals[VALUE_CHANGED], 0);
}

guint64 fenk_memsize_entry_get_value(FenkMemsizeEntry *entry) {
  g_return_val_if_fail(G_TYPE_CHECK_INSTANCE_TYPE(entry, FENK_TYPE_MEMSIZE_ENTRY), 0);
  return entry->value;
}
