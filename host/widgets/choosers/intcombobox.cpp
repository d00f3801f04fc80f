// FenkIntComboBox: a combo box that shows labelled integers by label and
// is read and set by value; of many rows, it opens its long list
// (intcombolonglist.cpp) in place of GTK's menu.
#include <cstdarg>
#include <vector>

#include <gobject/gvaluecollector.h>

#include "fenkdisposed.h"
#include "fenkhold.h"
#include "intcombo.h"

G_DEFINE_TYPE_WITH_PRIVATE(FenkIntComboBox, fenk_int_combo_box, GTK_TYPE_COMBO_BOX)

enum { PROP_0, PROP_MODEL };

FenkIntComboBoxPrivate *priv_of(FenkIntComboBox *combo) {
  return static_cast<FenkIntComboBoxPrivate *>(fenk_int_combo_box_get_instance_private(combo));
}

static gboolean has_value_column(GtkTreeModel *model) {
  return has_int_store_column(model, FENK_INT_STORE_VALUE);
}

bool ask_sensitive(FenkIntComboBox *combo, GtkTreeModel *model, GtkTreeIter *iter) {
  if (!priv_of(combo)->sensitivity_func || !has_value_column(model)) return true;
  gint value = 0;
  gtk_tree_model_get(model, iter, FENK_INT_STORE_VALUE, &value, -1);
  FenkHold hold(combo);
  priv_of(combo)->asking++;
  const bool sensitive = priv_of(combo)->sensitivity_func(value, priv_of(combo)->sensitivity_data);
  priv_of(combo)->asking--;
  return sensitive;
}

// The cells of a row, set from the model whatever its columns: its label,
// its icon and its sensitivity. Set on the label cell, the last one packed,
// so that the function is asked once per row.
static void show_row(GtkCellLayout *, GtkCellRenderer *, GtkTreeModel *model, GtkTreeIter *iter,
                     gpointer data) {
  FenkIntComboBox *combo = FENK_INT_COMBO_BOX(data);
  if (fenk_object_is_disposed(combo)) return;
  const gboolean sensitive = ask_sensitive(combo, model, iter);
  gchar *icon = nullptr;
  if (has_int_store_column(model, FENK_INT_STORE_ICON_NAME))
    gtk_tree_model_get(model, iter, FENK_INT_STORE_ICON_NAME, &icon, -1);
  gchar *label = row_label(model, iter);
  g_object_set(priv_of(combo)->icon_cell, "icon-name", icon, "sensitive", sensitive, nullptr);
  g_object_set(priv_of(combo)->label_cell, "text", label, "sensitive", sensitive, nullptr);
  g_free(label);
  g_free(icon);
}

static gboolean destroy_when_asked(gpointer data) {
  auto *combo = FENK_INT_COMBO_BOX(data);
  GtkWidget *parent = priv_of(combo)->kept_parent;
  priv_of(combo)->kept_parent = nullptr;
  gtk_widget_destroy(GTK_WIDGET(combo));
  if (parent) g_object_unref(parent);
  g_object_unref(combo);
  return G_SOURCE_REMOVE;
}

static void fenk_int_combo_box_set_property(GObject *object, guint id, const GValue *value,
                                            GParamSpec *pspec) {
  if (id == PROP_MODEL)
    long_list_set_model(FENK_INT_COMBO_BOX(object), GTK_TREE_MODEL(g_value_get_object(value)));
  else
    G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec);
}

static void fenk_int_combo_box_get_property(GObject *object, guint id, GValue *value,
                                            GParamSpec *pspec) {
  if (id == PROP_MODEL)
    g_value_set_object(value, gtk_combo_box_get_model(GTK_COMBO_BOX(object)));
  else
    G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec);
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
  long_list_attach(combo);
  GtkCellLayout *layout = GTK_CELL_LAYOUT(object);
  priv_of(combo)->icon_cell = gtk_cell_renderer_pixbuf_new();
  gtk_cell_layout_pack_start(layout, priv_of(combo)->icon_cell, FALSE);
  priv_of(combo)->label_cell = gtk_cell_renderer_text_new();
  gtk_cell_layout_pack_start(layout, priv_of(combo)->label_cell, TRUE);
  gtk_cell_layout_set_cell_data_func(layout, priv_of(combo)->label_cell, show_row, combo, nullptr);
}

// Drops the sensitivity function; its destroy runs at most once because the
// fields are cleared before it is called.
static void clear_sensitivity(FenkIntComboBox *combo) {
  GDestroyNotify destroy = priv_of(combo)->sensitivity_destroy;
  gpointer data = priv_of(combo)->sensitivity_data;
  priv_of(combo)->sensitivity_func = nullptr;
  priv_of(combo)->sensitivity_data = nullptr;
  priv_of(combo)->sensitivity_destroy = nullptr;
  if (destroy) destroy(data);
}

static void fenk_int_combo_box_dispose(GObject *object) {
  FenkIntComboBox *combo = FENK_INT_COMBO_BOX(object);
  if (priv_of(combo)->asking > 0) {
    // Destroyed by its own sensitivity function: the toolkit's code that
    // asked still uses the combo box, so the destroy runs from the main
    // loop. The parent stays alive until the combo box has left it.
    if (!priv_of(combo)->kept_parent) {
      GtkWidget *parent = gtk_widget_get_parent(GTK_WIDGET(combo));
      priv_of(combo)->kept_parent = parent ? GTK_WIDGET(g_object_ref(parent)) : nullptr;
      g_idle_add(destroy_when_asked, g_object_ref(combo));
    }
    return;
  }
  FenkIntComboBoxPrivate *priv = priv_of(combo);
  if (!fenk_object_is_disposed(object))
    priv->destroyed_with_active = fenk_int_combo_box_get_active(combo, &priv->destroyed_active);
  fenk_object_mark_disposed(object);
  clear_sensitivity(combo);
  long_list_dispose(combo);
  G_OBJECT_CLASS(fenk_int_combo_box_parent_class)->dispose(object);
}

// The long list closes with the box: when it is no longer shown (its window
// hidden, the box taken out of it) or no longer sensitive.
static void int_combo_box_unmap(GtkWidget *widget) {
  long_list_close(FENK_INT_COMBO_BOX(widget));
  GTK_WIDGET_CLASS(fenk_int_combo_box_parent_class)->unmap(widget);
}

static void int_combo_box_state_flags_changed(GtkWidget *widget, GtkStateFlags previous) {
  if (!gtk_widget_is_sensitive(widget)) long_list_close(FENK_INT_COMBO_BOX(widget));
  if (auto chain = GTK_WIDGET_CLASS(fenk_int_combo_box_parent_class)->state_flags_changed)
    chain(widget, previous);
}

static void fenk_int_combo_box_class_init(FenkIntComboBoxClass *klass) {
  GtkWidgetClass *widget_class = GTK_WIDGET_CLASS(klass);
  widget_class->unmap = int_combo_box_unmap;
  widget_class->state_flags_changed = int_combo_box_state_flags_changed;
  GObjectClass *object_class = G_OBJECT_CLASS(klass);
  object_class->constructed = fenk_int_combo_box_constructed;
  object_class->dispose = fenk_int_combo_box_dispose;
  object_class->set_property = fenk_int_combo_box_set_property;
  object_class->get_property = fenk_int_combo_box_get_property;
  g_object_class_override_property(object_class, PROP_MODEL, "model");
  g_signal_override_class_handler("popup", FENK_TYPE_INT_COMBO_BOX, G_CALLBACK(long_list_popup));
}

static void fenk_int_combo_box_init(FenkIntComboBox *) {}

GtkWidget *fenk_int_combo_box_new(void) {
  return GTK_WIDGET(g_object_new(FENK_TYPE_INT_COMBO_BOX, nullptr));
}

gboolean fenk_int_combo_box_can_add_rows(FenkIntComboBox *combo_box) {
  g_return_val_if_fail(FENK_IS_INT_COMBO_BOX(combo_box), FALSE);
  GtkTreeModel *model = gtk_combo_box_get_model(GTK_COMBO_BOX(combo_box));
  return GTK_IS_LIST_STORE(model) && has_value_column(model) &&
         has_int_store_column(model, FENK_INT_STORE_LABEL);
}

// The row goes in with its values: inserted empty and then set, it would
// also be reported changed, and every view of the model redraws it.
// The value read for a pair is of the type the caller passes: for the
// integer store's columns their own, whatever the model set from outside
// holds there, so a column of another type ends the row unread.
static void insert_row(FenkIntComboBox *combo_box, gint position, va_list pairs) {
  GtkTreeModel *model = gtk_combo_box_get_model(GTK_COMBO_BOX(combo_box));
  if (!GTK_IS_LIST_STORE(model)) {
    g_warning("%s: the combo box's model is no list store", G_STRFUNC);
    return;
  }
  const gint n_columns = gtk_tree_model_get_n_columns(model);
  std::vector<gint> columns;
  std::vector<GValue> values;
  values.reserve(n_columns);
  for (gint column = va_arg(pairs, gint); column != -1; column = va_arg(pairs, gint)) {
    if (column < 0 || column >= n_columns) {
      g_warning("%s: invalid column number %d", G_STRFUNC, column);
      break;
    }
    const GType type = gtk_tree_model_get_column_type(model, column);
    if (column < FENK_INT_STORE_NUM_COLUMNS && type != int_store_column_type(column)) {
      g_warning("%s: column %d holds %s, not %s", G_STRFUNC, column, g_type_name(type),
                g_type_name(int_store_column_type(column)));
      break;
    }
    GValue value = G_VALUE_INIT;
    gchar *error = nullptr;
    G_VALUE_COLLECT_INIT(&value, type, pairs, 0, &error);
    if (error) {
      g_warning("%s: %s", G_STRFUNC, error);
      g_free(error);
      break;
    }
    columns.push_back(column);
    values.push_back(value);
  }
  // As gtk_list_store_set: after a bad column the row keeps the values
  // before it.
  GtkTreeIter iter;
  gtk_list_store_insert_with_valuesv(GTK_LIST_STORE(model), &iter, position, columns.data(),
                                     values.data(), gint(values.size()));
  for (GValue &value : values) g_value_unset(&value);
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
  const gint index = model ? find_value(model, value, &iter) : -1;
  if (index < 0) return FALSE;
  // By its index: the row's path is that (only the top level is searched)
  // and GTK finds no path from the iterator for it.
  gtk_combo_box_set_active(GTK_COMBO_BOX(combo_box), index);
  return TRUE;
}

gboolean fenk_int_combo_box_get_active(FenkIntComboBox *combo_box, gint *value) {
  g_return_val_if_fail(FENK_IS_INT_COMBO_BOX(combo_box), FALSE);
  g_return_val_if_fail(value != nullptr, FALSE);
  if (fenk_object_is_disposed(combo_box)) {
    *value = priv_of(combo_box)->destroyed_active;
    return priv_of(combo_box)->destroyed_with_active;
  }
  GtkTreeModel *model = gtk_combo_box_get_model(GTK_COMBO_BOX(combo_box));
  GtkTreeIter iter;
  if (!model) return FALSE;
  const ValueReader rows(model);
  if (!rows.holds_values() || !gtk_combo_box_get_active_iter(GTK_COMBO_BOX(combo_box), &iter))
    return FALSE;
  *value = rows.value(&iter);
  return TRUE;
}

void fenk_int_combo_box_popdown(FenkIntComboBox *combo_box) {
  g_return_if_fail(FENK_IS_INT_COMBO_BOX(combo_box));
  FenkIntComboBoxPrivate *priv = priv_of(combo_box);
  if (priv->popup && gtk_widget_get_visible(priv->popup))
    long_list_close(combo_box);
  else
    gtk_combo_box_popdown(GTK_COMBO_BOX(combo_box));
}

void fenk_int_combo_box_set_sensitivity(FenkIntComboBox *combo_box, FenkIntSensitivityFunc func,
                                        gpointer data, GDestroyNotify destroy) {
  g_return_if_fail(FENK_IS_INT_COMBO_BOX(combo_box));
  clear_sensitivity(combo_box);
  priv_of(combo_box)->sensitivity_func = func;
  priv_of(combo_box)->sensitivity_data = data;
  priv_of(combo_box)->sensitivity_destroy = destroy;
  gtk_widget_queue_draw(GTK_WIDGET(combo_box));
}

GtkCellRenderer *fenk_int_combo_box_get_label_cell(FenkIntComboBox *combo_box) {
  g_return_val_if_fail(FENK_IS_INT_COMBO_BOX(combo_box), nullptr);
  return priv_of(combo_box)->label_cell;
}

