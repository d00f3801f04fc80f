// FenkNumberPairEntry: a text entry holding two numbers such as "4:3" or
// "640x480".
#include <utility>

#include "fenkentries.h"
#include "fenkaccessible.h"
#include "fenkhold.h"
#include "fenkintl.h"
#include "fenknumberpair.h"
#include "fenknumbertext.h"

// The numbers are the state and the text is only a view of them: left and right change through
// pair_store, pair_show makes the text from them, and pair_commit_text reads typed text back.
// GObject zero-fills the instance, so the flags start FALSE and both strings null.
struct _FenkNumberPairEntry {
  GtkEntry parent_instance;
  // Owned copy; null or empty means the default set, see pair_separators.
  gchar *separators;
  gboolean allow_simplification;
  // Checked for typed text only, in pair_parse; numbers set by a caller are stored as given.
  gdouble min_valid, max_valid;
  // The numbers in force, whether they came from the user, a caller or the defaults.
  gdouble left, right;
  gdouble default_left, default_right;
  // Owned; null when there is none, never an empty string. Shown in place of the numbers while
  // user_override is off.
  gchar *default_text;
  gboolean user_override;
  gboolean showing;  // the entry itself is setting the text
  gboolean edited;   // the user changed the text since it was last shown
};
struct FenkNumberPairEntryClass {
  GtkEntryClass parent_class;
  void (*numbers_changed)(FenkNumberPairEntry *entry);
};

G_DEFINE_TYPE(FenkNumberPairEntry, fenk_number_pair_entry, GTK_TYPE_ENTRY)

enum {
  PROP_0,
  PROP_SEPARATORS,
  PROP_ALLOW_SIMPLIFICATION,
  PROP_MIN_VALID_VALUE,
  PROP_MAX_VALID_VALUE,
  PROP_LEFT_NUMBER,
  PROP_RIGHT_NUMBER,
  PROP_DEFAULT_LEFT_NUMBER,
  PROP_DEFAULT_RIGHT_NUMBER,
  PROP_USER_OVERRIDE,
  PROP_DEFAULT_TEXT,
  // The ratio and the aspect have no field: both are computed from left and right, and writing
  // either one rewrites the pair.
  PROP_RATIO,
  PROP_ASPECT
};
enum { NUMBERS_CHANGED, N_SIGNALS };
static guint pair_signals[N_SIGNALS];

static const char kDefaultSeparators[] = ":x,/";

// The result belongs to the entry or is static, so callers must not free it. The fallback is
// already needed in the instance init, whose pair_show runs before the construct property has set
// any separators.
static const gchar *pair_separators(const FenkNumberPairEntry *entry) {
  return entry->separators && *entry->separators ? entry->separators : kDefaultSeparators;
}

static void pair_set_text(FenkNumberPairEntry *entry, const gchar *text) {
  FenkHold hold(entry);  // the text's signals reach handlers, also while it is made
  // Setting the text emits "changed" at once, and pair_text_changed would take it for typing
  // without this flag. Clearing edited afterwards also means that whatever had been typed and not
  // committed is gone.
  entry->showing = TRUE;
  gtk_entry_set_text(GTK_ENTRY(entry), text);
  entry->showing = FALSE;
  entry->edited = FALSE;
}

// Fractions are shown to a few decimals (what a unit conversion leaves is
// noise to a reader), in the locale's form, and whole numbers reduced when
// allowed (640x480 as 4x3); the numbers themselves stay exact, and text the
// user did not edit is never read back.
static void pair_show(FenkNumberPairEntry *entry) {
  // The default text stands for the numbers whatever they are, as long as the user has not
  // overridden them.
  if (!entry->user_override && entry->default_text) {
    pair_set_text(entry, entry->default_text);
    return;
  }
  gchar *text = fenk_number_pair_format(entry->left, entry->right, entry->allow_simplification,
                                        pair_separators(entry), fenk_decimal_mark());
  pair_set_text(entry, text);
  g_free(text);
}

// Stores the pair and reports it, but leaves the text alone: callers run pair_show afterwards, so
// handlers called from here still find the old text in the entry.
static void pair_store(FenkNumberPairEntry *entry, double left, double right) {
  // An equal pair is no change and emits nothing.
  if (entry->left == left && entry->right == right) return;
  GObject *object = G_OBJECT(entry);
  // Notifications wait until the thaw, so a handler of "left-number" already finds the new right
  // number too.
  g_object_freeze_notify(object);
  if (entry->left != left) {
    entry->left = left;
    g_object_notify(object, "left-number");
  }
  if (entry->right != right) {
    entry->right = right;
    g_object_notify(object, "right-number");
  }
  // Reported on each change of the pair, even when the result is the same: 4:3 to 8:6 keeps both
  // the ratio and the aspect.
  g_object_notify(object, "ratio");
  g_object_notify(object, "aspect");
  g_object_thaw_notify(object);
  // When a caller holds a freeze of its own, as set_default_values does, this signal arrives
  // before the property notifications.
  g_signal_emit(entry, pair_signals[NUMBERS_CHANGED], 0);
}

// Stops at the terminating NUL, which is not a space, so blank text gives a pointer to an empty
// string.
static const gchar *skip_spaces(const gchar *p) {
  while (g_ascii_isspace(*p)) p++;
  return p;
}

// A pair (or a lone number, a ratio) within the valid range.
static gboolean pair_parse(const FenkNumberPairEntry *entry, const gchar *text, double *left,
                           double *right) {
  // Parsed into locals first, so that left and right are written only when the whole text is
  // accepted.
  double a, b;
  if (!fenk_number_pair_parse(text, pair_separators(entry), fenk_decimal_mark(), &a, &b))
    return FALSE;
  // Each number is checked by itself, not their ratio. With the default minimum, the smallest
  // positive normal double, zero and negative numbers are refused.
  for (double number : {a, b})
    if (number < entry->min_valid || number > entry->max_valid) return FALSE;
  *left = a;
  *right = b;
  return TRUE;
}

// The user's text: a valid pair overrides the defaults, an empty text
// returns to them, anything else is put back as it was.
static void pair_commit_text(FenkNumberPairEntry *entry) {
  // Leaving the entry without typing ends here. So does the focus-out that follows an Enter, since
  // pair_show cleared the flag: refused text rings the bell once.
  if (!entry->edited) return;
  const gchar *text = gtk_entry_get_text(GTK_ENTRY(entry));
  double left, right;
  // Spaces alone count as empty. The default text is compared before any parsing, so typing it out
  // means the defaults even if it would read as a pair.
  if (!*skip_spaces(text) || (entry->default_text && !g_strcmp0(text, entry->default_text))) {
    fenk_number_pair_entry_set_user_override(entry, FALSE);
  } else if (pair_parse(entry, text, &left, &right)) {
    // The flag is set directly because set_user_override would also run pair_show while the old
    // numbers are still stored. It goes on before pair_store, so handlers of "numbers-changed"
    // already see the override.
    if (!entry->user_override) {
      entry->user_override = TRUE;
      g_object_notify(G_OBJECT(entry), "user-override");
    }
    pair_store(entry, left, right);
  } else {
    gtk_widget_error_bell(GTK_WIDGET(entry));  // and the numbers it had come back
  }
  // Accepted text is rewritten in the entry's own form, and refused text gives way to the last
  // numbers or the default text.
  pair_show(entry);
}

// Every change made outside pair_set_text counts as the user's, including a program calling
// gtk_entry_set_text on this widget.
static void pair_text_changed(GtkEditable *editable, gpointer) {
  auto *entry = FENK_NUMBER_PAIR_ENTRY(editable);
  if (!entry->showing) entry->edited = TRUE;
}

static void pair_activate(GtkEntry *gtk_entry) {
  // Committed before the chain-up, because GtkEntry's own handler may activate the window's
  // default button, whose code may read the numbers.
  pair_commit_text(FENK_NUMBER_PAIR_ENTRY(gtk_entry));
  if (GTK_ENTRY_CLASS(fenk_number_pair_entry_parent_class)->activate)
    GTK_ENTRY_CLASS(fenk_number_pair_entry_parent_class)->activate(gtk_entry);
}

static gboolean pair_focus_out(GtkWidget *widget, GdkEventFocus *event) {
  // Typed text is also taken when the focus leaves, so Enter is not required. The parent still has
  // to see the event to finish its own focus handling.
  pair_commit_text(FENK_NUMBER_PAIR_ENTRY(widget));
  return GTK_WIDGET_CLASS(fenk_number_pair_entry_parent_class)->focus_out_event(widget, event);
}

static void pair_set_property(GObject *object, guint id, const GValue *value,
                              GParamSpec *pspec) {
  auto *entry = FENK_NUMBER_PAIR_ENTRY(object);
  switch (id) {
    case PROP_SEPARATORS:
      g_free(entry->separators);
      entry->separators = g_value_dup_string(value);
      // The text is made anew with the new separator, which drops typing not yet committed.
      pair_show(entry);
      break;
    case PROP_ALLOW_SIMPLIFICATION:
      entry->allow_simplification = g_value_get_boolean(value);
      pair_show(entry);
      break;
    // The range is only recorded: the present numbers are not checked against it, and the next
    // typed text is.
    case PROP_MIN_VALID_VALUE: entry->min_valid = g_value_get_double(value); break;
    case PROP_MAX_VALID_VALUE: entry->max_valid = g_value_get_double(value); break;
    // Each side is set with the other one as it stands. Going from 1:1 to 4:3 through the two
    // properties passes through 4:1 and emits "numbers-changed" twice; set_values does it in one
    // step.
    case PROP_LEFT_NUMBER:
      fenk_number_pair_entry_set_values(entry, g_value_get_double(value), entry->right);
      break;
    case PROP_RIGHT_NUMBER:
      fenk_number_pair_entry_set_values(entry, entry->left, g_value_get_double(value));
      break;
    case PROP_DEFAULT_LEFT_NUMBER:
      fenk_number_pair_entry_set_default_values(entry, g_value_get_double(value),
                                                entry->default_right);
      break;
    case PROP_DEFAULT_RIGHT_NUMBER:
      fenk_number_pair_entry_set_default_values(entry, entry->default_left,
                                                g_value_get_double(value));
      break;
    case PROP_USER_OVERRIDE:
      fenk_number_pair_entry_set_user_override(entry, g_value_get_boolean(value));
      break;
    case PROP_DEFAULT_TEXT:
      fenk_number_pair_entry_set_default_text(entry, g_value_get_string(value));
      break;
    case PROP_RATIO: fenk_number_pair_entry_set_ratio(entry, g_value_get_double(value)); break;
    case PROP_ASPECT:
      fenk_number_pair_entry_set_aspect(entry, FenkAspectType(g_value_get_enum(value)));
      break;
    default: G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec);
  }
}

static void pair_get_property(GObject *object, guint id, GValue *value, GParamSpec *pspec) {
  auto *entry = FENK_NUMBER_PAIR_ENTRY(object);
  switch (id) {
    // The stored string as it is, which may be null or empty while the default set is in use.
    case PROP_SEPARATORS: g_value_set_string(value, entry->separators); break;
    case PROP_ALLOW_SIMPLIFICATION: g_value_set_boolean(value, entry->allow_simplification); break;
    case PROP_MIN_VALID_VALUE: g_value_set_double(value, entry->min_valid); break;
    case PROP_MAX_VALID_VALUE: g_value_set_double(value, entry->max_valid); break;
    case PROP_LEFT_NUMBER: g_value_set_double(value, entry->left); break;
    case PROP_RIGHT_NUMBER: g_value_set_double(value, entry->right); break;
    case PROP_DEFAULT_LEFT_NUMBER: g_value_set_double(value, entry->default_left); break;
    case PROP_DEFAULT_RIGHT_NUMBER: g_value_set_double(value, entry->default_right); break;
    case PROP_USER_OVERRIDE: g_value_set_boolean(value, entry->user_override); break;
    case PROP_DEFAULT_TEXT: g_value_set_string(value, entry->default_text); break;
    case PROP_RATIO: g_value_set_double(value, fenk_number_pair_entry_get_ratio(entry)); break;
    case PROP_ASPECT: g_value_set_enum(value, fenk_number_pair_entry_get_aspect(entry)); break;
    default: G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec);
  }
}

static void pair_finalize(GObject *object) {
  auto *entry = FENK_NUMBER_PAIR_ENTRY(object);
  g_free(entry->separators);
  g_free(entry->default_text);
  G_OBJECT_CLASS(fenk_number_pair_entry_parent_class)->finalize(object);
}

static void fenk_number_pair_entry_class_init(FenkNumberPairEntryClass *klass) {
  GObjectClass *object_class = G_OBJECT_CLASS(klass);
  object_class->set_property = pair_set_property;
  object_class->get_property = pair_get_property;
  object_class->finalize = pair_finalize;
  GTK_ENTRY_CLASS(klass)->activate = pair_activate;
  GTK_WIDGET_CLASS(klass)->focus_out_event = pair_focus_out;

  // Construct properties are set on every new entry, after the instance init, with these defaults
  // unless the caller gives others.
  auto construct = GParamFlags(G_PARAM_READWRITE | G_PARAM_CONSTRUCT | G_PARAM_STATIC_STRINGS);
  // These are not set at construction, so the instance init must give the fields the same values
  // as the defaults declared here.
  auto rw = GParamFlags(G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS);
  // GObject itself accepts any finite double; the valid range differs per entry and is applied in
  // pair_parse.
  auto install_double = [&](guint id, const char *name, const char *blurb, double def,
                            GParamFlags flags) {
    g_object_class_install_property(
        object_class, id,
        g_param_spec_double(name, name, blurb, -G_MAXDOUBLE, G_MAXDOUBLE, def, flags));
  };
  g_object_class_install_property(
      object_class, PROP_SEPARATORS,
      g_param_spec_string("separators", "Separators",
                          "Characters accepted between the numbers; the first is shown",
                          kDefaultSeparators, construct));
  g_object_class_install_property(
      object_class, PROP_ALLOW_SIMPLIFICATION,
      g_param_spec_boolean("allow-simplification", "Allow simplification",
                           "Show whole numbers reduced", FALSE, construct));
  install_double(PROP_MIN_VALID_VALUE, "min-valid-value", "Smallest number accepted",
                 G_MINDOUBLE, construct);
  install_double(PROP_MAX_VALID_VALUE, "max-valid-value", "Largest number accepted",
                 G_MAXDOUBLE, construct);
  install_double(PROP_LEFT_NUMBER, "left-number", "The left number", 1.0, rw);
  install_double(PROP_RIGHT_NUMBER, "right-number", "The right number", 1.0, rw);
  install_double(PROP_DEFAULT_LEFT_NUMBER, "default-left-number", "Left number by default",
                 1.0, rw);
  install_double(PROP_DEFAULT_RIGHT_NUMBER, "default-right-number", "Right number by default",
                 1.0, rw);
  install_double(PROP_RATIO, "ratio", "Left divided by right", 1.0, rw);
  // Explicit notify: setting the value it already has reports nothing. The other properties are
  // notified by g_object_set even when unchanged.
  g_object_class_install_property(
      object_class, PROP_USER_OVERRIDE,
      g_param_spec_boolean("user-override", "User override",
                           "Whether the user's numbers replace the defaults", FALSE,
                           GParamFlags(rw | G_PARAM_EXPLICIT_NOTIFY)));
  g_object_class_install_property(
      object_class, PROP_DEFAULT_TEXT,
      g_param_spec_string("default-text", "Default text", "Text shown for the defaults",
                          nullptr, rw));
  g_object_class_install_property(
      object_class, PROP_ASPECT,
      g_param_spec_enum("aspect", "Aspect", "Square, portrait or landscape",
                        FENK_TYPE_ASPECT_TYPE, FENK_ASPECT_SQUARE, rw));
  // Carries no numbers; handlers read them from the entry. The class handler runs before connected
  // ones.
  pair_signals[NUMBERS_CHANGED] = g_signal_new(
      "numbers-changed", G_TYPE_FROM_CLASS(klass), G_SIGNAL_RUN_FIRST,
      G_STRUCT_OFFSET(FenkNumberPairEntryClass, numbers_changed), nullptr, nullptr, nullptr,
      G_TYPE_NONE, 0);
}

static void fenk_number_pair_entry_init(FenkNumberPairEntry *entry) {
  entry->min_valid = G_MINDOUBLE;
  entry->max_valid = G_MAXDOUBLE;
  entry->left = entry->right = 1.0;
  entry->default_left = entry->default_right = 1.0;
  gtk_entry_set_width_chars(GTK_ENTRY(entry), 10);
  fenk_accessible_set_name(GTK_WIDGET(entry), nullptr, _("Two numbers, such as 4:3"));
  // Connected before the first pair_show, whose own text change is masked by the showing flag, so
  // a new entry does not count as edited.
  g_signal_connect(entry, "changed", G_CALLBACK(pair_text_changed), nullptr);
  pair_show(entry);
}

// Null or empty separators give the default set.
GtkWidget *fenk_number_pair_entry_new(const gchar *separators, gboolean allow_simplification,
                                      gdouble min_valid_value, gdouble max_valid_value) {
  return GTK_WIDGET(g_object_new(FENK_TYPE_NUMBER_PAIR_ENTRY, "separators", separators,
                                 "allow-simplification", allow_simplification,
                                 "min-valid-value", min_valid_value, "max-valid-value",
                                 max_valid_value, nullptr));
}

// The extra argument is the value returned when the check fails; a null entry fails it too, with a
// critical message logged.
#define CHECK_ENTRY(entry, ...) \
  g_return_val_if_fail(G_TYPE_CHECK_INSTANCE_TYPE(entry, FENK_TYPE_NUMBER_PAIR_ENTRY), __VA_ARGS__)
#define CHECK_ENTRY_VOID(entry) \
  g_return_if_fail(G_TYPE_CHECK_INSTANCE_TYPE(entry, FENK_TYPE_NUMBER_PAIR_ENTRY))

void fenk_number_pair_entry_set_default_values(FenkNumberPairEntry *entry, gdouble left,
                                               gdouble right) {
  CHECK_ENTRY_VOID(entry);
  GObject *object = G_OBJECT(entry);
  // Held around pair_store as well, so that property handlers find the defaults and the current
  // numbers both updated.
  g_object_freeze_notify(object);
  if (entry->default_left != left) {
    entry->default_left = left;
    g_object_notify(object, "default-left-number");
  }
  if (entry->default_right != right) {
    entry->default_right = right;
    g_object_notify(object, "default-right-number");
  }
  // With an override on, the new defaults are only remembered, until set_user_override turns it
  // off.
  if (!entry->user_override) pair_store(entry, left, right);
  g_object_thaw_notify(object);
  pair_show(entry);
}

void fenk_number_pair_entry_get_default_values(FenkNumberPairEntry *entry, gdouble *left,
                                               gdouble *right) {
  CHECK_ENTRY_VOID(entry);
  if (left) *left = entry->default_left;
  if (right) *right = entry->default_right;
}

// Neither checks the valid range nor turns the override on. Without an override, the next
// set_default_values replaces these numbers, and a default text stays on show in their place.
void fenk_number_pair_entry_set_values(FenkNumberPairEntry *entry, gdouble left, gdouble right) {
  CHECK_ENTRY_VOID(entry);
  pair_store(entry, left, right);
  pair_show(entry);
}

// Gives the stored pair, not text still being typed. Either pointer may be null.
void fenk_number_pair_entry_get_values(FenkNumberPairEntry *entry, gdouble *left,
                                       gdouble *right) {
  CHECK_ENTRY_VOID(entry);
  if (left) *left = entry->left;
  if (right) *right = entry->right;
}

void fenk_number_pair_entry_set_default_text(FenkNumberPairEntry *entry, const gchar *text) {
  CHECK_ENTRY_VOID(entry);
  g_free(entry->default_text);
  // Empty text is kept as null, so the entry shows its numbers again.
  entry->default_text = text && *text ? g_strdup(text) : nullptr;
  g_object_notify(G_OBJECT(entry), "default-text");
  pair_show(entry);
}

// The string stays the entry's own and is valid until the default text is next set or the entry is
// finalized.
const gchar *fenk_number_pair_entry_get_default_text(FenkNumberPairEntry *entry) {
  CHECK_ENTRY(entry, nullptr);
  return entry->default_text;
}

void fenk_number_pair_entry_set_ratio(FenkNumberPairEntry *entry, gdouble ratio) {
  CHECK_ENTRY_VOID(entry);
  // A ratio of 1.5 is stored as 1.5 and 1, not as 3 and 2; the pair held before is lost.
  fenk_number_pair_entry_set_values(entry, ratio, 1.0);
}

gdouble fenk_number_pair_entry_get_ratio(FenkNumberPairEntry *entry) {
  CHECK_ENTRY(entry, 1.0);
  // Callers can store a zero on the right, as only typed text is range-checked; the ratio then
  // reads as 1 instead of dividing by it.
  return entry->right != 0.0 ? entry->left / entry->right : 1.0;
}

void fenk_number_pair_entry_set_aspect(FenkNumberPairEntry *entry, FenkAspectType aspect) {
  CHECK_ENTRY_VOID(entry);
  double left = entry->left, right = entry->right;
  // From 4:3, square gives 4:4, portrait 3:4, and landscape leaves it alone. An equal pair has
  // nothing to swap, so it still reads as square after portrait or landscape is asked for.
  switch (aspect) {
    case FENK_ASPECT_SQUARE: right = left; break;
    case FENK_ASPECT_PORTRAIT: if (left > right) std::swap(left, right); break;
    case FENK_ASPECT_LANDSCAPE: if (left < right) std::swap(left, right); break;
    default: return;
  }
  fenk_number_pair_entry_set_values(entry, left, right);
}

FenkAspectType fenk_number_pair_entry_get_aspect(FenkNumberPairEntry *entry) {
  CHECK_ENTRY(entry, FENK_ASPECT_SQUARE);
  // An exact comparison, so a pair that differs only past the decimals shown is not square.
  if (entry->left > entry->right) return FENK_ASPECT_LANDSCAPE;
  if (entry->left < entry->right) return FENK_ASPECT_PORTRAIT;
  return FENK_ASPECT_SQUARE;
}

void fenk_number_pair_entry_set_user_override(FenkNumberPairEntry *entry,
                                              gboolean user_override) {
  CHECK_ENTRY_VOID(entry);
  // Reduced to TRUE or FALSE, as the comparison below would otherwise see a change between 1 and
  // some other non-zero value.
  user_override = user_override != FALSE;
  if (entry->user_override != user_override) {
    entry->user_override = user_override;
    g_object_notify(G_OBJECT(entry), "user-override");
  }
  // Also done when the override was off already, which undoes numbers put in by set_values.
  // Turning it on keeps the current numbers.
  if (!user_override) pair_store(entry, entry->default_left, entry->default_right);
  pair_show(entry);
}

gboolean fenk_number_pair_entry_get_user_override(FenkNumberPairEntry *entry) {
  CHECK_ENTRY(entry, FALSE);
  return entry->user_override;
}
