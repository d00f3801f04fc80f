// libfenkcolor: the RGB and HSV colour records, their boxed types and the
// conversions between them.
#include "fenkcolor.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Does the arithmetic on FenkRGB and FenkHSV records: clamping, comparison with a tolerance,
// conversion both ways, and hex text in and out. Callers own the records and the functions fill
// them in place, while the boxed types copy them bytewise and release them with g_free. Setters
// and conversions store components as computed; only the clamp, hex output and luminance calls
// force values into range.
template <typename T>
gpointer record_copy(gpointer boxed) {
  return g_memdup2(boxed, sizeof(T));
}

double clamp01(double v) {
  // NaN maps to 0 so that a clamped record is always inside the range.
  if (!(v >= 0.0)) return 0.0;
  return v > 1.0 ? 1.0 : v;
}

int hex_digit(gchar c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads n_digits hex digits as one channel scaled to 0.0 .. 1.0.
bool hex_channel(const gchar *digits, int n_digits, double *value) {
  int v = 0;
  for (int i = 0; i < n_digits; i++) {
    int d = hex_digit(digits[i]);
    if (d < 0) return false;
    v = v * 16 + d;
  }
  // The largest value n_digits can hold, so full digits give exactly 1.0: "f" is 15/15 and "80" is
  // 128/255. Four digits reach 65535, which fits an int.
  int max = (1 << (4 * n_digits)) - 1;
  *value = static_cast<double>(v) / max;
  return true;
}

int to_byte(double v) {
  return static_cast<int>(std::lround(clamp01(v) * 255.0));
}

}  // namespace

extern "C" {

GType fenk_rgb_get_type(void) {
  static GType type = 0;
  // Lets one thread register the type while others wait; g_once_init_leave then publishes the
  // non-zero ID.
  if (g_once_init_enter(&type)) {
    GType t = g_boxed_type_register_static("FenkRGB", record_copy<FenkRGB>, g_free);
    g_once_init_leave(&type, t);
  }
  return type;
}

GType fenk_hsv_get_type(void) {
  static GType type = 0;
  if (g_once_init_enter(&type)) {
    GType t = g_boxed_type_register_static("FenkHSV", record_copy<FenkHSV>, g_free);
    g_once_init_leave(&type, t);
  }
  return type;
}

// Alpha keeps its old value, which fenk_rgb_parse_hex relies on too.
void fenk_rgb_set(FenkRGB *rgb, gdouble r, gdouble g, gdouble b) {
  g_return_if_fail(rgb != nullptr);
  rgb->r = r;
  rgb->g = g;
  rgb->b = b;
}

void fenk_rgba_set(FenkRGB *rgb, gdouble r, gdouble g, gdouble b, gdouble a) {
  g_return_if_fail(rgb != nullptr);
  rgb->r = r;
  rgb->g = g;
  rgb->b = b;
  rgb->a = a;
}

void fenk_rgb_clamp(FenkRGB *rgb) {
  g_return_if_fail(rgb != nullptr);
  rgb->r = clamp01(rgb->r);
  rgb->g = clamp01(rgb->g);
  rgb->b = clamp01(rgb->b);
  rgb->a = clamp01(rgb->a);
}

gboolean fenk_rgb_equal(const FenkRGB *a, const FenkRGB *b) {
  g_return_val_if_fail(a != nullptr && b != nullptr, FALSE);
  // An absolute tolerance per channel that absorbs rounding; a NaN component makes the records
  // unequal.
  constexpr double eps = 1e-6;
  return std::fabs(a->r - b->r) < eps && std::fabs(a->g - b->g) < eps &&
         std::fabs(a->b - b->b) < eps && std::fabs(a->a - b->a) < eps;
}

void fenk_hsv_set(FenkHSV *hsv, gdouble h, gdouble s, gdouble v) {
  g_return_if_fail(hsv != nullptr);
  hsv->h = h;
  hsv->s = s;
  hsv->v = v;
}

void fenk_rgb_to_hsv(const FenkRGB *rgb, FenkHSV *hsv) {
  g_return_if_fail(rgb != nullptr && hsv != nullptr);
  double max = std::max({rgb->r, rgb->g, rgb->b});
  double min = std::min({rgb->r, rgb->g, rgb->b});
  double delta = max - min;
  double h = 0.0;
  // A grey has no hue, so it keeps 0 and the division by delta is skipped.
  if (delta > 0.0) {
    if (max == rgb->r)
      h = (rgb->g - rgb->b) / delta;
    else if (max == rgb->g)
      h = 2.0 + (rgb->b - rgb->r) / delta;
    else
      h = 4.0 + (rgb->r - rgb->g) / delta;
    h /= 6.0;
    // Reds leaning to blue come out negative: (1, 0, 0.5) gives -0.5 / 6, about -0.083, which
    // wraps to about 0.917.
    if (h < 0.0) h += 1.0;
  }
  hsv->h = h;
  hsv->s = max > 0.0 ? delta / max : 0.0;
  hsv->v = max;
  hsv->a = rgb->a;
}

void fenk_hsv_to_rgb(const FenkHSV *hsv, FenkRGB *rgb) {
  g_return_if_fail(hsv != nullptr && rgb != nullptr);
  double v = hsv->v, s = hsv->s;
  double h = hsv->h - std::floor(hsv->h);  // hue wraps around
  // An infinite or NaN hue leaves NaN after the subtraction, and converting that to int would be
  // undefined.
  if (!std::isfinite(h)) h = 0.0;
  rgb->a = hsv->a;
  if (s <= 0.0) {
    rgb->r = rgb->g = rgb->b = v;
    return;
  }
  double sector = h * 6.0;
  // The modulo matters for a tiny negative hue, where the wrap can round up to 1.0: sector 6 then
  // becomes 0, the same red.
  int i = static_cast<int>(sector) % 6;
  double f = sector - std::floor(sector);
  // p is the lowest channel, q falls and t rises across the sector. With h 0.25, s 1 and v 1,
  // sector is 1.5, so case 1 with f 0.5 gives (0.5, 1, 0).
  double p = v * (1.0 - s);
  double q = v * (1.0 - s * f);
  double t = v * (1.0 - s * (1.0 - f));
  switch (i) {
    case 0: rgb->r = v; rgb->g = t; rgb->b = p; break;
    case 1: rgb->r = q; rgb->g = v; rgb->b = p; break;
    case 2: rgb->r = p; rgb->g = v; rgb->b = t; break;
    case 3: rgb->r = p; rgb->g = q; rgb->b = v; break;
    case 4: rgb->r = t; rgb->g = p; rgb->b = v; break;
    default: rgb->r = v; rgb->g = p; rgb->b = q; break;
  }
}

gboolean fenk_rgb_parse_hex(FenkRGB *rgb, const gchar *hex, gint len) {
  g_return_val_if_fail(rgb != nullptr, FALSE);
  if (!hex) return FALSE;
  // A negative len means NUL-terminated; otherwise len is an upper bound that counts a leading
  // '#', and reading still stops at a NUL.
  size_t n = len < 0 ? std::strlen(hex) : strnlen(hex, static_cast<size_t>(len));
  if (n > 0 && hex[0] == '#') {
    hex++;
    n--;
  }
  // 3, 6, 9 or 12 digits: one to four digits per channel.
  if (n == 0 || n % 3 != 0 || n > 12) return FALSE;
  int per = static_cast<int>(n / 3);
  // Parsed into locals first, so a bad digit in any channel leaves the caller's record untouched.
  double r, g, b;
  if (!hex_channel(hex, per, &r) || !hex_channel(hex + per, per, &g) ||
      !hex_channel(hex + 2 * per, per, &b))
    return FALSE;
  fenk_rgb_set(rgb, r, g, b);
  return TRUE;
}

gchar *fenk_rgb_to_hex(const FenkRGB *rgb) {
  g_return_val_if_fail(rgb != nullptr, nullptr);
  // Channels are clamped and rounded to the nearest byte, so 0.5 becomes 127.5, then 128, printed
  // as "80". There is no leading '#' and alpha is lost; the caller frees the string.
  return g_strdup_printf("%02x%02x%02x", to_byte(rgb->r), to_byte(rgb->g), to_byte(rgb->b));
}

gdouble fenk_rgb_luminance(const FenkRGB *rgb) {
  g_return_val_if_fail(rgb != nullptr, 0.0);
  // The weights add up to 1, so white gives 1.0; the clamp handles channels outside the range.
  return clamp01(0.2126 * rgb->r + 0.7152 * rgb->g + 0.0722 * rgb->b);
}

}  // extern "C"
