// Shared declarations of the _fenkui wrapper sources: the module-wide state
// set at import, the argument and result conversions, the constructors and
// the small RAII holders every wrapper uses.
#pragma once

#define NO_IMPORT_PYGOBJECT
#define PY_SSIZE_T_CLEAN
#include <Python.h>
#include <pygobject.h>
#include <gtk/gtk.h>

#include <cstdint>
#include <initializer_list>

#include "fenkcolor.h"
#include "hostapi.h"

// ---------------------------------------------------------------- holders

// An owned Python reference, dropped exactly once.
class PyRef {
 public:
  PyRef() = default;
  explicit PyRef(PyObject *owned) : p_(owned) {}
  PyRef(const PyRef &) = delete;
  PyRef &operator=(const PyRef &) = delete;
  PyRef(PyRef &&o) noexcept : p_(o.p_) { o.p_ = nullptr; }
  PyRef &operator=(PyRef &&o) noexcept {
    if (this != &o) { Py_XDECREF(p_); p_ = o.p_; o.p_ = nullptr; }
    return *this;
  }
  ~PyRef() { Py_XDECREF(p_); }
  static PyRef borrow(PyObject *b) { Py_XINCREF(b); return PyRef(b); }
  PyObject *get() const { return p_; }
  PyObject *release() { PyObject *r = p_; p_ = nullptr; return r; }
  void reset(PyObject *owned = nullptr) { Py_XDECREF(p_); p_ = owned; }
  explicit operator bool() const { return p_ != nullptr; }
 private:
  PyObject *p_ = nullptr;
};

// A GLib allocation freed with g_free.
template <typename T = gchar>
class GMem {
 public:
  GMem() = default;
  explicit GMem(T *owned) : p_(owned) {}
  GMem(const GMem &) = delete;
  GMem &operator=(const GMem &) = delete;
  ~GMem() { g_free(p_); }
  T *get() const { return p_; }
  T **out() { g_free(p_); p_ = nullptr; return &p_; }
  T *release() { T *r = p_; p_ = nullptr; return r; }
  explicit operator bool() const { return p_ != nullptr; }
 private:
  T *p_ = nullptr;
};

// A GObject reference dropped with g_object_unref.
class GObjRef {
 public:
  GObjRef() = default;
  explicit GObjRef(gpointer owned) : p_(static_cast<GObject *>(owned)) {}
  GObjRef(const GObjRef &) = delete;
  GObjRef &operator=(const GObjRef &) = delete;
  ~GObjRef() { if (p_) g_object_unref(p_); }
  GObject *get() const { return p_; }
  GObject *release() { GObject *r = p_; p_ = nullptr; return r; }
 private:
  GObject *p_ = nullptr;
};

// Holds the interpreter lock for a callback that the host makes.
class GilGuard {
 public:
  GilGuard() : state_(PyGILState_Ensure()) {}
  GilGuard(const GilGuard &) = delete;
  GilGuard &operator=(const GilGuard &) = delete;
  ~GilGuard() { PyGILState_Release(state_); }
 private:
  PyGILState_STATE state_;
};

// Releases the interpreter lock around a host call that may run a main loop.
class GilRelease {
 public:
  GilRelease() : save_(PyEval_SaveThread()) {}
  GilRelease(const GilRelease &) = delete;
  GilRelease &operator=(const GilRelease &) = delete;
  ~GilRelease() { PyEval_RestoreThread(save_); }
 private:
  PyThreadState *save_;
};

// ------------------------------------------------------- module-wide state

// ------------------------------------------------------------ conversions

// "fenkui.Browser" for a class of the module, the __name__ of a Python
// subclass otherwise: the name used in constructor texts.
const char *pyfenk_type_name(PyObject *self);
// The GType name of the module's class that self's class is or derives from.
const char *pyfenk_host_type_name(PyObject *self);
// 0 when self has its GObject; else RuntimeError "could not create %s object".
int pyfenk_require_gobject(PyObject *self);

// The instance cast: self's GObject checked against type. A wrapper
// without a GObject (a subclass whose __init__ never chained up, or a
// failed constructor) raises RuntimeError instead of reaching the host.
gpointer pyfenk_instance_refused(PyObject *self, GType type);
inline gpointer pyfenk_instance(PyObject *self, GType type) {
  GObject *obj = pygobject_get(self);
  if (G_LIKELY(obj && G_TYPE_CHECK_INSTANCE_TYPE(obj, type))) return obj;
  return pyfenk_instance_refused(self, type);
}
// The same, remembering in *conforming the last other type that passed
// (a subclass's), which then passes without asking GObject's type tree;
// and giving a wrapper gi made (GObject.new, an object a host function
// returned) the dictionary a constructor gives, at its first call.
gpointer pyfenk_instance_of_other_type(PyObject *self, GType type, GType *conforming);
inline gpointer pyfenk_instance(PyObject *self, GType type, GType *conforming) {
  auto *wrapper = reinterpret_cast<PyGObject *>(self);
  GObject *obj = wrapper->obj;
  if (G_LIKELY(obj && wrapper->inst_dict)) {
    GType actual = G_TYPE_FROM_INSTANCE(obj);
    if (G_LIKELY(actual == type || actual == *conforming)) return obj;
  }
  return pyfenk_instance_of_other_type(self, type, conforming);
}
template <typename T>
inline T *pyfenk_cast(PyObject *self, GType type) {
  return static_cast<T *>(pyfenk_instance(self, type));
}

// The GObject of an "O!"-checked argument, cast to type; nullptr with an
// exception for a wrapper without a GObject.
gpointer pyfenk_gobject_arg(PyObject *obj, GType type);

// Enumeration and flags conversions; obj may be null (an optional argument
// not given): 0. False with PyGObject's exception set.
bool pyfenk_enum_arg(GType type, PyObject *obj, gint *value);
bool pyfenk_flags_arg(GType type, PyObject *obj, guint *value);

// A Python int (or subclass) that fits 32 bits; TypeError with text when it
// is no int, OverflowError when it does not fit.
bool pyfenk_int32_arg(PyObject *obj, const char *text, gint32 *value);

// Results. Each returns a new reference, or nullptr with an exception set.
PyObject *pyfenk_none();
PyObject *pyfenk_bool(gboolean value);
PyObject *pyfenk_int(long value);
PyObject *pyfenk_float(double value);
PyObject *pyfenk_borrowed_string(const gchar *text);  // the host keeps it
PyObject *pyfenk_owned_string(gchar *text);           // freed here
// A file name handed over (freed here): its bytes as os.fsdecode gives
// them, so that a name that is no UTF-8 opens the same file.
PyObject *pyfenk_owned_filename(gchar *name);
PyObject *pyfenk_gobject(gpointer obj);               // None for nullptr
PyObject *pyfenk_enum(GType type, gint value);

// -------------------------------------------------------------- callbacks

// Prints and clears the pending Python exception (the interpreter's error
// printer); used by every marshal.
void pyfenk_print_error();

// ------------------------------------------------------------ kept objects
//
// What a host object keeps of a call's arguments for Python (a callback and
// its data, a drawable), and until when. The row that keeps something says
// so with a Keep (records.h, Method::keeping) and its body keeps it with
// the same Keep through the functions below, the one implementation of
// every such lifetime:
//
//   Until::Call       KeptForCall on the stack: for the host call only
//   Until::Destroyed  pyfenk_keep under the Keep's key, dropped when the
//                     widget is destroyed (or finalised without that)
//   Until::Finalized  pyfenk_keep under the key, dropped at finalisation
//   Until::Replaced   pyfenk_kept_new handed to the host as user data with
//                     pyfenk_kept_release as its destroy function
//
// What is kept beyond the call lives in a PyGObject closure watched by the
// wrapper of the host object: the wrapper shows it to the cycle collector,
// so a cycle through it (a plug-in object that keeps the widget and hands
// it its own bound method) is collected. The closure is never invoked.

namespace pyfenk {

enum class Until : unsigned char {
  Call,       // for the host call only (a constraint asked while its combo box is made)
  Destroyed,  // until the widget is destroyed, or finalised without that
  Finalized,  // until the host object is finalised
  Replaced,   // until the host lets it go: replaced by another, or finalised
};

struct Keep {
  const char *what;  // the keywords kept ("sensitivity_func, user_data"); "self": the wrapper
  const char *key;   // the object data it is kept under; nullptr: the host holds it
  Until until;
  bool reference;    // false: the wrapper's plain address, no reference (for readers of key)
};

}  // namespace pyfenk

// A callable and its data (may be nullptr) held by new references for a
// host call that asks them (Until::Call).
struct KeptForCall {
  KeptForCall(PyObject *func, PyObject *data) : func(PyRef::borrow(func)), data(PyRef::borrow(data)) {}
  PyRef func;
  PyRef data;
};

// Keeps object (and data, when not null) under keep.key on self's GObject
// until keep.until (Destroyed or Finalized); a Keep without a reference
// stores object's plain address. False with an exception.
bool pyfenk_keep(PyObject *self, const pyfenk::Keep &keep, PyObject *object,
                 PyObject *data = nullptr);

// New references to what a closure keeps; empty once it is released.
struct PyFenkKept {
  PyRef object;
  PyRef data;
};
// What obj keeps under keep.key (a Keep with a reference).
PyFenkKept pyfenk_kept(GObject *obj, const pyfenk::Keep &keep);

// Until::Replaced: the closure that keeps object (and data), owned by the
// caller (one reference), for the host to hold as user data.
GClosure *pyfenk_kept_new(PyObject *owner, PyObject *object, PyObject *data);
// What the closure keeps.
PyFenkKept pyfenk_kept_get(gpointer closure);
// Drops what the closure keeps (exactly once, taking the interpreter lock)
// and the caller's reference: the destroy function of a host's user data
// or object data. Ignores nullptr.
extern "C" void pyfenk_kept_release(gpointer closure);

// ----------------------------------------------------------- constructors

// A construct property for the construction helper: value nullptr means
// "not given" and sets nothing (the host default holds).
struct PyFenkProp {
  const char *name;
  PyObject *value;
};

// The construction helper: success at once when self already wraps a
// GObject; otherwise gi's own GObject initialiser with the given
// properties (PyGObject converts each by its spec). 0 or -1.
int pyfenk_construct(PyObject *self, const PyFenkProp *props, size_t n_props);
inline int pyfenk_construct(PyObject *self, std::initializer_list<PyFenkProp> props) {
  return pyfenk_construct(self, props.begin(), props.size());
}
// True when self's class is a Python subclass with a GType of its own (gi
// registers one for each subclass) rather than the class of host_type: a
// host creation function, which makes host_type itself, cannot make it.
bool pyfenk_has_own_gtype(PyObject *self, GType host_type);
// Gives a new wrapper of a class that guards it an empty instance
// dictionary (see instancedict.cpp). 0 or -1.
int pyfenk_open_instance_dict(PyObject *self);
// Installs that guard on a class made by the registry. False with an exception.
bool pyfenk_guard_instance_dict(PyObject *cls);
// The initialiser of a class without a constructor record: the inherited
// one, then the dictionary.
int pyfenk_init_then_open_dict(PyObject *self, PyObject *args, PyObject *kwargs);
// True when self already wraps a GObject (PyGObject made it in C and calls
// __init__ on its wrapper, or a second __init__): the construction gate of
// records.h keeps that object.
inline bool pyfenk_has_gobject(PyObject *self) {
  return pygobject_get(self) != nullptr;
}

// The direct constructor's ending: sinks obj when floating, stores it as
// self's GObject and registers self as its wrapper. A null obj raises
// RuntimeError "could not create <gtype_name> object" (gtype_name nullptr:
// the host type of self's class).
int pyfenk_adopt(PyObject *self, gpointer obj, const char *gtype_name);

// Undoes a construction that failed after the object was made: destroys a
// widget, then gi's own clear unregisters the wrapper and drops its
// reference, so self is left without a GObject. A pending exception stays.
void pyfenk_discard(PyObject *self);

// The constructor of the two abstract classes.
int pygobject_no_constructor(PyObject *self, PyObject *args, PyObject *kwargs);

// ---------------------------------------------------------------- handles

// The host's address-valued construct properties ("help-func" of the
// dialogs, "drawable" of the drawable previews) have handle types: boxed
// types whose value is an address copied as is. PyGObject converts their
// values with the module's own marshal, which accepts only None and the
// tokens made here, and refuses to read them back; so no Python value can
// put an address of its choosing into the host. Registered at import.
void pyfenk_register_handle_types();
// The token for pointer as a value of the handle type (None for nullptr).
PyObject *pyfenk_handle_token(GType handle_type, gpointer pointer);

// ------------------------------------------------------------------ casts

// Method table casts.
#define PYFENK_METH(fn) reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)(void)>(fn))
