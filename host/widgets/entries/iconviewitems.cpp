// The selected flags of a GtkIconView's items, read and written in its own
// item records (see fenkinternals.h: icon-view-items).
#include "fenkinternals.h"
#include "pagelist.h"

// GTK's icon view keeps each item's selected flag in an item record of its
// own list, and selects a path by walking that list to it: a change of many
// items page by page costs the square. A large change sets the flags in one
// walk instead, then redraws the view and reports the change once, as
// gtk_icon_view_select_all does. The records are GTK 3's private layout:
// it is proven once per process on a probe view (the flag that GTK sets is
// the one read here) and checked on each walk (the list is the view's, its
// length the model's, each record's index its place); when anything
// differs, the change goes page by page through GTK.
namespace fenk_icon_view_items {
namespace {

struct Item {  // the head of GTK 3's record of an icon view item
  GdkRectangle cell_area;
  gint index;
  gint row, col;
  guint flags;  // bit 0: selected
};
const guint kSelected = 1;
// How far into the view's private data its model and item list are looked for.
const int kPrivateWords = 24;

// The view's item list: the word after its model in the private data,
// which starts with its cell area; nothing unless both are found, once.
GList *view_items(GtkIconView *view) {
  GtkTreeModel *model = gtk_icon_view_get_model(view);
  auto **words = reinterpret_cast<gpointer *>(view->priv);
  if (!model || !words || words[0] != gtk_cell_layout_get_area(GTK_CELL_LAYOUT(view)))
    return nullptr;
  int found = -1;
  for (int i = 1; i + 1 < kPrivateWords; i++) {
    if (words[i] != model) continue;
    if (found >= 0) return nullptr;
    found = i;
  }
  return found < 0 ? nullptr : static_cast<GList *>(words[found + 1]);
}

// The records of all of view's items in order, or none when the list does
// not look as GTK 3 lays it out.
std::vector<Item *> view_records(GtkIconView *view) {
  std::vector<Item *> records;
  GList *items = view_items(view);  // none without a model (a view destroyed meanwhile)
  if (!items || items->prev) return records;
  const gint n = gtk_tree_model_iter_n_children(gtk_icon_view_get_model(view), nullptr);
  records.reserve(n);
  for (GList *l = items; l; l = l->next) {
    auto *item = static_cast<Item *>(l->data);
    if (!item || item->index != gint(records.size()) || gint(records.size()) >= n) return {};
    records.push_back(item);
  }
  if (gint(records.size()) != n) records.clear();
  return records;
}

// Whether the flags read here are the ones GTK sets: a probe view of three
// items has its middle one selected and unselected by GTK.
bool probe() {
  GtkListStore *store = gtk_list_store_new(1, G_TYPE_STRING);
  for (int i = 0; i < 3; i++) gtk_list_store_insert_with_values(store, nullptr, -1, 0, "", -1);
  GtkWidget *widget = gtk_icon_view_new_with_model(GTK_TREE_MODEL(store));
  g_object_ref_sink(widget);
  GtkIconView *view = GTK_ICON_VIEW(widget);
  gtk_icon_view_set_selection_mode(view, GTK_SELECTION_MULTIPLE);
  auto selected = [&]() {
    std::vector<int> flags;
    for (Item *item : view_records(view)) flags.push_back(item->flags & kSelected);
    return flags;
  };
  bool ok = selected() == std::vector<int>{0, 0, 0};
  GtkTreePath *path = gtk_tree_path_new_from_indices(1, -1);
  gtk_icon_view_select_path(view, path);
  ok = ok && selected() == std::vector<int>{0, 1, 0};
  gtk_icon_view_unselect_path(view, path);
  ok = ok && selected() == std::vector<int>{0, 0, 0};
  gtk_tree_path_free(path);
  gtk_widget_destroy(widget);
  g_object_unref(widget);
  g_object_unref(store);
  return ok;
}

// Whether the records may be used: allowed, and proven once per process.
bool proven() {
  static const bool ok = fenk_internal_in_use(FENK_INTERNAL_ICON_VIEW_ITEMS) && probe();
  return ok;
}

}  // namespace

std::vector<guint8> read(GtkIconView *view) {
  std::vector<guint8> flags;
  if (proven()) {
    for (Item *item : view_records(view)) flags.push_back((item->flags & kSelected) != 0);
    if (!flags.empty()) return flags;
  }
  // The plain way, through GTK: a path made for each selected item.
  GtkTreeModel *model = gtk_icon_view_get_model(view);
  flags.assign(model ? gtk_tree_model_iter_n_children(model, nullptr) : 0, 0);
  gtk_icon_view_selected_foreach(
      view,
      [](GtkIconView *, GtkTreePath *path, gpointer data) {
        auto *found = static_cast<std::vector<guint8> *>(data);
        const gint index = gtk_tree_path_get_depth(path) > 0 ? gtk_tree_path_get_indices(path)[0] : -1;
        if (index >= 0 && gsize(index) < found->size()) (*found)[index] = 1;
      },
      &flags);
  return flags;
}

bool write(GtkIconView *view, const std::vector<guint8> &wanted, bool *changed) {
  *changed = false;
  if (!proven()) return false;
  std::vector<Item *> records = view_records(view);
  if (records.size() != wanted.size() || records.empty()) return false;
  for (gsize i = 0; i < records.size(); i++) {
    const guint flag = wanted[i] ? kSelected : 0;
    if ((records[i]->flags & kSelected) == flag) continue;
    records[i]->flags = (records[i]->flags & ~kSelected) | flag;
    *changed = true;
  }
  if (*changed) gtk_widget_queue_draw(GTK_WIDGET(view));
  return true;
}

bool show(GtkIconView *view, const std::vector<guint8> &wanted) {
  bool changed;
  if (!write(view, wanted, &changed)) return false;
  if (changed) g_signal_emit_by_name(view, "selection-changed");
  return true;
}

}  // namespace fenk_icon_view_items
