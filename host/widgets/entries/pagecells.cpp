// FenkPageCells: the page list's cell area, which keeps the values GTK hands it
// until something shows them.
#include <gtk/gtk.h>

#include "pagelist.h"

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
