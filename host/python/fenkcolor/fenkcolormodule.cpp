// Python module fenkcolor: the editor's colour records as PyGObject boxed
// values, so that gi hands FenkRGB and FenkHSV GValues out as these classes
// and takes them back for properties of those types.
#define PY_SSIZE_T_CLEAN
#include <Python.h>
#include <pygobject.h>  // defines _PyGObject_API for this module

#include "fenkcolor.h"
#include "hostrecords.h"
#include "pyfenk.h"

namespace {

using namespace pyfenk;
using namespace pyfenk::host;

// Gives Python two mutable value classes whose instances each own one heap record of four doubles,
// on top of PyGObject's boxed base. Values come into being in colour_alloc, whether from Python
// construction, a copy, a conversion or a GValue, and reads by methods and attributes first pass
// the check in record_of. PyInit_fenkcolor must import PyGObject's API before anything uses the
// boxed base, then fills in the type objects, registers them, adds the GValue converters and
// publishes a table of types and wrap functions in a capsule for other C++ code. The type objects
// and that table are static and shared by the whole process.
PyTypeObject PyFenkRGB_Type = {PyVarObject_HEAD_INIT(nullptr, 0)};
PyTypeObject PyFenkHSV_Type = {PyVarObject_HEAD_INIT(nullptr, 0)};

// The record of a colour value, checked: only a boxed of the expected GType
// with data is read, whatever Python did to the object.
template <typename T>
T *record_of(PyObject *self, GType type) {
  // The cast itself reads nothing; boxed is dereferenced only after PyObject_TypeCheck has passed,
  // because the || chain stops at the first failure. The order of the three tests therefore
  // matters.
  PyGBoxed *boxed = reinterpret_cast<PyGBoxed *>(self);
  if (!PyObject_TypeCheck(self, &PyGBoxed_Type) || boxed->gtype != type || !boxed->boxed) {
    PyErr_Format(PyExc_TypeError, "%s value holds no %s", Py_TYPE(self)->tp_name,
                 g_type_name(type));
    return nullptr;
  }
  // The pointer is borrowed from the Python object and stays good only while that object lives and
  // keeps its record. Callers use it at once and do not store it.
  return static_cast<T *>(boxed->boxed);
}

FenkRGB *rgb_of(PyObject *self) { return record_of<FenkRGB>(self, FENK_TYPE_RGB); }
FenkHSV *hsv_of(PyObject *self) { return record_of<FenkHSV>(self, FENK_TYPE_HSV); }

// A new value of type (the class or a Python subclass) owning a zeroed record
// with alpha 1.0.
template <typename T>
PyObject *colour_alloc(PyTypeObject *type, GType gtype) {
  // tp_alloc gives zero-filled memory, so boxed is null until the record is attached below.
  PyObject *self = type->tp_alloc(type, 0);
  if (!self) return nullptr;
  T *record = g_new0(T, 1);
  record->a = 1.0;
  PyGBoxed *boxed = reinterpret_cast<PyGBoxed *>(self);
  boxed->boxed = record;
  boxed->gtype = gtype;
  // Makes the Python object the owner: the deallocator of the boxed base releases the record
  // through the GType's own free function. Without the flag each value would leak its record.
  boxed->free_on_dealloc = TRUE;
  return self;
}

// Arguments are ignored here and read by rgb_init. A subclass whose __init__ does not call the
// base one still has a valid record, black with alpha 1.0.
PyObject *rgb_new(PyTypeObject *type, PyObject *, PyObject *) {
  return colour_alloc<FenkRGB>(type, FENK_TYPE_RGB);
}

PyObject *hsv_new(PyTypeObject *type, PyObject *, PyObject *) {
  return colour_alloc<FenkHSV>(type, FENK_TYPE_HSV);
}

// How a plug-in writes a channel: an int counts levels from 0 to int_max
// (exactly n / int_max), a float is the fraction 0.0 to 1.0. A bool is
// neither: refused rather than read as 1/255 or as 1.0.
struct Channel {
  const char *name;
  long int_max;
  size_t offset;  // of the channel's double in the record
};

bool out_of_range(PyObject *value, const Channel &c) {
  PyErr_Format(PyExc_ValueError,
               "channel %s: %R is out of range (an int is 0 to %ld, a float 0.0 to 1.0)", c.name,
               value, c.int_max);
  return false;
}

bool level_value(PyObject *value, PyObject *level, const Channel &c, double *out) {
  int overflow = 0;
  long n = PyLong_AsLongAndOverflow(level, &overflow);
  if (n == -1 && PyErr_Occurred()) return false;
  if (overflow || n < 0 || n > c.int_max) return out_of_range(value, c);
  *out = static_cast<double>(n) / static_cast<double>(c.int_max);
  return true;
}

bool channel_value(PyObject *value, const Channel &c, double *out) {
  if (PyBool_Check(value)) {
    PyErr_Format(PyExc_TypeError,
                 "channel %s must be an int (0 to %ld) or a float (0.0 to 1.0), not bool", c.name,
                 c.int_max);
    return false;
  }
  if (PyLong_Check(value)) return level_value(value, value, c, out);
  if (!PyFloat_Check(value) && PyIndex_Check(value)) {  // an integer of another kind
    PyObject *level = PyNumber_Index(value);
    if (!level) return false;
    bool ok = level_value(value, level, c, out);
    Py_DECREF(level);
    return ok;
  }
  double v = PyFloat_AsDouble(value);
  if (v == -1.0 && PyErr_Occurred()) {
    if (PyErr_ExceptionMatches(PyExc_TypeError)) {
      PyErr_Clear();
      PyErr_Format(PyExc_TypeError, "channel %s must be an int (0 to %ld) or a float (0.0 to 1.0), not %.100s",
                   c.name, c.int_max, Py_TYPE(value)->tp_name);
    }
    return false;
  }
  if (!(v >= 0.0 && v <= 1.0)) return out_of_range(value, c);  // NaN too
  *out = v;
  return true;
}

const Channel rgb_channels[] = {{"r", 255, offsetof(FenkRGB, r)},
                                {"g", 255, offsetof(FenkRGB, g)},
                                {"b", 255, offsetof(FenkRGB, b)},
                                {"a", 255, offsetof(FenkRGB, a)}};
// Hue in degrees, saturation and value in percent, as the colour selector
// shows them; alpha in levels, as for RGB.
const Channel hsv_channels[] = {{"h", 360, offsetof(FenkHSV, h)},
                                {"s", 100, offsetof(FenkHSV, s)},
                                {"v", 100, offsetof(FenkHSV, v)},
                                {"a", 255, offsetof(FenkHSV, a)}};

double &channel_of(void *record, const Channel &c) {
  return *reinterpret_cast<double *>(static_cast<char *>(record) + c.offset);
}

// Writes the given channels (a value not given keeps the record's) only
// once all of them are known good.
bool set_channels(void *record, const Channel (&channels)[4], PyObject *const (&values)[4]) {
  double converted[4];
  for (int i = 0; i < 4; i++)
    if (values[i] && !channel_value(values[i], channels[i], &converted[i])) return false;
  for (int i = 0; i < 4; i++)
    if (values[i]) channel_of(record, channels[i]) = converted[i];
  return true;
}

// The constructor: the channels given (nullptr: not given, which is 0.0,
// or 1.0 for alpha), written only once all of them are known good.
template <typename T, T *(*of)(PyObject *), const Channel (&channels)[4]>
int colour_init(PyObject *self, PyObject *c0, PyObject *c1, PyObject *c2, PyObject *a) {
  T *record = of(self);
  if (!record) return -1;
  PyObject *const values[4] = {c0, c1, c2, a};
  T fresh = {0.0, 0.0, 0.0, 1.0};
  if (!set_channels(&fresh, channels, values)) return -1;
  *record = fresh;
  return 0;
}

// A channel's value as a plug-in writes it (checked by the constructor
// against its channel): an int in levels or a float fraction.
struct ChannelArg : Any {
  static std::string annotation(const Unit &) { return "float"; }
};

// Attribute access to one channel; the closure is its Channel.
template <typename T, T *(*of)(PyObject *)>
PyObject *channel_get(PyObject *self, void *closure) {
  T *record = of(self);
  if (!record) return nullptr;
  return PyFloat_FromDouble(channel_of(record, *static_cast<const Channel *>(closure)));
}

template <typename T, T *(*of)(PyObject *)>
int channel_set(PyObject *self, PyObject *value, void *closure) {
  if (!value) {
    PyErr_SetString(PyExc_TypeError, "colour channels cannot be deleted");
    return -1;
  }
  const Channel &c = *static_cast<const Channel *>(closure);
  double v;
  if (!channel_value(value, c, &v)) return -1;
  T *record = of(self);
  if (!record) return -1;
  channel_of(record, c) = v;
  return 0;
}

// The attribute of one channel of a record of type T.
template <typename T, T *(*of)(PyObject *)>
Attribute channel(const Channel &c, const char *doc) {
  return Attribute{c.name, channel_get<T, of>, channel_set<T, of>, "float", doc,
                   const_cast<Channel *>(&c)};
}

const Attribute rgb_attributes[] = {
    channel<FenkRGB, rgb_of>(rgb_channels[0], "Red, 0.0 to 1.0 (an int written is 0 to 255)."),
    channel<FenkRGB, rgb_of>(rgb_channels[1], "Green, 0.0 to 1.0 (an int written is 0 to 255)."),
    channel<FenkRGB, rgb_of>(rgb_channels[2], "Blue, 0.0 to 1.0 (an int written is 0 to 255)."),
    channel<FenkRGB, rgb_of>(rgb_channels[3], "Alpha, 0.0 to 1.0 (an int written is 0 to 255)."),
};
const Attribute hsv_attributes[] = {
    channel<FenkHSV, hsv_of>(hsv_channels[0], "Hue, 0.0 to 1.0 (an int written is 0 to 360 degrees)."),
    channel<FenkHSV, hsv_of>(hsv_channels[1], "Saturation, 0.0 to 1.0 (an int written is 0 to 100 percent)."),
    channel<FenkHSV, hsv_of>(hsv_channels[2], "Value, 0.0 to 1.0 (an int written is 0 to 100 percent)."),
    channel<FenkHSV, hsv_of>(hsv_channels[3], "Alpha, 0.0 to 1.0 (an int written is 0 to 255)."),
};

// The class name without the module, for reprs of subclasses too.
const char *short_name(PyObject *self) {
  // "fenkcolor.RGB" gives "RGB". A class made in Python has no module prefix in tp_name, so it has
  // no dot and comes back whole. The result points into the type's own name and is not to be
  // freed.
  const char *name = Py_TYPE(self)->tp_name;
  const char *dot = strrchr(name, '.');
  return dot ? dot + 1 : name;
}

PyObject *four_floats_repr(PyObject *self, const char *names, const double *v) {
  // PyUnicode_FromFormat has no conversion for doubles, so each is made a Python float and printed
  // with %R. The result reads like RGB(r=1.0, g=0.5, b=0.0, a=1.0), which can be evaluated again.
  // names must supply four letters in the order of v.
  PyObject *f[4] = {};
  for (int i = 0; i < 4; i++)
    if (!(f[i] = PyFloat_FromDouble(v[i]))) {
      // Only the floats before the failing index exist and need releasing.
      for (int j = 0; j < i; j++) Py_DECREF(f[j]);
      return nullptr;
    }
  PyObject *repr = PyUnicode_FromFormat("%s(%c=%R, %c=%R, %c=%R, %c=%R)", short_name(self),
                                        names[0], f[0], names[1], f[1], names[2], f[2],
                                        names[3], f[3]);
  for (PyObject *o : f) Py_DECREF(o);
  return repr;
}

PyObject *rgb_repr(PyObject *self) {
  FenkRGB *rgb = rgb_of(self);
  if (!rgb) return nullptr;
  const double v[4] = {rgb->r, rgb->g, rgb->b, rgb->a};
  return four_floats_repr(self, "rgba", v);
}

PyObject *hsv_repr(PyObject *self) {
  FenkHSV *hsv = hsv_of(self);
  if (!hsv) return nullptr;
  const double v[4] = {hsv->h, hsv->s, hsv->v, hsv->a};
  return four_floats_repr(self, "hsva", v);
}

// Equal when both hold the same kind of record with the same four values;
// the values are mutable, so the classes are not hashable.
template <typename T>
PyObject *colour_richcompare(PyObject *self, PyObject *other, int op, GType gtype) {
  // NotImplemented rather than False lets Python try the other operand and then fall back to
  // identity for == and !=; for < and its kin it ends in a TypeError. An RGB compared with an HSV
  // takes this way too.
  if ((op != Py_EQ && op != Py_NE) || !pyg_boxed_check(other, gtype) ||
      !pyg_boxed_get_ptr(other) || !pyg_boxed_check(self, gtype) || !pyg_boxed_get_ptr(self))
    Py_RETURN_NOTIMPLEMENTED;
  const T *a = pyg_boxed_get(self, T);
  const T *b = pyg_boxed_get(other, T);
  // Reads the record as an array, so both structs must begin with their four channels as adjacent
  // doubles. A field put before or between them would break equality.
  const double *x = reinterpret_cast<const double *>(a);
  const double *y = reinterpret_cast<const double *>(b);
  bool equal = x[0] == y[0] && x[1] == y[1] && x[2] == y[2] && x[3] == y[3];
  // One expression serves both operators: for equal records == gives true == true, and != gives
  // true == false, which is False. A NaN channel makes a value unequal even to itself.
  return PyBool_FromLong(equal == (op == Py_EQ));
}

PyObject *rgb_richcompare(PyObject *self, PyObject *other, int op) {
  return colour_richcompare<FenkRGB>(self, other, op, FENK_TYPE_RGB);
}

PyObject *hsv_richcompare(PyObject *self, PyObject *other, int op) {
  return colour_richcompare<FenkHSV>(self, other, op, FENK_TYPE_HSV);
}

// A copy of the same class, with a shallow copy of a subclass's __dict__.
template <typename T>
PyObject *colour_copy(PyObject *self, GType gtype) {
  T *record = record_of<T>(self, gtype);
  if (!record) return nullptr;
  // The object's actual class is used, so a copied subclass instance stays one. Neither __new__
  // nor __init__ of the subclass runs.
  PyTypeObject *type = Py_TYPE(self);
  PyObject *copy = colour_alloc<T>(type, gtype);
  if (!copy) return nullptr;
  *pyg_boxed_get(copy, T) = *record;
  // Null for a class without instance attributes, such as RGB itself. An empty dict is skipped
  // too, which saves creating one on the copy.
  PyObject **dict = _PyObject_GetDictPtr(self);
  if (dict && *dict && PyDict_Size(*dict) > 0) {
    PyObject *target = PyObject_GenericGetDict(copy, nullptr);
    int failed = !target || PyDict_Update(target, *dict) < 0;
    // PyObject_GenericGetDict returned a new reference; the copy keeps its own.
    Py_XDECREF(target);
    if (failed) {
      Py_DECREF(copy);
      return nullptr;
    }
  }
  return copy;
}

PyObject *rgb_copy(PyObject *self) { return colour_copy<FenkRGB>(self, FENK_TYPE_RGB); }
PyObject *hsv_copy(PyObject *self) { return colour_copy<FenkHSV>(self, FENK_TYPE_HSV); }
// The channels are floats: a deep copy is a copy.
PyObject *rgb_deepcopy(PyObject *self, PyObject *) { return rgb_copy(self); }
PyObject *hsv_deepcopy(PyObject *self, PyObject *) { return hsv_copy(self); }

// Declared ahead because each conversion wraps its result in the other class.
PyObject *wrap_rgb(const FenkRGB *rgb);
PyObject *wrap_hsv(const FenkHSV *hsv);

PyObject *rgb_to_hsv(PyObject *self) {
  FenkRGB *rgb = rgb_of(self);
  if (!rgb) return nullptr;
  FenkHSV hsv;
  fenk_rgb_to_hsv(rgb, &hsv);
  return wrap_hsv(&hsv);
}

PyObject *hsv_to_rgb(PyObject *self) {
  FenkHSV *hsv = hsv_of(self);
  if (!hsv) return nullptr;
  FenkRGB rgb;
  fenk_hsv_to_rgb(hsv, &rgb);
  return wrap_rgb(&rgb);
}

const Method rgb_methods[] = {
    init_constructor<colour_init<FenkRGB, rgb_of, rgb_channels>, ChannelArg, ChannelArg,
                     ChannelArg, ChannelArg>(
        named::module, {"|r=0.0", "g=0.0", "b=0.0", "a=1.0"},
        "Sets the four channels; one not given is 0.0, alpha 1.0."),
    custom<rgb_to_hsv>("to_hsv", "The colour as a fenkcolor.HSV value.", "fenkcolor.HSV"),
    custom<rgb_copy>("__copy__", "A copy of the colour, of the same class.", "fenkcolor.RGB"),
    loose("__deepcopy__", PYFENK_METH(rgb_deepcopy), METH_O, ", memo, /)",
          "A copy of the colour, of the same class.", "fenkcolor.RGB", {"object"}),
};

const Method hsv_methods[] = {
    init_constructor<colour_init<FenkHSV, hsv_of, hsv_channels>, ChannelArg, ChannelArg,
                     ChannelArg, ChannelArg>(
        named::module, {"h", "s", "v", "|a=1.0"},
        "Sets the four channels; alpha not given is 1.0."),
    custom<hsv_to_rgb>("to_rgb", "The colour as a fenkcolor.RGB value.", "fenkcolor.RGB"),
    custom<hsv_copy>("__copy__", "A copy of the colour, of the same class.", "fenkcolor.HSV"),
    loose("__deepcopy__", PYFENK_METH(hsv_deepcopy), METH_O, ", memo, /)",
          "A copy of the colour, of the same class.", "fenkcolor.HSV", {"object"}),
};

template <typename T>
PyObject *wrap_record(PyTypeObject *type, GType gtype, const T *record) {
  if (!record) {
    PyErr_Format(PyExc_ValueError, "no %s record to wrap", g_type_name(gtype));
    return nullptr;
  }
  PyObject *self = colour_alloc<T>(type, gtype);
  // The struct is copied by value, so the caller keeps its own record and may free or change it
  // afterwards. The object is always of the class given here, not of a Python subclass.
  if (self) *pyg_boxed_get(self, T) = *record;
  return self;
}

PyObject *wrap_rgb(const FenkRGB *rgb) { return wrap_record(&PyFenkRGB_Type, FENK_TYPE_RGB, rgb); }
PyObject *wrap_hsv(const FenkHSV *hsv) { return wrap_record(&PyFenkHSV_Type, FENK_TYPE_HSV, hsv); }

// Static, because the capsule holds only its address and importers read it for as long as the
// module is in use.
void *fenkcolor_api[PYFENKCOLOR_API_SIZE];

// GValues that GLib hands to Python (signal arguments, property reads) are
// copied into a record of Python's own: gi would otherwise wrap the value's
// pointer without owning it, and a colour kept from a signal would dangle.
PyObject *rgb_from_value(const GValue *value) {
  auto *rgb = static_cast<const FenkRGB *>(g_value_get_boxed(value));
  // A GValue of a boxed type may hold null, which Python sees as None; wrap_rgb would raise
  // ValueError for it.
  if (!rgb) Py_RETURN_NONE;
  return wrap_rgb(rgb);
}
PyObject *hsv_from_value(const GValue *value) {
  auto *hsv = static_cast<const FenkHSV *>(g_value_get_boxed(value));
  if (!hsv) Py_RETURN_NONE;
  return wrap_hsv(hsv);
}
// Serves both colour types by comparing against the type the GValue was initialised with, so an
// HSV is refused for an RGB property. None becomes a null boxed. On refusal it returns -1 and
// leaves the value as it was.
int colour_to_value(GValue *value, PyObject *obj) {
  if (obj == Py_None) {
    g_value_set_boxed(value, nullptr);
    return 0;
  }
  if (!pyg_boxed_check(obj, G_VALUE_TYPE(value)) || !pyg_boxed_get_ptr(obj)) return -1;
  // g_value_set_boxed copies the record, so the GValue does not depend on the Python object.
  g_value_set_boxed(value, pyg_boxed_get_ptr(obj));
  return 0;
}

void setup_type(PyTypeObject *type, const char *name, newfunc new_fn, reprfunc repr,
                richcmpfunc compare) {
  type->tp_name = name;
  type->tp_basicsize = sizeof(PyGBoxed);
  type->tp_flags = Py_TPFLAGS_DEFAULT | Py_TPFLAGS_BASETYPE;
  type->tp_new = new_fn;
  type->tp_repr = repr;
  type->tp_richcompare = compare;
}

const Type types[] = {
    type_row(&PyFenkRGB_Type, "RGB",
             "A colour in red, green, blue and alpha: each channel an int 0 to 255 or a float "
             "0.0 to 1.0 (RGB(255, 128, 0) is RGB(1.0, 128 / 255, 0.0)); read back as floats.",
             rgb_methods, rgb_attributes),
    type_row(&PyFenkHSV_Type, "HSV",
             "A colour in hue, saturation, value and alpha: as ints, h 0 to 360 (degrees), s and "
             "v 0 to 100 (percent) and a 0 to 255; as floats, each 0.0 to 1.0; read back as "
             "floats.",
             hsv_methods, hsv_attributes),
};

PyModuleDef fenkcolor_module = {PyModuleDef_HEAD_INIT, "fenkcolor",
                                "The editor's colour values, RGB and HSV.", -1, nullptr};

}  // namespace

PyMODINIT_FUNC PyInit_fenkcolor(void) {
  pygobject_init(-1, -1, -1);
  if (PyErr_Occurred()) return nullptr;

  setup_type(&PyFenkRGB_Type, "fenkcolor.RGB", rgb_new, rgb_repr, rgb_richcompare);
  setup_type(&PyFenkHSV_Type, "fenkcolor.HSV", hsv_new, hsv_repr, hsv_richcompare);

  name_records("fenkcolor", "fenkcolor");  // named::module: "fenkcolor.RGB.__init__"
  PyObject *module = PyModule_Create(&fenkcolor_module);
  if (!module) return nullptr;
  PyObject *dict = PyModule_GetDict(module);  // borrowed
  // Readies the types on PyGBoxed_Type and makes gi wrap the GTypes in them.
  if (prepare_type(types[0]) && prepare_type(types[1])) {
    pyg_register_boxed(dict, "RGB", FENK_TYPE_RGB, &PyFenkRGB_Type);
    pyg_register_boxed(dict, "HSV", FENK_TYPE_HSV, &PyFenkHSV_Type);
  }
  if (PyErr_Occurred() || !PyDict_GetItemString(dict, "RGB") || !PyDict_GetItemString(dict, "HSV")) {
    if (!PyErr_Occurred()) PyErr_SetString(PyExc_ImportError, "could not register fenkcolor types");
    Py_DECREF(module);
    return nullptr;
  }

  pyg_register_gtype_custom(FENK_TYPE_RGB, rgb_from_value, colour_to_value);
  pyg_register_gtype_custom(FENK_TYPE_HSV, hsv_from_value, colour_to_value);

  fenkcolor_api[PYFENKCOLOR_API_RGB_TYPE] = &PyFenkRGB_Type;
  fenkcolor_api[PYFENKCOLOR_API_WRAP_RGB] = reinterpret_cast<void *>(static_cast<PyFenkWrapRGB>(wrap_rgb));
  fenkcolor_api[PYFENKCOLOR_API_HSV_TYPE] = &PyFenkHSV_Type;
  fenkcolor_api[PYFENKCOLOR_API_WRAP_HSV] = reinterpret_cast<void *>(static_cast<PyFenkWrapHSV>(wrap_hsv));
  PyObject *capsule = PyCapsule_New(fenkcolor_api, "fenkcolor._PyFenkColor_API", nullptr);
  if (!capsule || PyModule_AddObject(module, "_PyFenkColor_API", capsule) < 0) {
    Py_XDECREF(capsule);
    Py_DECREF(module);
    return nullptr;
  }
  if (!document_module(module)) {
    Py_DECREF(module);
    return nullptr;
  }
  return module;
}
