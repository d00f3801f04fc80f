/* A reference held on a host object across code that may run a plug-in's
 * handlers: a handler may destroy the object or drop its last reference,
 * and the caller still reads the object's fields afterwards (after checking
 * fenk_object_is_disposed). The same holds an object that is being made
 * across its set-up code that emits signals or calls out. */
#ifndef FENK_HOLD_H
#define FENK_HOLD_H

#include <glib-object.h>

#ifdef __cplusplus
/* An object still floating (one being made, whose maker hands that
 * reference over) is not floating while held: the hold takes the floating
 * reference and gives it back at the end. A Python emission hook wraps the
 * objects of an emission, and a wrapper would take a floating reference
 * and drop it when it goes; held, the wrapper adds a reference of its own.
 * The code under the hold must not pack the object (a parent would get no
 * floating reference to take): a child is held as a FenkSunkChild. */
class FenkHold {
 public:
  explicit FenkHold(gpointer object)
      : object_(object ? G_OBJECT(object) : nullptr),
        was_floating_(object && g_object_is_floating(object)) {
    if (object_) g_object_ref_sink(object_);
  }
  ~FenkHold() {
    if (!object_) return;
    if (was_floating_)
      g_object_force_floating(object_);
    else
      g_object_unref(object_);
  }
  FenkHold(const FenkHold &) = delete;
  FenkHold &operator=(const FenkHold &) = delete;

 private:
  GObject *object_;
  bool was_floating_;
};

/* A new child, sunk from the start while its parent's set-up code sets it
 * up (that emits signals on it, which a Python emission hook may wrap: a
 * wrapper would take a floating reference and drop it) and given up at the
 * end of the scope, by when a parent holds it. */
class FenkSunkChild {
 public:
  explicit FenkSunkChild(gpointer object)
      : object_(object ? g_object_ref_sink(object) : nullptr) {}
  ~FenkSunkChild() {
    if (object_) g_object_unref(object_);
  }
  FenkSunkChild(const FenkSunkChild &) = delete;
  FenkSunkChild &operator=(const FenkSunkChild &) = delete;
  gpointer get() const { return object_; }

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
