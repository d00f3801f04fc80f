/* Page ranges as users type them ("1-3,5,7-"): pages count from 1 in the
 * text and from 0 in the flags. */
#ifndef FENK_PAGE_RANGE_H
#define FENK_PAGE_RANGE_H

#include <glib.h>

G_BEGIN_DECLS

/* Sets selected[i] (0 <= i < n_pages) to 1 for each page that range names
 * and to 0 for the others. Parts are separated by commas; a part is a page
 * or "first-last" (either end may be left open, the ends may come in any
 * order); pages beyond n_pages and parts that are no page are ignored. */
void fenk_page_range_parse(const gchar *range, gint n_pages, guint8 *selected);

/* The shortest range naming the pages whose flag is set ("" for none):
 * single pages and runs "first-last", in order, separated by commas.
 * Free with g_free. */
gchar *fenk_page_range_format(const guint8 *selected, gint n_pages);

G_END_DECLS

#endif
