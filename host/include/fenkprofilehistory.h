/* The text of the colour profile store's history file: a header line, then
 * one "filename<TAB>label" line per profile, most recent first, both fields
 * escaped as C strings are ("\\", "\t", "\ooo" for a byte below 32 or from
 * 127). */
#ifndef FENK_PROFILE_HISTORY_H
#define FENK_PROFILE_HISTORY_H

#include <glib.h>

G_BEGIN_DECLS

typedef struct {
  gchar *filename; /* any bytes but NUL, not empty */
  gchar *label;    /* UTF-8 */
} FenkProfileEntry;

/* The profiles of a history text of length bytes, in order: an array of
 * FenkProfileEntry, or NULL when the text is no history (no header, a line
 * without exactly two fields, an empty file name, a label that is not
 * UTF-8, a NUL anywhere). Every name is kept exactly: a backslash that
 * starts no escape stands for itself. Free with fenk_profile_history_free. */
GArray *fenk_profile_history_parse(const gchar *text, gsize length);
void fenk_profile_history_free(GArray *profiles);

/* The history text of n profiles. Free with g_free. */
gchar *fenk_profile_history_format(const FenkProfileEntry *profiles, guint n);

G_END_DECLS

#endif
