// The disposed mark of host objects (see fenkdisposed.h). The check runs
// first thing in most public functions, and a plug-in often keeps the
// wrappers of widgets it destroyed, so its common answer must not cost the
// object's data list (a look-up under a bit lock): the slot counts of the
// header answer it, and the data list only for objects that share a slot
// with a marked one.
#include "fenkdisposed.h"

#include <atomic>

gint fenk_disposed_slot_marks[1 << FENK_DISPOSED_SLOT_BITS];

namespace {

GQuark disposed_quark() {
  static GQuark quark = g_quark_from_static_string("fenk-disposed");
  return quark;
}

std::atomic<gint> marked_alive{0};

// The mark's destroy notify (at finalize): its data is the object's address.
void mark_dropped(gpointer object) {
  g_atomic_int_add(&fenk_disposed_slot_marks[fenk_disposed_slot(object)], -1);
  marked_alive.fetch_sub(1, std::memory_order_release);
}

}  // namespace

void fenk_object_mark_disposed(gpointer object) {
  if (g_object_get_qdata(G_OBJECT(object), disposed_quark())) return;  // dispose runs again
  marked_alive.fetch_add(1, std::memory_order_acq_rel);
  g_atomic_int_inc(&fenk_disposed_slot_marks[fenk_disposed_slot(object)]);
  g_object_set_qdata_full(G_OBJECT(object), disposed_quark(), object, mark_dropped);
}

gboolean fenk_object_has_disposed_mark(gpointer object) {
  return g_object_get_qdata(G_OBJECT(object), disposed_quark()) != nullptr;
}

gint fenk_object_marked_alive(void) { return marked_alive.load(std::memory_order_acquire); }
