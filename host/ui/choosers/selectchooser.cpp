// The chooser window of a select button: every resource of its kind with a
// picture, the current one selected (a brush chooser also sets the brush's
// opacity, spacing and mode; Escape closes a chooser).
#include <cairo-gobject.h>

#include "fenkchoosersui.h"
#include "fenkintl.h"
#include "selectbuttonparts.h"

namespace {

// The chooser went (closed by its window or destroyed from outside): the
// selection ends with it.
void popup_destroyed(GtkWidget *popup, gpointer data) {
  // When the button closes the chooser, tear_down_popup has already cleared popup and this
  // returns. When the window goes first, popup still matches and the selection is ended from here.
  FenkSelectButton *button = FENK_SELECT_BUTTON(data);
  if (priv(button)->popup != popup || !priv(button)->callback_name) return;
  // Cleared before the selection ends, so the closing report that follows finds no window to
  // destroy again.
  priv(button)->popup = nullptr;
  // A copy, as the closing report frees callback_name during the call.
  gchar *callback = g_strdup(priv(button)->callback_name);
  fenk_resource_select_destroy(callback);
  g_free(callback);
}

// The name is a fresh copy for the caller to free, or NULL when no row is selected.
gchar *selected_name(GtkTreeSelection *selection) {
  GtkTreeModel *model = nullptr;
  GtkTreeIter iter;
  gchar *name = nullptr;
  if (gtk_tree_selection_get_selected(selection, &model, &iter))
    gtk_tree_model_get(model, &iter, 0, &name, -1);
  return name;
}

// Does not touch the button directly: the choice goes to libfenk, whose report comes back through
// selection_reported. Once the selection has ended, callback_name is NULL and a late change is
// ignored.
void chooser_selection_changed(GtkTreeSelection *selection, gpointer data) {
  FenkSelectButton *button = FENK_SELECT_BUTTON(data);
  gchar *name = selected_name(selection);
  if (name && priv(button)->callback_name)
    fenk_resource_select_choose(priv(button)->callback_name, name);
  g_free(name);
}

void chooser_row_activated(GtkTreeView *view, GtkTreePath *, GtkTreeViewColumn *, gpointer data) {
  // The choice's handlers may drop the button: held until the chooser closes.
  FenkSelectButton *button = FENK_SELECT_BUTTON(g_object_ref(data));
  // Activating the row already selected raises no "changed" signal, so the choice is sent from
  // here. If the click did change the row, this is the second report of one name; take_name sees
  // no difference and the kind's signal is not repeated.
  chooser_selection_changed(gtk_tree_view_get_selection(view), button);
  fenk_select_button_close_popup(button);
  g_object_unref(button);
}

// Ends the selection rather than destroying the window, so the closing signals go out by the usual
// path.
void close_clicked(GtkButton *, gpointer data) {
  fenk_select_button_close_popup(FENK_SELECT_BUTTON(data));
}

// The chooser's list: each resource's name (column 0) beside a picture of
// it; a font's name is drawn in its own face.
enum { COLUMN_NAME, COLUMN_PICTURE, COLUMN_FONT, N_COLUMNS };

// Connected on the window, so it sees the key before the focused list or entry does; TRUE keeps
// Escape from going on to them.
gboolean chooser_key_pressed(GtkWidget *, GdkEventKey *event, gpointer data) {
  if (event->keyval != GDK_KEY_Escape) return FALSE;
  fenk_select_button_close_popup(FENK_SELECT_BUTTON(data));
  return TRUE;
}

// The brush's spacing: -1 is the brush's own, shown as "Default".
gboolean spacing_output(GtkSpinButton *spin, gpointer) {
  // FALSE lets the spin button write the number itself. The range starts at -1, so -1 is the one
  // whole value that gets the word.
  if (gtk_spin_button_get_value_as_int(spin) >= 0) return FALSE;
  gtk_entry_set_text(GTK_ENTRY(spin), _("Default"));
  return TRUE;
}

// The word in the user's language, or in English, in any case.
bool is_default_word(const gchar *text) {
  // Tried first, so the English word works in every language. The casefolded comparison then
  // covers translations with letters outside ASCII.
  if (g_ascii_strcasecmp(text, "Default") == 0) return true;
  gchar *typed = g_utf8_casefold(text, -1);
  gchar *word = g_utf8_casefold(_("Default"), -1);
  const bool same = g_strcmp0(typed, word) == 0;
  g_free(word);
  g_free(typed);
  return same;
}

// The counterpart of spacing_output: without it the spin button could not read back its own word.
// The text is trimmed in a copy, so " default " also gives -1.
gint spacing_input(GtkSpinButton *spin, gdouble *value, gpointer) {
  gchar *text = g_strstrip(g_strdup(gtk_entry_get_text(GTK_ENTRY(spin))));
  const bool is_default = is_default_word(text);
  g_free(text);
  if (!is_default) return FALSE;  // a number: the spin button reads it
  *value = -1;
  return TRUE;
}

// The paint mode menu lists the modes in their enumeration's order; its
// active row and the button's mode are kept on each other.
gboolean mode_to_row(GBinding *, const GValue *from, GValue *to, gpointer) {
  // A row is a position in the enumeration, not a mode's value, and the two part where the values
  // have gaps: with values 0, 1 and 3, mode 3 is row 2. A mode that is not found returns FALSE,
  // which leaves the menu as it is.
  GEnumClass *modes = G_ENUM_CLASS(g_type_class_ref(FENK_TYPE_LAYER_MODE_EFFECTS));
  const gint mode = g_value_get_enum(from);
  gint row = -1;
  for (guint i = 0; i < modes->n_values; i++)
    if (modes->values[i].value == mode) row = gint(i);
  g_type_class_unref(modes);
  g_value_set_int(to, row);
  return row >= 0;
}

gboolean row_to_mode(GBinding *, const GValue *from, GValue *to, gpointer) {
  GEnumClass *modes = G_ENUM_CLASS(g_type_class_ref(FENK_TYPE_LAYER_MODE_EFFECTS));
  // The menu gives -1 when no row is active; that and any row past the end return FALSE, so the
  // button keeps its mode. The test for 0 must precede the unsigned comparison.
  const gint row = g_value_get_int(from);
  const bool known = row >= 0 && guint(row) < modes->n_values;
  if (known) g_value_set_enum(to, modes->values[row].value);
  g_type_class_unref(modes);
  return known;
}

// Opacity, spacing and paint mode of a brush chooser, bound to the button's
// properties (the bindings go with the chooser's widgets).
GtkWidget *brush_settings(FenkSelectButton *button) {
  GtkWidget *grid = gtk_grid_new();
  gtk_grid_set_row_spacing(GTK_GRID(grid), 4);
  gtk_grid_set_column_spacing(GTK_GRID(grid), 6);
  // Places a label and its control in one line of the grid. The mnemonic widget makes the label's
  // underlined letter move the focus to the control.
  auto row = [grid](int at, const char *mnemonic, GtkWidget *control) {
    GtkWidget *label = gtk_label_new_with_mnemonic(mnemonic);
    gtk_label_set_xalign(GTK_LABEL(label), 0.0f);
    gtk_label_set_mnemonic_widget(GTK_LABEL(label), control);
    gtk_widget_set_hexpand(control, TRUE);
    gtk_grid_attach(GTK_GRID(grid), label, 0, at, 1, 1);
    gtk_grid_attach(GTK_GRID(grid), control, 1, at, 1, 1);
  };
  // SYNC_CREATE copies from source to target at binding time. The button is the source in each
  // binding, so its settings replace the starting values of the controls, not the other way round.
  const auto both = GBindingFlags(G_BINDING_BIDIRECTIONAL | G_BINDING_SYNC_CREATE);

  // Same range as the brush-opacity property. The last argument, the page size, is 0 because a
  // larger one would put the top value out of reach.
  GtkAdjustment *opacity = gtk_adjustment_new(100, 0, 100, 1, 10, 0);
  GtkWidget *opacity_scale = gtk_scale_new(GTK_ORIENTATION_HORIZONTAL, opacity);
  gtk_scale_set_digits(GTK_SCALE(opacity_scale), 1);
  gtk_scale_set_value_pos(GTK_SCALE(opacity_scale), GTK_POS_RIGHT);
  g_object_bind_property(button, "brush-opacity", opacity, "value", both);
  row(0, _("_Opacity:"), opacity_scale);

  GtkAdjustment *spacing = gtk_adjustment_new(-1, -1, 1000, 1, 10, 0);
  GtkWidget *spacing_spin = gtk_spin_button_new(spacing, 1, 0);
  gtk_widget_set_tooltip_text(spacing_spin, _("Default: the brush's own spacing"));
  g_signal_connect(spacing_spin, "output", G_CALLBACK(spacing_output), nullptr);
  g_signal_connect(spacing_spin, "input", G_CALLBACK(spacing_input), nullptr);
  // Bound to the adjustment, which holds the number, so the word "Default" in the entry stays a
  // matter of display.
  g_object_bind_property(button, "brush-spacing", spacing, "value", both);
  row(1, _("_Spacing:"), spacing_spin);

  GtkWidget *mode = gtk_combo_box_text_new();
  GEnumClass *modes = G_ENUM_CLASS(g_type_class_ref(FENK_TYPE_LAYER_MODE_EFFECTS));
  // Rows are appended in the order of modes->values, which mode_to_row and row_to_mode count on.
  // Sorting or skipping modes here would pair rows with the wrong modes.
  for (guint i = 0; i < modes->n_values; i++) {
    gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(mode),
                                   fenk_layer_mode_effects_get_label(modes->values[i].value));
  }
  g_type_class_unref(modes);
  g_object_bind_property_full(button, "brush-paint-mode", mode, "active", both, mode_to_row,
                              row_to_mode, nullptr, nullptr);
  row(2, _("_Mode:"), mode);
  return grid;
}

}  // namespace

// Builds the window from the button's present state and connects it. The button is passed to the
// handlers without a reference, which relies on its dispose closing an open chooser.
GtkWidget *fenk_select_button_build_chooser(FenkSelectButton *button) {
  const FenkResourceKind kind = FENK_SELECT_BUTTON_GET_CLASS(button)->kind;
  GtkWidget *popup = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(popup), fenk_select_button_title(button));
  // Wide enough for the title in the window manager's frame, and for names.
  gtk_window_set_default_size(GTK_WINDOW(popup), 340, kind == FENK_RESOURCE_BRUSH ? 460 : 400);
  gtk_window_set_screen(GTK_WINDOW(popup), gtk_widget_get_screen(GTK_WIDGET(button)));
  GtkWidget *toplevel = gtk_widget_get_toplevel(GTK_WIDGET(button));
  // For a button not placed in a window, gtk_widget_get_toplevel returns some other widget, hence
  // the test.
  if (GTK_IS_WINDOW(toplevel)) gtk_window_set_transient_for(GTK_WINDOW(popup), GTK_WINDOW(toplevel));

  // The types stand in the order of the COLUMN_ enumeration.
  GtkListStore *names =
      gtk_list_store_new(N_COLUMNS, G_TYPE_STRING, CAIRO_GOBJECT_TYPE_SURFACE, G_TYPE_STRING);
  // Rows of a GtkListStore keep their iterators valid while others are added, so the one noted in
  // the loop can be used after it.
  GtkTreeIter current;
  gboolean has_current = FALSE;
  gchar **all = fenk_resource_list(kind);
  for (gchar **name = all; *name; name++) {
    GtkTreeIter iter;
    cairo_surface_t *picture =
        fenk_resource_picture(GTK_WIDGET(button), kind, fenk_resource_lookup(kind, *name));
    // Position -1 appends, keeping libfenk's order. The font column is NULL for other kinds, which
    // leaves their names in the ordinary face.
    gtk_list_store_insert_with_values(names, &iter, -1, COLUMN_NAME, *name, COLUMN_PICTURE,
                                      picture, COLUMN_FONT,
                                      kind == FENK_RESOURCE_FONT ? *name : nullptr, -1);
    // The store holds its own reference to the surface, so the one from fenk_resource_picture is
    // given up here.
    cairo_surface_destroy(picture);
    if (g_strcmp0(*name, priv(button)->resource_name) == 0) current = iter, has_current = TRUE;
  }
  g_strfreev(all);
  GtkWidget *view = gtk_tree_view_new_with_model(GTK_TREE_MODEL(names));
  gtk_tree_view_set_headers_visible(GTK_TREE_VIEW(view), FALSE);
  gtk_tree_view_insert_column_with_attributes(GTK_TREE_VIEW(view), -1, nullptr,
                                              gtk_cell_renderer_pixbuf_new(), "surface",
                                              COLUMN_PICTURE, nullptr);
  GtkCellRenderer *text = gtk_cell_renderer_text_new();
  if (kind == FENK_RESOURCE_FONT) g_object_set(text, "size-points", 13.0, nullptr);
  gtk_tree_view_insert_column_with_attributes(GTK_TREE_VIEW(view), -1, nullptr, text, "text",
                                              COLUMN_NAME, "font", COLUMN_FONT, nullptr);
  GtkTreeSelection *selection = gtk_tree_view_get_selection(GTK_TREE_VIEW(view));
  // Without a match, as when the button has no resource, nothing is selected and the list stays at
  // its top.
  if (has_current) {
    gtk_tree_selection_select_iter(selection, &current);
    GtkTreePath *path = gtk_tree_model_get_path(GTK_TREE_MODEL(names), &current);
    gtk_tree_view_scroll_to_cell(GTK_TREE_VIEW(view), path, nullptr, FALSE, 0, 0);
    gtk_tree_path_free(path);
  }
  // The view keeps the model alive from here on, and the list goes with the window.
  g_object_unref(names);
  // Connected after the first selection, which is no choice.
  g_signal_connect(selection, "changed", G_CALLBACK(chooser_selection_changed), button);
  g_signal_connect(view, "row-activated", G_CALLBACK(chooser_row_activated), button);

  GtkWidget *scrolled = gtk_scrolled_window_new(nullptr, nullptr);
  // No horizontal scrolling: the list asks for the width of its widest row, while its height is
  // left to the scroll bar.
  gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scrolled), GTK_POLICY_NEVER, GTK_POLICY_AUTOMATIC);
  gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(scrolled), GTK_SHADOW_IN);
  gtk_container_add(GTK_CONTAINER(scrolled), view);
  GtkWidget *close = gtk_button_new_with_mnemonic(_("_Close"));
  g_signal_connect(close, "clicked", G_CALLBACK(close_clicked), button);
  GtkWidget *box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 6);
  gtk_container_set_border_width(GTK_CONTAINER(box), 6);
  gtk_box_pack_start(GTK_BOX(box), scrolled, TRUE, TRUE, 0);
  if (G_TYPE_CHECK_INSTANCE_TYPE(button, FENK_TYPE_BRUSH_SELECT_BUTTON))
    gtk_box_pack_start(GTK_BOX(box), brush_settings(button), FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(box), close, FALSE, FALSE, 0);
  gtk_container_add(GTK_CONTAINER(popup), box);
  g_signal_connect(popup, "key-press-event", G_CALLBACK(chooser_key_pressed), button);
  // Covers the ways out that pass by the Close button and Escape, such as the window manager's
  // close.
  g_signal_connect(popup, "destroy", G_CALLBACK(popup_destroyed), button);
  // The list takes the focus instead of the first control, so the arrow keys move through the
  // resources at once.
  gtk_widget_grab_focus(view);
  return popup;
}
