/* libfenk: the editor's brushes, patterns, gradients, fonts and palettes,
 * the current one of each, and selections: a plug-in opens a selection of
 * one kind under a callback name, the editor reports each choice to it,
 * and the selection ends by that name. */
#ifndef FENK_RESOURCES_H
#define FENK_RESOURCES_H

#include <glib-object.h>
#include "fenkcolor.h"

G_BEGIN_DECLS

typedef enum {
  FENK_RESOURCE_BRUSH,
  FENK_RESOURCE_PATTERN,
  FENK_RESOURCE_GRADIENT,
  FENK_RESOURCE_FONT,
  FENK_RESOURCE_PALETTE
} FenkResourceKind;

#define FENK_RESOURCE_MAX_COLORS 8

/* What a chooser needs to show a resource. */
typedef struct {
  const gchar *name;
  /* pattern: the two tile colours; gradient: its stops, evenly spaced;
   * palette: its entries; brush and font: none */
  FenkRGB colors[FENK_RESOURCE_MAX_COLORS];
  gint n_colors;
  gdouble size;     /* brush: diameter in pixels; pattern: tile size */
  gdouble hardness; /* brush: 0.0 (soft) to 1.0 (hard) */
  gint spacing;     /* brush: default spacing in percent */
} FenkResourceInfo;

/* The names of all resources of kind in the editor's order, NULL-terminated
 * (g_strfreev). */
gchar **fenk_resource_list(FenkResourceKind kind);
/* The record of a resource, kept by libfenk; NULL for an unknown name. */
const FenkResourceInfo *fenk_resource_lookup(FenkResourceKind kind, const gchar *name);
/* The data of a resource as the select buttons' signals hand it to
 * plug-ins, made from its record: the caller's to g_bytes_unref. NULL (and
 * sizes of 0) for a name that is no resource of the kind. */
/* A pattern's pixels: one repeat of its tiles (two tiles each way, in its
 * two colours), *bpp (3: RGB) bytes a pixel, rows top to bottom. */
GBytes *fenk_pattern_get_pixels(const gchar *name, gint *width, gint *height, gint *bpp);
/* A brush's mask: one byte a pixel, 255 where the tip paints fully and 0
 * outside it, across its diameter. */
GBytes *fenk_brush_get_mask(const gchar *name, gint *width, gint *height);
/* A gradient's colours at n_samples points evenly spaced from its start to
 * its end (n_samples >= 1), each four doubles: red, green, blue, alpha. */
GBytes *fenk_gradient_get_samples(const gchar *name, gint n_samples);
/* How many samples the gradient select button's signal carries. */
#define FENK_GRADIENT_SAMPLES 256

/* Boxed types of the data in signals: a GBytes of bytes (pixels, masks),
 * and a GBytes of doubles (gradient samples). */
#define FENK_TYPE_RESOURCE_DATA (fenk_resource_data_get_type())
#define FENK_TYPE_RESOURCE_SAMPLES (fenk_resource_samples_get_type())
GType fenk_resource_data_get_type(void);
GType fenk_resource_samples_get_type(void);

/* The current resource of kind (kept by libfenk), NULL when there is none. */
const gchar *fenk_resource_get_current(FenkResourceKind kind);
/* FALSE for an unknown name (the current one is then unchanged). */
gboolean fenk_resource_set_current(FenkResourceKind kind, const gchar *name);

/* Called with each chosen name (closing FALSE), and once with the last
 * choice and closing TRUE when the selection ends. */
typedef void (*FenkResourceSelectCallback)(const gchar *name, gboolean closing, gpointer data);

/* Opens a selection of kind starting at initial (may be NULL); returns its
 * callback name, kept by libfenk until the selection ends. */
const gchar *fenk_resource_select_new(FenkResourceKind kind, const gchar *initial,
                                      FenkResourceSelectCallback callback, gpointer data);
/* The editor reports a choice to the selection under callback_name. FALSE for
 * an unknown selection or a name that is no resource of its kind. */
gboolean fenk_resource_select_choose(const gchar *callback_name, const gchar *name);
/* Ends the selection under callback_name, of any kind; nothing for an
 * unknown name. */
void fenk_resource_select_destroy(const gchar *callback_name);
/* Ends the pattern selection under pattern_callback; nothing for a name that
 * no pattern selection uses. */
void fenk_pattern_select_destroy(const gchar *pattern_callback);

/* The context's foreground and background colours (black and white at
 * start); the setters take the colour as given. */
void fenk_context_get_foreground(FenkRGB *color);
void fenk_context_set_foreground(const FenkRGB *color);
void fenk_context_get_background(FenkRGB *color);
void fenk_context_set_background(const FenkRGB *color);

G_END_DECLS

#endif
