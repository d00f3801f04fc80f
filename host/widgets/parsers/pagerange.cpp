// The page selector's range text: parsing what a user typed, and the
// normal form it is shown in.
#include "fenkpagerange.h"

#include <algorithm>
#include <string>
#include <utility>

// Turns text such as "1-3,7" into one byte per page and back. Parsing marks the pages of each part
// it can read and skips the rest, so parts may overlap or come in any order; formatting walks the
// marks once, so its text is ascending and joined into runs. Pages count from 1 in the text and
// from 0 in the array.
static std::string trimmed(const std::string &text) {
  size_t first = text.find_first_not_of(" \t"), last = text.find_last_not_of(" \t");
  return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

// A page number as users write it (from 1); false for anything else.
static bool parse_page_number(const std::string &text, gint64 *number) {
  std::string digits = trimmed(text);
  // g_ascii_strtoll by itself would take a sign, and would read an empty text as 0.
  if (digits.empty() || !g_ascii_isdigit(digits[0])) return false;
  gchar *end;
  *number = g_ascii_strtoll(digits.c_str(), &end, 10);
  return !*end;
}

void fenk_page_range_parse(const gchar *range, gint count, guint8 *wanted) {
  if (count <= 0) return;
  std::fill(wanted, wanted + count, 0);
  if (!range) return;
  gchar **parts = g_strsplit(range, ",", -1);
  for (gchar **part = parts; *part; part++) {
    std::string text(*part);
    gint64 first, last;
    size_t dash = text.find('-');
    if (dash == std::string::npos) {
      if (!parse_page_number(text, &first)) continue;
      last = first;
    } else {
      // With 10 pages, "-3" is 1 to 3 and "8-" is 8 to 10.
      std::string left = trimmed(text.substr(0, dash)), right = trimmed(text.substr(dash + 1));
      bool open_left = left.empty(), open_right = right.empty();
      if (open_left && open_right) continue;
      if (!open_left && !parse_page_number(left, &first)) continue;
      if (!open_right && !parse_page_number(right, &last)) continue;
      if (open_left) first = 1;
      if (open_right) last = count;
    }
    if (first > last) std::swap(first, last);
    // Clamping both ends first keeps the index inside wanted and the loop within count steps,
    // however large the typed numbers are.
    for (gint64 page = std::max<gint64>(first, 1); page <= std::min<gint64>(last, count); page++)
      wanted[page - 1] = true;
  }
  g_strfreev(parts);
}

gchar *fenk_page_range_format(const guint8 *selected, gint count) {
  GString *range = g_string_new(nullptr);
  for (gint i = 0; i < count; i++) {
    if (!selected[i]) continue;
    gint last = i;
    while (last + 1 < count && selected[last + 1]) last++;
    if (range->len) g_string_append_c(range, ',');
    if (last == i)
      g_string_append_printf(range, "%d", i + 1);
    else
      g_string_append_printf(range, "%d-%d", i + 1, last + 1);
    // The loop's own step then goes past the run.
    i = last;
  }
  return g_string_free(range, FALSE);
}
