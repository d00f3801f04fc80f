// What a host object keeps for Python beyond a call: a PyGObject closure
// per kept object, watched by the wrapper (so the cycle collector sees it),
// held as object data or as the host's user data, and released once.
#include "pyfenkui.h"

namespace {

// A widget's "destroy" handler for a Keep until Destroyed: the key's data
// goes (and with it what it keeps) as the widget is destroyed, so that a
// kept callback that refers to the widget's wrapper makes no cycle that
// outlives the widget.
void release_on_destroy(GtkWidget *widget, gpointer key) {
  g_object_set_data(G_OBJECT(widget), static_cast<const char *>(key), nullptr);
}

}  // namespace

bool pyfenk_keep(PyObject *self, const pyfenk::Keep &keep, PyObject *object, PyObject *data) {
  GObject *obj = pygobject_get(self);
  if (!obj || !keep.key) {
    PyErr_SetString(PyExc_RuntimeError, "nothing to keep it for");
    return false;
  }
  if (keep.reference) {
    GClosure *kept = pyfenk_kept_new(self, object, data);
    if (!kept) return false;
    g_object_set_data_full(obj, keep.key, kept, pyfenk_kept_release);
  } else {
    // An address for those who read the key; nothing here trusts it.
    g_object_set_data(obj, keep.key, object);
  }
  if (keep.until == pyfenk::Until::Destroyed && GTK_IS_WIDGET(obj))
    g_signal_connect(obj, "destroy", G_CALLBACK(release_on_destroy), const_cast<char *>(keep.key));
  return true;
}

PyFenkKept pyfenk_kept(GObject *obj, const pyfenk::Keep &keep) {
  if (!obj || !keep.key || !keep.reference) return PyFenkKept{};
  return pyfenk_kept_get(g_object_get_data(obj, keep.key));
}

GClosure *pyfenk_kept_new(PyObject *owner, PyObject *object, PyObject *data) {
  PyRef extra;
  if (data) {
    // Always a tuple of one: PyGObject would take a tuple as the arguments.
    extra.reset(PyTuple_Pack(1, data));
    if (!extra) return nullptr;
  }
  GClosure *closure = pyg_closure_new(object, extra.get(), nullptr);
  if (!closure) {
    if (!PyErr_Occurred()) PyErr_NoMemory();
    return nullptr;
  }
  g_closure_ref(closure);
  g_closure_sink(closure);
  pygobject_watch_closure(owner, closure);
  return closure;
}

PyFenkKept pyfenk_kept_get(gpointer closure) {
  PyFenkKept kept;
  auto *kept_closure = static_cast<PyGClosure *>(closure);
  if (!kept_closure || kept_closure->closure.is_invalid) return kept;
  kept.object = PyRef::borrow(kept_closure->callback);
  if (kept_closure->extra_args && PyTuple_GET_SIZE(kept_closure->extra_args) == 1)
    kept.data = PyRef::borrow(PyTuple_GET_ITEM(kept_closure->extra_args, 0));
  return kept;
}

extern "C" void pyfenk_kept_release(gpointer closure) {
  if (!closure) return;
  // The interpreter may be gone (or going: widgets whose wrappers live to
  // the end are finalised while it shuts down), and with it the references
  // the closure holds. It is kept, as the interpreter keeps its own objects
  // at exit, where a leak check sees it is still known. Otherwise the
  // closure's own invalidation takes the lock for the references.
  if (!Py_IsInitialized()) {
    static GPtrArray *outlived_interpreter = g_ptr_array_new();
    g_ptr_array_add(outlived_interpreter, closure);
    return;
  }
  GilGuard gil;
  g_closure_invalidate(static_cast<GClosure *>(closure));  // drops the references once
  g_closure_unref(static_cast<GClosure *>(closure));
}
