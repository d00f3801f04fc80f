/* Numbers as a user types and reads them: in the form of the locale
 * ("1,5" under German, as the toolkit's spin buttons show them) and in the
 * C form ("1.5"), which is always understood too. */
#ifndef FENK_NUMBER_TEXT_H
#define FENK_NUMBER_TEXT_H

#include <glib.h>

G_BEGIN_DECLS

/* The locale's decimal mark (LC_NUMERIC): ".", "," or another UTF-8 text,
 * kept by the library (not to be freed). */
const gchar *fenk_decimal_mark(void);

/* Reads an unsigned number at the start of text (at most length bytes):
 * digits with at most one decimal mark (either of the two marks; NULL for
 * none) and at least one digit, and, when exponent is set, an exponent such
 * as "e-3". Returns the bytes read, 0 when text starts with no number. With
 * digits_after set, the number of digits after the mark is stored there.
 * The usual marks are the locale's and '.': fenk_number_scan_local. */
gsize fenk_number_scan(const gchar *text, gsize length, const gchar *mark, const gchar *other_mark,
                       gboolean exponent, gdouble *value, guint *digits_after);
gsize fenk_number_scan_local(const gchar *text, gsize length, const gchar *mark,
                             gboolean exponent, gdouble *value, guint *digits_after);

/* c_number (a number printed in the C locale) with its '.' replaced by
 * mark. Free with g_free. */
gchar *fenk_number_localize(const gchar *c_number, const gchar *mark);

/* The bytes of the word (a run of letters) at the start of text, which
 * holds at most length bytes of valid UTF-8. */
gsize fenk_word_scan(const gchar *text, gsize length);
/* Whether the n bytes at word are one of words (NULL-terminated),
 * regardless of case. */
gboolean fenk_word_is_one_of(const gchar *word, gsize n, const gchar *const *words);

G_END_DECLS

#endif
