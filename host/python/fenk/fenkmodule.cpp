// Python module fenk: the editor's images, layers, channels and vectors as
// a plug-in sees them. Objects hold only their ID (and, for drawables, the
// handle slot); all state lives in libfenk.
#define PY_SSIZE_T_CLEAN
#include <Python.h>
#include <pygobject.h>  // defines _PyGObject_API for this module
#include <structmember.h>

#include "fenk.h"
#include "fenkcolor.h"
#include "fenkinstances.h"
#include "fenkprocedures.h"
#include "fenkintl.h"
#include "fenkresources.h"
#include "pyfenk.h"

namespace {

PyTypeObject PyFenkImage_Type = {PyVarObject_HEAD_INIT(nullptr, 0)};
PyTypeObject PyFenkDrawable_Type = {PyVarObject_HEAD_INIT(nullptr, 0)};
PyTypeObject PyFenkLayer_Type = {PyVarObject_HEAD_INIT(nullptr, 0)};
PyTypeObject PyFenkChannel_Type = {PyVarObject_HEAD_INIT(nullptr, 0)};
PyTypeObject PyFenkVectors_Type = {PyVarObject_HEAD_INIT(nullptr, 0)};
PyTypeObject PyFenkParasite_Type = {PyVarObject_HEAD_INIT(nullptr, 0)};
PyObject *fenk_error = nullptr;

// ----------------------------------------------------------------- helpers

gint32 id_of(PyObject *self) { return reinterpret_cast<PyFenkImage *>(self)->ID; }

PyObject *no_such(const char *kind, gint32 id) {
  PyErr_Format(fenk_error, "no such %s: %d", kind, static_cast<int>(id));
  return nullptr;
}

// Owned strings of libfenk as Python text; NULL with fenk.error for an
// item that has gone.
PyObject *owned_text(gchar *text, const char *kind, gint32 id) {
  if (!text) return no_such(kind, id);
  PyObject *result = PyUnicode_FromString(text);
  g_free(text);
  return result;
}

// A list of ID-holding objects made by wrap from a libfenk ID array.
PyObject *id_list(gint32 *ids, gint n, PyObject *(*wrap)(gint32)) {
  PyObject *list = PyList_New(0);
  for (gint i = 0; list && i < n; i++) {
    PyObject *item = wrap(ids[i]);
    if (!item || PyList_Append(list, item) < 0) Py_CLEAR(list);
    Py_XDECREF(item);
  }
  g_free(ids);
  return list;
}

// Blocks of the module's own objects, kept when one goes for the next one
// made: a constraint's candidates come and go one at a time, each a new
// object. The memory is PyObject_Malloc's; what is kept stays reachable.
class KeptBlocks {
 public:
  void *take() { return n_ ? blocks_[--n_] : nullptr; }
  bool keep(void *block) {
    if (n_ == kMost) return false;
    blocks_[n_++] = block;
    return true;
  }

 private:
  static constexpr int kMost = 32;
  void *blocks_[kMost];
  int n_ = 0;
};

KeptBlocks image_sized, drawable_sized;  // Image and Vectors; Layer and Channel

// nullptr for a Python subclass (of another size, tracked by the collector).
KeptBlocks *kept_blocks_of(PyTypeObject *type) {
  if (type == &PyFenkImage_Type || type == &PyFenkVectors_Type) return &image_sized;
  if (type == &PyFenkLayer_Type || type == &PyFenkChannel_Type) return &drawable_sized;
  return nullptr;
}

PyObject *alloc_with_id(PyTypeObject *type, gint32 id) {
  PyObject *self = nullptr;
  if (KeptBlocks *kept = kept_blocks_of(type)) {
    // The module's own classes: fixed size, not tracked. What the generic
    // allocator does for them (zeroing, item room, the checks) is done here
    // in a few stores: the header, the ID and, for drawables, the handle.
    void *memory = kept->take();
    if (!memory) memory = PyObject_Malloc(type->tp_basicsize);
    if (!memory) return PyErr_NoMemory();
    self = PyObject_Init(static_cast<PyObject *>(memory), type);
    if (kept == &drawable_sized) reinterpret_cast<PyFenkDrawable *>(self)->drawable = nullptr;
  } else {
    self = type->tp_alloc(type, 0);
  }
  if (self) reinterpret_cast<PyFenkImage *>(self)->ID = id;
  return self;
}

// The memory goes back to the kept blocks, or, when they are full or the
// object is a subclass's, to the allocator of its class.
void free_object(PyObject *self) {
  KeptBlocks *kept = kept_blocks_of(Py_TYPE(self));
  if (!kept || !kept->keep(self)) Py_TYPE(self)->tp_free(self);
}

void id_dealloc(PyObject *self) { free_object(self); }

// ------------------------------------------------------------ wrap_* API

PyObject *wrap_image(gint32 id) {
  if (id == -1) Py_RETURN_NONE;
  if (!fenk_image_is_valid(id)) return no_such("image", id);
  return alloc_with_id(&PyFenkImage_Type, id);
}

PyObject *wrap_layer(gint32 id) {
  if (id == -1) Py_RETURN_NONE;
  if (!fenk_item_is_layer(id)) return no_such("layer", id);
  return alloc_with_id(&PyFenkLayer_Type, id);
}

PyObject *wrap_channel(gint32 id) {
  if (id == -1) Py_RETURN_NONE;
  if (!fenk_item_is_channel(id)) return no_such("channel", id);
  return alloc_with_id(&PyFenkChannel_Type, id);
}

PyObject *wrap_vectors(gint32 id) {
  if (id == -1) Py_RETURN_NONE;
  if (!fenk_item_is_vectors(id)) return no_such("vectors", id);
  return alloc_with_id(&PyFenkVectors_Type, id);
}

// A layer or a channel, by what the ID is. A handle given is taken over by
// the new object (detached when it goes); on failure the caller keeps it.
PyObject *wrap_drawable(FenkDrawable *handle, gint32 id) {
  if (id == -1) Py_RETURN_NONE;
  PyTypeObject *type = fenk_item_is_layer(id)     ? &PyFenkLayer_Type
                       : fenk_item_is_channel(id) ? &PyFenkChannel_Type
                                                  : nullptr;
  if (!type) return no_such("drawable", id);
  if (handle && handle->drawable_id != id) {
    PyErr_Format(fenk_error, "drawable handle of %d given for drawable %d",
                 static_cast<int>(handle->drawable_id), static_cast<int>(id));
    return nullptr;
  }
  PyObject *self = alloc_with_id(type, id);
  if (self) reinterpret_cast<PyFenkDrawable *>(self)->drawable = handle;
  return self;
}

// The kind known (see PYFENK_API_NEW_IMAGE): the object without a look-up.
template <PyTypeObject *type>
PyObject *new_known(gint32 id) {
  return alloc_with_id(type, id);
}

PyObject *wrap_item(gint32 id) {
  if (fenk_item_is_vectors(id)) return wrap_vectors(id);
  if (fenk_item_is_drawable(id)) return wrap_drawable(nullptr, id);
  if (id == -1) Py_RETURN_NONE;
  return no_such("item", id);
}

// ------------------------------------------------------ shared behaviour

bool is_fenk_object(PyObject *obj) {
  return PyObject_TypeCheck(obj, &PyFenkImage_Type) ||
         PyObject_TypeCheck(obj, &PyFenkDrawable_Type) ||
         PyObject_TypeCheck(obj, &PyFenkVectors_Type);
}

// IDs are unique across kinds, so equal IDs mean the same image or item.
PyObject *id_richcompare(PyObject *self, PyObject *other, int op) {
  if ((op != Py_EQ && op != Py_NE) || !is_fenk_object(other)) Py_RETURN_NOTIMPLEMENTED;
  bool equal = id_of(self) == id_of(other);
  return PyBool_FromLong(equal == (op == Py_EQ));
}

Py_hash_t id_hash(PyObject *self) {
  Py_hash_t h = id_of(self);
  return h == -1 ? -2 : h;
}

PyObject *id_repr(PyObject *self) {
  return PyUnicode_FromFormat("<%s %d>", Py_TYPE(self)->tp_name, static_cast<int>(id_of(self)));
}

PyObject *get_id(PyObject *self, void *) { return PyLong_FromLong(id_of(self)); }

// The name of an image (closure "image") or an item (nullptr).
PyObject *get_name(PyObject *self, void *image) {
  gint32 id = id_of(self);
  if (image) return owned_text(fenk_image_get_name(id), "image", id);
  return owned_text(fenk_item_get_name(id), "item", id);
}

int set_name(PyObject *self, PyObject *value, void *image) {
  if (!value || !PyUnicode_Check(value)) {
    PyErr_SetString(PyExc_TypeError, "name must be a str");
    return -1;
  }
  const char *name = pyfenk_c_text(value, nullptr);
  if (!name) return -1;
  gint32 id = id_of(self);
  gboolean done = image ? fenk_image_set_name(id, name) : fenk_item_set_name(id, name);
  if (!done) {
    no_such(image ? "image" : "item", id);
    return -1;
  }
  return 0;
}

// ------------------------------------------------------------------ Image

PyObject *image_new(PyTypeObject *type, PyObject *args, PyObject *kwargs) {
  static const char *kwlist[] = {"width", "height", "type", nullptr};
  int width, height, base_type = FENK_RGB;
  if (!PyArg_ParseTupleAndKeywords(args, kwargs, "ii|i:fenk.Image", const_cast<char **>(kwlist),
                                   &width, &height, &base_type))
    return nullptr;
  gint32 id = fenk_image_new(width, height, static_cast<FenkImageBaseType>(base_type));
  if (id < 0) {
    PyErr_Format(fenk_error, "could not create a %dx%d image of type %d", width, height, base_type);
    return nullptr;
  }
  PyObject *self = alloc_with_id(type, id);
  if (!self) fenk_image_delete(id);
  return self;
}

// Image attributes that libfenk answers with -1 (or nothing) once it is gone.
bool image_checked(PyObject *self) {
  if (fenk_image_is_valid(id_of(self))) return true;
  no_such("image", id_of(self));
  return false;
}

PyObject *image_width(PyObject *self, void *) {
  return image_checked(self) ? PyLong_FromLong(fenk_image_width(id_of(self))) : nullptr;
}

PyObject *image_height(PyObject *self, void *) {
  return image_checked(self) ? PyLong_FromLong(fenk_image_height(id_of(self))) : nullptr;
}

PyObject *image_base_type(PyObject *self, void *) {
  return image_checked(self) ? PyLong_FromLong(fenk_image_base_type(id_of(self))) : nullptr;
}

PyObject *image_layers(PyObject *self, void *) {
  if (!image_checked(self)) return nullptr;
  gint n = 0;
  gint32 *ids = fenk_image_get_layers(id_of(self), &n);
  return id_list(ids, n, wrap_layer);
}

PyObject *image_channels(PyObject *self, void *) {
  if (!image_checked(self)) return nullptr;
  gint n = 0;
  gint32 *ids = fenk_image_get_channels(id_of(self), &n);
  return id_list(ids, n, wrap_channel);
}

PyObject *image_vectors(PyObject *self, void *) {
  if (!image_checked(self)) return nullptr;
  gint n = 0;
  gint32 *ids = fenk_image_get_vectors(id_of(self), &n);
  return id_list(ids, n, wrap_vectors);
}

PyObject *image_delete(PyObject *self, PyObject *) {
  if (!fenk_image_delete(id_of(self))) return no_such("image", id_of(self));
  Py_RETURN_NONE;
}

char kImage[] = "image";

PyGetSetDef image_getset[] = {
    {"ID", get_id, nullptr, nullptr, nullptr},
    {"name", get_name, set_name, nullptr, kImage},
    {"width", image_width, nullptr, nullptr, nullptr},
    {"height", image_height, nullptr, nullptr, nullptr},
    {"base_type", image_base_type, nullptr, nullptr, nullptr},
    {"layers", image_layers, nullptr, nullptr, nullptr},
    {"channels", image_channels, nullptr, nullptr, nullptr},
    {"vectors", image_vectors, nullptr, nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr}};

PyMethodDef image_methods[] = {
    {"delete", image_delete, METH_NOARGS, "Deletes the image and its items."},
    {nullptr, nullptr, 0, nullptr}};

// ------------------------------------------------------------------ items

PyObject *item_image(PyObject *self, void *) {
  gint32 image = fenk_item_get_image(id_of(self));
  if (image < 0) return no_such("item", id_of(self));
  return wrap_image(image);
}

PyObject *item_delete(PyObject *self, PyObject *) {
  if (!fenk_item_delete(id_of(self))) return no_such("item", id_of(self));
  Py_RETURN_NONE;
}

// The image argument of the item constructors, checked alive.
bool image_arg(PyObject *image, gint32 *id) {
  *id = id_of(image);
  if (fenk_image_is_valid(*id)) return true;
  no_such("image", *id);
  return false;
}

PyObject *item_new_result(PyTypeObject *type, gint32 id, const char *kind) {
  if (id < 0) {
    PyErr_Format(fenk_error, "could not create %s", kind);
    return nullptr;
  }
  PyObject *self = alloc_with_id(type, id);
  if (!self) fenk_item_delete(id);
  return self;
}

// -------------------------------------------------------------- drawables

void drawable_dealloc(PyObject *self) {
  // Previews fill the slot with fenk_drawable_get; the handle lives as long
  // as this object.
  PyFenkDrawable *drawable = reinterpret_cast<PyFenkDrawable *>(self);
  if (drawable->drawable) fenk_drawable_detach(drawable->drawable);
  drawable->drawable = nullptr;
  free_object(self);
}

PyObject *drawable_refuse_new(PyTypeObject *type, PyObject *, PyObject *) {
  PyErr_Format(PyExc_TypeError, "cannot create %s objects: use fenk.Layer or fenk.Channel",
               type->tp_name);
  return nullptr;
}

bool drawable_checked(PyObject *self) {
  if (fenk_item_is_drawable(id_of(self))) return true;
  no_such("drawable", id_of(self));
  return false;
}

PyObject *drawable_width(PyObject *self, void *) {
  return drawable_checked(self) ? PyLong_FromLong(fenk_drawable_width(id_of(self))) : nullptr;
}

PyObject *drawable_height(PyObject *self, void *) {
  return drawable_checked(self) ? PyLong_FromLong(fenk_drawable_height(id_of(self))) : nullptr;
}

PyObject *drawable_bpp(PyObject *self, void *) {
  return drawable_checked(self) ? PyLong_FromLong(fenk_drawable_bpp(id_of(self))) : nullptr;
}

PyObject *drawable_has_alpha(PyObject *self, void *) {
  return drawable_checked(self) ? PyBool_FromLong(fenk_drawable_has_alpha(id_of(self))) : nullptr;
}

PyObject *drawable_type(PyObject *self, void *) {
  return drawable_checked(self) ? PyLong_FromLong(fenk_drawable_type(id_of(self))) : nullptr;
}

// The byte size of a rectangle of the drawable, or -1 with an exception
// when the rectangle is not inside it.
Py_ssize_t rect_bytes(gint32 id, int x, int y, int width, int height) {
  if (!fenk_item_is_drawable(id)) {
    no_such("drawable", id);
    return -1;
  }
  gint dw = fenk_drawable_width(id), dh = fenk_drawable_height(id);
  if (x < 0 || y < 0 || width < 0 || height < 0 || static_cast<gint64>(x) + width > dw ||
      static_cast<gint64>(y) + height > dh) {
    PyErr_Format(PyExc_ValueError, "rectangle (%d, %d, %d, %d) is not inside the %dx%d drawable",
                 x, y, width, height, dw, dh);
    return -1;
  }
  return static_cast<Py_ssize_t>(width) * height * fenk_drawable_bpp(id);
}

PyObject *drawable_get_pixels(PyObject *self, PyObject *args, PyObject *kwargs) {
  static const char *kwlist[] = {"x", "y", "width", "height", nullptr};
  int x, y, width, height;
  if (!PyArg_ParseTupleAndKeywords(args, kwargs, "iiii:get_pixels", const_cast<char **>(kwlist),
                                   &x, &y, &width, &height))
    return nullptr;
  gint32 id = id_of(self);
  Py_ssize_t size = rect_bytes(id, x, y, width, height);
  if (size < 0) return nullptr;
  PyObject *bytes = PyBytes_FromStringAndSize(nullptr, size);
  if (!bytes) return nullptr;
  if (!fenk_drawable_get_pixels(id, x, y, width, height,
                                reinterpret_cast<guchar *>(PyBytes_AS_STRING(bytes)),
                                static_cast<gsize>(size))) {
    Py_DECREF(bytes);
    PyErr_Format(fenk_error, "could not read the pixels of drawable %d", static_cast<int>(id));
    return nullptr;
  }
  return bytes;
}

PyObject *drawable_set_pixels(PyObject *self, PyObject *args, PyObject *kwargs) {
  static const char *kwlist[] = {"x", "y", "width", "height", "buffer", nullptr};
  int x, y, width, height;
  Py_buffer buffer;
  if (!PyArg_ParseTupleAndKeywords(args, kwargs, "iiiiy*:set_pixels", const_cast<char **>(kwlist),
                                   &x, &y, &width, &height, &buffer))
    return nullptr;
  gint32 id = id_of(self);
  PyObject *result = nullptr;
  Py_ssize_t size = rect_bytes(id, x, y, width, height);
  if (size >= 0) {
    if (buffer.len != size)
      PyErr_Format(PyExc_ValueError, "buffer has %zd bytes, the rectangle needs %zd", buffer.len,
                   size);
    else if (!fenk_drawable_set_pixels(id, x, y, width, height,
                                       static_cast<const guchar *>(buffer.buf),
                                       static_cast<gsize>(buffer.len)))
      PyErr_Format(fenk_error, "could not write the pixels of drawable %d", static_cast<int>(id));
    else
      result = Py_NewRef(Py_None);
  }
  PyBuffer_Release(&buffer);
  return result;
}

PyObject *drawable_fill(PyObject *self, PyObject *args, PyObject *kwargs) {
  static const char *kwlist[] = {"pixel", nullptr};
  Py_buffer pixel;
  if (!PyArg_ParseTupleAndKeywords(args, kwargs, "y*:fill", const_cast<char **>(kwlist), &pixel))
    return nullptr;
  gint32 id = id_of(self);
  PyObject *result = nullptr;
  if (drawable_checked(self)) {
    if (pixel.len != fenk_drawable_bpp(id))
      PyErr_Format(PyExc_ValueError, "pixel has %zd bytes, the drawable has %d per pixel",
                   pixel.len, fenk_drawable_bpp(id));
    else if (!fenk_drawable_fill(id, static_cast<const guchar *>(pixel.buf),
                                 static_cast<gsize>(pixel.len)))
      PyErr_Format(fenk_error, "could not fill drawable %d", static_cast<int>(id));
    else
      result = Py_NewRef(Py_None);
  }
  PyBuffer_Release(&pixel);
  return result;
}

PyGetSetDef drawable_getset[] = {
    {"ID", get_id, nullptr, nullptr, nullptr},
    {"name", get_name, set_name, nullptr, nullptr},
    {"image", item_image, nullptr, nullptr, nullptr},
    {"width", drawable_width, nullptr, nullptr, nullptr},
    {"height", drawable_height, nullptr, nullptr, nullptr},
    {"bpp", drawable_bpp, nullptr, nullptr, nullptr},
    {"has_alpha", drawable_has_alpha, nullptr, nullptr, nullptr},
    {"type", drawable_type, nullptr, nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr}};

PyMethodDef drawable_methods[] = {
    {"get_pixels", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)(void)>(drawable_get_pixels)),
     METH_VARARGS | METH_KEYWORDS, "get_pixels(x, y, width, height) -> bytes, rows of width * bpp"},
    {"set_pixels", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)(void)>(drawable_set_pixels)),
     METH_VARARGS | METH_KEYWORDS, "set_pixels(x, y, width, height, buffer)"},
    {"fill", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)(void)>(drawable_fill)),
     METH_VARARGS | METH_KEYWORDS, "fill(pixel): sets every pixel to the bpp bytes given"},
    {"delete", item_delete, METH_NOARGS, "Deletes the drawable from its image."},
    {nullptr, nullptr, 0, nullptr}};

PyObject *layer_new(PyTypeObject *type, PyObject *args, PyObject *kwargs) {
  static const char *kwlist[] = {"image", "name", "width", "height", "type", "opacity", "mode",
                                 nullptr};
  PyObject *image;
  const char *name;
  int width, height, layer_type = FENK_RGBA_IMAGE, mode = FENK_NORMAL_MODE;
  double opacity = 100.0;
  if (!PyArg_ParseTupleAndKeywords(args, kwargs, "O!sii|idi:fenk.Layer",
                                   const_cast<char **>(kwlist), &PyFenkImage_Type, &image, &name,
                                   &width, &height, &layer_type, &opacity, &mode))
    return nullptr;
  gint32 image_id;
  if (!image_arg(image, &image_id)) return nullptr;
  gint32 id = fenk_layer_new(image_id, name, width, height, static_cast<FenkImageType>(layer_type),
                             opacity, static_cast<FenkLayerModeEffects>(mode));
  return item_new_result(type, id, "layer");
}

PyObject *channel_new(PyTypeObject *type, PyObject *args, PyObject *kwargs) {
  static const char *kwlist[] = {"image", "name", "width", "height", "opacity", "color", nullptr};
  PyObject *image, *color = Py_None;
  const char *name;
  int width, height;
  double opacity = 100.0;
  if (!PyArg_ParseTupleAndKeywords(args, kwargs, "O!sii|dO:fenk.Channel",
                                   const_cast<char **>(kwlist), &PyFenkImage_Type, &image, &name,
                                   &width, &height, &opacity, &color))
    return nullptr;
  const FenkRGB *rgb = nullptr;
  if (color != Py_None) {
    if (!pyg_boxed_check(color, FENK_TYPE_RGB) || !pyg_boxed_get_ptr(color)) {
      PyErr_SetString(PyExc_TypeError, "color should be a FenkRGB or None");
      return nullptr;
    }
    rgb = pyg_boxed_get(color, FenkRGB);
  }
  gint32 image_id;
  if (!image_arg(image, &image_id)) return nullptr;
  gint32 id = fenk_channel_new(image_id, name, width, height, opacity, rgb);
  return item_new_result(type, id, "channel");
}

// ---------------------------------------------------------------- vectors

PyObject *vectors_new(PyTypeObject *type, PyObject *args, PyObject *kwargs) {
  static const char *kwlist[] = {"image", "name", nullptr};
  PyObject *image;
  const char *name;
  if (!PyArg_ParseTupleAndKeywords(args, kwargs, "O!s:fenk.Vectors", const_cast<char **>(kwlist),
                                   &PyFenkImage_Type, &image, &name))
    return nullptr;
  gint32 image_id;
  if (!image_arg(image, &image_id)) return nullptr;
  return item_new_result(type, fenk_vectors_new(image_id, name), "vectors");
}

PyGetSetDef vectors_getset[] = {
    {"ID", get_id, nullptr, nullptr, nullptr},
    {"name", get_name, set_name, nullptr, nullptr},
    {"image", item_image, nullptr, nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr}};

PyMethodDef vectors_methods[] = {
    {"delete", item_delete, METH_NOARGS, "Deletes the vectors from their image."},
    {nullptr, nullptr, 0, nullptr}};

// --------------------------------------------------------------- Parasite

struct PyFenkParasite {
  PyObject_HEAD
  PyObject *name;   // str
  guint32 flags;
  PyObject *data;   // bytes
};

// Parasite flags are 32 bits: OverflowError beyond, where the parser's
// unsigned units would keep only the low bits of a larger int.
bool parasite_flags(PyObject *obj, guint32 *flags) {
  int overflow = 0;
  const long long value = PyLong_AsLongLongAndOverflow(obj, &overflow);
  if (value == -1 && PyErr_Occurred()) return false;
  if (overflow || value < 0 || value > G_MAXUINT32) {
    PyErr_SetString(PyExc_OverflowError, "parasite flags do not fit 32 bits");
    return false;
  }
  *flags = static_cast<guint32>(value);
  return true;
}

PyObject *parasite_new(PyTypeObject *type, PyObject *args, PyObject *kwargs) {
  static const char *kwlist[] = {"name", "flags", "data", nullptr};
  PyObject *name, *py_flags;
  Py_buffer data;
  if (!PyArg_ParseTupleAndKeywords(args, kwargs, "UO!y*:fenk.Parasite", const_cast<char **>(kwlist),
                                   &name, &PyLong_Type, &py_flags, &data))
    return nullptr;
  PyObject *result = nullptr;
  guint32 flags = 0;
  PyObject *bytes = nullptr;
  if (parasite_flags(py_flags, &flags) && pyfenk_c_text(name, nullptr))
    bytes = PyBytes_FromStringAndSize(static_cast<const char *>(data.buf), data.len);
  if (bytes) {
    if ((result = type->tp_alloc(type, 0))) {
      auto *p = reinterpret_cast<PyFenkParasite *>(result);
      p->name = Py_NewRef(name);
      p->flags = flags;
      p->data = bytes;
    } else {
      Py_DECREF(bytes);
    }
  }
  PyBuffer_Release(&data);
  return result;
}

void parasite_dealloc(PyObject *self) {
  auto *p = reinterpret_cast<PyFenkParasite *>(self);
  Py_XDECREF(p->name);
  Py_XDECREF(p->data);
  Py_TYPE(self)->tp_free(self);
}

PyObject *parasite_repr(PyObject *self) {
  auto *p = reinterpret_cast<PyFenkParasite *>(self);
  return PyUnicode_FromFormat("<fenk.Parasite %R flags=%u, %zd bytes>", p->name,
                              static_cast<unsigned>(p->flags), PyBytes_GET_SIZE(p->data));
}

PyObject *parasite_richcompare(PyObject *self, PyObject *other, int op) {
  if ((op != Py_EQ && op != Py_NE) || !PyObject_TypeCheck(other, &PyFenkParasite_Type))
    Py_RETURN_NOTIMPLEMENTED;
  auto *a = reinterpret_cast<PyFenkParasite *>(self);
  auto *b = reinterpret_cast<PyFenkParasite *>(other);
  int equal = a->flags == b->flags;
  if (equal) equal = PyObject_RichCompareBool(a->name, b->name, Py_EQ);
  if (equal == 1) equal = PyObject_RichCompareBool(a->data, b->data, Py_EQ);
  if (equal < 0) return nullptr;
  return PyBool_FromLong(equal == (op == Py_EQ));
}

PyMemberDef parasite_members[] = {
    {"name", T_OBJECT_EX, offsetof(PyFenkParasite, name), READONLY, nullptr},
    {"flags", T_UINT, offsetof(PyFenkParasite, flags), READONLY, nullptr},
    {"data", T_OBJECT_EX, offsetof(PyFenkParasite, data), READONLY, nullptr},
    {nullptr, 0, 0, 0, nullptr}};

// -------------------------------------------------------- module functions

PyObject *fenk_image_list_py(PyObject *, PyObject *) {
  gint n = 0;
  gint32 *ids = fenk_image_list(&n);
  return id_list(ids, n, wrap_image);
}

PyObject *image_from_id(PyObject *, PyObject *args) {
  int id;
  if (!PyArg_ParseTuple(args, "i:image_from_id", &id)) return nullptr;
  return wrap_image(id);
}

PyObject *item_from_id(PyObject *, PyObject *args) {
  int id;
  if (!PyArg_ParseTuple(args, "i:item_from_id", &id)) return nullptr;
  return wrap_item(id);
}

PyObject *progress_init(PyObject *, PyObject *args, PyObject *kwargs) {
  static const char *kwlist[] = {"message", nullptr};
  const char *message = nullptr;
  if (!PyArg_ParseTupleAndKeywords(args, kwargs, "|z:progress_init", const_cast<char **>(kwlist),
                                   &message))
    return nullptr;
  return PyBool_FromLong(fenk_progress_init(message));
}

PyObject *progress_update(PyObject *, PyObject *args) {
  double fraction;
  if (!PyArg_ParseTuple(args, "d:progress_update", &fraction)) return nullptr;
  return PyBool_FromLong(fenk_progress_update(fraction));
}

// The names of the editor's resources of one kind, in the editor's order.
template <FenkResourceKind kind>
PyObject *resource_names(PyObject *, PyObject *) {
  gchar **names = fenk_resource_list(kind);
  PyObject *list = PyList_New(0);
  for (gchar **name = names; list && *name; name++) {
    PyObject *text = PyUnicode_FromString(*name);
    if (!text || PyList_Append(list, text) < 0) Py_CLEAR(list);
    Py_XDECREF(text);
  }
  g_strfreev(names);
  return list;
}

// The procedure database, read from the table the procedure browser lists:
// each record a read-only fenk.ProcedureInfo, its parameters and return
// values fenk.ProcedureParam records.
PyTypeObject *procedure_info_type = nullptr;
PyTypeObject *procedure_param_type = nullptr;

PyStructSequence_Field procedure_param_fields[] = {
    {"type", "the type's name, as \"INT32\" or \"DRAWABLE\""},
    {"name", "the parameter's name"},
    {"description", "what it is for"},
    {nullptr, nullptr}};
PyStructSequence_Desc procedure_param_desc = {
    "fenk.ProcedureParam", "A parameter or return value of a procedure: (type, name, description).",
    procedure_param_fields, 3};

PyStructSequence_Field procedure_info_fields[] = {
    {"name", "the procedure's name"},
    {"blurb", "what it does, in one line"},
    {"help", "what it does, in a paragraph"},
    {"author", "who wrote it"},
    {"copyright", "who holds the copyright"},
    {"date", "when it was written"},
    {"menu_path", "where the editor's menus offer it, or None"},
    {"kind", "\"Internal procedure\", \"Plug-in\", \"Extension\" or \"Temporary procedure\""},
    {"params", "its parameters, a tuple of fenk.ProcedureParam"},
    {"return_vals", "its return values, a tuple of fenk.ProcedureParam"},
    {nullptr, nullptr}};
PyStructSequence_Desc procedure_info_desc = {
    "fenk.ProcedureInfo",
    "What the procedure browser shows of a procedure; read-only (fenk.procedure_lookup).",
    procedure_info_fields, 10};

// A text of the table as a str; None for none.
PyObject *text_or_none(const gchar *text) {
  return text ? PyUnicode_FromString(text) : Py_NewRef(Py_None);
}

// Sets field i of a new record to value (a new reference); false when the
// value could not be made.
bool put(PyObject *record, Py_ssize_t i, PyObject *value) {
  if (!value) return false;
  PyStructSequence_SetItem(record, i, value);  // steals value
  return true;
}

PyObject *param_record(const FenkParamDef &param) {
  PyObject *record = PyStructSequence_New(procedure_param_type);
  if (!record || !put(record, 0, PyUnicode_FromString(fenk_param_type_name(param.type))) ||
      !put(record, 1, text_or_none(param.name)) || !put(record, 2, text_or_none(param.description))) {
    Py_XDECREF(record);
    return nullptr;
  }
  return record;
}

PyObject *param_tuple(const FenkParamDef *params, gint n) {
  PyObject *tuple = PyTuple_New(n > 0 ? n : 0);
  for (gint i = 0; tuple && i < n; i++) {
    PyObject *param = param_record(params[i]);
    if (!param) Py_CLEAR(tuple);
    else PyTuple_SET_ITEM(tuple, i, param);
  }
  return tuple;
}

PyObject *procedure_lookup(PyObject *, PyObject *args, PyObject *kwargs) {
  static const char *kwlist[] = {"name", nullptr};
  const char *name;
  if (!PyArg_ParseTupleAndKeywords(args, kwargs, "s:procedure_lookup", const_cast<char **>(kwlist),
                                   &name))
    return nullptr;
  const FenkProcedure *proc = fenk_procedures_lookup(name);
  if (!proc) {
    PyObject *key = PyUnicode_FromString(name);
    if (key) PyErr_SetObject(PyExc_KeyError, key);
    Py_XDECREF(key);
    return nullptr;
  }
  PyObject *record = PyStructSequence_New(procedure_info_type);
  if (!record || !put(record, 0, text_or_none(proc->name)) ||
      !put(record, 1, text_or_none(proc->blurb)) || !put(record, 2, text_or_none(proc->help)) ||
      !put(record, 3, text_or_none(proc->author)) ||
      !put(record, 4, text_or_none(proc->copyright)) ||
      !put(record, 5, text_or_none(proc->date)) || !put(record, 6, text_or_none(proc->menu_path)) ||
      !put(record, 7, PyUnicode_FromString(fenk_proc_type_name(proc->type))) ||
      !put(record, 8, param_tuple(proc->params, proc->n_params)) ||
      !put(record, 9, param_tuple(proc->return_vals, proc->n_return_vals))) {
    Py_XDECREF(record);
    return nullptr;
  }
  return record;
}

// The names of all procedures, in the browser's (name) order.
PyObject *procedures_get_list(PyObject *, PyObject *) {
  PyObject *list = PyList_New(0);
  for (gint i = 0; list && i < fenk_procedures_count(); i++) {
    PyObject *name = PyUnicode_FromString(fenk_procedures_nth(i)->name);
    if (!name || PyList_Append(list, name) < 0) Py_CLEAR(list);
    Py_XDECREF(name);
  }
  return list;
}

// The resource data that the select buttons' signals carry, as Python
// values of their own: bytes for pixels and masks, a tuple of floats for
// gradient samples (both copies: GLib's value goes with the emission). None
// sets no data; what cannot be converted is refused, and gi says so.
PyObject *resource_data_from_value(const GValue *value) {
  auto *bytes = static_cast<GBytes *>(g_value_get_boxed(value));
  gsize size = 0;
  const void *data = bytes ? g_bytes_get_data(bytes, &size) : nullptr;
  return PyBytes_FromStringAndSize(size ? static_cast<const char *>(data) : "", size);
}

int resource_data_to_value(GValue *value, PyObject *obj) {
  if (obj == Py_None) {
    g_value_set_boxed(value, nullptr);
    return 0;
  }
  Py_buffer view;
  if (PyObject_GetBuffer(obj, &view, PyBUF_SIMPLE) < 0) {
    PyErr_Clear();
    return -1;
  }
  g_value_take_boxed(value, g_bytes_new(view.buf, view.len));
  PyBuffer_Release(&view);
  return 0;
}

PyObject *resource_samples_from_value(const GValue *value) {
  auto *bytes = static_cast<GBytes *>(g_value_get_boxed(value));
  gsize size = 0;
  auto *samples = static_cast<const double *>(bytes ? g_bytes_get_data(bytes, &size) : nullptr);
  const Py_ssize_t n = static_cast<Py_ssize_t>(size / sizeof(double));
  PyObject *tuple = PyTuple_New(n);
  for (Py_ssize_t i = 0; tuple && i < n; i++) {
    PyObject *sample = PyFloat_FromDouble(samples[i]);
    if (!sample) Py_CLEAR(tuple);
    else PyTuple_SET_ITEM(tuple, i, sample);
  }
  return tuple;
}

int resource_samples_to_value(GValue *value, PyObject *obj) {
  if (obj == Py_None) {
    g_value_set_boxed(value, nullptr);
    return 0;
  }
  PyObject *items = PySequence_Fast(obj, "samples must be a sequence of floats");
  if (!items) {
    PyErr_Clear();
    return -1;
  }
  const Py_ssize_t n = PySequence_Fast_GET_SIZE(items);
  double *samples = g_new(double, n);
  for (Py_ssize_t i = 0; i < n; i++) {
    samples[i] = PyFloat_AsDouble(PySequence_Fast_GET_ITEM(items, i));
    if (samples[i] == -1.0 && PyErr_Occurred()) {
      PyErr_Clear();
      Py_DECREF(items);
      g_free(samples);
      return -1;
    }
  }
  Py_DECREF(items);
  g_value_take_boxed(value, g_bytes_new_take(samples, static_cast<gsize>(n) * sizeof(double)));
  return 0;
}

// Context colours cross as fenkcolor.RGB: fenkcolor's own wrapper makes
// them, so that they come back as that class whatever was imported first.
template <void (*get)(FenkRGB *)>
PyObject *context_get_color(PyObject *, PyObject *) {
  auto *api = static_cast<void **>(PyCapsule_Import("fenkcolor._PyFenkColor_API", 0));
  if (!api) return nullptr;
  FenkRGB color;
  get(&color);
  return reinterpret_cast<PyFenkWrapRGB>(api[PYFENKCOLOR_API_WRAP_RGB])(&color);
}

template <void (*set)(const FenkRGB *), const char *format>
PyObject *context_set_color(PyObject *, PyObject *args, PyObject *kwargs) {
  static const char *kwlist[] = {"color", nullptr};
  PyObject *color;
  if (!PyArg_ParseTupleAndKeywords(args, kwargs, format, const_cast<char **>(kwlist), &color))
    return nullptr;
  if (!pyg_boxed_check(color, FENK_TYPE_RGB) || !pyg_boxed_get_ptr(color)) {
    PyErr_SetString(PyExc_TypeError, "color should be a FenkRGB");
    return nullptr;
  }
  set(pyg_boxed_get(color, FenkRGB));
  Py_RETURN_NONE;
}

constexpr char kSetForeground[] = "O:context_set_foreground";
constexpr char kSetBackground[] = "O:context_set_background";

// The editor's own catalogue, for texts that the fenkui package shows.
PyObject *host_gettext(PyObject *, PyObject *args) {
  const char *text;
  if (!PyArg_ParseTuple(args, "s:gettext", &text)) return nullptr;
  return PyUnicode_FromString(fenk_gettext(text));
}

PyObject *live_object_count(PyObject *, PyObject *) {
  return PyLong_FromLong(fenk_live_object_count());
}

PyObject *start_instance_count(PyObject *, PyObject *) {
  fenk_instance_count_start();
  Py_RETURN_NONE;
}

void add_instance_count(GType type, gint count, gpointer data) {
  auto *counts = static_cast<PyObject *>(data);
  if (PyErr_Occurred()) return;  // an earlier entry failed
  PyObject *value = PyLong_FromLong(count);
  if (value) PyDict_SetItemString(counts, g_type_name(type), value);
  Py_XDECREF(value);
}

PyObject *instance_counts(PyObject *, PyObject *) {
  // Counts that were never started would pass every leak check.
  if (!fenk_instance_count_started()) {
    PyErr_SetString(PyExc_RuntimeError, "instance counting was not started");
    return nullptr;
  }
  PyObject *counts = PyDict_New();
  if (!counts) return nullptr;
  fenk_instance_count_foreach(add_instance_count, counts);
  if (PyErr_Occurred()) {
    Py_DECREF(counts);
    return nullptr;
  }
  return counts;
}

PyMethodDef fenk_functions[] = {
    {"image_list", fenk_image_list_py, METH_NOARGS, "The open images, in creation order."},
    {"image_from_id", image_from_id, METH_VARARGS, "The image of an ID (None for -1)."},
    {"item_from_id", item_from_id, METH_VARARGS,
     "The layer, channel or vectors of an ID (None for -1)."},
    {"progress_init", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)(void)>(progress_init)),
     METH_VARARGS | METH_KEYWORDS, "progress_init(message=None): starts reporting progress."},
    {"progress_update", progress_update, METH_VARARGS,
     "progress_update(fraction): reports progress, 0.0 to 1.0."},
    {"brushes_get_list", resource_names<FENK_RESOURCE_BRUSH>, METH_NOARGS,
     "The names of the editor's brushes."},
    {"patterns_get_list", resource_names<FENK_RESOURCE_PATTERN>, METH_NOARGS,
     "The names of the editor's patterns."},
    {"gradients_get_list", resource_names<FENK_RESOURCE_GRADIENT>, METH_NOARGS,
     "The names of the editor's gradients."},
    {"fonts_get_list", resource_names<FENK_RESOURCE_FONT>, METH_NOARGS,
     "The names of the editor's fonts."},
    {"palettes_get_list", resource_names<FENK_RESOURCE_PALETTE>, METH_NOARGS,
     "The names of the editor's palettes."},
    {"context_get_foreground", context_get_color<fenk_context_get_foreground>, METH_NOARGS,
     "context_get_foreground() -> fenkcolor.RGB"},
    {"context_set_foreground",
     reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)(void)>(
         context_set_color<fenk_context_set_foreground, kSetForeground>)),
     METH_VARARGS | METH_KEYWORDS, "context_set_foreground(color): a fenkcolor.RGB"},
    {"context_get_background", context_get_color<fenk_context_get_background>, METH_NOARGS,
     "context_get_background() -> fenkcolor.RGB"},
    {"context_set_background",
     reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)(void)>(
         context_set_color<fenk_context_set_background, kSetBackground>)),
     METH_VARARGS | METH_KEYWORDS, "context_set_background(color): a fenkcolor.RGB"},
    {"procedures_get_list", procedures_get_list, METH_NOARGS,
     "The names of the editor's procedures, in name order (as the procedure browser lists them)."},
    {"procedure_lookup",
     reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)(void)>(procedure_lookup)),
     METH_VARARGS | METH_KEYWORDS,
     "procedure_lookup(name) -> fenk.ProcedureInfo: what the procedure browser shows of the "
     "procedure; KeyError for a name the editor has no procedure of."},
    {"gettext", host_gettext, METH_VARARGS,
     "gettext(text): text in the user's language, from the editor's catalogue."},
    {"live_object_count", live_object_count, METH_NOARGS,
     "Images, items and drawable handles alive in the editor's state."},
    {"start_instance_count", start_instance_count, METH_NOARGS,
     "Starts counting the live GObjects of each type (for leak checks)."},
    {"instance_counts", instance_counts, METH_NOARGS,
     "{type name: live objects} of the objects made since start_instance_count()."},
    {nullptr, nullptr, 0, nullptr}};

// --------------------------------------------------------------- set-up

void setup_id_type(PyTypeObject *type, const char *name, Py_ssize_t size, PyTypeObject *base,
                   newfunc new_fn, PyGetSetDef *getset, PyMethodDef *methods) {
  type->tp_name = name;
  type->tp_basicsize = size;
  type->tp_flags = Py_TPFLAGS_DEFAULT | Py_TPFLAGS_BASETYPE;
  type->tp_base = base;
  type->tp_new = new_fn;
  type->tp_repr = id_repr;
  type->tp_hash = id_hash;
  type->tp_richcompare = id_richcompare;
  type->tp_getset = getset;
  type->tp_methods = methods;
}

void *fenk_api[PYFENK_API_SIZE];

struct Constant {
  const char *name;
  long value;
};

const Constant kConstants[] = {
    {"RGB", FENK_RGB}, {"GRAY", FENK_GRAY}, {"INDEXED", FENK_INDEXED},
    {"RGB_IMAGE", FENK_RGB_IMAGE}, {"RGBA_IMAGE", FENK_RGBA_IMAGE},
    {"GRAY_IMAGE", FENK_GRAY_IMAGE}, {"GRAYA_IMAGE", FENK_GRAYA_IMAGE},
    {"INDEXED_IMAGE", FENK_INDEXED_IMAGE}, {"INDEXEDA_IMAGE", FENK_INDEXEDA_IMAGE},
};

// Host enumerations as PyGObject classes of this module: values of their
// GTypes (a brush button's paint mode) come back as members of these
// classes, and each member is also a module constant ("NORMAL_MODE").
struct EnumClass {
  const char *name;
  GType (*get_type)(void);
};

const EnumClass kEnumClasses[] = {
    {"LayerModeEffects", fenk_layer_mode_effects_get_type},
};

// The class, its members as module constants ("MULTIPLY_MODE") and as
// class attributes (LayerModeEffects.MULTIPLY_MODE).
int add_enum_class(PyObject *module, const EnumClass &e) {
  PyObject *klass = pyg_enum_add(module, e.name, "FENK_", e.get_type());
  if (!klass) return -1;
  GEnumClass *values = G_ENUM_CLASS(g_type_class_ref(e.get_type()));
  int result = 0;
  for (guint i = 0; result == 0 && i < values->n_values; i++) {
    const char *name = values->values[i].value_name;
    if (g_str_has_prefix(name, "FENK_")) name += 5;
    PyObject *member = PyObject_GetAttrString(module, name);
    result = member ? PyObject_SetAttrString(klass, name, member) : -1;
    Py_XDECREF(member);
  }
  g_type_class_unref(values);
  Py_DECREF(klass);
  return result;
}

PyModuleDef fenk_module = {PyModuleDef_HEAD_INIT, "fenk",
                           "The editor's images, layers, channels and vectors.", -1,
                           fenk_functions};

int add_type(PyObject *module, const char *name, PyTypeObject *type) {
  if (PyType_Ready(type) < 0) return -1;
  return PyModule_AddObjectRef(module, name, reinterpret_cast<PyObject *>(type));
}

template <typename F>
void *api_function(F fn) {
  return reinterpret_cast<void *>(fn);
}

}  // namespace

PyMODINIT_FUNC PyInit_fenk(void) {
  // For the boxed check of a channel's colour.
  pygobject_init(-1, -1, -1);
  if (PyErr_Occurred()) return nullptr;

  setup_id_type(&PyFenkImage_Type, "fenk.Image", sizeof(PyFenkImage), nullptr, image_new,
                image_getset, image_methods);
  setup_id_type(&PyFenkDrawable_Type, "fenk.Drawable", sizeof(PyFenkDrawable), nullptr,
                drawable_refuse_new, drawable_getset, drawable_methods);
  PyFenkImage_Type.tp_dealloc = id_dealloc;
  PyFenkDrawable_Type.tp_dealloc = drawable_dealloc;
  PyFenkVectors_Type.tp_dealloc = id_dealloc;
  setup_id_type(&PyFenkLayer_Type, "fenk.Layer", sizeof(PyFenkDrawable), &PyFenkDrawable_Type,
                layer_new, nullptr, nullptr);
  setup_id_type(&PyFenkChannel_Type, "fenk.Channel", sizeof(PyFenkDrawable), &PyFenkDrawable_Type,
                channel_new, nullptr, nullptr);
  setup_id_type(&PyFenkVectors_Type, "fenk.Vectors", sizeof(PyFenkVectors), nullptr, vectors_new,
                vectors_getset, vectors_methods);

  PyFenkParasite_Type.tp_name = "fenk.Parasite";
  PyFenkParasite_Type.tp_basicsize = sizeof(PyFenkParasite);
  PyFenkParasite_Type.tp_flags = Py_TPFLAGS_DEFAULT;
  PyFenkParasite_Type.tp_doc = "Parasite(name, flags, data): named data attached to an image.";
  PyFenkParasite_Type.tp_new = parasite_new;
  PyFenkParasite_Type.tp_dealloc = parasite_dealloc;
  PyFenkParasite_Type.tp_repr = parasite_repr;
  PyFenkParasite_Type.tp_richcompare = parasite_richcompare;
  PyFenkParasite_Type.tp_members = parasite_members;

  PyObject *module = PyModule_Create(&fenk_module);
  if (!module) return nullptr;
  if (!fenk_error) fenk_error = PyErr_NewException("fenk.error", PyExc_RuntimeError, nullptr);
  if (!fenk_error || PyModule_AddObjectRef(module, "error", fenk_error) < 0 ||
      add_type(module, "Image", &PyFenkImage_Type) < 0 ||
      add_type(module, "Drawable", &PyFenkDrawable_Type) < 0 ||
      add_type(module, "Layer", &PyFenkLayer_Type) < 0 ||
      add_type(module, "Channel", &PyFenkChannel_Type) < 0 ||
      add_type(module, "Vectors", &PyFenkVectors_Type) < 0 ||
      add_type(module, "Parasite", &PyFenkParasite_Type) < 0) {
    Py_DECREF(module);
    return nullptr;
  }
  if (!procedure_info_type) {  // a second import (a subinterpreter) keeps the first types
    procedure_param_type = PyStructSequence_NewType(&procedure_param_desc);
    procedure_info_type = procedure_param_type ? PyStructSequence_NewType(&procedure_info_desc)
                                               : nullptr;
  }
  if (!procedure_info_type ||
      PyModule_AddObjectRef(module, "ProcedureInfo", reinterpret_cast<PyObject *>(procedure_info_type)) < 0 ||
      PyModule_AddObjectRef(module, "ProcedureParam", reinterpret_cast<PyObject *>(procedure_param_type)) < 0) {
    Py_DECREF(module);
    return nullptr;
  }
  for (const Constant &c : kConstants)
    if (PyModule_AddIntConstant(module, c.name, c.value) < 0) {
      Py_DECREF(module);
      return nullptr;
    }
  for (const EnumClass &e : kEnumClasses)
    if (add_enum_class(module, e) < 0) {
      Py_DECREF(module);
      return nullptr;
    }

  pyg_register_gtype_custom(FENK_TYPE_RESOURCE_DATA, resource_data_from_value,
                            resource_data_to_value);
  pyg_register_gtype_custom(FENK_TYPE_RESOURCE_SAMPLES, resource_samples_from_value,
                            resource_samples_to_value);

  fenk_api[PYFENK_API_IMAGE_TYPE] = &PyFenkImage_Type;
  fenk_api[PYFENK_API_WRAP_IMAGE] = api_function<PyFenkWrapID>(wrap_image);
  fenk_api[PYFENK_API_DISPLAY_TYPE] = nullptr;  // the editor's displays are not modelled
  fenk_api[PYFENK_API_WRAP_DISPLAY] = nullptr;
  fenk_api[PYFENK_API_DRAWABLE_TYPE] = &PyFenkDrawable_Type;
  fenk_api[PYFENK_API_WRAP_DRAWABLE] = api_function<PyFenkWrapDrawable>(wrap_drawable);
  fenk_api[PYFENK_API_LAYER_TYPE] = &PyFenkLayer_Type;
  fenk_api[PYFENK_API_WRAP_LAYER] = api_function<PyFenkWrapID>(wrap_layer);
  fenk_api[PYFENK_API_CHANNEL_TYPE] = &PyFenkChannel_Type;
  fenk_api[PYFENK_API_WRAP_CHANNEL] = api_function<PyFenkWrapID>(wrap_channel);
  fenk_api[PYFENK_API_VECTORS_TYPE] = &PyFenkVectors_Type;
  fenk_api[PYFENK_API_WRAP_VECTORS] = api_function<PyFenkWrapID>(wrap_vectors);
  fenk_api[PYFENK_API_ERROR_TYPE] = fenk_error;
  fenk_api[PYFENK_API_NEW_IMAGE] = api_function<PyFenkWrapID>(new_known<&PyFenkImage_Type>);
  fenk_api[PYFENK_API_NEW_LAYER] = api_function<PyFenkWrapID>(new_known<&PyFenkLayer_Type>);
  fenk_api[PYFENK_API_NEW_CHANNEL] = api_function<PyFenkWrapID>(new_known<&PyFenkChannel_Type>);
  fenk_api[PYFENK_API_NEW_VECTORS] = api_function<PyFenkWrapID>(new_known<&PyFenkVectors_Type>);
  PyObject *capsule = PyCapsule_New(fenk_api, "fenk._PyFenk_API", nullptr);
  if (!capsule || PyModule_AddObject(module, "_PyFenk_API", capsule) < 0) {
    Py_XDECREF(capsule);
    Py_DECREF(module);
    return nullptr;
  }
  return module;
}
