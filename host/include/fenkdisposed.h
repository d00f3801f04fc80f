/* Host objects after dispose. A widget that a plug-in destroyed lives on
 * while its Python wrapper does, and the plug-in may go on calling it (and
 * reads its values after closing its dialog); its children and models are
 * gone by then. So every public function of a host widget that would reach
 * them does nothing once the widget was disposed, and getters answer the
 * last state the widget had (kept in its own fields, or taken from its
 * children as they go); only a getter of a child or a model answers none. */
#ifndef FENK_DISPOSED_H
#define FENK_DISPOSED_H

#include <glib-object.h>

G_BEGIN_DECLS

/* Called first thing in a dispose handler. */
void fenk_object_mark_disposed(gpointer object);

/* Marked objects not yet finalized, counted by the hash of their address
 * (disposed.cpp): the check answers from one load unless a marked object
 * shares the object's slot, and only then asks its data list. */
#define FENK_DISPOSED_SLOT_BITS 12
extern gint fenk_disposed_slot_marks[1 << FENK_DISPOSED_SLOT_BITS];
static inline guint fenk_disposed_slot(gconstpointer object) {
  /* Objects are at least 16-byte aligned; a multiplicative hash spreads the rest. */
  const guint64 address = (guint64)(guintptr)object >> 4;
  return (guint)((address * G_GUINT64_CONSTANT(0x9E3779B97F4A7C15)) >> (64 - FENK_DISPOSED_SLOT_BITS));
}
gboolean fenk_object_has_disposed_mark(gpointer object);
static inline gboolean fenk_object_is_disposed(gpointer object) {
  return g_atomic_int_get(&fenk_disposed_slot_marks[fenk_disposed_slot(object)]) != 0 &&
         fenk_object_has_disposed_mark(object);
}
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
