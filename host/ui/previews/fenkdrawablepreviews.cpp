// The previews of a drawable: aspect (scaled to fit), drawable (1:1,
// scrolled) and zoom (scaled by a zoom model, scrolled). Each reads the
// drawable's pixels through its ID at every draw, holding a reference to
// them for the draw.
#include "fenkpreviewsui.h"
#include "fenkaccessible.h"
#include "fenkintl.h"
#include "fenkdisposed.h"
#include "fenkhold.h"
#include "fenkclamp.h"

#include <cmath>
#include <new>
#include <vector>

namespace {

// What a preview knows of its drawable: the drawable's ID and size when
// the handle was given at construction. The handle itself is not kept.
struct Source {
  // -1 stands for no drawable; source_pixels and preview_show_source test for a negative ID before
  // asking libfenk anything.
  gint32 id = -1;
  gint width = 0;
  gint height = 0;
};

// "drawable" can be set by anyone who can name it: the handle is read only
// once libfenk confirms that it made it and has not ended it.
void source_take_handle(Source *source, const GValue *value) {
  // The check comes before the first dereference: reading drawable_id from a handle already ended
  // would read freed memory. A refused handle is treated like a null one, leaving ID -1 and size 0
  // x 0.
  auto *handle = static_cast<FenkDrawable *>(g_value_get_boxed(value));
  if (handle && !fenk_drawable_is_handle(handle)) {
    g_critical("drawable preview: %p is no live drawable handle; the preview shows nothing",
               static_cast<gpointer>(handle));
    handle = nullptr;
  }
  source->id = handle ? handle->drawable_id : -1;
  // MAX turns a negative size into 0, so later code has to tell only "empty" from "has pixels".
  // The size is not refreshed afterwards; sample clamps to the current pixels in case they differ.
  source->width = handle ? MAX(fenk_drawable_width(source->id), 0) : 0;
  source->height = handle ? MAX(fenk_drawable_height(source->id), 0) : 0;
}

// A reference to the drawable's pixels as they are now, with their size and
// type: another thread may delete the drawable or write to it while a
// redraw reads them. Empty when the drawable is gone.
class PixelsRef {
 public:
  // Takes over the caller's reference and adds none. Copying is deleted because two owners of one
  // reference would release it twice.
  explicit PixelsRef(FenkPixels *pixels) : p_(pixels) {}
  PixelsRef(const PixelsRef &) = delete;
  PixelsRef &operator=(const PixelsRef &) = delete;
  ~PixelsRef() {
    if (p_) fenk_pixels_unref(p_);
  }
  const FenkPixels *get() const { return p_; }

 private:
  FenkPixels *p_;
};

// Returns a reference the caller must release, or nullptr. Pixels without data or with a size or
// bpp of 0 or less are released here and count as absent, so callers can index and divide without
// checking again.
FenkPixels *source_pixels(const Source *source) {
  if (source->id < 0) return nullptr;
  FenkPixels *pixels = fenk_drawable_ref_pixels(source->id);
  if (pixels && (!pixels->data || pixels->width <= 0 || pixels->height <= 0 || pixels->bpp <= 0)) {
    fenk_pixels_unref(pixels);
    return nullptr;
  }
  return pixels;
}

// What a sample was read from: whether the drawable was there, and its
// pixel type and bytes per pixel.
struct SampleInfo {
  // Kept apart from an empty buffer: a live drawable in a preview of size 0 gives found true and
  // no pixels, and fenk_zoom_preview_get_source reports the two cases differently.
  bool found = false;
  gint bpp = 0;
  FenkImageType type = FENK_RGB_IMAGE;
};

// The preview's width x height pixels, each taken from the source pixel
// that map gives for it, rows of width * bpp bytes; empty when there is
// nothing to show (info->found is false for a drawable gone).
template <typename MapX, typename MapY>
std::vector<guchar> sample(FenkPreview *preview, const Source *source, MapX map_x, MapY map_y,
                           SampleInfo *info, gint *out_width, gint *out_height) {
  *info = SampleInfo();
  *out_width = *out_height = 0;
  // Held until the function returns, so the pixel data stays valid through the whole copy even if
  // the drawable is deleted meanwhile.
  PixelsRef held(source_pixels(source));
  if (!held.get()) return {};
  const FenkPixels &pixels = *held.get();
  info->found = true;
  info->bpp = pixels.bpp;
  info->type = pixels.type;
  gint width = 0, height = 0;  // left alone by a disposed preview
  fenk_preview_get_size(preview, &width, &height);
  if (width <= 0 || height <= 0) return {};
  *out_width = width;
  *out_height = height;
  // Source columns are worked out once per x and reused for every row. CLAMP is a macro that may
  // evaluate its argument several times, so map_x and map_y must have no side effects. Positions
  // outside the source repeat its edge pixel: in a source 50 wide, column 57 reads column 49.
  std::vector<gint> columns(width);
  for (gint x = 0; x < width; x++) columns[x] = CLAMP(map_x(x), 0, pixels.width - 1);
  // Rows are packed without padding: 100 pixels of 3 bytes make a rowstride of 300. The product is
  // taken in gsize so that a large preview does not overflow gint.
  gsize rowstride = gsize(width) * pixels.bpp;
  std::vector<guchar> buffer(rowstride * height);
  for (gint y = 0; y < height; y++) {
    gint sy = CLAMP(map_y(y), 0, pixels.height - 1);
    // The source rows are packed too, so row sy starts sy * width * bpp bytes in.
    const guchar *src_row = pixels.data + gsize(sy) * pixels.width * pixels.bpp;
    guchar *dest = buffer.data() + gsize(y) * rowstride;
    for (gint x = 0; x < width; x++, dest += pixels.bpp)
      for (gint b = 0; b < pixels.bpp; b++) dest[b] = src_row[gsize(columns[x]) * pixels.bpp + b];
  }
  return buffer;
}

// Samples and paints in one step. sample sets width and height before anything else, so they are
// defined even when it returns early; an empty buffer then leaves the area untouched.
template <typename MapX, typename MapY>
void draw_sampled(FenkPreview *preview, const Source *source, MapX map_x, MapY map_y) {
  SampleInfo pixels;
  gint width, height;
  std::vector<guchar> buffer = sample(preview, source, map_x, map_y, &pixels, &width, &height);
  if (buffer.empty()) return;
  fenk_preview_area_draw(FENK_PREVIEW_AREA(fenk_preview_get_area(preview)), 0, 0, width, height,
                         pixels.type, buffer.data(), width * pixels.bpp);
}

// Sets the preview's pixel type and shows the drawable's whole extent.
void preview_show_source(FenkPreview *preview, const Source *source, gint width, gint height) {
  // The type is set before the bounds, and only if it has a positive byte count, which a drawable
  // gone by now may not give. The bounds are set even without a drawable, as 0 x 0.
  if (source->id >= 0) {
    FenkImageType type = fenk_drawable_type(source->id);
    if (fenk_image_type_bpp(type) > 0) fenk_preview_set_image_type(preview, type);
  }
  fenk_preview_set_bounds(preview, 0, 0, width, height);
}

// Property IDs start at 1 in GObject, so PROP_0 only fills the reserved first place. PROP_MODEL is
// installed by the zoom preview alone.
enum { PROP_0, PROP_DRAWABLE, PROP_MODEL };

// Write-only: reading it back would hand out the handle's address, which
// outlives nothing.
void install_drawable_property(GObjectClass *object_class) {
  // Construct-only, so the Source is filled before constructed runs and is not replaced later; the
  // constructed methods rely on this when they show it.
  g_object_class_install_property(
      object_class, PROP_DRAWABLE,
      g_param_spec_boxed("drawable", "Drawable", "The drawable handle of the drawable shown",
                         FENK_TYPE_DRAWABLE_HANDLE,
                         static_cast<GParamFlags>(G_PARAM_WRITABLE | G_PARAM_CONSTRUCT_ONLY |
                                                  G_PARAM_STATIC_STRINGS)));
}

// A handle travels in a GValue as its address: libfenk owns the record.
gpointer handle_copy(gpointer handle) { return handle; }
// Must match handle_copy: since a copy allocates nothing, freeing here would end libfenk's record
// whenever a GValue is unset.
void handle_free(gpointer) {}

// The whole source sampled down to width x height for the navigation popup;
// alpha is laid over grey, indexed pixels show their index as grey.
cairo_surface_t *source_thumbnail(const Source *source, gint width, gint height) {
  if (width <= 0 || height <= 0) return nullptr;
  PixelsRef held(source_pixels(source));
  if (!held.get()) return nullptr;
  const FenkPixels &pixels = *held.get();
  cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  // Cairo returns an error surface, not null, when it cannot create one, and that surface must be
  // destroyed as well.
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  // Cairo requires a flush before its pixel memory is written directly and mark_dirty afterwards;
  // without the latter it may go on using old contents.
  cairo_surface_flush(surface);
  guchar *data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  // The layout is derived from the byte count: 1 is grey or index, 2 is grey with alpha, 3 is
  // colour, 4 is colour with alpha. Alpha is the last byte of the pixel.
  const bool colour = pixels.bpp >= 3, alpha = pixels.bpp == 2 || pixels.bpp == 4;
  for (gint y = 0; y < height; y++) {
    // Nearest-pixel scaling, multiplied in 64 bits to avoid overflow. For a source 400 high and a
    // thumbnail 10 high, row 5 reads row 200 and the last, row 9, reads row 360. As y is below
    // height, sy stays below pixels.height and needs no clamp.
    const gint sy = gint(gint64(y) * pixels.height / height);
    auto *row = reinterpret_cast<guint32 *>(data + gsize(y) * stride);
    for (gint x = 0; x < width; x++) {
      const gint sx = gint(gint64(x) * pixels.width / width);
      const guchar *p = pixels.data + (gsize(sy) * pixels.width + sx) * pixels.bpp;
      guint r = p[0], g = colour ? p[1] : p[0], b = colour ? p[2] : p[0];
      if (alpha) {
        const guint a = p[pixels.bpp - 1], grey = 153;
        // A plain weighted mean: red 255 at alpha 51 gives (255 * 51 + 153 * 204) / 255 = 173.
        // Alpha 0 gives the grey alone, alpha 255 the pixel unchanged.
        r = (r * a + grey * (255 - a)) / 255;
        g = (g * a + grey * (255 - a)) / 255;
        b = (b * a + grey * (255 - a)) / 255;
      }
      // RGB24 holds each pixel as one 32-bit number in native byte order with the top byte unused,
      // hence shifts and not single bytes.
      row[x] = (r << 16) | (g << 8) | b;
    }
  }
  cairo_surface_mark_dirty(surface);
  return surface;
}

// Rounds up so that a partly covered last pixel is still included: 101 at factor 0.5 gives 51. The
// cap keeps the result within gint, which the callers cast it to.
gint64 scaled(gint length, gdouble factor) {
  return MIN(gint64(std::ceil(length * factor)), gint64(G_MAXINT / 2));
}

// What the three previews share: the Source they hold (a member named
// source), set by their "drawable" property and shown once they are made.
template <typename Preview>
Source *source_of(gpointer object) {
  // An unchecked cast from gpointer: Preview must be the object's real instance type, with its
  // Source in a member named source.
  return &static_cast<Preview *>(object)->source;
}

// Instantiated once per preview class, since the offset of source differs between them. The zoom
// preview handles "model" itself and passes the rest on to this.
template <typename Preview>
void source_set_property(GObject *object, guint id, const GValue *value, GParamSpec *pspec) {
  if (id == PROP_DRAWABLE)
    source_take_handle(source_of<Preview>(object), value);
  else
    G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec);
}

template <typename Preview>
void source_init(Preview *preview) {
  // GObject hands out zero-filled memory and runs no C++ constructors, so without this the ID
  // would be 0 and not -1. No destructor is run either: a member that owns something would need
  // releasing in a finalize.
  new (&preview->source) Source();
}

// Its navigation view, for the scrolled ones.
template <typename Preview>
cairo_surface_t *source_navigation_thumbnail(FenkScrolledPreview *base, gint width, gint height) {
  return source_thumbnail(source_of<Preview>(base), width, height);
}

// For the previews whose bounds are the drawable's own size. Called from constructed, when the
// construct-only "drawable" has already been set.
template <typename Preview>
void show_source_at_its_size(GObject *object) {
  const Source *source = source_of<Preview>(object);
  preview_show_source(FENK_PREVIEW(object), source, source->width, source->height);
}

}  // namespace

G_DEFINE_BOXED_TYPE(FenkDrawableHandle, fenk_drawable_handle, handle_copy, handle_free)

// ---------------------------------------------------------- aspect preview

struct _FenkAspectPreview {
  FenkPreview parent_instance;
  Source source;
};

G_DEFINE_TYPE(FenkAspectPreview, fenk_aspect_preview, FENK_TYPE_PREVIEW)

static void fenk_aspect_preview_update_size(FenkPreview *base) {
  FenkAspectPreview *preview = FENK_ASPECT_PREVIEW(base);
  const Source &source = preview->source;
  // Leaves before the divisions below, which would otherwise divide by 0 for a preview without a
  // drawable.
  if (source.width <= 0 || source.height <= 0) {
    fenk_preview_set_size(base, 0, 0);
    return;
  }
  gint max_width, max_height;
  fenk_preview_area_get_max_size(FENK_PREVIEW_AREA(fenk_preview_get_area(base)), &max_width, &max_height);
  // The smaller ratio makes both sides fit and keeps the proportions: 400 x 200 in an area of at
  // most 100 x 100 gives min(0.25, 0.5) = 0.25, so 100 x 50. A small drawable is enlarged the same
  // way.
  gdouble scale = MIN(gdouble(max_width) / source.width, gdouble(max_height) / source.height);
  // At least one pixel, so a very thin drawable does not vanish: 1000 x 2 in 200 x 200 has scale
  // 0.2, and its height of 0.4 would round to 0.
  gint width = gint(CLAMP(std::lround(source.width * scale), 1L, long(max_width)));
  gint height = gint(CLAMP(std::lround(source.height * scale), 1L, long(max_height)));
  fenk_preview_set_size(base, width, height);
}

// Goes from drawable to preview coordinates by the ratio of the sizes: with a source 400 wide
// shown 100 wide, 200 becomes 50. Floor, unlike a cast, also rounds negative positions down, so -1
// becomes -1 and not 0.
static void fenk_aspect_preview_transform(FenkPreview *base, gint src_x, gint src_y, gint *dest_x,
                                          gint *dest_y) {
  const Source &source = FENK_ASPECT_PREVIEW(base)->source;
  gint width, height;
  fenk_preview_get_size(base, &width, &height);
  *dest_x = source.width > 0
                ? fenk_int_from_double(std::floor(gdouble(src_x) * width / source.width))
                : 0;
  *dest_y = source.height > 0
                ? fenk_int_from_double(std::floor(gdouble(src_y) * height / source.height))
                : 0;
}

// The reverse of transform: with the same sizes, 50 goes back to 200. Several drawable pixels can
// share one preview pixel, so a round trip may land on a lower one. A preview not yet sized gives
// 0 instead of dividing by 0.
static void fenk_aspect_preview_untransform(FenkPreview *base, gint src_x, gint src_y, gint *dest_x,
                                            gint *dest_y) {
  const Source &source = FENK_ASPECT_PREVIEW(base)->source;
  gint width, height;
  fenk_preview_get_size(base, &width, &height);
  *dest_x =
      width > 0 ? fenk_int_from_double(std::floor(gdouble(src_x) * source.width / width)) : 0;
  *dest_y =
      height > 0 ? fenk_int_from_double(std::floor(gdouble(src_y) * source.height / height)) : 0;
}

static void fenk_aspect_preview_draw(FenkPreview *base) {
  const Source *source = &FENK_ASPECT_PREVIEW(base)->source;
  gint width, height;
  fenk_preview_get_size(base, &width, &height);
  // Maps by the size stored at construction, in 64 bits: 400 shown in 100 takes x = 99 to column
  // 396. The lambdas capture locals by reference, which works because draw_sampled calls them
  // before it returns.
  draw_sampled(
      base, source, [&](gint x) { return gint(gint64(x) * source->width / MAX(width, 1)); },
      [&](gint y) { return gint(gint64(y) * source->height / MAX(height, 1)); });
}

// The parent's constructed runs first, as GObject expects, so the base preview is complete before
// its type and bounds are set.
static void fenk_aspect_preview_constructed(GObject *object) {
  G_OBJECT_CLASS(fenk_aspect_preview_parent_class)->constructed(object);
  show_source_at_its_size<FenkAspectPreview>(object);
}

// Overrides update_size as well as both coordinate conversions, because here the scale follows
// from the size the area allows; all three must agree with the mapping in draw.
static void fenk_aspect_preview_class_init(FenkAspectPreviewClass *klass) {
  GObjectClass *object_class = G_OBJECT_CLASS(klass);
  FenkPreviewClass *preview_class = FENK_PREVIEW_CLASS(klass);
  object_class->set_property = source_set_property<FenkAspectPreview>;
  object_class->constructed = fenk_aspect_preview_constructed;
  preview_class->update_size = fenk_aspect_preview_update_size;
  preview_class->transform = fenk_aspect_preview_transform;
  preview_class->untransform = fenk_aspect_preview_untransform;
  preview_class->draw = fenk_aspect_preview_draw;
  install_drawable_property(object_class);
}

static void fenk_aspect_preview_init(FenkAspectPreview *preview) { source_init(preview); }

GtkWidget *fenk_aspect_preview_new(FenkDrawable *drawable) {
  return GTK_WIDGET(g_object_new(FENK_TYPE_ASPECT_PREVIEW, "drawable", drawable, nullptr));
}

// The ID recorded at construction, or -1 when no valid handle was given. It is not checked again,
// so it may name a drawable deleted since.
gint32 fenk_aspect_preview_get_drawable_id(FenkAspectPreview *preview) {
  g_return_val_if_fail(FENK_IS_ASPECT_PREVIEW(preview), -1);
  return preview->source.id;
}

// -------------------------------------------------------- drawable preview

struct _FenkDrawablePreview {
  FenkScrolledPreview parent_instance;
  Source source;
};

G_DEFINE_TYPE(FenkDrawablePreview, fenk_drawable_preview, FENK_TYPE_SCROLLED_PREVIEW)

static void fenk_drawable_preview_draw(FenkPreview *base) {
  gint xoff, yoff;
  // One preview pixel is one drawable pixel, so the scroll offset is all that separates them: at
  // offset 40, column 10 shows drawable column 50.
  fenk_preview_get_offsets(base, &xoff, &yoff);
  draw_sampled(
      base, &FENK_DRAWABLE_PREVIEW(base)->source, [&](gint x) { return x + xoff; },
      [&](gint y) { return y + yoff; });
}

static void fenk_drawable_preview_constructed(GObject *object) {
  G_OBJECT_CLASS(fenk_drawable_preview_parent_class)->constructed(object);
  show_source_at_its_size<FenkDrawablePreview>(object);
}

// Only drawing and the navigation thumbnail are overridden; at 1:1 the conversions and sizing are
// left to the parent classes.
static void fenk_drawable_preview_class_init(FenkDrawablePreviewClass *klass) {
  GObjectClass *object_class = G_OBJECT_CLASS(klass);
  object_class->set_property = source_set_property<FenkDrawablePreview>;
  object_class->constructed = fenk_drawable_preview_constructed;
  FENK_PREVIEW_CLASS(klass)->draw = fenk_drawable_preview_draw;
  FENK_SCROLLED_PREVIEW_CLASS(klass)->navigation_thumbnail =
      source_navigation_thumbnail<FenkDrawablePreview>;
  install_drawable_property(object_class);
}

static void fenk_drawable_preview_init(FenkDrawablePreview *preview) { source_init(preview); }

GtkWidget *fenk_drawable_preview_new(FenkDrawable *drawable) {
  return GTK_WIDGET(g_object_new(FENK_TYPE_DRAWABLE_PREVIEW, "drawable", drawable, nullptr));
}

gint32 fenk_drawable_preview_get_drawable_id(FenkDrawablePreview *preview) {
  g_return_val_if_fail(FENK_IS_DRAWABLE_PREVIEW(preview), -1);
  return preview->source.id;
}

// ------------------------------------------------------------ zoom preview

struct _FenkZoomPreview {
  FenkScrolledPreview parent_instance;
  Source source;
  // A reference of the preview's own. constructed fills it if the caller gave none and dispose
  // clears it, so code that can run after dispose must allow for null.
  FenkZoomModel *model;
  GtkWidget *factor_label;
  // Ctrl+wheel zooms about the pointer: the area point kept in place, while
  // that zoom is under way.
  gboolean anchored;
  // In area pixels, not drawable pixels, and meaningful only while anchored is TRUE.
  gdouble anchor_x, anchor_y;
};

G_DEFINE_TYPE(FenkZoomPreview, fenk_zoom_preview, FENK_TYPE_SCROLLED_PREVIEW)

static gdouble factor_of(FenkZoomPreview *preview) {
  // Falls back to 1.0 once dispose has dropped the model, so the coordinate methods never divide
  // by a missing factor.
  return preview->model ? fenk_zoom_model_get_factor(preview->model) : 1.0;
}

// Scales first, then takes off the scroll offset, which is counted in zoomed pixels: at factor 2
// and offset 40, drawable x 30 lands at 60 - 40 = 20.
static void fenk_zoom_preview_transform(FenkPreview *base, gint src_x, gint src_y, gint *dest_x,
                                        gint *dest_y) {
  gdouble factor = factor_of(FENK_ZOOM_PREVIEW(base));
  gint xoff, yoff;
  fenk_preview_get_offsets(base, &xoff, &yoff);
  *dest_x = fenk_int_from_double(std::floor(src_x * factor) - xoff);
  *dest_y = fenk_int_from_double(std::floor(src_y * factor) - yoff);
}

// Undoes transform in reverse order, offset first and then scale: (20 + 40) / 2 = 30. The sum is
// made in gdouble so that it cannot overflow gint.
static void fenk_zoom_preview_untransform(FenkPreview *base, gint src_x, gint src_y, gint *dest_x,
                                          gint *dest_y) {
  gdouble factor = factor_of(FENK_ZOOM_PREVIEW(base));
  gint xoff, yoff;
  fenk_preview_get_offsets(base, &xoff, &yoff);
  *dest_x = fenk_int_from_double(std::floor((gdouble(src_x) + xoff) / factor));
  *dest_y = fenk_int_from_double(std::floor((gdouble(src_y) + yoff) / factor));
}

// The visible area at the current zoom and scroll position: what draw
// shows and get_source hands to a plug-in.
static std::vector<guchar> zoom_sample(FenkZoomPreview *preview, SampleInfo *pixels, gint *width,
                                       gint *height) {
  FenkPreview *base = FENK_PREVIEW(preview);
  gdouble factor = factor_of(preview);
  gint xoff = 0, yoff = 0;
  fenk_preview_get_offsets(base, &xoff, &yoff);
  // The same formula as untransform, so the pixel drawn at a point is the one whose coordinates
  // are reported for it. Change both together.
  return sample(
      base, &preview->source, [&](gint x) { return gint(std::floor((gdouble(x) + xoff) / factor)); },
      [&](gint y) { return gint(std::floor((gdouble(y) + yoff) / factor)); }, pixels, width, height);
}

static void fenk_zoom_preview_draw(FenkPreview *base) {
  SampleInfo pixels;
  gint width, height;
  std::vector<guchar> buffer = zoom_sample(FENK_ZOOM_PREVIEW(base), &pixels, &width, &height);
  if (buffer.empty()) return;
  fenk_preview_area_draw(FENK_PREVIEW_AREA(fenk_preview_get_area(base)), 0, 0, width, height,
                         pixels.type, buffer.data(), width * pixels.bpp);
}

// Four significant digits: a factor of 1.5 shows as "150%", 1/256 as "0.3906%".
static void update_factor_label(FenkZoomPreview *preview) {
  gchar *text = g_strdup_printf("%.4g%%", factor_of(preview) * 100.0);
  gtk_label_set_text(GTK_LABEL(preview->factor_label), text);
  g_free(text);
}

// Keeps the point at the centre of the view in place while zooming.
static void model_zoomed(FenkZoomModel *, gdouble old_factor, gdouble new_factor,
                         FenkZoomPreview *preview) {
  FenkPreview *base = FENK_PREVIEW(preview);
  FenkScrolledPreview *scrolled = FENK_SCROLLED_PREVIEW(preview);
  gint xoff, yoff, width, height;
  fenk_preview_get_offsets(base, &xoff, &yoff);
  fenk_preview_get_size(base, &width, &height);
  const gdouble ax = preview->anchored ? preview->anchor_x : width / 2.0;
  const gdouble ay = preview->anchored ? preview->anchor_y : height / 2.0;
  // The offsets still belong to the old scale, so the anchor is turned into drawable coordinates
  // before the bounds change. At factor 1, offset 100 and a view 200 wide, the centre is drawable
  // x 200; at factor 2 the new offset is 200 * 2 - 100 = 300, which keeps it centred.
  gdouble cx = (xoff + ax) / old_factor, cy = (yoff + ay) / old_factor;

  fenk_scrolled_preview_freeze(scrolled);
  fenk_preview_set_bounds(base, 0, 0, gint(scaled(preview->source.width, new_factor)),
                          gint(scaled(preview->source.height, new_factor)));
  // Read again because new bounds can change the size of the view. The centre then moves with the
  // size, while a pointer anchor stays at the same area point.
  fenk_preview_get_size(base, &width, &height);
  const gdouble new_ax = preview->anchored ? ax : width / 2.0;
  const gdouble new_ay = preview->anchored ? ay : height / 2.0;
  // Moving the scrollbars runs their "value-changed" handlers, a plug-in's too.
  FenkHold hold(preview);
  fenk_scrolled_preview_set_position(scrolled, gint(std::lround(cx * new_factor - new_ax)),
                                     gint(std::lround(cy * new_factor - new_ay)));
  // The hold keeps the memory valid, but a handler may have destroyed the preview and its label
  // with it, so neither the label nor the freeze is touched any more.
  if (fenk_object_is_disposed(preview)) return;
  update_factor_label(preview);
  fenk_scrolled_preview_thaw(scrolled);
}

static void zoom_clicked(GtkButton *button, FenkZoomPreview *preview) {
  // Reads back the direction that zoom_button stored on the button, so one handler serves both
  // buttons.
  auto type = FenkZoomType(GPOINTER_TO_INT(g_object_get_data(G_OBJECT(button), "fenk-zoom-type")));
  if (preview->model) fenk_zoom_model_zoom(preview->model, type, 1.0);
}

// Control and the wheel zoom in and out about the point under the pointer.
static gboolean zoom_area_scrolled(GtkWidget *, GdkEventScroll *event, FenkZoomPreview *preview) {
  // FALSE lets the event go on to ordinary scrolling. From here on TRUE is returned even where
  // nothing zooms, so Control and the wheel do not scroll the view as well.
  if (!(event->state & GDK_CONTROL_MASK) || !preview->model) return FALSE;
  FenkZoomType type;
  switch (event->direction) {
    case GDK_SCROLL_UP: type = FENK_ZOOM_IN; break;
    case GDK_SCROLL_DOWN: type = FENK_ZOOM_OUT; break;
    case GDK_SCROLL_SMOOTH:
      // A smooth event can be purely horizontal; without this test a delta of 0 would count as
      // zooming out.
      if (event->delta_y == 0.0) return TRUE;
      type = event->delta_y < 0 ? FENK_ZOOM_IN : FENK_ZOOM_OUT;
      break;
    default: return TRUE;
  }
  // "zoomed" runs the plug-in's handlers, which may drop either object.
  FenkZoomModel *model = preview->model;
  FenkHold hold_model(model), hold(preview);
  // Signals run synchronously, so model_zoomed sees the anchor during the zoom call below. It is
  // reset straight afterwards, so that zooming by button or by the model's other users goes about
  // the centre again.
  preview->anchored = TRUE;
  preview->anchor_x = event->x;
  preview->anchor_y = event->y;
  fenk_zoom_model_zoom(model, type, 1.0);
  preview->anchored = FALSE;
  return TRUE;
}

static void fenk_zoom_preview_set_property(GObject *object, guint id, const GValue *value,
                                           GParamSpec *pspec) {
  FenkZoomPreview *preview = FENK_ZOOM_PREVIEW(object);
  // Everything but "model" goes to the shared setter, which fills the Source or warns of an
  // unknown ID.
  if (id != PROP_MODEL) {
    source_set_property<FenkZoomPreview>(object, id, value, pspec);
    return;
  }
  g_clear_object(&preview->model);
  // Takes a reference of its own, so the caller may drop theirs. A null model stays null until
  // constructed makes one.
  preview->model = FENK_ZOOM_MODEL(g_value_dup_object(value));
}

static void fenk_zoom_preview_get_property(GObject *object, guint id, GValue *value,
                                           GParamSpec *pspec) {
  FenkZoomPreview *preview = FENK_ZOOM_PREVIEW(object);
  switch (id) {
    // "drawable" has no case because it is write-only.
    case PROP_MODEL: g_value_set_object(value, preview->model); break;
    default: G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec);
  }
}

static GtkWidget *zoom_button(FenkZoomPreview *preview, const char *label, FenkZoomType type) {
  GtkWidget *button = gtk_button_new_with_label(label);
  gtk_button_set_relief(GTK_BUTTON(button), GTK_RELIEF_NONE);
  g_object_set_data(G_OBJECT(button), "fenk-zoom-type", GINT_TO_POINTER(type));
  g_signal_connect(button, "clicked", G_CALLBACK(zoom_clicked), preview);
  // The sign alone says nothing to a screen reader.
  const char *name = type == FENK_ZOOM_IN ? _("Zoom in") : _("Zoom out");
  gtk_widget_set_tooltip_text(button, name);
  fenk_accessible_set_name(button, name, nullptr);
  return button;
}

static void fenk_zoom_preview_constructed(GObject *object) {
  G_OBJECT_CLASS(fenk_zoom_preview_parent_class)->constructed(object);
  FenkZoomPreview *preview = FENK_ZOOM_PREVIEW(object);
  // Must come before the signal connection and the first factor_of, so that the buttons, the label
  // and the initial bounds use the same model.
  if (!preview->model) preview->model = fenk_zoom_model_new();
  g_signal_connect(preview->model, "zoomed", G_CALLBACK(model_zoomed), preview);

  GtkBox *controls = GTK_BOX(fenk_preview_get_controls(FENK_PREVIEW(preview)));
  preview->factor_label = gtk_label_new(nullptr);
  // Wide enough for every factor ("0.3906%" to "2.56e+04%"), so that the
  // buttons beside it stay where they are as it changes.
  gtk_label_set_width_chars(GTK_LABEL(preview->factor_label), 9);
  gtk_label_set_xalign(GTK_LABEL(preview->factor_label), 0.5);
  // pack_end fills from the end of the box, so the order here is reversed on screen: minus,
  // factor, plus in a left-to-right layout.
  gtk_box_pack_end(controls, zoom_button(preview, "+", FENK_ZOOM_IN), FALSE, FALSE, 0);
  gtk_box_pack_end(controls, preview->factor_label, FALSE, FALSE, 0);
  gtk_box_pack_end(controls, zoom_button(preview, "\u2212", FENK_ZOOM_OUT), FALSE, FALSE, 0);
  gtk_widget_show_all(GTK_WIDGET(controls));
  update_factor_label(preview);
  g_signal_connect(fenk_preview_get_area(FENK_PREVIEW(preview)), "scroll-event",
                   G_CALLBACK(zoom_area_scrolled), preview);

  // A model given by the caller may already be zoomed, so the first bounds are scaled too: a
  // drawable 400 wide at factor 0.5 starts 200 wide.
  gdouble factor = factor_of(preview);
  preview_show_source(FENK_PREVIEW(preview), &preview->source,
                      gint(scaled(preview->source.width, factor)),
                      gint(scaled(preview->source.height, factor)));
}

static void fenk_zoom_preview_dispose(GObject *object) {
  FenkZoomPreview *preview = FENK_ZOOM_PREVIEW(object);
  // The model can outlive the preview when others hold it, so its handlers are disconnected before
  // the reference is dropped; otherwise a later zoom would call model_zoomed with a dead pointer.
  // Dispose may run more than once, and the null test makes later runs skip this.
  if (preview->model) {
    g_signal_handlers_disconnect_by_data(preview->model, preview);
    g_clear_object(&preview->model);
  }
  G_OBJECT_CLASS(fenk_zoom_preview_parent_class)->dispose(object);
}

// The conversions and draw are overridden together, as all of them depend on the model's factor
// and the scroll offsets.
static void fenk_zoom_preview_class_init(FenkZoomPreviewClass *klass) {
  GObjectClass *object_class = G_OBJECT_CLASS(klass);
  FenkPreviewClass *preview_class = FENK_PREVIEW_CLASS(klass);
  object_class->set_property = fenk_zoom_preview_set_property;
  object_class->get_property = fenk_zoom_preview_get_property;
  object_class->constructed = fenk_zoom_preview_constructed;
  object_class->dispose = fenk_zoom_preview_dispose;
  preview_class->transform = fenk_zoom_preview_transform;
  preview_class->untransform = fenk_zoom_preview_untransform;
  preview_class->draw = fenk_zoom_preview_draw;
  FENK_SCROLLED_PREVIEW_CLASS(klass)->navigation_thumbnail =
      source_navigation_thumbnail<FenkZoomPreview>;
  install_drawable_property(object_class);
  g_object_class_install_property(
      object_class, PROP_MODEL,
      g_param_spec_object("model", "Model", "The zoom model", FENK_TYPE_ZOOM_MODEL,
                          static_cast<GParamFlags>(G_PARAM_READWRITE | G_PARAM_CONSTRUCT_ONLY |
                                                   G_PARAM_STATIC_STRINGS)));
}

static void fenk_zoom_preview_init(FenkZoomPreview *preview) { source_init(preview); }

// Either argument may be null: without a drawable the preview is empty, without a model it creates
// its own. Pass one model to several previews to zoom them together.
GtkWidget *fenk_zoom_preview_new(FenkDrawable *drawable, FenkZoomModel *model) {
  return GTK_WIDGET(g_object_new(FENK_TYPE_ZOOM_PREVIEW, "drawable", drawable, "model", model, nullptr));
}

// Borrowed: the preview keeps the reference, so a caller that needs the model longer must take its
// own. Null once the preview is disposed.
FenkZoomModel *fenk_zoom_preview_get_model(FenkZoomPreview *preview) {
  g_return_val_if_fail(FENK_IS_ZOOM_PREVIEW(preview), nullptr);
  return preview->model;
}

gdouble fenk_zoom_preview_get_factor(FenkZoomPreview *preview) {
  g_return_val_if_fail(FENK_IS_ZOOM_PREVIEW(preview), 1.0);
  return factor_of(preview);
}

gint32 fenk_zoom_preview_get_drawable_id(FenkZoomPreview *preview) {
  g_return_val_if_fail(FENK_IS_ZOOM_PREVIEW(preview), -1);
  return preview->source.id;
}

gboolean fenk_zoom_preview_get_source(FenkZoomPreview *preview, guchar **pixels, gint *width,
                                      gint *height, gint *bpp) {
  *pixels = nullptr;
  *width = *height = *bpp = 0;
  // The outputs are cleared before this check, so they are defined even when the call is refused.
  g_return_val_if_fail(FENK_IS_ZOOM_PREVIEW(preview), FALSE);
  SampleInfo source;
  std::vector<guchar> buffer = zoom_sample(preview, &source, width, height);
  // FALSE means that the drawable's pixels could not be had. TRUE with *pixels still null means
  // that the drawable is there but the preview has no size yet; bpp is set in that case too.
  if (!source.found) return FALSE;
  *bpp = source.bpp;
  // Copied because the vector ends with this call; the caller releases the copy with g_free. Rows
  // are packed, so 200 x 100 pixels at bpp 4 make 80000 bytes.
  if (!buffer.empty()) *pixels = static_cast<guchar *>(g_memdup2(buffer.data(), buffer.size()));
  return TRUE;
}
