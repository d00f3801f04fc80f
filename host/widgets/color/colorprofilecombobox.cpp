// FenkColorProfileComboBox: offers the profiles of a FenkColorProfileStore;
// its last row opens the dialog, and a file accepted there becomes the
// active profile (and enters the store's history).
#include "fenkcolordisplay.h"

namespace {

// GObject reserves property id 0, so the real ids start at 1.
enum { PROP_0, PROP_DIALOG };

// Other responses, such as GTK_RESPONSE_CANCEL, count as a refusal: on_dialog_response then hides
// the dialog and leaves the choice alone.
bool accepted(gint response) {
  return response == GTK_RESPONSE_ACCEPT || response == GTK_RESPONSE_OK ||
         response == GTK_RESPONSE_YES || response == GTK_RESPONSE_APPLY;
}

}  // namespace

G_DEFINE_TYPE(FenkColorProfileComboBox, fenk_color_profile_combo_box, GTK_TYPE_COMBO_BOX)

// The combo box's model when it is a profile store; other models have
// other columns and are shown as they are.
static GtkTreeModel *profile_model(FenkColorProfileComboBox *combo) {
  GtkTreeModel *model = gtk_combo_box_get_model(GTK_COMBO_BOX(combo));
  // The type check also fails for a null model, so callers need one test for both "no model" and
  // "another kind of model".
  return FENK_IS_COLOR_PROFILE_STORE(model) ? model : nullptr;
}

// The store the combo box works on, made when it has none.
static FenkColorProfileStore *combo_store(FenkColorProfileComboBox *combo) {
  GtkTreeModel *model = gtk_combo_box_get_model(GTK_COMBO_BOX(combo));
  if (FENK_IS_COLOR_PROFILE_STORE(model)) return FENK_COLOR_PROFILE_STORE(model);
  // A store without a history path reads and writes no file. A model of another kind is replaced
  // here too, not just a missing one.
  GtkListStore *store = fenk_color_profile_store_new(nullptr);
  // This runs on_model_notify, which meets the dialog row first in the empty store and so selects
  // nothing. The combo box takes its own reference; ours is dropped next, and the returned pointer
  // is borrowed.
  gtk_combo_box_set_model(GTK_COMBO_BOX(combo), GTK_TREE_MODEL(store));
  g_object_unref(store);
  return FENK_COLOR_PROFILE_STORE(store);
}

static void select_last(FenkColorProfileComboBox *combo) {
  // The row reference follows its row through reordering and gives no path once the row is
  // removed, for example when the profile drops off the end of the history. The selection is then
  // cleared with -1.
  GtkTreePath *path = combo->last ? gtk_tree_row_reference_get_path(combo->last) : nullptr;
  GtkTreeModel *model = profile_model(combo);
  GtkTreeIter iter;
  if (path && model && gtk_tree_model_get_iter(model, &iter, path))
    gtk_combo_box_set_active_iter(GTK_COMBO_BOX(combo), &iter);
  else
    gtk_combo_box_set_active(GTK_COMBO_BOX(combo), -1);
  if (path) gtk_tree_path_free(path);
}

// With nothing selected there is no iter and the answer is false, so clearing the selection passes
// on_changed_first like an ordinary change.
static bool dialog_row_active(FenkColorProfileComboBox *combo) {
  GtkTreeModel *model = profile_model(combo);
  GtkTreeIter iter;
  if (!model || !gtk_combo_box_get_active_iter(GTK_COMBO_BOX(combo), &iter)) return false;
  gint type = FENK_COLOR_PROFILE_STORE_ITEM_FILE;
  gtk_tree_model_get(model, &iter, FENK_COLOR_PROFILE_STORE_ITEM_TYPE, &type, -1);
  return type == FENK_COLOR_PROFILE_STORE_ITEM_DIALOG;
}

// Connected first, so it runs before every other handler of "changed"
// and the class's own: the dialog row is an action, never the choice. Its
// "changed" and the one of going back to the last profile reach nobody;
// "changed" tells of a profile chosen, in the list or in the dialog.
static void on_changed_first(GtkComboBox *combo_box, gpointer) {
  auto *combo = FENK_COLOR_PROFILE_COMBO_BOX(combo_box);
  // select_last emits "changed" again from inside this handler. That nested call ends here, and
  // stopping the emission also keeps it from the class handler.
  if (combo->going_back) {
    g_signal_stop_emission_by_name(combo_box, "changed");
    return;
  }
  if (!dialog_row_active(combo)) return;
  g_signal_stop_emission_by_name(combo_box, "changed");
  // GTK emits "changed" synchronously, so the flag has to be set just for the length of the call.
  combo->going_back = TRUE;
  select_last(combo);
  combo->going_back = FALSE;
  // Presenting does not block; the answer comes later through on_dialog_response. The last profile
  // is already shown again by then, so a cancelled dialog needs no undoing.
  if (combo->dialog) gtk_window_present(GTK_WINDOW(combo->dialog));
}

// "changed" runs its class handler last, after the handlers connected in the ordinary way, and not
// at all once on_changed_first has stopped the emission. That keeps the dialog row out of last,
// the row select_last returns to. With nothing selected, last stays as it was.
static void fenk_color_profile_combo_box_changed(GtkComboBox *combo_box) {
  auto *combo = FENK_COLOR_PROFILE_COMBO_BOX(combo_box);
  GtkTreeModel *model = profile_model(combo);
  GtkTreeIter iter;
  if (!model || !gtk_combo_box_get_active_iter(combo_box, &iter)) return;
  GtkTreePath *path = gtk_tree_model_get_path(model, &iter);
  if (combo->last) gtk_tree_row_reference_free(combo->last);
  // An index would go stale: a profile at row 2 moves to row 3 when the store inserts a new one at
  // the front. The reference moves along with it.
  combo->last = gtk_tree_row_reference_new(model, path);
  gtk_tree_path_free(path);
  if (GTK_COMBO_BOX_CLASS(fenk_color_profile_combo_box_parent_class)->changed)
    GTK_COMBO_BOX_CLASS(fenk_color_profile_combo_box_parent_class)->changed(combo_box);
}

static void on_dialog_response(GtkDialog *dialog, gint response,
                               FenkColorProfileComboBox *combo) {
  if (accepted(response) && GTK_IS_FILE_CHOOSER(dialog)) {
    gchar *filename = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog));
    // With a null label, a profile new to the store is shown by its file's base name.
    if (filename) fenk_color_profile_combo_box_set_active(combo, filename, nullptr);
    g_free(filename);
  }
  gtk_widget_hide(GTK_WIDGET(dialog));
}

static void fenk_color_profile_combo_box_set_property(GObject *object, guint id,
                                                      const GValue *value, GParamSpec *pspec) {
  auto *combo = FENK_COLOR_PROFILE_COMBO_BOX(object);
  if (id != PROP_DIALOG) {
    G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec);
    return;
  }
  auto *dialog = static_cast<GtkWidget *>(g_value_get_object(value));
  if (!dialog) return;
  // The property is construct-only, so there is no earlier dialog to release. Dispose gives this
  // reference back.
  combo->dialog = GTK_WIDGET(g_object_ref(dialog));
  // The handler is dropped together with the combo box, so a dialog that someone else keeps alive
  // cannot call into a dead one.
  g_signal_connect_object(dialog, "response", G_CALLBACK(on_dialog_response), combo,
                          GConnectFlags(0));
  // Closing the window hides the dialog instead of destroying it, so on_changed_first can present
  // it again.
  g_signal_connect(dialog, "delete-event", G_CALLBACK(gtk_widget_hide_on_delete), nullptr);
}

static void fenk_color_profile_combo_box_get_property(GObject *object, guint id, GValue *value,
                                                      GParamSpec *pspec) {
  if (id == PROP_DIALOG)
    g_value_set_object(value, FENK_COLOR_PROFILE_COMBO_BOX(object)->dialog);
  else
    G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec);
}

static void fenk_color_profile_combo_box_dispose(GObject *object) {
  auto *combo = FENK_COLOR_PROFILE_COMBO_BOX(object);
  // Dispose may run more than once, so both pointers are cleared when released. The dialog's is
  // cleared before the destroy, so code that runs during it finds no dialog here.
  if (combo->dialog) {
    GtkWidget *dialog = combo->dialog;
    combo->dialog = nullptr;
    gtk_widget_destroy(dialog);  // a toplevel lives on until destroyed
    g_object_unref(dialog);
  }
  if (combo->last) {
    gtk_tree_row_reference_free(combo->last);
    combo->last = nullptr;
  }
  G_OBJECT_CLASS(fenk_color_profile_combo_box_parent_class)->dispose(object);
}

// A new model shows its first profile, if it has one.
static void on_model_notify(GObject *object, GParamSpec *, gpointer) {
  auto *combo = FENK_COLOR_PROFILE_COMBO_BOX(object);
  // The reference belongs to the old model; its path would pick an unrelated row in the new one.
  if (combo->last) {
    gtk_tree_row_reference_free(combo->last);
    combo->last = nullptr;
  }
  GtkTreeModel *model = profile_model(combo);
  GtkTreeIter iter;
  if (!model || !gtk_tree_model_get_iter_first(model, &iter)) return;
  // The store keeps its dialog row last, so meeting it first means there are no profiles.
  // Selecting a profile emits "changed", which sets last again.
  gint type = FENK_COLOR_PROFILE_STORE_ITEM_DIALOG;
  gtk_tree_model_get(model, &iter, FENK_COLOR_PROFILE_STORE_ITEM_TYPE, &type, -1);
  if (type == FENK_COLOR_PROFILE_STORE_ITEM_FILE)
    gtk_combo_box_set_active_iter(GTK_COMBO_BOX(combo), &iter);
}

static void fenk_color_profile_combo_box_class_init(FenkColorProfileComboBoxClass *klass) {
  GObjectClass *object_class = G_OBJECT_CLASS(klass);
  object_class->set_property = fenk_color_profile_combo_box_set_property;
  object_class->get_property = fenk_color_profile_combo_box_get_property;
  object_class->dispose = fenk_color_profile_combo_box_dispose;
  GTK_COMBO_BOX_CLASS(klass)->changed = fenk_color_profile_combo_box_changed;
  g_object_class_install_property(
      object_class, PROP_DIALOG,
      g_param_spec_object("dialog", "Dialog", "Dialog that picks a profile file", GTK_TYPE_DIALOG,
                          static_cast<GParamFlags>(G_PARAM_READWRITE | G_PARAM_CONSTRUCT_ONLY |
                                                   G_PARAM_STATIC_STRINGS)));
}

static void fenk_color_profile_combo_box_init(FenkColorProfileComboBox *combo) {
  GtkCellRenderer *cell = gtk_cell_renderer_text_new();
  g_object_set(cell, "ellipsize", PANGO_ELLIPSIZE_MIDDLE, nullptr);
  gtk_cell_layout_pack_start(GTK_CELL_LAYOUT(combo), cell, TRUE);
  gtk_cell_layout_set_attributes(GTK_CELL_LAYOUT(combo), cell, "text",
                                 FENK_COLOR_PROFILE_STORE_LABEL, nullptr);
  // Connecting during instance init puts these handlers ahead of any the caller adds, and in time
  // for a model passed to fenk_color_profile_combo_box_new.
  g_signal_connect(combo, "notify::model", G_CALLBACK(on_model_notify), nullptr);
  g_signal_connect(combo, "changed", G_CALLBACK(on_changed_first), nullptr);
}

GtkWidget *fenk_color_profile_combo_box_new(GtkWidget *dialog, GtkTreeModel *model) {
  return GTK_WIDGET(g_object_new(FENK_TYPE_COLOR_PROFILE_COMBO_BOX, "dialog", dialog, "model",
                                 model, nullptr));
}

void fenk_color_profile_combo_box_add(FenkColorProfileComboBox *combo, const gchar *filename,
                                      const gchar *label) {
  g_return_if_fail(FENK_IS_COLOR_PROFILE_COMBO_BOX(combo));
  fenk_color_profile_store_add(combo_store(combo), filename, label);
}

void fenk_color_profile_combo_box_set_active(FenkColorProfileComboBox *combo,
                                             const gchar *filename, const gchar *label) {
  g_return_if_fail(FENK_IS_COLOR_PROFILE_COMBO_BOX(combo));
  FenkColorProfileStore *store = combo_store(combo);
  GtkTreeIter iter;
  // A file already listed is selected where it stands: its row does not move and the label passed
  // in is ignored.
  if (!fenk_color_profile_store_lookup(store, filename, &iter)) {
    fenk_color_profile_store_add(store, filename, label);
    // The store refuses a null or empty filename, so the second lookup can fail too; the selection
    // then stays as it was.
    if (!fenk_color_profile_store_lookup(store, filename, &iter)) return;
  }
  gtk_combo_box_set_active_iter(GTK_COMBO_BOX(combo), &iter);
}

gchar *fenk_color_profile_combo_box_get_active(FenkColorProfileComboBox *combo) {
  g_return_val_if_fail(FENK_IS_COLOR_PROFILE_COMBO_BOX(combo), nullptr);
  GtkTreeModel *model = profile_model(combo);
  GtkTreeIter iter;
  if (!model || !gtk_combo_box_get_active_iter(GTK_COMBO_BOX(combo), &iter)) return nullptr;
  gint type = FENK_COLOR_PROFILE_STORE_ITEM_DIALOG;
  gchar *filename = nullptr;
  // The model hands out a copy of the filename, which the caller must free with g_free.
  gtk_tree_model_get(model, &iter, FENK_COLOR_PROFILE_STORE_ITEM_TYPE, &type,
                     FENK_COLOR_PROFILE_STORE_FILENAME, &filename, -1);
  if (type != FENK_COLOR_PROFILE_STORE_ITEM_FILE) {
    g_free(filename);
    return nullptr;
  }
  return filename;
}
