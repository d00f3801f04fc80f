// FenkIntStore and FenkIntComboBox: labelled integers in a list store, and
// a combo box that shows them by label and is read and set by value.
#include <cstdarg>
#include <cstring>
#include <string>
#include <vector>

#include <gdk/gdkkeysyms.h>

#include <gobject/gvaluecollector.h>

#include "fenkchoosers.h"
#include "fenkdisposed.h"
#include "fenkhold.h"
#include "rowlist.h"
#include "rowsubset.h"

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
static gint find_value(GtkTreeModel *model, gint value, GtkTreeIter *iter) {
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
  return find_value(model, value, iter) >= 0;
}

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

struct FenkIntComboBoxPrivate {
  gboolean long_list;
  GtkWidget *popup;   // the long list's window, made when first opened
  GtkWidget *search;  // its entry
  GtkWidget *list;    // its FenkRowList: the model's rows while open, or a search's
  GtkTreeModel *search_rows;  // the rows whose label holds the search text, while there is one
  gchar *folded_search;  // the entry's text, case folded
  GtkTreeModel *searched_model;  // compared only: the model of the last search
  gboolean searched_strings;     // whether its label column holds strings
  gulong model_row_inserted;
  GtkTreeModel *watched_model;  // whose "row-inserted" is watched
  FoldedLabels *folded;         // the long list's labels, while they are known
  // The active value when the box was destroyed (its model goes with it).
  gboolean destroyed_with_active;
  gint destroyed_active;
};

G_DEFINE_TYPE_WITH_PRIVATE(FenkIntComboBox, fenk_int_combo_box, GTK_TYPE_COMBO_BOX)

enum { PROP_0, PROP_MODEL };

static FenkIntComboBoxPrivate *priv_of(FenkIntComboBox *combo) {
  return static_cast<FenkIntComboBoxPrivate *>(fenk_int_combo_box_get_instance_private(combo));
}

// The type of the integer store's column in its own layout.
static GType int_store_column_type(gint column) {
  return column == FENK_INT_STORE_VALUE ? G_TYPE_INT : G_TYPE_STRING;
}

// Whether the model, which may be any a plug-in sets, has the column with
// the integer store's type.
static gboolean has_int_store_column(GtkTreeModel *model, gint column) {
  return model && gtk_tree_model_get_n_columns(model) > column &&
         gtk_tree_model_get_column_type(model, column) == int_store_column_type(column);
}

static gboolean has_value_column(GtkTreeModel *model) {
  return has_int_store_column(model, FENK_INT_STORE_VALUE);
}

// Whether the sensitivity function takes the row. It is asked from within
// the toolkit's layout and drawing, which go on with the combo box's area
// and model afterwards, and while a row is chosen: a destroy that the
// function asks for (of the combo box or of its window) waits until it has
// answered (see dispose).
static bool ask_sensitive(FenkIntComboBox *combo, GtkTreeModel *model, GtkTreeIter *iter) {
  if (!combo->sensitivity_func || !has_value_column(model)) return true;
  gint value = 0;
  gtk_tree_model_get(model, iter, FENK_INT_STORE_VALUE, &value, -1);
  FenkHold hold(combo);
  combo->asking++;
  const bool sensitive = combo->sensitivity_func(value, combo->sensitivity_data);
  combo->asking--;
  return sensitive;
}

// A row's label as the combo box shows it: the label column's text, or
// its value as text where a model set from outside holds another type
// there; nullptr where it has no such column. Newly allocated.
static gchar *row_label(GtkTreeModel *model, GtkTreeIter *iter) {
  if (gtk_tree_model_get_n_columns(model) <= FENK_INT_STORE_LABEL) return nullptr;
  const GType type = gtk_tree_model_get_column_type(model, FENK_INT_STORE_LABEL);
  gchar *label = nullptr;
  if (type == G_TYPE_STRING) {
    gtk_tree_model_get(model, iter, FENK_INT_STORE_LABEL, &label, -1);
  } else if (g_value_type_transformable(type, G_TYPE_STRING)) {
    GValue value = G_VALUE_INIT, text = G_VALUE_INIT;
    gtk_tree_model_get_value(model, iter, FENK_INT_STORE_LABEL, &value);
    g_value_init(&text, G_TYPE_STRING);
    if (g_value_transform(&value, &text)) label = g_value_dup_string(&text);
    g_value_unset(&text);
    g_value_unset(&value);
  }
  return label;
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
  g_object_set(combo->icon_cell, "icon-name", icon, "sensitive", sensitive, nullptr);
  g_object_set(combo->label_cell, "text", label, "sensitive", sensitive, nullptr);
  g_free(label);
  g_free(icon);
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

// ------------------------------------------------------------ long list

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

// The model goes in through here (the "model" property is overridden): a
// long list switches away from the menu before GTK builds one for it.
static void combo_set_model(FenkIntComboBox *combo, GtkTreeModel *model) {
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
static void popup_close(FenkIntComboBox *combo) {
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
    popup_close(combo);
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
    case GDK_KEY_Escape: popup_close(combo); return TRUE;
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
  if (!inside) popup_close(FENK_INT_COMBO_BOX(data));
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
  if (!still_grabbed) popup_close(FENK_INT_COMBO_BOX(data));
  return TRUE;
}

static gboolean popup_key_press(GtkWidget *, GdkEventKey *event, gpointer data) {
  if (event->keyval != GDK_KEY_Escape) return FALSE;
  popup_close(FENK_INT_COMBO_BOX(data));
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
  g_object_bind_property(combo->label_cell, "ellipsize", fenk_row_list_get_cell(row_list(combo)),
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

// The "popup" signal (keyboard, gtk_combo_box_popup, the button's toggle).
static void int_combo_box_popup(GtkComboBox *box) {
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

// GTK keeps its button in an inner box.
static void find_button(GtkWidget *child, gpointer data) {
  auto *found = static_cast<GtkWidget **>(data);
  if (*found) return;
  if (GTK_IS_TOGGLE_BUTTON(child))
    *found = child;
  else if (GTK_IS_CONTAINER(child))
    gtk_container_forall(GTK_CONTAINER(child), find_button, data);
}

static void fenk_int_combo_box_set_property(GObject *object, guint id, const GValue *value,
                                            GParamSpec *pspec) {
  if (id == PROP_MODEL)
    combo_set_model(FENK_INT_COMBO_BOX(object), GTK_TREE_MODEL(g_value_get_object(value)));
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

// ------------------------------------------------------------ the combo box

static void fenk_int_combo_box_constructed(GObject *object) {
  G_OBJECT_CLASS(fenk_int_combo_box_parent_class)->constructed(object);
  FenkIntComboBox *combo = FENK_INT_COMBO_BOX(object);
  GtkComboBox *box = GTK_COMBO_BOX(object);
  if (!gtk_combo_box_get_model(box)) {
    GtkListStore *store = fenk_int_store_new();
    gtk_combo_box_set_model(box, GTK_TREE_MODEL(store));
    g_object_unref(store);
  }
  // Connected before GTK's own list mode connects its handler.
  GtkWidget *button = nullptr;
  gtk_container_forall(GTK_CONTAINER(object), find_button, &button);
  if (button)
    g_signal_connect(button, "button-press-event", G_CALLBACK(button_press), combo);
  g_signal_connect(object, "notify::model", G_CALLBACK(model_changed), nullptr);
  watch_model(combo, gtk_combo_box_get_model(box));
  GtkCellLayout *layout = GTK_CELL_LAYOUT(object);
  combo->icon_cell = gtk_cell_renderer_pixbuf_new();
  gtk_cell_layout_pack_start(layout, combo->icon_cell, FALSE);
  combo->label_cell = gtk_cell_renderer_text_new();
  gtk_cell_layout_pack_start(layout, combo->label_cell, TRUE);
  gtk_cell_layout_set_cell_data_func(layout, combo->label_cell, show_row, combo, nullptr);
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
  FenkIntComboBoxPrivate *priv = priv_of(combo);
  if (!fenk_object_is_disposed(object))
    priv->destroyed_with_active = fenk_int_combo_box_get_active(combo, &priv->destroyed_active);
  fenk_object_mark_disposed(object);
  clear_sensitivity(combo);
  watch_model(combo, nullptr);
  if (priv->popup) {
    popup_close(combo);
    GtkWidget *popup = priv->popup;
    priv->popup = priv->search = priv->list = nullptr;
    gtk_widget_destroy(popup);
  }
  drop_search(combo);
  drop_folded_labels(priv);
  g_clear_pointer(&priv->folded_search, g_free);
  G_OBJECT_CLASS(fenk_int_combo_box_parent_class)->dispose(object);
}

// The long list closes with the box: when it is no longer shown (its window
// hidden, the box taken out of it) or no longer sensitive.
static void int_combo_box_unmap(GtkWidget *widget) {
  popup_close(FENK_INT_COMBO_BOX(widget));
  GTK_WIDGET_CLASS(fenk_int_combo_box_parent_class)->unmap(widget);
}

static void int_combo_box_state_flags_changed(GtkWidget *widget, GtkStateFlags previous) {
  if (!gtk_widget_is_sensitive(widget)) popup_close(FENK_INT_COMBO_BOX(widget));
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
  g_signal_override_class_handler("popup", FENK_TYPE_INT_COMBO_BOX,
                                  G_CALLBACK(int_combo_box_popup));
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
    popup_close(combo_box);
  else
    gtk_combo_box_popdown(GTK_COMBO_BOX(combo_box));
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
