// A size entry field's typed value. Input: a byte choosing the field's
// unit, whether units are read, the resolution and the locale's decimal
// mark, a byte of digits shown, then the text. Oracles: a value read is
// finite; the value as the field shows it (to its digits) reads back as
// exactly that number; the value written in every unit, with the unit's
// name, reads back as the value.
#include "fenksizetext.h"

#include "fuzz_check.h"

#include "fenknumbertext.h"

#include <cmath>

namespace {

const gchar *const kWords[][3] = {{"px", "pixels", nullptr},  {"in", "inches", nullptr},
                                  {"mm", "millimetres", nullptr}, {"pt", "points", nullptr},
                                  {"pc", "picas", nullptr}};
const FenkSizeTextUnit kUnits[] = {{kWords[0], 0.0}, {kWords[1], 1.0}, {kWords[2], 25.4},
                                   {kWords[3], 72.0}, {kWords[4], 6.0}};
const double kResolutions[] = {72.0, 300.0, 0.005, 1048576.0};

double in_unit(double value, int from, int to, double resolution) {
  const double pixels = kUnits[from].per_inch == 0.0 ? value : value * resolution / kUnits[from].per_inch;
  return kUnits[to].per_inch == 0.0 ? pixels : pixels * kUnits[to].per_inch / resolution;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 2) return 0;
  const int unit = data[0] % 5;
  const bool with_units = (data[0] / 5) % 2;
  const double resolution = kResolutions[(data[0] / 10) % 4];
  const char *mark = (data[0] / 40) % 2 ? "," : ".";
  const int digits = data[1] % 4;
  const std::string text = fuzz_text(data + 2, size - 2);
  const int n_units = with_units ? 5 : 0;
  double value = NAN;
  if (!fenk_size_text_parse(text.c_str(), mark, kUnits, n_units, unit, resolution, &value)) {
    FUZZ_CHECK(std::isnan(value), "'%s' refused, a value set", fuzz_shown(text).c_str());
    return 0;
  }
  FUZZ_CHECK(std::isfinite(value), "'%s' reads as %g", fuzz_shown(text).c_str(), value);

  // As a spin button shows it (in the C library's form, the locale's mark
  // put in): read back, the same number.
  gchar *c_shown = g_strdup_printf("%.*f", digits, value);
  gchar *shown = fenk_number_localize(c_shown, mark);
  double again = NAN;
  FUZZ_CHECK(fenk_size_text_parse(shown, mark, kUnits, n_units, unit, resolution, &again) &&
                 again == g_ascii_strtod(c_shown, nullptr),
             "'%s' reads as %.17g, shown as '%s', which reads as %.17g", fuzz_shown(text).c_str(),
             value, shown, again);
  g_free(shown);
  g_free(c_shown);

  for (int other = 0; with_units && other < 5; other++) {
    const double there = in_unit(value, unit, other, resolution);
    if (!std::isfinite(there)) continue;
    gchar buffer[G_ASCII_DTOSTR_BUF_SIZE];
    g_ascii_formatd(buffer, sizeof buffer, "%.17g", there);
    if (strchr(buffer, 'e')) continue;  // no exponents are typed
    gchar *local = fenk_number_localize(buffer, mark);
    gchar *typed = g_strdup_printf("%s %s", local, kWords[other][other % 2]);
    double back = NAN;
    FUZZ_CHECK(fenk_size_text_parse(typed, mark, kUnits, n_units, unit, resolution, &back) &&
                   std::fabs(back - value) <= 1e-9 * std::fabs(value) + 1e-300,
               "%.17g written as '%s' reads as %.17g", value, typed, back);
    g_free(typed);
    g_free(local);
  }
  return 0;
}
