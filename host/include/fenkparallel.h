/* Row-parallel loops of the pixel paths (internal to the host widgets).
 * fenk_parallel_rows runs fn over [0, n_rows) in consecutive parts, one
 * per worker of a small pool kept for the process, and returns when all
 * are done. A buffer too small to pay for waking a worker runs on the
 * caller's thread alone, as does a call made while another one runs. */
#ifndef FENK_PARALLEL_H
#define FENK_PARALLEL_H

#include <glib.h>

G_BEGIN_DECLS

typedef void (*FenkRowsFunc)(gint first_row, gint end_row, gpointer data);

/* bytes_per_row: what one row costs to handle, in bytes touched at the
 * speed of a copy (a slower loop counts its bytes several times); it sets
 * how many parts are worth making. */
void fenk_parallel_rows(gint n_rows, gsize bytes_per_row, FenkRowsFunc fn, gpointer data);

/* How many parts a buffer of that many rows and bytes would be split into
 * (1: the caller's thread alone). */
gint fenk_parallel_parts(gint n_rows, gsize bytes_per_row);

/* The vector instructions the pixel paths may use, so that every path can
 * be tried on one machine: FENK_PIXEL_SIMD=0 none (the portable loops),
 * =ssse3 nothing beyond SSSE3, =avx2 nothing beyond AVX2; unset, whatever
 * the processor has. wide: AVX-512. */
gboolean fenk_pixel_simd_allowed(void);
gboolean fenk_pixel_avx2_allowed(void);
gboolean fenk_pixel_wide_simd_allowed(void);

G_END_DECLS

#endif
