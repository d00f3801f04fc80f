/* Live GObject instances per type, for the leak checks of the tests and of
 * the fuzzer. GLib's own instance count answers 0 unless GLib was built
 * with debugging, so the host keeps its own: once started, every object
 * constructed from then on is counted under its type until it is
 * finalised (not merely disposed: a destroyed widget that something still
 * holds is still alive). Objects made before the start are never counted.
 *
 * It works for every GObject type (the host's, the toolkit's and Python
 * subclasses alike) by wrapping GObject's default "constructed" in each
 * class that uses it; a class that overrides "constructed" without
 * chaining up is not counted. */
#ifndef FENK_INSTANCES_H
#define FENK_INSTANCES_H

#include <glib-object.h>

G_BEGIN_DECLS

/* Starts counting; later calls do nothing. Call it from the main thread. */
void fenk_instance_count_start(void);
gboolean fenk_instance_count_started(void);
/* Calls func for each type with live counted instances, with the number
 * of them (instances of exactly that type). */
typedef void (*FenkInstanceCountFunc)(GType type, gint count, gpointer data);
void fenk_instance_count_foreach(FenkInstanceCountFunc func, gpointer data);

G_END_DECLS

#endif
