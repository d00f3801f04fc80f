// FenkIntStore and FenkIntComboBox: labelled integers in a list store, and
// a combo box that shows them by label and is read and set by value.
#include <cstdarg>

#include "fenkchoosers.h"
#include "fenkdisposed.h"
#include "fenkhold.h"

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

gboolean fenk_int_store_lookup_by_value(GtkTreeModel *model, gint value, GtkTreeIter *iter) {
  g_return_val_if_fail(GTK_IS_TREE_MODEL(model), FALSE);
  g_return_val_if_fail(iter != nullptr, FALSE);
  // Any model may arrive here; only an int column 0 holds values.
  if (gtk_tree_model_get_n_columns(model) < 1 ||
      gtk_tree_model_get_column_type(model, FENK_INT_STORE_VALUE) != G_TYPE_INT)
    return FALSE;
  for (gboolean more = gtk_tree_model_get_iter_first(model, iter); more;
       more = gtk_tree_model_iter_next(model, iter)) {
    gint row_value = 0;
    gtk_tree_model_get(model, iter, FENK_INT_STORE_VALUE, &row_value, -1);
    if (row_value == value) return TRUE;
  }
  return FALSE;
}

G_DEFINE_TYPE(FenkIntComboBox, fenk_int_combo_box, GTK_TYPE_COMBO_BOX)

static gboolean has_value_column(GtkTreeModel *model) {
  return model && gtk_tree_model_get_n_columns(model) > FENK_INT_STORE_VALUE &&
         gtk_tree_model_get_column_type(model, FENK_INT_STORE_VALUE) == G_TYPE_INT;
}

// Set on the label cell, the last one packed: the cell area applies it after
// both cells' attributes, so the function is asked once per row. It is
// asked from within the toolkit's layout and drawing, which go on with the
// combo box's area and model afterwards: a destroy that the function asks
// for (of the combo box or of its window) waits until it has answered (see
// dispose).
static void row_sensitivity(GtkCellLayout *, GtkCellRenderer *, GtkTreeModel *model,
                            GtkTreeIter *iter, gpointer data) {
  FenkIntComboBox *combo = FENK_INT_COMBO_BOX(data);
  if (fenk_object_is_disposed(combo)) return;
  gboolean sensitive = TRUE;
  if (combo->sensitivity_func && has_value_column(model)) {
    gint value = 0;
    gtk_tree_model_get(model, iter, FENK_INT_STORE_VALUE, &value, -1);
    FenkHold hold(combo);
    combo->asking++;
    sensitive = combo->sensitivity_func(value, combo->sensitivity_data);
    combo->asking--;
  }
  g_object_set(combo->icon_cell, "sensitive", sensitive, nullptr);
  g_object_set(combo->label_cell, "sensitive", sensitive, nullptr);
}

static gboolean destroy_when_asked(gpointer data) {
  auto *combo = FENK_INT_COMBO_BOX(data);
  GtkWidget *parent = combo->kept_parent;
  combo->kept_parent = nullptr;
  gtk_widget_destroy(GTK_WIDGET(combo));
  if (parent) g_object_unref(parent);
  g_object_unref(combo);
  return G_SOURCE_REMOVE;
}

static void fenk_int_combo_box_constructed(GObject *object) {
  G_OBJECT_CLASS(fenk_int_combo_box_parent_class)->constructed(object);
  FenkIntComboBox *combo = FENK_INT_COMBO_BOX(object);
  GtkComboBox *box = GTK_COMBO_BOX(object);
  if (!gtk_combo_box_get_model(box)) {
    GtkListStore *store = fenk_int_store_new();
    gtk_combo_box_set_model(box, GTK_TREE_MODEL(store));
    g_object_unref(store);
  }
  GtkCellLayout *layout = GTK_CELL_LAYOUT(object);
  combo->icon_cell = gtk_cell_renderer_pixbuf_new();
  gtk_cell_layout_pack_start(layout, combo->icon_cell, FALSE);
  gtk_cell_layout_set_attributes(layout, combo->icon_cell, "icon-name",
                                 FENK_INT_STORE_ICON_NAME, nullptr);
  combo->label_cell = gtk_cell_renderer_text_new();
  gtk_cell_layout_pack_start(layout, combo->label_cell, TRUE);
  gtk_cell_layout_set_attributes(layout, combo->label_cell, "text", FENK_INT_STORE_LABEL,
                                 nullptr);
  gtk_cell_layout_set_cell_data_func(layout, combo->label_cell, row_sensitivity, combo,
                                     nullptr);
}

// Drops the sensitivity function; its destroy runs at most once because the
// fields are cleared before it is called.
static void clear_sensitivity(FenkIntComboBox *combo) {
  GDestroyNotify destroy = combo->sensitivity_destroy;
  gpointer data = combo->sensitivity_data;
  combo->sensitivity_func = nullptr;
  combo->sensitivity_data = nullptr;
  combo->sensitivity_destroy = nullptr;
  if (destroy) destroy(data);
}

static void fenk_int_combo_box_dispose(GObject *object) {
  FenkIntComboBox *combo = FENK_INT_COMBO_BOX(object);
  if (combo->asking > 0) {
    // Destroyed by its own sensitivity function: the toolkit's code that
    // asked still uses the combo box, so the destroy runs from the main
    // loop. The parent stays alive until the combo box has left it.
    if (!combo->kept_parent) {
      GtkWidget *parent = gtk_widget_get_parent(GTK_WIDGET(combo));
      combo->kept_parent = parent ? GTK_WIDGET(g_object_ref(parent)) : nullptr;
      g_idle_add(destroy_when_asked, g_object_ref(combo));
    }
    return;
  }
  fenk_object_mark_disposed(object);
  clear_sensitivity(combo);
  G_OBJECT_CLASS(fenk_int_combo_box_parent_class)->dispose(object);
}

static void fenk_int_combo_box_class_init(FenkIntComboBoxClass *klass) {
  GObjectClass *object_class = G_OBJECT_CLASS(klass);
  object_class->constructed = fenk_int_combo_box_constructed;
  object_class->dispose = fenk_int_combo_box_dispose;
}

static void fenk_int_combo_box_init(FenkIntComboBox *) {}

GtkWidget *fenk_int_combo_box_new(void) {
  return GTK_WIDGET(g_object_new(FENK_TYPE_INT_COMBO_BOX, nullptr));
}

static void insert_row(FenkIntComboBox *combo_box, gint position, va_list pairs) {
  GtkTreeModel *model = gtk_combo_box_get_model(GTK_COMBO_BOX(combo_box));
  // A model set from outside may be no list store: nothing to add to.
  if (!GTK_IS_LIST_STORE(model)) return;
  GtkTreeIter iter;
  gtk_list_store_insert(GTK_LIST_STORE(model), &iter, position);
  gtk_list_store_set_valist(GTK_LIST_STORE(model), &iter, pairs);
}

void fenk_int_combo_box_append(FenkIntComboBox *combo_box, ...) {
  g_return_if_fail(FENK_IS_INT_COMBO_BOX(combo_box));
  va_list pairs;
  va_start(pairs, combo_box);
  insert_row(combo_box, -1, pairs);
  va_end(pairs);
}

void fenk_int_combo_box_prepend(FenkIntComboBox *combo_box, ...) {
  g_return_if_fail(FENK_IS_INT_COMBO_BOX(combo_box));
  va_list pairs;
  va_start(pairs, combo_box);
  insert_row(combo_box, 0, pairs);
  va_end(pairs);
}

gboolean fenk_int_combo_box_set_active(FenkIntComboBox *combo_box, gint value) {
  g_return_val_if_fail(FENK_IS_INT_COMBO_BOX(combo_box), FALSE);
  GtkTreeModel *model = gtk_combo_box_get_model(GTK_COMBO_BOX(combo_box));
  GtkTreeIter iter;
  if (!model || !fenk_int_store_lookup_by_value(model, value, &iter)) return FALSE;
  gtk_combo_box_set_active_iter(GTK_COMBO_BOX(combo_box), &iter);
  return TRUE;
}

gboolean fenk_int_combo_box_get_active(FenkIntComboBox *combo_box, gint *value) {
  g_return_val_if_fail(FENK_IS_INT_COMBO_BOX(combo_box), FALSE);
  g_return_val_if_fail(value != nullptr, FALSE);
  GtkTreeModel *model = gtk_combo_box_get_model(GTK_COMBO_BOX(combo_box));
  GtkTreeIter iter;
  if (!has_value_column(model) || !gtk_combo_box_get_active_iter(GTK_COMBO_BOX(combo_box), &iter))
    return FALSE;
  gtk_tree_model_get(model, &iter, FENK_INT_STORE_VALUE, value, -1);
  return TRUE;
}

void fenk_int_combo_box_set_sensitivity(FenkIntComboBox *combo_box, FenkIntSensitivityFunc func,
                                        gpointer data, GDestroyNotify destroy) {
  g_return_if_fail(FENK_IS_INT_COMBO_BOX(combo_box));
  clear_sensitivity(combo_box);
  combo_box->sensitivity_func = func;
  combo_box->sensitivity_data = data;
  combo_box->sensitivity_destroy = destroy;
  gtk_widget_queue_draw(GTK_WIDGET(combo_box));
}

}  // extern "C"
