// The disposed mark of host objects (see fenkdisposed.h). The check runs
// first thing in most public functions, so its common answer is kept out
// of the object's data list (a look-up under a bit lock): while no marked
// object is alive, nothing is disposed.
#include "fenkdisposed.h"

#include <atomic>

namespace {

GQuark disposed_quark() {
  static GQuark quark = g_quark_from_static_string("fenk-disposed");
  return quark;
}

// Marked objects not yet finalized; the mark's destroy notify counts down.
std::atomic<gint> marked_alive{0};

void mark_dropped(gpointer) { marked_alive.fetch_sub(1, std::memory_order_release); }

}  // namespace

void fenk_object_mark_disposed(gpointer object) {
  if (g_object_get_qdata(G_OBJECT(object), disposed_quark())) return;  // dispose runs again
  marked_alive.fetch_add(1, std::memory_order_acq_rel);
  g_object_set_qdata_full(G_OBJECT(object), disposed_quark(), GINT_TO_POINTER(1), mark_dropped);
}

gboolean fenk_object_is_disposed(gpointer object) {
  if (marked_alive.load(std::memory_order_acquire) == 0) return FALSE;
  return g_object_get_qdata(G_OBJECT(object), disposed_quark()) != nullptr;
}

gint fenk_object_marked_alive(void) { return marked_alive.load(std::memory_order_acquire); }
