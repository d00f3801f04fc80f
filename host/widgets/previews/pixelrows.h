/* The preview area's pixel kernels (internal to the host widgets): a row
 * (or a run of rows that follow each other) of one image type into RGBA,
 * four bytes a pixel. Each reads exactly its pixels and writes exactly
 * width * 4 bytes; exported so that the tests call them directly. */
#ifndef FENK_PIXEL_ROWS_H
#define FENK_PIXEL_ROWS_H

#include "fenk.h"

G_BEGIN_DECLS

/* RGB, alpha made opaque. */
void fenk_rgb_row_to_rgba(const guchar *src, guchar *dest, gint width);
/* RGBA as it is: a copy. */
void fenk_copy_rgba_pixels(guchar *dest, const guchar *src, gsize n_pixels);
/* Gray, gray with alpha, indexed and indexed with alpha (bpp 1 or 2): an
 * index beyond num_colors of colormap (three bytes a colour) is black. */
void fenk_other_row_to_rgba(FenkImageType type, gint bpp, const guchar *colormap,
                            gint num_colors, const guchar *src, guchar *dest, gint width);

G_END_DECLS

#endif
