// A size entry field's typed value: a number or a simple sum, with units.
#include "fenksizetext.h"

#include "fenknumbertext.h"

#include <cmath>
#include <cstring>

namespace {

// A typed value is short; a longer text is none.
constexpr gsize kMaxSizeText = 1024;

const gchar *skip_spaces(const gchar *p, const gchar *end) {
  while (p < end && g_ascii_isspace(*p)) p++;
  return p;
}

// number, given in units[from], in units[to].
double convert(double number, const FenkSizeTextUnit *units, gint from, gint to,
               double resolution) {
  // A number already in the field's unit is returned exactly as typed, with no rounding from a
  // trip through pixels.
  if (from == to) return number;
  const double from_per_inch = units[from].per_inch, to_per_inch = units[to].per_inch;
  // A per_inch of 0 marks pixels, the middle step of each conversion: at resolution 300, 1 in a
  // unit of 1 per inch gives 300 pixels, which in a unit of 25.4 per inch is 300 * 25.4 / 300 =
  // 25.4.
  const double pixels = from_per_inch == 0.0 ? number : number * resolution / from_per_inch;
  return to_per_inch == 0.0 ? pixels : pixels * to_per_inch / resolution;
}

}  // namespace

gboolean fenk_size_text_parse(const gchar *text, const gchar *mark, const FenkSizeTextUnit *units,
                              gint n_units, gint field_unit, gdouble resolution, gdouble *value) {
  if (!text) return FALSE;
  const gsize length = strlen(text);
  if (length > kMaxSizeText || !g_utf8_validate(text, length, nullptr)) return FALSE;
  // When the table, field_unit or resolution can't be used, plain numbers still parse, but a unit
  // word makes the whole text fail.
  const bool with_units = units && n_units > 0 && field_unit >= 0 && field_unit < n_units &&
                          resolution > 0.0 && std::isfinite(resolution);
  const gchar *p = skip_spaces(text, text + length), *end = text + length;
  double sum = 0.0;
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) {
    negative = *p++ == '-';
    p = skip_spaces(p, end);
  }
  for (;;) {
    double number = 0.0;
    const gsize n = fenk_number_scan_local(p, end - p, mark, FALSE, &number, nullptr);
    if (n == 0) return FALSE;
    p = skip_spaces(p + n, end);
    const gsize word = fenk_word_scan(p, end - p);
    if (word) {
      if (!with_units) return FALSE;
      gint unit = 0;
      while (unit < n_units && !fenk_word_is_one_of(p, word, units[unit].words)) unit++;
      if (unit == n_units) return FALSE;
      number = convert(number, units, unit, field_unit, resolution);
      p = skip_spaces(p + word, end);
    }
    // A term without a unit word counts as already in field_unit. The sign is applied after
    // conversion, term by term.
    sum += negative ? -number : number;
    if (p == end) break;
    if (*p != '+' && *p != '-') return FALSE;
    negative = *p++ == '-';
    p = skip_spaces(p, end);
  }
  // Large terms can add up to infinity. The caller's value is written on success alone, so a
  // failed parse leaves it as it was.
  if (!std::isfinite(sum)) return FALSE;
  *value = sum;
  return TRUE;
}
