// FenkCellRendererColor (a colour swatch in a tree view) and
// FenkCellRendererToggle (a toggle that reports the click's modifiers).
#include "fenkentries.h"

// Two cell renderers for tree views: one paints a bordered colour swatch, the other shows an icon
// or a check box and reports clicks with their modifier keys. The view asks the colour cell for
// its size first and then has it render; both steps start from the same swatch size, and render
// shrinks it to the area it is given. The toggle cell keeps the parent class's behaviour and adds
// to it: its activate emits "clicked" and then chains up. Each renderer's state is set through
// GObject properties, which the render functions read afresh on each call.
#define RW_PROP GParamFlags(G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS)
// A construct property is set in every g_object_new, with the default of its spec when the caller
// names none. For those properties the spec default therefore replaces what the instance init
// stored.
#define RWC_PROP GParamFlags(G_PARAM_READWRITE | G_PARAM_CONSTRUCT | G_PARAM_STATIC_STRINGS)

// ------------------------------------------------------------ colour cell

struct _FenkCellRendererColor {
  GtkCellRenderer parent_instance;
  FenkRGB color;
  // While TRUE, render ignores the alpha of the colour and draws no checks.
  gboolean opaque;
  GtkIconSize icon_size;
};
struct FenkCellRendererColorClass {
  GtkCellRendererClass parent_class;
};

G_DEFINE_TYPE(FenkCellRendererColor, fenk_cell_renderer_color, GTK_TYPE_CELL_RENDERER)

enum { COLOR_PROP_0, COLOR_PROP_COLOR, COLOR_PROP_OPAQUE, COLOR_PROP_ICON_SIZE };

#define COLOR_CELL(obj) G_TYPE_CHECK_INSTANCE_CAST((obj), FENK_TYPE_CELL_RENDERER_COLOR, FenkCellRendererColor)

static void color_cell_set_property(GObject *object, guint id, const GValue *value,
                                    GParamSpec *pspec) {
  FenkCellRendererColor *cell = COLOR_CELL(object);
  switch (id) {
    case COLOR_PROP_COLOR:
      // An unset boxed value reads as nullptr and leaves the colour as it was. Otherwise the
      // struct is copied, since g_value_get_boxed only lends its pointer.
      if (auto *rgb = static_cast<const FenkRGB *>(g_value_get_boxed(value))) cell->color = *rgb;
      break;
    case COLOR_PROP_OPAQUE: cell->opaque = g_value_get_boolean(value); break;
    case COLOR_PROP_ICON_SIZE: cell->icon_size = GtkIconSize(g_value_get_int(value)); break;
    default: G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec);
  }
}

static void color_cell_get_property(GObject *object, guint id, GValue *value,
                                    GParamSpec *pspec) {
  FenkCellRendererColor *cell = COLOR_CELL(object);
  switch (id) {
    case COLOR_PROP_COLOR: g_value_set_boxed(value, &cell->color); break;
    case COLOR_PROP_OPAQUE: g_value_set_boolean(value, cell->opaque); break;
    case COLOR_PROP_ICON_SIZE: g_value_set_int(value, cell->icon_size); break;
    default: G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec);
  }
}

// An icon size GTK does not know, GTK_ICON_SIZE_INVALID included, falls back to 16 by 16, so
// callers get usable numbers in either case.
static void color_cell_swatch_size(FenkCellRendererColor *cell, gint *width, gint *height) {
  if (!gtk_icon_size_lookup(cell->icon_size, width, height)) *width = *height = 16;
}

// Views ask for one of the two sizes alone and pass nullptr for the other.
static void color_cell_store_size(gint size, gint *minimum, gint *natural) {
  if (minimum) *minimum = size;
  if (natural) *natural = size;
}

// Minimum and natural width are the same: the swatch plus the padding on both sides. A 16 pixel
// swatch with an xpad of 2 asks for 20.
static void color_cell_get_preferred_width(GtkCellRenderer *renderer, GtkWidget *,
                                           gint *minimum, gint *natural) {
  gint width, height, xpad, ypad;
  color_cell_swatch_size(COLOR_CELL(renderer), &width, &height);
  gtk_cell_renderer_get_padding(renderer, &xpad, &ypad);
  color_cell_store_size(width + 2 * xpad, minimum, natural);
}

static void color_cell_get_preferred_height(GtkCellRenderer *renderer, GtkWidget *,
                                            gint *minimum, gint *natural) {
  gint width, height, xpad, ypad;
  color_cell_swatch_size(COLOR_CELL(renderer), &width, &height);
  gtk_cell_renderer_get_padding(renderer, &xpad, &ypad);
  color_cell_store_size(height + 2 * ypad, minimum, natural);
}

// The swatch is centred in the cell area and cut down to what the padding leaves. The cairo state
// is saved and restored around the drawing, so the clip and line width do not leak into the next
// cell.
static void color_cell_render(GtkCellRenderer *renderer, cairo_t *cr, GtkWidget *,
                              const GdkRectangle *, const GdkRectangle *cell_area,
                              GtkCellRendererState) {
  FenkCellRendererColor *cell = COLOR_CELL(renderer);
  gint width, height, xpad, ypad;
  color_cell_swatch_size(cell, &width, &height);
  gtk_cell_renderer_get_padding(renderer, &xpad, &ypad);
  width = MIN(width, cell_area->width - 2 * xpad);
  height = MIN(height, cell_area->height - 2 * ypad);
  // The border takes one pixel on each side, so at 2 pixels or less no colour would show. This
  // also catches the negative sizes that a cell narrower than its padding gives.
  if (width <= 2 || height <= 2) return;
  // The halving is done in integers, so the swatch starts on a whole pixel: 21 wide with a 16 wide
  // swatch gives an offset of 2, not 2.5. The sharp border below relies on that.
  double x = cell_area->x + (cell_area->width - width) / 2;
  double y = cell_area->y + (cell_area->height - height) / 2;

  cairo_save(cr);
  cairo_rectangle(cr, x, y, width, height);
  // The rectangle stays as the current path, and the plain branch fills it without adding it
  // again.
  cairo_clip_preserve(cr);
  const FenkRGB &c = cell->color;
  if (!cell->opaque && c.a < 1.0) {
    // Checks under a translucent colour.
    const int check = 4;
    // A check may reach past the edge and the clip cuts it. At a width of 14, cx runs from 0 to 3
    // and the last check covers 12 to 16, of which 2 pixels show.
    for (int cy = 0; cy * check < height; cy++)
      for (int cx = 0; cx * check < width; cx++) {
        double grey = ((cx + cy) & 1) ? 0.4 : 0.6;
        cairo_set_source_rgb(cr, grey, grey, grey);
        cairo_rectangle(cr, x + cx * check, y + cy * check, check, check);
        cairo_fill(cr);
      }
    // The fills of the checks used up the path, so the swatch rectangle is added again for the
    // translucent colour on top.
    cairo_rectangle(cr, x, y, width, height);
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
  } else {
    cairo_set_source_rgb(cr, c.r, c.g, c.b);
  }
  cairo_fill(cr);
  // A one pixel line is centred on its path, so the half pixel inset puts it on whole pixels. With
  // x at 10 and a width of 16 the path runs from 10.5 to 25.5 and the line covers pixels 10 to 25.
  cairo_rectangle(cr, x + 0.5, y + 0.5, width - 1, height - 1);
  cairo_set_source_rgb(cr, 0.0, 0.0, 0.0);
  cairo_set_line_width(cr, 1.0);
  cairo_stroke(cr);
  cairo_restore(cr);
}

static void fenk_cell_renderer_color_class_init(FenkCellRendererColorClass *klass) {
  GObjectClass *object_class = G_OBJECT_CLASS(klass);
  GtkCellRendererClass *cell_class = GTK_CELL_RENDERER_CLASS(klass);
  object_class->set_property = color_cell_set_property;
  object_class->get_property = color_cell_get_property;
  cell_class->get_preferred_width = color_cell_get_preferred_width;
  cell_class->get_preferred_height = color_cell_get_preferred_height;
  cell_class->render = color_cell_render;
  g_object_class_install_property(
      object_class, COLOR_PROP_COLOR,
      g_param_spec_boxed("color", "Color", "The colour shown", FENK_TYPE_RGB, RW_PROP));
  g_object_class_install_property(
      object_class, COLOR_PROP_OPAQUE,
      g_param_spec_boolean("opaque", "Opaque", "Ignore the alpha", TRUE, RWC_PROP));
  // An int and not an enum, because gtk_icon_size_register hands out sizes beyond the built-in
  // ones.
  g_object_class_install_property(
      object_class, COLOR_PROP_ICON_SIZE,
      g_param_spec_int("icon-size", "Icon size", "Size of the swatch (a GtkIconSize)",
                       GTK_ICON_SIZE_INVALID, G_MAXINT, GTK_ICON_SIZE_MENU, RWC_PROP));
}

static void fenk_cell_renderer_color_init(FenkCellRendererColor *cell) {
  // "color" is no construct property, so this opaque black is what a new cell shows until a colour
  // is set. The two fields below are set again from their spec defaults; keep both places equal.
  fenk_rgba_set(&cell->color, 0.0, 0.0, 0.0, 1.0);
  cell->opaque = TRUE;
  cell->icon_size = GTK_ICON_SIZE_MENU;
}

// The new renderer has a floating reference, which the column or cell layout it is packed into
// takes over.
GtkCellRenderer *fenk_cell_renderer_color_new(void) {
  return GTK_CELL_RENDERER(g_object_new(FENK_TYPE_CELL_RENDERER_COLOR, nullptr));
}

// ------------------------------------------------------------ toggle cell

struct _FenkCellRendererToggle {
  GtkCellRendererToggle parent_instance;
  // Owned copy, or nullptr for the plain check box. It is replaced in the property setter and
  // freed in finalize.
  gchar *stock_id;
};
struct FenkCellRendererToggleClass {
  GtkCellRendererToggleClass parent_class;
  // Slot for a subclass's default handler; this class leaves it empty.
  void (*clicked)(FenkCellRendererToggle *toggle, const gchar *path, GdkModifierType state);
};

G_DEFINE_TYPE(FenkCellRendererToggle, fenk_cell_renderer_toggle, GTK_TYPE_CELL_RENDERER_TOGGLE)

enum { TOGGLE_PROP_0, TOGGLE_PROP_STOCK_ID };
enum { TOGGLE_CLICKED, TOGGLE_N_SIGNALS };
static guint toggle_signals[TOGGLE_N_SIGNALS];

static void toggle_cell_set_property(GObject *object, guint id, const GValue *value,
                                     GParamSpec *pspec) {
  FenkCellRendererToggle *toggle = FENK_CELL_RENDERER_TOGGLE(object);
  switch (id) {
    case TOGGLE_PROP_STOCK_ID:
      // Instances start zero-filled, so the first set frees nullptr, which g_free allows. A null
      // string in the value gives nullptr again.
      g_free(toggle->stock_id);
      toggle->stock_id = g_value_dup_string(value);
      break;
    default: G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec);
  }
}

static void toggle_cell_get_property(GObject *object, guint id, GValue *value,
                                     GParamSpec *pspec) {
  FenkCellRendererToggle *toggle = FENK_CELL_RENDERER_TOGGLE(object);
  switch (id) {
    case TOGGLE_PROP_STOCK_ID: g_value_set_string(value, toggle->stock_id); break;
    default: G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec);
  }
}

static void toggle_cell_finalize(GObject *object) {
  g_free(FENK_CELL_RENDERER_TOGGLE(object)->stock_id);
  G_OBJECT_CLASS(fenk_cell_renderer_toggle_parent_class)->finalize(object);
}

// With an icon, the active state shows the icon and the inactive state
// nothing; without one (or when it cannot be loaded) the usual check box.
static void toggle_cell_render(GtkCellRenderer *renderer, cairo_t *cr, GtkWidget *widget,
                               const GdkRectangle *background_area,
                               const GdkRectangle *cell_area, GtkCellRendererState flags) {
  FenkCellRendererToggle *toggle = FENK_CELL_RENDERER_TOGGLE(renderer);
  GdkPixbuf *icon = nullptr;
  // The icon is loaded in the inactive state too: only a failed load tells that the check box is
  // needed. Errors are dropped, as a null result says enough.
  if (toggle->stock_id && *toggle->stock_id)
    icon = gtk_icon_theme_load_icon(gtk_icon_theme_get_for_screen(gtk_widget_get_screen(widget)),
                                    toggle->stock_id, 16, GtkIconLookupFlags(0), nullptr);
  if (!icon) {
    GTK_CELL_RENDERER_CLASS(fenk_cell_renderer_toggle_parent_class)
        ->render(renderer, cr, widget, background_area, cell_area, flags);
    return;
  }
  if (gtk_cell_renderer_toggle_get_active(GTK_CELL_RENDERER_TOGGLE(renderer))) {
    int width = gdk_pixbuf_get_width(icon), height = gdk_pixbuf_get_height(icon);
    gdk_cairo_set_source_pixbuf(cr, icon, cell_area->x + (cell_area->width - width) / 2,
                                cell_area->y + (cell_area->height - height) / 2);
    cairo_paint(cr);
  }
  // The load returned a reference of our own, to be released whether or not the icon was painted.
  g_object_unref(icon);
}

// Emits "clicked" with the modifiers first and then lets the parent class do its own activation,
// so "clicked" handlers run before those of "toggled".
static gboolean toggle_cell_activate(GtkCellRenderer *renderer, GdkEvent *event,
                                     GtkWidget *widget, const gchar *path,
                                     const GdkRectangle *background_area,
                                     const GdkRectangle *cell_area, GtkCellRendererState flags) {
  if (!gtk_cell_renderer_toggle_get_activatable(GTK_CELL_RENDERER_TOGGLE(renderer)))
    return FALSE;
  // Stays 0 when there is no event to read a state from.
  GdkModifierType state = GdkModifierType(0);
  if (event) gdk_event_get_state(event, &state);
  // The mask keeps modifiers such as Shift and Control and drops lock keys and mouse buttons.
  // Shift with Caps Lock on is reported as Shift alone, so handlers can compare for equality.
  fenk_cell_renderer_toggle_clicked(FENK_CELL_RENDERER_TOGGLE(renderer), path,
                                    GdkModifierType(state & gtk_accelerator_get_default_mod_mask()));
  return GTK_CELL_RENDERER_CLASS(fenk_cell_renderer_toggle_parent_class)
      ->activate(renderer, event, widget, path, background_area, cell_area, flags);
}

static void fenk_cell_renderer_toggle_class_init(FenkCellRendererToggleClass *klass) {
  GObjectClass *object_class = G_OBJECT_CLASS(klass);
  GtkCellRendererClass *cell_class = GTK_CELL_RENDERER_CLASS(klass);
  object_class->set_property = toggle_cell_set_property;
  object_class->get_property = toggle_cell_get_property;
  object_class->finalize = toggle_cell_finalize;
  cell_class->render = toggle_cell_render;
  cell_class->activate = toggle_cell_activate;
  g_object_class_install_property(
      object_class, TOGGLE_PROP_STOCK_ID,
      g_param_spec_string("stock-id", "Stock ID", "Icon name shown for the active state",
                          nullptr, RWC_PROP));
  // RUN_LAST puts the class slot after handlers connected the normal way. The two arguments must
  // match the slot's signature and the g_signal_emit call at the end.
  toggle_signals[TOGGLE_CLICKED] = g_signal_new(
      "clicked", G_TYPE_FROM_CLASS(klass), G_SIGNAL_RUN_LAST,
      G_STRUCT_OFFSET(FenkCellRendererToggleClass, clicked), nullptr, nullptr, nullptr,
      G_TYPE_NONE, 2, G_TYPE_STRING, GDK_TYPE_MODIFIER_TYPE);
}

static void fenk_cell_renderer_toggle_init(FenkCellRendererToggle *) {}

// A null stock_id is allowed and gives the usual check box.
GtkCellRenderer *fenk_cell_renderer_toggle_new(const gchar *stock_id) {
  return GTK_CELL_RENDERER(
      g_object_new(FENK_TYPE_CELL_RENDERER_TOGGLE, "stock-id", stock_id, nullptr));
}

// Only emits the signal; the active state is left alone. The path is the tree path of the row as a
// string and must not be null.
void fenk_cell_renderer_toggle_clicked(FenkCellRendererToggle *toggle, const gchar *path,
                                       GdkModifierType state) {
  g_return_if_fail(G_TYPE_CHECK_INSTANCE_TYPE(toggle, FENK_TYPE_CELL_RENDERER_TOGGLE));
  g_return_if_fail(path != nullptr);
  g_signal_emit(toggle, toggle_signals[TOGGLE_CLICKED], 0, path, state);
}
