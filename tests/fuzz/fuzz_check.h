// What the text parsers' fuzz targets share: the entry point libFuzzer
// (or replay.cpp) calls, and the check of an oracle, which stops the run
// with the input's failure told.
#pragma once

#include <glib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

#define FUZZ_CHECK(condition, ...)                                         \
  do {                                                                     \
    if (!(condition)) {                                                    \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, \
                   #condition);                                            \
      std::fprintf(stderr, __VA_ARGS__);                                   \
      std::fputc('\n', stderr);                                            \
      std::abort();                                                        \
    }                                                                      \
  } while (0)

// The input's bytes as a text: everything up to a first NUL, as the
// parsers get C strings.
inline std::string fuzz_text(const uint8_t *data, size_t size) {
  return std::string(reinterpret_cast<const char *>(data), size).c_str();
}

// A text for a message: printable as it is, other bytes as \xNN.
inline std::string fuzz_shown(const std::string &text) {
  std::string shown;
  for (unsigned char c : text) {
    if (c >= 0x20 && c < 0x7f && c != '\\') {
      shown += char(c);
    } else {
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\x%02x", c);
      shown += escape;
    }
  }
  return shown;
}
