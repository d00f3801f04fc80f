/* libfenkwidgets: previews.
 *
 * FenkPreviewArea  a drawing area that keeps the last pixels drawn into it
 *                  and paints them, alpha over a checkerboard.
 * FenkPreview      a vertical box of a preview area and a controls row (the
 *                  "update" toggle); the base of every preview. It shows a
 *                  region of a source given by its bounds; plug-ins redraw it
 *                  when it emits "invalidated".
 * FenkScrolledPreview  a preview with scrollbars over its bounds.
 * FenkZoomModel    a zoom factor kept within a range.
 *
 * Coordinates: the preview shows width x height pixels starting at its
 * position, a point of the source (in bounds coordinates). transform maps a
 * source point into the area, untransform maps an area point back. */
#ifndef FENK_PREVIEWS_H
#define FENK_PREVIEWS_H

#include <gtk/gtk.h>
#include "fenk.h"
#include "fenkenums.h"

G_BEGIN_DECLS

/* ------------------------------------------------------------ preview area */

#define FENK_TYPE_PREVIEW_AREA (fenk_preview_area_get_type())
#define FENK_PREVIEW_AREA(obj) (G_TYPE_CHECK_INSTANCE_CAST((obj), FENK_TYPE_PREVIEW_AREA, FenkPreviewArea))
#define FENK_IS_PREVIEW_AREA(obj) (G_TYPE_CHECK_INSTANCE_TYPE((obj), FENK_TYPE_PREVIEW_AREA))

typedef struct _FenkPreviewArea FenkPreviewArea;
typedef struct _FenkPreviewAreaClass {
  GtkDrawingAreaClass parent_class;
} FenkPreviewAreaClass;

/* Check sizes (property "check-size"): 0 small (4 px), 1 medium (8 px),
 * 2 large (16 px). Check types (property "check-type"): 0 light, 1 mid,
 * 2 dark, 3 white only, 4 grey only, 5 black only. */
#define FENK_PREVIEW_AREA_CHECK_SIZES 3
#define FENK_PREVIEW_AREA_CHECK_TYPES 6
#define FENK_PREVIEW_AREA_DEFAULT_MAX 256
/* The most pixels (max width * max height) an area keeps. */
#define FENK_PREVIEW_AREA_MAX_PIXELS (G_MAXINT / 4)

GType fenk_preview_area_get_type(void);
GtkWidget *fenk_preview_area_new(void);

/* Draws width x height pixels of the given type from buf (rows rowstride
 * bytes apart, at least width * bpp) at (x, y) of the area; what falls
 * outside the area is clipped. The caller guarantees that buf holds
 * (height - 1) * rowstride + width * bpp bytes. Indexed types use the
 * colormap; alpha is composited over the checks. */
void fenk_preview_area_draw(FenkPreviewArea *area, gint x, gint y, gint width, gint height,
                            FenkImageType type, const guchar *buf, gint rowstride);
/* Fills a rectangle of the area (clipped) with one colour. */
void fenk_preview_area_fill(FenkPreviewArea *area, gint x, gint y, gint width, gint height,
                            guchar red, guchar green, guchar blue);
/* Shifts the checkerboard so that checks stay on the same source pixels
 * when the shown region moves. */
void fenk_preview_area_set_offsets(FenkPreviewArea *area, gint x, gint y);
/* Copies num_colors (0 to 256) RGB triples from colormap. */
void fenk_preview_area_set_colormap(FenkPreviewArea *area, const guchar *colormap, gint num_colors);
/* The largest size the area asks for; -1 keeps a side. Pixels kept so far
 * are dropped when it changes. A size of more than
 * FENK_PREVIEW_AREA_MAX_PIXELS pixels is ignored. */
void fenk_preview_area_set_max_size(FenkPreviewArea *area, gint width, gint height);
void fenk_preview_area_get_max_size(FenkPreviewArea *area, gint *width, gint *height);
/* Pops up the menu of check sizes and colours for a button event (or NULL). */
void fenk_preview_area_menu_popup(FenkPreviewArea *area, GdkEventButton *event);
/* The menu that menu_popup shows (owned by the area). */
GtkWidget *fenk_preview_area_get_menu(FenkPreviewArea *area);

/* ----------------------------------------------------------------- preview */

#define FENK_TYPE_PREVIEW (fenk_preview_get_type())
#define FENK_PREVIEW(obj) (G_TYPE_CHECK_INSTANCE_CAST((obj), FENK_TYPE_PREVIEW, FenkPreview))
#define FENK_IS_PREVIEW(obj) (G_TYPE_CHECK_INSTANCE_TYPE((obj), FENK_TYPE_PREVIEW))
#define FENK_PREVIEW_CLASS(klass) (G_TYPE_CHECK_CLASS_CAST((klass), FENK_TYPE_PREVIEW, FenkPreviewClass))
#define FENK_PREVIEW_GET_CLASS(obj) (G_TYPE_INSTANCE_GET_CLASS((obj), FENK_TYPE_PREVIEW, FenkPreviewClass))

typedef struct _FenkPreview {
  GtkVBox parent_instance;
} FenkPreview;

typedef struct _FenkPreviewClass {
  GtkVBoxClass parent_class;
  /* Shows the source itself (the unprocessed pixels); nothing by default. */
  void (*draw)(FenkPreview *preview);
  /* Draws width x height pixels of the preview's image type. */
  void (*draw_buffer)(FenkPreview *preview, const guchar *buffer, gint rowstride);
  void (*transform)(FenkPreview *preview, gint src_x, gint src_y, gint *dest_x, gint *dest_y);
  void (*untransform)(FenkPreview *preview, gint src_x, gint src_y, gint *dest_x, gint *dest_y);
  /* Recomputes width and height after bounds or area limits change. */
  void (*update_size)(FenkPreview *preview);
  /* Signal "invalidated": the plug-in should draw its result now. */
  void (*invalidated)(FenkPreview *preview);
} FenkPreviewClass;

GType fenk_preview_get_type(void);

void fenk_preview_set_update(FenkPreview *preview, gboolean update);
gboolean fenk_preview_get_update(FenkPreview *preview);
void fenk_preview_set_bounds(FenkPreview *preview, gint xmin, gint ymin, gint xmax, gint ymax);
void fenk_preview_get_bounds(FenkPreview *preview, gint *xmin, gint *ymin, gint *xmax, gint *ymax);
void fenk_preview_get_position(FenkPreview *preview, gint *x, gint *y);
void fenk_preview_get_size(FenkPreview *preview, gint *width, gint *height);
void fenk_preview_transform(FenkPreview *preview, gint src_x, gint src_y, gint *dest_x, gint *dest_y);
void fenk_preview_untransform(FenkPreview *preview, gint src_x, gint src_y, gint *dest_x, gint *dest_y);
GtkWidget *fenk_preview_get_area(FenkPreview *preview);
void fenk_preview_draw(FenkPreview *preview);
/* buffer: height rows of rowstride bytes (at least width * bpp of the image
 * type), for the preview's current size; the caller checks the length. */
void fenk_preview_draw_buffer(FenkPreview *preview, const guchar *buffer, gint rowstride);
/* Asks for a redraw: "invalidated" is emitted once from an idle when the
 * preview updates; several calls before it runs give one emission. */
void fenk_preview_invalidate(FenkPreview *preview);
void fenk_preview_set_default_cursor(FenkPreview *preview, GdkCursor *cursor);
GdkCursor *fenk_preview_get_default_cursor(FenkPreview *preview);
GtkWidget *fenk_preview_get_controls(FenkPreview *preview);
/* The pixel type that draw_buffer takes (FENK_RGB_IMAGE unless the
 * preview shows a drawable of another type). */
FenkImageType fenk_preview_get_image_type(FenkPreview *preview);

/* For subclasses. */
void fenk_preview_set_image_type(FenkPreview *preview, FenkImageType type);
void fenk_preview_set_size(FenkPreview *preview, gint width, gint height);
void fenk_preview_set_offsets(FenkPreview *preview, gint xoff, gint yoff);
void fenk_preview_get_offsets(FenkPreview *preview, gint *xoff, gint *yoff);
/* The frame around the area: a subclass puts its own layout in it. */
GtkWidget *fenk_preview_get_frame(FenkPreview *preview);

/* -------------------------------------------------------- scrolled preview */

#define FENK_TYPE_SCROLLED_PREVIEW (fenk_scrolled_preview_get_type())
#define FENK_SCROLLED_PREVIEW(obj) (G_TYPE_CHECK_INSTANCE_CAST((obj), FENK_TYPE_SCROLLED_PREVIEW, FenkScrolledPreview))
#define FENK_SCROLLED_PREVIEW_CLASS(klass) \
  (G_TYPE_CHECK_CLASS_CAST((klass), FENK_TYPE_SCROLLED_PREVIEW, FenkScrolledPreviewClass))
#define FENK_SCROLLED_PREVIEW_GET_CLASS(obj) \
  (G_TYPE_INSTANCE_GET_CLASS((obj), FENK_TYPE_SCROLLED_PREVIEW, FenkScrolledPreviewClass))
#define FENK_IS_SCROLLED_PREVIEW(obj) (G_TYPE_CHECK_INSTANCE_TYPE((obj), FENK_TYPE_SCROLLED_PREVIEW))

typedef struct _FenkScrolledPreview {
  FenkPreview parent_instance;
} FenkScrolledPreview;

typedef struct _FenkScrolledPreviewClass {
  FenkPreviewClass parent_class;
  /* The whole of the bounds drawn at width x height, for the navigation
   * popup (a new surface, or NULL for none); NULL by default. */
  cairo_surface_t *(*navigation_thumbnail)(FenkScrolledPreview *preview, gint width, gint height);
} FenkScrolledPreviewClass;

GType fenk_scrolled_preview_get_type(void);

/* Scrolls so that the source point (x, y) is the top-left shown pixel,
 * clamped to the bounds. */
void fenk_scrolled_preview_set_position(FenkScrolledPreview *preview, gint x, gint y);
void fenk_scrolled_preview_set_policy(FenkScrolledPreview *preview, GtkPolicyType hscrollbar_policy,
                                      GtkPolicyType vscrollbar_policy);
void fenk_scrolled_preview_get_policy(FenkScrolledPreview *preview, GtkPolicyType *hscrollbar_policy,
                                      GtkPolicyType *vscrollbar_policy);
/* While frozen, scrolling does not redraw; the last thaw redraws. Nested;
 * a thaw without a freeze does nothing. */
void fenk_scrolled_preview_freeze(FenkScrolledPreview *preview);
void fenk_scrolled_preview_thaw(FenkScrolledPreview *preview);
GtkAdjustment *fenk_scrolled_preview_get_hadjustment(FenkScrolledPreview *preview);
GtkAdjustment *fenk_scrolled_preview_get_vadjustment(FenkScrolledPreview *preview);

/* -------------------------------------------------------------- zoom model */

#define FENK_TYPE_ZOOM_MODEL (fenk_zoom_model_get_type())
#define FENK_ZOOM_MODEL(obj) (G_TYPE_CHECK_INSTANCE_CAST((obj), FENK_TYPE_ZOOM_MODEL, FenkZoomModel))
#define FENK_IS_ZOOM_MODEL(obj) (G_TYPE_CHECK_INSTANCE_TYPE((obj), FENK_TYPE_ZOOM_MODEL))

typedef struct _FenkZoomModel FenkZoomModel;
typedef struct _FenkZoomModelClass {
  GObjectClass parent_class;
  /* Signal "zoomed" (old factor, new factor), after the factor changed. */
  void (*zoomed)(FenkZoomModel *model, gdouble old_factor, gdouble new_factor);
} FenkZoomModelClass;

#define FENK_ZOOM_MIN (1.0 / 256.0)
#define FENK_ZOOM_MAX 256.0

GType fenk_zoom_model_get_type(void);
FenkZoomModel *fenk_zoom_model_new(void);
/* Limits the factor to [min, max] within FENK_ZOOM_MIN to FENK_ZOOM_MAX;
 * min above max is refused. */
void fenk_zoom_model_set_range(FenkZoomModel *model, gdouble min, gdouble max);
void fenk_zoom_model_get_range(FenkZoomModel *model, gdouble *min, gdouble *max);
/* FENK_ZOOM_TO sets scale; the other types step from the current factor
 * (scale ignored). The result is kept within the range. */
void fenk_zoom_model_zoom(FenkZoomModel *model, FenkZoomType zoom_type, gdouble scale);
gdouble fenk_zoom_model_get_factor(FenkZoomModel *model);
/* The factor as a fraction numerator / denominator, both 1 to 256. */
void fenk_zoom_model_get_fraction(FenkZoomModel *model, gint *numerator, gint *denominator);
/* The factor after scale for a zoom type, without a model: the next preset
 * factor up or down, three presets for the "more" types, the limits for the
 * "max" types, scale itself (within the limits) for FENK_ZOOM_TO. */
gdouble fenk_zoom_model_zoom_step(FenkZoomType zoom_type, gdouble scale);

G_END_DECLS

#endif
