/* Translation of the host's texts in its own gettext domain, bound to the
 * locale folder next to the host libraries (<prefix>/share/locale for
 * <prefix>/lib), so a moved build or an install finds its catalogues. */
#ifndef FENK_INTL_H
#define FENK_INTL_H

#include <glib-object.h>

G_BEGIN_DECLS

#define FENK_GETTEXT_DOMAIN "fenk-ui"

/* The text in the user's language (the text itself when untranslated).
 * These return texts kept by the catalogue or the library: not to be freed. */
const gchar *fenk_gettext(const gchar *text);
/* Singular or plural form for n. */
const gchar *fenk_ngettext(const gchar *singular, const gchar *plural, gulong n);
/* The folder the domain is bound to. */
const gchar *fenk_locale_dir(void);

/* What a person reads for each value of an enumeration type: a table
 * ending in {0, NULL} whose texts are marked N_(), kept by the type (the
 * table must outlive it: a static one). */
typedef struct {
  gint value;
  const gchar *text;
} FenkEnumDescription;
void fenk_enum_set_descriptions(GType type, const FenkEnumDescription *descriptions);
/* The value's description in the user's language; NULL when the type has
 * none for it. */
const gchar *fenk_enum_get_description(GType type, gint value);

G_END_DECLS

#ifndef _
#define _(text) fenk_gettext(text)
#endif
#ifndef N_
#define N_(text) (text)
#endif

#endif
