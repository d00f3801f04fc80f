// Live GObject instances per type (see fenkinstances.h).
#include "fenkinstances.h"

#include <utility>
#include <vector>

namespace {

// Objects may be finalised on any thread, so the table has a lock.
GMutex counts_lock;
GHashTable *live_counts = nullptr;  // GType -> count; only types with live instances
void (*default_constructed)(GObject *) = nullptr;

GQuark counted_quark() {
  static GQuark quark = g_quark_from_static_string("fenk-instance-counted");
  return quark;
}

void add_to_count(GType type, gint delta) {
  g_mutex_lock(&counts_lock);
  gpointer key = GSIZE_TO_POINTER(type);
  gint count = GPOINTER_TO_INT(g_hash_table_lookup(live_counts, key)) + delta;
  if (count)
    g_hash_table_insert(live_counts, key, GINT_TO_POINTER(count));
  else
    g_hash_table_remove(live_counts, key);
  g_mutex_unlock(&counts_lock);
}

// The object's data is dropped by GObject's own finalize, the last step of
// an object's life.
void count_finalized(gpointer type) { add_to_count(GPOINTER_TO_SIZE(type), -1); }

void counting_constructed(GObject *object) {
  // Reached once per object at the end of the classes' chain-ups; the mark
  // guards against a class that calls it twice all the same.
  if (!g_object_get_qdata(object, counted_quark())) {
    GType type = G_OBJECT_TYPE(object);
    add_to_count(type, 1);
    g_object_set_qdata_full(object, counted_quark(), GSIZE_TO_POINTER(type), count_finalized);
  }
  default_constructed(object);
}

// A class copies its parent's class record when it is initialised, so the
// classes initialised so far are patched here and every later one inherits
// the wrapper. An uninitialised class has no initialised descendants.
void wrap_initialised_classes(GType type) {
  auto *object_class = static_cast<GObjectClass *>(g_type_class_peek(type));
  if (!object_class) return;
  if (object_class->constructed == default_constructed) object_class->constructed = counting_constructed;
  guint n_children = 0;
  GType *children = g_type_children(type, &n_children);
  for (guint i = 0; i < n_children; i++) wrap_initialised_classes(children[i]);
  g_free(children);
}

}  // namespace

extern "C" {

void fenk_instance_count_start(void) {
  if (live_counts) return;
  auto *object_class = static_cast<GObjectClass *>(g_type_class_ref(G_TYPE_OBJECT));
  default_constructed = object_class->constructed;
  live_counts = g_hash_table_new(g_direct_hash, g_direct_equal);
  wrap_initialised_classes(G_TYPE_OBJECT);
  g_type_class_unref(object_class);
}

gboolean fenk_instance_count_started(void) { return live_counts != nullptr; }

void fenk_instance_count_foreach(FenkInstanceCountFunc func, gpointer data) {
  if (!live_counts) return;
  // A copy first: func may make or drop objects, which takes the lock.
  std::vector<std::pair<GType, gint>> counts;
  g_mutex_lock(&counts_lock);
  GHashTableIter iter;
  gpointer key, value;
  g_hash_table_iter_init(&iter, live_counts);
  while (g_hash_table_iter_next(&iter, &key, &value))
    counts.emplace_back(GPOINTER_TO_SIZE(key), GPOINTER_TO_INT(value));
  g_mutex_unlock(&counts_lock);
  for (const auto &[type, count] : counts) func(type, count, data);
}

}  // extern "C"
