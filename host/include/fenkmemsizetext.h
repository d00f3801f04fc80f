/* Sizes typed into a memory size entry: "512", "0.5", "1,5 GiB". */
#ifndef FENK_MEMSIZE_TEXT_H
#define FENK_MEMSIZE_TEXT_H

#include <glib.h>

G_BEGIN_DECLS

/* The units are 2**(10*k) bytes for k = 0 .. 3; unit_words[k] lists the
 * words that name unit k (NULL-terminated), matched regardless of case. */
#define FENK_MEMSIZE_N_UNITS 4

/* Reads text as a size: a number in the locale's form (its decimal mark
 * mark) or the C form, with no sign, optionally followed by a unit word
 * (else the unit 2**shift); spaces may surround both. The size is exact: a
 * fraction (read to 19 decimals) of a unit is rounded to the nearest byte,
 * but a number of bytes must be whole; a size past 2**64 - 1 bytes is
 * 2**64 - 1. Stores the bytes and the unit's shift (the one typed, else
 * shift). FALSE, with nothing stored, for any other text. */
gboolean fenk_memsize_parse(const gchar *text, const gchar *mark, guint shift,
                            const gchar *const *const unit_words[FENK_MEMSIZE_N_UNITS],
                            guint64 *bytes, guint *unit_shift);

G_END_DECLS

#endif
