// FenkBrowser: the search pane of the procedure browser and of plug-ins.
// Left: search entry, search-type chooser, result count, result list.
// Right: one widget or a message. Whoever fills the list listens to
// "search", which is emitted on every change of the text or search type.
#include "fenkdialogs.h"
#include "fenkintl.h"

#include <cstdarg>
#include "fenkdisposed.h"

namespace {

enum { SEARCH, N_SIGNALS };
// Both properties are read-only. Listeners learn about a new selection through the notification of
// "selected".
enum { PROP_0, PROP_MODEL, PROP_SELECTED };
// The order must match the column types given to gtk_list_store_new for the search types: a
// string, then an int.
enum { TYPE_COLUMN_LABEL, TYPE_COLUMN_ID };

guint browser_signals[N_SIGNALS];

// Sends the current text and type together, so a handler needs no further calls. GObject copies
// the string for the emission, so a handler may change the entry without losing its argument.
void emit_search(FenkBrowser *browser) {
  g_signal_emit(browser, browser_signals[SEARCH], 0, fenk_browser_get_search_text(browser),
                fenk_browser_get_search_type(browser));
}

// Serves the entry and the combo box alike, as both pass just the widget and the user data with
// "changed".
void on_search_changed(GtkWidget *, gpointer browser) { emit_search(FENK_BROWSER(browser)); }

void on_selection_changed(GtkTreeSelection *, gpointer browser) {
  // The notification carries no value; a listener reads the property, which asks the tree view at
  // that moment.
  g_object_notify(G_OBJECT(browser), "selected");
}

void update_count(FenkBrowser *browser) {
  // A null parent makes GTK count the top-level rows, which in a list store are all rows. An empty
  // list takes the plural form, "0 results" in English.
  gint n = gtk_tree_model_iter_n_children(GTK_TREE_MODEL(browser->results), nullptr);
  gchar *text = g_strdup_printf(fenk_ngettext("%d result", "%d results", n), n);
  gtk_label_set_text(GTK_LABEL(browser->count_label), text);
  g_free(text);
}

// "row-deleted" is emitted after the row has gone, so the count taken here no longer includes it.
void on_rows_changed(GtkTreeModel *, GtkTreePath *, gpointer browser) {
  update_count(FENK_BROWSER(browser));
}

// "row-inserted" also passes an iterator, which moves the user data to the fourth place; the
// handler for deleted rows could not be used for it.
void on_row_inserted(GtkTreeModel *, GtkTreePath *, GtkTreeIter *, gpointer browser) {
  update_count(FENK_BROWSER(browser));
}

// The right pane holds at most one child; a widget given by the caller
// survives its removal if the caller holds a reference.
void replace_right(FenkBrowser *browser, GtkWidget *widget) {
  if (browser->right_widget) {
    // The fields are cleared before the removal, so code that runs while the old widget goes away
    // finds the pane already empty.
    GtkWidget *old = browser->right_widget;
    browser->right_widget = nullptr;
    // Keeps the rule that message_label is either null or the widget now in the pane. Otherwise
    // fenk_browser_show_message would write to a label that has been removed.
    if (old == browser->message_label) browser->message_label = nullptr;
    gtk_container_remove(GTK_CONTAINER(browser->right_vbox), old);
  }
  if (!widget) return;
  browser->right_widget = widget;
  gtk_box_pack_start(GTK_BOX(browser->right_vbox), widget, TRUE, TRUE, 0);
  gtk_widget_show(widget);
}

GtkWidget *scrolled(GtkWidget *child, GtkPolicyType hpolicy) {
  GtkWidget *window = gtk_scrolled_window_new(nullptr, nullptr);
  gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(window), hpolicy, GTK_POLICY_AUTOMATIC);
  gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(window), GTK_SHADOW_IN);
  // GTK wraps a child that cannot scroll by itself in a viewport. This applies to the right box,
  // while the tree view scrolls on its own.
  gtk_container_add(GTK_CONTAINER(window), child);
  return window;
}

}  // namespace

G_DEFINE_TYPE(FenkBrowser, fenk_browser, GTK_TYPE_HPANED)

static void fenk_browser_init(FenkBrowser *browser) {
  browser->left_vbox = gtk_box_new(GTK_ORIENTATION_VERTICAL, 6);
  gtk_container_set_border_width(GTK_CONTAINER(browser->left_vbox), 6);
  // The left pane grows with the window but may not shrink below the size it asks for.
  gtk_paned_pack1(GTK_PANED(browser), browser->left_vbox, TRUE, FALSE);

  GtkWidget *search_row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
  gtk_box_pack_start(GTK_BOX(browser->left_vbox), search_row, FALSE, FALSE, 0);
  browser->search_entry = gtk_search_entry_new();
  gtk_widget_set_tooltip_text(browser->search_entry, _("Search"));
  gtk_box_pack_start(GTK_BOX(search_row), browser->search_entry, TRUE, TRUE, 0);
  // GtkSearchEntry delays "search-changed"; "changed" reports every keystroke.
  g_signal_connect(browser->search_entry, "changed", G_CALLBACK(on_search_changed), browser);

  // The combo box takes its own reference to the model. The one held here is released in dispose.
  browser->search_types = gtk_list_store_new(2, G_TYPE_STRING, G_TYPE_INT);
  browser->search_type_combo = gtk_combo_box_new_with_model(GTK_TREE_MODEL(browser->search_types));
  GtkCellRenderer *text = gtk_cell_renderer_text_new();
  gtk_cell_layout_pack_start(GTK_CELL_LAYOUT(browser->search_type_combo), text, TRUE);
  gtk_cell_layout_add_attribute(GTK_CELL_LAYOUT(browser->search_type_combo), text, "text",
                                TYPE_COLUMN_LABEL);
  gtk_box_pack_start(GTK_BOX(search_row), browser->search_type_combo, FALSE, FALSE, 0);
  gtk_widget_set_no_show_all(browser->search_type_combo, TRUE);  // shown with its first type
  g_signal_connect(browser->search_type_combo, "changed", G_CALLBACK(on_search_changed), browser);

  // The label has to exist before the row signals are connected and update_count is first called,
  // since both write to it.
  browser->count_label = gtk_label_new(nullptr);
  gtk_label_set_xalign(GTK_LABEL(browser->count_label), 0.0);
  gtk_box_pack_start(GTK_BOX(browser->left_vbox), browser->count_label, FALSE, FALSE, 0);

  browser->results = gtk_list_store_new(FENK_BROWSER_N_COLUMNS, G_TYPE_STRING, G_TYPE_STRING);
  g_signal_connect(browser->results, "row-inserted", G_CALLBACK(on_row_inserted), browser);
  // Clearing the list removes its rows one by one, so the count follows through this handler too,
  // and no function that changes the list has to update the label.
  g_signal_connect(browser->results, "row-deleted", G_CALLBACK(on_rows_changed), browser);
  update_count(browser);
  browser->result_view = gtk_tree_view_new_with_model(GTK_TREE_MODEL(browser->results));
  gtk_tree_view_set_headers_visible(GTK_TREE_VIEW(browser->result_view), FALSE);
  gtk_tree_view_set_tooltip_column(GTK_TREE_VIEW(browser->result_view),
                                   FENK_BROWSER_COLUMN_DESCRIPTION);
  gtk_tree_view_insert_column_with_attributes(GTK_TREE_VIEW(browser->result_view), -1, _("Name"),
                                              gtk_cell_renderer_text_new(), "text",
                                              FENK_BROWSER_COLUMN_NAME, nullptr);
  // The selection is left in its default mode with at most one row, which
  // gtk_tree_selection_get_selected needs.
  g_signal_connect(gtk_tree_view_get_selection(GTK_TREE_VIEW(browser->result_view)), "changed",
                   G_CALLBACK(on_selection_changed), browser);
  GtkWidget *list = scrolled(browser->result_view, GTK_POLICY_AUTOMATIC);
  gtk_widget_set_size_request(list, 180, 120);
  gtk_box_pack_start(GTK_BOX(browser->left_vbox), list, TRUE, TRUE, 0);

  // This box stays for the life of the browser; only its child is exchanged, by replace_right.
  browser->right_vbox = gtk_box_new(GTK_ORIENTATION_VERTICAL, 6);
  gtk_container_set_border_width(GTK_CONTAINER(browser->right_vbox), 6);
  GtkWidget *right = scrolled(browser->right_vbox, GTK_POLICY_AUTOMATIC);
  gtk_widget_set_size_request(right, 160, -1);
  gtk_paned_pack2(GTK_PANED(browser), right, TRUE, FALSE);  // never below its minimum

  gtk_widget_show_all(browser->left_vbox);
  gtk_widget_show_all(right);
}

// The selection goes with the result list; the name selected last stays.
constexpr char kSelectedWhenDestroyed[] = "fenk-browser-selected";

static void fenk_browser_dispose(GObject *object) {
  FenkBrowser *browser = FENK_BROWSER(object);
  // Dispose can run more than once. Only the first run can still ask the tree view, and a later
  // one must not overwrite the stored name.
  if (!fenk_object_is_disposed(object))
    g_object_set_data_full(object, kSelectedWhenDestroyed, fenk_browser_get_selected(browser),
                           g_free);
  if (browser->results) {
    // The tree view, or someone who read the "model" property, may keep the list alive longer than
    // the browser. Without this, later row changes would call handlers with a browser that is
    // gone.
    g_signal_handlers_disconnect_by_data(browser->results, browser);
    g_clear_object(&browser->results);
  }
  g_clear_object(&browser->search_types);
  fenk_object_mark_disposed(object);  // its children go with the chain-up
  G_OBJECT_CLASS(fenk_browser_parent_class)->dispose(object);
}

static void fenk_browser_get_property(GObject *object, guint id, GValue *value,
                                      GParamSpec *pspec) {
  FenkBrowser *browser = FENK_BROWSER(object);
  switch (id) {
    case PROP_MODEL:
      // The value takes its own reference to the list. After disposal the field is null, so the
      // property then reads as null.
      g_value_set_object(value, browser->results);
      break;
    case PROP_SELECTED:
      // The getter returns a fresh copy, and the value takes it over without copying it again.
      g_value_take_string(value, fenk_browser_get_selected(browser));
      break;
    default:
      G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec);
  }
}

static void fenk_browser_class_init(FenkBrowserClass *klass) {
  GObjectClass *object_class = G_OBJECT_CLASS(klass);
  object_class->dispose = fenk_browser_dispose;
  object_class->get_property = fenk_browser_get_property;

  // Run-last places the class handler after handlers connected in the normal way.
  browser_signals[SEARCH] = g_signal_new(
      "search", G_TYPE_FROM_CLASS(klass), G_SIGNAL_RUN_LAST,
      G_STRUCT_OFFSET(FenkBrowserClass, search), nullptr, nullptr, nullptr, G_TYPE_NONE, 2,
      G_TYPE_STRING, G_TYPE_INT);

  const auto flags = static_cast<GParamFlags>(G_PARAM_READABLE | G_PARAM_STATIC_STRINGS);
  g_object_class_install_property(
      object_class, PROP_MODEL,
      g_param_spec_object("model", "Model", "The result list: name and description",
                          GTK_TYPE_LIST_STORE, flags));
  g_object_class_install_property(
      object_class, PROP_SELECTED,
      g_param_spec_string("selected", "Selected", "The name of the selected result", nullptr,
                          flags));
}

GtkWidget *fenk_browser_new(void) {
  return GTK_WIDGET(g_object_new(FENK_TYPE_BROWSER, nullptr));
}

void fenk_browser_add_search_types(FenkBrowser *browser, const gchar *first_type_label,
                                   gint first_type_id, ...) {
  FENK_RETURN_IF_DISPOSED(browser, FENK_IS_BROWSER(browser));
  // Noted before anything is added, so that only the call which brings the first types picks one;
  // later calls leave the user's choice alone.
  bool was_empty =
      gtk_tree_model_iter_n_children(GTK_TREE_MODEL(browser->search_types), nullptr) == 0;
  va_list args;
  va_start(args, first_type_id);
  const gchar *label = first_type_label;
  gint id = first_type_id;
  // The arguments are pairs of label and id, ended by a null label. The id is read only after a
  // label, so the list "Name", 1, "Help", 2, nullptr adds two rows and reads nothing past the end.
  while (label) {
    gtk_list_store_insert_with_values(browser->search_types, nullptr, -1, TYPE_COLUMN_LABEL,
                                      label, TYPE_COLUMN_ID, id, -1);
    label = va_arg(args, const gchar *);
    if (label) id = va_arg(args, gint);
  }
  va_end(args);
  // If the first label is null, nothing is added, and the combo box stays hidden and without a
  // choice.
  if (was_empty &&
      gtk_tree_model_iter_n_children(GTK_TREE_MODEL(browser->search_types), nullptr) > 0) {
    // Choosing the first type fires "changed" on the combo box, so adding the first types also
    // emits "search".
    gtk_combo_box_set_active(GTK_COMBO_BOX(browser->search_type_combo), 0);
    gtk_widget_show(browser->search_type_combo);
  }
}

void fenk_browser_set_widget(FenkBrowser *browser, GtkWidget *widget) {
  FENK_RETURN_IF_DISPOSED(browser, FENK_IS_BROWSER(browser));
  g_return_if_fail(widget == nullptr || GTK_IS_WIDGET(widget));
  // Tested before the parent check, because the widget already in the pane has a parent and would
  // be refused there. It also makes a repeated null do nothing.
  if (widget == browser->right_widget) return;
  // GTK allows a widget only one parent, so the caller must take it out of its old container
  // first.
  g_return_if_fail(widget == nullptr || gtk_widget_get_parent(widget) == nullptr);
  g_return_if_fail(widget == nullptr || !gtk_widget_is_toplevel(widget));
  // The browser itself or a widget that holds it would make a parent cycle.
  g_return_if_fail(widget == nullptr || (widget != GTK_WIDGET(browser) &&
                                         !gtk_widget_is_ancestor(GTK_WIDGET(browser), widget)));
  replace_right(browser, widget);
}

void fenk_browser_show_message(FenkBrowser *browser, const gchar *message) {
  FENK_RETURN_IF_DISPOSED(browser, FENK_IS_BROWSER(browser));
  // A label already in the pane is reused, so successive messages only change its text. Otherwise
  // a new label replaces whatever the pane holds.
  if (!browser->message_label) {
    GtkWidget *label = gtk_label_new(nullptr);
    gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
    gtk_label_set_selectable(GTK_LABEL(label), FALSE);
    replace_right(browser, label);
    browser->message_label = label;
  }
  // A null message shows as an empty one.
  gtk_label_set_text(GTK_LABEL(browser->message_label), message ? message : "");
}

void fenk_browser_clear_results(FenkBrowser *browser) {
  FENK_RETURN_IF_DISPOSED(browser, FENK_IS_BROWSER(browser));
  // Only the rows go; the search text and type stay, and "search" is not emitted.
  gtk_list_store_clear(browser->results);
}

void fenk_browser_append_result(FenkBrowser *browser, const gchar *name,
                                const gchar *description) {
  FENK_RETURN_IF_DISPOSED(browser, FENK_IS_BROWSER(browser));
  // Position -1 appends. Inserting the row with its values in one call means that handlers of
  // "row-inserted" find it filled. The list store copies both strings, so the caller keeps its
  // own.
  gtk_list_store_insert_with_values(browser->results, nullptr, -1, FENK_BROWSER_COLUMN_NAME,
                                    name, FENK_BROWSER_COLUMN_DESCRIPTION, description, -1);
}

gchar *fenk_browser_get_selected(FenkBrowser *browser) {
  // The returned name belongs to the caller, who frees it with g_free; it is null when nothing is
  // selected.
  g_return_val_if_fail(FENK_IS_BROWSER(browser), nullptr);
  // The tree view can no longer be asked here, so the name stored by dispose is returned, again as
  // a copy.
  if (fenk_object_is_disposed(browser))
    return g_strdup(static_cast<const gchar *>(g_object_get_data(G_OBJECT(browser), kSelectedWhenDestroyed)));
  GtkTreeModel *model;
  GtkTreeIter iter;
  GtkTreeSelection *selection = gtk_tree_view_get_selection(GTK_TREE_VIEW(browser->result_view));
  if (!gtk_tree_selection_get_selected(selection, &model, &iter)) return nullptr;
  gchar *name = nullptr;
  gtk_tree_model_get(model, &iter, FENK_BROWSER_COLUMN_NAME, &name, -1);
  return name;
}

const gchar *fenk_browser_get_search_text(FenkBrowser *browser) {
  FENK_RETURN_VAL_IF_DISPOSED(browser, FENK_IS_BROWSER(browser), "");
  // The text belongs to the entry: it must not be freed and is to be copied if it is needed after
  // the next edit.
  return gtk_entry_get_text(GTK_ENTRY(browser->search_entry));
}

gint fenk_browser_get_search_type(FenkBrowser *browser) {
  FENK_RETURN_VAL_IF_DISPOSED(browser, FENK_IS_BROWSER(browser), 0);
  GtkTreeIter iter;
  // Without a chosen type the result is 0, so a type that was added with id 0 cannot be told apart
  // from no choice.
  if (!gtk_combo_box_get_active_iter(GTK_COMBO_BOX(browser->search_type_combo), &iter)) return 0;
  gint id = 0;
  gtk_tree_model_get(GTK_TREE_MODEL(browser->search_types), &iter, TYPE_COLUMN_ID, &id, -1);
  return id;
}
