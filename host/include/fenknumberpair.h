/* The text of a number pair entry: "4:3", "640x480", or a lone number (a
 * ratio to 1). */
#ifndef FENK_NUMBER_PAIR_H
#define FENK_NUMBER_PAIR_H

#include <glib.h>

G_BEGIN_DECLS

/* Reads text as "left<separator>right", a separator being any character of
 * separators, or as one number (right 1). Spaces may surround the numbers;
 * a number may carry a sign and an exponent, and is read in the locale's
 * form (its decimal mark mark) or the C form. A separator that is also a
 * decimal mark is taken as one last: under a comma mark, "2,5:1" is 2.5:1
 * and "2,5" is 2.5 (while separators are only decimal marks, they separate
 * and numbers take the other mark). A text that reads as two different
 * pairs at the same step, and numbers that are not finite, are refused:
 * FALSE, and left and right untouched. */
gboolean fenk_number_pair_parse(const gchar *text, const gchar *separators, const gchar *mark,
                                gdouble *left, gdouble *right);

/* The number shown for number: whole numbers as they are, fractions
 * rounded to three decimals. */
gdouble fenk_number_pair_shown(gdouble number);

/* The text shown for a pair, which reads back as the shown numbers: each
 * number as fenk_number_pair_shown gives it (trailing zeros dropped), in the
 * locale's form where the separator allows, joined by the first separator
 * that is no decimal mark; with simplify, whole numbers reduced (640x480
 * as 4x3). Free with g_free. */
gchar *fenk_number_pair_format(gdouble left, gdouble right, gboolean simplify,
                               const gchar *separators, const gchar *mark);

G_END_DECLS

#endif
