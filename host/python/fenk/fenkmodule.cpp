// Python module fenk: the editor's images, layers, channels and vectors as
// a plug-in sees them. Objects hold only their ID (and, for drawables, the
// handle slot); all state lives in libfenk.
#define PY_SSIZE_T_CLEAN
#include <Python.h>
#include <pygobject.h>  // defines _PyGObject_API for this module

#include "fenk.h"
#include "fenkcolor.h"
#include "fenkinstances.h"
#include "fenkprocedures.h"
#include "fenkintl.h"
#include "fenkresources.h"
#include "hostrecords.h"
#include "pyfenk.h"

namespace {

using namespace pyfenk;
using namespace pyfenk::host;

// These statics start with no more than the object header. PyInit_fenk fills in the name, size,
// flags and the other slots before the rows of types are added to the module, so none of them can
// be used to make an object earlier. Being statics, they can also serve as template arguments, as
// in wrap_as and new_known.
PyTypeObject PyFenkImage_Type = {PyVarObject_HEAD_INIT(nullptr, 0)};
PyTypeObject PyFenkDrawable_Type = {PyVarObject_HEAD_INIT(nullptr, 0)};
PyTypeObject PyFenkLayer_Type = {PyVarObject_HEAD_INIT(nullptr, 0)};
PyTypeObject PyFenkChannel_Type = {PyVarObject_HEAD_INIT(nullptr, 0)};
PyTypeObject PyFenkVectors_Type = {PyVarObject_HEAD_INIT(nullptr, 0)};
PyTypeObject PyFenkParasite_Type = {PyVarObject_HEAD_INIT(nullptr, 0)};
// Null until PyInit_fenk makes it. This variable keeps a reference of its own beside the module's,
// so the exception class outlives a module object that is dropped.
PyObject *fenk_error = nullptr;

// ----------------------------------------------------------------- helpers

gint32 id_of(PyObject *self) { return reinterpret_cast<PyFenkImage *>(self)->ID; }

// The result is always nullptr, so a getter or method can return the call directly. Functions that
// answer int or bool call it for the exception alone and then return their own -1 or false.
PyObject *no_such(const char *kind, gint32 id) {
  PyErr_Format(fenk_error, "no such %s: %d", kind, static_cast<int>(id));
  return nullptr;
}

// Owned strings of libfenk as Python text; NULL with fenk.error for an
// item that has gone.
PyObject *owned_text(gchar *text, const char *kind, gint32 id) {
  // A null text means the ID no longer names anything. This test comes before the conversion
  // because PyUnicode_FromString must not be given null.
  if (!text) return no_such(kind, id);
  PyObject *result = PyUnicode_FromString(text);
  // Freed whether or not the conversion worked; text that is not UTF-8 leaves result null with the
  // decoding error set, and the caller passes that on.
  g_free(text);
  return result;
}

// A list of ID-holding objects made by wrap from a libfenk ID array.
PyObject *id_list(gint32 *ids, gint n, PyObject *(*wrap)(gint32)) {
  // Takes over ids and frees the array on success and failure alike. One ID that cannot be wrapped
  // makes the whole call fail: Py_CLEAR nulls list, which ends the loop, and the null is returned
  // with wrap's exception still set.
  PyObject *list = PyList_New(0);
  for (gint i = 0; list && i < n; i++) {
    PyObject *item = wrap(ids[i]);
    if (!item || PyList_Append(list, item) < 0) Py_CLEAR(list);
    // PyList_Append takes a reference of its own, so the one from wrap is dropped here in both
    // cases. The X form is needed for an item that was never made.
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
  // Last in, first out: the block kept most recently is handed out first, and nullptr means that
  // the caller has to allocate. The contents are whatever the previous object left, so the caller
  // must set each field again. There is no lock; callers hold the GIL.
  void *take() { return n_ ? blocks_[--n_] : nullptr; }
  // False means the block was not taken and still belongs to the caller, which must free it. With
  // 32 blocks held, the next one offered is refused.
  bool keep(void *block) {
    if (n_ == kMost) return false;
    blocks_[n_++] = block;
    return true;
  }

 private:
  // Bounds what stays allocated after a burst: a pool holds at most 32 blocks, and freeing 100
  // images in a row keeps 32 and returns 68 to the allocator.
  static constexpr int kMost = 32;
  void *blocks_[kMost];
  int n_ = 0;
};

// A block freed by one class of a pair may be reused for the other, so both classes of a pool must
// have the same tp_basicsize. Giving one of them an extra field means giving it a pool of its own.
KeptBlocks image_sized, drawable_sized;  // Image and Vectors; Layer and Channel

// nullptr for a Python subclass (of another size, tracked by the collector).
KeptBlocks *kept_blocks_of(PyTypeObject *type) {
  // Compares the exact type, not PyObject_TypeCheck: a Python subclass of Image would pass a type
  // check but needs a larger block than the pool holds.
  if (type == &PyFenkImage_Type || type == &PyFenkVectors_Type) return &image_sized;
  if (type == &PyFenkLayer_Type || type == &PyFenkChannel_Type) return &drawable_sized;
  return nullptr;
}

// The one place where ID-holding objects get their memory. It does not ask libfenk about the ID;
// callers have either checked it, just created it, or vouch for its kind (new_known). Returns a
// new reference, or nullptr with MemoryError.
PyObject *alloc_with_id(PyTypeObject *type, gint32 id) {
  PyObject *self = nullptr;
  if (KeptBlocks *kept = kept_blocks_of(type)) {
    // The module's own classes: fixed size, not tracked. What the generic
    // allocator does for them (zeroing, item room, the checks) is done here
    // in a few stores: the header, the ID and, for drawables, the handle.
    void *memory = kept->take();
    // PyObject_Malloc pairs with the tp_free that these untracked static classes inherit, which is
    // what free_object calls once the pool is full.
    if (!memory) memory = PyObject_Malloc(type->tp_basicsize);
    if (!memory) return PyErr_NoMemory();
    // Sets only the type and a reference count of one. The fields after the header are still
    // undefined at this point.
    self = PyObject_Init(static_cast<PyObject *>(memory), type);
    // drawable_dealloc detaches whatever non-null pointer it finds in this slot. Left unset in
    // fresh memory, the slot would hand it a stray pointer.
    if (kept == &drawable_sized) reinterpret_cast<PyFenkDrawable *>(self)->drawable = nullptr;
  } else {
    // tp_alloc zeroes the memory, so for a subclass of Layer or Channel the handle slot is already
    // null.
    self = type->tp_alloc(type, 0);
  }
  // The cast to PyFenkImage is used for layers, channels and vectors too, as in id_of. It relies
  // on the ID being the first field after the header in each of these structs.
  if (self) reinterpret_cast<PyFenkImage *>(self)->ID = id;
  return self;
}

// The memory goes back to the kept blocks, or, when they are full or the
// object is a subclass's, to the allocator of its class.
void free_object(PyObject *self) {
  // Must choose the pool by the same test as alloc_with_id, so that only blocks of the pool's size
  // enter it. Fields that own something have to be released before this call, since a kept block
  // is not looked at again until it is reused.
  KeptBlocks *kept = kept_blocks_of(Py_TYPE(self));
  if (!kept || !kept->keep(self)) Py_TYPE(self)->tp_free(self);
}

// Nothing but the memory goes: the image or vectors live on in the editor when the last Python
// object for them is dropped. Only delete() removes them there.
void id_dealloc(PyObject *self) { free_object(self); }

// ------------------------------------------------------------ wrap_* API

constexpr char kImage[] = "image", kLayer[] = "layer", kChannel[] = "channel",
               kVectors[] = "vectors", kDrawable[] = "drawable";

// The object of an ID that is one of a kind (Is), as its class; None for -1.
template <gboolean (*Is)(gint32), const char *Kind, PyTypeObject *Type>
PyObject *wrap_as(gint32 id) {
  // Tested before Is, so that libfenk's \"no item\" answer becomes None and does not raise \"no
  // such layer: -1\".
  if (id == -1) Py_RETURN_NONE;
  if (!Is(id)) return no_such(Kind, id);
  return alloc_with_id(Type, id);
}

// Plain function pointers, so that the same wrappers can fill the C API table and serve as
// template arguments of image_items. A layer ID given to wrap_channel raises fenk.error; use
// wrap_item or wrap_drawable when the kind is not known.
constexpr PyFenkWrapID wrap_image = wrap_as<fenk_image_is_valid, kImage, &PyFenkImage_Type>;
constexpr PyFenkWrapID wrap_layer = wrap_as<fenk_item_is_layer, kLayer, &PyFenkLayer_Type>;
constexpr PyFenkWrapID wrap_channel = wrap_as<fenk_item_is_channel, kChannel, &PyFenkChannel_Type>;
constexpr PyFenkWrapID wrap_vectors = wrap_as<fenk_item_is_vectors, kVectors, &PyFenkVectors_Type>;

// A layer or a channel, by what the ID is. A handle given is taken over by
// the new object (detached when it goes); on failure the caller keeps it.
PyObject *wrap_drawable(FenkDrawable *handle, gint32 id) {
  // No object is made for -1, so a handle passed along with it is not taken over.
  if (id == -1) Py_RETURN_NONE;
  PyTypeObject *type = fenk_item_is_layer(id)     ? &PyFenkLayer_Type
                       : fenk_item_is_channel(id) ? &PyFenkChannel_Type
                                                  : nullptr;
  if (!type) return no_such("drawable", id);
  // A handle for another drawable is refused before anything is allocated: the object would
  // otherwise show one ID while its handle reads and writes the pixels of another.
  if (handle && handle->drawable_id != id) {
    PyErr_Format(fenk_error, "drawable handle of %d given for drawable %d",
                 static_cast<int>(handle->drawable_id), static_cast<int>(id));
    return nullptr;
  }
  PyObject *self = alloc_with_id(type, id);
  // Ownership of the handle moves only here, after the allocation has worked. If self is null the
  // handle is untouched and still the caller's.
  if (self) reinterpret_cast<PyFenkDrawable *>(self)->drawable = handle;
  return self;
}

// The kind known (see PYFENK_API_NEW_IMAGE): the object without a look-up.
template <PyTypeObject *type>
PyObject *new_known(gint32 id) {
  return alloc_with_id(type, id);
}

// Vectors are asked about first because they are not drawables; what is left is sorted into layer
// or channel by wrap_drawable. Only an ID of neither kind reaches the test for -1, so the common
// case does not pay for it.
PyObject *wrap_item(gint32 id) {
  if (fenk_item_is_vectors(id)) return wrap_vectors(id);
  if (fenk_item_is_drawable(id)) return wrap_drawable(nullptr, id);
  if (id == -1) Py_RETURN_NONE;
  return no_such("item", id);
}

// ------------------------------------------------------ shared behaviour

bool is_fenk_object(PyObject *obj) {
  // Layer and Channel pass through their base class Drawable, and Python subclasses pass as well.
  // A new ID-holding class has to be added here before it can be compared with the others.
  return PyObject_TypeCheck(obj, &PyFenkImage_Type) ||
         PyObject_TypeCheck(obj, &PyFenkDrawable_Type) ||
         PyObject_TypeCheck(obj, &PyFenkVectors_Type);
}

// IDs are unique across kinds, so equal IDs mean the same image or item.
PyObject *id_richcompare(PyObject *self, PyObject *other, int op) {
  // Ordering is not offered, so Python raises TypeError for image < image. For an object of
  // another class NotImplemented lets that object try, and == then falls back to identity.
  if ((op != Py_EQ && op != Py_NE) || !is_fenk_object(other)) Py_RETURN_NOTIMPLEMENTED;
  bool equal = id_of(self) == id_of(other);
  // One expression serves both operators. For IDs 5 and 7 with !=, equal is false and op == Py_EQ
  // is false, so the two match and the answer is True.
  return PyBool_FromLong(equal == (op == Py_EQ));
}

// Uses the ID alone, as id_richcompare does, so two objects wrapped separately for one layer find
// the same dict entry.
Py_hash_t id_hash(PyObject *self) {
  Py_hash_t h = id_of(self);
  // Python reserves -1 as the hash function's sign of an error, so that value is mapped to -2.
  return h == -1 ? -2 : h;
}

// Makes no call into libfenk, so it also works for an image or item that has been deleted. For a
// subclass it shows the subclass's own name.
PyObject *id_repr(PyObject *self) {
  return PyUnicode_FromFormat("<%s %d>", Py_TYPE(self)->tp_name, static_cast<int>(id_of(self)));
}

// Reads the stored number without checking that it is still alive: ID can be read after delete(),
// where width or name would raise fenk.error.
PyObject *get_id(PyObject *self, void *) { return PyLong_FromLong(id_of(self)); }

// The name of an image (closure kImage) or an item (nullptr).
PyObject *get_name(PyObject *self, void *image) {
  // The closure is only tested for being null or not. The image row passes kImage; the drawable
  // and vectors rows leave it out and so take the item branch.
  gint32 id = id_of(self);
  if (image) return owned_text(fenk_image_get_name(id), "image", id);
  return owned_text(fenk_item_get_name(id), "item", id);
}

int set_name(PyObject *self, PyObject *value, void *image) {
  // A null value is how Python reports \"del image.name\". It gets the same TypeError as a value
  // that is not a str.
  if (!value || !PyUnicode_Check(value)) {
    PyErr_SetString(PyExc_TypeError, "name must be a str");
    return -1;
  }
  const char *name = pyfenk_c_text(value, nullptr);
  // The text cannot be handed over as a C string; the exception set by pyfenk_c_text stands and
  // the name in the editor is unchanged.
  if (!name) return -1;
  gint32 id = id_of(self);
  // There is no check of the ID beforehand: the setter's own false answer is what is reported as a
  // missing image or item.
  gboolean done = image ? fenk_image_set_name(id, name) : fenk_item_set_name(id, name);
  if (!done) {
    no_such(image ? "image" : "item", id);
    return -1;
  }
  return 0;
}

// An attribute that libfenk answers for a live image or item: the ID is
// checked first (fenk.error "no such image: 5"), as libfenk answers -1 or
// nothing for one that has gone.
template <gboolean (*Alive)(gint32), const char *Kind, auto Read, class Result>
PyObject *read_checked(PyObject *self, void *) {
  const gint32 id = id_of(self);
  // Kind is only the word for the message. A deleted layer is therefore reported as \"no such
  // drawable\", since drawable_attribute uses one word for both classes.
  if (!Alive(id)) return no_such(Kind, id);
  return Result::from(Read(id));
}
// With the check and the word filled in, a row needs to name only the libfenk function, and a
// result class such as Bool when the answer is not to be shown as an int.
template <auto Read, class Result = IntResult>
constexpr getter image_attribute = read_checked<fenk_image_is_valid, kImage, Read, Result>;
template <auto Read, class Result = IntResult>
constexpr getter drawable_attribute = read_checked<fenk_item_is_drawable, kDrawable, Read, Result>;

// The image's layers, channels or vectors, each as its class.
template <gint32 *(*List)(gint32, gint *), PyObject *(*Wrap)(gint32)>
PyObject *image_items(PyObject *self, void *) {
  const gint32 id = id_of(self);
  // Without this check an image that has gone could look like one that has no layers.
  if (!fenk_image_is_valid(id)) return no_such(kImage, id);
  gint n = 0;
  gint32 *ids = List(id, &n);
  // id_list frees ids. The objects are new on each read of the attribute, so two reads give equal
  // objects, not identical ones.
  return id_list(ids, n, Wrap);
}

// ------------------------------------------------------------------ Image

// The defaults the constructors' rows write as numbers.
static_assert(FENK_RGB == 0 && FENK_RGBA_IMAGE == 1 && FENK_NORMAL_MODE == 0,
              "the rows' defaults are the host's RGB, RGBA_IMAGE and NORMAL_MODE");

// type is the class being called, which may be a Python subclass; alloc_with_id then uses that
// class's own allocator. Size and base type are not checked here: the editor decides, and a
// negative ID is its refusal.
PyObject *image_new(PyTypeObject *type, int width, int height, int base_type) {
  gint32 id = fenk_image_new(width, height, static_cast<FenkImageBaseType>(base_type));
  if (id < 0) {
    PyErr_Format(fenk_error, "could not create a %dx%d image of type %d", width, height, base_type);
    return nullptr;
  }
  PyObject *self = alloc_with_id(type, id);
  // With no Python object to return, nobody would know the ID of the new image, so it is removed
  // again and not left in the editor.
  if (!self) fenk_image_delete(id);
  return self;
}

// The Python object stays valid as an object but its ID is dead, so a second delete() raises
// fenk.error.
PyObject *image_delete(PyObject *self) {
  if (!fenk_image_delete(id_of(self))) return no_such("image", id_of(self));
  Py_RETURN_NONE;
}

// A null setter makes the attribute read-only. Only the name row has a setter and a closure, the
// latter to send get_name and set_name to the image functions.
const Attribute image_attributes[] = {
    {"ID", get_id, nullptr, "int", "The image's ID: unique across images and items, never reused."},
    {"name", get_name, set_name, "str", "The image's name.", const_cast<char *>(kImage)},
    {"width", image_attribute<fenk_image_width>, nullptr, "int", "The width in pixels."},
    {"height", image_attribute<fenk_image_height>, nullptr, "int", "The height in pixels."},
    {"base_type", image_attribute<fenk_image_base_type>, nullptr, "int",
     "The base type: RGB, GRAY or INDEXED."},
    {"layers", image_items<fenk_image_get_layers, wrap_layer>, nullptr, "list[fenk.Layer]",
     "The image's layers, in the image's order."},
    {"channels", image_items<fenk_image_get_channels, wrap_channel>, nullptr,
     "list[fenk.Channel]", "The image's channels, in the image's order."},
    {"vectors", image_items<fenk_image_get_vectors, wrap_vectors>, nullptr, "list[fenk.Vectors]",
     "The image's vectors, in the image's order."},
};

// The argument kinds in the template list stand in the same order as the parameters of the C++
// function after type or self, and as the names in the braces. A \"|\" marks the first name that
// may be left out.
const Method image_methods[] = {
    new_constructor<image_new, Int, Int, Int>(
        spelled("fenk.Image"), {"width", "height", "|type=0"},
        "Makes an image of width by height pixels of type RGB (0), GRAY or INDEXED in the "
        "editor; fenk.error when the editor refuses it."),
    custom<image_delete>("delete", "Deletes the image and its items.", "None"),
};

// ------------------------------------------------------------------ items

PyObject *item_image(PyObject *self, void *) {
  // The negative answer is caught here because wrap_image turns -1 into None, which would hide
  // that the item has gone.
  gint32 image = fenk_item_get_image(id_of(self));
  if (image < 0) return no_such("item", id_of(self));
  return wrap_image(image);
}

// delete() of drawables and of vectors: one body, a wrapper (and record)
// for each class.
template <PyTypeObject *>
PyObject *item_delete(PyObject *self) {
  // Removes the item from the editor at once, whatever other Python objects still hold its ID;
  // their next checked access raises fenk.error.
  if (!fenk_item_delete(id_of(self))) return no_such("item", id_of(self));
  Py_RETURN_NONE;
}

// The image argument of the item constructors: "O!", a fenk.Image.
PyTypeObject *image_class() { return &PyFenkImage_Type; }
using ImageArg = ObjectOf<image_class>;

// That image's ID, checked alive.
bool image_arg(PyObject *image, gint32 *id) {
  *id = id_of(image);
  // The ID is written before the check, so it is set even when the answer is false. The cast in
  // id_of needs a real fenk.Image, which the ImageArg of the row has already ensured.
  if (fenk_image_is_valid(*id)) return true;
  no_such("image", *id);
  return false;
}

// The common end of the layer, channel and vectors constructors: it turns the editor's refusal
// into fenk.error, and undoes the creation when the Python object cannot be allocated, as
// image_new does for images.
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
  // Must come before free_object, which may keep the block and hand it out for another drawable.
  // Most often nothing was put in the slot and there is nothing to detach.
  if (drawable->drawable) fenk_drawable_detach(drawable->drawable);
  drawable->drawable = nullptr;
  free_object(self);
}

// Becomes the tp_new of Drawable alone. Layer and Channel have constructors of their own in their
// rows, so they do not inherit this refusal.
PyObject *drawable_refuse_new(PyTypeObject *type, PyObject *, PyObject *) {
  PyErr_Format(PyExc_TypeError, "cannot create %s objects: use fenk.Layer or fenk.Channel",
               type->tp_name);
  return nullptr;
}

// For methods that need a live drawable before they ask for its bpp. The false answer always comes
// with fenk.error set.
bool drawable_checked(PyObject *self) {
  if (fenk_item_is_drawable(id_of(self))) return true;
  no_such("drawable", id_of(self));
  return false;
}

// The byte size of a rectangle of the drawable, or -1 with an exception
// when the rectangle is not inside it.
Py_ssize_t rect_bytes(gint32 id, int x, int y, int width, int height) {
  // Checked first, since the width, height and bpp read below mean nothing for a drawable that has
  // gone.
  if (!fenk_item_is_drawable(id)) {
    no_such("drawable", id);
    return -1;
  }
  gint dw = fenk_drawable_width(id), dh = fenk_drawable_height(id);
  // The sums are made in 64 bits. With x = 2147483647 and width = 1 a 32-bit sum would overflow;
  // here it is 2147483648 and is refused. A rectangle that ends exactly at the edge passes, and so
  // does an empty one.
  if (x < 0 || y < 0 || width < 0 || height < 0 || static_cast<gint64>(x) + width > dw ||
      static_cast<gint64>(y) + height > dh) {
    PyErr_Format(PyExc_ValueError, "rectangle (%d, %d, %d, %d) is not inside the %dx%d drawable",
                 x, y, width, height, dw, dh);
    return -1;
  }
  // The cast on the first factor makes the whole product Py_ssize_t. A 10 by 4 rectangle at 4
  // bytes per pixel gives 160; width or height 0 gives 0, which callers must not take for the
  // error value -1.
  return static_cast<Py_ssize_t>(width) * height * fenk_drawable_bpp(id);
}

PyObject *drawable_get_pixels(PyObject *self, int x, int y, int width, int height) {
  gint32 id = id_of(self);
  Py_ssize_t size = rect_bytes(id, x, y, width, height);
  if (size < 0) return nullptr;
  // A null source asks for a bytes object with undefined contents, which libfenk then fills in
  // place, saving a second copy. Nobody else can see the object until it is returned.
  PyObject *bytes = PyBytes_FromStringAndSize(nullptr, size);
  if (!bytes) return nullptr;
  if (!fenk_drawable_get_pixels(id, x, y, width, height,
                                reinterpret_cast<guchar *>(PyBytes_AS_STRING(bytes)),
                                static_cast<gsize>(size))) {
    // The half-filled bytes object is dropped before the error is set, so undefined contents never
    // reach Python.
    Py_DECREF(bytes);
    PyErr_Format(fenk_error, "could not read the pixels of drawable %d", static_cast<int>(id));
    return nullptr;
  }
  return bytes;
}

PyObject *drawable_set_pixels(PyObject *self, int x, int y, int width, int height,
                              const Py_buffer *buffer) {
  gint32 id = id_of(self);
  Py_ssize_t size = rect_bytes(id, x, y, width, height);
  if (size < 0) return nullptr;
  // The length must match exactly, longer being refused as well as shorter: a 10 by 4 rectangle at
  // 3 bytes per pixel takes 120 bytes, with no padding between rows. libfenk then reads no further
  // than the buffer goes.
  if (buffer->len != size) {
    PyErr_Format(PyExc_ValueError, "buffer has %zd bytes, the rectangle needs %zd", buffer->len,
                 size);
    return nullptr;
  }
  if (!fenk_drawable_set_pixels(id, x, y, width, height, static_cast<const guchar *>(buffer->buf),
                                static_cast<gsize>(buffer->len))) {
    PyErr_Format(fenk_error, "could not write the pixels of drawable %d", static_cast<int>(id));
    return nullptr;
  }
  Py_RETURN_NONE;
}

PyObject *drawable_fill(PyObject *self, const Py_buffer *pixel) {
  gint32 id = id_of(self);
  // Without this a drawable that has gone would be reported as a pixel of the wrong length, since
  // its bpp is compared next.
  if (!drawable_checked(self)) return nullptr;
  // One pixel is given in the drawable's own layout, so its length is exactly bpp: 4 bytes for a
  // 4-byte drawable, not a colour of 3.
  if (pixel->len != fenk_drawable_bpp(id)) {
    PyErr_Format(PyExc_ValueError, "pixel has %zd bytes, the drawable has %d per pixel",
                 pixel->len, fenk_drawable_bpp(id));
    return nullptr;
  }
  if (!fenk_drawable_fill(id, static_cast<const guchar *>(pixel->buf),
                          static_cast<gsize>(pixel->len))) {
    PyErr_Format(fenk_error, "could not fill drawable %d", static_cast<int>(id));
    return nullptr;
  }
  Py_RETURN_NONE;
}

// Layer and Channel get these attributes through their base class, which is why their rows in
// types name none.
const Attribute drawable_attributes[] = {
    {"ID", get_id, nullptr, "int",
     "The drawable's ID: unique across images and items, never reused."},
    {"name", get_name, set_name, "str", "The drawable's name."},
    {"image", item_image, nullptr, "fenk.Image", "The image the drawable belongs to."},
    {"width", drawable_attribute<fenk_drawable_width>, nullptr, "int", "The width in pixels."},
    {"height", drawable_attribute<fenk_drawable_height>, nullptr, "int", "The height in pixels."},
    {"bpp", drawable_attribute<fenk_drawable_bpp>, nullptr, "int", "Bytes per pixel."},
    {"has_alpha", drawable_attribute<fenk_drawable_has_alpha, Bool>, nullptr, "bool",
     "Whether the pixels have an alpha channel."},
    {"type", drawable_attribute<fenk_drawable_type>, nullptr, "int",
     "The pixels' type: RGB_IMAGE, RGBA_IMAGE, GRAY_IMAGE and so on."},
};

// Shared with Layer and Channel by inheritance, like the attributes. The pixel methods go by the
// ID and never touch the handle slot.
const Method drawable_methods[] = {
    custom<drawable_get_pixels, Int, Int, Int, Int>(
        "get_pixels", named::bare, {"x", "y", "width", "height"},
        "The pixels of a rectangle of the drawable: rows of width * bpp bytes, top to bottom.",
        "bytes"),
    custom<drawable_set_pixels, Int, Int, Int, Int, Bytes>(
        "set_pixels", named::bare, {"x", "y", "width", "height", "buffer"},
        "Writes the pixels of a rectangle: buffer holds its rows of width * bpp bytes.", "None"),
    custom<drawable_fill, Bytes>("fill", named::bare, {"pixel"},
                                 "Sets every pixel to pixel, the bpp bytes of one.", "None"),
    custom<item_delete<&PyFenkDrawable_Type>>("delete", "Deletes the drawable from its image.",
                                              "None"),
};

PyObject *layer_new(PyTypeObject *type, PyObject *image, const char *name, int width, int height,
                    int layer_type, double opacity, int mode) {
  gint32 image_id;
  // Checked ahead of the creation so that a deleted image is named as the cause; the negative ID
  // from fenk_layer_new would only say \"could not create layer\".
  if (!image_arg(image, &image_id)) return nullptr;
  // The image type and mode arrive as plain ints and are cast unchecked; what the editor does not
  // accept comes back as a negative ID.
  gint32 id = fenk_layer_new(image_id, name, width, height, static_cast<FenkImageType>(layer_type),
                             opacity, static_cast<FenkLayerModeEffects>(mode));
  return item_new_result(type, id, "layer");
}

const Method layer_methods[] = {
    new_constructor<layer_new, ImageArg, Str, Int, Int, Int, Float, Int>(
        spelled("fenk.Layer"),
        {"image", "name", "width", "height", "|type=1", "opacity=100.0", "mode=0"},
        "Makes a layer of image: type RGBA_IMAGE (1) or another image type, opacity 0.0 to "
        "100.0, mode a fenk.LayerModeEffects (NORMAL_MODE, 0); fenk.error when the editor "
        "refuses it."),
};

// Follows the same steps as layer_new. The colour pointer is passed on as the row's BoxedOrNone
// argument delivered it.
PyObject *channel_new(PyTypeObject *type, PyObject *image, const char *name, int width,
                      int height, double opacity, gpointer color) {
  gint32 image_id;
  if (!image_arg(image, &image_id)) return nullptr;
  gint32 id = fenk_channel_new(image_id, name, width, height, opacity,
                               static_cast<const FenkRGB *>(color));
  return item_new_result(type, id, "channel");
}

// annotated adds the type text for color by position: the five nullptr entries leave the first
// five arguments with the annotation of their own kind. A new argument before color needs another
// entry.
const Method channel_methods[] = {
    annotated(new_constructor<channel_new, ImageArg, Str, Int, Int, Float,
                              BoxedOrNone<fenk_rgb_get_type>>(
                  spelled("fenk.Channel"),
                  {"image", "name", "width", "height", "|opacity=100.0", "color=None"},
                  "Makes a channel of image: opacity 0.0 to 100.0, shown in color (black when "
                  "None); fenk.error when the editor refuses it."),
              {nullptr, nullptr, nullptr, nullptr, nullptr, "fenkcolor.RGB | None"}),
};

// ---------------------------------------------------------------- vectors

PyObject *vectors_new(PyTypeObject *type, PyObject *image, const char *name) {
  // Set by image_arg, and used only after that has returned true.
  gint32 image_id;
  if (!image_arg(image, &image_id)) return nullptr;
  return item_new_result(type, fenk_vectors_new(image_id, name), "vectors");
}

const Attribute vectors_attributes[] = {
    {"ID", get_id, nullptr, "int", "The vectors' ID: unique across images and items, never reused."},
    {"name", get_name, set_name, "str", "The vectors' name."},
    {"image", item_image, nullptr, "fenk.Image", "The image the vectors belong to."},
};

const Method vectors_methods[] = {
    new_constructor<vectors_new, ImageArg, Str>(
        spelled("fenk.Vectors"), {"image", "name"},
        "Makes a path of image; fenk.error when the image has gone."),
    custom<item_delete<&PyFenkVectors_Type>>("delete", "Deletes the vectors from their image.",
                                             "None"),
};

// --------------------------------------------------------------- Parasite

struct PyFenkParasite {
  // Unlike the ID-holding classes, a parasite owns its contents. Both pointers are strong
  // references, set once in parasite_new and never changed after, as the attributes have no
  // setters.
  PyObject_HEAD
  PyObject *name;   // str
  guint32 flags;
  PyObject *data;   // bytes
};

// Parasite flags are 32 bits: OverflowError beyond, where the parser's
// unsigned units would keep only the low bits of a larger int.
bool parasite_flags(PyObject *obj, guint32 *flags) {
  // An int beyond 64 bits sets overflow and returns -1 without raising an exception, so it passes
  // the next test and has to be caught by the one after it.
  int overflow = 0;
  const long long value = PyLong_AsLongLongAndOverflow(obj, &overflow);
  if (value == -1 && PyErr_Occurred()) return false;
  // Three cases share one message: 2**64 sets overflow, -1 is negative, and 2**32 = 4294967296 is
  // one more than G_MAXUINT32. The largest value accepted is 4294967295.
  if (overflow || value < 0 || value > G_MAXUINT32) {
    PyErr_SetString(PyExc_OverflowError, "parasite flags do not fit 32 bits");
    return false;
  }
  *flags = static_cast<guint32>(value);
  return true;
}

// ObjectOf takes a function that returns the class, as image_class does above, so the built-in
// classes need these small wrappers.
PyTypeObject *str_class() { return &PyUnicode_Type; }
PyTypeObject *int_class() { return &PyLong_Type; }

// The name is kept as the str given, once it is known to be UTF-8 without
// a NUL (after the flags, as a C parser's "U" unit leaves it).
PyObject *parasite_new(PyTypeObject *type, PyObject *name, PyObject *py_flags,
                       const Py_buffer *data) {
  guint32 flags = 0;
  // The flags come first, so with both arguments bad the caller sees the error about the flags.
  // The text from pyfenk_c_text is not used; only whether it could be made matters.
  if (!parasite_flags(py_flags, &flags) || !pyfenk_c_text(name, nullptr)) return nullptr;
  // Copies the caller's buffer, so later changes to a bytearray do not show in the parasite. It is
  // made before the object so that no parasite ever exists without its data.
  PyObject *bytes = PyBytes_FromStringAndSize(static_cast<const char *>(data->buf), data->len);
  if (!bytes) return nullptr;
  PyObject *result = type->tp_alloc(type, 0);
  if (!result) {
    Py_DECREF(bytes);
    return nullptr;
  }
  auto *p = reinterpret_cast<PyFenkParasite *>(result);
  // The argument is borrowed from the call, so a new reference is taken for the name. The bytes
  // object is already ours and is simply moved in.
  p->name = Py_NewRef(name);
  p->flags = flags;
  p->data = bytes;
  return result;
}

void parasite_dealloc(PyObject *self) {
  auto *p = reinterpret_cast<PyFenkParasite *>(self);
  // Nothing is pooled here: the memory goes straight to tp_free, and the two references must be
  // dropped before it does.
  Py_XDECREF(p->name);
  Py_XDECREF(p->data);
  Py_TYPE(self)->tp_free(self);
}

PyObject *parasite_repr(PyObject *self) {
  auto *p = reinterpret_cast<PyFenkParasite *>(self);
  // %R quotes and escapes the name as repr() does; the data is shown by its length only, since it
  // may be long and binary.
  return PyUnicode_FromFormat("<fenk.Parasite %R flags=%u, %zd bytes>", p->name,
                              static_cast<unsigned>(p->flags), PyBytes_GET_SIZE(p->data));
}

PyObject *parasite_richcompare(PyObject *self, PyObject *other, int op) {
  // As with the ID classes, ordering and foreign objects get NotImplemented.
  if ((op != Py_EQ && op != Py_NE) || !PyObject_TypeCheck(other, &PyFenkParasite_Type))
    Py_RETURN_NOTIMPLEMENTED;
  auto *a = reinterpret_cast<PyFenkParasite *>(self);
  auto *b = reinterpret_cast<PyFenkParasite *>(other);
  int equal = a->flags == b->flags;
  // From here equal has three values: 1, 0, or -1 when the comparison raised. The data is compared
  // only after an exact 1, so an error in comparing the names is not overwritten.
  if (equal) equal = PyObject_RichCompareBool(a->name, b->name, Py_EQ);
  if (equal == 1) equal = PyObject_RichCompareBool(a->data, b->data, Py_EQ);
  if (equal < 0) return nullptr;
  // Reached only with 0 or 1. For two parasites that differ in flags, equal is 0, so == gives
  // False and != gives True.
  return PyBool_FromLong(equal == (op == Py_EQ));
}

// One getter for both object fields, chosen by member pointer. It returns the stored object itself
// with a new reference, not a copy.
template <PyObject *PyFenkParasite::*Field>
PyObject *parasite_object(PyObject *self, void *) {
  return Py_NewRef(reinterpret_cast<PyFenkParasite *>(self)->*Field);
}
PyObject *parasite_flags_of(PyObject *self, void *) {
  // Read as unsigned, so flags with the top bit set show as 4294967295 and the like, never as a
  // negative int.
  return PyLong_FromUnsignedLong(reinterpret_cast<PyFenkParasite *>(self)->flags);
}

const Attribute parasite_attributes[] = {
    {"name", parasite_object<&PyFenkParasite::name>, nullptr, "str", "The parasite's name."},
    {"flags", parasite_flags_of, nullptr, "int", "Its flags, 32 bits."},
    {"data", parasite_object<&PyFenkParasite::data>, nullptr, "bytes", "Its data."},
};

// The ObjectOf arguments make the row refuse a name that is not a str and flags that are not an
// int, so parasite_new need not check their classes.
const Method parasite_methods[] = {
    new_constructor<parasite_new, ObjectOf<str_class>, ObjectOf<int_class>, Bytes>(
        spelled("fenk.Parasite"), {"name", "flags", "data"},
        "Makes a parasite of a copy of data; flags an int of 32 bits (OverflowError beyond)."),
};

// -------------------------------------------------------- module functions

PyObject *fenk_image_list_py(PyObject *) {
  gint n = 0;
  gint32 *ids = fenk_image_list(&n);
  // IDs are checked again by wrap_image as the list is built; id_list frees the array.
  return id_list(ids, n, wrap_image);
}

PyObject *image_from_id(PyObject *, int id) { return wrap_image(id); }

PyObject *item_from_id(PyObject *, int id) { return wrap_item(id); }

PyObject *progress_init(PyObject *, const char *message) {
  return PyBool_FromLong(fenk_progress_init(message));
}

PyObject *progress_update(PyObject *, double fraction) {
  return PyBool_FromLong(fenk_progress_update(fraction));
}

// The names of the editor's resources of one kind, in the editor's order.
template <FenkResourceKind kind>
PyObject *resource_names(PyObject *) {
  // The result is a null-terminated array owned by this function, and is freed after the loop even
  // when the list could not be built.
  gchar **names = fenk_resource_list(kind);
  PyObject *list = PyList_New(0);
  for (gchar **name = names; list && *name; name++) {
    PyObject *text = PyUnicode_FromString(*name);
    // A name that is not valid UTF-8 makes the whole call fail with the decoding error; it is not
    // skipped.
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
// Both types are made by PyInit_fenk and are null before it. param_record and procedure_lookup use
// them without a check.
PyTypeObject *procedure_param_type = nullptr;

// The order is the record's index order: param_record puts the type at 0, the name at 1 and the
// description at 2. Moving a row means changing those numbers as well.
const Attribute procedure_param_fields[] = {
    {"type", nullptr, nullptr, "str", "the type's name, as \"INT32\" or \"DRAWABLE\""},
    {"name", nullptr, nullptr, "str", "the parameter's name"},
    {"description", nullptr, nullptr, "str", "what it is for"},
};

// procedure_lookup fills these ten fields by number, 0 to 9 from top to bottom. A record is only
// returned when all of them are set.
const Attribute procedure_info_fields[] = {
    {"name", nullptr, nullptr, "str", "the procedure's name"},
    {"blurb", nullptr, nullptr, "str", "what it does, in one line"},
    {"help", nullptr, nullptr, "str", "what it does, in a paragraph"},
    {"author", nullptr, nullptr, "str", "who wrote it"},
    {"copyright", nullptr, nullptr, "str", "who holds the copyright"},
    {"date", nullptr, nullptr, "str", "when it was written"},
    {"menu_path", nullptr, nullptr, "str | None", "where the editor's menus offer it, or None"},
    {"kind", nullptr, nullptr, "str",
     "\"Internal procedure\", \"Plug-in\", \"Extension\" or \"Temporary procedure\""},
    {"params", nullptr, nullptr, "tuple[fenk.ProcedureParam, ...]",
     "its parameters, a tuple of fenk.ProcedureParam"},
    {"return_vals", nullptr, nullptr, "tuple[fenk.ProcedureParam, ...]",
     "its return values, a tuple of fenk.ProcedureParam"},
};

// A text of the table as a str; None for none.
PyObject *text_or_none(const gchar *text) {
  // Keeps a missing text apart from an empty one: null becomes None, \"\" stays an empty str. Both
  // ways give a new reference, as put expects.
  return text ? PyUnicode_FromString(text) : Py_NewRef(Py_None);
}

// Sets field i of a new record to value (a new reference); false when the
// value could not be made.
bool put(PyObject *record, Py_ssize_t i, PyObject *value) {
  // The value may have been made by a call that failed, with its exception set. Passing the null
  // through here lets callers chain several puts with || and stop at the first failure.
  if (!value) return false;
  PyStructSequence_SetItem(record, i, value);  // steals value
  return true;
}

PyObject *param_record(const FenkParamDef &param) {
  PyObject *record = PyStructSequence_New(procedure_param_type);
  // The chain stops at the first failure, so no further Python object is made while an exception
  // is pending. Dropping a partly filled record is fine, since struct sequences accept null fields
  // when they are freed.
  if (!record || !put(record, 0, PyUnicode_FromString(fenk_param_type_name(param.type))) ||
      !put(record, 1, text_or_none(param.name)) || !put(record, 2, text_or_none(param.description))) {
    Py_XDECREF(record);
    return nullptr;
  }
  return record;
}

PyObject *param_tuple(const FenkParamDef *params, gint n) {
  // A count of zero or below gives an empty tuple, never None, so callers can loop over the result
  // without a test.
  PyObject *tuple = PyTuple_New(n > 0 ? n : 0);
  for (gint i = 0; tuple && i < n; i++) {
    PyObject *param = param_record(params[i]);
    // On failure the tuple is released with its later slots still null, which tuples allow, and
    // the null tuple ends the loop. On success PyTuple_SET_ITEM takes over the reference to param.
    if (!param) Py_CLEAR(tuple);
    else PyTuple_SET_ITEM(tuple, i, param);
  }
  return tuple;
}

PyObject *procedure_lookup(PyObject *, const char *name) {
  const FenkProcedure *proc = fenk_procedures_lookup(name);
  if (!proc) {
    // Set as an object so that the KeyError carries the name itself, as a failed dict look-up
    // does. If the str cannot be made, that error is raised in its place.
    PyObject *key = PyUnicode_FromString(name);
    if (key) PyErr_SetObject(PyExc_KeyError, key);
    Py_XDECREF(key);
    return nullptr;
  }
  PyObject *record = PyStructSequence_New(procedure_info_type);
  // param_tuple's null result is handled by put like a text that could not be made, so one branch
  // cleans up after any of the ten fields.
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
PyObject *procedures_get_list(PyObject *) {
  PyObject *list = PyList_New(0);
  // Goes through the table by index and reads only the names; the full record is built on demand
  // by procedure_lookup.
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
  // A null boxed value and an empty one both come out as b\"\". The literal is passed for size 0
  // because a null pointer means \"leave uninitialised\" to PyBytes_FromStringAndSize.
  return PyBytes_FromStringAndSize(size ? static_cast<const char *>(data) : "", size);
}

int resource_data_to_value(GValue *value, PyObject *obj) {
  if (obj == Py_None) {
    g_value_set_boxed(value, nullptr);
    return 0;
  }
  Py_buffer view;
  // Accepts anything with a contiguous buffer: bytes, bytearray, a memoryview. The Python
  // exception is cleared because the -1 alone tells PyGObject that the value was refused.
  if (PyObject_GetBuffer(obj, &view, PyBUF_SIMPLE) < 0) {
    PyErr_Clear();
    return -1;
  }
  // g_bytes_new copies the contents, which is why the view can be released right after.
  // g_value_take_boxed then hands over the only reference to the GValue, so nothing is
  // unreferenced here.
  g_value_take_boxed(value, g_bytes_new(view.buf, view.len));
  PyBuffer_Release(&view);
  return 0;
}

PyObject *resource_samples_from_value(const GValue *value) {
  auto *bytes = static_cast<GBytes *>(g_value_get_boxed(value));
  gsize size = 0;
  auto *samples = static_cast<const double *>(bytes ? g_bytes_get_data(bytes, &size) : nullptr);
  // Whole samples only: with 8-byte doubles, 20 bytes give 2 samples and the last 4 bytes are
  // ignored. A null value has size 0 and gives an empty tuple, and samples is then never read.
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
  // Takes a list or tuple as it is and gathers any other iterable into a list. The message is
  // cleared again below, as only the -1 is reported.
  PyObject *items = PySequence_Fast(obj, "samples must be a sequence of floats");
  if (!items) {
    PyErr_Clear();
    return -1;
  }
  const Py_ssize_t n = PySequence_Fast_GET_SIZE(items);
  // Null for an empty sequence, which the loop does not touch and g_bytes_new_take accepts with
  // size 0.
  double *samples = g_new(double, n);
  for (Py_ssize_t i = 0; i < n; i++) {
    samples[i] = PyFloat_AsDouble(PySequence_Fast_GET_ITEM(items, i));
    // -1.0 is also a proper sample, so only the pending exception tells a failed conversion from
    // it.
    if (samples[i] == -1.0 && PyErr_Occurred()) {
      PyErr_Clear();
      Py_DECREF(items);
      g_free(samples);
      return -1;
    }
  }
  Py_DECREF(items);
  // The GBytes takes over the array, so samples must not be freed after this. Three samples make
  // 24 bytes with 8-byte doubles.
  g_value_take_boxed(value, g_bytes_new_take(samples, static_cast<gsize>(n) * sizeof(double)));
  return 0;
}

// Context colours cross as fenkcolor.RGB: fenkcolor's own wrapper makes
// them, so that they come back as that class whatever was imported first.
template <void (*get)(FenkRGB *)>
PyObject *context_get_color(PyObject *) {
  // Imports fenkcolor if need be, on every call. A failed import is the caller's exception, and
  // the context has not been read by then.
  auto *api = static_cast<void **>(PyCapsule_Import("fenkcolor._PyFenkColor_API", 0));
  if (!api) return nullptr;
  FenkRGB color;
  get(&color);
  return reinterpret_cast<PyFenkWrapRGB>(api[PYFENKCOLOR_API_WRAP_RGB])(&color);
}

// The colour is a FenkRGB boxed value, checked by the row ("color should be
// a FenkRGB").
template <void (*set)(const FenkRGB *)>
PyObject *context_set_color(PyObject *, gpointer color) {
  set(static_cast<const FenkRGB *>(color));
  Py_RETURN_NONE;
}

// The editor's own catalogue, for texts that the fenkui package shows.
PyObject *host_gettext(PyObject *, const char *text) {
  // Returns a new str even when the catalogue has no translation and gives the text back.
  return PyUnicode_FromString(fenk_gettext(text));
}

PyObject *live_object_count(PyObject *) {
  return PyLong_FromLong(fenk_live_object_count());
}

PyObject *start_instance_count(PyObject *) {
  fenk_instance_count_start();
  Py_RETURN_NONE;
}

void add_instance_count(GType type, gint count, gpointer data) {
  // Borrowed from instance_counts, which owns the dict for the whole walk.
  auto *counts = static_cast<PyObject *>(data);
  // The walk offers no way to stop early, so later calls return at once; otherwise they would run
  // Python calls with an exception pending.
  if (PyErr_Occurred()) return;  // an earlier entry failed
  PyObject *value = PyLong_FromLong(count);
  // The dict takes its own reference to value. A failure here only leaves the exception set, which
  // instance_counts finds after the walk.
  if (value) PyDict_SetItemString(counts, g_type_name(type), value);
  Py_XDECREF(value);
}

PyObject *instance_counts(PyObject *) {
  // Counts that were never started would pass every leak check.
  if (!fenk_instance_count_started()) {
    PyErr_SetString(PyExc_RuntimeError, "instance counting was not started");
    return nullptr;
  }
  PyObject *counts = PyDict_New();
  if (!counts) return nullptr;
  fenk_instance_count_foreach(add_instance_count, counts);
  // The callback returns nothing, so the pending exception is the only sign that an entry is
  // missing; a partial dict is not returned.
  if (PyErr_Occurred()) {
    Py_DECREF(counts);
    return nullptr;
  }
  return counts;
}

// A colour argument: fenkcolor's RGB class, which this module need not have
// imported to check one.
constexpr const char *kColor = "fenkcolor.RGB";

// PyInit_fenk adds these to the module one by one. The functions take the module as their first
// parameter and ignore it; the remaining parameters match the kinds in the template list.
const Method functions[] = {
    custom<fenk_image_list_py>("image_list", "The open images, in creation order.",
                               "list[fenk.Image]"),
    positional<image_from_id, Int>("image_from_id", {"id"},
                                   "The image of an ID (None for -1).", "fenk.Image | None"),
    positional<item_from_id, Int>("item_from_id", {"id"},
                                  "The layer, channel or vectors of an ID (None for -1).",
                                  "fenk.Layer | fenk.Channel | fenk.Vectors | None"),
    custom<progress_init, StrOrNone>(
        "progress_init", {"|message=None"},
        "Starts reporting progress with message; False when no one is listening.", "bool"),
    positional<progress_update, Float>(
        "progress_update", {"fraction"},
        "Reports progress, 0.0 to 1.0; False when no one is listening.", "bool"),
    custom<resource_names<FENK_RESOURCE_BRUSH>>("brushes_get_list",
                                                "The names of the editor's brushes.", "list[str]"),
    custom<resource_names<FENK_RESOURCE_PATTERN>>(
        "patterns_get_list", "The names of the editor's patterns.", "list[str]"),
    custom<resource_names<FENK_RESOURCE_GRADIENT>>(
        "gradients_get_list", "The names of the editor's gradients.", "list[str]"),
    custom<resource_names<FENK_RESOURCE_FONT>>("fonts_get_list",
                                               "The names of the editor's fonts.", "list[str]"),
    custom<resource_names<FENK_RESOURCE_PALETTE>>(
        "palettes_get_list", "The names of the editor's palettes.", "list[str]"),
    custom<context_get_color<fenk_context_get_foreground>>(
        "context_get_foreground", "A copy of the context's foreground colour.", kColor),
    annotated(custom<context_set_color<fenk_context_set_foreground>, Boxed<fenk_rgb_get_type>>(
                  "context_set_foreground", {"color"},
                  "Sets the context's foreground colour to a copy of color.", "None"),
              {kColor}),
    custom<context_get_color<fenk_context_get_background>>(
        "context_get_background", "A copy of the context's background colour.", kColor),
    annotated(custom<context_set_color<fenk_context_set_background>, Boxed<fenk_rgb_get_type>>(
                  "context_set_background", {"color"},
                  "Sets the context's background colour to a copy of color.", "None"),
              {kColor}),
    custom<procedures_get_list>(
        "procedures_get_list",
        "The names of the editor's procedures, in name order (as the procedure browser lists "
        "them).",
        "list[str]"),
    custom<procedure_lookup, Str>(
        "procedure_lookup", {"name"},
        "What the procedure browser shows of the procedure; KeyError for a name the editor has "
        "no procedure of.",
        "fenk.ProcedureInfo"),
    positional<host_gettext, Str>("gettext", {"text"},
                                  "text in the user's language, from the editor's catalogue.",
                                  "str"),
    custom<live_object_count>("live_object_count",
                              "Images, items and drawable handles alive in the editor's state.",
                              "int"),
    custom<start_instance_count>(
        "start_instance_count", "Starts counting the live GObjects of each type (for leak checks).",
        "None"),
    custom<instance_counts>(
        "instance_counts",
        "{type name: live objects} of the objects made since start_instance_count().",
        "dict[str, int]"),
};

// --------------------------------------------------------------- set-up

// The slots of the classes of ID-holding objects that their rows do not set.
void setup_id_type(PyTypeObject *type, const char *name, Py_ssize_t size, PyTypeObject *base,
                   destructor dealloc) {
  // Runs before the class is readied by add_type, so plain stores are enough. Afterwards Python
  // has already derived inherited slots and method wrappers from these values.
  type->tp_name = name;
  type->tp_basicsize = size;
  // Python code may derive from these classes. That is why allocation and freeing tell exact
  // classes from subclasses.
  type->tp_flags = Py_TPFLAGS_DEFAULT | Py_TPFLAGS_BASETYPE;
  type->tp_base = base;
  // Classes of PyFenkDrawable's size need drawable_dealloc; with id_dealloc their handle would
  // never be detached.
  type->tp_dealloc = dealloc;
  type->tp_repr = id_repr;
  // Set together with tp_richcompare: a class that defines comparison but no hash becomes
  // unhashable in Python.
  type->tp_hash = id_hash;
  type->tp_richcompare = id_richcompare;
}

// Drawable stands before Layer and Channel, which have it as their base.
const Type types[] = {
    type_row(&PyFenkImage_Type, "Image", "An image open in the editor.", image_methods,
             image_attributes),
    type_row(&PyFenkDrawable_Type, "Drawable",
             "A layer or channel of an image; made only as fenk.Layer or fenk.Channel.",
             drawable_methods, drawable_attributes),
    type_row(&PyFenkLayer_Type, "Layer", "A layer of an image.", layer_methods),
    type_row(&PyFenkChannel_Type, "Channel", "A channel of an image.", channel_methods),
    type_row(&PyFenkVectors_Type, "Vectors", "A path of an image.", vectors_methods,
             vectors_attributes),
    type_row(&PyFenkParasite_Type, "Parasite", "Named data attached to an image.",
             parasite_methods, parasite_attributes),
};

// The capsule hands out a pointer to this table, not a copy, so it has to be static. Its indices
// are shared with the modules that import it.
void *fenk_api[PYFENK_API_SIZE];

struct Constant {
  const char *name;
  long value;
};

// The layer modes are absent because add_enum_class brings them in as enum members. The entries
// here are plain ints.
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
  const char *doc;
};

const EnumClass kEnumClasses[] = {
    {"LayerModeEffects", fenk_layer_mode_effects_get_type, "The paint modes of brushes and layers."},
};

// The class, its members as module constants ("MULTIPLY_MODE") and as
// class attributes (LayerModeEffects.MULTIPLY_MODE).
int add_enum_class(PyObject *module, const EnumClass &e) {
  // Also adds the members to the module under their stripped names, and returns a reference that
  // this function has to drop on each way out.
  PyObject *klass = pyg_enum_add(module, e.name, "FENK_", e.get_type());
  if (!klass) return -1;
  PyRef doc(PyUnicode_FromString(e.doc));
  if (!doc || PyObject_SetAttrString(klass, "__doc__", doc.get()) < 0) {
    Py_DECREF(klass);
    return -1;
  }
  // The reference keeps the table of values loaded during the loop and is given back below, after
  // a failure as well.
  GEnumClass *values = G_ENUM_CLASS(g_type_class_ref(e.get_type()));
  int result = 0;
  for (guint i = 0; result == 0 && i < values->n_values; i++) {
    const char *name = values->values[i].value_name;
    // Skips the 5 characters of \"FENK_\", the prefix given to pyg_enum_add above:
    // \"FENK_NORMAL_MODE\" is looked up as \"NORMAL_MODE\". The two must agree, or the member is
    // not found in the module.
    if (g_str_has_prefix(name, "FENK_")) name += 5;
    PyObject *member = PyObject_GetAttrString(module, name);
    // Setting the attribute takes its own reference. A missing member or a failed store gives -1,
    // which ends the loop through its condition.
    result = member ? PyObject_SetAttrString(klass, name, member) : -1;
    Py_XDECREF(member);
  }
  g_type_class_unref(values);
  Py_DECREF(klass);
  return result;
}

// The size -1 says that the module keeps its state in C globals, as it does here. The method table
// is null because the rows of functions are added after creation.
PyModuleDef fenk_module = {PyModuleDef_HEAD_INIT, "fenk",
                           "The editor's images, layers, channels and vectors.", -1, nullptr};

// Callers name F themselves, as in api_function<PyFenkWrapID>(...), so a wrapper whose signature
// does not match the one the table promises fails to compile before the cast can hide it.
template <typename F>
void *api_function(F fn) {
  return reinterpret_cast<void *>(fn);
}

}  // namespace

PyMODINIT_FUNC PyInit_fenk(void) {
  // For the boxed check of a channel's colour.
  pygobject_init(-1, -1, -1);
  // The result of the call is not kept; a failed import of gi shows up as the pending exception,
  // and nothing has been created yet that would need releasing.
  if (PyErr_Occurred()) return nullptr;

  setup_id_type(&PyFenkImage_Type, "fenk.Image", sizeof(PyFenkImage), nullptr, id_dealloc);
  setup_id_type(&PyFenkDrawable_Type, "fenk.Drawable", sizeof(PyFenkDrawable), nullptr,
                drawable_dealloc);
  // Set after setup_id_type, which leaves tp_new alone.
  PyFenkDrawable_Type.tp_new = drawable_refuse_new;
  // Same size as the base, so Layer and Channel can share one pool and inherit the getters and
  // methods that read a PyFenkDrawable.
  setup_id_type(&PyFenkLayer_Type, "fenk.Layer", sizeof(PyFenkDrawable), &PyFenkDrawable_Type,
                drawable_dealloc);
  setup_id_type(&PyFenkChannel_Type, "fenk.Channel", sizeof(PyFenkDrawable), &PyFenkDrawable_Type,
                drawable_dealloc);
  setup_id_type(&PyFenkVectors_Type, "fenk.Vectors", sizeof(PyFenkVectors), nullptr, id_dealloc);

  PyFenkParasite_Type.tp_name = "fenk.Parasite";
  PyFenkParasite_Type.tp_basicsize = sizeof(PyFenkParasite);
  // No Py_TPFLAGS_BASETYPE, so parasites cannot be subclassed and the type check in the comparison
  // means exactly this class.
  PyFenkParasite_Type.tp_flags = Py_TPFLAGS_DEFAULT;
  PyFenkParasite_Type.tp_dealloc = parasite_dealloc;
  PyFenkParasite_Type.tp_repr = parasite_repr;
  // There is no tp_hash beside it, so parasites are unhashable and cannot be dict keys.
  PyFenkParasite_Type.tp_richcompare = parasite_richcompare;

  name_records("fenk", "fenk");  // the default spelling (named::fenk): "fenk.Image.<method>"
  PyObject *module = PyModule_Create(&fenk_module);
  if (!module) return nullptr;
  for (const Method &f : functions)
    if (!add_function(module, f)) {
      Py_DECREF(module);
      return nullptr;
    }
  // Made once per process: a later run of this function adds the same class again, so that
  // \"except fenk.error\" written against the earlier module still matches.
  if (!fenk_error)
    fenk_error = PyErr_NewExceptionWithDoc(
        "fenk.error",
        "What the editor refuses: an image or item that no longer exists, a failed creation.",
        PyExc_RuntimeError, nullptr);
  if (!fenk_error || PyModule_AddObjectRef(module, "error", fenk_error) < 0) {
    Py_DECREF(module);
    return nullptr;
  }
  for (const Type &t : types)
    if (!add_type(module, t)) {
      Py_DECREF(module);
      return nullptr;
    }
  if (!procedure_info_type) {  // a second import (a subinterpreter) keeps the first types
    procedure_param_type = new_struct_type(
        "fenk.ProcedureParam",
        "A parameter or return value of a procedure: (type, name, description).",
        procedure_param_fields);
    procedure_info_type =
        procedure_param_type
            ? new_struct_type("fenk.ProcedureInfo",
                              "What the procedure browser shows of a procedure; read-only "
                              "(fenk.procedure_lookup).",
                              procedure_info_fields)
            : nullptr;
  }
  // The info type is only made when the parameter type was, so testing it alone covers both.
  // PyModule_AddObjectRef takes references of its own and leaves those of the globals in place.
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
  // Needs the module to exist, since the enum's members are first added to it and then read back.
  for (const EnumClass &e : kEnumClasses)
    if (add_enum_class(module, e) < 0) {
      Py_DECREF(module);
      return nullptr;
    }

  // From here on signal arguments of these two GTypes reach Python handlers as bytes and as a
  // tuple of floats, and values returned or emitted go through the reverse functions.
  pyg_register_gtype_custom(FENK_TYPE_RESOURCE_DATA, resource_data_from_value,
                            resource_data_to_value);
  pyg_register_gtype_custom(FENK_TYPE_RESOURCE_SAMPLES, resource_samples_from_value,
                            resource_samples_to_value);

  // The table is filled before the capsule exists, so an importer never sees an empty slot other
  // than the two set to null below. Types and the exception are stored as borrowed pointers.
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
  // The NEW entries make the object without asking libfenk, unlike the WRAP entries: an ID of the
  // wrong kind, or -1, is not noticed. They are for callers that already know what the ID is.
  fenk_api[PYFENK_API_NEW_IMAGE] = api_function<PyFenkWrapID>(new_known<&PyFenkImage_Type>);
  fenk_api[PYFENK_API_NEW_LAYER] = api_function<PyFenkWrapID>(new_known<&PyFenkLayer_Type>);
  fenk_api[PYFENK_API_NEW_CHANNEL] = api_function<PyFenkWrapID>(new_known<&PyFenkChannel_Type>);
  fenk_api[PYFENK_API_NEW_VECTORS] = api_function<PyFenkWrapID>(new_known<&PyFenkVectors_Type>);
  // The name has to be module, dot, attribute, exactly as it is stored below, because
  // PyCapsule_Import compares it. There is no destructor, as the table is static.
  PyObject *capsule = PyCapsule_New(fenk_api, "fenk._PyFenk_API", nullptr);
  if (!capsule || PyModule_AddObject(module, "_PyFenk_API", capsule) < 0) {
    // PyModule_AddObject takes over the reference only when it succeeds, so after a failure the
    // capsule is still ours to drop. It may also be null here.
    Py_XDECREF(capsule);
    Py_DECREF(module);
    return nullptr;
  }
  // Comes last, once the functions, classes, constants and the capsule are in the module.
  if (!document_module(module)) {
    Py_DECREF(module);
    return nullptr;
  }
  return module;
}
