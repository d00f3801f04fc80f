// FenkIntComboBox's long list: the popup with a search entry that a combo
// box of more rows than a menu serves opens instead, showing the model or a
// search's rows through FenkRowList and FenkRowSubset.
#include <cstring>
#include <string>
#include <vector>

#include <gdk/gdkkeysyms.h>

#include "fenkdisposed.h"
#include "fenkhold.h"
#include "fenkinternals.h"
#include "intcombo.h"
#include "rowlist.h"
#include "rowsubset.h"

// A combo box of more rows than a menu serves (GTK's menu also makes and
// drops its items in time that grows with the square of the rows) shows
// them in GTK's list mode and opens a list with a search entry instead.
constexpr gint long_list_min_rows = 257;

// The long list's labels case folded, in the model's order, read by every
// search: GTK's list store checks each iterator it is handed by walking its
// sequence up to the root, so reading every label for every search cost
// log n a row (the search's growth from 10,000 to 100,000 rows 1.2 to 1.3);
// the copies are read in one pass, after the list's first frame, and
// dropped when a row of the model changes.
struct FoldedLabels {
  GtkTreeModel *model;  // held, with the handlers that drop the copies
  gulong handlers[4];
  std::vector<std::string> labels;
  bool known = false;
  guint idle = 0;  // the pass after the list opened
};

static GtkCssProvider *long_list_style() {
  static GtkCssProvider *provider = [] {
    GtkCssProvider *css = gtk_css_provider_new();
    gtk_css_provider_load_from_data(css, "combobox { -GtkComboBox-appears-as-list: 1; }", -1,
                                    nullptr);
    return css;
  }();
  return provider;
}

// From here on GTK keeps a tree view of the rows rather than a menu.
static void use_long_list(FenkIntComboBox *combo) {
  FenkIntComboBoxPrivate *priv = priv_of(combo);
  if (priv->long_list) return;
  priv->long_list = TRUE;
  // GTK measures every row of the model for the box's width (35 us a row)
  // at each layout: 3.5 s for 100,000 rows before the box showed a choice.
  // The box is as wide as the widest row it has shown instead (see
  // fit_first_rows).
  if (GtkWidget *shown = gtk_bin_get_child(GTK_BIN(combo)); GTK_IS_CELL_VIEW(shown))
    gtk_cell_view_set_fit_model(GTK_CELL_VIEW(shown), FALSE);
  // GTK's list mode keeps no menu of the rows; its button is then to open
  // the long list, not GTK's list. Without both, the menu stays (the
  // "popup" signal opens the long list).
  if (!priv->button_hooked || !fenk_internal_in_use(FENK_INTERNAL_COMBO_LIST_STYLE)) return;
  gtk_style_context_add_provider(gtk_widget_get_style_context(GTK_WIDGET(combo)),
                                 GTK_STYLE_PROVIDER(long_list_style()),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  // GTK reads the style property when the style is updated: now, not at
  // the next frame, so that no row more goes into the menu.
  g_signal_emit_by_name(combo, "style-updated");
}

// A long list's box starts as wide as the widest of its model's first rows
// (as many as a menu holds), measured into the context of what it shows as
// GTK measures every row otherwise; it grows as it shows wider ones.
static void fit_first_rows(FenkIntComboBox *combo) {
  GtkWidget *shown = gtk_bin_get_child(GTK_BIN(combo));
  GtkTreeModel *model = gtk_combo_box_get_model(GTK_COMBO_BOX(combo));
  if (fenk_object_is_disposed(combo) || !GTK_IS_CELL_VIEW(shown) || !model) return;
  GtkCellAreaContext *context = nullptr;
  g_object_get(shown, "cell-area-context", &context, nullptr);
  if (!context) return;
  GtkCellArea *area = gtk_cell_layout_get_area(GTK_CELL_LAYOUT(combo));
  // The sensitivity function runs for each row: each is looked up anew.
  FenkHold hold(combo), hold_model(model), hold_shown(shown);
  GtkTreeIter iter;
  for (gint row = 0;
       row < long_list_min_rows - 1 && gtk_tree_model_iter_nth_child(model, &iter, nullptr, row);
       row++) {
    gtk_cell_area_apply_attributes(area, model, &iter, FALSE, FALSE);
    gtk_cell_area_get_preferred_width(area, context, shown, nullptr, nullptr);
  }
  g_object_unref(context);
  gtk_widget_queue_resize(shown);
}

static void model_row_inserted(GtkTreeModel *model, GtkTreePath *, GtkTreeIter *, gpointer data) {
  auto *combo = FENK_INT_COMBO_BOX(data);
  if (!priv_of(combo)->long_list && gtk_tree_model_iter_n_children(model, nullptr) >= long_list_min_rows) {
    FenkHold hold(combo);  // "style-updated" reaches Python
    use_long_list(combo);
    fit_first_rows(combo);
  }
}

static void drop_folded_labels(FenkIntComboBoxPrivate *priv);

static void watch_model(FenkIntComboBox *combo, GtkTreeModel *model) {
  FenkIntComboBoxPrivate *priv = priv_of(combo);
  if (priv->watched_model == model) return;
  drop_folded_labels(priv);  // another model's
  if (priv->watched_model) {
    g_signal_handler_disconnect(priv->watched_model, priv->model_row_inserted);
    g_object_unref(priv->watched_model);
  }
  priv->watched_model = model ? GTK_TREE_MODEL(g_object_ref(model)) : nullptr;
  priv->model_row_inserted =
      model ? g_signal_connect_after(model, "row-inserted", G_CALLBACK(model_row_inserted), combo)
            : 0;
}

void long_list_set_model(FenkIntComboBox *combo, GtkTreeModel *model) {
  if (model && gtk_tree_model_iter_n_children(model, nullptr) >= long_list_min_rows) {
    // "style-updated" reaches Python's handlers, which may destroy the box.
    FenkHold hold(combo);
    use_long_list(combo);
    if (fenk_object_is_disposed(combo)) return;
  }
  gtk_combo_box_set_model(GTK_COMBO_BOX(combo), model);
}

static FenkRowList *row_list(FenkIntComboBox *combo) {
  return FENK_ROW_LIST(priv_of(combo)->list);
}

// The rows the long list shows: the model's, or those of a search.
static GtkTreeModel *shown_rows(FenkIntComboBox *combo) {
  return priv_of(combo)->list ? fenk_row_list_get_model(row_list(combo)) : nullptr;
}

// A search's rows let go of the combo box (which their search function
// reads) when it ends, whoever holds them.
static void drop_search(FenkIntComboBox *combo) {
  FenkIntComboBoxPrivate *priv = priv_of(combo);
  if (!priv->search_rows) return;
  fenk_row_subset_drop(FENK_ROW_SUBSET(priv->search_rows));
  g_clear_object(&priv->search_rows);
}

// The list lets go of its rows when it closes: nothing of it follows the
// model's changes meanwhile, and it shows them afresh when it opens.
void long_list_close(FenkIntComboBox *combo) {
  FenkIntComboBoxPrivate *priv = priv_of(combo);
  if (!priv->popup || !gtk_widget_get_visible(priv->popup)) return;
  gtk_grab_remove(priv->popup);
  if (GdkWindow *window = gtk_widget_get_window(priv->popup))
    if (GdkSeat *seat = gdk_display_get_default_seat(gdk_window_get_display(window)))
      gdk_seat_ungrab(seat);
  gtk_widget_hide(priv->popup);
  fenk_row_list_set_model(row_list(combo), nullptr);
  drop_search(combo);
}

// Makes the row shown at index `row` the active one and closes the list; a
// row that the sensitivity function refuses is not chosen. The function is
// Python's: it may change the rows or destroy the combo box, so the row is
// found again by its path afterwards.
static void popup_choose(FenkIntComboBox *combo, gint row) {
  FenkIntComboBoxPrivate *priv = priv_of(combo);
  GtkTreeModel *shown = shown_rows(combo);
  GtkTreeModel *model = gtk_combo_box_get_model(GTK_COMBO_BOX(combo));
  GtkTreeIter shown_iter, iter;
  if (!shown || !model || row < 0 || !gtk_tree_model_iter_nth_child(shown, &shown_iter, nullptr, row))
    return;
  if (shown == priv->search_rows) {
    const gint model_row = fenk_row_subset_get_model_row(FENK_ROW_SUBSET(shown), row);
    if (!gtk_tree_model_iter_nth_child(model, &iter, nullptr, model_row)) return;
  } else if (shown == model) {
    iter = shown_iter;
  } else {
    return;
  }
  GtkTreePath *path = gtk_tree_model_get_path(model, &iter);
  // Held, so that what the function replaces is not taken for what it was.
  FenkHold hold(combo), hold_shown(shown), hold_model(model);
  const bool sensitive = ask_sensitive(combo, model, &iter);
  // Still the same combo box, rows and model, and the row still there?
  const bool same = !fenk_object_is_disposed(combo) && shown_rows(combo) == shown &&
                    gtk_combo_box_get_model(GTK_COMBO_BOX(combo)) == model &&
                    gtk_tree_model_get_iter(model, &iter, path);
  gtk_tree_path_free(path);
  if (sensitive && same) {
    long_list_close(combo);
    gtk_combo_box_set_active_iter(GTK_COMBO_BOX(combo), &iter);
  }
}

// Whether folded (a case-folded text) is in label once label is case
// folded. An ASCII label folds to its lower case, and is compared as it is
// read: folding every label of a long list was most of a key's time.
static bool folded_in(const gchar *label, const gchar *folded) {
  const auto lower = [](guchar c) { return c >= 'A' && c <= 'Z' ? guchar(c + ('a' - 'A')) : c; };
  const auto *text = reinterpret_cast<const guchar *>(label);
  const auto *needle = reinterpret_cast<const guchar *>(folded);
  bool ascii = true;
  for (const guchar *at = text;; at++) {
    if (*at >= 0x80) {
      ascii = false;
      break;
    }
    gsize i = 0;
    while (needle[i] && lower(at[i]) == needle[i]) i++;
    if (!needle[i]) return true;
    if (!*at) break;
  }
  if (ascii) return false;
  // Beyond ASCII a character may fold to others (of other lengths).
  gchar *folded_label = g_utf8_casefold(label, -1);
  const bool found = strstr(folded_label, folded) != nullptr;
  g_free(folded_label);
  return found;
}

// Asked for every row of a search: a label column of strings is read
// straight through the model's interface (the public call checks the
// model's type and copies the label once more).
static gboolean label_matches(GtkTreeModel *model, GtkTreeIter *iter, gpointer data) {
  FenkIntComboBoxPrivate *priv = priv_of(FENK_INT_COMBO_BOX(data));
  const gchar *folded = priv->folded_search;
  if (!folded || !*folded) return TRUE;
  if (model == priv->searched_model && priv->searched_strings) {
    GValue value = G_VALUE_INIT;
    GTK_TREE_MODEL_GET_IFACE(model)->get_value(model, iter, FENK_INT_STORE_LABEL, &value);
    const gchar *label = g_value_get_string(&value);
    const bool match = label && folded_in(label, folded);
    g_value_unset(&value);
    return match;
  }
  gchar *label = row_label(model, iter);
  const bool match = label && folded_in(label, folded);
  g_free(label);
  return match;
}

// The first row shown from `from` on, stepping by `step` (1 or -1) up to
// `stop` (not included), that the sensitivity function takes; -1 when none
// does. Each row is looked up anew: the function may change the rows.
static gint sensitive_row(FenkIntComboBox *combo, gint from, gint step, gint stop) {
  GtkTreeModel *shown = shown_rows(combo);
  FenkHold hold(shown);
  for (gint row = from; step > 0 ? row < stop : row > stop; row += step) {
    GtkTreeIter iter;
    if (!shown || shown_rows(combo) != shown ||
        !gtk_tree_model_iter_nth_child(shown, &iter, nullptr, row))
      return -1;
    if (ask_sensitive(combo, shown, &iter)) return row;
  }
  return -1;
}

// Puts the list's cursor on row `target` (within the rows) or, where the
// sensitivity function refuses it, on the next row it takes in the
// direction `step`, else on the nearest one back: never on a greyed row,
// as the keys of GTK's menu skip its greyed items. A key with no row to go
// to leaves the cursor where it is (the nearest one back).
static void popup_cursor_to(FenkIntComboBox *combo, gint target, gint step) {
  GtkTreeModel *shown = shown_rows(combo);
  const gint n = shown ? gtk_tree_model_iter_n_children(shown, nullptr) : 0;
  if (n == 0) return;
  target = CLAMP(target, 0, n - 1);
  gint row = sensitive_row(combo, target, step, step > 0 ? n : -1);
  if (row < 0) row = sensitive_row(combo, target - step, -step, step > 0 ? -1 : n);
  // The function may have changed the rows since (the list drops a row
  // that is no longer there).
  if (row >= 0 && priv_of(combo)->list && shown_rows(combo) == shown)
    fenk_row_list_set_cursor(row_list(combo), row);
}

// A key that moves the cursor by rows (negative: up).
static void popup_cursor_by(FenkIntComboBox *combo, gint rows) {
  popup_cursor_to(combo, fenk_row_list_get_cursor(row_list(combo)) + rows, rows > 0 ? 1 : -1);
}

// A label as a search compares it: ASCII in lower case, else case folded
// (what folded_in compares it as).
static std::string fold_label(const gchar *label) {
  if (!label) return std::string();
  const gchar *c = label;
  while (*c && !(*c & 0x80)) c++;
  if (!*c) {
    std::string folded(label);
    for (char &letter : folded) letter = g_ascii_tolower(letter);
    return folded;
  }
  gchar *folded = g_utf8_casefold(label, -1);
  std::string kept(folded);
  g_free(folded);
  return kept;
}

// Models whose rows are read without calling out (a model made in Python
// may run Python, and change itself, for every row it is asked about).
static bool labels_can_be_kept(GtkTreeModel *model) {
  const GType type = G_OBJECT_TYPE(model);
  return type == GTK_TYPE_LIST_STORE || type == FENK_TYPE_INT_STORE;
}

static void labels_changed(FoldedLabels *folded) {
  folded->known = false;
  std::vector<std::string>().swap(folded->labels);
}

static void drop_folded_labels(FenkIntComboBoxPrivate *priv) {
  FoldedLabels *folded = priv->folded;
  if (!folded) return;
  priv->folded = nullptr;
  if (folded->idle) g_source_remove(folded->idle);
  for (gulong handler : folded->handlers) g_signal_handler_disconnect(folded->model, handler);
  g_object_unref(folded->model);
  delete folded;
}

// The record of model's folded labels (one that labels_can_be_kept).
static FoldedLabels *labels_record(FenkIntComboBoxPrivate *priv, GtkTreeModel *model) {
  if (priv->folded && priv->folded->model != model) drop_folded_labels(priv);
  if (!priv->folded) {
    auto *folded = new FoldedLabels{};
    folded->model = GTK_TREE_MODEL(g_object_ref(model));
    const char *changes[] = {"row-inserted", "row-deleted", "row-changed", "rows-reordered"};
    for (int i = 0; i < 4; i++)
      folded->handlers[i] = g_signal_connect_swapped(model, changes[i],
                                                     G_CALLBACK(labels_changed), folded);
    priv->folded = folded;
  }
  return priv->folded;
}

// The folded labels of model (one that labels_can_be_kept), read now if
// they are not known.
static const std::vector<std::string> &folded_labels(FenkIntComboBoxPrivate *priv,
                                                     GtkTreeModel *model) {
  FoldedLabels *folded = labels_record(priv, model);
  if (!folded->known) {
    const bool strings = has_int_store_column(model, FENK_INT_STORE_LABEL);
    GtkTreeModelIface *iface = GTK_TREE_MODEL_GET_IFACE(model);
    GtkTreeIter iter;
    folded->labels.reserve(gtk_tree_model_iter_n_children(model, nullptr));
    for (bool more = iface->iter_children(model, &iter, nullptr); more;
         more = iface->iter_next(model, &iter)) {
      if (strings) {
        GValue value = G_VALUE_INIT;
        iface->get_value(model, &iter, FENK_INT_STORE_LABEL, &value);
        folded->labels.push_back(fold_label(g_value_get_string(&value)));
        g_value_unset(&value);
      } else {
        gchar *label = row_label(model, &iter);
        folded->labels.push_back(fold_label(label));
        g_free(label);
      }
    }
    folded->known = true;
  }
  return folded->labels;
}

// After the long list's first frame, its labels are read for the searches
// to come.
static gboolean fold_labels_when_idle(gpointer data) {
  auto *combo = FENK_INT_COMBO_BOX(data);
  FenkIntComboBoxPrivate *priv = priv_of(combo);
  if (!priv->folded) return G_SOURCE_REMOVE;
  priv->folded->idle = 0;
  folded_labels(priv, priv->folded->model);
  return G_SOURCE_REMOVE;
}

static void fold_labels_soon(FenkIntComboBox *combo, GtkTreeModel *model) {
  if (!model || !labels_can_be_kept(model)) return;
  FoldedLabels *folded = labels_record(priv_of(combo), model);
  if (folded->known || folded->idle) return;
  folded->idle = g_idle_add_full(G_PRIORITY_LOW, fold_labels_when_idle, g_object_ref(combo),
                                 g_object_unref);
}

// The rows of model whose label holds the search text.
static GtkTreeModel *search_rows_new(FenkIntComboBox *combo, GtkTreeModel *model) {
  FenkIntComboBoxPrivate *priv = priv_of(combo);
  // The rows of an earlier search, kept by someone, were dropped: only this
  // model's label column is asked about, and known to hold strings.
  priv->searched_model = model;
  priv->searched_strings = has_int_store_column(model, FENK_INT_STORE_LABEL);
  if (!labels_can_be_kept(model)) return fenk_row_subset_new(model, label_matches, combo);
  const std::vector<std::string> &labels = folded_labels(priv, model);
  std::vector<gint> rows;
  for (size_t i = 0; i < labels.size(); i++)
    if (strstr(labels[i].c_str(), priv->folded_search)) rows.push_back(gint(i));
  return fenk_row_subset_new_with_rows(model, label_matches, combo, rows.data(),
                                       gint(rows.size()));
}

// The list shows the model's rows while the search entry is empty, and a
// new subset of them for each search (refiltering a filter told each row
// that went or came to its records: hiding 90,000 of 100,000 rows took
// 2 s); the cursor goes to the first row taken from row `near` on.
static void show_rows(FenkIntComboBox *combo, gint near) {
  FenkIntComboBoxPrivate *priv = priv_of(combo);
  if (!priv->list) return;
  GtkTreeModel *model = gtk_combo_box_get_model(GTK_COMBO_BOX(combo));
  g_free(priv->folded_search);
  priv->folded_search = g_utf8_casefold(gtk_entry_get_text(GTK_ENTRY(priv->search)), -1);
  GtkTreeModel *old = priv->search_rows;
  priv->search_rows = model && *priv->folded_search ? search_rows_new(combo, model) : nullptr;
  fenk_row_list_set_model(row_list(combo), priv->search_rows ? priv->search_rows : model);
  if (old) {
    fenk_row_subset_drop(FENK_ROW_SUBSET(old));
    g_object_unref(old);
  }
  popup_cursor_to(combo, near, 1);
}

static void search_changed(GtkEditable *, gpointer data) { show_rows(FENK_INT_COMBO_BOX(data), 0); }

// The entry keeps the focus; the keys that move through a list move the
// list's cursor (a page: the rows from the first to the last in sight,
// the last kept in sight), Return chooses and Escape closes.
static gboolean search_key_press(GtkWidget *, GdkEventKey *event, gpointer data) {
  auto *combo = FENK_INT_COMBO_BOX(data);
  switch (event->keyval) {
    case GDK_KEY_Down: case GDK_KEY_KP_Down: popup_cursor_by(combo, 1); return TRUE;
    case GDK_KEY_Up: case GDK_KEY_KP_Up: popup_cursor_by(combo, -1); return TRUE;
    case GDK_KEY_Page_Down:
      popup_cursor_by(combo, fenk_row_list_get_page_rows(row_list(combo)));
      return TRUE;
    case GDK_KEY_Page_Up:
      popup_cursor_by(combo, -fenk_row_list_get_page_rows(row_list(combo)));
      return TRUE;
    case GDK_KEY_Return: case GDK_KEY_KP_Enter: case GDK_KEY_ISO_Enter:
      popup_choose(combo, fenk_row_list_get_cursor(row_list(combo)));
      return TRUE;
    case GDK_KEY_Escape: long_list_close(combo); return TRUE;
    default: return FALSE;
  }
}

static void list_row_activated(FenkRowList *, gint row, gpointer data) {
  popup_choose(FENK_INT_COMBO_BOX(data), row);
}

// A press on a greyed row does nothing: it neither moves the cursor nor
// chooses.
static gboolean list_takes_row(GtkTreeModel *model, GtkTreeIter *iter, gpointer data) {
  return ask_sensitive(FENK_INT_COMBO_BOX(data), model, iter);
}

// A press outside the list (the grab sends it here) closes it. Where it is
// is read from its root position: a press on another window of this
// program comes as the list's with that window's position.
// GDK follows a press soon after another on the same window with a double
// (and triple) press event: the one after the press that opened the list
// (a click on the box within the double-click time of the click before)
// comes here too and must not close it; such an event only ever follows a
// plain press, which was judged already.
static gboolean popup_button_press(GtkWidget *popup, GdkEventButton *event, gpointer data) {
  if (event->type != GDK_BUTTON_PRESS) return FALSE;
  GtkAllocation area;
  gtk_widget_get_allocation(popup, &area);
  gint x = 0, y = 0;
  gdk_window_get_origin(gtk_widget_get_window(popup), &x, &y);
  const bool inside = event->x_root >= x && event->y_root >= y && event->x_root < x + area.width &&
                      event->y_root < y + area.height;
  if (!inside) long_list_close(FENK_INT_COMBO_BOX(data));
  return !inside;
}

// Another grab (another program's, a window's of this one) took the
// pointer or the keyboard from the list: it closes, as GTK's popups do.
// The end of a grab by the list's hiding is told when the server reports
// the hiding: after a close and a quick reopen (a press right after the
// list closed), that of the list shown before, while the list's grab of
// now still holds.
static gboolean popup_grab_broken(GtkWidget *popup, GdkEventGrabBroken *event, gpointer data) {
  if (event->implicit) return TRUE;
  GdkDevice *device = gdk_event_get_device(reinterpret_cast<GdkEvent *>(event));
  const bool still_grabbed = !event->grab_window && device &&
                             gdk_display_device_is_grabbed(gtk_widget_get_display(popup), device);
  if (!still_grabbed) long_list_close(FENK_INT_COMBO_BOX(data));
  return TRUE;
}

static gboolean popup_key_press(GtkWidget *, GdkEventKey *event, gpointer data) {
  if (event->keyval != GDK_KEY_Escape) return FALSE;
  long_list_close(FENK_INT_COMBO_BOX(data));
  return TRUE;
}

// The list's height in the long list when the screen has room for it.
constexpr gint long_list_height = 300;
// Its least height when it has not: some rows still show.
constexpr gint long_list_min_height = 60;

// A row of the long list, from the model whatever its columns, greyed
// where the sensitivity function refuses it.
static void list_show_row(GtkCellRenderer *cell, GtkTreeModel *model, GtkTreeIter *iter,
                          gpointer data) {
  auto *combo = FENK_INT_COMBO_BOX(data);
  if (fenk_object_is_disposed(combo)) return;
  const gboolean sensitive = ask_sensitive(combo, model, iter);
  gchar *label = row_label(model, iter);
  g_object_set(cell, "text", label, "sensitive", sensitive, nullptr);
  g_free(label);
}

static void popup_build(FenkIntComboBox *combo) {
  FenkIntComboBoxPrivate *priv = priv_of(combo);
  priv->popup = gtk_window_new(GTK_WINDOW_POPUP);
  gtk_widget_set_name(priv->popup, "fenk-int-combo-box-popup");
  gtk_window_set_type_hint(GTK_WINDOW(priv->popup), GDK_WINDOW_TYPE_HINT_COMBO);
  gtk_widget_add_events(priv->popup, GDK_BUTTON_PRESS_MASK | GDK_KEY_PRESS_MASK);
  g_signal_connect(priv->popup, "button-press-event", G_CALLBACK(popup_button_press), combo);
  g_signal_connect(priv->popup, "key-press-event", G_CALLBACK(popup_key_press), combo);
  g_signal_connect(priv->popup, "grab-broken-event", G_CALLBACK(popup_grab_broken), combo);
  GtkWidget *box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 2);
  gtk_container_add(GTK_CONTAINER(priv->popup), box);
  priv->search = gtk_search_entry_new();
  gtk_box_pack_start(GTK_BOX(box), priv->search, FALSE, FALSE, 0);
  g_signal_connect(priv->search, "changed", G_CALLBACK(search_changed), combo);
  g_signal_connect(priv->search, "key-press-event", G_CALLBACK(search_key_press), combo);
  GtkWidget *scrolled = gtk_scrolled_window_new(nullptr, nullptr);
  gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scrolled), GTK_POLICY_NEVER,
                                 GTK_POLICY_AUTOMATIC);
  gtk_scrolled_window_set_min_content_height(GTK_SCROLLED_WINDOW(scrolled), long_list_height);
  gtk_box_pack_start(GTK_BOX(box), scrolled, TRUE, TRUE, 0);
  priv->list = fenk_row_list_new(list_show_row, list_takes_row, combo);
  // A label too long for the list is cut as the box cuts it, if it does.
  g_object_bind_property(priv_of(combo)->label_cell, "ellipsize", fenk_row_list_get_cell(row_list(combo)),
                         "ellipsize", G_BINDING_SYNC_CREATE);
  g_signal_connect(priv->list, "row-activated", G_CALLBACK(list_row_activated), combo);
  gtk_container_add(GTK_CONTAINER(scrolled), priv->list);
  gtk_widget_show_all(box);
}

// Puts the long list under the combo box (at root position box) where the
// monitor's work area has room for it, else over it where that has, else
// on the side with more room, its list shortened to fit; within the area's
// width, its edge on the box's start edge (the right one right to left).
static void popup_place(FenkIntComboBox *combo, const GdkRectangle &box) {
  FenkIntComboBoxPrivate *priv = priv_of(combo);
  GtkWidget *widget = GTK_WIDGET(combo);
  GdkRectangle work{box.x, box.y + box.height, G_MAXINT / 4, G_MAXINT / 4};  // no monitor: below
  if (GdkMonitor *monitor = gdk_display_get_monitor_at_window(gtk_widget_get_display(widget),
                                                              gtk_widget_get_window(widget)))
    gdk_monitor_get_workarea(monitor, &work);
  auto *scrolled = GTK_SCROLLED_WINDOW(gtk_widget_get_parent(priv->list));
  gtk_scrolled_window_set_min_content_height(scrolled, long_list_height);
  const gint width = MIN(MAX(box.width, 200), MAX(work.width, 1));
  gtk_widget_set_size_request(priv->popup, width, -1);
  GtkRequisition natural{};
  gtk_widget_get_preferred_size(priv->popup, nullptr, &natural);
  const gint below = work.y + work.height - (box.y + box.height), above = box.y - work.y;
  const bool under = natural.height <= below || (natural.height > above && below >= above);
  const gint room = under ? below : above;
  gint height = natural.height;
  if (height > room) {
    const gint list = MAX(long_list_min_height, long_list_height - (height - room));
    gtk_scrolled_window_set_min_content_height(scrolled, list);
    height -= long_list_height - list;
  }
  gint x = gtk_widget_get_direction(widget) == GTK_TEXT_DIR_RTL ? box.x + box.width - width
                                                                 : box.x;
  x = CLAMP(x, work.x, MAX(work.x, work.x + work.width - width));
  gtk_window_move(GTK_WINDOW(priv->popup), x, under ? box.y + box.height : box.y - height);
}

// Opens the long list under the combo box, its search entry empty, its
// cursor on the active row.
static void popup_open(FenkIntComboBox *combo) {
  FenkIntComboBoxPrivate *priv = priv_of(combo);
  GtkTreeModel *model = gtk_combo_box_get_model(GTK_COMBO_BOX(combo));
  if (!model || !gtk_widget_get_realized(GTK_WIDGET(combo))) return;
  if (!priv->popup) popup_build(combo);
  if (gtk_widget_get_visible(priv->popup)) return;
  g_signal_handlers_block_by_func(priv->search, gpointer(search_changed), combo);
  gtk_entry_set_text(GTK_ENTRY(priv->search), "");
  g_signal_handlers_unblock_by_func(priv->search, gpointer(search_changed), combo);

  GtkWidget *toplevel = gtk_widget_get_toplevel(GTK_WIDGET(combo));
  if (GTK_IS_WINDOW(toplevel)) {
    gtk_window_set_transient_for(GTK_WINDOW(priv->popup), GTK_WINDOW(toplevel));
    gtk_window_group_add_window(gtk_window_get_group(GTK_WINDOW(toplevel)),
                                GTK_WINDOW(priv->popup));
  }
  GtkAllocation area;
  gtk_widget_get_allocation(GTK_WIDGET(combo), &area);
  gint x = 0, y = 0;
  gdk_window_get_origin(gtk_widget_get_window(GTK_WIDGET(combo)), &x, &y);
  if (!gtk_widget_get_has_window(GTK_WIDGET(combo))) {
    x += area.x;
    y += area.y;
  }
  popup_place(combo, GdkRectangle{x, y, area.width, area.height});
  gtk_widget_show(priv->popup);
  fold_labels_soon(combo, model);
  gtk_widget_grab_focus(priv->search);
  gtk_grab_add(priv->popup);
  GdkWindow *window = gtk_widget_get_window(priv->popup);
  if (GdkSeat *seat = gdk_display_get_default_seat(gdk_window_get_display(window)))
    gdk_seat_grab(seat, window, GDK_SEAT_CAPABILITY_ALL, TRUE, nullptr, nullptr, nullptr, nullptr);
  // Every row of the model, the cursor on the active one.
  show_rows(combo, MAX(0, gtk_combo_box_get_active(GTK_COMBO_BOX(combo))));
}

void long_list_popup(GtkComboBox *box) {
  auto *combo = FENK_INT_COMBO_BOX(box);
  if (priv_of(combo)->long_list)
    popup_open(combo);
  else
    g_signal_chain_from_overridden_handler(box);
}

// A click on the combo box's button opens GTK's list without the "popup"
// signal: in long-list mode it opens this one instead. GTK's list is never
// to open (it measures every row): the double and triple press events that
// follow a press go no further either.
static gboolean button_press(GtkWidget *, GdkEventButton *event, gpointer data) {
  auto *combo = FENK_INT_COMBO_BOX(data);
  if (!priv_of(combo)->long_list || event->button != GDK_BUTTON_PRIMARY) return FALSE;
  if (event->type == GDK_BUTTON_PRESS) popup_open(combo);
  return TRUE;
}

// Without GTK's inner button, a press on the box is caught on its way to
// it (the box's capture phase) and taken from GTK alike.
static void box_pressed(GtkGestureMultiPress *gesture, gint, gdouble, gdouble, gpointer data) {
  auto *combo = FENK_INT_COMBO_BOX(data);
  if (!priv_of(combo)->long_list) {
    gtk_gesture_set_state(GTK_GESTURE(gesture), GTK_EVENT_SEQUENCE_DENIED);
    return;
  }
  gtk_gesture_set_state(GTK_GESTURE(gesture), GTK_EVENT_SEQUENCE_CLAIMED);
  popup_open(combo);
}

// GTK keeps its button in an inner box.
static void find_button(GtkWidget *child, gpointer data) {
  auto *found = static_cast<GtkWidget **>(data);
  if (*found) return;
  if (GTK_IS_TOGGLE_BUTTON(child))
    *found = child;
  else if (GTK_IS_CONTAINER(child))
    gtk_container_forall(GTK_CONTAINER(child), find_button, data);
}

static void model_changed(GObject *object, GParamSpec *, gpointer) {
  auto *combo = FENK_INT_COMBO_BOX(object);
  GtkTreeModel *model = gtk_combo_box_get_model(GTK_COMBO_BOX(combo));
  watch_model(combo, model);
  if (model && gtk_tree_model_iter_n_children(model, nullptr) >= long_list_min_rows) {
    FenkHold hold(combo);  // "style-updated" reaches Python
    use_long_list(combo);
    fit_first_rows(combo);
  }
}

void long_list_attach(FenkIntComboBox *combo) {
  GObject *object = G_OBJECT(combo);
  // Connected before GTK's own list mode connects its handler.
  GtkWidget *button = nullptr;
  if (fenk_internal_in_use(FENK_INTERNAL_COMBO_BUTTON))
    gtk_container_forall(GTK_CONTAINER(object), find_button, &button);
  if (button) {
    g_signal_connect(button, "button-press-event", G_CALLBACK(button_press), combo);
    priv_of(combo)->button_hooked = TRUE;
  } else {
    GtkGesture *press = gtk_gesture_multi_press_new(GTK_WIDGET(combo));
    gtk_gesture_single_set_button(GTK_GESTURE_SINGLE(press), GDK_BUTTON_PRIMARY);
    gtk_event_controller_set_propagation_phase(GTK_EVENT_CONTROLLER(press), GTK_PHASE_CAPTURE);
    g_signal_connect(press, "pressed", G_CALLBACK(box_pressed), combo);
    priv_of(combo)->press = press;
  }
  g_signal_connect(object, "notify::model", G_CALLBACK(model_changed), nullptr);
  watch_model(combo, gtk_combo_box_get_model(GTK_COMBO_BOX(combo)));
}

void long_list_dispose(FenkIntComboBox *combo) {
  FenkIntComboBoxPrivate *priv = priv_of(combo);
  watch_model(combo, nullptr);
  if (priv->popup) {
    long_list_close(combo);
    GtkWidget *popup = priv->popup;
    priv->popup = priv->search = priv->list = nullptr;
    gtk_widget_destroy(popup);
  }
  drop_search(combo);
  drop_folded_labels(priv);
  g_clear_pointer(&priv->folded_search, g_free);
  g_clear_object(&priv->press);
}
