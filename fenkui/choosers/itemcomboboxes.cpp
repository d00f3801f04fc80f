// fenkui.ImageComboBox and its four siblings: the editor's images,
// drawables, channels, layers and vectors for choice, filtered while the
// combo box is built by an optional Python constraint function.
#include "records.h"

#include "fenkchoosersui.h"

namespace {

// Calls the constraint with the image (and the candidate item, then the
// data when it is not None); false, printed, when it raises.
gboolean judge(PyFenkCallbackRecord *record, PyObject *image, PyObject *item) {
  PyObject *data = record->data && record->data != Py_None ? record->data : nullptr;
  // (image[, item][, data]): the arguments given, in that order.
  PyObject *call_args[3] = {image};
  size_t n = 1;
  if (item) call_args[n++] = item;
  if (data) call_args[n++] = data;
  PyRef result(PyObject_Vectorcall(record->func, call_args, n, nullptr));
  int truth = result ? PyObject_IsTrue(result.get()) : -1;
  if (truth < 0) {
    pyfenk_print_error();
    return FALSE;
  }
  return truth ? TRUE : FALSE;
}

gboolean pyfenk_image_constraint_marshal(gint32 image_id, gpointer data) {
  GilGuard gil;
  PyRef image(pyfenk_wrap_image(image_id));
  if (!image) {
    pyfenk_print_error();
    return FALSE;
  }
  return judge(static_cast<PyFenkCallbackRecord *>(data), image.get(), nullptr);
}

using WrapItem = PyObject *(*)(gint32 id);

// The two-object form: the image, then the candidate, made in that order
// and released in the reverse one.
gboolean item_constraint(gint32 image_id, gint32 item_id, gpointer data, WrapItem wrap_item) {
  GilGuard gil;
  PyRef image(pyfenk_wrap_image(image_id));
  if (!image) {
    pyfenk_print_error();
    return FALSE;
  }
  PyRef item(wrap_item(item_id));
  if (!item) {
    pyfenk_print_error();
    return FALSE;
  }
  gboolean answer = judge(static_cast<PyFenkCallbackRecord *>(data), image.get(), item.get());
  item.reset();
  return answer;
}

gboolean pyfenk_drawable_constraint_marshal(gint32 image_id, gint32 drawable_id, gpointer data) {
  return item_constraint(image_id, drawable_id, data, pyfenk_wrap_drawable);
}
gboolean pyfenk_channel_constraint_marshal(gint32 image_id, gint32 channel_id, gpointer data) {
  return item_constraint(image_id, channel_id, data, pyfenk_wrap_channel);
}
gboolean pyfenk_layer_constraint_marshal(gint32 image_id, gint32 layer_id, gpointer data) {
  return item_constraint(image_id, layer_id, data, pyfenk_wrap_layer);
}
gboolean pyfenk_vectors_constraint_marshal(gint32 image_id, gint32 vectors_id, gpointer data) {
  return item_constraint(image_id, vectors_id, data, pyfenk_wrap_vectors);
}

// The constraint data record: it lives only for the host constructor call.
class ConstraintRecord {
 public:
  ConstraintRecord(PyObject *func, PyObject *data)
      : record_(pyfenk_callback_record_new(func, data)) {}
  ConstraintRecord(const ConstraintRecord &) = delete;
  ConstraintRecord &operator=(const ConstraintRecord &) = delete;
  ~ConstraintRecord() { pyfenk_callback_record_destroy(record_); }
  gpointer get() const { return record_; }
 private:
  PyFenkCallbackRecord *record_;
};

// Steps common to the five constructors: parse, check the constraint,
// build through create with the record, then the subclass check.
template <typename Constraint>
int construct(PyObject *self, PyObject *args, PyObject *kwargs, const char *format,
              GtkWidget *(*create)(Constraint, gpointer), Constraint marshal, GType own_type,
              const char *class_name) {
  static const char *kwlist[] = {"constraint", "data", nullptr};
  PyObject *constraint = nullptr, *data = nullptr;
  if (!pyfenk_parse(args, kwargs, format, const_cast<char **>(kwlist), &constraint,
                    &data))
    return -1;
  if (pyfenk_has_gobject(self)) return 0;
  GtkWidget *widget = nullptr;
  if (constraint && constraint != Py_None) {
    if (!PyCallable_Check(constraint)) {
      PyErr_SetString(PyExc_TypeError, "first arg must be callable");
      return -1;
    }
    // Released when the host constructor returns: nothing of the
    // constraint stays with the widget.
    ConstraintRecord record(constraint, data);
    widget = create(marshal, record.get());
  } else {
    widget = create(nullptr, nullptr);
  }
  if (widget && pyg_type_from_object(reinterpret_cast<PyObject *>(Py_TYPE(self))) != own_type) {
    // A Python subclass has a GType of its own that this widget can never
    // have; the widget goes with the error instead of staying half-wrapped.
    GObjRef owned(g_object_ref_sink(widget));
    gtk_widget_destroy(widget);
    PyErr_Format(PyExc_RuntimeError,
                 "GObject.Object.__init__ must be used when subclassing %s", class_name);
    return -1;
  }
  return pyfenk_adopt(self, widget, g_type_name(own_type));
}

// Getter and setter, shared by the five: they go through FenkIntComboBox.
PyObject *get_active(PyObject *self, WrapItem wrap) {
  auto *combo = pyfenk_cast<FenkIntComboBox>(self, FENK_TYPE_INT_COMBO_BOX);
  if (!combo) return nullptr;
  gint value = 0;
  if (!fenk_int_combo_box_get_active(combo, &value)) return pyfenk_none();
  return wrap(value);
}

PyObject *set_active(PyObject *self, PyObject *args, PyObject *kwargs, const char *format,
                     const char *keyword, PyTypeObject *item_type, const char *message) {
  const char *kwlist[] = {keyword, nullptr};
  PyObject *item = nullptr;
  if (!pyfenk_parse(args, kwargs, format, const_cast<char **>(kwlist), item_type,
                    &item))
    return nullptr;
  gint32 id = pyfenk_item_id(item);
  auto *combo = pyfenk_cast<FenkIntComboBox>(self, FENK_TYPE_INT_COMBO_BOX);
  if (!combo) return nullptr;
  if (!fenk_int_combo_box_set_active(combo, id)) {
    PyErr_Format(pyfenk_error_type(), message, id);
    return nullptr;
  }
  return pyfenk_none();
}

}  // namespace

// ------------------------------------------------------------------ images

int _wrap_fenk_image_combo_box_new(PyObject *self, PyObject *args, PyObject *kwargs) {
  return construct<FenkImageConstraintFunc>(
      self, args, kwargs, "|OO:fenkui.ImageComboBox.__init__", fenk_image_combo_box_new,
      pyfenk_image_constraint_marshal, fenk_image_combo_box_get_type(), "fenkui.ImageComboBox");
}

PyObject *_wrap_fenk_image_combo_box_get_active_image(PyObject *self, PyObject *) {
  return get_active(self, pyfenk_wrap_image);
}

PyObject *_wrap_fenk_image_combo_box_set_active_image(PyObject *self, PyObject *args, PyObject *kwargs) {
  return set_active(self, args, kwargs, "O!:FenkImageComboBox.set_active_image", "image",
                    pyfenk_image_type(), "Image (ID %d) does not exist in FenkImageComboBox");
}

PyMethodDef _PyFenkImageComboBox_methods[] = {
    {"get_active_image", PYFENK_METH(_wrap_fenk_image_combo_box_get_active_image), METH_NOARGS, nullptr},
    {"set_active_image", PYFENK_METH(_wrap_fenk_image_combo_box_set_active_image),
     METH_VARARGS | METH_KEYWORDS, nullptr},
    {nullptr, nullptr, 0, nullptr}};

// --------------------------------------------------------------- drawables

int _wrap_fenk_drawable_combo_box_new(PyObject *self, PyObject *args, PyObject *kwargs) {
  return construct<FenkItemConstraintFunc>(
      self, args, kwargs, "|OO:fenkui.DrawableComboBox.__init__", fenk_drawable_combo_box_new,
      pyfenk_drawable_constraint_marshal, fenk_drawable_combo_box_get_type(),
      "fenkui.DrawableComboBox");
}

PyObject *_wrap_fenk_drawable_combo_box_set_active_drawable(PyObject *self, PyObject *args,
                                                            PyObject *kwargs) {
  return set_active(self, args, kwargs, "O!:FenkDrawableComboBox.set_active_drawable", "drawable",
                    pyfenk_drawable_type(), "Drawable (ID %d) does not exist in FenkDrawableComboBox");
}

PyObject *_wrap_fenk_drawable_combo_box_get_active_drawable(PyObject *self, PyObject *) {
  return get_active(self, pyfenk_wrap_drawable);
}

PyMethodDef _PyFenkDrawableComboBox_methods[] = {
    {"set_active_drawable", PYFENK_METH(_wrap_fenk_drawable_combo_box_set_active_drawable),
     METH_VARARGS | METH_KEYWORDS, nullptr},
    {"get_active_drawable", PYFENK_METH(_wrap_fenk_drawable_combo_box_get_active_drawable),
     METH_NOARGS, nullptr},
    {nullptr, nullptr, 0, nullptr}};

// ---------------------------------------------------------------- channels

int _wrap_fenk_channel_combo_box_new(PyObject *self, PyObject *args, PyObject *kwargs) {
  return construct<FenkItemConstraintFunc>(
      self, args, kwargs, "|OO:fenkui.ChannelComboBox.__init__", fenk_channel_combo_box_new,
      pyfenk_channel_constraint_marshal, fenk_channel_combo_box_get_type(),
      "fenkui.ChannelComboBox");
}

PyObject *_wrap_fenk_channel_combo_box_set_active_channel(PyObject *self, PyObject *args,
                                                          PyObject *kwargs) {
  return set_active(self, args, kwargs, "O!:FenkChannelComboBox.set_active_channel", "channel",
                    pyfenk_channel_type(), "Channel (ID %d) does not exist in FenkChannelComboBox");
}

PyObject *_wrap_fenk_channel_combo_box_get_active_channel(PyObject *self, PyObject *) {
  return get_active(self, pyfenk_wrap_channel);
}

PyMethodDef _PyFenkChannelComboBox_methods[] = {
    {"set_active_channel", PYFENK_METH(_wrap_fenk_channel_combo_box_set_active_channel),
     METH_VARARGS | METH_KEYWORDS, nullptr},
    {"get_active_channel", PYFENK_METH(_wrap_fenk_channel_combo_box_get_active_channel),
     METH_NOARGS, nullptr},
    {nullptr, nullptr, 0, nullptr}};

// ------------------------------------------------------------------ layers

int _wrap_fenk_layer_combo_box_new(PyObject *self, PyObject *args, PyObject *kwargs) {
  return construct<FenkItemConstraintFunc>(
      self, args, kwargs, "|OO:fenkui.LayerComboBox.__init__", fenk_layer_combo_box_new,
      pyfenk_layer_constraint_marshal, fenk_layer_combo_box_get_type(), "fenkui.LayerComboBox");
}

PyObject *_wrap_fenk_layer_combo_box_get_active_layer(PyObject *self, PyObject *) {
  return get_active(self, pyfenk_wrap_layer);
}

PyObject *_wrap_fenk_layer_combo_box_set_active_layer(PyObject *self, PyObject *args, PyObject *kwargs) {
  return set_active(self, args, kwargs, "O!:FenkLayerComboBox.set_active_layer", "layer",
                    pyfenk_layer_type(), "Layer (ID %d) does not exist in FenkLayerComboBox");
}

PyMethodDef _PyFenkLayerComboBox_methods[] = {
    {"get_active_layer", PYFENK_METH(_wrap_fenk_layer_combo_box_get_active_layer), METH_NOARGS, nullptr},
    {"set_active_layer", PYFENK_METH(_wrap_fenk_layer_combo_box_set_active_layer),
     METH_VARARGS | METH_KEYWORDS, nullptr},
    {nullptr, nullptr, 0, nullptr}};

// ----------------------------------------------------------------- vectors

int _wrap_fenk_vectors_combo_box_new(PyObject *self, PyObject *args, PyObject *kwargs) {
  return construct<FenkItemConstraintFunc>(
      self, args, kwargs, "|OO:fenkui.VectorsComboBox.__init__", fenk_vectors_combo_box_new,
      pyfenk_vectors_constraint_marshal, fenk_vectors_combo_box_get_type(),
      "fenkui.VectorsComboBox");
}

PyObject *_wrap_fenk_vectors_combo_box_get_active_vectors(PyObject *self, PyObject *) {
  return get_active(self, pyfenk_wrap_vectors);
}

PyObject *_wrap_fenk_vectors_combo_box_set_active_vectors(PyObject *self, PyObject *args,
                                                          PyObject *kwargs) {
  return set_active(self, args, kwargs, "O!:FenkVectorsComboBox.set_active_vectors", "vectors",
                    pyfenk_vectors_type(), "Vectors (ID %d) does not exist in FenkVectorsComboBox");
}

PyMethodDef _PyFenkVectorsComboBox_methods[] = {
    {"get_active_vectors", PYFENK_METH(_wrap_fenk_vectors_combo_box_get_active_vectors), METH_NOARGS,
     nullptr},
    {"set_active_vectors", PYFENK_METH(_wrap_fenk_vectors_combo_box_set_active_vectors),
     METH_VARARGS | METH_KEYWORDS, nullptr},
    {nullptr, nullptr, 0, nullptr}};

// ------------------------------------------------------------ the table

namespace {

pyfenk::Class classes[] = {
    PYFENK_LEGACY_CLASS("ImageComboBox", fenk_image_combo_box_get_type, "IntComboBox", _PyFenkImageComboBox_methods, _wrap_fenk_image_combo_box_new, "Choosers",
                        "A combo box of the open images, filtered by a constraint function."),
    PYFENK_LEGACY_CLASS("DrawableComboBox", fenk_drawable_combo_box_get_type, "IntComboBox", _PyFenkDrawableComboBox_methods, _wrap_fenk_drawable_combo_box_new, "Choosers",
                        "A combo box of the drawables of the open images, filtered by a constraint function."),
    PYFENK_LEGACY_CLASS("ChannelComboBox", fenk_channel_combo_box_get_type, "IntComboBox", _PyFenkChannelComboBox_methods, _wrap_fenk_channel_combo_box_new, "Choosers",
                        "A combo box of the channels of the open images, filtered by a constraint function."),
    PYFENK_LEGACY_CLASS("LayerComboBox", fenk_layer_combo_box_get_type, "IntComboBox", _PyFenkLayerComboBox_methods, _wrap_fenk_layer_combo_box_new, "Choosers",
                        "A combo box of the layers of the open images, filtered by a constraint function."),
    PYFENK_LEGACY_CLASS("VectorsComboBox", fenk_vectors_combo_box_get_type, "IntComboBox", _PyFenkVectorsComboBox_methods, _wrap_fenk_vectors_combo_box_new, "Choosers",
                        "A combo box of the vectors (paths) of the open images, filtered by a constraint function."),
};

}  // namespace

PYFENK_FAMILY(pyfenk_family_itemcomboboxes, classes);
