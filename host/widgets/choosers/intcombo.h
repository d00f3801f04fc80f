// The parts of FenkIntStore and FenkIntComboBox, internal to them: the
// store and what reads its layout from any model (intstore.cpp), the long
// list that a combo box of many rows opens instead of GTK's menu
// (intcombolonglist.cpp), and the combo box (intcombobox.cpp). Nothing here
// leaves the library.
#ifndef FENK_INT_COMBO_H
#define FENK_INT_COMBO_H

#include <gtk/gtk.h>

#include "fenkchoosers.h"

// ------------------------------------------------------------ intstore.cpp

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

// The index of the first row that holds value (iter on it), or -1.
G_GNUC_INTERNAL gint find_value(GtkTreeModel *model, gint value, GtkTreeIter *iter);

// The type of the integer store's column in its own layout.
G_GNUC_INTERNAL GType int_store_column_type(gint column);

// Whether the model, which may be any a plug-in sets (or NULL), has the
// column with the integer store's type.
G_GNUC_INTERNAL gboolean has_int_store_column(GtkTreeModel *model, gint column);

// A row's label as the combo box shows it: the label column's text, or
// its value as text where a model set from outside holds another type
// there; nullptr where it has no such column. Newly allocated: the
// caller's to g_free.
G_GNUC_INTERNAL gchar *row_label(GtkTreeModel *model, GtkTreeIter *iter);

// ------------------------------------------------------------ intcombobox.cpp

struct FoldedLabels;  // the long list's labels (intcombolonglist.cpp)

struct FenkIntComboBoxPrivate {
  // The combo box's own (intcombobox.cpp); the long list binds to the
  // label cell's "ellipsize".
  GtkCellRenderer *icon_cell, *label_cell;  // packed: the cell layout holds them
  FenkIntSensitivityFunc sensitivity_func;
  gpointer sensitivity_data;
  GDestroyNotify sensitivity_destroy;
  gint asking;             // sensitivity calls under way
  GtkWidget *kept_parent;  // held while a destroy waits for them
  // The active value when the box was destroyed (its model goes with it).
  gboolean destroyed_with_active;
  gint destroyed_active;

  // The long list's (intcombolonglist.cpp); the combo box's popdown reads
  // whether the popup shows.
  gboolean long_list;
  gboolean button_hooked;  // GTK's inner button opens the long list
  GtkGesture *press;  // else a press caught before it reaches GTK's button (owned)
  GtkWidget *popup;   // the long list's window, made when first opened (owned)
  GtkWidget *search;  // its entry (the popup's child)
  GtkWidget *list;    // its FenkRowList: the model's rows while open, or a search's
  // The rows whose label holds the search text, while there is one (held).
  GtkTreeModel *search_rows;
  gchar *folded_search;  // the entry's text, case folded (owned)
  GtkTreeModel *searched_model;  // compared only: the model of the last search
  gboolean searched_strings;     // whether its label column holds strings
  gulong model_row_inserted;
  GtkTreeModel *watched_model;  // whose "row-inserted" is watched (held)
  FoldedLabels *folded;         // the long list's labels, while they are known (owned)
};

// The combo box's private fields: part of the combo box, as long as it
// lives.
G_GNUC_INTERNAL FenkIntComboBoxPrivate *priv_of(FenkIntComboBox *combo);

// Whether the sensitivity function takes the row. It is asked from within
// the toolkit's layout and drawing, which go on with the combo box's area
// and model afterwards, and while a row is chosen: a destroy that the
// function asks for (of the combo box or of its window) waits until it has
// answered (see dispose).
G_GNUC_INTERNAL bool ask_sensitive(FenkIntComboBox *combo, GtkTreeModel *model,
                                   GtkTreeIter *iter);

// ------------------------------------------------------- intcombolonglist.cpp

// Once the combo box is made: hooks the presses that open the long list
// and watches the model's rows.
G_GNUC_INTERNAL void long_list_attach(FenkIntComboBox *combo);

// The model goes in through here (the "model" property is overridden): a
// long list switches away from the menu before GTK builds one for it.
G_GNUC_INTERNAL void long_list_set_model(FenkIntComboBox *combo, GtkTreeModel *model);

// The "popup" signal's class handler (keyboard, gtk_combo_box_popup, the
// button's toggle): the long list in long-list mode, else GTK's.
G_GNUC_INTERNAL void long_list_popup(GtkComboBox *box);

// Closes the long list if it shows.
G_GNUC_INTERNAL void long_list_close(FenkIntComboBox *combo);

// From the combo box's dispose: lets go of the model, the popup, the
// search and the press.
G_GNUC_INTERNAL void long_list_dispose(FenkIntComboBox *combo);

#endif
