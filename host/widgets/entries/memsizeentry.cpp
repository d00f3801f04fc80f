// FenkMemsizeEntry: a memory size as a number and a unit. The size itself
// is kept as an exact 64-bit count of bytes; the spin button only shows it.
#include <cmath>

#include "fenkentries.h"
#include "fenkhold.h"
#include "fenkdisposed.h"

struct _FenkMemsizeEntry {
  GtkHBox parent_instance;
  guint64 value, lower, upper;
  guint shift;  // 0, 10, 20 or 30: bytes, KiB, MiB or GiB
  GtkAdjustment *adjustment;
  GtkWidget *spin, *units;
  gboolean updating;
};
struct FenkMemsizeEntryClass {
  GtkHBoxClass parent_class;
  void (*value_changed)(FenkMemsizeEntry *entry);
};

G_DEFINE_TYPE(FenkMemsizeEntry, fenk_memsize_entry, GTK_TYPE_HBOX)

enum { VALUE_CHANGED, N_SIGNALS };
static guint memsize_signals[N_SIGNALS];

static const char *const kUnitNames[] = {"bytes", "KiB", "MiB", "GiB"};

// A number shown by the spin button as an integer, saturating at the ends.
static guint64 whole_from_double(double number) {
  if (!(number > 0.0)) return 0;
  if (number >= 18446744073709551615.0) return G_MAXUINT64;
  return guint64(number);
}

// Whole numbers of the unit 2**shift that lie within the bounds.
static guint64 units_min(const FenkMemsizeEntry *entry, guint shift) {
  guint64 unit = G_GUINT64_CONSTANT(1) << shift;
  return entry->lower / unit + (entry->lower % unit != 0);
}

static guint64 units_max(const FenkMemsizeEntry *entry, guint shift) {
  return entry->upper >> shift;
}

// The largest unit that shows value exactly.
static guint exact_shift(guint64 value) {
  for (guint shift = 30; shift > 0 && value; shift -= 10)
    if (value % (G_GUINT64_CONSTANT(1) << shift) == 0) return shift;
  return 0;
}

// Shows the value, always exactly: the spin button writes back what it
// shows when it loses the focus, so a rounded number would change the size.
static void memsize_show(FenkMemsizeEntry *entry) {
  if (entry->value % (G_GUINT64_CONSTANT(1) << entry->shift) != 0)
    entry->shift = exact_shift(entry->value);
  // The unit menu and the adjustment report to their handlers, a plug-in's
  // too, which may destroy the entry and its parts.
  FenkHold hold(entry), hold_units(entry->units);  // the menu goes on after its "changed"
  entry->updating = TRUE;
  gtk_combo_box_set_active(GTK_COMBO_BOX(entry->units), entry->shift / 10);
  if (fenk_object_is_disposed(entry)) return;
  gtk_adjustment_configure(entry->adjustment, double(entry->value >> entry->shift),
                           double(units_min(entry, entry->shift)),
                           double(units_max(entry, entry->shift)), 1.0, 10.0, 0.0);
  entry->updating = FALSE;
}

static void memsize_spin_changed(GtkAdjustment *adjustment, gpointer data) {
  auto *entry = static_cast<FenkMemsizeEntry *>(data);
  if (entry->updating) return;
  guint64 units = whole_from_double(std::round(gtk_adjustment_get_value(adjustment)));
  units = CLAMP(units, units_min(entry, entry->shift), units_max(entry, entry->shift));
  fenk_memsize_entry_set_value(entry, units << entry->shift);
}

// A new unit rounds the size to a whole number of it; a unit that has no
// whole number within the bounds is refused.
static void memsize_unit_changed(GtkComboBox *combo, gpointer data) {
  auto *entry = static_cast<FenkMemsizeEntry *>(data);
  gint active = gtk_combo_box_get_active(combo);
  if (entry->updating || active < 0) return;
  guint shift = guint(active) * 10;
  guint64 lowest = units_min(entry, shift), highest = units_max(entry, shift);
  if (lowest > highest) {
    memsize_show(entry);
    return;
  }
  guint64 unit = G_GUINT64_CONSTANT(1) << shift;
  guint64 units = entry->value / unit + (entry->value % unit >= unit / 2 && shift > 0);
  entry->shift = shift;
  fenk_memsize_entry_set_value(entry, CLAMP(units, lowest, highest) << shift);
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

static void fenk_memsize_entry_class_init(FenkMemsizeEntryClass *klass) {
  G_OBJECT_CLASS(klass)->dispose = memsize_entry_dispose;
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
  gtk_spin_button_set_numeric(GTK_SPIN_BUTTON(entry->spin), TRUE);
  gtk_box_pack_start(GTK_BOX(entry), entry->spin, FALSE, FALSE, 0);
  entry->units = gtk_combo_box_text_new();
  for (const char *name : kUnitNames)
    gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(entry->units), name);
  gtk_box_pack_start(GTK_BOX(entry), entry->units, FALSE, FALSE, 0);
  gtk_widget_show(entry->spin);
  gtk_widget_show(entry->units);
  g_signal_connect(entry->adjustment, "value-changed", G_CALLBACK(memsize_spin_changed), entry);
}

GtkWidget *fenk_memsize_entry_new(guint64 value, guint64 lower, guint64 upper) {
  if (lower > upper) return nullptr;
  auto *entry = FENK_MEMSIZE_ENTRY(g_object_new(FENK_TYPE_MEMSIZE_ENTRY, nullptr));
  entry->lower = lower;
  entry->upper = upper;
  entry->value = CLAMP(value, lower, upper);
  entry->shift = exact_shift(entry->value);
  memsize_show(entry);
  g_signal_connect(entry->units, "changed", G_CALLBACK(memsize_unit_changed), entry);
  return GTK_WIDGET(entry);
}

void fenk_memsize_entry_set_value(FenkMemsizeEntry *entry, guint64 value) {
  FENK_RETURN_IF_DISPOSED(entry, G_TYPE_CHECK_INSTANCE_TYPE(entry, FENK_TYPE_MEMSIZE_ENTRY));
  value = CLAMP(value, entry->lower, entry->upper);
  bool changed = value != entry->value;
  entry->value = value;
  memsize_show(entry);  // also when unchanged: the spin button may show a clamped number
  if (!changed) return;
  g_signal_emit(entry, memsize_signals[VALUE_CHANGED], 0);
}

guint64 fenk_memsize_entry_get_value(FenkMemsizeEntry *entry) {
  FENK_RETURN_VAL_IF_DISPOSED(entry, G_TYPE_CHECK_INSTANCE_TYPE(entry, FENK_TYPE_MEMSIZE_ENTRY), 0);
  return entry->value;
}
