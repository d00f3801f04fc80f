// FenkEnumStore, FenkEnumComboBox and FenkEnumLabel: the values of an
// enumeration type, chosen or shown by their descriptions.
#include "fenkchoosers.h"
#include "fenkintl.h"
#include "fenkhold.h"

extern "C" {

// Turns the values of a GLib enumeration type into readable text and shows them as rows of a list
// store, in a combo box, or one at a time in a label. All three get their words from the function
// below, which returns a new string, or null for a value the type lacks. A store is filled once
// and holds a reference to the enumeration's class until it is finalized, as the label does. The
// combo box holds no class itself: it notes the type during construction, builds a store from it,
// and later reads the type back from its model.
gchar *fenk_enum_value_describe(GEnumClass *enum_class, gint value) {
  GEnumValue *enum_value = enum_class ? g_enum_get_value(enum_class, value) : nullptr;
  if (!enum_value) return nullptr;
  // The type's own description, in the user's language, where it has one;
  // else the nick reads best: "small-checks" becomes "Small checks".
  if (const gchar *described = fenk_enum_get_description(G_TYPE_FROM_CLASS(enum_class), value))
    return g_strdup(described);
  const gchar *source = enum_value->value_nick ? enum_value->value_nick : enum_value->value_name;
  gchar *text = g_strdup(source);
  // Going byte by byte does no harm to UTF-8, where the bytes of a longer character are never '-'
  // or '_'. For the same reason g_ascii_toupper below leaves a first letter outside ASCII as it
  // is.
  for (gchar *c = text; *c; c++)
    if (*c == '-' || *c == '_') *c = ' ';
  if (text[0]) text[0] = g_ascii_toupper(text[0]);
  return text;
}

// ----------------------------------------------------------- FenkEnumStore

G_DEFINE_TYPE(FenkEnumStore, fenk_enum_store, FENK_TYPE_INT_STORE)

// "enum-type" of the store, the combo box and the label: the name of the
// enumeration type, construction-only, for a UI file or GObject.new (GTK's
// builder reads no GType values, so the name is a string).
enum { PROP_0, PROP_ENUM_TYPE, PROP_ENUM_VALUE };

// G_TYPE_IS_ENUM also accepts G_TYPE_ENUM, the abstract base of all enumerations, which has no
// values to list.
static bool is_enumeration(GType type) { return G_TYPE_IS_ENUM(type) && type != G_TYPE_ENUM; }

// The enumeration a property value names; 0 for none or no enumeration.
static GType enum_type_named(const GValue *value) {
  const gchar *name = g_value_get_string(value);
  // Finds only types already registered with GObject: the enumeration's get_type function must
  // have run before its name is used here.
  GType type = name ? g_type_from_name(name) : 0;
  return is_enumeration(type) ? type : 0;
}

static void set_enum_type_name(GValue *value, GEnumClass *enum_class) {
  g_value_set_string(value, enum_class ? g_type_name(G_TYPE_FROM_CLASS(enum_class)) : nullptr);
}

// A construct-only property is set at every construction, with the null default when the caller
// names no type. The setters must therefore take null quietly, as enum_type_named does by
// returning 0. Each class installs a spec of its own, so each call makes a new one.
static GParamSpec *enum_type_pspec() {
  return g_param_spec_string("enum-type", "Enumeration type",
                             "The name of the enumeration type whose values are shown", nullptr,
                             GParamFlags(G_PARAM_READWRITE | G_PARAM_CONSTRUCT_ONLY |
                                         G_PARAM_STATIC_STRINGS));
}

static void fill_store(FenkEnumStore *store, GType enum_type, gint minimum, gint maximum);

static void fenk_enum_store_finalize(GObject *object) {
  FenkEnumStore *store = FENK_ENUM_STORE(object);
  // Null when the store was never filled; otherwise this is the reference taken in fill_store.
  if (store->enum_class) g_type_class_unref(store->enum_class);
  G_OBJECT_CLASS(fenk_enum_store_parent_class)->finalize(object);
}

static void fenk_enum_store_set_property(GObject *object, guint id, const GValue *value,
                                         GParamSpec *pspec) {
  if (id != PROP_ENUM_TYPE) {
    G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec);
    return;
  }
  // With no usable name the store stays empty and unfilled, so fenk_enum_store_fill can still fill
  // it later.
  if (GType type = enum_type_named(value))
    fill_store(FENK_ENUM_STORE(object), type, G_MININT, G_MAXINT);
}

static void fenk_enum_store_get_property(GObject *object, guint id, GValue *value,
                                         GParamSpec *pspec) {
  if (id != PROP_ENUM_TYPE) {
    G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec);
    return;
  }
  set_enum_type_name(value, FENK_ENUM_STORE(object)->enum_class);
}

static void fenk_enum_store_class_init(FenkEnumStoreClass *klass) {
  GObjectClass *object_class = G_OBJECT_CLASS(klass);
  object_class->finalize = fenk_enum_store_finalize;
  object_class->set_property = fenk_enum_store_set_property;
  object_class->get_property = fenk_enum_store_get_property;
  g_object_class_install_property(object_class, PROP_ENUM_TYPE, enum_type_pspec());
}

static void fenk_enum_store_init(FenkEnumStore *) {}

// The caller owns the new store; a type that is no enumeration gives null. The type isn't passed
// as a property, since that would fill the store with all the values, and the range would then
// come too late.
GtkListStore *fenk_enum_store_new_with_range(GType enum_type, gint minimum, gint maximum) {
  if (!is_enumeration(enum_type)) return nullptr;
  FenkEnumStore *store = FENK_ENUM_STORE(g_object_new(FENK_TYPE_ENUM_STORE, nullptr));
  fill_store(store, enum_type, minimum, maximum);
  return GTK_LIST_STORE(store);
}

// For a store made without a type. Both ends of the range belong to it: 1 to 2 out of the values
// 0, 1, 2, 3 gives two rows. On a store already filled this does nothing.
void fenk_enum_store_fill(FenkEnumStore *store, GType enum_type, gint minimum, gint maximum) {
  g_return_if_fail(FENK_IS_ENUM_STORE(store));
  if (is_enumeration(enum_type)) fill_store(store, enum_type, minimum, maximum);
}

// The values of enum_type within the range, each once, in the type's order.
static void fill_store(FenkEnumStore *store, GType enum_type, gint minimum, gint maximum) {
  // The class pointer doubles as the mark of a filled store, and it is set even when no value
  // falls within the range.
  if (store->enum_class) return;  // filled once
  store->enum_class = G_ENUM_CLASS(g_type_class_ref(enum_type));
  GtkListStore *list = GTK_LIST_STORE(store);
  for (guint i = 0; i < store->enum_class->n_values; i++) {
    gint value = store->enum_class->values[i].value;
    GtkTreeIter iter;
    // Aliases (two names of one value) give one row.
    if (value < minimum || value > maximum ||
        fenk_int_store_lookup_by_value(GTK_TREE_MODEL(list), value, &iter))
      continue;
    gchar *label = fenk_enum_value_describe(store->enum_class, value);
    // The first -1 is the position and appends the row, which keeps the type's order; the last one
    // ends the list of columns. The store copies the label, so it is freed below.
    gtk_list_store_insert_with_values(list, nullptr, -1, FENK_INT_STORE_VALUE, value,
                                      FENK_INT_STORE_LABEL, label, -1);
    g_free(label);
  }
}

// Names an icon for each row from the prefix and the value's nick: "fenk-check" and "small-checks"
// give "fenk-check-small-checks". A null prefix clears the names. The prefix isn't remembered, so
// this must come after the store is filled.
void fenk_enum_store_set_stock_prefix(FenkEnumStore *store, const gchar *stock_prefix) {
  g_return_if_fail(FENK_IS_ENUM_STORE(store));
  if (!store->enum_class) return;
  GtkTreeModel *model = GTK_TREE_MODEL(store);
  GtkTreeIter iter;
  for (gboolean more = gtk_tree_model_get_iter_first(model, &iter); more;
       more = gtk_tree_model_iter_next(model, &iter)) {
    gint value = 0;
    gtk_tree_model_get(model, &iter, FENK_INT_STORE_VALUE, &value, -1);
    // For a value with aliases GLib returns the first entry, the same one that gave the row its
    // label.
    GEnumValue *enum_value = g_enum_get_value(store->enum_class, value);
    gchar *icon = stock_prefix && enum_value
                      ? g_strconcat(stock_prefix, "-", enum_value->value_nick, nullptr)
                      : nullptr;
    gtk_list_store_set(GTK_LIST_STORE(store), &iter, FENK_INT_STORE_ICON_NAME, icon, -1);
    g_free(icon);
  }
}

// -------------------------------------------------------- FenkEnumComboBox

G_DEFINE_TYPE(FenkEnumComboBox, fenk_enum_combo_box, FENK_TYPE_INT_COMBO_BOX)

// Given an "enum-type" and no model: a store of all its values, the first
// one active, as fenk_enum_combo_box_new makes it.
static void fenk_enum_combo_box_set_property(GObject *object, guint id, const GValue *value,
                                             GParamSpec *pspec) {
  if (id != PROP_ENUM_TYPE) {
    G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec);
    return;
  }
  // The type is only noted here; fenk_enum_combo_box_constructed makes the store from it. An
  // unknown name leaves no note, and the box then gets no store of its own.
  if (GType type = enum_type_named(value))
    g_object_set_data(object, "fenk-enum-combo-box-type", GSIZE_TO_POINTER(type));
}

static void fenk_enum_combo_box_get_property(GObject *object, guint id, GValue *value,
                                             GParamSpec *pspec) {
  if (id != PROP_ENUM_TYPE) {
    G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec);
    return;
  }
  GtkTreeModel *model = gtk_combo_box_get_model(GTK_COMBO_BOX(object));
  // The model's type comes before the noted one, as the box may have been given a store of another
  // enumeration. The note answers when the model is gone or is no filled enum store.
  if (FENK_IS_ENUM_STORE(model) && FENK_ENUM_STORE(model)->enum_class) {
    set_enum_type_name(value, FENK_ENUM_STORE(model)->enum_class);
    return;
  }
  auto type = GType(GPOINTER_TO_SIZE(g_object_get_data(object, "fenk-enum-combo-box-type")));
  g_value_set_string(value, type ? g_type_name(type) : nullptr);
}

// The model goes with dispose; the enumeration it listed stays the box's.
static void fenk_enum_combo_box_dispose(GObject *object) {
  // The type must be read before chaining up, while the model is still there. Dispose can run more
  // than once: a later run finds no model and leaves the note as it is.
  GtkTreeModel *model = gtk_combo_box_get_model(GTK_COMBO_BOX(object));
  if (FENK_IS_ENUM_STORE(model) && FENK_ENUM_STORE(model)->enum_class)
    g_object_set_data(object, "fenk-enum-combo-box-type",
                      GSIZE_TO_POINTER(G_TYPE_FROM_CLASS(FENK_ENUM_STORE(model)->enum_class)));
  G_OBJECT_CLASS(fenk_enum_combo_box_parent_class)->dispose(object);
}

static void fenk_enum_combo_box_constructed(GObject *object) {
  GtkComboBox *combo = GTK_COMBO_BOX(object);
  auto type = GType(GPOINTER_TO_SIZE(g_object_get_data(object, "fenk-enum-combo-box-type")));
  // Worked out before the model is set, because the same test would fail afterwards, and the
  // result is needed again at the end. A model already on the box is left alone.
  bool own_store = type && !gtk_combo_box_get_model(combo);
  if (own_store) {
    GtkListStore *store = fenk_enum_store_new_with_range(type, G_MININT, G_MAXINT);
    gtk_combo_box_set_model(combo, GTK_TREE_MODEL(store));
    // The combo box holds its own reference by now, so the one from making the store is dropped.
    g_object_unref(store);
  }
  G_OBJECT_CLASS(fenk_enum_combo_box_parent_class)->constructed(object);
  // The first row is chosen only in a store made here; for a model from elsewhere the choice is
  // left as it is.
  if (own_store) gtk_combo_box_set_active(combo, 0);
}

static void fenk_enum_combo_box_class_init(FenkEnumComboBoxClass *klass) {
  GObjectClass *object_class = G_OBJECT_CLASS(klass);
  object_class->set_property = fenk_enum_combo_box_set_property;
  object_class->get_property = fenk_enum_combo_box_get_property;
  object_class->constructed = fenk_enum_combo_box_constructed;
  object_class->dispose = fenk_enum_combo_box_dispose;
  g_object_class_install_property(object_class, PROP_ENUM_TYPE, enum_type_pspec());
}

static void fenk_enum_combo_box_init(FenkEnumComboBox *) {}

// The caller keeps its own reference to the store and drops it when done, as
// fenk_enum_combo_box_new does.
GtkWidget *fenk_enum_combo_box_new_with_model(FenkEnumStore *enum_store) {
  g_return_val_if_fail(FENK_IS_ENUM_STORE(enum_store), nullptr);
  GtkWidget *combo = GTK_WIDGET(g_object_new(FENK_TYPE_ENUM_COMBO_BOX, "model", enum_store, nullptr));
  FenkHold hold(combo);  // choosing the first value emits on it
  gtk_combo_box_set_active(GTK_COMBO_BOX(combo), 0);
  return combo;
}

GtkWidget *fenk_enum_combo_box_new(GType enum_type) {
  if (!is_enumeration(enum_type)) return nullptr;
  // The class is referenced so that its lowest and highest value can be read; with those as the
  // range, no value is left out. The store takes a reference of its own while it is filled, so
  // this one can go right after.
  GEnumClass *enum_class = G_ENUM_CLASS(g_type_class_ref(enum_type));
  GtkListStore *store =
      fenk_enum_store_new_with_range(enum_type, enum_class->minimum, enum_class->maximum);
  g_type_class_unref(enum_class);
  GtkWidget *combo = fenk_enum_combo_box_new_with_model(FENK_ENUM_STORE(store));
  g_object_unref(store);
  return combo;
}

void fenk_enum_combo_box_set_stock_prefix(FenkEnumComboBox *combo_box, const gchar *stock_prefix) {
  g_return_if_fail(G_TYPE_CHECK_INSTANCE_TYPE(combo_box, FENK_TYPE_ENUM_COMBO_BOX));
  GtkTreeModel *model = gtk_combo_box_get_model(GTK_COMBO_BOX(combo_box));
  // A model of another kind has no enumeration to take nicks from, so the call then does nothing.
  if (FENK_IS_ENUM_STORE(model)) fenk_enum_store_set_stock_prefix(FENK_ENUM_STORE(model), stock_prefix);
}

// ----------------------------------------------------------- FenkEnumLabel

G_DEFINE_TYPE(FenkEnumLabel, fenk_enum_label, GTK_TYPE_LABEL)

static void fenk_enum_label_finalize(GObject *object) {
  FenkEnumLabel *label = FENK_ENUM_LABEL(object);
  if (label->enum_class) g_type_class_unref(label->enum_class);
  G_OBJECT_CLASS(fenk_enum_label_parent_class)->finalize(object);
}

static void fenk_enum_label_set_property(GObject *object, guint id, const GValue *value,
                                         GParamSpec *pspec) {
  FenkEnumLabel *label = FENK_ENUM_LABEL(object);
  switch (id) {
    case PROP_ENUM_TYPE: {
      GType type = enum_type_named(value);
      // The type is taken once, and the label starts by showing value 0. GObject sets
      // construct-only properties before ordinary ones, so an "enum-value" given along with the
      // type is applied afterwards and replaces that text.
      if (type && !label->enum_class) {
        label->enum_class = G_ENUM_CLASS(g_type_class_ref(type));
        fenk_enum_label_set_value(label, 0);
      }
      break;
    }
    case PROP_ENUM_VALUE: fenk_enum_label_set_value(label, g_value_get_int(value)); break;
    default: G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec);
  }
}

static void fenk_enum_label_get_property(GObject *object, guint id, GValue *value,
                                         GParamSpec *pspec) {
  FenkEnumLabel *label = FENK_ENUM_LABEL(object);
  switch (id) {
    case PROP_ENUM_TYPE:
      set_enum_type_name(value, label->enum_class);
      break;
    case PROP_ENUM_VALUE: g_value_set_int(value, label->value); break;
    default: G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec);
  }
}

static void fenk_enum_label_class_init(FenkEnumLabelClass *klass) {
  GObjectClass *object_class = G_OBJECT_CLASS(klass);
  object_class->finalize = fenk_enum_label_finalize;
  object_class->set_property = fenk_enum_label_set_property;
  object_class->get_property = fenk_enum_label_get_property;
  g_object_class_install_property(object_class, PROP_ENUM_TYPE, enum_type_pspec());
  // With G_PARAM_EXPLICIT_NOTIFY GObject sends no notification of its own for a set. It comes from
  // fenk_enum_label_set_value, and only when the value differs, so setting the same value twice
  // notifies once at most.
  g_object_class_install_property(
      object_class, PROP_ENUM_VALUE,
      g_param_spec_int("enum-value", "Value", "The value shown", G_MININT, G_MAXINT, 0,
                       GParamFlags(G_PARAM_READWRITE | G_PARAM_EXPLICIT_NOTIFY |
                                   G_PARAM_STATIC_STRINGS)));
}

static void fenk_enum_label_init(FenkEnumLabel *label) {
  // GtkLabel centres its text by default; 0 moves it to the start, as befits a value shown beside
  // its caption.
  gtk_label_set_xalign(GTK_LABEL(label), 0.0f);
}

GtkWidget *fenk_enum_label_new(GType enum_type, gint value) {
  g_return_val_if_fail(G_TYPE_IS_ENUM(enum_type), nullptr);
  FenkEnumLabel *label = FENK_ENUM_LABEL(g_object_new(FENK_TYPE_ENUM_LABEL, nullptr));
  // The class must be in place before the value is set, or the label would show the bare number
  // instead of its description. The reference is released in finalize.
  label->enum_class = G_ENUM_CLASS(g_type_class_ref(enum_type));
  fenk_enum_label_set_value(label, value);
  return GTK_WIDGET(label);
}

void fenk_enum_label_set_value(FenkEnumLabel *label, gint value) {
  g_return_if_fail(G_TYPE_CHECK_INSTANCE_TYPE(label, FENK_TYPE_ENUM_LABEL));
  // Only the notification depends on a change; the text is always set again. A new label is filled
  // with zeros, so its first value 0 counts as unchanged although no text has been shown yet.
  bool changed = label->value != value;
  label->value = value;
  if (changed) g_object_notify(G_OBJECT(label), "enum-value");
  gchar *text = fenk_enum_value_describe(label->enum_class, value);
  // A value the type lacks, or a label without a type, shows the number itself, such as "7".
  if (!text) text = g_strdup_printf("%d", value);
  gtk_label_set_text(GTK_LABEL(label), text);
  g_free(text);
}

}  // extern "C"
