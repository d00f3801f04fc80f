/* Values typed into a size entry's field: "12.7", "3in", "100+50",
 * "1 in + 10 px". */
#ifndef FENK_SIZE_TEXT_H
#define FENK_SIZE_TEXT_H

#include <glib.h>

G_BEGIN_DECLS

typedef struct {
  const gchar *const *words; /* the unit's names (NULL-terminated), matched regardless of case */
  gdouble per_inch;          /* units per inch; 0 for pixels */
} FenkSizeTextUnit;

/* Reads text as a sum of terms joined by '+' or '-' (the first may carry a
 * sign), each a number in the locale's form (its decimal mark mark) or the
 * C form, optionally followed by a unit word: one of units, converted into
 * units[field_unit] through resolution (pixels per inch, above 0) where
 * one of the two is pixels. A term without a unit is in the field's unit.
 * With no units (n_units 0) only plain numbers are read. Stores the sum;
 * FALSE, with nothing stored, for any other text or a sum that is not
 * finite. */
gboolean fenk_size_text_parse(const gchar *text, const gchar *mark, const FenkSizeTextUnit *units,
                              gint n_units, gint field_unit, gdouble resolution, gdouble *value);

G_END_DECLS

#endif
