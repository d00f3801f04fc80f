// FenkPreviewArea: keeps the last pixels drawn as RGBA and paints them,
// alpha over a checkerboard, each time the widget is exposed.
#include "fenkpreviews.h"
#include "fenkparallel.h"
#include "fenkaccessible.h"
#include "fenkintl.h"
#include "pixelrows.h"

#include <cstring>
#include <vector>

// GObject zero-fills the instance and runs no C++ constructor, so the vector is held by pointer,
// made in init and deleted in finalize.
struct _FenkPreviewArea {
  GtkDrawingArea parent_instance;
  // Also the row length of the kept pixels, which is why a change of limits has to drop them.
  gint max_width;
  gint max_height;
  // RGBA rows of max_width pixels, from row 0 down to the last row drawn
  // (none before the first draw): the rows below are transparent.
  std::vector<guchar> *pixels;
  gboolean has_pixels;          // nothing is painted until the first draw
  // Where the area's top left corner lies in the picture. Only the checkerboard uses it; kept
  // pixels are addressed in area coordinates.
  gint offset_x;
  gint offset_y;
  // Red, green and blue for each index, of which the first num_colors are in use.
  guchar colormap[256 * 3];
  gint num_colors;
  // An index into check_sizes, not a size in pixels; check_type likewise picks a pair from
  // check_colors.
  gint check_size;
  gint check_type;
  // The menu built last, or null. Each fenk_preview_area_get_menu replaces it.
  GtkWidget *menu;
};

G_DEFINE_TYPE(FenkPreviewArea, fenk_preview_area, GTK_TYPE_DRAWING_AREA)

enum { PROP_0, PROP_CHECK_SIZE, PROP_CHECK_TYPE, PROP_MAX_WIDTH, PROP_MAX_HEIGHT, N_PROPS };
static GParamSpec *area_props[N_PROPS];

// Side of a check in pixels.
static const gint check_sizes[FENK_PREVIEW_AREA_CHECK_SIZES] = {4, 8, 16};
// Light and dark check grey of each check type.
static const guchar check_colors[FENK_PREVIEW_AREA_CHECK_TYPES][2] = {
    {0xcc, 0xff}, {0x66, 0x99}, {0x00, 0x33}, {0xff, 0xff}, {0x80, 0x80}, {0x00, 0x00}};

// In the order of check_sizes, because a label's position becomes the property value. N_ only
// marks the text; add_radio_items translates it when the menu is built.
static const char *const check_size_labels[FENK_PREVIEW_AREA_CHECK_SIZES] = {
    N_("_Small Checks"), N_("M_edium Checks"), N_("_Large Checks")};
// In the order of check_colors, for the same reason.
static const char *const check_type_labels[FENK_PREVIEW_AREA_CHECK_TYPES] = {
    N_("_Light Checks"), N_("_Mid-Tone Checks"), N_("_Dark Checks"),
    N_("_White Only"), N_("_Gray Only"), N_("Bl_ack Only")};

// Swapping with an empty vector frees the storage, where clear() would keep its capacity. Until
// the next draw or fill the widget then paints nothing.
static void reset_pixels(FenkPreviewArea *area) {
  std::vector<guchar>().swap(*area->pixels);  // gives the memory back
  area->has_pixels = FALSE;
}

// Never 0, since fenk_preview_area_set_max_size raises the width to at least 1; kept_rows divides
// by it.
static gsize row_bytes(FenkPreviewArea *area) { return gsize(area->max_width) * 4; }

// The division leaves no remainder, as keep_rows grows the vector by whole rows.
static gint kept_rows(FenkPreviewArea *area) {
  return gint(area->pixels->size() / row_bytes(area));
}

// Makes rows up to end_row (exclusive) exist, new ones transparent.
static void keep_rows(FenkPreviewArea *area, gint end_row) {
  // Rows are added but never removed here. Growing may move the storage, so pointers into the
  // pixels must be taken after this call.
  if (end_row > kept_rows(area)) area->pixels->resize(gsize(end_row) * row_bytes(area), 0);
}

// The offset is added first, so the checks travel with the picture when the view moves. With size
// 8, x 15 and offset 5 the source column is 20, in check column 2.
static guchar check_value(FenkPreviewArea *area, gint x, gint y) {
  gint size = check_sizes[area->check_size];
  // Offsets reach the whole int range: the source point is wider.
  const gint64 sx = gint64(x) + area->offset_x, sy = gint64(y) + area->offset_y;
  gint64 cx = sx / size, cy = sy / size;
  // Integer division rounds towards zero: shift negative coordinates so the
  // pattern stays regular across the origin.
  if (sx < 0) cx--;
  if (sy < 0) cy--;
  // Neighbouring checks differ in the parity of column plus row: column 2, row 0 gives 0 and the
  // first grey, column 3, row 0 gives 1 and the second.
  return check_colors[area->check_type][(cx + cy) & 1];
}

static gboolean fenk_preview_area_draw_widget(GtkWidget *widget, cairo_t *cr) {
  FenkPreviewArea *area = FENK_PREVIEW_AREA(widget);
  gint width = MIN(gtk_widget_get_allocated_width(widget), area->max_width);
  gint height = MIN(gtk_widget_get_allocated_height(widget), area->max_height);
  // FALSE lets the other draw handlers run, so the focus ring still appears on an area that has no
  // picture yet.
  if (!area->has_pixels || width <= 0 || height <= 0) return FALSE;

  // RGB24 stores each pixel as a native 32-bit word with the top byte unused, which is why whole
  // guint32 values are written below. The surface covers just the part of the allocation within
  // the limits.
  cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return FALSE;
  }
  // Cairo wants a flush before its pixels are touched directly, and cairo_surface_mark_dirty once
  // they have been written.
  cairo_surface_flush(surface);
  guchar *data = cairo_image_surface_get_data(surface);
  // In bytes, and chosen by cairo, so rows are found through it and not through width.
  gint stride = cairo_image_surface_get_stride(surface);
  const gint rows = kept_rows(area);
  // Rows past the kept ones get a null src and are painted as pure checks, so a picture drawn only
  // at the top needs no memory for the rest.
  for (gint y = 0; y < height; y++) {
    const guchar *src =
        y < rows ? area->pixels->data() + static_cast<gsize>(y) * row_bytes(area) : nullptr;
    guint32 *dest = reinterpret_cast<guint32 *>(data + static_cast<gsize>(y) * stride);
    for (gint x = 0; x < width; x++, src += src ? 4 : 0) {
      if (!src) {  // a row never drawn: checks only
        const guint c = check_value(area, x, y);
        dest[x] = (c << 16) | (c << 8) | c;
        continue;
      }
      guint r = src[0], g = src[1], b = src[2], a = src[3];
      // Opaque pixels skip the check lookup, as none of the check would show.
      if (a != 255) {
        guint c = check_value(area, x, y);
        // A blend weighted by alpha, with 127 added to round to the nearest. For r 200, a 128 and
        // c 102: (25600 + 12954 + 127) / 255 = 151. The largest sum, 255 * 255 + 127, is far
        // within a guint.
        r = (r * a + c * (255 - a) + 127) / 255;
        g = (g * a + c * (255 - a) + 127) / 255;
        b = (b * a + c * (255 - a) + 127) / 255;
      }
      dest[x] = (r << 16) | (g << 8) | b;
    }
  }
  cairo_surface_mark_dirty(surface);
  cairo_set_source_surface(cr, surface, 0, 0);
  cairo_rectangle(cr, 0, 0, width, height);
  cairo_fill(cr);
  cairo_surface_destroy(surface);
  return FALSE;
}

static gboolean fenk_preview_area_button_press(GtkWidget *widget, GdkEventButton *event) {
  // A click gives the keyboard to the area (its scroll and menu keys), as
  // Tab does; the menu's always.
  const bool menu = gdk_event_triggers_context_menu(reinterpret_cast<GdkEvent *>(event));
  // Double and triple clicks arrive as other event types and don't take the focus again.
  if (event->type == GDK_BUTTON_PRESS && (menu || gtk_widget_get_focus_on_click(widget)) &&
      gtk_widget_get_can_focus(widget) && !gtk_widget_has_focus(widget))
    gtk_widget_grab_focus(widget);
  if (menu) {
    fenk_preview_area_menu_popup(FENK_PREVIEW_AREA(widget), event);
    // TRUE stops the event here, so the press that opened the menu doesn't also reach the parent
    // widgets.
    return TRUE;
  }
  // The parent class may have no handler, so its slot is tested before the call.
  return GTK_WIDGET_CLASS(fenk_preview_area_parent_class)->button_press_event
             ? GTK_WIDGET_CLASS(fenk_preview_area_parent_class)->button_press_event(widget, event)
             : FALSE;
}

// The Menu key and Shift+F10 open the check menu, as a right click does.
static gboolean fenk_preview_area_popup_menu(GtkWidget *widget) {
  // Without an event the menu opens at the area's lower left corner instead of at the pointer.
  fenk_preview_area_menu_popup(FENK_PREVIEW_AREA(widget), nullptr);
  return TRUE;
}

// Connected after the class's draw, so the ring lies on top of the pixels. It shows only while GTK
// wants focus visible, as during keyboard use.
static gboolean fenk_preview_area_focus_draw(GtkWidget *widget, cairo_t *cr) {
  if (gtk_widget_has_visible_focus(widget))
    gtk_render_focus(gtk_widget_get_style_context(widget), cr, 0, 0,
                     gtk_widget_get_allocated_width(widget),
                     gtk_widget_get_allocated_height(widget));
  return FALSE;
}

// A fresh copy is returned because the text from _() belongs to the translation catalogue and must
// not be freed.
static gchar *preview_area_accessible_name(GtkWidget *) { return g_strdup(_("Preview")); }

static gchar *preview_area_accessible_description(GtkWidget *) {
  return g_strdup(_("The image as it will look; the menu key chooses how transparency is shown"));
}

static void preview_area_accessible_menu(GtkWidget *widget) {
  fenk_preview_area_menu_popup(FENK_PREVIEW_AREA(widget), nullptr);
}

static const FenkAccessibleAction preview_area_accessible_actions[] = {
    {"menu", N_("Shows how transparency is drawn"), "<Shift>F10", preview_area_accessible_menu},
};

static const FenkAccessibleHooks preview_area_accessible_hooks = {
    gtk_widget_accessible_get_type, ATK_ROLE_IMAGE, preview_area_accessible_name,
    preview_area_accessible_description, nullptr, preview_area_accessible_actions,
    G_N_ELEMENTS(preview_area_accessible_actions), nullptr, nullptr, FALSE};

// Shared by both check properties, so field and pspec must belong to the same one. An unchanged
// value neither redraws nor notifies, which the explicit-notify flag relies on.
static void set_check(FenkPreviewArea *area, GParamSpec *pspec, gint *field, gint value) {
  if (*field == value) return;
  *field = value;
  gtk_widget_queue_draw(GTK_WIDGET(area));
  g_object_notify_by_pspec(G_OBJECT(area), pspec);
}

static void fenk_preview_area_set_property(GObject *object, guint id, const GValue *value,
                                           GParamSpec *pspec) {
  FenkPreviewArea *area = FENK_PREVIEW_AREA(object);
  switch (id) {
    case PROP_CHECK_SIZE: set_check(area, pspec, &area->check_size, g_value_get_int(value)); break;
    case PROP_CHECK_TYPE: set_check(area, pspec, &area->check_type, g_value_get_int(value)); break;
    // The -1 leaves the other limit as it is.
    case PROP_MAX_WIDTH: fenk_preview_area_set_max_size(area, g_value_get_int(value), -1); break;
    case PROP_MAX_HEIGHT: fenk_preview_area_set_max_size(area, -1, g_value_get_int(value)); break;
    default: G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec);
  }
}

static void fenk_preview_area_get_property(GObject *object, guint id, GValue *value,
                                           GParamSpec *pspec) {
  FenkPreviewArea *area = FENK_PREVIEW_AREA(object);
  switch (id) {
    case PROP_CHECK_SIZE: g_value_set_int(value, area->check_size); break;
    case PROP_CHECK_TYPE: g_value_set_int(value, area->check_type); break;
    case PROP_MAX_WIDTH: g_value_set_int(value, area->max_width); break;
    case PROP_MAX_HEIGHT: g_value_set_int(value, area->max_height); break;
    default: G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec);
  }
}

static void fenk_preview_area_dispose(GObject *object) {
  FenkPreviewArea *area = FENK_PREVIEW_AREA(object);
  if (area->menu) {
    // The field is cleared before the menu is destroyed, so that code run by the destruction, or a
    // second dispose, finds no menu to destroy again.
    GtkWidget *menu = area->menu;
    area->menu = nullptr;
    gtk_widget_destroy(menu);  // also detaches it
  }
  G_OBJECT_CLASS(fenk_preview_area_parent_class)->dispose(object);
}

static void fenk_preview_area_finalize(GObject *object) {
  // Freed here and not in dispose, which can run more than once and after which the object may
  // still be used. Finalize runs once, at the very end.
  delete FENK_PREVIEW_AREA(object)->pixels;
  G_OBJECT_CLASS(fenk_preview_area_parent_class)->finalize(object);
}

static void fenk_preview_area_class_init(FenkPreviewAreaClass *klass) {
  GObjectClass *object_class = G_OBJECT_CLASS(klass);
  GtkWidgetClass *widget_class = GTK_WIDGET_CLASS(klass);
  object_class->set_property = fenk_preview_area_set_property;
  object_class->get_property = fenk_preview_area_get_property;
  object_class->dispose = fenk_preview_area_dispose;
  object_class->finalize = fenk_preview_area_finalize;
  widget_class->draw = fenk_preview_area_draw_widget;
  widget_class->button_press_event = fenk_preview_area_button_press;
  widget_class->popup_menu = fenk_preview_area_popup_menu;
  fenk_accessible_install(widget_class, &preview_area_accessible_hooks);

  auto flags = static_cast<GParamFlags>(G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS |
                                        G_PARAM_EXPLICIT_NOTIFY);
  // The range keeps the value a valid index into check_sizes: GObject doesn't pass an out-of-range
  // value on to the setter. The default must match the one set in init.
  area_props[PROP_CHECK_SIZE] = g_param_spec_int("check-size", "Check size", "Size of the checks",
                                                 0, FENK_PREVIEW_AREA_CHECK_SIZES - 1, 1, flags);
  area_props[PROP_CHECK_TYPE] = g_param_spec_int("check-type", "Check type", "Colours of the checks",
                                                 0, FENK_PREVIEW_AREA_CHECK_TYPES - 1, 1, flags);
  area_props[PROP_MAX_WIDTH] = g_param_spec_int("max-width", "Max width", "Largest width",
                                                1, G_MAXINT, FENK_PREVIEW_AREA_DEFAULT_MAX, flags);
  area_props[PROP_MAX_HEIGHT] = g_param_spec_int("max-height", "Max height", "Largest height",
                                                 1, G_MAXINT, FENK_PREVIEW_AREA_DEFAULT_MAX, flags);
  g_object_class_install_properties(object_class, N_PROPS, area_props);
}

static void fenk_preview_area_init(FenkPreviewArea *area) {
  area->max_width = FENK_PREVIEW_AREA_DEFAULT_MAX;
  area->max_height = FENK_PREVIEW_AREA_DEFAULT_MAX;
  area->pixels = new std::vector<guchar>();  // made by the first draw
  // A grey ramp, entry i being (i, i, i), so indexed pixels drawn before any colormap is set come
  // out as greys.
  for (gint i = 0; i < 256; i++)
    area->colormap[i * 3] = area->colormap[i * 3 + 1] = area->colormap[i * 3 + 2] = guchar(i);
  area->num_colors = 256;
  area->check_size = 1;
  area->check_type = 1;
  // A drawing area isn't sent button and key presses unless it asks for them, and it takes no
  // focus by default.
  gtk_widget_add_events(GTK_WIDGET(area), GDK_BUTTON_PRESS_MASK | GDK_KEY_PRESS_MASK);
  gtk_widget_set_can_focus(GTK_WIDGET(area), TRUE);
  // After the pixels (draw handlers run after the class's draw).
  g_signal_connect_after(area, "draw", G_CALLBACK(fenk_preview_area_focus_draw), nullptr);
}

GtkWidget *fenk_preview_area_new(void) {
  return GTK_WIDGET(g_object_new(FENK_TYPE_PREVIEW_AREA, nullptr));
}

// Clips (x, y, width, height) to the kept pixels; false when nothing is left.
// skip_x and skip_y say how many source columns and rows fall off at the start.
static bool clip(FenkPreviewArea *area, gint *x, gint *y, gint *width, gint *height,
                 gint *skip_x, gint *skip_y) {
  gint64 x0 = MAX(*x, 0), y0 = MAX(*y, 0);
  // The end is worked out in 64 bits, as x + width can pass G_MAXINT. With max_width 400, an x of
  // -10 and a width of 50 give x0 0 and x1 40: x becomes 0, width 40 and skip_x 10.
  gint64 x1 = MIN(gint64(*x) + *width, gint64(area->max_width));
  gint64 y1 = MIN(gint64(*y) + *height, gint64(area->max_height));
  // A zero or negative width or height ends here as well. The arguments are then unchanged and the
  // skips unset, so callers must return at once.
  if (x1 <= x0 || y1 <= y0) return false;
  // Only now: -x of G_MININT does not fit, and then nothing is left anyway.
  *skip_x = gint(x0 - *x);
  *skip_y = gint(y0 - *y);
  *x = gint(x0);
  *y = gint(y0);
  *width = gint(x1 - x0);
  *height = gint(y1 - y0);
  return true;
}

namespace {

// One clipped draw, shared read-only by its parts. x and y are the target corner, width the
// clipped width, and skip_x and skip_y the source pixels passed over. It lives on the caller's
// stack, so the parts must be finished before that function returns.
struct DrawJob {
  FenkPreviewArea *area;
  FenkImageType type;
  gint bpp;
  const guchar *buf;
  gint rowstride, x, y, width, skip_x, skip_y;
};

// Rows [first, end) of a draw; parts of one draw touch separate rows.
void draw_rows(gint first, gint end, gpointer data) {
  const auto &job = *static_cast<const DrawJob *>(data);
  // Source and kept rows that both follow each other without a gap are one
  // run of pixels: converted in one go, with no loop and no switch per row.
  const gsize dest_row = row_bytes(job.area);
  // For an RGB source 400 wide with a rowstride of 1200 and a max_width of 400, ten rows become
  // one run of 4000 pixels. A target row of exactly width pixels means the draw spans the whole
  // area, so x is 0 and is left out of dest below.
  if (end - first > 1 && (job.type == FENK_RGB_IMAGE || job.type == FENK_RGBA_IMAGE) &&
      gint64(job.rowstride) == gint64(job.width) * job.bpp && dest_row == gsize(job.width) * 4) {
    const guchar *src =
        job.buf + gint64(job.skip_y + first) * job.rowstride + gint64(job.skip_x) * job.bpp;
    guchar *dest = job.area->pixels->data() + gsize(job.y + first) * dest_row;
    const gint64 pixels = gint64(job.width) * (end - first);
    if (job.type == FENK_RGBA_IMAGE) {
      fenk_copy_rgba_pixels(dest, src, gsize(pixels));
      return;
    }
    // The RGB converter counts pixels in a gint. A longer run falls through to the loop, which
    // converts it row by row.
    if (pixels <= G_MAXINT) {
      fenk_rgb_row_to_rgba(src, dest, gint(pixels));
      return;
    }
  }
  for (gint row = first; row < end; row++) {
    // row counts from the first row left after clipping, so skip_y is added on the source side and
    // y on the target side. The products are 64-bit because a large buffer's byte offset can
    // exceed an int.
    const guchar *src =
        job.buf + gint64(job.skip_y + row) * job.rowstride + gint64(job.skip_x) * job.bpp;
    guchar *dest = job.area->pixels->data() + gsize(job.y + row) * row_bytes(job.area) +
                   gsize(job.x) * 4;
    switch (job.type) {
      case FENK_RGB_IMAGE: fenk_rgb_row_to_rgba(src, dest, job.width); break;
      case FENK_RGBA_IMAGE: fenk_copy_rgba_pixels(dest, src, gsize(job.width)); break;
      case FENK_GRAY_IMAGE:
      case FENK_GRAYA_IMAGE:
      case FENK_INDEXED_IMAGE:
      case FENK_INDEXEDA_IMAGE:
        fenk_other_row_to_rgba(job.type, job.bpp, job.area->colormap, job.area->num_colors, src,
                               dest, job.width);
        break;
    }
  }
}

}  // namespace

void fenk_preview_area_draw(FenkPreviewArea *area, gint x, gint y, gint width, gint height,
                            FenkImageType type, const guchar *buf, gint rowstride) {
  g_return_if_fail(FENK_IS_PREVIEW_AREA(area));
  gint bpp = fenk_image_type_bpp(type);
  g_return_if_fail(bpp > 0);
  // A null buffer is accepted when the size is empty, because clip then ends the draw before
  // anything is read.
  g_return_if_fail(buf != nullptr || width <= 0 || height <= 0);
  gint skip_x, skip_y;
  if (!clip(area, &x, &y, &width, &height, &skip_x, &skip_y)) return;
  // Must come before the rows are split up: growing the vector may move it, and each part takes
  // its own pointer into it.
  keep_rows(area, y + height);

  DrawJob job{area, type, bpp, buf, rowstride, x, y, width, skip_x, skip_y};
  // Bytes touched per row: the source pixels read, four bytes written.
  fenk_parallel_rows(height, gsize(width) * gsize(bpp + 4), draw_rows, &job);
  // Set only after clip has left something, so a draw wholly outside the area doesn't count as the
  // first one.
  area->has_pixels = TRUE;
  gtk_widget_queue_draw(GTK_WIDGET(area));
}

void fenk_preview_area_fill(FenkPreviewArea *area, gint x, gint y, gint width, gint height,
                            guchar red, guchar green, guchar blue) {
  g_return_if_fail(FENK_IS_PREVIEW_AREA(area));
  gint skip_x, skip_y;
  // The skips are needed by clip but not used here, as every pixel gets the same colour.
  if (!clip(area, &x, &y, &width, &height, &skip_x, &skip_y)) return;
  keep_rows(area, y + height);
  for (gint row = 0; row < height; row++) {
    guchar *dest = area->pixels->data() + gsize(y + row) * row_bytes(area) + gsize(x) * 4;
    for (gint col = 0; col < width; col++, dest += 4) {
      // Full alpha, so no checks show through a filled region.
      dest[0] = red; dest[1] = green; dest[2] = blue; dest[3] = 255;
    }
  }
  area->has_pixels = TRUE;
  gtk_widget_queue_draw(GTK_WIDGET(area));
}

void fenk_preview_area_set_offsets(FenkPreviewArea *area, gint x, gint y) {
  g_return_if_fail(FENK_IS_PREVIEW_AREA(area));
  // A view that hasn't moved causes no repaint.
  if (area->offset_x == x && area->offset_y == y) return;
  area->offset_x = x;
  area->offset_y = y;
  gtk_widget_queue_draw(GTK_WIDGET(area));
}

void fenk_preview_area_set_colormap(FenkPreviewArea *area, const guchar *colormap, gint num_colors) {
  g_return_if_fail(FENK_IS_PREVIEW_AREA(area));
  g_return_if_fail(num_colors >= 0 && num_colors <= 256);
  g_return_if_fail(colormap != nullptr || num_colors == 0);
  // The colours are copied, so the caller may free its array. Pixels already kept are RGBA and
  // keep their old colours; the new map counts from the next indexed draw.
  if (num_colors > 0) memcpy(area->colormap, colormap, gsize(num_colors) * 3);
  area->num_colors = num_colors;
}

// A negative argument keeps that limit and 0 becomes 1, so (800, -1) changes the width alone.
void fenk_preview_area_set_max_size(FenkPreviewArea *area, gint width, gint height) {
  g_return_if_fail(FENK_IS_PREVIEW_AREA(area));
  gint new_width = width < 0 ? area->max_width : MAX(width, 1);
  gint new_height = height < 0 ? area->max_height : MAX(height, 1);
  // Keep the kept pixels within what an allocation can address. The
  // "max-width" and "max-height" properties reach this from Python too:
  // too large a size is ignored rather than reported as a critical.
  if (gint64(new_width) * new_height > FENK_PREVIEW_AREA_MAX_PIXELS) return;
  bool width_changed = new_width != area->max_width;
  bool height_changed = new_height != area->max_height;
  if (!width_changed && !height_changed) return;
  area->max_width = new_width;
  area->max_height = new_height;
  // The limits and the empty pixels must be in place before the notifications below: a handler may
  // draw into the area straight away, as FenkPreview's does, and needs the new row length.
  reset_pixels(area);
  gtk_widget_queue_resize(GTK_WIDGET(area));
  if (width_changed) g_object_notify_by_pspec(G_OBJECT(area), area_props[PROP_MAX_WIDTH]);
  if (height_changed) g_object_notify_by_pspec(G_OBJECT(area), area_props[PROP_MAX_HEIGHT]);
}

void fenk_preview_area_get_max_size(FenkPreviewArea *area, gint *width, gint *height) {
  g_return_if_fail(FENK_IS_PREVIEW_AREA(area));
  if (width) *width = area->max_width;
  if (height) *height = area->max_height;
}

static void menu_item_toggled(GtkCheckMenuItem *item, FenkPreviewArea *area) {
  // Choosing a radio item toggles two of them, the old one off and the new one on. Only the one
  // now on sets the property.
  if (!gtk_check_menu_item_get_active(item)) return;
  const char *property = static_cast<const char *>(g_object_get_data(G_OBJECT(item), "fenk-property"));
  gint value = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(item), "fenk-value"));
  // Set as a property so that the choice takes the same path as any other change: set_check stores
  // it, redraws and notifies.
  g_object_set(area, property, value, nullptr);
}

static void add_radio_items(FenkPreviewArea *area, GtkWidget *menu, const char *property,
                            const char *const *labels, gint n, gint current) {
  // A null group starts a new one, so the sizes and the types are chosen independently.
  GSList *group = nullptr;
  for (gint i = 0; i < n; i++) {
    GtkWidget *item = gtk_radio_menu_item_new_with_mnemonic(group, _(labels[i]));
    // Fetched again after each item, since the group's list gets a new head whenever an item
    // joins.
    group = gtk_radio_menu_item_get_group(GTK_RADIO_MENU_ITEM(item));
    // Only the pointer is stored, so property must outlive the menu; the callers pass string
    // literals.
    g_object_set_data(G_OBJECT(item), "fenk-property", const_cast<char *>(property));
    g_object_set_data(G_OBJECT(item), "fenk-value", GINT_TO_POINTER(i));
    // Done before this item's handler is connected. With current 1, item 0 starts out active and
    // is switched off when item 1 is set; its handler does run then, but returns because the item
    // is inactive.
    gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(item), i == current);
    g_signal_connect(item, "toggled", G_CALLBACK(menu_item_toggled), area);
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
  }
}

GtkWidget *fenk_preview_area_get_menu(FenkPreviewArea *area) {
  g_return_val_if_fail(FENK_IS_PREVIEW_AREA(area), nullptr);
  // A menu returned by an earlier call dies here, so callers must not hold on to the pointer. The
  // area keeps ownership of the new one.
  if (area->menu) gtk_widget_destroy(area->menu);
  // Built afresh so the radio items show the current settings.
  area->menu = gtk_menu_new();
  add_radio_items(area, area->menu, "check-size", check_size_labels,
                  FENK_PREVIEW_AREA_CHECK_SIZES, area->check_size);
  gtk_menu_shell_append(GTK_MENU_SHELL(area->menu), gtk_separator_menu_item_new());
  add_radio_items(area, area->menu, "check-type", check_type_labels,
                  FENK_PREVIEW_AREA_CHECK_TYPES, area->check_type);
  gtk_widget_show_all(area->menu);
  // Attaching ties the menu to the area's window and style; destroying the menu detaches it again.
  gtk_menu_attach_to_widget(GTK_MENU(area->menu), GTK_WIDGET(area), nullptr);
  return area->menu;
}

void fenk_preview_area_menu_popup(FenkPreviewArea *area, GdkEventButton *event) {
  g_return_if_fail(FENK_IS_PREVIEW_AREA(area));
  GtkWidget *menu = fenk_preview_area_get_menu(area);
  auto *trigger = reinterpret_cast<GdkEvent *>(event);
  // GTK places the menu in the event's window and refuses an event without
  // one (a plug-in can make such an event): the area's own place serves
  // then, and an area not yet realized shows no menu.
  if (trigger && gdk_event_get_window(trigger)) {
    gtk_menu_popup_at_pointer(GTK_MENU(menu), trigger);
  } else if (gtk_widget_get_realized(GTK_WIDGET(area))) {
    // The menu's top left corner meets the area's bottom left corner. The trigger is null when the
    // menu was asked for by key or through accessibility.
    gtk_menu_popup_at_widget(GTK_MENU(menu), GTK_WIDGET(area), GDK_GRAVITY_SOUTH_WEST,
                             GDK_GRAVITY_NORTH_WEST, trigger);
  }
}
