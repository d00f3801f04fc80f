// FenkStringComboBox: rows of any tree model, shown by a label column and
// chosen by a string ID column.
#include <cstring>

#include "fenkchoosers.h"

namespace {

// Property ids start at 1 because GObject reserves 0, which PROP_0 takes up.
enum { PROP_0, PROP_ID_COLUMN, PROP_LABEL_COLUMN };

// The model may be anything a plug-in hands over: read a column only when
// it exists and holds strings.
gboolean is_string_column(GtkTreeModel *model, gint column) {
  // The order matters: a null model stops the test before it is queried, and the type is asked
  // only for a column in range. With two columns, column 1 passes the range test and column 2
  // fails it, since 2 < 2 is false.
  return model && column >= 0 && column < gtk_tree_model_get_n_columns(model) &&
         gtk_tree_model_get_column_type(model, column) == G_TYPE_STRING;
}

}  // namespace

extern "C" {

G_DEFINE_TYPE(FenkStringComboBox, fenk_string_combo_box, GTK_TYPE_COMBO_BOX)

static void show_label(GtkCellLayout *, GtkCellRenderer *cell, GtkTreeModel *model,
                       GtkTreeIter *iter, gpointer data) {
  FenkStringComboBox *combo = FENK_STRING_COMBO_BOX(data);
  // Stays null when the column can't be read. The null is still set on the cell, because one
  // renderer draws all the rows and would otherwise keep the text of the row drawn before.
  gchar *text = nullptr;
  if (is_string_column(model, combo->label_column))
    gtk_tree_model_get(model, iter, combo->label_column, &text, -1);
  g_object_set(cell, "text", text, nullptr);
  g_free(text);
}

// The label goes through a function rather than a "text" attribute, so the column is checked
// against the current model each time a row is drawn.
static void fenk_string_combo_box_constructed(GObject *object) {
  G_OBJECT_CLASS(fenk_string_combo_box_parent_class)->constructed(object);
  GtkCellRenderer *cell = gtk_cell_renderer_text_new();
  gtk_cell_layout_pack_start(GTK_CELL_LAYOUT(object), cell, TRUE);
  gtk_cell_layout_set_cell_data_func(GTK_CELL_LAYOUT(object), cell, show_label, object, nullptr);
}

static void fenk_string_combo_box_set_property(GObject *object, guint id, const GValue *value,
                                               GParamSpec *pspec) {
  FenkStringComboBox *combo = FENK_STRING_COMBO_BOX(object);
  switch (id) {
    case PROP_ID_COLUMN: combo->id_column = g_value_get_int(value); break;
    case PROP_LABEL_COLUMN: combo->label_column = g_value_get_int(value); break;
    default: G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec);
  }
}

static void fenk_string_combo_box_get_property(GObject *object, guint id, GValue *value,
                                               GParamSpec *pspec) {
  FenkStringComboBox *combo = FENK_STRING_COMBO_BOX(object);
  switch (id) {
    case PROP_ID_COLUMN: g_value_set_int(value, combo->id_column); break;
    case PROP_LABEL_COLUMN: g_value_set_int(value, combo->label_column); break;
    default: G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec);
  }
}

static void fenk_string_combo_box_class_init(FenkStringComboBoxClass *klass) {
  GObjectClass *object_class = G_OBJECT_CLASS(klass);
  object_class->constructed = fenk_string_combo_box_constructed;
  object_class->set_property = fenk_string_combo_box_set_property;
  object_class->get_property = fenk_string_combo_box_get_property;
  // Construct-only: the columns are fixed once the object is built, so the setter has no rows to
  // redraw.
  auto flags = GParamFlags(G_PARAM_READWRITE | G_PARAM_CONSTRUCT_ONLY | G_PARAM_STATIC_STRINGS);
  // The range rejects negative columns only. The upper limit depends on the model, which can be
  // replaced later, so it is tested at each use.
  g_object_class_install_property(
      object_class, PROP_ID_COLUMN,
      g_param_spec_int("id-column", "ID column", "The model column holding the string IDs", 0,
                       G_MAXINT, 0, flags));
  g_object_class_install_property(
      object_class, PROP_LABEL_COLUMN,
      g_param_spec_int("label-column", "Label column", "The model column holding the labels", 0,
                       G_MAXINT, 1, flags));
}

static void fenk_string_combo_box_init(FenkStringComboBox *combo) {
  combo->label_column = 1;
}

GtkWidget *fenk_string_combo_box_new(GtkTreeModel *model, gint id_column, gint label_column) {
  // GObject sets the construct-only columns before "model", whatever their order here, so they are
  // in place when the rows arrive.
  return GTK_WIDGET(g_object_new(FENK_TYPE_STRING_COMBO_BOX, "model", model, "id-column",
                                 id_column, "label-column", label_column, nullptr));
}

// Scans the top-level rows in order, so the first of several equal IDs wins: with "a", "b", "b",
// asking for "b" activates row 1. When it returns FALSE the active row is unchanged.
gboolean fenk_string_combo_box_set_active(FenkStringComboBox *combo_box, const gchar *id) {
  g_return_val_if_fail(G_TYPE_CHECK_INSTANCE_TYPE(combo_box, FENK_TYPE_STRING_COMBO_BOX), FALSE);
  GtkTreeModel *model = gtk_combo_box_get_model(GTK_COMBO_BOX(combo_box));
  if (!id || !is_string_column(model, combo_box->id_column)) return FALSE;
  GtkTreeIter iter;
  for (gboolean more = gtk_tree_model_get_iter_first(model, &iter); more;
       more = gtk_tree_model_iter_next(model, &iter)) {
    gchar *row_id = nullptr;
    gtk_tree_model_get(model, &iter, combo_box->id_column, &row_id, -1);
    gboolean found = row_id && std::strcmp(row_id, id) == 0;
    // The model handed out a copy; freeing it before the branch covers both the match and the next
    // round.
    g_free(row_id);
    if (found) {
      gtk_combo_box_set_active_iter(GTK_COMBO_BOX(combo_box), &iter);
      return TRUE;
    }
  }
  return FALSE;
}

// The caller owns the returned string and frees it with g_free. Null means no usable ID column, no
// active row, or an active row whose ID is null.
gchar *fenk_string_combo_box_get_active(FenkStringComboBox *combo_box) {
  g_return_val_if_fail(G_TYPE_CHECK_INSTANCE_TYPE(combo_box, FENK_TYPE_STRING_COMBO_BOX), nullptr);
  GtkTreeModel *model = gtk_combo_box_get_model(GTK_COMBO_BOX(combo_box));
  GtkTreeIter iter;
  if (!is_string_column(model, combo_box->id_column) ||
      !gtk_combo_box_get_active_iter(GTK_COMBO_BOX(combo_box), &iter))
    return nullptr;
  gchar *id = nullptr;
  gtk_tree_model_get(model, &iter, combo_box->id_column, &id, -1);
  return id;
}

}  // extern "C"
