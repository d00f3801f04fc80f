// The colour profile store's history text.
#include "fenkprofilehistory.h"

#include <cstring>
#include <string>

namespace {

// Reads and writes a list of filename and label pairs as text: this header, then a line per entry
// with its two escaped fields parted by a tab. Escaping leaves no raw tab or newline inside a
// field, so the parser can split at them before it unescapes. Parsing is all or nothing: a wrong
// header or one bad line frees what was read and gives nullptr.
const char history_header[] = "# fenk colour profile history 1";

// The field as written, unescaped; false for an escape that names a NUL
// or no byte (which g_strescape never writes).
bool unescape(const gchar *field, std::string *out) {
  out->clear();
  for (const gchar *p = field; *p;) {
    if (*p != '\\') {
      *out += *p++;
      continue;
    }
    const gchar next = p[1];
    if (next >= '0' && next <= '7') {
      int value = 0, digits = 0;
      // Takes at most three octal digits: "\303" is 3*64 + 0*8 + 3 = 195. Three digits can reach
      // 511, hence the check against 0xff.
      for (p++; digits < 3 && *p >= '0' && *p <= '7'; p++, digits++) value = value * 8 + (*p - '0');
      if (value == 0 || value > 0xff) return false;
      *out += char(value);
      continue;
    }
    char named = 0;
    switch (next) {
      case 'b': named = '\b'; break;
      case 'f': named = '\f'; break;
      case 'n': named = '\n'; break;
      case 'r': named = '\r'; break;
      case 't': named = '\t'; break;
      case 'v': named = '\v'; break;
      case '\\': named = '\\'; break;
      case '"': named = '"'; break;
    }
    if (named) {
      *out += named;
      p += 2;
    } else {
      *out += *p++;  // a backslash of its own ("C:\q", or one at the end)
    }
  }
  return true;
}

}  // namespace

// g_array_free releases the entries but not the strings they point to, so those go first.
void fenk_profile_history_free(GArray *profiles) {
  if (!profiles) return;
  for (guint i = 0; i < profiles->len; i++) {
    g_free(g_array_index(profiles, FenkProfileEntry, i).filename);
    g_free(g_array_index(profiles, FenkProfileEntry, i).label);
  }
  g_array_free(profiles, TRUE);
}

GArray *fenk_profile_history_parse(const gchar *text, gsize length) {
  // g_strndup stops at a NUL, so without this check the text would be cut there unnoticed.
  if (!text || memchr(text, '\0', length)) return nullptr;
  gchar *copy = g_strndup(text, length);
  gchar **lines = g_strsplit(copy, "\n", -1);
  g_free(copy);
  GArray *profiles = g_array_new(FALSE, FALSE, sizeof(FenkProfileEntry));
  bool ok = lines[0] && strcmp(lines[0], history_header) == 0;
  std::string filename, label;
  for (int i = 1; ok && lines[i]; i++) {
    if (!lines[i][0]) continue;  // the final newline, or a blank line
    // The limit of 3 lets a surplus tab show up as a third field, which fails the count below.
    gchar **fields = g_strsplit(lines[i], "\t", 3);
    // An empty label passes, an empty filename doesn't; only the label must be UTF-8.
    ok = g_strv_length(fields) == 2 && unescape(fields[0], &filename) &&
         unescape(fields[1], &label) && !filename.empty() &&
         g_utf8_validate(label.data(), label.size(), nullptr);
    if (ok) {
      FenkProfileEntry p = {g_strdup(filename.c_str()), g_strdup(label.c_str())};
      g_array_append_val(profiles, p);
    }
    g_strfreev(fields);
  }
  g_strfreev(lines);
  if (!ok) {
    fenk_profile_history_free(profiles);
    return nullptr;
  }
  return profiles;
}

gchar *fenk_profile_history_format(const FenkProfileEntry *profiles, guint n) {
  GString *text = g_string_new(history_header);
  g_string_append_c(text, '\n');
  for (guint i = 0; i < n; i++) {
    gchar *f = g_strescape(profiles[i].filename ? profiles[i].filename : "", nullptr);
    gchar *l = g_strescape(profiles[i].label ? profiles[i].label : "", nullptr);
    g_string_append_printf(text, "%s\t%s\n", f, l);
    g_free(f);
    g_free(l);
  }
  return g_string_free(text, FALSE);
}
