// The number pair entry's text. Input: a byte choosing the separators and
// the locale's decimal mark, then the text. Oracles: a pair read is
// finite; the text shown for it reads back as the numbers shown (and, with
// simplification, as the same ratio of whole numbers); the same for any
// pair of doubles (the input's first sixteen bytes).
#include "fenknumberpair.h"

#include "fuzz_check.h"

#include <cmath>
#include <cstring>

namespace {

struct Setting {
  const char *separators, *mark;
};
const Setting kSettings[] = {
    {":x,/", "."}, {":x,/", ","}, {",", ","}, {":", ","}, {"x", "."},
    {"\u00d7:", "\u066b"}, {"/", "."}, {",x", "."}, {"-", "."}, {"+", ","},
};

void check_shown_reads_back(double left, double right, const Setting &s, const std::string &from) {
  const double want_left = fenk_number_pair_shown(left), want_right = fenk_number_pair_shown(right);
  for (gboolean simplify : {gboolean(FALSE), gboolean(TRUE)}) {
    gchar *shown = fenk_number_pair_format(left, right, simplify, s.separators, s.mark);
    double a = NAN, b = NAN;
    FUZZ_CHECK(fenk_number_pair_parse(shown, s.separators, s.mark, &a, &b),
               "%.17g, %.17g (from '%s') shown as '%s' does not read back (separators '%s', mark '%s')",
               left, right, fuzz_shown(from).c_str(), shown, s.separators, s.mark);
    if (!simplify) {
      FUZZ_CHECK(a == want_left && b == want_right,
                 "%.17g, %.17g shown as '%s' reads as %.17g, %.17g (separators '%s', mark '%s')",
                 left, right, shown, a, b, s.separators, s.mark);
    } else if (a != want_left || b != want_right) {
      // Reduced: the same ratio of whole numbers.
      const bool whole = a == std::floor(a) && b == std::floor(b) && std::fabs(a) < 1e15 &&
                         std::fabs(b) < 1e15 && want_left == std::floor(want_left) &&
                         want_right == std::floor(want_right) && std::fabs(want_left) < 1e15 &&
                         std::fabs(want_right) < 1e15;
      FUZZ_CHECK(whole && static_cast<__int128>(a) * static_cast<__int128>(want_right) ==
                              static_cast<__int128>(b) * static_cast<__int128>(want_left),
                 "%.17g, %.17g simplified as '%s'", left, right, shown);
    }
    g_free(shown);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 1) return 0;
  const Setting &s = kSettings[data[0] % G_N_ELEMENTS(kSettings)];
  const std::string text = fuzz_text(data + 1, size - 1);
  double left = NAN, right = NAN;
  if (fenk_number_pair_parse(text.c_str(), s.separators, s.mark, &left, &right)) {
    FUZZ_CHECK(std::isfinite(left) && std::isfinite(right), "'%s' reads as %g, %g",
               fuzz_shown(text).c_str(), left, right);
    check_shown_reads_back(left, right, s, text);
  } else {
    FUZZ_CHECK(std::isnan(left) && std::isnan(right), "'%s' refused, the numbers set",
               fuzz_shown(text).c_str());
  }
  if (size >= 17) {
    double pair[2];
    memcpy(pair, data + 1, sizeof pair);
    if (std::isfinite(pair[0]) && std::isfinite(pair[1]))
      check_shown_reads_back(pair[0], pair[1], s, "the input's bytes");
  }
  return 0;
}
