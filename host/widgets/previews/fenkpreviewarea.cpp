// FenkPreviewArea: keeps the last pixels drawn as RGBA and paints them,
// alpha over a checkerboard, each time the widget is exposed.
#include "fenkpreviews.h"
#include "fenkparallel.h"
#include "fenkaccessible.h"
#include "fenkintl.h"

#include <cstring>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define FENK_HAVE_SSSE3_PATH 1
#endif

struct _FenkPreviewArea {
  GtkDrawingArea parent_instance;
  gint max_width;
  gint max_height;
  // RGBA rows of max_width pixels, from row 0 down to the last row drawn
  // (none before the first draw): the rows below are transparent.
  std::vector<guchar> *pixels;
  gboolean has_pixels;          // nothing is painted until the first draw
  gint offset_x;
  gint offset_y;
  guchar colormap[256 * 3];
  gint num_colors;
  gint check_size;
  gint check_type;
  GtkWidget *menu;
};

G_DEFINE_TYPE(FenkPreviewArea, fenk_preview_area, GTK_TYPE_DRAWING_AREA)

enum { PROP_0, PROP_CHECK_SIZE, PROP_CHECK_TYPE, PROP_MAX_WIDTH, PROP_MAX_HEIGHT, N_PROPS };
static GParamSpec *area_props[N_PROPS];

static const gint check_sizes[FENK_PREVIEW_AREA_CHECK_SIZES] = {4, 8, 16};
// Light and dark check grey of each check type.
static const guchar check_colors[FENK_PREVIEW_AREA_CHECK_TYPES][2] = {
    {0xcc, 0xff}, {0x66, 0x99}, {0x00, 0x33}, {0xff, 0xff}, {0x80, 0x80}, {0x00, 0x00}};

static const char *const check_size_labels[FENK_PREVIEW_AREA_CHECK_SIZES] = {
    N_("_Small Checks"), N_("M_edium Checks"), N_("_Large Checks")};
static const char *const check_type_labels[FENK_PREVIEW_AREA_CHECK_TYPES] = {
    N_("_Light Checks"), N_("_Mid-Tone Checks"), N_("_Dark Checks"),
    N_("_White Only"), N_("_Gray Only"), N_("Bl_ack Only")};

static void reset_pixels(FenkPreviewArea *area) {
  std::vector<guchar>().swap(*area->pixels);  // gives the memory back
  area->has_pixels = FALSE;
}

static gsize row_bytes(FenkPreviewArea *area) { return gsize(area->max_width) * 4; }

static gint kept_rows(FenkPreviewArea *area) {
  return gint(area->pixels->size() / row_bytes(area));
}

// Makes rows up to end_row (exclusive) exist, new ones transparent.
static void keep_rows(FenkPreviewArea *area, gint end_row) {
  if (end_row > kept_rows(area)) area->pixels->resize(gsize(end_row) * row_bytes(area), 0);
}

static guchar check_value(FenkPreviewArea *area, gint x, gint y) {
  gint size = check_sizes[area->check_size];
  // Offsets reach the whole int range: the source point is wider.
  const gint64 sx = gint64(x) + area->offset_x, sy = gint64(y) + area->offset_y;
  gint64 cx = sx / size, cy = sy / size;
  // Integer division rounds towards zero: shift negative coordinates so the
  // pattern stays regular across the origin.
  if (sx < 0) cx--;
  if (sy < 0) cy--;
  return check_colors[area->check_type][(cx + cy) & 1];
}

static gboolean fenk_preview_area_draw_widget(GtkWidget *widget, cairo_t *cr) {
  FenkPreviewArea *area = FENK_PREVIEW_AREA(widget);
  gint width = MIN(gtk_widget_get_allocated_width(widget), area->max_width);
  gint height = MIN(gtk_widget_get_allocated_height(widget), area->max_height);
  if (!area->has_pixels || width <= 0 || height <= 0) return FALSE;

  cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return FALSE;
  }
  cairo_surface_flush(surface);
  guchar *data = cairo_image_surface_get_data(surface);
  gint stride = cairo_image_surface_get_stride(surface);
  const gint rows = kept_rows(area);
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
      if (a != 255) {
        guint c = check_value(area, x, y);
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
  if (event->type == GDK_BUTTON_PRESS && (menu || gtk_widget_get_focus_on_click(widget)) &&
      gtk_widget_get_can_focus(widget) && !gtk_widget_has_focus(widget))
    gtk_widget_grab_focus(widget);
  if (menu) {
    fenk_preview_area_menu_popup(FENK_PREVIEW_AREA(widget), event);
    return TRUE;
  }
  return GTK_WIDGET_CLASS(fenk_preview_area_parent_class)->button_press_event
             ? GTK_WIDGET_CLASS(fenk_preview_area_parent_class)->button_press_event(widget, event)
             : FALSE;
}

// The Menu key and Shift+F10 open the check menu, as a right click does.
static gboolean fenk_preview_area_popup_menu(GtkWidget *widget) {
  fenk_preview_area_menu_popup(FENK_PREVIEW_AREA(widget), nullptr);
  return TRUE;
}

static gboolean fenk_preview_area_focus_draw(GtkWidget *widget, cairo_t *cr) {
  if (gtk_widget_has_visible_focus(widget))
    gtk_render_focus(gtk_widget_get_style_context(widget), cr, 0, 0,
                     gtk_widget_get_allocated_width(widget),
                     gtk_widget_get_allocated_height(widget));
  return FALSE;
}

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
    GtkWidget *menu = area->menu;
    area->menu = nullptr;
    gtk_widget_destroy(menu);  // also detaches it
  }
  G_OBJECT_CLASS(fenk_preview_area_parent_class)->dispose(object);
}

static void fenk_preview_area_finalize(GObject *object) {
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
  for (gint i = 0; i < 256; i++)
    area->colormap[i * 3] = area->colormap[i * 3 + 1] = area->colormap[i * 3 + 2] = guchar(i);
  area->num_colors = 256;
  area->check_size = 1;
  area->check_type = 1;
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
  gint64 x1 = MIN(gint64(*x) + *width, gint64(area->max_width));
  gint64 y1 = MIN(gint64(*y) + *height, gint64(area->max_height));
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

#ifdef FENK_HAVE_SSSE3_PATH
// Sixteen pixels a turn: four 16-byte loads of which 12 bytes each are
// used, each byte shuffle spreading four pixels over four words, alpha
// set by an or. The last load reads four bytes past its pixels, so the
// loop stops while more than a pixel is left behind them.
__attribute__((target("ssse3"))) static gint rgb_row_to_rgba_ssse3(const guchar *src,
                                                                    guchar *dest, gint width) {
  const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  const __m128i opaque = _mm_set1_epi32(int(0xff000000u));
  gint col = 0;
  for (; col + 18 <= width; col += 16, src += 48, dest += 64) {
    for (int k = 0; k < 4; k++) {
      __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + 12 * k));
      __m128i out = _mm_or_si128(_mm_shuffle_epi8(in, spread), opaque);
      _mm_storeu_si128(reinterpret_cast<__m128i *>(dest + 16 * k), out);
    }
  }
  for (; col + 6 <= width; col += 4, src += 12, dest += 16) {
    __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(dest),
                     _mm_or_si128(_mm_shuffle_epi8(in, spread), opaque));
  }
  return col;
}

// Two runs of 16 bytes, 12 apart, as the halves of a 32-byte register.
__attribute__((target("avx2"), always_inline)) static inline __m256i load_pixel_quads(
    const guchar *at) {
  const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
  const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at + 12));
  return _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
}

// The same with 32-byte registers: each 16-byte half takes four pixels
// from its own load (byte shuffles stay within their half), eight pixels a
// register, sixteen a turn; the last load, too, reads four bytes past.
__attribute__((target("avx2"))) static gint rgb_row_to_rgba_avx2(const guchar *src,
                                                                  guchar *dest, gint width) {
  const __m256i spread = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1,
                                          0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  const __m256i opaque = _mm256_set1_epi32(int(0xff000000u));
  auto load = load_pixel_quads;
  gint col = 0;
  for (; col + 18 <= width; col += 16, src += 48, dest += 64) {
    const __m256i first = _mm256_or_si256(_mm256_shuffle_epi8(load(src), spread), opaque);
    const __m256i second = _mm256_or_si256(_mm256_shuffle_epi8(load(src + 24), spread), opaque);
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(dest), first);
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(dest + 32), second);
  }
  return col;
}

// With byte permutes over a whole 64-byte register: 48 bytes in, sixteen
// pixels out, per step; the end of the row through masks.
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) static void rgb_row_to_rgba_vbmi(
    const guchar *src, guchar *dest, gint width) {
  alignas(64) static const guchar spread[64] = {
      0,  1,  2,  0, 3,  4,  5,  0, 6,  7,  8,  0, 9,  10, 11, 0,
      12, 13, 14, 0, 15, 16, 17, 0, 18, 19, 20, 0, 21, 22, 23, 0,
      24, 25, 26, 0, 27, 28, 29, 0, 30, 31, 32, 0, 33, 34, 35, 0,
      36, 37, 38, 0, 39, 40, 41, 0, 42, 43, 44, 0, 45, 46, 47, 0};
  const __m512i index = _mm512_load_si512(spread);
  const __m512i opaque = _mm512_set1_epi32(int(0xff000000u));
  gint col = 0;
  for (; col + 16 <= width; col += 16, src += 48, dest += 64) {
    const __m512i in = _mm512_maskz_loadu_epi8(0xffffffffffffull, src);
    _mm512_storeu_si512(dest, _mm512_or_si512(_mm512_maskz_permutexvar_epi8(~0ull, index, in), opaque));
  }
  if (col < width) {
    const gint left = width - col;
    const __m512i in = _mm512_maskz_loadu_epi8((1ull << (left * 3)) - 1, src);
    _mm512_mask_storeu_epi32(dest, __mmask16((1u << left) - 1),
                             _mm512_or_si512(_mm512_maskz_permutexvar_epi8(~0ull, index, in), opaque));
  }
}

static bool have_vbmi() {
  static const bool have = fenk_pixel_wide_simd_allowed() && __builtin_cpu_supports("avx512f") &&
                           __builtin_cpu_supports("avx512bw") &&
                           __builtin_cpu_supports("avx512vbmi");
  return have;
}

static bool have_avx2() {
  static const bool have = fenk_pixel_avx2_allowed() && __builtin_cpu_supports("avx2");
  return have;
}

static bool have_ssse3() {
  static const bool have = fenk_pixel_simd_allowed() && __builtin_cpu_supports("ssse3");
  return have;
}
#endif

#ifdef FENK_HAVE_SSSE3_PATH
// glibc's memcpy of a few kilobytes and more (a string move) ran 13 to 35
// times slower on this project's AMD machines when the destination was 16
// bytes past the source modulo a page (16 KB: 5.4 to 6 us against 0.17;
// 256 KB: 89 us against 6), as a plug-in's buffer and the kept rows can
// be: both are 16-byte aligned. 32-byte loads with stores aligned to 32
// bytes ran at 0.16 to 0.18 us at every distance and alignment (stores
// that are not aligned: up to 0.34). The first and last 32 bytes go by
// stores of their own, which overlap the aligned ones with the same bytes.
__attribute__((target("avx2"))) static void copy_bytes_avx2(guchar *dest, const guchar *src,
                                                             gsize n) {
  if (n < 64) {  // no string move at this size
    memcpy(dest, src, n);
    return;
  }
  const __m256i first = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(src));
  const __m256i last = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(src + n - 32));
  gsize i = 32 - (reinterpret_cast<guintptr>(dest) & 31);
  for (; i + 128 <= n; i += 128) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(src + i));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(src + i + 32));
    const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(src + i + 64));
    const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(src + i + 96));
    _mm256_store_si256(reinterpret_cast<__m256i *>(dest + i), a);
    _mm256_store_si256(reinterpret_cast<__m256i *>(dest + i + 32), b);
    _mm256_store_si256(reinterpret_cast<__m256i *>(dest + i + 64), c);
    _mm256_store_si256(reinterpret_cast<__m256i *>(dest + i + 96), d);
  }
  for (; i + 32 <= n; i += 32)
    _mm256_store_si256(reinterpret_cast<__m256i *>(dest + i),
                       _mm256_loadu_si256(reinterpret_cast<const __m256i *>(src + i)));
  _mm256_storeu_si256(reinterpret_cast<__m256i *>(dest), first);
  _mm256_storeu_si256(reinterpret_cast<__m256i *>(dest + n - 32), last);
}
#endif

static void copy_rgba_pixels(guchar *dest, const guchar *src, gsize n_pixels) {
#ifdef FENK_HAVE_SSSE3_PATH
  if (have_avx2()) {
    copy_bytes_avx2(dest, src, n_pixels * 4);
    return;
  }
#endif
  memcpy(dest, src, n_pixels * 4);
}

// The common case, RGB: whole vectors where the processor has them, then
// four pixels at a time: three little-endian words in, four out, alpha
// opaque.
static void rgb_row_to_rgba(const guchar *src, guchar *dest, gint width) {
  const guint32 opaque = 0xff000000u;
  gint col = 0;
#ifdef FENK_HAVE_SSSE3_PATH
  if (have_vbmi()) {
    rgb_row_to_rgba_vbmi(src, dest, width);
    return;
  }
  if (have_avx2()) {
    col = rgb_row_to_rgba_avx2(src, dest, width);
    src += gsize(col) * 3;
    dest += gsize(col) * 4;
  }
  if (have_ssse3()) {
    const gint done = rgb_row_to_rgba_ssse3(src, dest, width - col);
    col += done;
    src += gsize(done) * 3;
    dest += gsize(done) * 4;
  }
#endif
  if (G_BYTE_ORDER == G_LITTLE_ENDIAN) {
    for (; col + 4 <= width; col += 4, src += 12, dest += 16) {
      guint32 in[3], out[4];
      memcpy(in, src, sizeof in);
      out[0] = (in[0] & 0xffffffu) | opaque;
      out[1] = (in[0] >> 24) | ((in[1] & 0xffffu) << 8) | opaque;
      out[2] = (in[1] >> 16) | ((in[2] & 0xffu) << 16) | opaque;
      out[3] = (in[2] >> 8) | opaque;
      memcpy(dest, out, sizeof out);
    }
  }
  for (; col < width; col++, src += 3, dest += 4) {
    dest[0] = src[0]; dest[1] = src[1]; dest[2] = src[2]; dest[3] = 255;
  }
}

static void other_row_to_rgba(FenkPreviewArea *area, FenkImageType type, gint bpp,
                              const guchar *src, guchar *dest, gint width) {
  for (gint col = 0; col < width; col++, src += bpp, dest += 4) {
    if (type == FENK_GRAY_IMAGE || type == FENK_GRAYA_IMAGE) {
      dest[0] = dest[1] = dest[2] = src[0];
      dest[3] = type == FENK_GRAYA_IMAGE ? src[1] : 255;
    } else {
      gint index = src[0];
      if (index < area->num_colors) {
        memcpy(dest, area->colormap + index * 3, 3);
      } else {
        dest[0] = dest[1] = dest[2] = 0;  // no such colour: black
      }
      dest[3] = type == FENK_INDEXEDA_IMAGE ? src[1] : 255;
    }
  }
}

namespace {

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
  if (end - first > 1 && (job.type == FENK_RGB_IMAGE || job.type == FENK_RGBA_IMAGE) &&
      gint64(job.rowstride) == gint64(job.width) * job.bpp && dest_row == gsize(job.width) * 4) {
    const guchar *src =
        job.buf + gint64(job.skip_y + first) * job.rowstride + gint64(job.skip_x) * job.bpp;
    guchar *dest = job.area->pixels->data() + gsize(job.y + first) * dest_row;
    const gint64 pixels = gint64(job.width) * (end - first);
    if (job.type == FENK_RGBA_IMAGE) {
      copy_rgba_pixels(dest, src, gsize(pixels));
      return;
    }
    if (pixels <= G_MAXINT) {
      rgb_row_to_rgba(src, dest, gint(pixels));
      return;
    }
  }
  for (gint row = first; row < end; row++) {
    const guchar *src =
        job.buf + gint64(job.skip_y + row) * job.rowstride + gint64(job.skip_x) * job.bpp;
    guchar *dest = job.area->pixels->data() + gsize(job.y + row) * row_bytes(job.area) +
                   gsize(job.x) * 4;
    switch (job.type) {
      case FENK_RGB_IMAGE: rgb_row_to_rgba(src, dest, job.width); break;
      case FENK_RGBA_IMAGE: copy_rgba_pixels(dest, src, gsize(job.width)); break;
      case FENK_GRAY_IMAGE:
      case FENK_GRAYA_IMAGE:
      case FENK_INDEXED_IMAGE:
      case FENK_INDEXEDA_IMAGE:
        other_row_to_rgba(job.area, job.type, job.bpp, src, dest, job.width);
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
  g_return_if_fail(buf != nullptr || width <= 0 || height <= 0);
  gint skip_x, skip_y;
  if (!clip(area, &x, &y, &width, &height, &skip_x, &skip_y)) return;
  keep_rows(area, y + height);

  DrawJob job{area, type, bpp, buf, rowstride, x, y, width, skip_x, skip_y};
  // Bytes touched per row: the source pixels read, four bytes written.
  fenk_parallel_rows(height, gsize(width) * gsize(bpp + 4), draw_rows, &job);
  area->has_pixels = TRUE;
  gtk_widget_queue_draw(GTK_WIDGET(area));
}

void fenk_preview_area_fill(FenkPreviewArea *area, gint x, gint y, gint width, gint height,
                            guchar red, guchar green, guchar blue) {
  g_return_if_fail(FENK_IS_PREVIEW_AREA(area));
  gint skip_x, skip_y;
  if (!clip(area, &x, &y, &width, &height, &skip_x, &skip_y)) return;
  keep_rows(area, y + height);
  for (gint row = 0; row < height; row++) {
    guchar *dest = area->pixels->data() + gsize(y + row) * row_bytes(area) + gsize(x) * 4;
    for (gint col = 0; col < width; col++, dest += 4) {
      dest[0] = red; dest[1] = green; dest[2] = blue; dest[3] = 255;
    }
  }
  area->has_pixels = TRUE;
  gtk_widget_queue_draw(GTK_WIDGET(area));
}

void fenk_preview_area_set_offsets(FenkPreviewArea *area, gint x, gint y) {
  g_return_if_fail(FENK_IS_PREVIEW_AREA(area));
  if (area->offset_x == x && area->offset_y == y) return;
  area->offset_x = x;
  area->offset_y = y;
  gtk_widget_queue_draw(GTK_WIDGET(area));
}

void fenk_preview_area_set_colormap(FenkPreviewArea *area, const guchar *colormap, gint num_colors) {
  g_return_if_fail(FENK_IS_PREVIEW_AREA(area));
  g_return_if_fail(num_colors >= 0 && num_colors <= 256);
  g_return_if_fail(colormap != nullptr || num_colors == 0);
  if (num_colors > 0) memcpy(area->colormap, colormap, gsize(num_colors) * 3);
  area->num_colors = num_colors;
}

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
  if (!gtk_check_menu_item_get_active(item)) return;
  const char *property = static_cast<const char *>(g_object_get_data(G_OBJECT(item), "fenk-property"));
  gint value = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(item), "fenk-value"));
  g_object_set(area, property, value, nullptr);
}

static void add_radio_items(FenkPreviewArea *area, GtkWidget *menu, const char *property,
                            const char *const *labels, gint n, gint current) {
  GSList *group = nullptr;
  for (gint i = 0; i < n; i++) {
    GtkWidget *item = gtk_radio_menu_item_new_with_mnemonic(group, _(labels[i]));
    group = gtk_radio_menu_item_get_group(GTK_RADIO_MENU_ITEM(item));
    g_object_set_data(G_OBJECT(item), "fenk-property", const_cast<char *>(property));
    g_object_set_data(G_OBJECT(item), "fenk-value", GINT_TO_POINTER(i));
    gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(item), i == current);
    g_signal_connect(item, "toggled", G_CALLBACK(menu_item_toggled), area);
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
  }
}

GtkWidget *fenk_preview_area_get_menu(FenkPreviewArea *area) {
  g_return_val_if_fail(FENK_IS_PREVIEW_AREA(area), nullptr);
  if (area->menu) gtk_widget_destroy(area->menu);
  // Built afresh so the radio items show the current settings.
  area->menu = gtk_menu_new();
  add_radio_items(area, area->menu, "check-size", check_size_labels,
                  FENK_PREVIEW_AREA_CHECK_SIZES, area->check_size);
  gtk_menu_shell_append(GTK_MENU_SHELL(area->menu), gtk_separator_menu_item_new());
  add_radio_items(area, area->menu, "check-type", check_type_labels,
                  FENK_PREVIEW_AREA_CHECK_TYPES, area->check_type);
  gtk_widget_show_all(area->menu);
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
    gtk_menu_popup_at_widget(GTK_MENU(menu), GTK_WIDGET(area), GDK_GRAVITY_SOUTH_WEST,
                             GDK_GRAVITY_NORTH_WEST, trigger);
  }
}
