// The colour hex entry's typed text: hex, or a colour the toolkit names.
// Oracles: a colour read has channels from 0 to 1; its hex, read again,
// gives the same hex, each channel a byte's value; any three bytes written
// as hex read back as those bytes.
#include "fenkcolortext.h"

#include "fuzz_check.h"

#include <cmath>

namespace {

bool in_range(double v) { return std::isfinite(v) && v >= 0.0 && v <= 1.0; }

void check_hex_reads_back(const gchar *hex, const std::string &from) {
  FenkRGB again = {0, 0, 0, 0};
  FUZZ_CHECK(fenk_color_hex_entry_parse(hex, &again), "'%s' (from '%s') is no colour", hex,
             fuzz_shown(from).c_str());
  gchar *hex_again = fenk_rgb_to_hex(&again);
  FUZZ_CHECK(g_strcmp0(hex, hex_again) == 0, "'%s' reads as '%s'", hex, hex_again);
  g_free(hex_again);
  for (double v : {again.r, again.g, again.b})
    FUZZ_CHECK(std::round(v * 255.0) == v * 255.0, "'%s' gives the channel %.17g", hex, v);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string text = fuzz_text(data, size);
  FenkRGB colour = {-1.0, -1.0, -1.0, 0.5};
  if (fenk_color_hex_entry_parse(text.c_str(), &colour)) {
    FUZZ_CHECK(in_range(colour.r) && in_range(colour.g) && in_range(colour.b) && colour.a == 0.5,
               "'%s' gives %g %g %g %g", fuzz_shown(text).c_str(), colour.r, colour.g, colour.b,
               colour.a);
    gchar *hex = fenk_rgb_to_hex(&colour);
    check_hex_reads_back(hex, text);
    g_free(hex);
  } else {
    FUZZ_CHECK(colour.r == -1.0 && colour.g == -1.0 && colour.b == -1.0,
               "'%s' refused, the colour changed", fuzz_shown(text).c_str());
  }
  if (size >= 3) {
    gchar *hex = g_strdup_printf("%02x%02x%02x", data[0], data[1], data[2]);
    check_hex_reads_back(hex, hex);
    g_free(hex);
  }
  return 0;
}
