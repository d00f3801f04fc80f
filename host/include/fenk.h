/* libfenk: the editor's state as a plug-in sees it. Every function may be
 * called from any thread: the state has a lock of its own, taken inside
 * each call and never held while libfenk calls out.
 *
 * Images hold layers, channels and vectors. Every image and item has a
 * 32-bit ID, unique across all kinds and never reused in a process.
 * Layers and channels are drawables with pixel data: rows of width * bpp
 * bytes, top to bottom, no padding. */
#ifndef FENK_H
#define FENK_H

#include <glib-object.h>
#include "fenkcolor.h"

G_BEGIN_DECLS

typedef enum {
  FENK_RGB,
  FENK_GRAY,
  FENK_INDEXED
} FenkImageBaseType;

typedef enum {
  FENK_RGB_IMAGE,      /* bpp 3 */
  FENK_RGBA_IMAGE,     /* bpp 4 */
  FENK_GRAY_IMAGE,     /* bpp 1 */
  FENK_GRAYA_IMAGE,    /* bpp 2 */
  FENK_INDEXED_IMAGE,  /* bpp 1 */
  FENK_INDEXEDA_IMAGE  /* bpp 2 */
} FenkImageType;

/* The layer modes. The first eleven keep the values they always had; the
 * enumeration type lists them all in the order menus show them, from
 * Normal, Dissolve and Behind to the colour components, Hue to Value. */
typedef enum {
  FENK_NORMAL_MODE,
  FENK_DISSOLVE_MODE,
  FENK_BEHIND_MODE,
  FENK_MULTIPLY_MODE,
  FENK_SCREEN_MODE,
  FENK_OVERLAY_MODE,
  FENK_DIFFERENCE_MODE,
  FENK_ADDITION_MODE,
  FENK_SUBTRACT_MODE,
  FENK_DARKEN_ONLY_MODE,
  FENK_LIGHTEN_ONLY_MODE,
  FENK_DIVIDE_MODE,
  FENK_DODGE_MODE,
  FENK_BURN_MODE,
  FENK_HARDLIGHT_MODE,
  FENK_SOFTLIGHT_MODE,
  FENK_GRAIN_EXTRACT_MODE,
  FENK_GRAIN_MERGE_MODE,
  FENK_HUE_MODE,
  FENK_SATURATION_MODE,
  FENK_COLOR_MODE,
  FENK_VALUE_MODE
} FenkLayerModeEffects;

#define FENK_TYPE_LAYER_MODE_EFFECTS (fenk_layer_mode_effects_get_type())
GType fenk_layer_mode_effects_get_type(void);
/* A mode's name as menus show it ("Multiply"), in the user's language
 * (kept by libfenk: not to be freed); NULL for a value that is no mode. */
const gchar *fenk_layer_mode_effects_get_label(gint mode);

/* Bytes per pixel of a drawable type; 0 for a value that is no type. */
gint fenk_image_type_bpp(FenkImageType type);

/* Images. Lists are newly allocated (g_free) and in creation order. */
gint32 fenk_image_new(gint width, gint height, FenkImageBaseType type); /* -1 on bad arguments */
gboolean fenk_image_delete(gint32 image_id); /* deletes its items too */
gboolean fenk_image_is_valid(gint32 image_id);
gint32 *fenk_image_list(gint *n_images);
gint fenk_image_width(gint32 image_id);
gint fenk_image_height(gint32 image_id);
FenkImageBaseType fenk_image_base_type(gint32 image_id);
gchar *fenk_image_get_name(gint32 image_id); /* g_free it; NULL for an unknown ID */
gboolean fenk_image_set_name(gint32 image_id, const gchar *name);
gint32 *fenk_image_get_layers(gint32 image_id, gint *n_layers);
gint32 *fenk_image_get_channels(gint32 image_id, gint *n_channels);
gint32 *fenk_image_get_vectors(gint32 image_id, gint *n_vectors);

/* Items: layers, channels and vectors, each in one image. -1 on bad arguments. */
gint32 fenk_layer_new(gint32 image_id, const gchar *name, gint width, gint height,
                      FenkImageType type, gdouble opacity, FenkLayerModeEffects mode);
gint32 fenk_channel_new(gint32 image_id, const gchar *name, gint width, gint height,
                        gdouble opacity, const FenkRGB *color);
gint32 fenk_vectors_new(gint32 image_id, const gchar *name);
gboolean fenk_item_delete(gint32 item_id);
gboolean fenk_item_is_valid(gint32 item_id);

/* How many images (items) have been deleted so far, read without the state
 * lock: an image or item known before a count was read is still there while
 * the count has not changed since. */
guint64 fenk_image_deletion_count(void);
guint64 fenk_item_deletion_count(void);
gboolean fenk_item_is_drawable(gint32 item_id);
gboolean fenk_item_is_layer(gint32 item_id);
gboolean fenk_item_is_channel(gint32 item_id);
gboolean fenk_item_is_vectors(gint32 item_id);
gint32 fenk_item_get_image(gint32 item_id); /* -1 for an unknown ID */
gchar *fenk_item_get_name(gint32 item_id);  /* g_free it; NULL for an unknown ID */
gboolean fenk_item_set_name(gint32 item_id, const gchar *name);

/* Drawables (layers and channels). */
gint fenk_drawable_width(gint32 drawable_id);
gint fenk_drawable_height(gint32 drawable_id);
gint fenk_drawable_bpp(gint32 drawable_id);
gboolean fenk_drawable_has_alpha(gint32 drawable_id);
FenkImageType fenk_drawable_type(gint32 drawable_id);
/* Copies the rectangle (x, y, width, height) into dest, rows of width * bpp
 * bytes; FALSE when the rectangle is not inside the drawable or dest_len is
 * too short. */
gboolean fenk_drawable_get_pixels(gint32 drawable_id, gint x, gint y, gint width, gint height,
                                  guchar *dest, gsize dest_len);
gboolean fenk_drawable_set_pixels(gint32 drawable_id, gint x, gint y, gint width, gint height,
                                  const guchar *src, gsize src_len);
/* Sets every pixel to the pixel_len (= bpp) bytes of pixel. */
gboolean fenk_drawable_fill(gint32 drawable_id, const guchar *pixel, gsize pixel_len);
/* Direct read access to all pixels (width * height * bpp bytes), valid
 * until the drawable is deleted or its pixels set; NULL for an unknown ID.
 * Only for code that no other thread can race: see fenk_drawable_ref_pixels. */
const guchar *fenk_drawable_peek_pixels(gint32 drawable_id);

/* The pixels of a drawable as they are when referenced: they stay valid and
 * unchanged until fenk_pixels_unref, whatever other threads do to the
 * drawable meanwhile (writes then go to a copy). */
typedef struct _FenkPixels {
  const guchar *data; /* width * height * bpp bytes, rows top to bottom */
  gint width;
  gint height;
  gint bpp;
  FenkImageType type;
} FenkPixels;

FenkPixels *fenk_drawable_ref_pixels(gint32 drawable_id); /* NULL for an unknown ID */
void fenk_pixels_unref(FenkPixels *pixels);

/* The drawable handle: a record a plug-in holds for a drawable, made by
 * fenk_drawable_get and ended by fenk_drawable_detach. */
typedef struct _FenkDrawable {
  gint32 drawable_id;
  guint width;
  guint height;
  guint bpp;
} FenkDrawable;

FenkDrawable *fenk_drawable_get(gint32 drawable_id); /* NULL for an unknown ID */
void fenk_drawable_detach(FenkDrawable *drawable);
/* TRUE when drawable is a handle made by fenk_drawable_get and not yet
 * detached; never reads through the pointer. */
gboolean fenk_drawable_is_handle(const FenkDrawable *drawable);

/* Progress of the running plug-in. A progress bar installs a handler; the
 * plug-in reports through init and update (fraction 0.0 to 1.0, clamped).
 * Handlers run in installation order, on the thread that reports; FALSE when
 * none is installed. With _full, destroy gets the data once the handler is
 * uninstalled and no report is calling it any more (on either thread). */
typedef void (*FenkProgressFunc)(const gchar *message, gdouble fraction, gpointer data);
guint fenk_progress_install(FenkProgressFunc func, gpointer data);
guint fenk_progress_install_full(FenkProgressFunc func, gpointer data, GDestroyNotify destroy);
void fenk_progress_uninstall(guint handler_id);
gboolean fenk_progress_init(const gchar *message); /* message may be NULL */
gboolean fenk_progress_update(gdouble fraction);

/* Live host records (images, items, drawable handles), for leak checks. */
gint fenk_live_object_count(void);

G_END_DECLS

#endif
