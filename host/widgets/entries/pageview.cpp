// The page selector's icon view: quiet accessible notices over large
// changes, ranges taken with Shift in page order, and a large change of
// the selection made in one walk of the items' records.
#include <algorithm>

#include "fenkhold.h"
#include "pagelist.h"

G_DEFINE_TYPE(FenkPageView, fenk_page_view, GTK_TYPE_ICON_VIEW)

static AtkObject *page_view_get_accessible(GtkWidget *widget) {
  if (fenk_page_view(widget)->quiet)
    return nullptr;
  return GTK_WIDGET_CLASS(fenk_page_view_parent_class)->get_accessible(widget);
}

static void page_view_take_range(FenkPageView *page_view);

static void page_view_selection_changed(GtkIconView *view) {
  auto *page_view = fenk_page_view(view);
  // Page by page, GTK reports each page made part of the range: the range
  // is reported once, as GTK's own report goes on.
  if (page_view->fixing) {
    g_signal_stop_emission_by_name(view, "selection-changed");
    return;
  }
  // GTK's rectangle becomes the range before anyone hears of the change.
  if (page_view->ranging) page_view_take_range(page_view);
  page_view->quiet = FALSE;
  page_view->reports++;
  fenk_page_view_send_held(page_view);
  if (auto chain = GTK_ICON_VIEW_CLASS(fenk_page_view_parent_class)->selection_changed)
    chain(view);
}

static void page_view_model_changed(GObject *object, GParamSpec *, gpointer) {
  fenk_page_view(object)->anchor = -1;
}

static void fenk_page_view_init(FenkPageView *page_view) {
  page_view->anchor = -1;
  g_signal_connect(page_view, "notify::model", G_CALLBACK(page_view_model_changed), nullptr);
}

// The keys for all and none go through GTK's select_all and unselect_all,
// which tell the accessible of each item: over many items they are made
// quiet too. (Only these: GTK's other handlers, such as a cursor move, reach
// the accessible through its own signal handlers, which need it there.)
gint fenk_page_view_count(GtkIconView *view, bool selected) {
  GtkTreeModel *model = gtk_icon_view_get_model(view);
  if (!model) return 0;
  if (!selected) return gtk_tree_model_iter_n_children(model, nullptr);
  gint count = 0;
  gtk_icon_view_selected_foreach(
      view, [](GtkIconView *, GtkTreePath *, gpointer n) { ++*static_cast<gint *>(n); }, &count);
  return count;
}

static void page_view_select_all(GtkIconView *view) {
  QuietView quiet(GTK_WIDGET(view), gsize(fenk_page_view_count(view, false)) > kQuietChange);
  GTK_ICON_VIEW_CLASS(fenk_page_view_parent_class)->select_all(view);
}

static void page_view_unselect_all(GtkIconView *view) {
  QuietView quiet(GTK_WIDGET(view), gsize(fenk_page_view_count(view, true)) > kQuietChange);
  GTK_ICON_VIEW_CLASS(fenk_page_view_parent_class)->unselect_all(view);
}

gint fenk_page_view_cursor(GtkIconView *view) {
  GtkTreePath *path = nullptr;
  if (!gtk_icon_view_get_cursor(view, &path, nullptr) || !path) return -1;
  const gint index = gtk_tree_path_get_depth(path) > 0 ? gtk_tree_path_get_indices(path)[0] : -1;
  gtk_tree_path_free(path);
  return index;
}

// Makes the view's selection the pages from the anchor to the cursor, in
// the middle of GTK's report of its own (no report of this one): in one walk
// where the view's records can be trusted, else page by page.
static void page_view_take_range(FenkPageView *page_view) {
  page_view->ranging = FALSE;
  GtkIconView *view = GTK_ICON_VIEW(page_view);
  const gint cursor = fenk_page_view_cursor(view);
  const gint n = fenk_page_view_count(view, false);
  if (cursor < 0 || cursor >= n) return;
  if (page_view->anchor < 0 || page_view->anchor >= n) page_view->anchor = cursor;
  const gint first = MIN(page_view->anchor, cursor), last = MAX(page_view->anchor, cursor);
  std::vector<guint8> wanted(n, 0);
  std::fill(wanted.begin() + first, wanted.begin() + last + 1, 1);
  bool changed;
  if (fenk_icon_view_items::write(view, wanted, &changed)) return;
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
  FenkPageView *page_view = fenk_page_view(view);
  FenkHold hold(view);  // a handler may destroy it
  page_view->ranging = range;
  auto result = chain();
  if (page_view->ranging && gtk_icon_view_get_model(view)) {
    // GTK reported no change: the range may still differ from what it left.
    const std::vector<guint8> before = fenk_icon_view_items::read(view);
    page_view_take_range(page_view);
    if (before.empty() || before != fenk_icon_view_items::read(view))
      g_signal_emit_by_name(view, "selection-changed");
  }
  page_view->ranging = FALSE;
  if (!range && moves_anchor && gtk_icon_view_get_model(view))
    page_view->anchor = fenk_page_view_cursor(view);
  return result;
}

// Runs chain (GTK's handling) with the items' notices held back when it
// extends the selection.
template <typename Chain>
static auto page_view_held_back(GtkIconView *view, bool extend, Chain chain) {
  FenkPageView *page_view = fenk_page_view(view);
  HeldNotices held{};
  // Held whenever it extends: the page list makes GTK's range its own, and
  // tells of the pages that changed from before GTK's change to after its own.
  if (extend && !page_view->held) held.before = fenk_icon_view_items::read(view);
  if (held.before.empty()) return chain();
  held.cursor = fenk_page_view_cursor(view);
  FenkHold hold(view);  // a handler may destroy it
  page_view->held = &held;
  auto result = chain();
  if (page_view->held == &held) fenk_page_view_send_held(page_view);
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
  if (plain && gsize(fenk_page_view_count(view, true)) > kQuietChange) before = fenk_icon_view_items::read(view);
  bool changed = false;
  if (before.empty() ||
      !fenk_icon_view_items::write(view, std::vector<guint8>(before.size(), 0), &changed) || !changed)
    return chain();
  FenkHold hold(view);  // a "selection-changed" handler may destroy it
  FenkPageView *page_view = fenk_page_view(view);
  const guint reports = page_view->reports;
  auto result = chain();
  if (page_view->reports == reports) fenk_icon_view_items::write(view, before, &changed);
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
