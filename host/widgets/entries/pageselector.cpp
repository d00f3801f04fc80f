// FenkPageSelector: pages with thumbnails and labels in an icon view, a
// range entry ("1-3,5") and the target chooser.
#include <algorithm>
#include <string>
#include <vector>

#include <gtk/gtk-a11y.h>

#include "fenkentries.h"
#include "fenkaccessible.h"
#include "fenkintl.h"
#include "fenkdisposed.h"
#include "fenkhold.h"
#include "fenkpagerange.h"

struct _FenkPageSelector {
  GtkVBox parent_instance;
  GtkListStore *store;
  GtkWidget *view, *range_entry, *target_combo;
  FenkPageSelectorTarget target;
  gboolean updating;  // selection changes made by the selector itself
  // The pages and their selection, kept here: the icon view finds an item
  // by walking its list, so asking it page by page costs the square.
  gint n_pages;
  std::vector<guint8> *selected;  // one flag per page
};
struct FenkPageSelectorClass {
  GtkVBoxClass parent_class;
  void (*selection_changed)(FenkPageSelector *selector);
};

G_DEFINE_TYPE(FenkPageSelector, fenk_page_selector, GTK_TYPE_VBOX)

// The page list: an icon view whose accessible can be left out of a change
// to many items' selection. GTK's icon view tells its accessible of each
// item it unselects, and the accessible finds (or makes) the item's object
// by walking two lists: unselecting all of 10,000 pages took seconds. While
// quiet, the view has no accessible to tell; the items' accessible objects
// still answer their selected state from the items, and the view's
// accessible still reports that the selection changed. The view wakes as it
// reports the change, before any handler runs: GTK's own code reached from
// a handler (a new model, a destroy) needs the accessible.
struct HeldNotices;
struct FenkPageView {
  GtkIconView parent_instance;
  gboolean quiet;
  guint reports;  // "selection-changed" emissions, counted
  HeldNotices *held;  // the items' notices of the change GTK is making, held back
  // A range taken with Shift runs from the anchor (the page last clicked or
  // moved to without Shift, or -1) to the cursor, in page order; ranging
  // while GTK takes one (it takes the rectangle of the grid between them),
  // fixing while the view's flags are made the range page by page.
  gint anchor;
  gboolean ranging, fixing;
  gboolean icon_room;  // whether the cells keep the thumbnails' room (once one is set)
};
struct FenkPageViewClass {
  GtkIconViewClass parent_class;
};

G_DEFINE_TYPE(FenkPageView, fenk_page_view, GTK_TYPE_ICON_VIEW)

static AtkObject *page_view_get_accessible(GtkWidget *widget) {
  if (G_TYPE_CHECK_INSTANCE_CAST(widget, fenk_page_view_get_type(), FenkPageView)->quiet)
    return nullptr;
  return GTK_WIDGET_CLASS(fenk_page_view_parent_class)->get_accessible(widget);
}

static void page_view_send_held(FenkPageView *page_view);
static void page_view_take_range(FenkPageView *page_view);

static void page_view_selection_changed(GtkIconView *view) {
  auto *page_view = G_TYPE_CHECK_INSTANCE_CAST(view, fenk_page_view_get_type(), FenkPageView);
  if (page_view->fixing) return;
  // GTK's rectangle becomes the range before anyone hears of the change.
  if (page_view->ranging) page_view_take_range(page_view);
  page_view->quiet = FALSE;
  page_view->reports++;
  page_view_send_held(page_view);
  if (auto chain = GTK_ICON_VIEW_CLASS(fenk_page_view_parent_class)->selection_changed)
    chain(view);
}

static void page_view_model_changed(GObject *object, GParamSpec *, gpointer) {
  G_TYPE_CHECK_INSTANCE_CAST(object, fenk_page_view_get_type(), FenkPageView)->anchor = -1;
}

static void fenk_page_view_init(FenkPageView *page_view) {
  page_view->anchor = -1;
  g_signal_connect(page_view, "notify::model", G_CALLBACK(page_view_model_changed), nullptr);
}

// Changes of more items than this are made with the view's accessible quiet.
static const gsize kQuietChange = 64;

// Quiet for one call into the view when asked (until the view reports the
// change); the view is held, so that a handler that destroys the selector
// leaves it to be woken.
class QuietView {
 public:
  QuietView(GtkWidget *view, bool quiet) : hold_(quiet ? view : nullptr) {
    if (quiet) {
      view_ = G_TYPE_CHECK_INSTANCE_CAST(view, fenk_page_view_get_type(), FenkPageView);
      view_->quiet = TRUE;
    }
  }
  ~QuietView() {
    if (view_) view_->quiet = FALSE;
  }
  QuietView(const QuietView &) = delete;
  QuietView &operator=(const QuietView &) = delete;

 private:
  FenkHold hold_;
  FenkPageView *view_ = nullptr;
};

// The keys for all and none go through GTK's select_all and unselect_all,
// which tell the accessible of each item: over many items they are made
// quiet too. (Only these: GTK's other handlers, such as a cursor move, reach
// the accessible through its own signal handlers, which need it there.)
static gint page_view_count(GtkIconView *view, bool selected) {
  GtkTreeModel *model = gtk_icon_view_get_model(view);
  if (!model) return 0;
  if (!selected) return gtk_tree_model_iter_n_children(model, nullptr);
  gint count = 0;
  gtk_icon_view_selected_foreach(
      view, [](GtkIconView *, GtkTreePath *, gpointer n) { ++*static_cast<gint *>(n); }, &count);
  return count;
}

static void page_view_select_all(GtkIconView *view) {
  QuietView quiet(GTK_WIDGET(view), gsize(page_view_count(view, false)) > kQuietChange);
  GTK_ICON_VIEW_CLASS(fenk_page_view_parent_class)->select_all(view);
}

static void page_view_unselect_all(GtkIconView *view) {
  QuietView quiet(GTK_WIDGET(view), gsize(page_view_count(view, true)) > kQuietChange);
  GTK_ICON_VIEW_CLASS(fenk_page_view_parent_class)->unselect_all(view);
}


// GTK's icon view keeps each item's selected flag in an item record of its
// own list, and selects a path by walking that list to it: a change of many
// items page by page costs the square. A large change sets the flags in one
// walk instead, then redraws the view and reports the change once, as
// gtk_icon_view_select_all does. The records are GTK 3's private layout:
// it is proven once per process on a probe view (the flag that GTK sets is
// the one read here) and checked on each walk (the list is the view's, its
// length the model's, each record's index its place); when anything
// differs, the change goes page by page through GTK.
namespace item_flags {

struct Item {  // the head of GTK 3's record of an icon view item
  GdkRectangle cell_area;
  gint index;
  gint row, col;
  guint flags;  // bit 0: selected
};
static const guint kSelected = 1;
// How far into the view's private data its model and item list are looked for.
static const int kPrivateWords = 24;

// The view's item list: the word after its model in the private data,
// which starts with its cell area; nothing unless both are found, once.
static GList *view_items(GtkIconView *view) {
  if (gtk_get_major_version() != 3) return nullptr;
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
static std::vector<Item *> view_records(GtkIconView *view) {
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
static bool probe() {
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

static bool proven() {
  static const bool ok = probe();
  return ok;
}

// The selected flags of view's items, one per item; none when the records
// cannot be trusted.
static std::vector<guint8> read(GtkIconView *view) {
  std::vector<guint8> flags;
  if (!proven()) return flags;
  for (Item *item : view_records(view)) flags.push_back((item->flags & kSelected) != 0);
  return flags;
}

// Sets view's items to wanted (one flag per item) in one walk, and redraws
// the view; false, untouched, when the records cannot be trusted. *changed
// tells whether any flag differed.
static bool write(GtkIconView *view, const std::vector<guint8> &wanted, bool *changed) {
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

// As write, and the change reported as GTK does.
static bool show(GtkIconView *view, const std::vector<guint8> &wanted) {
  bool changed;
  if (!write(view, wanted, &changed)) return false;
  if (changed) g_signal_emit_by_name(view, "selection-changed");
  return true;
}

}  // namespace item_flags

// GTK selects a range taken with Shift (a click, a cursor move) item by
// item, telling the accessible of each one, and the accessible finds each
// item by walking the view's list: Shift+End over 65,536 pages took
// seconds. While GTK makes such a change on a view of many items, the
// view's accessible gives no item objects (so GTK's notices cost nothing),
// and the view sends the notices itself once GTK reports the change, before
// any handler runs (or when GTK returns without one): the cursor's focus as
// GTK does, and each item whose selection changed, unless more than
// kQuietChange did (the rule for all large changes).
struct HeldNotices {
  std::vector<guint8> before;  // the items' flags
  gint cursor;                 // the cursor's item, or -1
};

struct FenkPageViewAccessible {
  GtkIconViewAccessible parent_instance;
};
struct FenkPageViewAccessibleClass {
  GtkIconViewAccessibleClass parent_class;
};

G_DEFINE_TYPE(FenkPageViewAccessible, fenk_page_view_accessible, GTK_TYPE_ICON_VIEW_ACCESSIBLE)

static AtkObject *page_view_accessible_ref_child(AtkObject *accessible, gint index) {
  GtkWidget *widget = gtk_accessible_get_widget(GTK_ACCESSIBLE(accessible));
  if (widget && G_TYPE_CHECK_INSTANCE_TYPE(widget, fenk_page_view_get_type()) &&
      G_TYPE_CHECK_INSTANCE_CAST(widget, fenk_page_view_get_type(), FenkPageView)->held)
    return nullptr;
  return ATK_OBJECT_CLASS(fenk_page_view_accessible_parent_class)->ref_child(accessible, index);
}

static void fenk_page_view_accessible_class_init(FenkPageViewAccessibleClass *klass) {
  ATK_OBJECT_CLASS(klass)->ref_child = page_view_accessible_ref_child;
}

static void fenk_page_view_accessible_init(FenkPageViewAccessible *) {}

static gint page_view_cursor(GtkIconView *view) {
  GtkTreePath *path = nullptr;
  if (!gtk_icon_view_get_cursor(view, &path, nullptr) || !path) return -1;
  const gint index = gtk_tree_path_get_depth(path) > 0 ? gtk_tree_path_get_indices(path)[0] : -1;
  gtk_tree_path_free(path);
  return index;
}

static void notify_item(AtkObject *accessible, gint index, AtkStateType state, bool on,
                        bool focus = false) {
  AtkObject *item = atk_object_ref_accessible_child(accessible, index);
  if (!item) return;
  if (focus) {
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    atk_focus_tracker_notify(item);
    G_GNUC_END_IGNORE_DEPRECATIONS
  }
  atk_object_notify_state_change(item, state, on);
  g_object_unref(item);
}

static void page_view_send_held(FenkPageView *page_view) {
  HeldNotices *held = page_view->held;
  if (!held) return;
  page_view->held = nullptr;
  GtkIconView *view = GTK_ICON_VIEW(page_view);
  AtkObject *accessible = gtk_widget_get_accessible(GTK_WIDGET(view));
  if (!accessible) return;
  // Each notice reaches Python's handlers, which may destroy the view: the
  // accessible is held, and an item gone by then gives no object.
  FenkHold hold(accessible);
  const gint cursor = page_view_cursor(view);
  if (cursor != held->cursor) {
    if (held->cursor >= 0) notify_item(accessible, held->cursor, ATK_STATE_FOCUSED, false);
    if (cursor >= 0) notify_item(accessible, cursor, ATK_STATE_FOCUSED, true, true);
  }
  const std::vector<guint8> after = item_flags::read(view);
  if (after.size() != held->before.size()) return;
  gsize changed = 0;
  for (gsize i = 0; i < after.size(); i++) changed += after[i] != held->before[i];
  if (changed > kQuietChange) return;
  for (gsize i = 0; i < after.size() && changed; i++) {
    if (after[i] == held->before[i]) continue;
    notify_item(accessible, gint(i), ATK_STATE_SELECTED, after[i]);
    changed--;
  }
}

// Makes the view's selection the pages from the anchor to the cursor, in
// the middle of GTK's report of its own (no report of this one): in one walk
// where the view's records can be trusted, else page by page.
static void page_view_take_range(FenkPageView *page_view) {
  page_view->ranging = FALSE;
  GtkIconView *view = GTK_ICON_VIEW(page_view);
  const gint cursor = page_view_cursor(view);
  const gint n = page_view_count(view, false);
  if (cursor < 0 || cursor >= n) return;
  if (page_view->anchor < 0 || page_view->anchor >= n) page_view->anchor = cursor;
  const gint first = MIN(page_view->anchor, cursor), last = MAX(page_view->anchor, cursor);
  std::vector<guint8> wanted(n, 0);
  std::fill(wanted.begin() + first, wanted.begin() + last + 1, 1);
  bool changed;
  if (item_flags::write(view, wanted, &changed)) return;
  FenkHold hold(view);  // GTK's own handlers of each change run meanwhile
  page_view->fixing = TRUE;
  for (gint i = 0; i < n && gtk_icon_view_get_model(view); i++) {
    GtkTreePath *path = gtk_tree_path_new_from_indices(i, -1);
    if (bool(gtk_icon_view_path_is_selected(view, path)) != bool(wanted[i])) {
      if (wanted[i])
        gtk_icon_view_select_path(view, path);
      else
        gtk_icon_view_unselect_path(view, path);
    }
    gtk_tree_path_free(path);
  }
  page_view->fixing = FALSE;
}

// Runs chain (GTK's handling) of a click or a cursor move; range says
// whether GTK takes a range with it, which the page list makes one of page
// order. Without one, the anchor is where the cursor lands.
template <typename Chain>
static auto page_view_ranged(GtkIconView *view, bool range, bool moves_anchor, Chain chain) {
  FenkPageView *page_view = G_TYPE_CHECK_INSTANCE_CAST(view, fenk_page_view_get_type(),
                                                       FenkPageView);
  FenkHold hold(view);  // a handler may destroy it
  page_view->ranging = range;
  auto result = chain();
  if (page_view->ranging && gtk_icon_view_get_model(view)) {
    // GTK reported no change: the range may still differ from what it left.
    const std::vector<guint8> before = item_flags::read(view);
    page_view_take_range(page_view);
    if (before.empty() || before != item_flags::read(view))
      g_signal_emit_by_name(view, "selection-changed");
  }
  page_view->ranging = FALSE;
  if (!range && moves_anchor && gtk_icon_view_get_model(view))
    page_view->anchor = page_view_cursor(view);
  return result;
}

// Runs chain (GTK's handling) with the items' notices held back when it
// extends the selection.
template <typename Chain>
static auto page_view_held_back(GtkIconView *view, bool extend, Chain chain) {
  FenkPageView *page_view = G_TYPE_CHECK_INSTANCE_CAST(view, fenk_page_view_get_type(),
                                                       FenkPageView);
  HeldNotices held{};
  // Held whenever it extends: the page list makes GTK's range its own, and
  // tells of the pages that changed from before GTK's change to after its own.
  if (extend && !page_view->held) held.before = item_flags::read(view);
  if (held.before.empty()) return chain();
  held.cursor = page_view_cursor(view);
  FenkHold hold(view);  // a handler may destroy it
  page_view->held = &held;
  auto result = chain();
  if (page_view->held == &held) page_view_send_held(page_view);
  return result;
}

// GTK unselects every item for a click or a cursor move without Ctrl
// (before selecting the new item or range), telling the accessible of each
// one: over a large selection that cost the square. The page list clears
// the flags first in one walk, and puts them back when GTK then reports no
// change (a move at an edge, a press that GTK leaves alone).
template <typename Chain>
static auto page_view_cleared_first(GtkIconView *view, bool plain, Chain chain) {
  std::vector<guint8> before;
  if (plain && gsize(page_view_count(view, true)) > kQuietChange) before = item_flags::read(view);
  bool changed = false;
  if (before.empty() ||
      !item_flags::write(view, std::vector<guint8>(before.size(), 0), &changed) || !changed)
    return chain();
  FenkHold hold(view);  // a "selection-changed" handler may destroy it
  FenkPageView *page_view = G_TYPE_CHECK_INSTANCE_CAST(view, fenk_page_view_get_type(),
                                                       FenkPageView);
  const guint reports = page_view->reports;
  auto result = chain();
  if (page_view->reports == reports) item_flags::write(view, before, &changed);
  return result;
}

static bool page_view_state_has(GtkWidget *widget, guint state, GdkModifierIntent intent) {
  const GdkModifierType mask = gtk_widget_get_modifier_mask(widget, intent);
  return (state & mask) == mask;
}

static bool page_view_modifies(GtkWidget *widget, guint state) {
  return page_view_state_has(widget, state, GDK_MODIFIER_INTENT_MODIFY_SELECTION);
}

static bool page_view_extends(GtkWidget *widget, guint state) {
  return page_view_state_has(widget, state, GDK_MODIFIER_INTENT_EXTEND_SELECTION);
}

// A press on a page (in the view's bin window, whose coordinates the event
// has). Beside the pages GTK clears the selection and reports only what it
// unselected itself: such presses are left to it.
static bool page_view_press_on_page(GtkWidget *widget, GdkEventButton *event) {
  if (event->window == gtk_widget_get_window(widget)) return false;
  GtkTreePath *path = gtk_icon_view_get_path_at_pos(GTK_ICON_VIEW(widget), gint(event->x),
                                                    gint(event->y));
  if (path) gtk_tree_path_free(path);
  return path != nullptr;
}

static gboolean page_view_button_press(GtkWidget *widget, GdkEventButton *event) {
  const bool on_page = event->button == GDK_BUTTON_PRIMARY && event->type == GDK_BUTTON_PRESS &&
                       page_view_press_on_page(widget, event);
  GtkIconView *view = GTK_ICON_VIEW(widget);
  const bool range = on_page && page_view_extends(widget, event->state);
  return page_view_ranged(view, range, on_page, [&] {
    return page_view_held_back(view, range, [&] {
      return page_view_cleared_first(view, on_page && !page_view_modifies(widget, event->state),
                                     [&] {
        return GTK_WIDGET_CLASS(fenk_page_view_parent_class)->button_press_event(widget, event);
      });
    });
  });
}

static gboolean page_view_move_cursor(GtkIconView *view, GtkMovementStep step, gint count) {
  GdkModifierType state = GdkModifierType(0);
  gtk_get_current_event_state(&state);
  GtkWidget *widget = GTK_WIDGET(view);
  // With Control the cursor moves alone (and takes the anchor along).
  const bool range = page_view_extends(widget, state) && !page_view_modifies(widget, state);
  return page_view_ranged(view, range, true, [&] {
    return page_view_held_back(view, range, [&] {
      return page_view_cleared_first(view, !page_view_modifies(widget, state), [&] {
        return GTK_ICON_VIEW_CLASS(fenk_page_view_parent_class)->move_cursor(view, step, count);
      });
    });
  });
}

static void fenk_page_view_class_init(FenkPageViewClass *klass) {
  GtkWidgetClass *widget_class = GTK_WIDGET_CLASS(klass);
  widget_class->get_accessible = page_view_get_accessible;
  widget_class->button_press_event = page_view_button_press;
  GtkIconViewClass *view_class = GTK_ICON_VIEW_CLASS(klass);
  view_class->selection_changed = page_view_selection_changed;
  view_class->select_all = page_view_select_all;
  view_class->unselect_all = page_view_unselect_all;
  view_class->move_cursor = page_view_move_cursor;
  gtk_widget_class_set_accessible_type(widget_class, fenk_page_view_accessible_get_type());
}

// The page list's cells. GTK's icon view measures every item whenever it
// lays out (each size request and allocation), and before measuring or
// drawing an item it sets the item's values into the cell renderers, whose
// notifications cost more than the rest: 65,536 pages took 3.6 s to show
// and 2.8 s for each resize. Every page cell has the same size (the icon's
// room and one line of label, see page_cells_fix_sizes), so measuring needs
// no item's values: this area keeps the values GTK hands it and sets them
// into the renderers only when something draws, handles an event, or walks
// the cells. The item is kept as a row of the model, held; a deleted row is
// forgotten (its iterator is gone). The view also asks for a copy of its
// layout context for each row of items, and the box keeps a list of its
// contexts from which each one, when dropped, is removed from its place:
// dropping 11,000 rows' contexts in the order made walked the list for each
// (the square). Rows of cells of one size lay out alike: they share one copy
// of the context, made afresh once the rows drop it.
struct FenkPageCells {
  GtkCellAreaBox parent_instance;
  GtkTreeModel *model;  // held while set; the rows' deletions watched
  gulong deleted_handler;
  GtkTreeIter iter;
  gboolean pending, is_expander, is_expanded;
  // The box finds which of its cells show as it applies values: the first
  // values (after a cell comes or goes through the area's add and remove;
  // the view packs its two before any) are applied at once.
  gboolean cells_known;
  GtkCellAreaContext *row_context;  // the rows' copy while they hold it (a weak pointer)
  GtkCellAreaContext *row_source;   // the context it was copied from
};
struct FenkPageCellsClass {
  GtkCellAreaBoxClass parent_class;
};

G_DEFINE_TYPE(FenkPageCells, fenk_page_cells, GTK_TYPE_CELL_AREA_BOX)

static FenkPageCells *page_cells(GtkCellArea *area) {
  return G_TYPE_CHECK_INSTANCE_CAST(area, fenk_page_cells_get_type(), FenkPageCells);
}

static void page_cells_row_deleted(GtkTreeModel *, GtkTreePath *, gpointer data) {
  static_cast<FenkPageCells *>(data)->pending = FALSE;
}

static void page_cells_watch(FenkPageCells *cells, GtkTreeModel *model) {
  if (cells->model == model) return;
  if (cells->model) {
    g_signal_handler_disconnect(cells->model, cells->deleted_handler);
    g_object_unref(cells->model);
  }
  cells->model = model ? GTK_TREE_MODEL(g_object_ref(model)) : nullptr;
  cells->deleted_handler =
      model ? g_signal_connect(model, "row-deleted", G_CALLBACK(page_cells_row_deleted), cells) : 0;
  cells->pending = FALSE;
}

static void page_cells_flush(GtkCellArea *area);

static void page_cells_apply_attributes(GtkCellArea *area, GtkTreeModel *model, GtkTreeIter *iter,
                                        gboolean is_expander, gboolean is_expanded) {
  FenkPageCells *cells = page_cells(area);
  page_cells_watch(cells, model);
  cells->iter = *iter;
  cells->is_expander = is_expander;
  cells->is_expanded = is_expanded;
  cells->pending = model != nullptr;
  if (!cells->cells_known) {
    cells->cells_known = TRUE;
    page_cells_flush(area);
  }
}

// The kept values into the renderers, before anything that shows or reads them.
static void page_cells_flush(GtkCellArea *area) {
  FenkPageCells *cells = page_cells(area);
  if (!cells->pending) return;
  cells->pending = FALSE;
  GTK_CELL_AREA_CLASS(fenk_page_cells_parent_class)
      ->apply_attributes(area, cells->model, &cells->iter, cells->is_expander, cells->is_expanded);
}

static void page_cells_foreach(GtkCellArea *area, GtkCellCallback callback, gpointer data) {
  page_cells_flush(area);
  GTK_CELL_AREA_CLASS(fenk_page_cells_parent_class)->foreach(area, callback, data);
}

static void page_cells_foreach_alloc(GtkCellArea *area, GtkCellAreaContext *context,
                                     GtkWidget *widget, const GdkRectangle *cell_area,
                                     const GdkRectangle *background_area,
                                     GtkCellAllocCallback callback, gpointer data) {
  page_cells_flush(area);
  GTK_CELL_AREA_CLASS(fenk_page_cells_parent_class)
      ->foreach_alloc(area, context, widget, cell_area, background_area, callback, data);
}

static gint page_cells_event(GtkCellArea *area, GtkCellAreaContext *context, GtkWidget *widget,
                             GdkEvent *event, const GdkRectangle *cell_area,
                             GtkCellRendererState flags) {
  page_cells_flush(area);
  return GTK_CELL_AREA_CLASS(fenk_page_cells_parent_class)
      ->event(area, context, widget, event, cell_area, flags);
}

static void page_cells_render(GtkCellArea *area, GtkCellAreaContext *context, GtkWidget *widget,
                              cairo_t *cr, const GdkRectangle *background_area,
                              const GdkRectangle *cell_area, GtkCellRendererState flags,
                              gboolean paint_focus) {
  page_cells_flush(area);
  GTK_CELL_AREA_CLASS(fenk_page_cells_parent_class)
      ->render(area, context, widget, cr, background_area, cell_area, flags, paint_focus);
}

static gboolean page_cells_focus(GtkCellArea *area, GtkDirectionType direction) {
  page_cells_flush(area);
  return GTK_CELL_AREA_CLASS(fenk_page_cells_parent_class)->focus(area, direction);
}

static gboolean page_cells_is_activatable(GtkCellArea *area) {
  page_cells_flush(area);
  return GTK_CELL_AREA_CLASS(fenk_page_cells_parent_class)->is_activatable(area);
}

static gboolean page_cells_activate(GtkCellArea *area, GtkCellAreaContext *context,
                                    GtkWidget *widget, const GdkRectangle *cell_area,
                                    GtkCellRendererState flags, gboolean edit_only) {
  page_cells_flush(area);
  return GTK_CELL_AREA_CLASS(fenk_page_cells_parent_class)
      ->activate(area, context, widget, cell_area, flags, edit_only);
}

static void page_cells_add(GtkCellArea *area, GtkCellRenderer *renderer) {
  page_cells(area)->cells_known = FALSE;
  GTK_CELL_AREA_CLASS(fenk_page_cells_parent_class)->add(area, renderer);
}

static void page_cells_remove(GtkCellArea *area, GtkCellRenderer *renderer) {
  page_cells(area)->cells_known = FALSE;
  GTK_CELL_AREA_CLASS(fenk_page_cells_parent_class)->remove(area, renderer);
}

static GtkCellAreaContext *page_cells_copy_context(GtkCellArea *area,
                                                   GtkCellAreaContext *context) {
  FenkPageCells *cells = page_cells(area);
  // The same source, laid out as wide as when copied: the rows' copy serves.
  gint width = -1, copied_width = -2;
  if (cells->row_context && cells->row_source == context) {
    gtk_cell_area_context_get_allocation(context, &width, nullptr);
    gtk_cell_area_context_get_allocation(cells->row_context, &copied_width, nullptr);
  }
  if (width == copied_width) return GTK_CELL_AREA_CONTEXT(g_object_ref(cells->row_context));
  if (cells->row_context)
    g_object_remove_weak_pointer(G_OBJECT(cells->row_context),
                                 reinterpret_cast<gpointer *>(&cells->row_context));
  cells->row_context =
      GTK_CELL_AREA_CLASS(fenk_page_cells_parent_class)->copy_context(area, context);
  cells->row_source = context;
  g_object_add_weak_pointer(G_OBJECT(cells->row_context),
                            reinterpret_cast<gpointer *>(&cells->row_context));
  return cells->row_context;
}

static void page_cells_dispose(GObject *object) {
  FenkPageCells *cells = page_cells(GTK_CELL_AREA(object));
  if (cells->row_context) {
    g_object_remove_weak_pointer(G_OBJECT(cells->row_context),
                                 reinterpret_cast<gpointer *>(&cells->row_context));
    cells->row_context = nullptr;
  }
  page_cells_watch(cells, nullptr);
  G_OBJECT_CLASS(fenk_page_cells_parent_class)->dispose(object);
}

static void fenk_page_cells_class_init(FenkPageCellsClass *klass) {
  G_OBJECT_CLASS(klass)->dispose = page_cells_dispose;
  GtkCellAreaClass *area_class = GTK_CELL_AREA_CLASS(klass);
  area_class->apply_attributes = page_cells_apply_attributes;
  area_class->foreach = page_cells_foreach;
  area_class->foreach_alloc = page_cells_foreach_alloc;
  area_class->event = page_cells_event;
  area_class->render = page_cells_render;
  area_class->focus = page_cells_focus;
  area_class->is_activatable = page_cells_is_activatable;
  area_class->activate = page_cells_activate;
  area_class->copy_context = page_cells_copy_context;
  area_class->add = page_cells_add;
  area_class->remove = page_cells_remove;
}

static void fenk_page_cells_init(FenkPageCells *) {}

enum { COLUMN_THUMBNAIL, COLUMN_ICON, COLUMN_LABEL, COLUMN_TEXT, N_COLUMNS };
enum { PROP_0, PROP_N_PAGES, PROP_TARGET };
enum { SELECTION_CHANGED, N_SIGNALS };
static guint selector_signals[N_SIGNALS];

static const int kIconSize = 64;
static const int kItemWidth = kIconSize + 16;

// Every page cell has the same size: the thumbnail's room (from the first
// thumbnail on), and one line of label as wide as an item, ellipsized (its
// font's height, found again when the style changes).
static void page_cells_fix_sizes(GtkWidget *view) {
  const bool icon_room =
      G_TYPE_CHECK_INSTANCE_CAST(view, fenk_page_view_get_type(), FenkPageView)->icon_room;
  PangoLayout *layout = gtk_widget_create_pango_layout(view, "Ag");
  gint line = 0;
  pango_layout_get_pixel_size(layout, nullptr, &line);
  g_object_unref(layout);
  GList *renderers = gtk_cell_layout_get_cells(GTK_CELL_LAYOUT(view));
  for (GList *l = renderers; l; l = l->next) {
    auto *renderer = GTK_CELL_RENDERER(l->data);
    gint xpad = 0, ypad = 0;
    gtk_cell_renderer_get_padding(renderer, &xpad, &ypad);
    if (GTK_IS_CELL_RENDERER_TEXT(renderer)) {
      g_object_set(renderer, "ellipsize", PANGO_ELLIPSIZE_END, nullptr);
      gtk_cell_renderer_set_fixed_size(renderer, kItemWidth, line + 2 * ypad);
    } else if (icon_room) {
      gtk_cell_renderer_set_fixed_size(renderer, kIconSize + 2 * xpad, kIconSize + 2 * ypad);
    } else {
      gtk_cell_renderer_set_fixed_size(renderer, 0, 0);
    }
  }
  g_list_free(renderers);
  gtk_widget_queue_resize(view);
}

static gboolean page_view_query_tooltip(GtkWidget *widget, gint x, gint y, gboolean keyboard,
                                        GtkTooltip *tooltip, gpointer) {
  GtkIconView *view = GTK_ICON_VIEW(widget);
  GtkTreeModel *model = nullptr;
  GtkTreePath *path = nullptr;
  GtkTreeIter iter;
  if (!gtk_icon_view_get_tooltip_context(view, &x, &y, keyboard, &model, &path, &iter))
    return FALSE;
  gchar *text = nullptr;
  gtk_tree_model_get(model, &iter, COLUMN_TEXT, &text, -1);
  // Only a label longer than its line (the text cell's width, which the
  // view sets from the item's) needs one.
  gint room = -1, xpad = 0, width = 0;
  GList *renderers = gtk_cell_layout_get_cells(GTK_CELL_LAYOUT(view));
  for (GList *l = renderers; l; l = l->next) {
    if (!GTK_IS_CELL_RENDERER_TEXT(l->data)) continue;
    gtk_cell_renderer_get_fixed_size(GTK_CELL_RENDERER(l->data), &room, nullptr);
    gtk_cell_renderer_get_padding(GTK_CELL_RENDERER(l->data), &xpad, nullptr);
  }
  g_list_free(renderers);
  if (text && *text) {
    PangoLayout *layout = gtk_widget_create_pango_layout(widget, text);
    pango_layout_get_pixel_size(layout, &width, nullptr);
    g_object_unref(layout);
  }
  const bool shown = text && *text && width > room - 2 * xpad;
  // No tip area: GTK asks again as the pointer moves to another page.
  if (shown) gtk_tooltip_set_text(tooltip, text);
  g_free(text);
  gtk_tree_path_free(path);
  return shown;
}
// More pages than this added or removed at once go in with the view detached.
static const gint kDetachedChange = 64;

static gint n_pages(FenkPageSelector *selector) { return selector->n_pages; }

static bool page_iter(FenkPageSelector *selector, gint page_no, GtkTreeIter *iter) {
  return page_no >= 0 &&
         gtk_tree_model_iter_nth_child(GTK_TREE_MODEL(selector->store), iter, nullptr, page_no);
}

static GtkIconView *icon_view(FenkPageSelector *selector) {
  return GTK_ICON_VIEW(selector->view);
}

// The icon view answers any row's change by clearing every item's size (a
// walk of its list): labelling each of many pages cost the square. A row
// changed by the selector skips that handler of the view's; the view is
// asked to lay out again instead, which measures its items afresh.
class RowChange {
 public:
  explicit RowChange(FenkPageSelector *selector)
      : store_(selector->store), hold_store_(store_), hold_view_(selector->view) {
    if (!selector->view) return;
    handler_ = g_signal_handler_find(
        store_, GSignalMatchType(G_SIGNAL_MATCH_ID | G_SIGNAL_MATCH_DATA),
        g_signal_lookup("row-changed", GTK_TYPE_TREE_MODEL), 0, nullptr, nullptr, selector->view);
    if (!handler_) return;
    view_ = selector->view;
    g_signal_handler_block(store_, handler_);
  }
  ~RowChange() {
    if (!handler_) return;
    // A handler of the change may have given the view another model.
    if (g_signal_handler_is_connected(store_, handler_)) g_signal_handler_unblock(store_, handler_);
    gtk_widget_queue_resize(view_);
  }
  RowChange(const RowChange &) = delete;
  RowChange &operator=(const RowChange &) = delete;

 private:
  GtkListStore *store_;
  // A "row-changed" handler may destroy the selector, and drop both.
  FenkHold hold_store_, hold_view_;
  GtkWidget *view_ = nullptr;
  gulong handler_ = 0;
};

static void page_set_text(FenkPageSelector *selector, GtkTreeIter *iter, gint page_no,
                          const gchar *label) {
  gchar *text = label ? g_strdup(label) : g_strdup_printf(_("Page %d"), page_no + 1);
  RowChange change(selector);
  gtk_list_store_set(selector->store, iter, COLUMN_LABEL, label, COLUMN_TEXT, text, -1);
  g_free(text);
}

// The page list tells assistive technologies which pages are selected
// (its items carry their own selected state as well).
static void describe_selection(FenkPageSelector *selector, const gchar *range) {
  gchar *description = range && *range ? g_strdup_printf(_("Selected pages: %s"), range)
                                       : g_strdup(_("No page selected"));
  fenk_accessible_set_name(selector->view, _("Pages"), description);
  fenk_accessible_set_name(GTK_WIDGET(selector), _("Page selection"), description);
  g_free(description);
}

// One report per change, and the range entry kept in step.
static void selection_report(FenkPageSelector *selector) {
  gchar *range = fenk_page_selector_get_selected_range(selector);
  gtk_entry_set_text(GTK_ENTRY(selector->range_entry), range);
  describe_selection(selector, range);
  g_free(range);
  g_signal_emit(selector, selector_signals[SELECTION_CHANGED], 0);
}

static void mark_selected(GtkIconView *, GtkTreePath *path, gpointer data) {
  auto *selected = static_cast<std::vector<guint8> *>(data);
  const gint page = gtk_tree_path_get_indices(path)[0];
  if (page >= 0 && gsize(page) < selected->size()) (*selected)[page] = 1;
}

// The user changed the selection in the view: it is read back once.
static void view_selection_changed(GtkIconView *view, gpointer data) {
  auto *selector = static_cast<FenkPageSelector *>(data);
  if (selector->updating ||
      G_TYPE_CHECK_INSTANCE_CAST(view, fenk_page_view_get_type(), FenkPageView)->fixing)
    return;
  std::fill(selector->selected->begin(), selector->selected->end(), 0);
  gtk_icon_view_selected_foreach(view, mark_selected, selector->selected);
  selection_report(selector);
}

static std::vector<gint> selected_pages(FenkPageSelector *selector) {
  std::vector<gint> pages;
  const std::vector<guint8> &selected = *selector->selected;
  for (gsize i = 0; i < selected.size(); i++)
    if (selected[i]) pages.push_back(gint(i));
  return pages;
}

static void view_select(FenkPageSelector *selector, gint page, bool select, bool quiet = false) {
  QuietView quiet_view(selector->view, quiet);
  GtkTreePath *path = gtk_tree_path_new_from_indices(page, -1);
  if (select)
    gtk_icon_view_select_path(icon_view(selector), path);
  else
    gtk_icon_view_unselect_path(icon_view(selector), path);
  gtk_tree_path_free(path);
}

// Shows wanted (one flag per page) in a view that shows shown: all at once
// when every page or none is wanted, else page by page. The view finds a
// page by walking its items up to it, so of the three ways (the pages that
// differ; none, then the wanted ones; all, then the others unselected) the
// one whose pages lie nearest the start is taken.
static void view_show_selection(FenkPageSelector *selector, const std::vector<guint8> &shown,
                                const std::vector<guint8> &wanted) {
  auto was = [&](gsize i) -> guint8 { return i < shown.size() ? shown[i] : 0; };
  gsize n_wanted = 0, n_changed = 0;
  guint64 walk_changed = 0, walk_wanted = 0, walk_others = 0;
  for (gsize i = 0; i < wanted.size(); i++) {
    n_wanted += wanted[i];
    n_changed += wanted[i] != was(i);
    if (wanted[i] != was(i)) walk_changed += i + 1;
    (wanted[i] ? walk_wanted : walk_others) += i + 1;
  }
  if (n_changed == 0) return;
  const bool quiet = n_changed > kQuietChange;
  if (n_wanted == wanted.size()) {
    QuietView quiet_view(selector->view, quiet);
    gtk_icon_view_select_all(icon_view(selector));
    return;
  }
  if (n_wanted == 0) {
    QuietView quiet_view(selector->view, quiet);
    gtk_icon_view_unselect_all(icon_view(selector));
    return;
  }
  // Many items at once: their flags in one walk, where the view's records
  // can be trusted.
  if (quiet && item_flags::show(icon_view(selector), wanted)) return;
  // Whole-view steps cost a pass over the items, counted as their number.
  const guint64 n = wanted.size();
  const guint64 by_changes = walk_changed, by_wanted = n + walk_wanted, by_others = n + walk_others;
  std::vector<guint8> none;
  const std::vector<guint8> *from = &shown;
  if (by_wanted < by_changes && by_wanted <= by_others) {
    QuietView quiet_view(selector->view, quiet);
    gtk_icon_view_unselect_all(icon_view(selector));
    from = &none;
  } else if (by_others < by_changes) {
    QuietView quiet_view(selector->view, quiet);
    gtk_icon_view_select_all(icon_view(selector));
    none.assign(wanted.size(), 1);
    from = &none;
  }
  for (gsize i = 0; i < wanted.size() && !fenk_object_is_disposed(selector); i++)
    if (wanted[i] != (i < from->size() ? (*from)[i] : 0))
      view_select(selector, gint(i), wanted[i], quiet);
}

// change() brings the pages and the view to wanted; one report when the
// selected pages differ afterwards.
template <typename Change>
static void selection_change(FenkPageSelector *selector, std::vector<guint8> wanted,
                             Change change) {
  std::vector<gint> before = selected_pages(selector);
  // The view and the store go on after their own signals, whose handlers
  // may destroy the selector and drop them.
  FenkHold hold_view(selector->view), hold_store(selector->store);
  selector->updating = TRUE;
  change(wanted);
  selector->updating = FALSE;
  if (fenk_object_is_disposed(selector)) return;  // its store and view are gone
  selector->selected->swap(wanted);
  if (selected_pages(selector) != before) selection_report(selector);
}

static void selection_set(FenkPageSelector *selector, std::vector<guint8> wanted) {
  selection_change(selector, std::move(wanted), [&](const std::vector<guint8> &pages) {
    view_show_selection(selector, *selector->selected, pages);
  });
}

static void range_entry_activate(GtkEntry *entry, gpointer data) {
  fenk_page_selector_select_range(static_cast<FenkPageSelector *>(data),
                                  gtk_entry_get_text(entry));
}

static gboolean range_entry_focus_out(GtkWidget *entry, GdkEvent *, gpointer data) {
  range_entry_activate(GTK_ENTRY(entry), data);
  return FALSE;
}

static void target_combo_changed(GtkComboBox *combo, gpointer data) {
  auto *selector = static_cast<FenkPageSelector *>(data);
  gint active = gtk_combo_box_get_active(combo);
  if (active >= 0) fenk_page_selector_set_target(selector, FenkPageSelectorTarget(active));
}

static void selector_set_property(GObject *object, guint id, const GValue *value,
                                  GParamSpec *pspec) {
  auto *selector = FENK_PAGE_SELECTOR(object);
  switch (id) {
    case PROP_N_PAGES: fenk_page_selector_set_n_pages(selector, g_value_get_int(value)); break;
    case PROP_TARGET:
      fenk_page_selector_set_target(selector, FenkPageSelectorTarget(g_value_get_enum(value)));
      break;
    default: G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec);
  }
}

static void selector_get_property(GObject *object, guint id, GValue *value, GParamSpec *pspec) {
  auto *selector = FENK_PAGE_SELECTOR(object);
  switch (id) {
    case PROP_N_PAGES: g_value_set_int(value, fenk_page_selector_get_n_pages(selector)); break;
    case PROP_TARGET: g_value_set_enum(value, selector->target); break;
    default: G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec);
  }
}

static void selector_dispose(GObject *object) {
  auto *selector = FENK_PAGE_SELECTOR(object);
  if (selector->view) {
    g_signal_handlers_disconnect_by_data(selector->view, selector);
    // An icon view destroyed with selected items reaches for its cell area
    // after dropping it.
    const gsize n_selected = std::count(selector->selected->begin(), selector->selected->end(), 1);
    QuietView quiet(selector->view, n_selected > kQuietChange);
    gtk_icon_view_unselect_all(icon_view(selector));
    selector->view = nullptr;
  }
  fenk_object_mark_disposed(object);  // its children go with the chain-up
  G_OBJECT_CLASS(fenk_page_selector_parent_class)->dispose(object);
}

// The store and the selection stay until finalize: the getters answer the
// last pages after destroy.
static void selector_finalize(GObject *object) {
  g_clear_object(&FENK_PAGE_SELECTOR(object)->store);
  delete FENK_PAGE_SELECTOR(object)->selected;
  G_OBJECT_CLASS(fenk_page_selector_parent_class)->finalize(object);
}

static void fenk_page_selector_class_init(FenkPageSelectorClass *klass) {
  GObjectClass *object_class = G_OBJECT_CLASS(klass);
  object_class->set_property = selector_set_property;
  object_class->get_property = selector_get_property;
  object_class->dispose = selector_dispose;
  object_class->finalize = selector_finalize;
  auto flags = GParamFlags(G_PARAM_READWRITE | G_PARAM_EXPLICIT_NOTIFY | G_PARAM_STATIC_STRINGS);
  g_object_class_install_property(
      object_class, PROP_N_PAGES,
      g_param_spec_int("n-pages", "Number of pages", "Pages to choose from", 0,
                       FENK_PAGE_SELECTOR_MAX_PAGES, 0,
                       flags));
  g_object_class_install_property(
      object_class, PROP_TARGET,
      g_param_spec_enum("target", "Target", "Open the pages as layers or images",
                        FENK_TYPE_PAGE_SELECTOR_TARGET, FENK_PAGE_SELECTOR_TARGET_LAYERS, flags));
  selector_signals[SELECTION_CHANGED] = g_signal_new(
      "selection-changed", G_TYPE_FROM_CLASS(klass), G_SIGNAL_RUN_FIRST,
      G_STRUCT_OFFSET(FenkPageSelectorClass, selection_changed), nullptr, nullptr, nullptr,
      G_TYPE_NONE, 0);
}

static void fenk_page_selector_init(FenkPageSelector *selector) {
  FenkHold hold(selector);  // filling it emits on it
  GtkBox *box = GTK_BOX(selector);
  gtk_box_set_spacing(box, 6);
  selector->target = FENK_PAGE_SELECTOR_TARGET_LAYERS;
  selector->selected = new std::vector<guint8>();
  selector->store = gtk_list_store_new(N_COLUMNS, GDK_TYPE_PIXBUF, GDK_TYPE_PIXBUF, G_TYPE_STRING,
                                       G_TYPE_STRING);

  GtkWidget *scrolled = gtk_scrolled_window_new(nullptr, nullptr);
  gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scrolled), GTK_POLICY_NEVER,
                                 GTK_POLICY_AUTOMATIC);
  gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(scrolled), GTK_SHADOW_IN);
  gtk_widget_set_size_request(scrolled, -1, 120);
  gtk_box_pack_start(box, scrolled, TRUE, TRUE, 0);
  selector->view = GTK_WIDGET(g_object_new(fenk_page_view_get_type(), "model", selector->store,
                                            "cell-area",
                                            g_object_new(fenk_page_cells_get_type(), nullptr),
                                            nullptr));
  FenkSunkChild view(selector->view);
  gtk_icon_view_set_pixbuf_column(icon_view(selector), COLUMN_ICON);
  gtk_icon_view_set_text_column(icon_view(selector), COLUMN_TEXT);
  gtk_icon_view_set_selection_mode(icon_view(selector), GTK_SELECTION_MULTIPLE);
  gtk_icon_view_set_item_width(icon_view(selector), kItemWidth);
  page_cells_fix_sizes(selector->view);
  g_signal_connect(selector->view, "style-updated", G_CALLBACK(page_cells_fix_sizes), nullptr);
  // A label cut short by the one line it has is read whole in a tooltip.
  gtk_widget_set_has_tooltip(selector->view, TRUE);
  g_signal_connect(selector->view, "query-tooltip", G_CALLBACK(page_view_query_tooltip), nullptr);
  gtk_container_add(GTK_CONTAINER(scrolled), selector->view);
  g_signal_connect(selector->view, "selection-changed", G_CALLBACK(view_selection_changed),
                   selector);

  GtkWidget *row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
  gtk_box_pack_start(box, row, FALSE, FALSE, 0);
  GtkWidget *label = gtk_label_new_with_mnemonic(_("Select _range:"));
  gtk_box_pack_start(GTK_BOX(row), label, FALSE, FALSE, 0);
  selector->range_entry = gtk_entry_new();
  gtk_label_set_mnemonic_widget(GTK_LABEL(label), selector->range_entry);
  gtk_widget_set_tooltip_text(selector->range_entry, _("Pages such as 1-3,5"));
  gtk_box_pack_start(GTK_BOX(row), selector->range_entry, TRUE, TRUE, 0);
  g_signal_connect(selector->range_entry, "activate", G_CALLBACK(range_entry_activate), selector);
  g_signal_connect(selector->range_entry, "focus-out-event", G_CALLBACK(range_entry_focus_out),
                   selector);
  label = gtk_label_new_with_mnemonic(_("_Open pages as"));
  gtk_box_pack_start(GTK_BOX(row), label, FALSE, FALSE, 0);
  selector->target_combo = gtk_combo_box_text_new();
  gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(selector->target_combo), _("Layers"));
  gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(selector->target_combo), _("Images"));
  gtk_combo_box_set_active(GTK_COMBO_BOX(selector->target_combo), selector->target);
  gtk_label_set_mnemonic_widget(GTK_LABEL(label), selector->target_combo);
  gtk_box_pack_start(GTK_BOX(row), selector->target_combo, FALSE, FALSE, 0);
  g_signal_connect(selector->target_combo, "changed", G_CALLBACK(target_combo_changed), selector);
  describe_selection(selector, nullptr);
  gtk_widget_show_all(GTK_WIDGET(selector));
  gtk_widget_hide(GTK_WIDGET(selector));  // children shown, the selector itself as usual
}

GtkWidget *fenk_page_selector_new(void) {
  return GTK_WIDGET(g_object_new(FENK_TYPE_PAGE_SELECTOR, nullptr));
}

// The getters' check: they read the store and the selection, kept after
// destroy.
#define CHECK_SELECTOR_KEPT(selector, ...) \
  g_return_val_if_fail(G_TYPE_CHECK_INSTANCE_TYPE(selector, FENK_TYPE_PAGE_SELECTOR), __VA_ARGS__)
#define CHECK_SELECTOR_VOID(selector) \
  FENK_RETURN_IF_DISPOSED(selector, G_TYPE_CHECK_INSTANCE_TYPE(selector, FENK_TYPE_PAGE_SELECTOR))

void fenk_page_selector_set_n_pages(FenkPageSelector *selector, gint count) {
  CHECK_SELECTOR_VOID(selector);
  // Each page is a row with its label: an unbounded count would take the
  // process's memory.
  count = std::clamp(count, 0, FENK_PAGE_SELECTOR_MAX_PAGES);
  gint current = n_pages(selector);
  if (count == current) return;
  // Held across the "selection-changed" handlers, and across the store's
  // own signals: their handlers may destroy the selector, and its store.
  FenkHold hold(selector);
  std::vector<guint8> wanted(*selector->selected);
  wanted.resize(count, 0);
  selection_change(selector, std::move(wanted), [&](const std::vector<guint8> &pages) {
    // The icon view adds and removes one item by walking its list: many
    // pages go in or out with the view detached, which then makes its
    // items in one pass and shows the selection again.
    const bool detach = std::abs(count - current) > kDetachedChange;
    if (detach) {
      // Detached, the view would unselect its items with its accessible
      // told of each; they are unselected quietly first.
      {
        QuietView quiet(selector->view, true);
        gtk_icon_view_unselect_all(icon_view(selector));
      }
      if (!fenk_object_is_disposed(selector)) gtk_icon_view_set_model(icon_view(selector), nullptr);
    }
    GtkTreeIter iter;
    for (gint i = current; i < count && !fenk_object_is_disposed(selector); i++) {
      gtk_list_store_append(selector->store, &iter);
      if (!fenk_object_is_disposed(selector)) page_set_text(selector, &iter, i, nullptr);
    }
    for (gint last = current - 1;
         last >= count && !fenk_object_is_disposed(selector) && page_iter(selector, last, &iter);
         last--)
      gtk_list_store_remove(selector->store, &iter);
    if (fenk_object_is_disposed(selector)) return;
    selector->n_pages = count;
    if (detach) {
      gtk_icon_view_set_model(icon_view(selector), GTK_TREE_MODEL(selector->store));
      view_show_selection(selector, std::vector<guint8>(), pages);
    }
  });
  g_object_notify(G_OBJECT(selector), "n-pages");
}

gint fenk_page_selector_get_n_pages(FenkPageSelector *selector) {
  CHECK_SELECTOR_KEPT(selector, 0);
  return n_pages(selector);
}

void fenk_page_selector_set_target(FenkPageSelector *selector, FenkPageSelectorTarget target) {
  CHECK_SELECTOR_VOID(selector);
  g_return_if_fail(target == FENK_PAGE_SELECTOR_TARGET_LAYERS ||
                   target == FENK_PAGE_SELECTOR_TARGET_IMAGES);
  if (selector->target == target) return;
  selector->target = target;
  gtk_combo_box_set_active(GTK_COMBO_BOX(selector->target_combo), target);
  g_object_notify(G_OBJECT(selector), "target");
}

FenkPageSelectorTarget fenk_page_selector_get_target(FenkPageSelector *selector) {
  CHECK_SELECTOR_KEPT(selector, FENK_PAGE_SELECTOR_TARGET_LAYERS);
  return selector->target;
}

void fenk_page_selector_set_page_thumbnail(FenkPageSelector *selector, gint page_no,
                                           GdkPixbuf *thumbnail) {
  CHECK_SELECTOR_VOID(selector);
  g_return_if_fail(thumbnail == nullptr || GDK_IS_PIXBUF(thumbnail));
  GtkTreeIter iter;
  if (!page_iter(selector, page_no, &iter)) return;
  // The view shows a copy no larger than an icon; the page keeps the original.
  GdkPixbuf *icon = nullptr;
  if (thumbnail) {
    int w = gdk_pixbuf_get_width(thumbnail), h = gdk_pixbuf_get_height(thumbnail);
    if (w <= kIconSize && h <= kIconSize) {
      icon = GDK_PIXBUF(g_object_ref(thumbnail));
    } else {
      double scale = double(kIconSize) / std::max(w, h);
      icon = gdk_pixbuf_scale_simple(thumbnail, std::max(1, int(w * scale)),
                                     std::max(1, int(h * scale)), GDK_INTERP_BILINEAR);
    }
  }
  auto *page_view = G_TYPE_CHECK_INSTANCE_CAST(selector->view, fenk_page_view_get_type(),
                                               FenkPageView);
  if (icon && !page_view->icon_room) {
    page_view->icon_room = TRUE;
    page_cells_fix_sizes(selector->view);
  }
  RowChange change(selector);
  gtk_list_store_set(selector->store, &iter, COLUMN_THUMBNAIL, thumbnail, COLUMN_ICON, icon, -1);
  if (icon) g_object_unref(icon);
}

GdkPixbuf *fenk_page_selector_get_page_thumbnail(FenkPageSelector *selector, gint page_no) {
  CHECK_SELECTOR_KEPT(selector, nullptr);
  GtkTreeIter iter;
  if (!page_iter(selector, page_no, &iter)) return nullptr;
  GdkPixbuf *thumbnail = nullptr;
  gtk_tree_model_get(GTK_TREE_MODEL(selector->store), &iter, COLUMN_THUMBNAIL, &thumbnail, -1);
  if (thumbnail) g_object_unref(thumbnail);  // the store keeps its reference
  return thumbnail;
}

void fenk_page_selector_set_page_label(FenkPageSelector *selector, gint page_no,
                                       const gchar *label) {
  CHECK_SELECTOR_VOID(selector);
  GtkTreeIter iter;
  if (page_iter(selector, page_no, &iter)) page_set_text(selector, &iter, page_no, label);
}

gchar *fenk_page_selector_get_page_label(FenkPageSelector *selector, gint page_no) {
  CHECK_SELECTOR_KEPT(selector, nullptr);
  GtkTreeIter iter;
  if (!page_iter(selector, page_no, &iter)) return nullptr;
  gchar *label = nullptr;
  gtk_tree_model_get(GTK_TREE_MODEL(selector->store), &iter, COLUMN_LABEL, &label, -1);
  return label;
}

void fenk_page_selector_select_all(FenkPageSelector *selector) {
  CHECK_SELECTOR_VOID(selector);
  selection_set(selector, std::vector<guint8>(n_pages(selector), 1));
}

void fenk_page_selector_unselect_all(FenkPageSelector *selector) {
  CHECK_SELECTOR_VOID(selector);
  selection_set(selector, std::vector<guint8>(n_pages(selector), 0));
}

static void select_one(FenkPageSelector *selector, gint page_no, bool select) {
  if (page_no < 0 || page_no >= n_pages(selector)) return;
  if (bool((*selector->selected)[page_no]) == select) return;
  std::vector<guint8> wanted(*selector->selected);
  wanted[page_no] = select;
  selection_change(selector, std::move(wanted), [&](const std::vector<guint8> &) {
    view_select(selector, page_no, select);
  });
}

void fenk_page_selector_select_page(FenkPageSelector *selector, gint page_no) {
  CHECK_SELECTOR_VOID(selector);
  select_one(selector, page_no, true);
}

void fenk_page_selector_unselect_page(FenkPageSelector *selector, gint page_no) {
  CHECK_SELECTOR_VOID(selector);
  select_one(selector, page_no, false);
}

gboolean fenk_page_selector_page_is_selected(FenkPageSelector *selector, gint page_no) {
  CHECK_SELECTOR_KEPT(selector, FALSE);
  if (page_no < 0 || page_no >= n_pages(selector)) return FALSE;
  return (*selector->selected)[page_no] != 0;
}

gint *fenk_page_selector_get_selected_pages(FenkPageSelector *selector, gint *n_selected) {
  if (n_selected) *n_selected = 0;
  CHECK_SELECTOR_KEPT(selector, nullptr);
  g_return_val_if_fail(n_selected != nullptr, nullptr);
  std::vector<gint> pages = selected_pages(selector);
  *n_selected = pages.size();
  if (pages.empty()) return nullptr;
  gint *result = g_new(gint, pages.size());
  std::copy(pages.begin(), pages.end(), result);
  return result;
}

void fenk_page_selector_select_range(FenkPageSelector *selector, const gchar *range) {
  CHECK_SELECTOR_VOID(selector);
  g_return_if_fail(range != nullptr);
  gint count = n_pages(selector);
  std::vector<guint8> wanted(count, 0);
  fenk_page_range_parse(range, count, wanted.data());
  // A "selection-changed" handler (the selector's or its view's) may
  // destroy the selector, and its view and entry with it.
  FenkHold hold(selector);
  selection_set(selector, std::move(wanted));
  // Shown in its normal form even when the selection stayed the same.
  if (!fenk_object_is_disposed(selector)) {
    gchar *normal = fenk_page_selector_get_selected_range(selector);
    gtk_entry_set_text(GTK_ENTRY(selector->range_entry), normal);
    g_free(normal);
  }
}

gchar *fenk_page_selector_get_selected_range(FenkPageSelector *selector) {
  CHECK_SELECTOR_KEPT(selector, nullptr);
  return fenk_page_range_format(selector->selected->data(), n_pages(selector));
}
