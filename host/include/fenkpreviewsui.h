/* libfenkui: previews of a drawable of the editor.
 *
 * Each takes the drawable handle (fenk_drawable_get) as its construct-only
 * property "drawable" and shows the drawable's own pixels until a plug-in
 * draws its result (draw_buffer, in the drawable's pixel type).
 *
 * FenkAspectPreview    the whole drawable, scaled down to fit the area.
 * FenkDrawablePreview  the drawable at 1:1, scrolled.
 * FenkZoomPreview      the drawable zoomed by a FenkZoomModel (property
 *                      "model"; one of its own when none is given).
 *
 * The handle is read only while constructing, and only once libfenk has
 * confirmed it as one of its live handles (any other value is refused with a
 * critical: the preview shows nothing); afterwards the previews reach the
 * pixels through the drawable's ID, so a handle that its owner detaches
 * early is never touched. A drawable deleted from the editor shows nothing.
 * "drawable" is write-only; its GValue type is FENK_TYPE_DRAWABLE_HANDLE, a
 * handle's address copied as is. */
#ifndef FENK_PREVIEWS_UI_H
#define FENK_PREVIEWS_UI_H

#include "fenkpreviews.h"

G_BEGIN_DECLS

typedef FenkDrawable FenkDrawableHandle;
#define FENK_TYPE_DRAWABLE_HANDLE (fenk_drawable_handle_get_type())
GType fenk_drawable_handle_get_type(void);

#define FENK_TYPE_ASPECT_PREVIEW (fenk_aspect_preview_get_type())
#define FENK_ASPECT_PREVIEW(obj) (G_TYPE_CHECK_INSTANCE_CAST((obj), FENK_TYPE_ASPECT_PREVIEW, FenkAspectPreview))
#define FENK_IS_ASPECT_PREVIEW(obj) (G_TYPE_CHECK_INSTANCE_TYPE((obj), FENK_TYPE_ASPECT_PREVIEW))

typedef struct _FenkAspectPreview FenkAspectPreview;
typedef struct _FenkAspectPreviewClass {
  FenkPreviewClass parent_class;
} FenkAspectPreviewClass;

GType fenk_aspect_preview_get_type(void);
GtkWidget *fenk_aspect_preview_new(FenkDrawable *drawable);
/* The drawable's ID, -1 when made without a drawable. */
gint32 fenk_aspect_preview_get_drawable_id(FenkAspectPreview *preview);

#define FENK_TYPE_DRAWABLE_PREVIEW (fenk_drawable_preview_get_type())
#define FENK_DRAWABLE_PREVIEW(obj) (G_TYPE_CHECK_INSTANCE_CAST((obj), FENK_TYPE_DRAWABLE_PREVIEW, FenkDrawablePreview))
#define FENK_IS_DRAWABLE_PREVIEW(obj) (G_TYPE_CHECK_INSTANCE_TYPE((obj), FENK_TYPE_DRAWABLE_PREVIEW))

typedef struct _FenkDrawablePreview FenkDrawablePreview;
typedef struct _FenkDrawablePreviewClass {
  FenkScrolledPreviewClass parent_class;
} FenkDrawablePreviewClass;

GType fenk_drawable_preview_get_type(void);
GtkWidget *fenk_drawable_preview_new(FenkDrawable *drawable);
gint32 fenk_drawable_preview_get_drawable_id(FenkDrawablePreview *preview);

#define FENK_TYPE_ZOOM_PREVIEW (fenk_zoom_preview_get_type())
#define FENK_ZOOM_PREVIEW(obj) (G_TYPE_CHECK_INSTANCE_CAST((obj), FENK_TYPE_ZOOM_PREVIEW, FenkZoomPreview))
#define FENK_IS_ZOOM_PREVIEW(obj) (G_TYPE_CHECK_INSTANCE_TYPE((obj), FENK_TYPE_ZOOM_PREVIEW))

typedef struct _FenkZoomPreview FenkZoomPreview;
typedef struct _FenkZoomPreviewClass {
  FenkScrolledPreviewClass parent_class;
} FenkZoomPreviewClass;

GType fenk_zoom_preview_get_type(void);
/* model may be NULL: the preview makes one of its own. */
GtkWidget *fenk_zoom_preview_new(FenkDrawable *drawable, FenkZoomModel *model);
FenkZoomModel *fenk_zoom_preview_get_model(FenkZoomPreview *preview);
gdouble fenk_zoom_preview_get_factor(FenkZoomPreview *preview);
gint32 fenk_zoom_preview_get_drawable_id(FenkZoomPreview *preview);
/* The visible area's pixels as the preview shows them, at the current zoom
 * and scroll position: *width x *height pixels of *bpp bytes, rows of
 * *width * *bpp bytes, newly allocated (g_free; NULL for an empty area).
 * FALSE, with nothing filled in, when the drawable has gone. */
gboolean fenk_zoom_preview_get_source(FenkZoomPreview *preview, guchar **pixels, gint *width,
                                      gint *height, gint *bpp);

G_END_DECLS

#endif
