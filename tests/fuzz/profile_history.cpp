// The colour profile store's history text. Oracles: the profiles a text
// holds, written again and read back, are the same profiles; any profiles
// (names and labels cut from the input at NUL bytes) written and read back
// are the same, every name to the byte.
#include "fenkprofilehistory.h"

#include "fuzz_check.h"

#include <cstring>
#include <utility>
#include <vector>

namespace {

using Profiles = std::vector<std::pair<std::string, std::string>>;

Profiles profiles_of(GArray *array) {
  Profiles profiles;
  for (guint i = 0; array && i < array->len; i++) {
    const FenkProfileEntry &p = g_array_index(array, FenkProfileEntry, i);
    FUZZ_CHECK(p.filename && p.label && *p.filename &&
                   g_utf8_validate(p.label, -1, nullptr),
               "profile %u", i);
    profiles.emplace_back(p.filename, p.label);
  }
  return profiles;
}

// The profiles written as a history and read back.
Profiles round_trip(const Profiles &profiles, std::string *text) {
  std::vector<FenkProfileEntry> entries;
  for (const auto &p : profiles)
    entries.push_back({const_cast<gchar *>(p.first.c_str()), const_cast<gchar *>(p.second.c_str())});
  gchar *written = fenk_profile_history_format(entries.data(), entries.size());
  *text = written;
  GArray *read = fenk_profile_history_parse(written, strlen(written));
  g_free(written);
  FUZZ_CHECK(read, "a history written is no history: '%s'", fuzz_shown(*text).c_str());
  Profiles back = profiles_of(read);
  fenk_profile_history_free(read);
  return back;
}

std::string listed(const Profiles &profiles) {
  std::string text;
  for (const auto &p : profiles) text += "[" + fuzz_shown(p.first) + " | " + fuzz_shown(p.second) + "] ";
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const char *text = reinterpret_cast<const char *>(data);
  GArray *parsed = fenk_profile_history_parse(text, size);
  std::string written;
  if (parsed) {
    const Profiles profiles = profiles_of(parsed);
    fenk_profile_history_free(parsed);
    const Profiles back = round_trip(profiles, &written);
    FUZZ_CHECK(back == profiles, "read %s, written '%s', read back %s", listed(profiles).c_str(),
               fuzz_shown(written).c_str(), listed(back).c_str());
  }

  Profiles made;
  std::vector<std::string> fields;
  for (size_t i = 0, start = 0; i <= size; i++)
    if (i == size || data[i] == 0) {
      fields.emplace_back(text + start, i - start);
      start = i + 1;
    }
  for (size_t i = 0; i + 1 < fields.size(); i += 2) {
    if (fields[i].empty()) continue;  // no profile has an empty name
    gchar *label = g_utf8_make_valid(fields[i + 1].c_str(), -1);
    made.emplace_back(fields[i], label);
    g_free(label);
  }
  const Profiles back = round_trip(made, &written);
  FUZZ_CHECK(back == made, "wrote %s as '%s', read back %s", listed(made).c_str(),
             fuzz_shown(written).c_str(), listed(back).c_str());
  return 0;
}
