// FenkRowList: a list that lays out and draws only the rows in sight. Every
// row has the height of one line of the cell's text; a row is found by its
// index (gtk_tree_model_iter_nth_child) when it comes into sight, so that
// showing a model costs the same at any size.
#include "rowlist.h"

#include "fenkaccessible.h"
#include "fenkhold.h"

// Draws and scrolls the top-level rows of a tree model through one shared cell renderer, which the
// owner's show callback fills for a row just before it is used. The model's insert, delete and
// reorder signals correct the cursor index and end in rows_changed, which drops a pending press,
// refits the adjustments and queues a redraw. The scroll offset lives in the vertical adjustment;
// drawing, hit testing and paging turn it into rows by dividing by the row height. A press is
// remembered if the owner takes the row, and a release on the same row emits row-activated,
// leaving the cursor where it was.
struct _FenkRowList {
  GtkWidget parent_instance;
  GtkTreeModel *model;
  gulong model_handlers[4];
  GtkCellRenderer *cell;
  FenkRowListShowFunc show;
  FenkRowListTakesFunc takes;
  gpointer data;
  gint cursor;
  gint pressed;  // the row a press went to, until its release
  gint row_height;
  GtkAdjustment *hadjustment;
  GtkAdjustment *vadjustment;
  GtkScrollablePolicy hscroll_policy;
  GtkScrollablePolicy vscroll_policy;
};

typedef struct {
  GtkWidgetClass parent_class;
} FenkRowListClass;

// GtkScrollable needs no interface init function here: its four properties are overridden in
// class_init, and the interface's defaults do for the rest.
G_DEFINE_TYPE_WITH_CODE(FenkRowList, fenk_row_list, GTK_TYPE_WIDGET,
                        G_IMPLEMENT_INTERFACE(GTK_TYPE_SCROLLABLE, nullptr))

enum {
  // GObject reserves property id 0, so the real ids start at 1.
  PROP_0,
  PROP_MODEL,
  PROP_CURSOR,
  PROP_ROW_HEIGHT,
  PROP_HADJUSTMENT,
  PROP_VADJUSTMENT,
  PROP_HSCROLL_POLICY,
  PROP_VSCROLL_POLICY
};

enum { ROW_ACTIVATED, N_SIGNALS };
static guint row_list_signals[N_SIGNALS];

// A null parent asks for the number of top-level rows. It is asked afresh on each call, so it
// follows the model without a count to keep in step; no model counts as no rows.
static gint n_rows(FenkRowList *list) {
  return list->model ? gtk_tree_model_iter_n_children(list->model, nullptr) : 0;
}

// Pixel offsets are divided by this, so it must never be 0, whatever the measured height was.
static gint row_height(FenkRowList *list) { return MAX(1, list->row_height); }

static gdouble scrolled_by(FenkRowList *list) {
  return list->vadjustment ? gtk_adjustment_get_value(list->vadjustment) : 0.0;
}

// The adjustments span the rows (vertically) and the list's width: nothing
// scrolls sideways.
static void configure_adjustments(FenkRowList *list) {
  GtkWidget *widget = GTK_WIDGET(list);
  const gdouble height = gtk_widget_get_allocated_height(widget);
  const gdouble width = gtk_widget_get_allocated_width(widget);
  if (list->vadjustment) {
    // With 50 rows of 20 pixels in a height of 200, upper is 1000 and the offset can be at most
    // 800, so an offset of 900 left from a longer model is pulled back to 800. The product is
    // taken in gdouble because many rows could overflow a gint.
    const gdouble upper = gdouble(n_rows(list)) * row_height(list);
    const gdouble value = CLAMP(scrolled_by(list), 0.0, MAX(0.0, upper - height));
    // The upper bound is at least the page size, so a short list has no range to scroll in. A page
    // step leaves one row of overlap, 180 pixels in a height of 200 with rows of 20, but is never
    // less than one row.
    gtk_adjustment_configure(list->vadjustment, value, 0.0, MAX(upper, height), row_height(list),
                             MAX(gdouble(row_height(list)), height - row_height(list)), height);
  }
  if (list->hadjustment)
    gtk_adjustment_configure(list->hadjustment, 0.0, 0.0, width, 1.0, width, width);
}

// ------------------------------------------------------------ the model

static void rows_changed(FenkRowList *list) {
  // A pressed index may name a different row once rows have moved, so the press is forgotten and
  // its release activates nothing.
  list->pressed = -1;
  configure_adjustments(list);
  gtk_widget_queue_draw(GTK_WIDGET(list));
}

// The index of a row of the top level, which the list shows; -1 for a
// row below one (a tree model set from outside).
static gint shown_index(GtkTreePath *path) {
  return gtk_tree_path_get_depth(path) == 1 ? gtk_tree_path_get_indices(path)[0] : -1;
}

static void model_row_inserted(GtkTreeModel *, GtkTreePath *path, GtkTreeIter *, gpointer data) {
  auto *list = FENK_ROW_LIST(data);
  const gint row = shown_index(path);
  if (row < 0) return;
  // A row put at or above the cursor pushes the cursor's row down: with the cursor at 3, an insert
  // at 3 makes it 4, still on the same row. Without the check for -1, "no cursor" could turn into
  // row 0.
  if (list->cursor >= 0 && row <= list->cursor) list->cursor++;
  rows_changed(list);
}

// The cursor's row gone, there is no cursor: which row may take it is the
// owner's to say.
static void model_row_deleted(GtkTreeModel *, GtkTreePath *path, gpointer data) {
  auto *list = FENK_ROW_LIST(data);
  const gint row = shown_index(path);
  if (row < 0) return;
  // A row gone from above moves the cursor up with its row: with the cursor at 3, deleting 1 makes
  // it 2. When the cursor is -1 neither branch applies, as row is at least 0 here.
  if (row < list->cursor)
    list->cursor--;
  else if (row == list->cursor)
    list->cursor = -1;
  rows_changed(list);
}

static void model_rows_reordered(GtkTreeModel *, GtkTreePath *, GtkTreeIter *, gpointer, gpointer data) {
  auto *list = FENK_ROW_LIST(data);
  // The new order that the signal brings isn't read, so the old index can't be followed to its new
  // place and the cursor is dropped.
  list->cursor = -1;
  rows_changed(list);
}

// A changed row keeps its index and its height, so a redraw is enough; the cursor, a pending press
// and the adjustments stay as they are.
static void model_row_changed(GtkTreeModel *, GtkTreePath *, GtkTreeIter *, gpointer data) {
  gtk_widget_queue_draw(GTK_WIDGET(data));
}

// Takes its own reference to the model and gives up the one on the model before it. Null leaves
// the list empty, which is how dispose uses it. The cursor and the scroll offset start over, since
// they belonged to the old rows.
void fenk_row_list_set_model(FenkRowList *list, GtkTreeModel *model) {
  g_return_if_fail(FENK_IS_ROW_LIST(list));
  if (model == list->model) return;
  if (list->model) {
    // The handler ids are valid only on the old model, so they are disconnected before the
    // reference to it is dropped; otherwise a model kept alive elsewhere would go on calling into
    // this list.
    for (gulong &handler : list->model_handlers) {
      g_signal_handler_disconnect(list->model, handler);
      handler = 0;
    }
    g_object_unref(list->model);
  }
  list->model = model ? GTK_TREE_MODEL(g_object_ref(model)) : nullptr;
  if (model) {
    list->model_handlers[0] =
        g_signal_connect(model, "row-inserted", G_CALLBACK(model_row_inserted), list);
    list->model_handlers[1] =
        g_signal_connect(model, "row-deleted", G_CALLBACK(model_row_deleted), list);
    list->model_handlers[2] =
        g_signal_connect(model, "rows-reordered", G_CALLBACK(model_rows_reordered), list);
    list->model_handlers[3] =
        g_signal_connect(model, "row-changed", G_CALLBACK(model_row_changed), list);
  }
  list->cursor = -1;
  if (list->vadjustment) gtk_adjustment_set_value(list->vadjustment, 0.0);
  rows_changed(list);
  g_object_notify(G_OBJECT(list), "model");
}

// The model is returned without a new reference, so a caller that keeps it must take one.
GtkTreeModel *fenk_row_list_get_model(FenkRowList *list) {
  g_return_val_if_fail(FENK_IS_ROW_LIST(list), nullptr);
  return list->model;
}

// This is the same renderer that every row is drawn with, and it is still owned by the list.
// Properties set on it hold for all rows unless the show callback sets them again.
GtkCellRenderer *fenk_row_list_get_cell(FenkRowList *list) {
  g_return_val_if_fail(FENK_IS_ROW_LIST(list), nullptr);
  return list->cell;
}

// ------------------------------------------------------------ the cursor

gint fenk_row_list_get_cursor(FenkRowList *list) {
  g_return_val_if_fail(FENK_IS_ROW_LIST(list), -1);
  return list->cursor;
}

gint fenk_row_list_get_page_rows(FenkRowList *list) {
  g_return_val_if_fail(FENK_IS_ROW_LIST(list), 1);
  const gint height = gtk_widget_get_allocated_height(GTK_WIDGET(list));
  if (height <= 1) return 10;  // before the list is laid out
  const gint top = gint(scrolled_by(list));
  // This is the distance from the first row in sight to the last, not their count, so a page move
  // keeps a row in common. At offset 0 with a height of 100 and rows of 20 it gives 99 / 20 - 0 =
  // 4, though five rows fit.
  return MAX(1, (top + height - 1) / row_height(list) - top / row_height(list));
}

// Scrolls as little as it takes to show the whole row.
static void scroll_to_row(FenkRowList *list, gint row) {
  if (!list->vadjustment || row < 0) return;
  const gdouble top = gdouble(row) * row_height(list);
  const gdouble height = gtk_adjustment_get_page_size(list->vadjustment);
  const gdouble value = gtk_adjustment_get_value(list->vadjustment);
  if (top < value)
    gtk_adjustment_set_value(list->vadjustment, top);
  else if (top + row_height(list) > value + height)
    gtk_adjustment_set_value(list->vadjustment, top + row_height(list) - height);
}

void fenk_row_list_set_cursor(FenkRowList *list, gint row) {
  g_return_if_fail(FENK_IS_ROW_LIST(list));
  // An index outside the model means no cursor, the same as -1, and scroll_to_row then leaves the
  // view alone.
  if (row < -1 || row >= n_rows(list)) row = -1;
  list->cursor = row;
  scroll_to_row(list, row);
  gtk_widget_queue_draw(GTK_WIDGET(list));
  // The new cursor is stored before anyone is told of it, since handlers and the accessible name
  // read it back from the list. The notification goes out even if the row is the same as before.
  g_object_notify(G_OBJECT(list), "cursor");
  fenk_accessible_text_changed(GTK_WIDGET(list));
}

// ------------------------------------------------------------ drawing

// One line of the cell's text, as a tree view's row has.
static void measure_rows(FenkRowList *list) {
  // The sample text overwrites whatever the shared cell held, so the show callback has to set the
  // text again before the cell is used for a row.
  g_object_set(list->cell, "text", "Xg", nullptr);
  gint natural = 0;
  gtk_cell_renderer_get_preferred_height(list->cell, GTK_WIDGET(list), nullptr, &natural);
  list->row_height = natural + 2;
  configure_adjustments(list);
}

// The parent's handler runs first. A new font or theme can change the height of a line, so the
// rows are measured again, and with them the scroll range.
static void row_list_style_updated(GtkWidget *widget) {
  GTK_WIDGET_CLASS(fenk_row_list_parent_class)->style_updated(widget);
  measure_rows(FENK_ROW_LIST(widget));
}

static gint row_at(FenkRowList *list, gdouble y) {
  if (y < 0) return -1;
  // With an offset of 30 and rows of 20, y = 15 is (15 + 30) / 20, which is row 2. The blank space
  // below the last row gives -1, as does any point when there is no model.
  const gint row = gint((y + scrolled_by(list)) / row_height(list));
  return row < n_rows(list) ? row : -1;
}

// The owner's show function runs a plug-in's code (its sensitivity
// function), which may change the rows: each row is looked up as it comes.
static gboolean row_list_draw(GtkWidget *widget, cairo_t *cr) {
  auto *list = FENK_ROW_LIST(widget);
  GtkStyleContext *context = gtk_widget_get_style_context(widget);
  const gint width = gtk_widget_get_allocated_width(widget);
  const gint height = gtk_widget_get_allocated_height(widget);
  gtk_render_background(context, cr, 0, 0, width, height);
  GtkTreeModel *model = list->model;
  if (!model) return FALSE;
  // The show callback is the owner's code, and the loop goes on using both the list and this model
  // after it returns, so both are held until drawing ends.
  FenkHold hold(list), hold_model(model);
  const gdouble offset = scrolled_by(list);
  const gint first = gint(offset / row_height(list));
  // With an offset of 30, a height of 100 and rows of 20, this runs from row 1 to row 6, and row 1
  // is drawn at y = -10, partly cut off. The last index may lie past the end of the model; the
  // failed lookup in the loop then ends the drawing.
  const gint last = gint((offset + height) / row_height(list));
  // If the show callback puts another model in the list, the comparison stops the loop before it
  // takes another row from the old one.
  for (gint row = first; row <= last && list->model == model; row++) {
    GtkTreeIter iter;
    if (!gtk_tree_model_iter_nth_child(model, &iter, nullptr, row)) break;
    const GdkRectangle area{0, gint(gdouble(row) * row_height(list) - offset), width,
                            row_height(list)};
    const bool at_cursor = row == list->cursor;
    if (list->show) list->show(list->cell, model, &iter, list->data);
    if (at_cursor) {
      // The selected state is added only for this background and restored at once, so that it
      // doesn't carry over to the rows that follow.
      gtk_style_context_save(context);
      gtk_style_context_set_state(
          context, GtkStateFlags(gtk_style_context_get_state(context) | GTK_STATE_FLAG_SELECTED));
      gtk_render_background(context, cr, area.x, area.y, area.width, area.height);
      gtk_style_context_restore(context);
    }
    // Inset as a tree view's column is, by half its separator on each side.
    const GdkRectangle cell{area.x + 2, area.y, MAX(0, area.width - 4), area.height};
    gtk_cell_renderer_render(list->cell, cr, widget, &area, &cell,
                             at_cursor ? GTK_CELL_RENDERER_SELECTED : GtkCellRendererState(0));
  }
  return FALSE;
}

// ------------------------------------------------------------ the pointer

// A click (press and release on one row) chooses a row the owner takes; a
// press on another does nothing.
static gboolean row_list_button_press(GtkWidget *widget, GdkEventButton *event) {
  auto *list = FENK_ROW_LIST(widget);
  if (event->button != GDK_BUTTON_PRIMARY || event->window != gtk_widget_get_window(widget))
    return FALSE;
  // GTK sends a double click as press, release, press, double press, release. The second plain
  // press has already set the pressed row, so the extra event is swallowed without touching it.
  if (event->type != GDK_BUTTON_PRESS) return TRUE;  // the press before it was judged
  const gint row = row_at(list, event->y);
  GtkTreeIter iter;
  if (row < 0 || !list->model || !gtk_tree_model_iter_nth_child(list->model, &iter, nullptr, row))
    return FALSE;
  FenkHold hold(list);
  // Without a takes callback every row is accepted. A refused row stores -1, so the press is still
  // handled but its release activates nothing.
  const bool taken = !list->takes || list->takes(list->model, &iter, list->data);
  list->pressed = taken ? row : -1;
  return TRUE;
}

static gboolean row_list_button_release(GtkWidget *widget, GdkEventButton *event) {
  auto *list = FENK_ROW_LIST(widget);
  if (event->button != GDK_BUTTON_PRIMARY || list->pressed < 0) return FALSE;
  const gint row = list->pressed;
  // Cleared before the signal goes out, so a handler that changes the model or the cursor finds no
  // press still pending.
  list->pressed = -1;
  // The row is worked out again from the present scroll offset, so a list that scrolled under a
  // still pointer between press and release gives another row and no activation.
  if (row_at(list, event->y) == row) g_signal_emit(list, row_list_signals[ROW_ACTIVATED], 0, row);
  return TRUE;
}

// ------------------------------------------------------------ the widget

static void row_list_realize(GtkWidget *widget) {
  GtkAllocation allocation;
  gtk_widget_get_allocation(widget, &allocation);
  gtk_widget_set_realized(widget, TRUE);
  GdkWindowAttr attributes{};
  attributes.window_type = GDK_WINDOW_CHILD;
  attributes.x = allocation.x;
  attributes.y = allocation.y;
  attributes.width = allocation.width;
  attributes.height = allocation.height;
  attributes.wclass = GDK_INPUT_OUTPUT;
  attributes.visual = gtk_widget_get_visual(widget);
  // Nothing here handles scroll events; they are asked for so that GTK can pass them up to a
  // parent that scrolls. The button masks are needed for the press and release handlers.
  attributes.event_mask = gtk_widget_get_events(widget) | GDK_EXPOSURE_MASK |
                          GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_SCROLL_MASK |
                          GDK_SMOOTH_SCROLL_MASK;
  GdkWindow *window = gdk_window_new(gtk_widget_get_parent_window(widget), &attributes,
                                     GDK_WA_X | GDK_WA_Y | GDK_WA_VISUAL);
  gtk_widget_set_window(widget, window);
  // Registering ties the window's events to this widget. GtkWidget's own unrealize undoes this and
  // destroys the window, so no unrealize handler is needed.
  gtk_widget_register_window(widget, window);
}

static void row_list_size_allocate(GtkWidget *widget, GtkAllocation *allocation) {
  gtk_widget_set_allocation(widget, allocation);
  // Before it is realized the widget has no window to move; realize later takes its place and size
  // from the allocation stored above.
  if (gtk_widget_get_realized(widget))
    gdk_window_move_resize(gtk_widget_get_window(widget), allocation->x, allocation->y,
                           allocation->width, allocation->height);
  // This must follow gtk_widget_set_allocation, because the page size and the scroll limits are
  // computed from the stored width and height.
  configure_adjustments(FENK_ROW_LIST(widget));
}

// As wide and as high as its parent makes it: a scrolled window shows it.
static void row_list_preferred_width(GtkWidget *, gint *minimum, gint *natural) {
  *minimum = *natural = 1;
}

static void row_list_preferred_height(GtkWidget *widget, gint *minimum, gint *natural) {
  *minimum = *natural = row_height(FENK_ROW_LIST(widget));
}

static void adjustment_value_changed(GtkAdjustment *, gpointer data) {
  gtk_widget_queue_draw(GTK_WIDGET(data));
}

// Serves both adjustments: slot is the address of the field to replace. Null lets the present
// adjustment go, and setting the same one again does nothing, so the handler is never connected
// twice.
static void set_adjustment(FenkRowList *list, GtkAdjustment **slot, GtkAdjustment *adjustment) {
  if (*slot == adjustment) return;
  if (*slot) {
    // Matching on both the function and the list leaves alone the handlers that others, such as a
    // scrolled window, have on the same adjustment.
    g_signal_handlers_disconnect_by_func(*slot, gpointer(adjustment_value_changed), list);
    g_object_unref(*slot);
  }
  *slot = adjustment ? GTK_ADJUSTMENT(g_object_ref_sink(adjustment)) : nullptr;
  if (adjustment)
    g_signal_connect(adjustment, "value-changed", G_CALLBACK(adjustment_value_changed), list);
  configure_adjustments(list);
}

// Only the GtkScrollable properties can be written. The model and the cursor change through their
// own functions, which also do the redrawing and notifying.
static void row_list_set_property(GObject *object, guint id, const GValue *value,
                                  GParamSpec *pspec) {
  auto *list = FENK_ROW_LIST(object);
  switch (id) {
    case PROP_HADJUSTMENT:
      set_adjustment(list, &list->hadjustment, GTK_ADJUSTMENT(g_value_get_object(value)));
      break;
    case PROP_VADJUSTMENT:
      set_adjustment(list, &list->vadjustment, GTK_ADJUSTMENT(g_value_get_object(value)));
      break;
    case PROP_HSCROLL_POLICY: list->hscroll_policy = GtkScrollablePolicy(g_value_get_enum(value)); break;
    case PROP_VSCROLL_POLICY: list->vscroll_policy = GtkScrollablePolicy(g_value_get_enum(value)); break;
    default: G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec);
  }
}

static void row_list_get_property(GObject *object, guint id, GValue *value, GParamSpec *pspec) {
  auto *list = FENK_ROW_LIST(object);
  switch (id) {
    case PROP_MODEL: g_value_set_object(value, list->model); break;
    case PROP_CURSOR: g_value_set_int(value, list->cursor); break;
    // Read through row_height() so that the value stays within the property's minimum of 1.
    case PROP_ROW_HEIGHT: g_value_set_int(value, row_height(list)); break;
    case PROP_HADJUSTMENT: g_value_set_object(value, list->hadjustment); break;
    case PROP_VADJUSTMENT: g_value_set_object(value, list->vadjustment); break;
    case PROP_HSCROLL_POLICY: g_value_set_enum(value, list->hscroll_policy); break;
    case PROP_VSCROLL_POLICY: g_value_set_enum(value, list->vscroll_policy); break;
    default: G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec);
  }
}

// GObject may run dispose more than once. A second pass finds the model and adjustments already
// null, and both setters return at once for an unchanged value.
static void row_list_dispose(GObject *object) {
  auto *list = FENK_ROW_LIST(object);
  fenk_row_list_set_model(list, nullptr);
  set_adjustment(list, &list->hadjustment, nullptr);
  set_adjustment(list, &list->vadjustment, nullptr);
  // From here on no draw, press or accessible name calls back into the owner, whose data may be
  // gone. The cell is kept until finalize, as those paths can still use it.
  list->show = nullptr;
  list->takes = nullptr;
  G_OBJECT_CLASS(fenk_row_list_parent_class)->dispose(object);
}

static void row_list_finalize(GObject *object) {
  g_object_unref(FENK_ROW_LIST(object)->cell);
  G_OBJECT_CLASS(fenk_row_list_parent_class)->finalize(object);
}

// Assistive technologies read the row at the cursor as the list's name.
static gchar *row_list_accessible_name(GtkWidget *widget) {
  auto *list = FENK_ROW_LIST(widget);
  GtkTreeIter iter;
  if (list->cursor < 0 || !list->model ||
      !gtk_tree_model_iter_nth_child(list->model, &iter, nullptr, list->cursor))
    return nullptr;
  FenkHold hold(list);
  if (list->show) list->show(list->cell, list->model, &iter, list->data);
  gchar *text = nullptr;
  g_object_get(list->cell, "text", &text, nullptr);
  return text;
}

static const FenkAccessibleHooks row_list_accessible_hooks = {
    gtk_widget_accessible_get_type, ATK_ROLE_LIST, row_list_accessible_name, nullptr, nullptr,
    nullptr, 0, nullptr, nullptr, FALSE};

static void fenk_row_list_class_init(FenkRowListClass *klass) {
  GObjectClass *object_class = G_OBJECT_CLASS(klass);
  object_class->set_property = row_list_set_property;
  object_class->get_property = row_list_get_property;
  object_class->dispose = row_list_dispose;
  object_class->finalize = row_list_finalize;
  GtkWidgetClass *widget_class = GTK_WIDGET_CLASS(klass);
  widget_class->realize = row_list_realize;
  widget_class->size_allocate = row_list_size_allocate;
  widget_class->get_preferred_width = row_list_preferred_width;
  widget_class->get_preferred_height = row_list_preferred_height;
  widget_class->draw = row_list_draw;
  widget_class->style_updated = row_list_style_updated;
  widget_class->button_press_event = row_list_button_press;
  widget_class->button_release_event = row_list_button_release;
  const auto read_only = GParamFlags(G_PARAM_READABLE | G_PARAM_STATIC_STRINGS);
  g_object_class_install_property(
      object_class, PROP_MODEL,
      g_param_spec_object("model", "Model", "The rows shown", GTK_TYPE_TREE_MODEL, read_only));
  g_object_class_install_property(
      object_class, PROP_CURSOR,
      g_param_spec_int("cursor", "Cursor", "The row at the cursor, -1 for none", -1, G_MAXINT,
                       -1, read_only));
  g_object_class_install_property(
      object_class, PROP_ROW_HEIGHT,
      g_param_spec_int("row-height", "Row height", "The height of every row", 1, G_MAXINT, 1,
                       read_only));
  // A class that implements GtkScrollable must provide these four properties; overriding them
  // takes their types and defaults from the interface.
  g_object_class_override_property(object_class, PROP_HADJUSTMENT, "hadjustment");
  g_object_class_override_property(object_class, PROP_VADJUSTMENT, "vadjustment");
  g_object_class_override_property(object_class, PROP_HSCROLL_POLICY, "hscroll-policy");
  g_object_class_override_property(object_class, PROP_VSCROLL_POLICY, "vscroll-policy");
  // The signal's one argument is the index of the clicked row, valid for the model as it is at
  // that moment.
  row_list_signals[ROW_ACTIVATED] =
      g_signal_new("row-activated", G_TYPE_FROM_CLASS(klass), G_SIGNAL_RUN_LAST, 0, nullptr,
                   nullptr, nullptr, G_TYPE_NONE, 1, G_TYPE_INT);
  // With this CSS name and the view style class set in init, the theme's rules for tree views
  // apply to this list too.
  gtk_widget_class_set_css_name(widget_class, "treeview");
  fenk_accessible_install(widget_class, &row_list_accessible_hooks);
}

static void fenk_row_list_init(FenkRowList *list) {
  // The widget makes its own window in realize, and GTK must know this beforehand to place
  // children and events rightly.
  gtk_widget_set_has_window(GTK_WIDGET(list), TRUE);
  gtk_style_context_add_class(gtk_widget_get_style_context(GTK_WIDGET(list)),
                              GTK_STYLE_CLASS_VIEW);
  // A new renderer has a floating reference. No container takes it over, so the list sinks it and
  // gives it up in finalize.
  list->cell = GTK_CELL_RENDERER(g_object_ref_sink(gtk_cell_renderer_text_new()));
  // GObject clears the instance to zero, but 0 is a real row here, so "none" has to be set
  // explicitly.
  list->cursor = list->pressed = -1;
  list->row_height = 1;
}

// The callbacks are set only after construction, so code that runs before then must cope with null
// ones. The data pointer is handed back to them as it is and never freed here; it has to stay
// valid until the list is disposed of.
GtkWidget *fenk_row_list_new(FenkRowListShowFunc show, FenkRowListTakesFunc takes, gpointer data) {
  auto *list = FENK_ROW_LIST(g_object_new(FENK_TYPE_ROW_LIST, nullptr));
  list->show = show;
  list->takes = takes;
  list->data = data;
  return GTK_WIDGET(list);
}
