// FenkIntComboBox's parts, internal to it: what the box keeps, the store's
// rows read by value (intstore.cpp), the box's own rows (intcombobox.cpp) and
// its long list (longlist.cpp).
#ifndef FENK_INT_COMBO_H
#define FENK_INT_COMBO_H

#include "fenkchoosers.h"

// A combo box of more rows than a menu serves (GTK's menu also makes and
// drops its items in time that grows with the square of the rows) opens a
// list with a search entry instead, and keeps no menu of them where GTK's
// list mode may be used (fenkinternals.h).
constexpr gint long_list_min_rows = 257;

struct FenkIntComboBoxPrivate {
  GtkCellRenderer *icon_cell, *label_cell;
  FenkIntSensitivityFunc sensitivity_func;
  gpointer sensitivity_data;
  GDestroyNotify sensitivity_destroy;
  gint asking;             // sensitivity calls under way
  GtkWidget *kept_parent;  // held while a destroy waits for them
  gboolean long_list;
  gboolean button_hooked;  // GTK's inner button opens the long list
  GtkGesture *press;  // else a press caught before it reaches GTK's button
  GtkWidget *popup;   // the long list's window, made when first opened
  GtkWidget *search;  // its entry
  GtkWidget *list;    // its FenkRowList: the model's rows while open, or a search's
  GtkTreeModel *search_rows;  // the rows whose label holds the search text, while there is one
  gchar *folded_search;  // the entry's text, case folded
  GtkTreeModel *searched_model;  // compared only: the model of the last search
  gboolean searched_strings;     // whether its label column holds strings
  gulong model_row_inserted;
  GtkTreeModel *watched_model;  // whose "row-inserted" is watched
  // The active value when the box was destroyed (its model goes with it).
  gboolean destroyed_with_active;
  gint destroyed_active;
};

// Rows' values read straight through the model's interface, looked up once:
// the public calls check the model's type and collect their arguments at
// every call, which was most of the time of set_active and get_active.
class ValueReader {
 public:
  explicit ValueReader(GtkTreeModel *model)
      : model_(model), iface_(GTK_TREE_MODEL_GET_IFACE(model)) {}
  // Any model may arrive here; only an int column 0 holds values.
  bool holds_values() const {
    return iface_->get_n_columns(model_) > FENK_INT_STORE_VALUE &&
           iface_->get_column_type(model_, FENK_INT_STORE_VALUE) == G_TYPE_INT;
  }
  bool first(GtkTreeIter *iter) const { return iface_->iter_children(model_, iter, nullptr); }
  bool next(GtkTreeIter *iter) const { return iface_->iter_next(model_, iter); }
  gint value(GtkTreeIter *iter) const {
    GValue value = G_VALUE_INIT;
    iface_->get_value(model_, iter, FENK_INT_STORE_VALUE, &value);
    const gint held = g_value_get_int(&value);
    g_value_unset(&value);
    return held;
  }

 private:
  GtkTreeModel *model_;
  GtkTreeModelIface *iface_;
};

G_BEGIN_DECLS

FenkIntComboBoxPrivate *fenk_int_combo_box_private(FenkIntComboBox *combo);

// The index of the first row of model that holds value (iter on it), or -1.
gint fenk_int_store_find_value(GtkTreeModel *model, gint value, GtkTreeIter *iter);
// The type of the integer store's column in its own layout.
GType fenk_int_store_column_type(gint column);
// Whether the model, which may be any a plug-in sets, has the column with
// the integer store's type.
gboolean fenk_int_store_has_column(GtkTreeModel *model, gint column);

// Whether the sensitivity function takes the row (see intcombobox.cpp).
bool fenk_int_combo_box_ask_sensitive(FenkIntComboBox *combo, GtkTreeModel *model,
                                      GtkTreeIter *iter);
// A row's label as the combo box shows it; newly allocated (g_free), or
// NULL where the model has no label column.
gchar *fenk_int_combo_box_row_label(GtkTreeModel *model, GtkTreeIter *iter);

// The long list.
// Its press: on GTK's inner button where it is used, else caught on the box.
void fenk_long_list_hook_presses(FenkIntComboBox *combo);
// The model given to the box: a long one switches to the long list first.
void fenk_long_list_set_model(FenkIntComboBox *combo, GtkTreeModel *model);
// "notify::model": rows inserted into the box's model are watched.
void fenk_long_list_model_changed(GObject *object, GParamSpec *pspec, gpointer data);
void fenk_long_list_watch_model(FenkIntComboBox *combo, GtkTreeModel *model);
// The "popup" signal's class handler.
void fenk_long_list_popup(GtkComboBox *box);
void fenk_long_list_close(FenkIntComboBox *combo);
void fenk_long_list_drop_search(FenkIntComboBox *combo);

G_END_DECLS

inline FenkIntComboBoxPrivate *priv_of(FenkIntComboBox *combo) {
  return fenk_int_combo_box_private(combo);
}

#endif
