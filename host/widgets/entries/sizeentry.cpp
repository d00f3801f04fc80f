// Units, FenkUnitMenu and FenkSizeEntry.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "fenkentries.h"
#include "fenkdisposed.h"
#include "fenkhold.h"
#include "fenkaccessible.h"
#include "fenkintl.h"
#include "fenknumbertext.h"
#include "fenksizetext.h"

// ------------------------------------------------------------------ units

namespace {

// Builds a table of number fields that share one unit, together with the combo box that chooses
// it. Each field pairs a value in that unit with a refval; under the linked policies the refval is
// the master from which the value is recomputed when unit, resolution or bounds change. Edits
// arriving from an adjustment pass through field_edited and most setter calls through
// entry_change; both raise the updating flag while they move adjustments, then emit the entry's
// signals. Once the entry is constructed, a new unit travels through the menu and its "changed"
// signal. Handlers may destroy the entry, so code that emits holds a reference and tests for
// disposal before going on.
struct UnitInfo {
  const char *name;
  const char *abbreviation;
  double per_inch;
  int digits;
};

// Indexed by FenkUnit, and the menu's rows are filled in the same order, so a row number is also a
// unit; entries must not be reordered alone. A per_inch of 0.0 marks pixels, which have no fixed
// physical size. N_ only marks the names for translation, which happens where they are shown.
const UnitInfo kUnits[FENK_UNIT_END] = {
    {N_("pixels"), "px", 0.0, 0},  {N_("inches"), "in", 1.0, 2},
    {N_("millimetres"), "mm", 25.4, 1},
    {N_("points"), "pt", 72.0, 0}, {N_("picas"), "pc", 6.0, 1},
};

// Takes a plain integer so that a raw property value or a combo box row, -1 for none, can be
// tested before it is used as an index.
bool unit_valid(gint unit) { return unit >= 0 && unit < FENK_UNIT_END; }

// Limits for a field's resolution. The lower one is above zero because to_value divides by the
// resolution.
const double kMinResolution = 0.005, kMaxResolution = 1048576.0;

}  // namespace

// Answers 0.0 for pixels and for an unknown unit alike; to_value and to_refval read that as "no
// conversion".
gdouble fenk_unit_get_factor(FenkUnit unit) {
  return unit_valid(unit) ? kUnits[unit].per_inch : 0.0;
}

gint fenk_unit_get_digits(FenkUnit unit) { return unit_valid(unit) ? kUnits[unit].digits : 0; }

const gchar *fenk_unit_get_abbreviation(FenkUnit unit) {
  return unit_valid(unit) ? kUnits[unit].abbreviation : nullptr;
}

// -------------------------------------------------------------- unit menu

struct _FenkUnitMenu {
  GtkComboBox parent_instance;
  // Only stored and announced here. The size entry reads it through value_digits while its unit is
  // pixels.
  gint pixel_digits;
  // The unit given before the combo box is complete, then the one chosen:
  // the last one stays when the combo box loses its rows (destroyed).
  gint unit;
  // Tells where the choice lives: in the unit field before the rows exist, in the active row
  // afterwards.
  gboolean constructed;
};
struct FenkUnitMenuClass {
  GtkComboBoxClass parent_class;
};

G_DEFINE_TYPE(FenkUnitMenu, fenk_unit_menu, GTK_TYPE_COMBO_BOX)

enum { MENU_PROP_0, MENU_PROP_UNIT, MENU_PROP_PIXEL_DIGITS };

// The row is stored only when it is a valid unit and the menu is constructed, so a changed signal
// with no active row cannot overwrite the unit asked for at construction. The parent handler and
// the notification follow in either case.
static void unit_menu_changed(GtkComboBox *combo) {
  const gint active = gtk_combo_box_get_active(combo);
  if (FENK_UNIT_MENU(combo)->constructed && unit_valid(active)) FENK_UNIT_MENU(combo)->unit = active;
  if (GTK_COMBO_BOX_CLASS(fenk_unit_menu_parent_class)->changed)
    GTK_COMBO_BOX_CLASS(fenk_unit_menu_parent_class)->changed(combo);
  g_object_notify(G_OBJECT(combo), "unit");
}

static void unit_menu_set_property(GObject *object, guint id, const GValue *value,
                                   GParamSpec *pspec) {
  FenkUnitMenu *menu = FENK_UNIT_MENU(object);
  switch (id) {
    // As a construct property this is first set before constructed() runs, when
    // fenk_unit_menu_set_unit merely remembers the unit.
    case MENU_PROP_UNIT: fenk_unit_menu_set_unit(menu, FenkUnit(g_value_get_int(value))); break;
    case MENU_PROP_PIXEL_DIGITS: fenk_unit_menu_set_pixel_digits(menu, g_value_get_int(value)); break;
    default: G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec);
  }
}

static void unit_menu_get_property(GObject *object, guint id, GValue *value, GParamSpec *pspec) {
  FenkUnitMenu *menu = FENK_UNIT_MENU(object);
  switch (id) {
    case MENU_PROP_UNIT: g_value_set_int(value, fenk_unit_menu_get_unit(menu)); break;
    case MENU_PROP_PIXEL_DIGITS: g_value_set_int(value, menu->pixel_digits); break;
    default: G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec);
  }
}

// The combo box has its cell area and cell view only once constructed.
static void unit_menu_constructed(GObject *object) {
  FenkHold hold(object);  // choosing the unit emits on it
  G_OBJECT_CLASS(fenk_unit_menu_parent_class)->constructed(object);
  FenkUnitMenu *menu = FENK_UNIT_MENU(object);
  GtkListStore *store = gtk_list_store_new(1, G_TYPE_STRING);
  for (const UnitInfo &unit : kUnits) {
    GtkTreeIter iter;
    gtk_list_store_append(store, &iter);
    gtk_list_store_set(store, &iter, 0, _(unit.name), -1);
  }
  gtk_combo_box_set_model(GTK_COMBO_BOX(menu), GTK_TREE_MODEL(store));
  // The combo box holds its own reference on the model, so dropping this one leaves the combo box
  // as the owner.
  g_object_unref(store);
  GtkCellRenderer *text = gtk_cell_renderer_text_new();
  gtk_cell_layout_pack_start(GTK_CELL_LAYOUT(menu), text, TRUE);
  gtk_cell_layout_add_attribute(GTK_CELL_LAYOUT(menu), text, "text", 0);
  // Raised before the row is chosen, so that handlers running during the choice already take the
  // active row as the unit.
  menu->constructed = TRUE;
  gtk_combo_box_set_active(GTK_COMBO_BOX(menu), menu->unit);
  fenk_accessible_set_name(GTK_WIDGET(menu), _("Unit"), nullptr);
}

static void fenk_unit_menu_class_init(FenkUnitMenuClass *klass) {
  GObjectClass *object_class = G_OBJECT_CLASS(klass);
  object_class->constructed = unit_menu_constructed;
  object_class->set_property = unit_menu_set_property;
  object_class->get_property = unit_menu_get_property;
  GTK_COMBO_BOX_CLASS(klass)->changed = unit_menu_changed;
  g_object_class_install_property(
      object_class, MENU_PROP_UNIT,
      g_param_spec_int("unit", "Unit", "The chosen unit (a FenkUnit)", 0, FENK_UNIT_END - 1,
                       FENK_UNIT_PIXEL,
                       GParamFlags(G_PARAM_READWRITE | G_PARAM_CONSTRUCT |
                                   G_PARAM_EXPLICIT_NOTIFY | G_PARAM_STATIC_STRINGS)));
  g_object_class_install_property(
      object_class, MENU_PROP_PIXEL_DIGITS,
      g_param_spec_int("pixel-digits", "Pixel digits", "Digits shown for pixel values", 0, 10,
                       0,
                       GParamFlags(G_PARAM_READWRITE | G_PARAM_EXPLICIT_NOTIFY |
                                   G_PARAM_STATIC_STRINGS)));
}

static void fenk_unit_menu_init(FenkUnitMenu *menu) {
  menu->unit = FENK_UNIT_PIXEL;
}

GtkWidget *fenk_unit_menu_new(FenkUnit unit) {
  return GTK_WIDGET(g_object_new(FENK_TYPE_UNIT_MENU, "unit", gint(unit), nullptr));
}

void fenk_unit_menu_set_unit(FenkUnitMenu *menu, FenkUnit unit) {
  FENK_RETURN_IF_DISPOSED(menu, G_TYPE_CHECK_INSTANCE_TYPE(menu, FENK_TYPE_UNIT_MENU));
  g_return_if_fail(unit_valid(unit));
  // The "changed" handlers (a size entry's among them) may destroy the
  // menu's owner, whose reference may be the menu's last; the combo box's
  // own handler runs after them.
  FenkHold hold(menu);
  // Choosing the row that is already active emits nothing in GTK, so setting the same unit again
  // stays quiet.
  if (menu->constructed)
    gtk_combo_box_set_active(GTK_COMBO_BOX(menu), unit);
  else
    menu->unit = unit;
}

FenkUnit fenk_unit_menu_get_unit(FenkUnitMenu *menu) {
  g_return_val_if_fail(G_TYPE_CHECK_INSTANCE_TYPE(menu, FENK_TYPE_UNIT_MENU), FENK_UNIT_PIXEL);
  // The row chosen, also to the handlers of "changed" that run first.
  const gint active = menu->constructed ? gtk_combo_box_get_active(GTK_COMBO_BOX(menu)) : -1;
  // -1 covers both a menu not yet constructed and a combo box with no active row; either way the
  // remembered unit answers.
  return FenkUnit(unit_valid(active) ? active : menu->unit);
}

// The notification is what carries the change on: a size entry listens for "notify::pixel-digits"
// and refreshes its fields. An unchanged count returns before it, sparing that work.
void fenk_unit_menu_set_pixel_digits(FenkUnitMenu *menu, gint digits) {
  FENK_RETURN_IF_DISPOSED(menu, G_TYPE_CHECK_INSTANCE_TYPE(menu, FENK_TYPE_UNIT_MENU));
  digits = CLAMP(digits, 0, 10);
  if (menu->pixel_digits == digits) return;
  menu->pixel_digits = digits;
  g_object_notify(G_OBJECT(menu), "pixel-digits");
}

gint fenk_unit_menu_get_pixel_digits(FenkUnitMenu *menu) {
  g_return_val_if_fail(G_TYPE_CHECK_INSTANCE_TYPE(menu, FENK_TYPE_UNIT_MENU), 0);
  return menu->pixel_digits;
}

// ------------------------------------------------------------- size entry

namespace {

// Holds one reference on each object it points to, taken in entry_add_field and dropped in
// size_entry_finalize. The refval bounds are the master copy under the linked policies; the
// value's bounds are converted from them.
struct SizeField {
  GtkSpinButton *value_spin = nullptr;
  GtkAdjustment *value_adj = nullptr;
  GtkSpinButton *refval_spin = nullptr;  // may stay null
  GtkAdjustment *refval_adj = nullptr;   // always present
  // Pixels per inch, used to convert under the size policy. At the default of 72 one pixel is as
  // long as one point.
  double resolution = 72.0;
  double size_lower = 0.0, size_upper = 100.0;
  double refval_lower = 0.0, refval_upper = 65536.0;
  // Handler ids on the two adjustments. Dispose sets them to zero once disconnected, so a second
  // dispose does not disconnect them again.
  gulong value_handler = 0, refval_handler = 0;
};

}  // namespace

// Each field lives on the heap until the entry is finalised: a handler of
// the entry's signals may add fields (moving the list) or destroy the entry
// while the code that emitted still holds a field.
using SizeFields = std::vector<std::unique_ptr<SizeField>>;

struct _FenkSizeEntry {
  GtkTable parent_instance;
  // A pointer because GObject allocates the instance as raw zeroed memory and runs no C++
  // constructor: init creates the list and finalize deletes it.
  SizeFields *fields;
  gint number_of_fields;  // asked for at construction
  // Follows the unit menu through entry_unit_menu_changed. The conversions read this copy, so it
  // must be set before the fields are recomputed.
  FenkUnit unit;
  gboolean show_refval;
  gint spinbutton_width;
  FenkSizeEntryUpdatePolicy update_policy;
  // The entry's own reference, held from constructed until dispose. It is null outside that span,
  // and value_digits and the "unit" property setter test for that.
  GtkWidget *unit_menu;
  gboolean updating;  // set while the entry itself moves adjustments
};
struct FenkSizeEntryClass {
  GtkTableClass parent_class;
};

G_DEFINE_TYPE(FenkSizeEntry, fenk_size_entry, GTK_TYPE_TABLE)

enum {
  ENTRY_PROP_0,
  ENTRY_PROP_NUMBER_OF_FIELDS,
  ENTRY_PROP_UNIT,
  ENTRY_PROP_SHOW_REFVAL,
  ENTRY_PROP_SPINBUTTON_WIDTH,
  ENTRY_PROP_UPDATE_POLICY,
  ENTRY_PROP_UNIT_MENU
};
enum { VALUE_CHANGED, REFVAL_CHANGED, UNIT_CHANGED, ENTRY_N_SIGNALS };
static guint entry_signals[ENTRY_N_SIGNALS];

// True when value and refval are two forms of one quantity. Without a link the two adjustments
// move independently and no conversion is made.
static bool entry_linked(const FenkSizeEntry *entry) {
  return entry->update_policy != FENK_SIZE_ENTRY_UPDATE_NONE;
}

// No field is reachable once the entry was disposed.
static SizeField *entry_field(FenkSizeEntry *entry, gint field) {
  if (fenk_object_is_disposed(entry)) return nullptr;
  if (field < 0 || field >= gint(entry->fields->size())) return nullptr;
  return (*entry->fields)[field].get();
}

// Counts zero after disposal, which ends the index loops below as soon as a handler has destroyed
// the entry.
static gint entry_n_fields(FenkSizeEntry *entry) {
  return fenk_object_is_disposed(entry) ? 0 : gint(entry->fields->size());
}

// A field index comes from the plug-in unchecked: one the entry does not
// have is ignored quietly (getters answer their default).
#define CHECK_FIELD(entry, field, ...)                                          \
  g_return_val_if_fail(G_TYPE_CHECK_INSTANCE_TYPE(entry, FENK_TYPE_SIZE_ENTRY), \
                       __VA_ARGS__);                                            \
  SizeField *f = entry_field(entry, field);                                     \
  if (!f) return __VA_ARGS__

// A getter's field: the fields outlive dispose (see size_entry_dispose),
// holding the last values the entry had.
#define KEPT_FIELD(entry, field, ...)                                           \
  g_return_val_if_fail(G_TYPE_CHECK_INSTANCE_TYPE(entry, FENK_TYPE_SIZE_ENTRY), \
                       __VA_ARGS__);                                            \
  if (field < 0 || field >= gint(entry->fields->size())) return __VA_ARGS__;    \
  SizeField *f = (*entry->fields)[field].get()

// Declares f in the calling function and may return from it, so it belongs at the top and can be
// used once per function.
#define CHECK_FIELD_VOID(entry, field)                                   \
  g_return_if_fail(G_TYPE_CHECK_INSTANCE_TYPE(entry, FENK_TYPE_SIZE_ENTRY)); \
  SizeField *f = entry_field(entry, field);                              \
  if (!f) return

// The value in the entry's unit for a refval, and back.
static double to_value(const FenkSizeEntry *entry, const SizeField *f, double refval) {
  // Under the size policy at resolution 72, refval 200 becomes 200 * 1 / 72 = 2.78 inches, or 200
  // * 25.4 / 72 = 70.56 millimetres.
  double per_inch = fenk_unit_get_factor(entry->unit);
  if (per_inch == 0.0) return refval;
  // Here the refval is itself a resolution per inch and the value the same per unit: 300 per inch
  // is 300 / 25.4 = 11.81 per millimetre. The field's own resolution plays no part.
  if (entry->update_policy == FENK_SIZE_ENTRY_UPDATE_RESOLUTION) return refval / per_inch;
  return refval * per_inch / f->resolution;
}

// The exact inverse of to_value, without rounding to whole pixels: 10 millimetres at resolution
// 300 give 10 * 300 / 25.4 = 118.11.
static double to_refval(const FenkSizeEntry *entry, const SizeField *f, double value) {
  double per_inch = fenk_unit_get_factor(entry->unit);
  if (per_inch == 0.0) return value;
  if (entry->update_policy == FENK_SIZE_ENTRY_UPDATE_RESOLUTION) return value * per_inch;
  return value * f->resolution / per_inch;
}

// Only pixels have an adjustable digit count, kept by the unit menu; the other units take theirs
// from the table.
static gint value_digits(const FenkSizeEntry *entry) {
  if (entry->unit == FENK_UNIT_PIXEL && entry->unit_menu)  // gone after dispose
    return fenk_unit_menu_get_pixel_digits(FENK_UNIT_MENU(entry->unit_menu));
  return fenk_unit_get_digits(entry->unit);
}

static void set_adjustment(GtkAdjustment *adj, double lower, double upper, double value,
                           gint digits) {
  // CLAMP needs an ordered pair, so reversed bounds are swapped first.
  if (lower > upper) std::swap(lower, upper);
  // The step is one unit of the last digit shown: 2 digits give a step of 0.01 and a page of 0.1.
  // The page size of 0.0 passed below lets the value reach the upper bound itself.
  double step = std::pow(10.0, -digits);
  gtk_adjustment_configure(adj, CLAMP(value, lower, upper), lower, upper, step, step * 10, 0.0);
}

// Emits what changed; the first handler may destroy the entry. The caller
// holds the entry.
static void entry_report(FenkSizeEntry *entry, bool value_changed, bool refval_changed) {
  if (value_changed) g_signal_emit(entry, entry_signals[VALUE_CHANGED], 0);
  if (refval_changed && !fenk_object_is_disposed(entry))
    g_signal_emit(entry, entry_signals[REFVAL_CHANGED], 0);
}

// Runs change under the guard, then reports what changed in the field.
// Moving an adjustment runs the handlers that others connected to it, so
// the entry is held from the start.
template <typename Change>
static void entry_change(FenkSizeEntry *entry, SizeField *f, Change change) {
  FenkHold hold(entry);
  double old_value = gtk_adjustment_get_value(f->value_adj);
  double old_refval = gtk_adjustment_get_value(f->refval_adj);
  // Saved and put back, not simply cleared, so that a change made inside another one leaves the
  // guard up for the outer one.
  gboolean was_updating = entry->updating;
  entry->updating = TRUE;
  change();
  entry->updating = was_updating;
  if (fenk_object_is_disposed(entry)) return;
  // Compared with what the adjustments held before, so a change that clamps to the old value
  // reports nothing: a value at its upper bound of 100, set to 150, stays 100 and emits no signal.
  entry_report(entry, gtk_adjustment_get_value(f->value_adj) != old_value,
               gtk_adjustment_get_value(f->refval_adj) != old_refval);
}

// The signal handlers receive only the entry as their data, so the field is found by its
// adjustment. Null means that the entry was disposed or has no such adjustment.
static SizeField *field_of_adjustment(FenkSizeEntry *entry, GtkAdjustment *adj) {
  if (fenk_object_is_disposed(entry)) return nullptr;
  for (const auto &f : *entry->fields)
    if (f->value_adj == adj || f->refval_adj == adj) return f.get();
  return nullptr;
}

// Value bounds, digits and value from the refval (the linked policies).
static void field_value_from_refval(FenkSizeEntry *entry, SizeField *f) {
  // The refval is only read here, so going from unit to unit gathers no rounding error. Bounds are
  // converted along with the value: the default upper refval of 65536 at resolution 72 becomes
  // 910.22 inches.
  set_adjustment(f->value_adj, to_value(entry, f, f->refval_lower),
                 to_value(entry, f, f->refval_upper),
                 to_value(entry, f, gtk_adjustment_get_value(f->refval_adj)), value_digits(entry));
  gtk_spin_button_set_digits(f->value_spin, value_digits(entry));
}

// A user edit of one of a field's adjustments (or a plug-in moving it): the
// other one follows while the field is linked, and the entry reports both
// that changed.
static void field_edited(FenkSizeEntry *entry, GtkAdjustment *adj, bool value_side) {
  // Moves made by the entry itself come back through "value-changed" with the flag up and are
  // dropped here; entry_change reports those on its own.
  if (entry->updating) return;
  SizeField *f = field_of_adjustment(entry, adj);
  if (!f) return;
  FenkHold hold(entry);
  GtkAdjustment *other = value_side ? f->refval_adj : f->value_adj;
  // Read before the other side moves, to tell afterwards whether it did.
  const double old_other = gtk_adjustment_get_value(other);
  if (entry_linked(entry)) {
    const double edited = gtk_adjustment_get_value(adj);
    entry->updating = TRUE;
    gtk_adjustment_set_value(other, value_side ? to_refval(entry, f, edited)
                                               : to_value(entry, f, edited));
    // Can be cleared outright, since the test at the top only lets a call through while the flag
    // is down.
    entry->updating = FALSE;
  }
  if (fenk_object_is_disposed(entry)) return;
  const bool other_changed = gtk_adjustment_get_value(other) != old_other;
  // The edited side is reported because its adjustment has just emitted. The other side is
  // reported only if it really moved, which it does not when unlinked or when clamped back to the
  // bound it was already on.
  entry_report(entry, value_side || other_changed, !value_side || other_changed);
}

static void field_value_changed(GtkAdjustment *adj, gpointer data) {
  field_edited(FENK_SIZE_ENTRY(data), adj, true);
}

static void field_refval_changed(GtkAdjustment *adj, gpointer data) {
  field_edited(FENK_SIZE_ENTRY(data), adj, false);
}

// A spin button reads its text back when it loses the focus (and on
// Return). Text that still shows the current value keeps the exact value:
// 200 pixels shown as "2.78" inches must not become 200.16 pixels by tabbing
// through. Typed text is a number or a simple sum ("100+50"), in the
// locale's form or the C form, each term in the field's unit or in one
// typed after it ("3in") where the field holds a size; the value taken is
// what the field then shows (rounded to its digits). Other text is refused:
// the value stays and shows again, with the error bell.
static gint field_spin_input(GtkSpinButton *spin, gdouble *new_value, gpointer data) {
  auto *entry = FENK_SIZE_ENTRY(data);
  double current = gtk_adjustment_get_value(gtk_spin_button_get_adjustment(spin));
  *new_value = current;
  const gint digits = gtk_spin_button_get_digits(spin);
  // Formatted the way a spin button writes its number by default, decimal mark of the locale
  // included, so equal text means that the user typed nothing new.
  gchar *shown = g_strdup_printf("%0.*f", digits, current);
  const gchar *text = gtk_entry_get_text(GTK_ENTRY(spin));
  bool unchanged = g_strcmp0(shown, text) == 0;
  g_free(shown);
  if (unchanged) return TRUE;
  const SizeField *f = nullptr;
  for (gint i = 0; i < entry_n_fields(entry) && !f; i++)
    if (entry_field(entry, i)->value_spin == spin || entry_field(entry, i)->refval_spin == spin)
      f = entry_field(entry, i);
  if (!f) return FALSE;  // no longer the entry's (disposed, say): the spin button's own reading
  // Units where the field holds a size: the value in the entry's unit, the
  // refval in pixels.
  const gchar *words[FENK_UNIT_END][4];
  // The units point into the words array, and both live on the stack, so they are good only for
  // the parse call below.
  FenkSizeTextUnit units[FENK_UNIT_END];
  for (gint u = 0; u < FENK_UNIT_END; u++) {
    words[u][0] = kUnits[u].abbreviation;
    words[u][1] = kUnits[u].name;
    words[u][2] = _(kUnits[u].name);
    words[u][3] = nullptr;
    units[u] = {words[u], kUnits[u].per_inch};
  }
  // Unit words are offered only under the size policy. Otherwise the parser is given a count of
  // zero, since a resolution or an unlinked number is not a length.
  const bool sized = entry->update_policy == FENK_SIZE_ENTRY_UPDATE_SIZE;
  // The unit for a term typed without one: a plain 200 in the refval means 200 pixels even while
  // the value beside it is in inches.
  const gint field_unit = f->value_spin == spin ? gint(entry->unit) : gint(FENK_UNIT_PIXEL);
  double typed = 0.0;
  if (!fenk_size_text_parse(text, fenk_decimal_mark(), units, sized ? FENK_UNIT_END : 0,
                            field_unit, f->resolution, &typed)) {
    gtk_widget_error_bell(GTK_WIDGET(spin));
    return GTK_INPUT_ERROR;
  }
  // With 2 digits a typed 2.777 becomes 277.7, rounds to 278 and is taken as 2.78. If the
  // multiplication overflows, the typed number is taken as it is.
  const double scale = std::pow(10.0, digits);
  const double rounded = std::round(typed * scale) / scale;
  *new_value = std::isfinite(rounded) ? rounded : typed;
  return TRUE;
}

// By index: a handler may add fields meanwhile (they are reached too) or
// destroy the entry. The caller holds the entry.
static void entry_apply_unit(FenkSizeEntry *entry) {
  for (gint i = 0; i < entry_n_fields(entry); i++) {
    SizeField *f = entry_field(entry, i);
    // The pointer f stays good throughout, even if a handler adds fields, because growing the list
    // moves only the pointers to the fields.
    entry_change(entry, f, [&] {
      if (entry_linked(entry)) {
        field_value_from_refval(entry, f);
      } else {
        // Unlinked values keep their number across units: 5 pixels turns into 5.00 inches.
        gtk_spin_button_set_digits(f->value_spin, value_digits(entry));
      }
    });
  }
}

static void entry_unit_menu_changed(GtkComboBox *combo, gpointer data) {
  auto *entry = FENK_SIZE_ENTRY(data);
  // The getter reads the active row. This handler runs before the menu's own "changed" handler, so
  // the menu's stored unit may still be the old one.
  FenkUnit unit = fenk_unit_menu_get_unit(FENK_UNIT_MENU(combo));
  if (unit == entry->unit || fenk_object_is_disposed(entry)) return;
  FenkHold hold(entry);
  // Set before the fields are recomputed, because to_value, to_refval and value_digits all read
  // it.
  entry->unit = unit;
  entry_apply_unit(entry);
  if (fenk_object_is_disposed(entry)) return;
  // Comes after the fields were converted, so listeners to the property and to "unit-changed" find
  // values already in the new unit.
  g_object_notify(G_OBJECT(entry), "unit");
  if (fenk_object_is_disposed(entry)) return;
  g_signal_emit(entry, entry_signals[UNIT_CHANGED], 0);
}

static void entry_pixel_digits_changed(GObject *, GParamSpec *, gpointer data) {
  auto *entry = FENK_SIZE_ENTRY(data);
  // In units other than pixels the digits come from the table, so a new pixel digit count changes
  // nothing shown.
  if (entry->unit != FENK_UNIT_PIXEL || fenk_object_is_disposed(entry)) return;
  FenkHold hold(entry);
  entry_apply_unit(entry);
}

// Keeps the unit menu right of the last field.
static void entry_place_unit_menu(FenkSizeEntry *entry) {
  // Column 0 is left free for row labels and the fields fill columns 1 to n, so with two fields
  // the menu stands in column 3. This counts the current list, so call it after a field was added.
  guint column = entry->fields->size() + 1;
  gtk_container_child_set(GTK_CONTAINER(entry), entry->unit_menu, "left-attach", column,
                          "right-attach", column + 1, nullptr);
}

// The field joins the list (and so dispose and finalize) before anything
// is moved: moving emits on the spin buttons and adjustments, whose handlers
// may destroy the entry.
static void entry_add_field(FenkSizeEntry *entry, GtkSpinButton *value_spin,
                            GtkSpinButton *refval_spin) {
  auto field = std::make_unique<SizeField>();
  SizeField *f = field.get();
  // Takes over a floating reference, or adds one if the spin button already has an owner. Either
  // way the entry holds a reference of its own until finalize.
  f->value_spin = GTK_SPIN_BUTTON(g_object_ref_sink(value_spin));
  // Held separately from the spin button, so that the handler ids stay paired with the adjustment
  // they were connected to.
  f->value_adj = GTK_ADJUSTMENT(g_object_ref(gtk_spin_button_get_adjustment(value_spin)));
  // The same spin button given for both sides counts as having no refval spin button.
  if (refval_spin && refval_spin != value_spin) {
    f->refval_spin = GTK_SPIN_BUTTON(g_object_ref_sink(refval_spin));
    f->refval_adj = GTK_ADJUSTMENT(g_object_ref(gtk_spin_button_get_adjustment(refval_spin)));
  } else {
    // With no spin button to show it, the refval still lives in an adjustment of its own, so the
    // other functions can use refval_adj without a null test.
    f->refval_adj = GTK_ADJUSTMENT(g_object_ref_sink(gtk_adjustment_new(0, 0, 0, 1, 10, 0)));
  }
  g_signal_connect(value_spin, "input", G_CALLBACK(field_spin_input), entry);
  if (f->refval_spin)
    g_signal_connect(f->refval_spin, "input", G_CALLBACK(field_spin_input), entry);
  f->value_handler = g_signal_connect(f->value_adj, "value-changed",
                                      G_CALLBACK(field_value_changed), entry);
  f->refval_handler = g_signal_connect(f->refval_adj, "value-changed",
                                       G_CALLBACK(field_refval_changed), entry);
  // Taken before the list grows: the first field gets column 1. The unit menu stands in this
  // column until entry_place_unit_menu moves it at the end.
  guint column = entry->fields->size() + 1;
  entry->fields->push_back(std::move(field));

  FenkHold hold(entry);
  GtkTable *table = GTK_TABLE(entry);
  gboolean was_updating = entry->updating;
  // The guard keeps field_edited silent while the starting bounds and digits are set, so adding a
  // field emits none of the entry's own signals.
  entry->updating = TRUE;
  // The refval goes first, since a linked value is computed from what it holds after clamping. The
  // value the caller left in a given refval spin button survives if it lies within the bounds.
  set_adjustment(f->refval_adj, f->refval_lower, f->refval_upper,
                 gtk_adjustment_get_value(f->refval_adj), 0);
  if (f->refval_spin) gtk_spin_button_set_digits(f->refval_spin, 0);
  if (entry_linked(entry)) {
    field_value_from_refval(entry, f);
  } else {
    // An unlinked field has nothing to convert: its value keeps its own number and starts with the
    // same numeric bounds as the refval.
    set_adjustment(f->value_adj, f->refval_lower, f->refval_upper,
                   gtk_adjustment_get_value(f->value_adj), value_digits(entry));
    gtk_spin_button_set_digits(f->value_spin, value_digits(entry));
  }
  entry->updating = was_updating;
  if (fenk_object_is_disposed(entry)) return;
  // A width of 0 leaves the spin buttons at the width they already have.
  if (entry->spinbutton_width > 0) {
    gtk_entry_set_width_chars(GTK_ENTRY(value_spin), entry->spinbutton_width);
    if (f->refval_spin)
      gtk_entry_set_width_chars(GTK_ENTRY(f->refval_spin), entry->spinbutton_width);
  }
  // A spin button that the caller has already packed elsewhere stays there; only one without a
  // parent goes into row 1 of the table.
  if (!gtk_widget_get_parent(GTK_WIDGET(value_spin))) {
    gtk_table_attach(table, GTK_WIDGET(value_spin), column, column + 1, 1, 2,
                     GtkAttachOptions(GTK_EXPAND | GTK_FILL), GTK_FILL, 0, 0);
    gtk_widget_show(GTK_WIDGET(value_spin));
  }
  if (fenk_object_is_disposed(entry)) return;
  // Hidden refvals stay out of the table: row 2 is then free for the caller.
  if (f->refval_spin && entry->show_refval &&
      !gtk_widget_get_parent(GTK_WIDGET(f->refval_spin))) {
    gtk_table_attach(table, GTK_WIDGET(f->refval_spin), column, column + 1, 2, 3,
                     GtkAttachOptions(GTK_EXPAND | GTK_FILL), GTK_FILL, 0, 0);
    gtk_widget_show(GTK_WIDGET(f->refval_spin));
  }
  if (fenk_object_is_disposed(entry)) return;
  entry_place_unit_menu(entry);
}

static void size_entry_constructed(GObject *object) {
  G_OBJECT_CLASS(fenk_size_entry_parent_class)->constructed(object);
  FenkSizeEntry *entry = FENK_SIZE_ENTRY(object);
  GtkTable *table = GTK_TABLE(entry);
  gtk_table_set_col_spacings(table, 4);
  gtk_table_set_row_spacings(table, 2);

  // The construct properties are already in by now, so the menu starts with the unit asked for.
  // Sinking the reference keeps the menu valid for the entry even if it is taken out of the table.
  entry->unit_menu = GTK_WIDGET(g_object_ref_sink(fenk_unit_menu_new(entry->unit)));
  // Column 1 is right for an entry without fields; each field added below pushes the menu one
  // column further.
  gtk_table_attach(table, entry->unit_menu, 1, 2, 1, 2, GTK_FILL, GTK_FILL, 0, 0);
  // Shown or hidden by show_unit_menu alone, never by a show_all.
  gtk_widget_show_all(entry->unit_menu);
  gtk_widget_set_no_show_all(entry->unit_menu, TRUE);
  g_signal_connect(entry->unit_menu, "changed", G_CALLBACK(entry_unit_menu_changed), entry);
  g_signal_connect(entry->unit_menu, "notify::pixel-digits",
                   G_CALLBACK(entry_pixel_digits_changed), entry);

  for (gint i = 0; i < entry->number_of_fields; i++) {
    GtkWidget *value = gtk_spin_button_new(gtk_adjustment_new(0, 0, 0, 1, 10, 0), 1.0, 0);
    GtkWidget *refval = gtk_spin_button_new(gtk_adjustment_new(0, 0, 0, 1, 10, 0), 1.0, 0);
    // The refval spin button is handed over even when refvals are hidden. It is then not attached,
    // but the field's reference keeps it alive and it still holds the digits and the refval.
    entry_add_field(entry, GTK_SPIN_BUTTON(value), GTK_SPIN_BUTTON(refval));
  }
}

// Dispose only cuts the fields off; their spin buttons and adjustments live
// until finalize, so that code which emitted and holds the entry may still
// read a field after a handler destroyed the entry.
static void size_entry_dispose(GObject *object) {
  FenkSizeEntry *entry = FENK_SIZE_ENTRY(object);
  // Dispose may run more than once. The zeroed handler ids and the cleared menu pointer make a
  // second pass do no harm.
  for (const auto &f : *entry->fields) {
    if (f->value_handler) g_signal_handler_disconnect(f->value_adj, f->value_handler);
    if (f->refval_handler) g_signal_handler_disconnect(f->refval_adj, f->refval_handler);
    f->value_handler = f->refval_handler = 0;
    g_signal_handlers_disconnect_by_data(f->value_spin, entry);
    if (f->refval_spin) g_signal_handlers_disconnect_by_data(f->refval_spin, entry);
  }
  if (entry->unit_menu) {
    g_signal_handlers_disconnect_by_data(entry->unit_menu, entry);
    g_clear_object(&entry->unit_menu);
  }
  // Marked before chaining up, so that handlers run while the children are destroyed already find
  // the entry disposed and its fields out of reach.
  fenk_object_mark_disposed(object);  // its children go with the chain-up
  G_OBJECT_CLASS(fenk_size_entry_parent_class)->dispose(object);
}

static void size_entry_finalize(GObject *object) {
  FenkSizeEntry *entry = FENK_SIZE_ENTRY(object);
  // Gives back the references taken in entry_add_field; the refval spin button is the one that may
  // be missing. Deleting the list then frees the field records themselves.
  for (const auto &f : *entry->fields) {
    g_object_unref(f->value_adj);
    g_object_unref(f->refval_adj);
    g_object_unref(f->value_spin);
    if (f->refval_spin) g_object_unref(f->refval_spin);
  }
  delete entry->fields;
  G_OBJECT_CLASS(fenk_size_entry_parent_class)->finalize(object);
}

static void size_entry_set_property(GObject *object, guint id, const GValue *value,
                                    GParamSpec *pspec) {
  FenkSizeEntry *entry = FENK_SIZE_ENTRY(object);
  switch (id) {
    case ENTRY_PROP_NUMBER_OF_FIELDS: entry->number_of_fields = g_value_get_int(value); break;
    case ENTRY_PROP_UNIT:
      // Before constructed there is no menu, so the unit is just stored for it to start with. With
      // a menu the call goes through it, so that menu, fields and signals stay in step.
      if (entry->unit_menu)
        fenk_size_entry_set_unit(entry, FenkUnit(g_value_get_int(value)));
      else
        entry->unit = FenkUnit(g_value_get_int(value));
      break;
    case ENTRY_PROP_SHOW_REFVAL: entry->show_refval = g_value_get_boolean(value); break;
    case ENTRY_PROP_SPINBUTTON_WIDTH: entry->spinbutton_width = g_value_get_int(value); break;
    case ENTRY_PROP_UPDATE_POLICY:
      entry->update_policy = FenkSizeEntryUpdatePolicy(g_value_get_enum(value));
      break;
    default: G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec);
  }
}

static void size_entry_get_property(GObject *object, guint id, GValue *value,
                                    GParamSpec *pspec) {
  FenkSizeEntry *entry = FENK_SIZE_ENTRY(object);
  switch (id) {
    // Reports the fields the entry has now, including those added later, not the number asked for
    // at construction.
    case ENTRY_PROP_NUMBER_OF_FIELDS: g_value_set_int(value, gint(entry->fields->size())); break;
    case ENTRY_PROP_UNIT: g_value_set_int(value, entry->unit); break;
    case ENTRY_PROP_SHOW_REFVAL: g_value_set_boolean(value, entry->show_refval); break;
    case ENTRY_PROP_SPINBUTTON_WIDTH: g_value_set_int(value, entry->spinbutton_width); break;
    case ENTRY_PROP_UPDATE_POLICY: g_value_set_enum(value, entry->update_policy); break;
    case ENTRY_PROP_UNIT_MENU: g_value_set_object(value, entry->unit_menu); break;
    default: G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec);
  }
}

static void fenk_size_entry_class_init(FenkSizeEntryClass *klass) {
  GObjectClass *object_class = G_OBJECT_CLASS(klass);
  object_class->constructed = size_entry_constructed;
  object_class->dispose = size_entry_dispose;
  object_class->finalize = size_entry_finalize;
  object_class->set_property = size_entry_set_property;
  object_class->get_property = size_entry_get_property;
  // These settings shape the table while it is built and nothing rebuilds it later, so they can be
  // given only at creation.
  auto construct_only =
      GParamFlags(G_PARAM_READWRITE | G_PARAM_CONSTRUCT_ONLY | G_PARAM_STATIC_STRINGS);
  g_object_class_install_property(
      object_class, ENTRY_PROP_NUMBER_OF_FIELDS,
      g_param_spec_int("number-of-fields", "Number of fields", "Fields made at construction",
                       0, 16, 1, construct_only));
  g_object_class_install_property(
      object_class, ENTRY_PROP_UNIT,
      g_param_spec_int("unit", "Unit", "Unit of the values (a FenkUnit)", 0, FENK_UNIT_END - 1,
                       FENK_UNIT_PIXEL,
                       GParamFlags(G_PARAM_READWRITE | G_PARAM_CONSTRUCT |
                                   G_PARAM_EXPLICIT_NOTIFY | G_PARAM_STATIC_STRINGS)));
  g_object_class_install_property(
      object_class, ENTRY_PROP_SHOW_REFVAL,
      g_param_spec_boolean("show-refval", "Show refval", "Show the reference values", FALSE,
                           construct_only));
  g_object_class_install_property(
      object_class, ENTRY_PROP_SPINBUTTON_WIDTH,
      g_param_spec_int("spinbutton-width", "Spin button width", "Width in characters, 0 natural",
                       0, 64, 10, construct_only));
  g_object_class_install_property(
      object_class, ENTRY_PROP_UPDATE_POLICY,
      g_param_spec_enum("update-policy", "Update policy", "How value and refval relate",
                        FENK_TYPE_SIZE_ENTRY_UPDATE_POLICY, FENK_SIZE_ENTRY_UPDATE_SIZE,
                        construct_only));
  g_object_class_install_property(
      object_class, ENTRY_PROP_UNIT_MENU,
      g_param_spec_object("unit-menu", "Unit menu", "The entry's unit menu", FENK_TYPE_UNIT_MENU,
                          GParamFlags(G_PARAM_READABLE | G_PARAM_STATIC_STRINGS)));
  // The class offset of 0 means that there is no default handler in the class structure. None of
  // the three signals carries an argument, so handlers read the new state through the getters.
  for (auto [signal, name] : {std::pair{VALUE_CHANGED, "value-changed"},
                              std::pair{REFVAL_CHANGED, "refval-changed"},
                              std::pair{UNIT_CHANGED, "unit-changed"}})
    entry_signals[signal] = g_signal_new(name, G_TYPE_FROM_CLASS(klass), G_SIGNAL_RUN_FIRST, 0,
                                         nullptr, nullptr, nullptr, G_TYPE_NONE, 0);
}

// Runs before the construct properties are set, which then overwrite these defaults. The list has
// to exist this early because dispose and finalize walk it without a null test.
static void fenk_size_entry_init(FenkSizeEntry *entry) {
  entry->fields = new SizeFields();
  entry->number_of_fields = 1;
  entry->unit = FENK_UNIT_PIXEL;
  entry->spinbutton_width = 10;
  entry->update_policy = FENK_SIZE_ENTRY_UPDATE_SIZE;
}

GtkWidget *fenk_size_entry_new(gint number_of_fields, FenkUnit unit, gboolean show_refval,
                               gint spinbutton_width, FenkSizeEntryUpdatePolicy update_policy) {
  return GTK_WIDGET(g_object_new(FENK_TYPE_SIZE_ENTRY, "number-of-fields", number_of_fields,
                                 "unit", gint(unit), "show-refval", show_refval,
                                 "spinbutton-width", spinbutton_width, "update-policy",
                                 update_policy, nullptr));
}

void fenk_size_entry_add_field(FenkSizeEntry *entry, GtkSpinButton *value_spinbutton,
                               GtkSpinButton *refval_spinbutton) {
  FENK_RETURN_IF_DISPOSED(entry, G_TYPE_CHECK_INSTANCE_TYPE(entry, FENK_TYPE_SIZE_ENTRY));
  g_return_if_fail(GTK_IS_SPIN_BUTTON(value_spinbutton));
  g_return_if_fail(refval_spinbutton == nullptr || GTK_IS_SPIN_BUTTON(refval_spinbutton));
  // A spin button may serve one field only, because the lookups by spin button stop at the first
  // match. A null refval passes, since fenk_size_entry_has_spinbutton answers FALSE for null.
  g_return_if_fail(!fenk_size_entry_has_spinbutton(entry, value_spinbutton) &&
                   !fenk_size_entry_has_spinbutton(entry, refval_spinbutton));
  entry_add_field(entry, value_spinbutton, refval_spinbutton);
}

gboolean fenk_size_entry_has_spinbutton(FenkSizeEntry *entry, GtkSpinButton *spinbutton) {
  FENK_RETURN_VAL_IF_DISPOSED(entry, G_TYPE_CHECK_INSTANCE_TYPE(entry, FENK_TYPE_SIZE_ENTRY), FALSE);
  if (!spinbutton) return FALSE;
  for (const auto &f : *entry->fields)
    if (f->value_spin == spinbutton || f->refval_spin == spinbutton) return TRUE;
  return FALSE;
}

// A label above a field names both its spin buttons; one left of a row
// labels every spin button of the row. Assistive technologies read the
// relation, and the label's text as the name of a spin button without one.
static void label_fields(FenkSizeEntry *entry, GtkWidget *label, gint row, gint column) {
  auto relate = [label](GtkSpinButton *spin) {
    if (!spin) return;
    fenk_accessible_label_for(label, GTK_WIDGET(spin));
    AtkObject *accessible = gtk_widget_get_accessible(GTK_WIDGET(spin));
    const gchar *text = gtk_label_get_text(GTK_LABEL(label));
    // A name that the spin button already has wins over the label, and an empty label gives none.
    if (accessible && !atk_object_get_name(accessible) && text && *text)
      atk_object_set_name(accessible, text);
  };
  // Column 0 holds no field, so column c belongs to field c - 1: a label in column 2 names the
  // spin buttons of field 1, whatever its row. Past the last field the lookup gives null and
  // nothing is related.
  if (column >= 1) {
    if (SizeField *f = entry_field(entry, column - 1)) {
      relate(f->value_spin);
      relate(f->refval_spin);
    }
  } else if (row == 1 || row == 2) {
    for (auto &f : *entry->fields) relate(row == 1 ? f->value_spin : f->refval_spin);
  }
}

GtkWidget *fenk_size_entry_attach_label(FenkSizeEntry *entry, const gchar *text, gint row,
                                        gint column, gfloat alignment) {
  FENK_RETURN_VAL_IF_DISPOSED(entry, G_TYPE_CHECK_INSTANCE_TYPE(entry, FENK_TYPE_SIZE_ENTRY), nullptr);
  g_return_val_if_fail(text != nullptr, nullptr);
  // A table has at most 65535 rows and columns.
  if (row < 0 || column < 0 || row >= 65535 || column >= 65535) return nullptr;
  GtkWidget *label = gtk_label_new_with_mnemonic(text);
  gtk_label_set_xalign(GTK_LABEL(label), CLAMP(alignment, 0.0f, 1.0f));
  // In column 0 the index is -1, the lookup gives null and the label gets no mnemonic target. Over
  // a field, row 2 leads to the refval spin button if there is one, and other rows to the value.
  if (SizeField *f = entry_field(entry, column - 1))
    gtk_label_set_mnemonic_widget(GTK_LABEL(label), GTK_WIDGET(row == 2 && f->refval_spin
                                                                   ? f->refval_spin
                                                                   : f->value_spin));
  gtk_table_attach(GTK_TABLE(entry), label, column, column + 1, row, row + 1, GTK_FILL, GTK_FILL,
                   0, 0);
  gtk_widget_show(label);
  label_fields(entry, label, row, column);
  return label;
}

void fenk_size_entry_set_resolution(FenkSizeEntry *entry, gint field, gdouble resolution,
                                    gboolean keep_size) {
  CHECK_FIELD_VOID(entry, field);
  // Tested apart because NaN fails both comparisons in CLAMP and would come through unchanged.
  if (std::isnan(resolution)) return;
  resolution = CLAMP(resolution, kMinResolution, kMaxResolution);
  entry_change(entry, f, [&] {
    // Read before the resolution changes; under the size policy it is the length to hold on to
    // when keep_size is FALSE.
    double value = gtk_adjustment_get_value(f->value_adj);
    f->resolution = resolution;
    if (!entry_linked(entry)) return;
    // Take 2 inches at 72, a refval of 144, going to 300. Without keep_size the value stays 2 and
    // the refval becomes 600; with it the refval stays 144 and the value becomes 0.48.
    if (!keep_size) {
      double refval = CLAMP(to_refval(entry, f, value), f->refval_lower, f->refval_upper);
      gtk_adjustment_set_value(f->refval_adj, refval);
    }
    // Needed in both cases, as the value's bounds depend on the resolution too. If the refval was
    // clamped above, this also brings the value back in line with it.
    field_value_from_refval(entry, f);
  });
}

void fenk_size_entry_set_size(FenkSizeEntry *entry, gint field, gdouble lower, gdouble upper) {
  CHECK_FIELD_VOID(entry, field);
  f->size_lower = lower;
  f->size_upper = upper;
}

void fenk_size_entry_set_value_boundaries(FenkSizeEntry *entry, gint field, gdouble lower,
                                          gdouble upper) {
  CHECK_FIELD_VOID(entry, field);
  if (std::isnan(lower) || std::isnan(upper)) return;
  if (lower > upper) std::swap(lower, upper);
  entry_change(entry, f, [&] {
    if (entry_linked(entry)) {
      // Bounds are kept in refval form so that they survive a change of unit: 1 to 10 inches at
      // resolution 72 is stored as 72 to 720.
      f->refval_lower = to_refval(entry, f, lower);
      f->refval_upper = to_refval(entry, f, upper);
      // The refval is clamped to the new bounds first, and the value is then derived from the
      // result.
      set_adjustment(f->refval_adj, f->refval_lower, f->refval_upper,
                     gtk_adjustment_get_value(f->refval_adj), gtk_spin_button_get_digits(
                         f->refval_spin ? f->refval_spin : f->value_spin));
      field_value_from_refval(entry, f);
    } else {
      // Without a link only the value's adjustment changes; the refval and its bounds are left
      // alone.
      set_adjustment(f->value_adj, lower, upper, gtk_adjustment_get_value(f->value_adj),
                     value_digits(entry));
    }
  });
}

gdouble fenk_size_entry_get_value(FenkSizeEntry *entry, gint field) {
  KEPT_FIELD(entry, field, 0.0);
  return gtk_adjustment_get_value(f->value_adj);
}

// A plug-in setting one of a field's adjustments: the other one follows,
// from the value the first one took, while the field is linked.
static void field_set(FenkSizeEntry *entry, SizeField *f, bool value_side, gdouble to) {
  // NaN is ignored, leaving both sides as they were.
  if (std::isnan(to)) return;
  GtkAdjustment *set = value_side ? f->value_adj : f->refval_adj;
  GtkAdjustment *other = value_side ? f->refval_adj : f->value_adj;
  entry_change(entry, f, [&] {
    gtk_adjustment_set_value(set, to);
    if (!entry_linked(entry)) return;
    // Read back because the adjustment clamps: with an upper bound of 10 inches at resolution 72,
    // setting 12 takes 10, and the refval becomes 720, not 864.
    const gdouble taken = gtk_adjustment_get_value(set);
    gtk_adjustment_set_value(other, value_side ? to_refval(entry, f, taken)
                                               : to_value(entry, f, taken));
  });
}

void fenk_size_entry_set_value(FenkSizeEntry *entry, gint field, gdouble value) {
  CHECK_FIELD_VOID(entry, field);
  field_set(entry, f, true, value);
}

void fenk_size_entry_set_refval_boundaries(FenkSizeEntry *entry, gint field, gdouble lower,
                                           gdouble upper) {
  CHECK_FIELD_VOID(entry, field);
  if (std::isnan(lower) || std::isnan(upper)) return;
  if (lower > upper) std::swap(lower, upper);
  entry_change(entry, f, [&] {
    f->refval_lower = lower;
    f->refval_upper = upper;
    // Taken from the spin button, so the digits set by fenk_size_entry_set_refval_digits also
    // decide the step here; without a spin button the step is 1.
    gint digits = f->refval_spin ? gtk_spin_button_get_digits(f->refval_spin) : 0;
    set_adjustment(f->refval_adj, lower, upper, gtk_adjustment_get_value(f->refval_adj), digits);
    // Linked values get bounds converted from the new refval bounds. An unlinked value keeps its
    // own.
    if (entry_linked(entry)) field_value_from_refval(entry, f);
  });
}

// No value moves here, so there is no guard and no report. The step follows the digits: 1 digit
// gives a step of 0.1 and a page of 1.
void fenk_size_entry_set_refval_digits(FenkSizeEntry *entry, gint field, gint digits) {
  CHECK_FIELD_VOID(entry, field);
  digits = CLAMP(digits, 0, 10);
  if (f->refval_spin) gtk_spin_button_set_digits(f->refval_spin, digits);
  double step = std::pow(10.0, -digits);
  gtk_adjustment_set_step_increment(f->refval_adj, step);
  gtk_adjustment_set_page_increment(f->refval_adj, step * 10);
}

gdouble fenk_size_entry_get_refval(FenkSizeEntry *entry, gint field) {
  KEPT_FIELD(entry, field, 0.0);
  return gtk_adjustment_get_value(f->refval_adj);
}

void fenk_size_entry_set_refval(FenkSizeEntry *entry, gint field, gdouble refval) {
  CHECK_FIELD_VOID(entry, field);
  field_set(entry, f, false, refval);
}

void fenk_size_entry_set_unit(FenkSizeEntry *entry, FenkUnit unit) {
  FENK_RETURN_IF_DISPOSED(entry, G_TYPE_CHECK_INSTANCE_TYPE(entry, FENK_TYPE_SIZE_ENTRY));
  g_return_if_fail(unit_valid(unit));
  // entry->unit is not written here. The menu's "changed" signal leads to entry_unit_menu_changed,
  // which stores the unit, converts the fields and emits, just as for a choice made by the user.
  fenk_unit_menu_set_unit(FENK_UNIT_MENU(entry->unit_menu), unit);
}

FenkUnit fenk_size_entry_get_unit(FenkSizeEntry *entry) {
  g_return_val_if_fail(G_TYPE_CHECK_INSTANCE_TYPE(entry, FENK_TYPE_SIZE_ENTRY), FENK_UNIT_PIXEL);
  return entry->unit;
}

GtkWidget *fenk_size_entry_get_unit_menu(FenkSizeEntry *entry) {
  FENK_RETURN_VAL_IF_DISPOSED(entry, G_TYPE_CHECK_INSTANCE_TYPE(entry, FENK_TYPE_SIZE_ENTRY), nullptr);
  return entry->unit_menu;
}

void fenk_size_entry_show_unit_menu(FenkSizeEntry *entry, gboolean show) {
  FENK_RETURN_IF_DISPOSED(entry, G_TYPE_CHECK_INSTANCE_TYPE(entry, FENK_TYPE_SIZE_ENTRY));
  gtk_widget_set_visible(entry->unit_menu, show);
}

void fenk_size_entry_set_pixel_digits(FenkSizeEntry *entry, gint digits) {
  FENK_RETURN_IF_DISPOSED(entry, G_TYPE_CHECK_INSTANCE_TYPE(entry, FENK_TYPE_SIZE_ENTRY));
  // The fields are refreshed through the menu's notification, and only while the unit is pixels.
  fenk_unit_menu_set_pixel_digits(FENK_UNIT_MENU(entry->unit_menu), digits);
}

void fenk_size_entry_grab_focus(FenkSizeEntry *entry) {
  FENK_RETURN_IF_DISPOSED(entry, G_TYPE_CHECK_INSTANCE_TYPE(entry, FENK_TYPE_SIZE_ENTRY));
  // An entry without fields has nothing to focus, and the call does nothing.
  if (SizeField *f = entry_field(entry, 0)) gtk_widget_grab_focus(GTK_WIDGET(f->value_spin));
}

void fenk_size_entry_set_activates_default(FenkSizeEntry *entry, gboolean setting) {
  FENK_RETURN_IF_DISPOSED(entry, G_TYPE_CHECK_INSTANCE_TYPE(entry, FENK_TYPE_SIZE_ENTRY));
  // By index: the spin buttons' notify handlers may add fields or destroy
  // the entry.
  FenkHold hold(entry);
  for (gint i = 0; i < entry_n_fields(entry); i++) {
    SizeField *f = entry_field(entry, i);
    gtk_entry_set_activates_default(GTK_ENTRY(f->value_spin), setting);
    // Setting the first spin button may have destroyed the entry. The field itself is still
    // readable, as it lasts until finalize, but the second one is then left alone.
    if (f->refval_spin && !fenk_object_is_disposed(entry))
      gtk_entry_set_activates_default(GTK_ENTRY(f->refval_spin), setting);
  }
}

// Answers null for an index out of range and also once the entry is disposed, unlike the value
// getters, which go on answering.
GtkWidget *fenk_size_entry_get_help_widget(FenkSizeEntry *entry, gint field) {
  CHECK_FIELD(entry, field, nullptr);
  return GTK_WIDGET(f->value_spin);
}

// Counts the list itself, so the number stays the same after dispose and fits the indexes that the
// value getters still accept; entry_n_fields would say 0.
gint fenk_size_entry_get_n_fields(FenkSizeEntry *entry) {
  g_return_val_if_fail(G_TYPE_CHECK_INSTANCE_TYPE(entry, FENK_TYPE_SIZE_ENTRY), 0);
  return gint(entry->fields->size());
}
