// fenkui.ImageComboBox and its four siblings: the editor's images,
// drawables, channels, layers and vectors for choice, filtered while the
// combo box is built by an optional Python constraint function.
#include "records.h"

#include "fenkchoosersui.h"

namespace {

using namespace pyfenk;

using WrapItem = PyObject *(*)(gint32 id);

// The host module's object for a candidate that the filtering pass has
// just offered: its kind is known, so it is not looked up again.
template <int entry>
PyObject *known(gint32 id) {
  return reinterpret_cast<PyFenkWrapID>(_PyFenk_API[entry])(id);
}
PyObject *new_image(gint32 id) { return known<PYFENK_API_NEW_IMAGE>(id); }

// Calls the constraint with the image (and the candidate item, then the
// data when it is not None) for each candidate of the host's filtering
// pass, with the interpreter lock taken once for the whole pass. One
// argument vector serves the pass; its first slot is left free for the
// callee (a bound method puts its object there instead of copying them).
// A candidate whose object cannot be made, or whose constraint raises, is
// left out and the error printed.
class Judge {
 public:
  explicit Judge(const KeptForCall &kept)
      : func_(kept.func.get()),
        // A Python function goes through its own vectorcall: the generic
        // entry adds a look-up of the thread state and a check of the
        // result's consistency that the interpreter's functions never fail.
        direct_(PyFunction_Check(func_) ? PyVectorcall_Function(func_) : nullptr),
        data_(kept.data && kept.data.get() != Py_None ? kept.data.get() : nullptr) {}
  Judge(const Judge &) = delete;
  Judge &operator=(const Judge &) = delete;

  gboolean operator()(PyObject *image, PyObject *item) {
    // (image[, item][, data]): the arguments given, in that order.
    size_t n = 1;
    args_[1] = image;
    if (item) args_[++n] = item;
    if (data_) args_[++n] = data_;
    const size_t nargsf = n | PY_VECTORCALL_ARGUMENTS_OFFSET;
    PyRef result(direct_ ? direct_(func_, args_ + 1, nargsf, nullptr)
                         : PyObject_Vectorcall(func_, args_ + 1, nargsf, nullptr));
    PyObject *answer = result.get();
    int truth = answer == Py_True ? 1 : answer == Py_False ? 0 : answer ? PyObject_IsTrue(answer) : -1;
    if (truth < 0) {
      pyfenk_print_error();
      return FALSE;
    }
    return truth ? TRUE : FALSE;
  }

 private:
  PyObject *func_;
  vectorcallfunc direct_;
  PyObject *data_;
  PyObject *args_[4] = {};  // [free, image, item or data, data]
};

// The image, then for an item combo box the candidate (wrap_item), made in
// that order and released in the reverse one.
template <WrapItem wrap_item>
void constraint_pass(FenkCandidates *candidates, gpointer data) {
  GilGuard gil;
  Judge judge(*static_cast<const KeptForCall *>(data));
  gint32 image_id = -1, item_id = -1;
  while (fenk_candidates_next(candidates, &image_id, &item_id)) {
    gboolean keep = FALSE;
    PyRef image(new_image(image_id));
    if (!image) {
      pyfenk_print_error();
    } else if constexpr (wrap_item == nullptr) {
      keep = judge(image.get(), nullptr);
    } else {
      PyRef item(wrap_item(item_id));
      if (!item)
        pyfenk_print_error();
      else
        keep = judge(image.get(), item.get());
    }
    if (keep) fenk_candidates_judge(candidates, TRUE);  // one not judged is left out
  }
}

// A drawable's class depends on what it is: looked up. The kind of the
// others is the lister's.
PyObject *wrap_drawable(gint32 id) { return pyfenk_wrap_drawable(id); }
PyObject *wrap_channel(gint32 id) { return known<PYFENK_API_NEW_CHANNEL>(id); }
PyObject *wrap_layer(gint32 id) { return known<PYFENK_API_NEW_LAYER>(id); }
PyObject *wrap_vectors(gint32 id) { return known<PYFENK_API_NEW_VECTORS>(id); }

// The constraint data record: the function and its data, for the host
// constructor call only.
constexpr Keep kept_constraint{"constraint, data", nullptr, Until::Call, true};

// What the five combo boxes differ in: the host constructor (given the
// constraint's pass, nullptr for none), the class, the kind of item listed
// (its class, its wrapper for the getter, and the pass's wrapper of the
// candidate: nullptr for the image combo box, whose pass offers images
// alone) and the item's noun, which names the class and the item in the
// error texts ("Layer (ID 7) does not exist in FenkLayerComboBox").
template <GtkWidget *(*New)(FenkConstraintPassFunc, gpointer), GType (*Type)(void),
          PyTypeObject *(*ItemClass)(), PyObject *(*Wrap)(gint32), WrapItem Candidate,
          const char *Noun>
struct Kind {
  static GtkWidget *create(gpointer record) {
    return New(record ? constraint_pass<Candidate> : nullptr, record);
  }
  static GType type() { return Type(); }
  static PyTypeObject *item_class() { return ItemClass(); }
  static PyObject *wrap(gint32 id) { return Wrap(id); }
  static constexpr const char *noun = Noun;
};

constexpr char image_noun[] = "Image", drawable_noun[] = "Drawable", channel_noun[] = "Channel",
               layer_noun[] = "Layer", vectors_noun[] = "Vectors";
using ImageKind = Kind<fenk_image_combo_box_new_with_pass, fenk_image_combo_box_get_type,
                       pyfenk_image_type, pyfenk_wrap_image, nullptr, image_noun>;
using DrawableKind = Kind<fenk_drawable_combo_box_new_with_pass, fenk_drawable_combo_box_get_type,
                          pyfenk_drawable_type, pyfenk_wrap_drawable, wrap_drawable, drawable_noun>;
using ChannelKind = Kind<fenk_channel_combo_box_new_with_pass, fenk_channel_combo_box_get_type,
                         pyfenk_channel_type, pyfenk_wrap_channel, wrap_channel, channel_noun>;
using LayerKind = Kind<fenk_layer_combo_box_new_with_pass, fenk_layer_combo_box_get_type,
                       pyfenk_layer_type, pyfenk_wrap_layer, wrap_layer, layer_noun>;
using VectorsKind = Kind<fenk_vectors_combo_box_new_with_pass, fenk_vectors_combo_box_get_type,
                         pyfenk_vectors_type, pyfenk_wrap_vectors, wrap_vectors, vectors_noun>;

// The constraint: a callable, or None (not given) for none. It is asked
// with the image (and the item) whether to list it.
template <class Kind>
struct Constraint {
  static constexpr char unit[] = "O";
  using value_type = PyObject *;
  static std::string annotation(const Unit &) {
    std::string items = "fenk.Image";
    if constexpr (!std::is_same_v<Kind, ImageKind>) items += ", " + annotation_of(Kind::item_class());
    return "Callable[[" + items + "], bool] | None";
  }
  static bool convert(const Slot &s, PyObject *&v, const Unit &) {
    v = s.object == Py_None ? nullptr : s.object;
    if (!v || PyCallable_Check(v)) return true;
    PyErr_SetString(PyExc_TypeError, "first arg must be callable");
    return false;
  }
};

// "O!" with the host class of the kind's items (fenk.Image, fenk.Layer
// ...), which the host module's API table holds: the item itself.
template <class Kind>
using HostItem = ObjectOf<Kind::item_class>;

// Builds through the host constructor with the constraint record, then
// refuses a Python subclass.
template <class Kind>
int build_item_combo_box(PyObject *self, PyObject *constraint, PyObject *data) {
  GtkWidget *widget = nullptr;
  if (constraint) {
    // Released when the host constructor returns: nothing of the
    // constraint stays with the widget.
    KeptForCall record(constraint, data);
    widget = Kind::create(&record);
  } else {
    widget = Kind::create(nullptr);
  }
  const GType own_type = Kind::type();
  if (widget && pyg_type_from_object(reinterpret_cast<PyObject *>(Py_TYPE(self))) != own_type) {
    // A Python subclass has a GType of its own that this widget can never
    // have; the widget goes with the error instead of staying half-wrapped.
    GObjRef owned(g_object_ref_sink(widget));
    gtk_widget_destroy(widget);
    PyErr_Format(PyExc_RuntimeError,
                 "GObject.Object.__init__ must be used when subclassing fenkui.%sComboBox",
                 Kind::noun);
    return -1;
  }
  return pyfenk_adopt(self, widget, g_type_name(own_type));
}

// Getter and setter, shared by the five: they go through FenkIntComboBox.
template <class Kind>
PyObject *get_active_item(PyObject *self) {
  // The cast is to the parent type, which all five share, so it does not check that the combo box
  // matches Kind.
  auto *combo = pyfenk_cast<FenkIntComboBox>(self, FENK_TYPE_INT_COMBO_BOX);
  if (!combo) return nullptr;
  gint value = 0;
  // The result is tested rather than the value: 0 is only the starting content of value and does
  // not mean that nothing is chosen.
  if (!fenk_int_combo_box_get_active(combo, &value)) Py_RETURN_NONE;
  return Kind::wrap(value);
}

template <class Kind>
PyObject *set_active_item(PyObject *self, PyObject *item) {
  gint32 id = pyfenk_item_id(item);
  auto *combo = pyfenk_cast<FenkIntComboBox>(self, FENK_TYPE_INT_COMBO_BOX);
  if (!combo) return nullptr;
  if (!fenk_int_combo_box_set_active(combo, id)) {
    PyErr_Format(pyfenk_error_type(), "%s (ID %d) does not exist in %s", Kind::noun, id,
                 g_type_name(Kind::type()));
    return nullptr;
  }
  Py_RETURN_NONE;
}

template <class Kind>
Method item_constructor(const char *summary) {
  return constructor<build_item_combo_box<Kind>, Constraint<Kind>, Any>(
             named::module, {"|constraint", "data"}, summary)
      .keeping({kept_constraint});
}
template <class Kind>
Method item_getter(const char *name, const char *summary, const char *returns) {
  return custom<get_active_item<Kind>>(name, summary, returns);
}
template <class Kind>
Method item_setter(const char *name, const char *keyword, const char *summary) {
  return custom<set_active_item<Kind>, HostItem<Kind>>(name, named::gtype, {keyword}, summary,
                                                       "None");
}

const Method image_combo_box_methods[] = {
    item_constructor<ImageKind>(
        "Lists the open images for which constraint(image[, data]) is true (all without one); "
        "the constraint is asked only now."),
    item_getter<ImageKind>("get_active_image", "The chosen image, None when nothing is chosen.",
                           "fenk.Image | None"),
    item_setter<ImageKind>("set_active_image", "image",
                           "Chooses image; fenk.error when the list does not hold it."),
};

const Method drawable_combo_box_methods[] = {
    item_constructor<DrawableKind>(
        "Lists the drawables for which constraint(image, drawable[, data]) is true (all without "
        "one); the constraint is asked only now."),
    item_setter<DrawableKind>("set_active_drawable", "drawable",
                              "Chooses drawable; fenk.error when the list does not hold it."),
    item_getter<DrawableKind>("get_active_drawable",
                              "The chosen drawable, None when nothing is chosen.",
                              "fenk.Drawable | None"),
};

const Method channel_combo_box_methods[] = {
    item_constructor<ChannelKind>(
        "Lists the channels for which constraint(image, channel[, data]) is true (all without "
        "one); the constraint is asked only now."),
    item_setter<ChannelKind>("set_active_channel", "channel",
                             "Chooses channel; fenk.error when the list does not hold it."),
    item_getter<ChannelKind>("get_active_channel",
                             "The chosen channel, None when nothing is chosen.",
                             "fenk.Channel | None"),
};

const Method layer_combo_box_methods[] = {
    item_constructor<LayerKind>(
        "Lists the layers for which constraint(image, layer[, data]) is true (all without one); "
        "the constraint is asked only now."),
    item_getter<LayerKind>("get_active_layer", "The chosen layer, None when nothing is chosen.",
                           "fenk.Layer | None"),
    item_setter<LayerKind>("set_active_layer", "layer",
                           "Chooses layer; fenk.error when the list does not hold it."),
};

const Method vectors_combo_box_methods[] = {
    item_constructor<VectorsKind>(
        "Lists the vectors for which constraint(image, vectors[, data]) is true (all without "
        "one); the constraint is asked only now."),
    item_getter<VectorsKind>("get_active_vectors",
                             "The chosen vectors, None when nothing is chosen.",
                             "fenk.Vectors | None"),
    item_setter<VectorsKind>("set_active_vectors", "vectors",
                             "Chooses vectors; fenk.error when the list does not hold them."),
};

// Local to this file through the unnamed namespace, so the other chooser files can define the same
// name.
const char choosers[] = "Choosers";

Class classes[] = {
    klass("ImageComboBox", fenk_image_combo_box_get_type, "IntComboBox", image_combo_box_methods,
          choosers, "A combo box of the open images, filtered by a constraint function.",
          called("func")),
    klass("DrawableComboBox", fenk_drawable_combo_box_get_type, "IntComboBox",
          drawable_combo_box_methods, choosers,
          "A combo box of the drawables of the open images, filtered by a constraint function.",
          called("func")),
    klass("ChannelComboBox", fenk_channel_combo_box_get_type, "IntComboBox",
          channel_combo_box_methods, choosers,
          "A combo box of the channels of the open images, filtered by a constraint function.",
          called("func")),
    klass("LayerComboBox", fenk_layer_combo_box_get_type, "IntComboBox", layer_combo_box_methods,
          choosers,
          "A combo box of the layers of the open images, filtered by a constraint function.",
          called("func")),
    klass("VectorsComboBox", fenk_vectors_combo_box_get_type, "IntComboBox",
          vectors_combo_box_methods, choosers,
          "A combo box of the vectors (paths) of the open images, filtered by a constraint "
          "function.",
          called("func")),
};

}  // namespace

// These classes come without module functions, hence the form of the macro that takes only the
// class table.
PYFENK_FAMILY(pyfenk_family_itemcomboboxes, classes);
