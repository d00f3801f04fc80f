/* libfenkui: start-up of the user interface for a plug-in. */
#ifndef FENK_UI_H
#define FENK_UI_H

#include <gtk/gtk.h>

G_BEGIN_DECLS

/* Records the program name and initialises GTK; never ends the process when
 * there is no display. TRUE when GTK could be initialised. */
gboolean fenk_ui_init(const gchar *prog_name, gboolean preview);
/* The program name given to fenk_ui_init (kept by libfenkui: not to be
 * freed), or NULL before it. */
const gchar *fenk_ui_get_program_name(void);

G_END_DECLS

#endif
