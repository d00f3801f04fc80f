/* Integer results computed in a wider type and brought back into gint at
 * the nearer end: a point far outside a widget stays far outside, on the
 * side it was, where plain int arithmetic would overflow and wrap. */
#ifndef FENK_CLAMP_H
#define FENK_CLAMP_H

#include <glib.h>

#ifdef __cplusplus
#include <cmath>

inline gint fenk_int_from_wide(gint64 value) {
  return gint(CLAMP(value, gint64(G_MININT), gint64(G_MAXINT)));
}

/* A NaN (a division by a zero factor) gives 0. */
inline gint fenk_int_from_double(gdouble value) {
  if (std::isnan(value)) return 0;
  if (value <= gdouble(G_MININT)) return G_MININT;
  if (value >= gdouble(G_MAXINT)) return G_MAXINT;
  return gint(value);
}
#endif

#endif
