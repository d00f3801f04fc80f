// The number pair entry's text: reading "left<separator>right" in the
// locale's form, and the text shown for a pair.
#include "fenknumberpair.h"

#include "fenknumbertext.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

// A typed pair is short; a longer text is no pair (and is not searched for
// splits, which take time by the square of its length).
constexpr gsize kMaxPairText = 1024;

// The decimal marks numbers are read with, and which separators are marks.
struct Marks {
  const gchar *mark = nullptr, *other = nullptr;  // either may be unused (nullptr)
  std::vector<std::string> separators;
  std::vector<bool> is_mark;  // per separator: it is also a decimal mark
};

std::vector<std::string> utf8_chars(const gchar *text) {
  std::vector<std::string> chars;
  if (!text || !g_utf8_validate(text, -1, nullptr)) return chars;
  for (const gchar *p = text; *p; p = g_utf8_next_char(p))
    chars.emplace_back(p, g_utf8_next_char(p) - p);
  return chars;
}

Marks marks_for(const gchar *separators, const gchar *locale_mark) {
  Marks m;
  m.separators = utf8_chars(separators);
  const std::string local = locale_mark && *locale_mark ? locale_mark : ".";
  bool all_marks = !m.separators.empty();
  for (const std::string &s : m.separators) {
    m.is_mark.push_back(s == "." || s == local);
    all_marks = all_marks && m.is_mark.back();
  }
  m.mark = locale_mark && *locale_mark ? locale_mark : ".";
  m.other = ".";
  if (all_marks) {
    // The separators separate; numbers take the marks that are none of them.
    auto used = [&](const gchar *mark) {
      for (const std::string &s : m.separators)
        if (s == mark) return true;
      return false;
    };
    if (used(m.mark)) m.mark = nullptr;
    if (used(m.other)) m.other = nullptr;
    m.is_mark.assign(m.separators.size(), false);
  }
  return m;
}

const gchar *skip_spaces(const gchar *p, const gchar *end) {
  while (p < end && g_ascii_isspace(*p)) p++;
  return p;
}

// The whole of [p, end) as one signed number, spaces around it allowed.
bool whole_number(const gchar *p, const gchar *end, const Marks &m, double *value) {
  p = skip_spaces(p, end);
  while (end > p && g_ascii_isspace(end[-1])) end--;
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  double number = 0.0;
  const gsize n = fenk_number_scan(p, end - p, m.mark, m.other, TRUE, &number, nullptr);
  if (n == 0 || p + n != end || !std::isfinite(number)) return false;
  *value = negative ? -number : number;
  return true;
}

struct Reading {
  double left, right;
};

// The readings that split text at a separator whose being a mark is as
// given.
std::vector<Reading> splits(const gchar *text, const gchar *end, const Marks &m, bool at_marks) {
  std::vector<Reading> found;
  for (const gchar *p = text; p < end; p = g_utf8_next_char(p)) {
    const gsize n = g_utf8_next_char(p) - p;
    for (size_t s = 0; s < m.separators.size(); s++) {
      if (m.is_mark[s] != at_marks || m.separators[s].size() != n ||
          memcmp(p, m.separators[s].data(), n) != 0)
        continue;
      Reading r;
      if (whole_number(text, p, m, &r.left) && whole_number(p + n, end, m, &r.right))
        found.push_back(r);
    }
  }
  return found;
}

// The one pair that readings name, if they name exactly one.
bool only_reading(const std::vector<Reading> &readings, double *left, double *right) {
  for (const Reading &r : readings)
    if (r.left != readings[0].left || r.right != readings[0].right) return false;
  *left = readings[0].left;
  *right = readings[0].right;
  return true;
}

void append_number(std::string &text, double number, const gchar *mark) {
  if (number == 0.0) number = 0.0;  // "-0" is no number to show
  gchar buffer[G_ASCII_DTOSTR_BUF_SIZE];
  if (number == std::floor(number) || !std::isfinite(number)) {
    // The shortest form that reads back as the same number.
    for (const char *format : {"%.15g", "%.16g", "%.17g"}) {
      g_ascii_formatd(buffer, sizeof buffer, format, number);
      if (!std::isfinite(number) || g_ascii_strtod(buffer, nullptr) == number) break;
    }
  } else {
    g_ascii_formatd(buffer, sizeof buffer, "%.3f", fenk_number_pair_shown(number));
    gchar *end = buffer + strlen(buffer);  // "1.500" as "1.5"
    while (end > buffer && end[-1] == '0') *--end = '\0';
    if (end > buffer && end[-1] == '.') *--end = '\0';
  }
  gchar *local = fenk_number_localize(buffer, mark);
  text += local;
  g_free(local);
}

}  // namespace

gboolean fenk_number_pair_parse(const gchar *text, const gchar *separators, const gchar *mark,
                                gdouble *left, gdouble *right) {
  if (!text) return FALSE;
  const gsize length = strlen(text);
  if (length > kMaxPairText || !g_utf8_validate(text, length, nullptr)) return FALSE;
  const gchar *end = text + length;
  const Marks m = marks_for(separators, mark);
  double a, b;
  std::vector<Reading> readings = splits(text, end, m, false);
  if (readings.empty() && whole_number(text, end, m, &a)) readings.push_back({a, 1.0});
  if (readings.empty()) readings = splits(text, end, m, true);
  if (readings.empty() || !only_reading(readings, &a, &b)) return FALSE;
  *left = a;
  *right = b;
  return TRUE;
}

gdouble fenk_number_pair_shown(gdouble number) {
  if (number == std::floor(number)) return number;
  const double rounded = std::round(number * 1000.0) / 1000.0;
  return std::isfinite(rounded) ? rounded : number;
}

gchar *fenk_number_pair_format(gdouble left, gdouble right, gboolean simplify,
                               const gchar *separators, const gchar *mark) {
  left = fenk_number_pair_shown(left);
  right = fenk_number_pair_shown(right);
  if (simplify && left == std::floor(left) && right == std::floor(right) &&
      std::fabs(left) < 1e15 && std::fabs(right) < 1e15 && left != 0 && right != 0) {
    long long a = std::llabs((long long)left), b = std::llabs((long long)right);
    while (b) {
      long long t = a % b;
      a = b;
      b = t;
    }
    left /= double(a);
    right /= double(a);
  }
  const Marks m = marks_for(separators, mark);
  std::string separator;
  for (size_t s = 0; s < m.separators.size() && separator.empty(); s++)
    if (!m.is_mark[s]) separator = m.separators[s];
  if (separator.empty()) separator = m.separators.empty() ? ":" : m.separators[0];
  // Shown with the locale's mark unless that one separates here.
  const gchar *shown_mark = m.mark ? m.mark : m.other ? m.other : ".";
  std::string text;
  append_number(text, left, shown_mark);
  text += separator;
  append_number(text, right, shown_mark);
  return g_strdup(text.c_str());
}
