// Numbers in the locale's form and in the C form.
#include "fenknumbertext.h"

#include <clocale>
#include <cstring>
#include <string>

// Finds where a number or a word ends in UTF-8 text and returns its length in bytes, so that a
// parser can step through a text piece by piece. A number is rewritten with "." as its mark and
// converted by g_ascii_strtod, so the value read doesn't depend on the process locale; only the
// default mark comes from localeconv. Localizing goes the other way, from the C form to a given
// mark.
const gchar *fenk_decimal_mark(void) {
  const char *mark = localeconv()->decimal_point;
  return mark && *mark ? mark : ".";
}

static gsize mark_at(const gchar *text, gsize left, const gchar *mark) {
  const size_t n = mark ? strlen(mark) : 0;
  return n && left >= n && memcmp(text, mark, n) == 0 ? n : 0;
}

// Reads no sign. When no digit is found it returns 0 and leaves value and digits_after untouched.
// With mark "," the text "1,50 m" gives 4 bytes, value 1.5 and digits_after 2.
gsize fenk_number_scan(const gchar *text, gsize length, const gchar *mark, const gchar *other_mark,
                       gboolean exponent, gdouble *value, guint *digits_after) {
  std::string c_form;  // the number as g_ascii_strtod reads it
  gsize i = 0;
  guint before = 0, after = 0;
  bool seen_mark = false;
  while (i < length) {
    if (g_ascii_isdigit(text[i])) {
      c_form += text[i++];
      (seen_mark ? after : before)++;
      continue;
    }
    // A second mark ends the number: "1.2.3" is read as "1.2".
    if (seen_mark) break;
    gsize n = mark_at(text + i, length - i, mark);
    if (!n) n = mark_at(text + i, length - i, other_mark);
    if (!n) break;
    c_form += '.';
    seen_mark = true;
    i += n;
  }
  if (before + after == 0) return 0;
  // A mark that no digit follows belongs to the number ("5." is 5), as in C.
  if (exponent && i < length && (text[i] == 'e' || text[i] == 'E')) {
    // The exponent is tried on j and power, so i and c_form stay as they were unless a digit
    // follows.
    gsize j = i + 1;
    std::string power = "e";
    if (j < length && (text[j] == '+' || text[j] == '-')) power += text[j++];
    const gsize first_digit = j;
    while (j < length && g_ascii_isdigit(text[j])) power += text[j++];
    if (j > first_digit) {  // "2e" is 2 followed by an "e"
      c_form += power;
      i = j;
    }
  }
  if (value) *value = g_ascii_strtod(c_form.c_str(), nullptr);
  if (digits_after) *digits_after = after;
  return i;
}

gsize fenk_number_scan_local(const gchar *text, gsize length, const gchar *mark,
                             gboolean exponent, gdouble *value, guint *digits_after) {
  return fenk_number_scan(text, length, mark, ".", exponent, value, digits_after);
}

gchar *fenk_number_localize(const gchar *c_number, const gchar *mark) {
  const gchar *point = strchr(c_number, '.');
  if (!point || !mark || strcmp(mark, ".") == 0) return g_strdup(c_number);
  return g_strconcat(std::string(c_number, point - c_number).c_str(), mark, point + 1, nullptr);
}

gsize fenk_word_scan(const gchar *text, gsize length) {
  const gchar *p = text, *end = text + length;
  while (p < end && g_unichar_isalpha(g_utf8_get_char(p))) p = g_utf8_next_char(p);
  return p - text;
}

// A word as compared: the same letters composed alike, in one case.
static gchar *folded(const gchar *word, gssize n) {
  gchar *normal = g_utf8_normalize(word, n, G_NORMALIZE_DEFAULT_COMPOSE);
  gchar *fold = normal ? g_utf8_casefold(normal, -1) : nullptr;
  g_free(normal);
  return fold;
}

gboolean fenk_word_is_one_of(const gchar *word, gsize n, const gchar *const *words) {
  if (n == 0 || !words) return FALSE;
  // An invalid word folds to nullptr and matches nothing; words must end with a nullptr.
  gchar *typed = folded(word, gssize(n));
  bool found = false;
  for (; typed && *words && !found; words++) {
    gchar *known = folded(*words, -1);
    found = known && strcmp(typed, known) == 0;
    g_free(known);
  }
  g_free(typed);
  return found;
}
