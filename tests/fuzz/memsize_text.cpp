// The memory size entry's typed sizes. Input: a byte choosing the unit
// shown and the locale's decimal mark, then the text. Oracles: a size
// read comes with the unit it was read in; any size (the input's first
// eight bytes) written exactly in any unit, with or without the unit's
// name, reads back as that size to the byte.
#include "fenkmemsizetext.h"

#include "fuzz_check.h"

#include <cstring>

namespace {

const gchar *const kNames[FENK_MEMSIZE_N_UNITS][2] = {
    {"bytes", nullptr}, {"KiB", nullptr}, {"MiB", nullptr}, {"GiB", nullptr}};
const gchar *const *const kWords[FENK_MEMSIZE_N_UNITS] = {kNames[0], kNames[1], kNames[2],
                                                         kNames[3]};

// size / 2**shift written out exactly: the whole part, then every digit
// of the fraction.
std::string exact(guint64 size, guint shift, const char *mark) {
  std::string text = std::to_string(size >> shift);
  guint64 rest = shift ? size & ((G_GUINT64_CONSTANT(1) << shift) - 1) : 0;
  if (rest) text += mark;
  while (rest) {
    const unsigned __int128 times_ten = static_cast<unsigned __int128>(rest) * 10;
    text += char('0' + int(times_ten >> shift));
    rest = guint64(times_ten & ((G_GUINT64_CONSTANT(1) << shift) - 1));
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 1) return 0;
  const guint shift = (data[0] % 4) * 10;
  const char *mark = (data[0] / 4) % 2 ? "," : ".";
  const std::string text = fuzz_text(data + 1, size - 1);
  guint64 bytes = 7;
  guint unit = 99;
  if (fenk_memsize_parse(text.c_str(), mark, shift, kWords, &bytes, &unit))
    FUZZ_CHECK(unit % 10 == 0 && unit <= 30, "'%s' read in the unit 2**%u",
               fuzz_shown(text).c_str(), unit);
  else
    FUZZ_CHECK(bytes == 7 && unit == 99, "'%s' refused, a size set", fuzz_shown(text).c_str());

  if (size >= 9) {
    guint64 wanted;
    memcpy(&wanted, data + 1, sizeof wanted);
    for (guint in = 0; in <= 30; in += 10) {
      const std::string written = exact(wanted, in, mark);
      for (const std::string &typed : {written, written + " " + kNames[in / 10][0]}) {
        guint64 back = 0;
        guint back_unit = 99;
        const guint given = typed == written ? in : shift;
        FUZZ_CHECK(fenk_memsize_parse(typed.c_str(), mark, given, kWords, &back, &back_unit) &&
                       back == wanted && back_unit == in,
                   "%" G_GUINT64_FORMAT " written as '%s' reads as %" G_GUINT64_FORMAT
                   " in the unit 2**%u",
                   wanted, typed.c_str(), back, back_unit);
      }
    }
  }
  return 0;
}
