// FenkPageSelector: pages with thumbnails and labels in an icon view, a
// range entry ("1-3,5") and the target chooser.
#include <algorithm>
#include <string>
#include <vector>

#include "fenkentries.h"
#include "fenkaccessible.h"
#include "fenkintl.h"
#include "fenkdisposed.h"
#include "fenkhold.h"
#include "fenkpagerange.h"
#include "pagelist.h"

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
      fenk_page_view(view)->icon_room;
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
// More pages than this added or removed at once go in with the view
// detached. Attached, the view walks its item list for each page (at
// 65,536 pages 64 pages took 26 ms to remove and 51 ms to add); detached,
// it makes every item in one pass (4.5 ms): about ten pages are the break
// even at any count.
static const gint kDetachedChange = 16;

// The page of the view's keyboard cursor when it is in sight, else -1:
// the cursor that a detached view drops and that set_cursor gives back
// without scrolling.
static gint cursor_in_sight(GtkIconView *view) {
  GtkTreePath *path = nullptr, *first = nullptr, *last = nullptr;
  gint page = -1;
  if (gtk_icon_view_get_cursor(view, &path, nullptr) &&
      gtk_icon_view_get_visible_range(view, &first, &last)) {
    const gint at = gtk_tree_path_get_indices(path)[0];
    if (at >= gtk_tree_path_get_indices(first)[0] && at <= gtk_tree_path_get_indices(last)[0])
      page = at;
  }
  if (path) gtk_tree_path_free(path);
  if (first) gtk_tree_path_free(first);
  if (last) gtk_tree_path_free(last);
  return page;
}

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
      fenk_page_view(view)->fixing)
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
  if (quiet && fenk_icon_view_items::show(icon_view(selector), wanted)) return;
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
    const gint cursor = detach ? cursor_in_sight(icon_view(selector)) : -1;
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
      if (cursor >= 0 && cursor < count && !fenk_object_is_disposed(selector)) {
        GtkTreePath *path = gtk_tree_path_new_from_indices(cursor, -1);
        gtk_icon_view_set_cursor(icon_view(selector), path, nullptr, FALSE);
        gtk_tree_path_free(path);
      }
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

