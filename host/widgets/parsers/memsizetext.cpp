// The memory size entry's typed sizes, read exactly into bytes.
#include "fenkmemsizetext.h"

#include "fenknumbertext.h"

#include <cstring>
#include <initializer_list>

namespace {

// A fraction is read to this many decimals: far below a byte of a GiB.
constexpr int kFractionDigits = 19;

const gchar *skip_spaces(const gchar *p, const gchar *end) {
  while (p < end && g_ascii_isspace(*p)) p++;
  return p;
}

// The mark at p, if one of the two is there.
gsize mark_length(const gchar *p, const gchar *end, const gchar *mark) {
  for (const gchar *m : {mark, "."}) {
    const size_t n = m ? strlen(m) : 0;
    if (n && size_t(end - p) >= n && memcmp(p, m, n) == 0) return n;
  }
  return 0;
}

}  // namespace

gboolean fenk_memsize_parse(const gchar *text, const gchar *mark, guint shift,
                            const gchar *const *const unit_words[FENK_MEMSIZE_N_UNITS],
                            guint64 *bytes, guint *unit_shift) {
  if (!text || shift > 10 * (FENK_MEMSIZE_N_UNITS - 1) || shift % 10) return FALSE;
  const gsize length = strlen(text);
  if (!g_utf8_validate(text, length, nullptr)) return FALSE;
  const gchar *p = skip_spaces(text, text + length), *end = text + length;
  // The digits themselves, whole part and fraction, for an exact size;
  // fenk_number_scan only finds where the number ends.
  const gsize n = fenk_number_scan_local(p, end - p, mark, FALSE, nullptr, nullptr);
  if (n == 0) return FALSE;
  const gchar *number_end = p + n;
  unsigned __int128 whole = 0;
  bool saturated = false;
  guint64 fraction = 0;
  int fraction_digits = 0;
  bool fraction_nonzero = false;
  bool after_mark = false;
  for (const gchar *q = p; q < number_end;) {
    if (!g_ascii_isdigit(*q)) {
      const gsize skip = mark_length(q, number_end, mark);
      q += skip ? skip : 1;
      after_mark = true;
      continue;
    }
    const int digit = *q++ - '0';
    if (!after_mark) {
      whole = whole * 10 + digit;
      if (whole > G_MAXUINT64) {
        saturated = true;
        whole = G_MAXUINT64;
      }
    } else {
      fraction_nonzero = fraction_nonzero || digit;
      if (fraction_digits < kFractionDigits) {
        fraction = fraction * 10 + digit;
        fraction_digits++;
      }
    }
  }
  p = skip_spaces(number_end, end);
  guint unit = shift;
  const gsize word = fenk_word_scan(p, end - p);
  if (word) {
    int k = 0;
    while (k < FENK_MEMSIZE_N_UNITS && !fenk_word_is_one_of(p, word, unit_words[k])) k++;
    if (k == FENK_MEMSIZE_N_UNITS) return FALSE;
    unit = guint(k) * 10;
    p = skip_spaces(p + word, end);
  }
  if (p != end) return FALSE;
  if (unit == 0 && fraction_nonzero) return FALSE;  // no fraction of a byte
  unsigned __int128 size = saturated ? G_MAXUINT64 : whole << unit;
  if (fraction_digits > 0) {
    unsigned __int128 scale = 1;
    for (int i = 0; i < fraction_digits; i++) scale *= 10;
    const unsigned __int128 scaled = static_cast<unsigned __int128>(fraction) << unit;
    size += (scaled + scale / 2) / scale;  // to the nearest byte, halves up
  }
  *bytes = size > G_MAXUINT64 ? G_MAXUINT64 : guint64(size);
  if (unit_shift) *unit_shift = unit;
  return TRUE;
}
