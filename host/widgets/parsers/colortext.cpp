// The colour hex entry's typed text: hex, or a colour the toolkit names.
#include "fenkcolortext.h"

#include <gdk/gdk.h>

// Hex first, so that "abc" stays a hex colour; then the toolkit's names.
gboolean fenk_color_hex_entry_parse(const gchar *text, FenkRGB *parsed) {
  g_return_val_if_fail(parsed != nullptr, FALSE);
  gchar *stripped = g_strstrip(g_strdup(text ? text : ""));
  GdkRGBA rgba;
  bool known = fenk_rgb_parse_hex(parsed, stripped, -1);
  if (!known && *stripped && gdk_rgba_parse(&rgba, stripped)) {
    fenk_rgb_set(parsed, rgba.red, rgba.green, rgba.blue);
    known = true;
  }
  g_free(stripped);
  return known;
}
