// The disposed mark of host objects (see fenkdisposed.h).
#include "fenkdisposed.h"

static GQuark disposed_quark() {
  static GQuark quark = g_quark_from_static_string("fenk-disposed");
  return quark;
}

void fenk_object_mark_disposed(gpointer object) {
  g_object_set_qdata(G_OBJECT(object), disposed_quark(), GINT_TO_POINTER(1));
}

gboolean fenk_object_is_disposed(gpointer object) {
  return g_object_get_qdata(G_OBJECT(object), disposed_quark()) != nullptr;
}
