// The page selector's range text. Input: two bytes of page count, then the
// range text. Oracles: the normal form of what a text names lists its
// pages rising in the fewest parts and names the same pages again; any set
// of pages (the input's bits) printed and read again is the same set.
#include "fenkpagerange.h"

#include "fuzz_check.h"

#include <vector>

namespace {

std::vector<guint8> pages_of(const char *range, int n) {
  std::vector<guint8> pages(n, 7);  // 7: a flag the parser left unset
  fenk_page_range_parse(range, n, pages.data());
  return pages;
}

std::string listed(const std::vector<guint8> &pages) {
  std::string text;
  for (size_t i = 0; i < pages.size(); i++)
    if (pages[i]) text += std::to_string(i + 1) + " ";
  return text;
}

// "1-3,5,7-9": parts of one page or a run of two or more, each after the
// last by a gap of at least one page, all within 1 .. n.
void check_normal_form(const std::string &normal, int n) {
  long last = -1;  // the last page of the previous part
  for (size_t i = 0; i < normal.size();) {
    size_t end = normal.find(',', i);
    if (end == std::string::npos) end = normal.size();
    const std::string part = normal.substr(i, end - i);
    FUZZ_CHECK(part.find_first_not_of("0123456789-") == std::string::npos && !part.empty(),
               "part '%s' of '%s'", part.c_str(), normal.c_str());
    const size_t dash = part.find('-');
    const long first = std::stol(part.substr(0, dash));
    const long final = dash == std::string::npos ? first : std::stol(part.substr(dash + 1));
    FUZZ_CHECK(first >= 1 && final <= n && (dash == std::string::npos || first < final) &&
                   first > last + 1 && part[0] != '0',
               "part '%s' of '%s' (%d pages)", part.c_str(), normal.c_str(), n);
    last = final;
    i = end + 1;
    FUZZ_CHECK(end == normal.size() || i < normal.size(), "a trailing comma in '%s'",
               normal.c_str());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 2) return 0;
  const int n = (data[0] | data[1] << 8) % 1024;
  const std::string text = fuzz_text(data + 2, size - 2);
  const std::vector<guint8> pages = pages_of(text.c_str(), n);
  for (guint8 flag : pages) FUZZ_CHECK(flag == 0 || flag == 1, "flag %d", flag);
  gchar *normal = fenk_page_range_format(pages.data(), n);
  check_normal_form(normal, n);
  FUZZ_CHECK(pages_of(normal, n) == pages, "'%s' names %s; its normal form '%s' names %s",
             fuzz_shown(text).c_str(), listed(pages).c_str(), normal,
             listed(pages_of(normal, n)).c_str());
  g_free(normal);

  std::vector<guint8> set(n);
  for (int i = 0; i < n && size > 2; i++) set[i] = (data[2 + (i / 8) % (size - 2)] >> (i % 8)) & 1;
  gchar *printed = fenk_page_range_format(set.data(), n);
  check_normal_form(printed, n);
  FUZZ_CHECK(pages_of(printed, n) == set, "pages %s printed as '%s' read as %s",
             listed(set).c_str(), printed, listed(pages_of(printed, n)).c_str());
  g_free(printed);
  return 0;
}
