// FenkIntStore: labelled integers in a list store, and what reads the
// store's layout from any model a combo box is given.
#include "intcombo.h"

// Sets up a GtkListStore with one integer column and two string columns, and reads that layout
// from a GtkTreeModel of some other kind too. Searches by value go through find_value, while the
// column checks and row_label look at a model's column count and types before reading a cell.
G_DEFINE_TYPE(FenkIntStore, fenk_int_store, GTK_TYPE_LIST_STORE)

static void fenk_int_store_class_init(FenkIntStoreClass *) {}

static void fenk_int_store_init(FenkIntStore *store) {
  GType types[FENK_INT_STORE_NUM_COLUMNS] = {G_TYPE_INT, G_TYPE_STRING, G_TYPE_STRING};
  gtk_list_store_set_column_types(GTK_LIST_STORE(store), FENK_INT_STORE_NUM_COLUMNS, types);
}

GtkListStore *fenk_int_store_new(void) {
  return GTK_LIST_STORE(g_object_new(FENK_TYPE_INT_STORE, nullptr));
}

// Walks the rows in order, so the first of several equal values wins: in 5, 7, 7 a search for 7
// returns 1 and leaves iter on that row. On -1 iter names no match and must not be used.
gint find_value(GtkTreeModel *model, gint value, GtkTreeIter *iter) {
  const ValueReader rows(model);
  if (!rows.holds_values()) return -1;
  gint index = 0;
  for (bool more = rows.first(iter); more; more = rows.next(iter), index++)
    if (rows.value(iter) == value) return index;
  return -1;
}

gboolean fenk_int_store_lookup_by_value(GtkTreeModel *model, gint value, GtkTreeIter *iter) {
  g_return_val_if_fail(GTK_IS_TREE_MODEL(model), FALSE);
  g_return_val_if_fail(iter != nullptr, FALSE);
  return find_value(model, value, iter) >= 0;
}

GType int_store_column_type(gint column) {
  return column == FENK_INT_STORE_VALUE ? G_TYPE_INT : G_TYPE_STRING;
}

gboolean has_int_store_column(GtkTreeModel *model, gint column) {
  return model && gtk_tree_model_get_n_columns(model) > column &&
         gtk_tree_model_get_column_type(model, column) == int_store_column_type(column);
}

// Returns a new string that the caller frees, or null if the model has no label column or its type
// can't be turned into text. An integer label of 12, for example, comes back as "12".
gchar *row_label(GtkTreeModel *model, GtkTreeIter *iter) {
  if (gtk_tree_model_get_n_columns(model) <= FENK_INT_STORE_LABEL) return nullptr;
  const GType type = gtk_tree_model_get_column_type(model, FENK_INT_STORE_LABEL);
  gchar *label = nullptr;
  if (type == G_TYPE_STRING) {
    gtk_tree_model_get(model, iter, FENK_INT_STORE_LABEL, &label, -1);
  } else if (g_value_type_transformable(type, G_TYPE_STRING)) {
    GValue value = G_VALUE_INIT, text = G_VALUE_INIT;
    gtk_tree_model_get_value(model, iter, FENK_INT_STORE_LABEL, &value);
    g_value_init(&text, G_TYPE_STRING);
    if (g_value_transform(&value, &text)) label = g_value_dup_string(&text);
    g_value_unset(&text);
    g_value_unset(&value);
  }
  return label;
}

