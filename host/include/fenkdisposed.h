/* Host objects after dispose. A widget that a plug-in destroyed lives on
 * while its Python wrapper does, and the plug-in may go on calling it; its
 * children and models are gone by then. So every public function of a host
 * widget that reaches them does nothing once the widget was disposed, and
 * getters answer their defaults. */
#ifndef FENK_DISPOSED_H
#define FENK_DISPOSED_H

#include <glib-object.h>

G_BEGIN_DECLS

/* Called first thing in a dispose handler. */
void fenk_object_mark_disposed(gpointer object);
gboolean fenk_object_is_disposed(gpointer object);
/* How many marked objects are still alive (for the tests). */
gint fenk_object_marked_alive(void);

/* The guards of public functions: the type check, then the disposed check. */
#define FENK_RETURN_IF_DISPOSED(object, check) \
  G_STMT_START {                               \
    g_return_if_fail(check);                   \
    if (fenk_object_is_disposed(object)) return; \
  } G_STMT_END
#define FENK_RETURN_VAL_IF_DISPOSED(object, check, value) \
  G_STMT_START {                                          \
    g_return_val_if_fail(check, value);                   \
    if (fenk_object_is_disposed(object)) return (value);  \
  } G_STMT_END

G_END_DECLS

#endif
