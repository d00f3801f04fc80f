/* A reference held on a host object across code that may run a plug-in's
 * handlers: a handler may destroy the object or drop its last reference,
 * and the caller still reads the object's fields afterwards (after checking
 * fenk_object_is_disposed). */
#ifndef FENK_HOLD_H
#define FENK_HOLD_H

#include <glib-object.h>

#ifdef __cplusplus
class FenkHold {
 public:
  explicit FenkHold(gpointer object) : object_(object ? g_object_ref(object) : nullptr) {}
  ~FenkHold() {
    if (object_) g_object_unref(object_);
  }
  FenkHold(const FenkHold &) = delete;
  FenkHold &operator=(const FenkHold &) = delete;

 private:
  gpointer object_;
};

/* For a handler of a toolkit widget's own signal: the toolkit goes on using
 * the widget (and its adjustment) after the handler returns, so a reference
 * taken there must outlast the emission; it is dropped from the main loop. */
inline void fenk_hold_until_idle(gpointer object) {
  g_idle_add(
      [](gpointer held) -> gboolean {
        g_object_unref(held);
        return G_SOURCE_REMOVE;
      },
      g_object_ref(object));
}
#endif

#endif
