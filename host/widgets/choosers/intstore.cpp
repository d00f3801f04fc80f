// FenkIntStore: labelled integers (and an icon name) in a list store.
#include "intcombo.h"

extern "C" {

G_DEFINE_TYPE(FenkIntStore, fenk_int_store, GTK_TYPE_LIST_STORE)

static void fenk_int_store_class_init(FenkIntStoreClass *) {}

static void fenk_int_store_init(FenkIntStore *store) {
  GType types[FENK_INT_STORE_NUM_COLUMNS] = {G_TYPE_INT, G_TYPE_STRING, G_TYPE_STRING};
  gtk_list_store_set_column_types(GTK_LIST_STORE(store), FENK_INT_STORE_NUM_COLUMNS, types);
}

GtkListStore *fenk_int_store_new(void) {
  return GTK_LIST_STORE(g_object_new(FENK_TYPE_INT_STORE, nullptr));
}

GType fenk_int_store_column_type(gint column) {
  return column == FENK_INT_STORE_VALUE ? G_TYPE_INT : G_TYPE_STRING;
}

gboolean fenk_int_store_has_column(GtkTreeModel *model, gint column) {
  return model && gtk_tree_model_get_n_columns(model) > column &&
         gtk_tree_model_get_column_type(model, column) == fenk_int_store_column_type(column);
}

gint fenk_int_store_find_value(GtkTreeModel *model, gint value, GtkTreeIter *iter) {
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
  return fenk_int_store_find_value(model, value, iter) >= 0;
}

}  // extern "C"
