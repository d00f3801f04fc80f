/* libfenkcolor: the editor's colour records. */
#ifndef FENK_COLOR_H
#define FENK_COLOR_H

#include <glib-object.h>

G_BEGIN_DECLS

typedef struct _FenkRGB {
  gdouble r, g, b, a; /* each 0.0 to 1.0 */
} FenkRGB;

typedef struct _FenkHSV {
  gdouble h, s, v, a; /* each 0.0 to 1.0 */
} FenkHSV;

#define FENK_TYPE_RGB (fenk_rgb_get_type())
#define FENK_TYPE_HSV (fenk_hsv_get_type())

GType fenk_rgb_get_type(void);
GType fenk_hsv_get_type(void);

void fenk_rgb_set(FenkRGB *rgb, gdouble r, gdouble g, gdouble b);
void fenk_rgba_set(FenkRGB *rgb, gdouble r, gdouble g, gdouble b, gdouble a);
void fenk_rgb_clamp(FenkRGB *rgb);
gboolean fenk_rgb_equal(const FenkRGB *a, const FenkRGB *b);
void fenk_hsv_set(FenkHSV *hsv, gdouble h, gdouble s, gdouble v);
void fenk_rgb_to_hsv(const FenkRGB *rgb, FenkHSV *hsv);
void fenk_hsv_to_rgb(const FenkHSV *hsv, FenkRGB *rgb);
/* Parses "#rgb", "#rrggbb", "rrggbb" and the like; FALSE leaves rgb unchanged. */
gboolean fenk_rgb_parse_hex(FenkRGB *rgb, const gchar *hex, gint len);
/* "rrggbb" in lower case, newly allocated (g_free it). */
gchar *fenk_rgb_to_hex(const FenkRGB *rgb);
/* Luminance-weighted intensity, 0.0 to 1.0. */
gdouble fenk_rgb_luminance(const FenkRGB *rgb);

G_END_DECLS

#endif
