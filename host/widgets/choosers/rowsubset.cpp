// FenkRowSubset: the kept rows of a flat model, by their indices in it (in
// order). A tree model filter keeps a record of every row of its model in
// a balanced tree, which a search of a long list paid for at every key
// (and more than linearly); this keeps an array of the rows kept.
#include "rowsubset.h"

#include <algorithm>
#include <vector>

// Shows part of a flat tree model as a flat model of its own, through a sorted array that maps
// each of its rows to a row index in the source model. Reading a value goes from the iterator to a
// subset row, from there to the model's index, and so to the model itself. Handlers on the source
// model's signals find the place by binary search, renumber the later entries, ask keep where
// needed and pass on the matching signal. The array and the stamp are brought up to date before a
// signal goes out, because listeners may read the subset from inside it.
struct _FenkRowSubset {
  GObject parent_instance;
  // A reference held by the subset; NULL once the subset is dropped or disposed of, after which
  // there are no columns.
  GtkTreeModel *model;
  // In the order connected: inserted, deleted, changed, reordered.
  gulong model_handlers[4];
  // While this is NULL, no row inserted or changed is kept.
  GtkTreeModelFilterVisibleFunc keep;
  // Passed to keep and never freed here, so it must live until the subset lets go of keep.
  gpointer data;
  std::vector<gint> *rows;  // the model's indices of the rows kept, ascending
  // Moves when rows come, go or shift, so that iterators made before no longer match.
  gint stamp;
};

typedef struct {
  GObjectClass parent_class;
} FenkRowSubsetClass;

static void row_subset_model_init(GtkTreeModelIface *iface);

G_DEFINE_TYPE_WITH_CODE(FenkRowSubset, fenk_row_subset, G_TYPE_OBJECT,
                        G_IMPLEMENT_INTERFACE(GTK_TYPE_TREE_MODEL, row_subset_model_init))

// ------------------------------------------------------------ the rows

static gint n_kept(FenkRowSubset *subset) { return gint(subset->rows->size()); }

// An iterator holds the index of a kept row; any change makes new ones.
static void set_iter(FenkRowSubset *subset, GtkTreeIter *iter, gint row) {
  iter->stamp = subset->stamp;
  iter->user_data = GINT_TO_POINTER(row);
  iter->user_data2 = iter->user_data3 = nullptr;
}

// Checks an iterator before its row is used: -1 for NULL, for one from before the last change, or
// for a row out of range.
static gint iter_row(FenkRowSubset *subset, GtkTreeIter *iter) {
  if (!iter || iter->stamp != subset->stamp) return -1;
  const gint row = GPOINTER_TO_INT(iter->user_data);
  return row >= 0 && row < n_kept(subset) ? row : -1;
}

// Sends one of the subset's own signals; row counts in the subset, not in the model. A deleted row
// has no iterator, since it has already left the array.
static void tell(FenkRowSubset *subset, const gchar *signal, gint row) {
  GtkTreePath *path = gtk_tree_path_new_from_indices(row, -1);
  if (g_str_equal(signal, "row-deleted")) {
    gtk_tree_model_row_deleted(GTK_TREE_MODEL(subset), path);
  } else {
    GtkTreeIter iter;
    set_iter(subset, &iter, row);
    if (g_str_equal(signal, "row-inserted"))
      gtk_tree_model_row_inserted(GTK_TREE_MODEL(subset), path, &iter);
    else
      gtk_tree_model_row_changed(GTK_TREE_MODEL(subset), path, &iter);
  }
  gtk_tree_path_free(path);
}

// The rows kept, asked of keep in one pass through the model's interface.
static void keep_rows(FenkRowSubset *subset) {
  // Nobody is told of the rows cleared or added here: a caller with listeners has to send the
  // signals.
  subset->rows->clear();
  if (!subset->model || !subset->keep) return;
  // Calling the interface directly spares the argument checks and lookup that the gtk_tree_model
  // functions repeat for each row.
  GtkTreeModelIface *iface = GTK_TREE_MODEL_GET_IFACE(subset->model);
  GtkTreeIter iter;
  gint index = 0;
  // index counts the rows passed over as well, so keeping the first and fourth rows gives {0, 3}.
  // Appending in this order leaves the array ascending, as the binary searches need.
  for (bool more = iface->iter_children(subset->model, &iter, nullptr); more;
       more = iface->iter_next(subset->model, &iter), index++)
    if (subset->keep(subset->model, &iter, subset->data)) subset->rows->push_back(index);
}

// Empties the subset, telling of each row from the last.
static void drop_rows(FenkRowSubset *subset) {
  // From the end no other row changes its number: three rows are told of as 2, 1, 0, each being
  // the size left after the pop.
  while (!subset->rows->empty()) {
    subset->rows->pop_back();
    subset->stamp++;
    tell(subset, "row-deleted", n_kept(subset));
  }
}

// The kept rows from the model's index `from` on move by `by`.
static void shift_rows(FenkRowSubset *subset, std::vector<gint>::iterator from, gint by) {
  for (auto at = from; at != subset->rows->end(); ++at) *at += by;
}

// The index of a top-level row, or -1 for a deeper or empty path; the handlers ignore those.
static gint top_index(GtkTreePath *path) {
  return gtk_tree_path_get_depth(path) == 1 ? gtk_tree_path_get_indices(path)[0] : -1;
}

// With {2, 5, 7} kept, a row inserted at 5 first moves the later ones to {2, 6, 8}. If keep takes
// the new row the array becomes {2, 5, 6, 8} and listeners hear of subset row 1; if not, they hear
// nothing.
static void model_row_inserted(GtkTreeModel *model, GtkTreePath *path, GtkTreeIter *iter,
                               gpointer data) {
  auto *subset = FENK_ROW_SUBSET(data);
  const gint index = top_index(path);
  if (index < 0) return;
  auto at = std::lower_bound(subset->rows->begin(), subset->rows->end(), index);
  shift_rows(subset, at, 1);
  subset->stamp++;
  if (subset->keep && subset->keep(model, iter, subset->data)) {
    // keep may not change the rows, but look again all the same.
    at = std::lower_bound(subset->rows->begin(), subset->rows->end(), index);
    // Worked out before the insert, which may move the array's storage and leave the iterator
    // invalid.
    const gint row = gint(at - subset->rows->begin());
    subset->rows->insert(at, index);
    tell(subset, "row-inserted", row);
  }
}

// The row has left the model by now, so the array, not keep, says whether it was kept. With {2, 5,
// 7}, deleting 5 leaves {2, 6} and tells of row 1; deleting 3 gives {2, 4, 6} and tells of
// nothing.
static void model_row_deleted(GtkTreeModel *, GtkTreePath *path, gpointer data) {
  auto *subset = FENK_ROW_SUBSET(data);
  const gint index = top_index(path);
  if (index < 0) return;
  auto at = std::lower_bound(subset->rows->begin(), subset->rows->end(), index);
  const bool kept = at != subset->rows->end() && *at == index;
  const gint row = gint(at - subset->rows->begin());
  // erase returns the entry after the one removed, where the renumbering has to start.
  if (kept) at = subset->rows->erase(at);
  shift_rows(subset, at, -1);
  subset->stamp++;
  if (kept) tell(subset, "row-deleted", row);
}

// Compares whether the row was kept with whether it is now, so a change in the model can reach
// listeners as a change, a deletion, an insertion or nothing. With {2, 5}, a change that makes row
// 4 kept gives {2, 4, 5} and an insertion at row 1.
static void model_row_changed(GtkTreeModel *model, GtkTreePath *path, GtkTreeIter *iter,
                              gpointer data) {
  auto *subset = FENK_ROW_SUBSET(data);
  const gint index = top_index(path);
  if (index < 0) return;
  const bool keeps = subset->keep && subset->keep(model, iter, subset->data);
  auto at = std::lower_bound(subset->rows->begin(), subset->rows->end(), index);
  const bool kept = at != subset->rows->end() && *at == index;
  const gint row = gint(at - subset->rows->begin());
  if (kept && keeps) {
    // No row moved, so the stamp stays and iterators already handed out remain good.
    tell(subset, "row-changed", row);
  } else if (kept) {
    subset->rows->erase(at);
    subset->stamp++;
    tell(subset, "row-deleted", row);
  } else if (keeps) {
    subset->rows->insert(at, index);
    subset->stamp++;
    tell(subset, "row-inserted", row);
  }
}

// The model's rows in another order: the subset is made again.
static void model_rows_reordered(GtkTreeModel *, GtkTreePath *path, GtkTreeIter *, gpointer,
                                 gpointer data) {
  auto *subset = FENK_ROW_SUBSET(data);
  // The path names the parent of the reordered rows; the empty path stands for the top level, the
  // only one shown here.
  if (gtk_tree_path_get_depth(path) != 0) return;
  // Must come before keep_rows, which would clear the old rows without telling anyone.
  drop_rows(subset);
  keep_rows(subset);
  subset->stamp++;
  for (gint row = 0; row < n_kept(subset); row++) tell(subset, "row-inserted", row);
}

// Does nothing the second time, so a drop followed by dispose is fine. The handlers carry a plain
// pointer to the subset and have to go before it is freed; they also go before the reference,
// which may be the model's last.
static void let_go_of_model(FenkRowSubset *subset) {
  if (!subset->model) return;
  for (gulong &handler : subset->model_handlers) {
    g_signal_handler_disconnect(subset->model, handler);
    handler = 0;
  }
  g_clear_object(&subset->model);
}

// ------------------------------------------------------------ the interface

static GtkTreeModelFlags subset_get_flags(GtkTreeModel *) { return GTK_TREE_MODEL_LIST_ONLY; }

static gint subset_get_n_columns(GtkTreeModel *model) {
  auto *subset = FENK_ROW_SUBSET(model);
  return subset->model ? gtk_tree_model_get_n_columns(subset->model) : 0;
}

static GType subset_get_column_type(GtkTreeModel *model, gint column) {
  auto *subset = FENK_ROW_SUBSET(model);
  return subset->model ? gtk_tree_model_get_column_type(subset->model, column) : G_TYPE_INVALID;
}

static gboolean subset_get_iter(GtkTreeModel *model, GtkTreeIter *iter, GtkTreePath *path) {
  auto *subset = FENK_ROW_SUBSET(model);
  const gint row = top_index(path);
  if (row < 0 || row >= n_kept(subset)) return FALSE;
  set_iter(subset, iter, row);
  return TRUE;
}

static GtkTreePath *subset_get_path(GtkTreeModel *model, GtkTreeIter *iter) {
  const gint row = iter_row(FENK_ROW_SUBSET(model), iter);
  return row < 0 ? nullptr : gtk_tree_path_new_from_indices(row, -1);
}

static void subset_get_value(GtkTreeModel *model, GtkTreeIter *iter, gint column, GValue *value) {
  auto *subset = FENK_ROW_SUBSET(model);
  const gint row = iter_row(subset, iter);
  GtkTreeIter model_iter;
  // With {2, 5} kept, subset row 1 reads the model's row 5. The array is indexed only after row
  // has been checked.
  if (row >= 0 && subset->model &&
      gtk_tree_model_iter_nth_child(subset->model, &model_iter, nullptr, (*subset->rows)[row])) {
    gtk_tree_model_get_value(subset->model, &model_iter, column, value);
    return;
  }
  // The caller reads a value of the column's type all the same.
  const GType type = subset_get_column_type(model, column);
  // Without a model there is no column type, and a GValue cannot be initialised with the invalid
  // type; a pointer type stands in.
  g_value_init(value, type == G_TYPE_INVALID ? G_TYPE_POINTER : type);
}

static gboolean subset_iter_next(GtkTreeModel *model, GtkTreeIter *iter) {
  auto *subset = FENK_ROW_SUBSET(model);
  const gint row = iter_row(subset, iter);
  if (row < 0 || row + 1 >= n_kept(subset)) return FALSE;
  set_iter(subset, iter, row + 1);
  return TRUE;
}

static gboolean subset_iter_previous(GtkTreeModel *model, GtkTreeIter *iter) {
  auto *subset = FENK_ROW_SUBSET(model);
  const gint row = iter_row(subset, iter);
  if (row <= 0) return FALSE;
  set_iter(subset, iter, row - 1);
  return TRUE;
}

static gboolean subset_iter_nth_child(GtkTreeModel *model, GtkTreeIter *iter, GtkTreeIter *parent,
                                      gint n) {
  auto *subset = FENK_ROW_SUBSET(model);
  // Only the top level, a NULL parent, has rows; asking for children of a row fails.
  if (parent || n < 0 || n >= n_kept(subset)) return FALSE;
  set_iter(subset, iter, n);
  return TRUE;
}

static gboolean subset_iter_children(GtkTreeModel *model, GtkTreeIter *iter, GtkTreeIter *parent) {
  return subset_iter_nth_child(model, iter, parent, 0);
}

static gboolean subset_iter_has_child(GtkTreeModel *, GtkTreeIter *) { return FALSE; }

static gint subset_iter_n_children(GtkTreeModel *model, GtkTreeIter *iter) {
  // A NULL iterator asks about the top level.
  return iter ? 0 : n_kept(FENK_ROW_SUBSET(model));
}

static gboolean subset_iter_parent(GtkTreeModel *, GtkTreeIter *, GtkTreeIter *) { return FALSE; }

static void row_subset_model_init(GtkTreeModelIface *iface) {
  iface->get_flags = subset_get_flags;
  iface->get_n_columns = subset_get_n_columns;
  iface->get_column_type = subset_get_column_type;
  iface->get_iter = subset_get_iter;
  iface->get_path = subset_get_path;
  iface->get_value = subset_get_value;
  iface->iter_next = subset_iter_next;
  iface->iter_previous = subset_iter_previous;
  iface->iter_children = subset_iter_children;
  iface->iter_has_child = subset_iter_has_child;
  iface->iter_n_children = subset_iter_n_children;
  iface->iter_nth_child = subset_iter_nth_child;
  iface->iter_parent = subset_iter_parent;
}

// ------------------------------------------------------------ the object

static void row_subset_dispose(GObject *object) {
  // Clears the rows without signals, unlike fenk_row_subset_drop. The array itself stays until
  // finalize, since the object can still be called in between, and dispose may run more than once.
  auto *subset = FENK_ROW_SUBSET(object);
  subset->keep = nullptr;
  let_go_of_model(subset);
  subset->rows->clear();
  G_OBJECT_CLASS(fenk_row_subset_parent_class)->dispose(object);
}

static void row_subset_finalize(GObject *object) {
  delete FENK_ROW_SUBSET(object)->rows;
  G_OBJECT_CLASS(fenk_row_subset_parent_class)->finalize(object);
}

static void fenk_row_subset_class_init(FenkRowSubsetClass *klass) {
  G_OBJECT_CLASS(klass)->dispose = row_subset_dispose;
  G_OBJECT_CLASS(klass)->finalize = row_subset_finalize;
}

static void fenk_row_subset_init(FenkRowSubset *subset) {
  // GObject allocates the struct without running C++ constructors, so the vector is made here and
  // deleted in finalize.
  subset->rows = new std::vector<gint>();
  // A random start makes it unlikely that an iterator of another model matches.
  subset->stamp = g_random_int();
}

// A non-NULL rows is taken as it stands and has to be ascending; NULL has keep asked about each
// row. The caller owns the reference returned.
static GtkTreeModel *row_subset_new(GtkTreeModel *model, GtkTreeModelFilterVisibleFunc keep,
                                    gpointer data, const gint *rows, gint n_rows) {
  g_return_val_if_fail(GTK_IS_TREE_MODEL(model), nullptr);
  auto *subset = FENK_ROW_SUBSET(g_object_new(FENK_TYPE_ROW_SUBSET, nullptr));
  subset->model = GTK_TREE_MODEL(g_object_ref(model));
  subset->keep = keep;
  subset->data = data;
  if (rows)
    subset->rows->assign(rows, rows + n_rows);
  else
    keep_rows(subset);
  subset->model_handlers[0] =
      g_signal_connect(model, "row-inserted", G_CALLBACK(model_row_inserted), subset);
  subset->model_handlers[1] =
      g_signal_connect(model, "row-deleted", G_CALLBACK(model_row_deleted), subset);
  subset->model_handlers[2] =
      g_signal_connect(model, "row-changed", G_CALLBACK(model_row_changed), subset);
  subset->model_handlers[3] =
      g_signal_connect(model, "rows-reordered", G_CALLBACK(model_rows_reordered), subset);
  return GTK_TREE_MODEL(subset);
}

GtkTreeModel *fenk_row_subset_new(GtkTreeModel *model, GtkTreeModelFilterVisibleFunc keep,
                                  gpointer data) {
  return row_subset_new(model, keep, data, nullptr, 0);
}

GtkTreeModel *fenk_row_subset_new_with_rows(GtkTreeModel *model,
                                            GtkTreeModelFilterVisibleFunc keep, gpointer data,
                                            const gint *rows, gint n_rows) {
  // A NULL array here means that no rows are kept. The pointer to none, with a count of 0, keeps
  // row_subset_new from reading NULL as a request to ask keep.
  static const gint none = 0;
  return row_subset_new(model, keep, data, rows ? rows : &none, rows ? n_rows : 0);
}

gint fenk_row_subset_get_model_row(FenkRowSubset *subset, gint row) {
  g_return_val_if_fail(FENK_IS_ROW_SUBSET(subset), -1);
  return row >= 0 && row < n_kept(subset) ? (*subset->rows)[row] : -1;
}

void fenk_row_subset_drop(FenkRowSubset *subset) {
  g_return_if_fail(FENK_IS_ROW_SUBSET(subset));
  // keep and the model go first, so nothing can add rows while listeners hear of the deletions.
  subset->keep = nullptr;
  let_go_of_model(subset);
  drop_rows(subset);
}
