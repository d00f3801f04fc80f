// FenkEnumStore, FenkEnumComboBox and FenkEnumLabel: the values of an
// enumeration type, chosen or shown by their descriptions.
#include "fenkchoosers.h"

extern "C" {

gchar *fenk_enum_value_describe(GEnumClass *enum_class, gint value) {
  GEnumValue *enum_value = enum_class ? g_enum_get_value(enum_class, value) : nullptr;
  if (!enum_value) return nullptr;
  // The nick reads best: "small-checks" becomes "Small checks".
  const gchar *source = enum_value->value_nick ? enum_value->value_nick : enum_value->value_name;
  gchar *text = g_strdup(source);
  for (gchar *c = text; *c; c++)
    if (*c == '-' || *c == '_') *c = ' ';
  if (text[0]) text[0] = g_ascii_toupper(text[0]);
  return text;
}

// ----------------------------------------------------------- FenkEnumStore

G_DEFINE_TYPE(FenkEnumStore, fenk_enum_store, FENK_TYPE_INT_STORE)

static void fenk_enum_store_finalize(GObject *object) {
  FenkEnumStore *store = FENK_ENUM_STORE(object);
  if (store->enum_class) g_type_class_unref(store->enum_class);
  G_OBJECT_CLASS(fenk_enum_store_parent_class)->finalize(object);
}

static void fenk_enum_store_class_init(FenkEnumStoreClass *klass) {
  G_OBJECT_CLASS(klass)->finalize = fenk_enum_store_finalize;
}

static void fenk_enum_store_init(FenkEnumStore *) {}

GtkListStore *fenk_enum_store_new_with_range(GType enum_type, gint minimum, gint maximum) {
  if (!G_TYPE_IS_ENUM(enum_type) || enum_type == G_TYPE_ENUM) return nullptr;
  FenkEnumStore *store = FENK_ENUM_STORE(g_object_new(FENK_TYPE_ENUM_STORE, nullptr));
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
    gtk_list_store_insert_with_values(list, nullptr, -1, FENK_INT_STORE_VALUE, value,
                                      FENK_INT_STORE_LABEL, label, -1);
    g_free(label);
  }
  return list;
}

void fenk_enum_store_set_stock_prefix(FenkEnumStore *store, const gchar *stock_prefix) {
  g_return_if_fail(FENK_IS_ENUM_STORE(store));
  if (!store->enum_class) return;
  GtkTreeModel *model = GTK_TREE_MODEL(store);
  GtkTreeIter iter;
  for (gboolean more = gtk_tree_model_get_iter_first(model, &iter); more;
       more = gtk_tree_model_iter_next(model, &iter)) {
    gint value = 0;
    gtk_tree_model_get(model, &iter, FENK_INT_STORE_VALUE, &value, -1);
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

static void fenk_enum_combo_box_class_init(FenkEnumComboBoxClass *) {}
static void fenk_enum_combo_box_init(FenkEnumComboBox *) {}

GtkWidget *fenk_enum_combo_box_new_with_model(FenkEnumStore *enum_store) {
  g_return_val_if_fail(FENK_IS_ENUM_STORE(enum_store), nullptr);
  GtkWidget *combo = GTK_WIDGET(g_object_new(FENK_TYPE_ENUM_COMBO_BOX, "model", enum_store, nullptr));
  gtk_combo_box_set_active(GTK_COMBO_BOX(combo), 0);
  return combo;
}

GtkWidget *fenk_enum_combo_box_new(GType enum_type) {
  if (!G_TYPE_IS_ENUM(enum_type) || enum_type == G_TYPE_ENUM) return nullptr;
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
  if (FENK_IS_ENUM_STORE(model)) fenk_enum_store_set_stock_prefix(FENK_ENUM_STORE(model), stock_prefix);
}

// ----------------------------------------------------------- FenkEnumLabel

G_DEFINE_TYPE(FenkEnumLabel, fenk_enum_label, GTK_TYPE_LABEL)

static void fenk_enum_label_finalize(GObject *object) {
  FenkEnumLabel *label = FENK_ENUM_LABEL(object);
  if (label->enum_class) g_type_class_unref(label->enum_class);
  G_OBJECT_CLASS(fenk_enum_label_parent_class)->finalize(object);
}

static void fenk_enum_label_class_init(FenkEnumLabelClass *klass) {
  G_OBJECT_CLASS(klass)->finalize = fenk_enum_label_finalize;
}

static void fenk_enum_label_init(FenkEnumLabel *label) {
  gtk_label_set_xalign(GTK_LABEL(label), 0.0f);
}

GtkWidget *fenk_enum_label_new(GType enum_type, gint value) {
  g_return_val_if_fail(G_TYPE_IS_ENUM(enum_type), nullptr);
  FenkEnumLabel *label = FENK_ENUM_LABEL(g_object_new(FENK_TYPE_ENUM_LABEL, nullptr));
  label->enum_class = G_ENUM_CLASS(g_type_class_ref(enum_type));
  fenk_enum_label_set_value(label, value);
  return GTK_WIDGET(label);
}

void fenk_enum_label_set_value(FenkEnumLabel *label, gint value) {
  g_return_if_fail(G_TYPE_CHECK_INSTANCE_TYPE(label, FENK_TYPE_ENUM_LABEL));
  gchar *text = fenk_enum_value_describe(label->enum_class, value);
  if (!text) text = g_strdup_printf("%d", value);
  gtk_label_set_text(GTK_LABEL(label), text);
  g_free(text);
}

}  // extern "C"
