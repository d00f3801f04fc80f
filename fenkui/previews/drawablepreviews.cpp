// fenkui.AspectPreview, fenkui.ScrolledPreview, fenkui.DrawablePreview,
// fenkui.ZoomModel, fenkui.ZoomPreview and fenk_zoom_model_zoom_step.
#include "records.h"

#include "fenkpreviews.h"
#include "fenkpreviewsui.h"

#include <cmath>

static const char drawable_preview_key[] = "pyfenk-drawable-preview-pydrawable";
static const char zoom_preview_key[] = "pyfenk-zoom-preview-pydrawable";
// The aspect preview keeps its drawable until "destroy" only.
static const char aspect_preview_key[] = "pyfenk-aspect-preview-pydrawable";

// The drawable's handle, fetched once into the drawable object's own slot:
// every later preview of that object shares it, and the object detaches it
// when it goes. nullptr with fenk.error set when the editor has no such
// drawable (a preview of nothing would silently show an empty frame).
static FenkDrawable *drawable_handle(PyObject *drawable) {
  auto *record = reinterpret_cast<PyFenkDrawable *>(drawable);
  if (!record->drawable) record->drawable = fenk_drawable_get(record->ID);
  if (!record->drawable) {
    PyErr_Format(pyfenk_error_type(), "could not get drawable %d", record->ID);
    return nullptr;
  }
  return record->drawable;
}

static void drop_kept_drawable(GtkWidget *preview, gpointer) {
  g_object_set_data(G_OBJECT(preview), aspect_preview_key, nullptr);
}

// Constructs self with the handle as "drawable" (and the zoom model, given
// or None, as "model"), then keeps the drawable as object data under key.
// The drawable is kept in a closure watched by self's wrapper: a drawable
// (a fenk.Layer subclass) that keeps its own preview makes a cycle.
static int construct_drawable_preview(PyObject *self, PyObject *drawable, PyObject *model,
                                      const char *key) {
  FenkDrawable *handle = drawable_handle(drawable);
  if (!handle) return -1;
  PyRef token(pyfenk_handle_token(FENK_TYPE_DRAWABLE_HANDLE, handle));
  if (!token) return -1;
  int result = model ? pyfenk_construct(self, {{"drawable", token.get()}, {"model", model}})
                     : pyfenk_construct(self, {{"drawable", token.get()}});
  if (result < 0) return -1;
  GClosure *kept = pyfenk_kept_new(self, drawable, nullptr);
  if (!kept) {
    pyfenk_discard(self);
    return -1;
  }
  GObject *preview = pygobject_get(self);
  g_object_set_data_full(preview, key ? key : aspect_preview_key, kept, pyfenk_kept_release);
  if (!key) g_signal_connect(preview, "destroy", G_CALLBACK(drop_kept_drawable), nullptr);
  return 0;
}

// The kept drawable, or None for a preview that its constructor did not make.
static PyObject *kept_drawable(PyObject *self, GType type, const char *key) {
  auto *preview = pyfenk_cast<GObject>(self, type);
  if (!preview) return nullptr;
  PyRef drawable = pyfenk_kept_get(g_object_get_data(preview, key)).object;
  return drawable ? drawable.release() : pyfenk_none();
}

// ---------------------------------------------------- fenkui.AspectPreview

int _wrap_fenk_aspect_preview_new(PyObject *self, PyObject *args, PyObject *kwargs) {
  if (pyfenk_has_gobject(self)) return 0;  // made in C: nothing to keep
  static const char *kwlist[] = {"drawable", nullptr};
  PyObject *drawable;
  if (!pyfenk_parse(args, kwargs, "O!|:FenkAspectPreview.__init__",
                    const_cast<char **>(kwlist), pyfenk_drawable_type(), &drawable))
    return -1;
  // Held by a "destroy" handler: released when the widget is destroyed.
  return construct_drawable_preview(self, drawable, nullptr, nullptr);
}

// -------------------------------------------------- fenkui.ScrolledPreview

static PyObject *_wrap_fenk_scrolled_preview_set_position(PyObject *self, PyObject *args,
                                                          PyObject *kwargs) {
  static const char *kwlist[] = {"x", "y", nullptr};
  int x, y;
  if (!pyfenk_parse(args, kwargs, "ii:Fenk.ScrolledPreview.set_position",
                    const_cast<char **>(kwlist), &x, &y))
    return nullptr;
  auto *preview = pyfenk_cast<FenkScrolledPreview>(self, FENK_TYPE_SCROLLED_PREVIEW);
  if (!preview) return nullptr;
  fenk_scrolled_preview_set_position(preview, x, y);
  return pyfenk_none();
}

static PyObject *_wrap_fenk_scrolled_preview_set_policy(PyObject *self, PyObject *args,
                                                        PyObject *kwargs) {
  static const char *kwlist[] = {"hscrollbar_policy", "vscrollbar_policy", nullptr};
  PyObject *py_hpolicy, *py_vpolicy;
  if (!pyfenk_parse(args, kwargs, "OO:Fenk.ScrolledPreview.set_policy",
                    const_cast<char **>(kwlist), &py_hpolicy, &py_vpolicy))
    return nullptr;
  gint hpolicy, vpolicy;
  if (!pyfenk_enum_arg(GTK_TYPE_POLICY_TYPE, py_hpolicy, &hpolicy)) return nullptr;
  if (!pyfenk_enum_arg(GTK_TYPE_POLICY_TYPE, py_vpolicy, &vpolicy)) return nullptr;
  auto *preview = pyfenk_cast<FenkScrolledPreview>(self, FENK_TYPE_SCROLLED_PREVIEW);
  if (!preview) return nullptr;
  fenk_scrolled_preview_set_policy(preview, GtkPolicyType(hpolicy), GtkPolicyType(vpolicy));
  return pyfenk_none();
}

static PyObject *_wrap_fenk_scrolled_preview_freeze(PyObject *self, PyObject *) {
  auto *preview = pyfenk_cast<FenkScrolledPreview>(self, FENK_TYPE_SCROLLED_PREVIEW);
  if (!preview) return nullptr;
  fenk_scrolled_preview_freeze(preview);
  return pyfenk_none();
}

static PyObject *_wrap_fenk_scrolled_preview_thaw(PyObject *self, PyObject *) {
  auto *preview = pyfenk_cast<FenkScrolledPreview>(self, FENK_TYPE_SCROLLED_PREVIEW);
  if (!preview) return nullptr;
  fenk_scrolled_preview_thaw(preview);
  return pyfenk_none();
}

PyMethodDef _PyFenkScrolledPreview_methods[] = {
    {"set_position", PYFENK_METH(_wrap_fenk_scrolled_preview_set_position),
     METH_VARARGS | METH_KEYWORDS, nullptr},
    {"set_policy", PYFENK_METH(_wrap_fenk_scrolled_preview_set_policy), METH_VARARGS | METH_KEYWORDS,
     nullptr},
    {"freeze", PYFENK_METH(_wrap_fenk_scrolled_preview_freeze), METH_NOARGS, nullptr},
    {"thaw", PYFENK_METH(_wrap_fenk_scrolled_preview_thaw), METH_NOARGS, nullptr},
    {nullptr, nullptr, 0, nullptr}};

// -------------------------------------------------- fenkui.DrawablePreview

int _wrap_fenk_drawable_preview_new(PyObject *self, PyObject *args, PyObject *kwargs) {
  if (pyfenk_has_gobject(self)) return 0;  // made in C: nothing to keep
  static const char *kwlist[] = {"drawable", nullptr};
  PyObject *drawable;
  if (!pyfenk_parse(args, kwargs, "O!|:FenkDrawablePreview.__init__",
                    const_cast<char **>(kwlist), pyfenk_drawable_type(), &drawable))
    return -1;
  return construct_drawable_preview(self, drawable, nullptr, drawable_preview_key);
}

static PyObject *_wrap_fenk_drawable_preview_get_drawable(PyObject *self, PyObject *) {
  return kept_drawable(self, FENK_TYPE_DRAWABLE_PREVIEW, drawable_preview_key);
}

static PyObject *_wrap_fenk_drawable_preview_draw_region(PyObject *, PyObject *, PyObject *) {
  return pyfenk_none();
}

PyMethodDef _PyFenkDrawablePreview_methods[] = {
    {"get_drawable", PYFENK_METH(_wrap_fenk_drawable_preview_get_drawable), METH_NOARGS, nullptr},
    {"draw_region", PYFENK_METH(_wrap_fenk_drawable_preview_draw_region),
     METH_VARARGS | METH_KEYWORDS, nullptr},
    {nullptr, nullptr, 0, nullptr}};

// -------------------------------------------------------- fenkui.ZoomModel

PYFENK_PLAIN_CONSTRUCTOR(_wrap_fenk_zoom_model_new, ":fenkui.ZoomModel.__init__")

static PyObject *_wrap_fenk_zoom_model_set_range(PyObject *self, PyObject *args, PyObject *kwargs) {
  static const char *kwlist[] = {"min", "max", nullptr};
  double min, max;
  if (!pyfenk_parse(args, kwargs, "dd:Fenk.ZoomModel.set_range",
                    const_cast<char **>(kwlist), &min, &max))
    return nullptr;
  auto *model = pyfenk_cast<FenkZoomModel>(self, FENK_TYPE_ZOOM_MODEL);
  if (!model) return nullptr;
  // The host refuses these with a critical: a plug-in gets an exception.
  if (std::isnan(min) || std::isnan(max) || min > max) {
    PyErr_Format(PyExc_ValueError, "zoom range %g to %g is not a range", min, max);
    return nullptr;
  }
  fenk_zoom_model_set_range(model, min, max);
  return pyfenk_none();
}

static PyObject *_wrap_fenk_zoom_model_zoom(PyObject *self, PyObject *args, PyObject *kwargs) {
  static const char *kwlist[] = {"zoom_type", "scale", nullptr};
  PyObject *py_zoom_type;
  double scale;
  if (!pyfenk_parse(args, kwargs, "Od:Fenk.ZoomModel.zoom", const_cast<char **>(kwlist),
                    &py_zoom_type, &scale))
    return nullptr;
  gint zoom_type;
  if (!pyfenk_enum_arg(FENK_TYPE_ZOOM_TYPE, py_zoom_type, &zoom_type)) return nullptr;
  auto *model = pyfenk_cast<FenkZoomModel>(self, FENK_TYPE_ZOOM_MODEL);
  if (!model) return nullptr;
  fenk_zoom_model_zoom(model, FenkZoomType(zoom_type), scale);
  return pyfenk_none();
}

static PyObject *_wrap_fenk_zoom_model_get_factor(PyObject *self, PyObject *) {
  auto *model = pyfenk_cast<FenkZoomModel>(self, FENK_TYPE_ZOOM_MODEL);
  if (!model) return nullptr;
  return pyfenk_float(fenk_zoom_model_get_factor(model));
}

static PyObject *_wrap_fenk_zoom_model_get_fraction(PyObject *self, PyObject *) {
  auto *model = pyfenk_cast<FenkZoomModel>(self, FENK_TYPE_ZOOM_MODEL);
  if (!model) return nullptr;
  gint numerator = 1, denominator = 1;
  fenk_zoom_model_get_fraction(model, &numerator, &denominator);
  return Py_BuildValue("(ii)", numerator, denominator);
}

PyMethodDef _PyFenkZoomModel_methods[] = {
    {"set_range", PYFENK_METH(_wrap_fenk_zoom_model_set_range), METH_VARARGS | METH_KEYWORDS, nullptr},
    {"zoom", PYFENK_METH(_wrap_fenk_zoom_model_zoom), METH_VARARGS | METH_KEYWORDS, nullptr},
    {"get_factor", PYFENK_METH(_wrap_fenk_zoom_model_get_factor), METH_NOARGS, nullptr},
    {"get_fraction", PYFENK_METH(_wrap_fenk_zoom_model_get_fraction), METH_NOARGS, nullptr},
    {nullptr, nullptr, 0, nullptr}};

PyObject *_wrap_fenk_zoom_model_zoom_step(PyObject *, PyObject *args, PyObject *kwargs) {
  static const char *kwlist[] = {"zoom_type", "scale", nullptr};
  PyObject *py_zoom_type;
  double scale;
  if (!pyfenk_parse(args, kwargs, "Od:fenk_zoom_model_zoom_step",
                    const_cast<char **>(kwlist), &py_zoom_type, &scale))
    return nullptr;
  gint zoom_type;
  if (!pyfenk_enum_arg(FENK_TYPE_ZOOM_TYPE, py_zoom_type, &zoom_type)) return nullptr;
  return pyfenk_float(fenk_zoom_model_zoom_step(FenkZoomType(zoom_type), scale));
}

// ------------------------------------------------------ fenkui.ZoomPreview

int _wrap_fenk_zoom_preview_new(PyObject *self, PyObject *args, PyObject *kwargs) {
  if (pyfenk_has_gobject(self)) return 0;
  static const char *kwlist[] = {"drawable", "model", nullptr};
  PyObject *drawable, *model = nullptr;
  if (!pyfenk_parse(args, kwargs, "O!|O!:FenkZoomPreview.__init__",
                    const_cast<char **>(kwlist), pyfenk_drawable_type(), &drawable,
                    PyFenkZoomModel_Type, &model))
    return -1;
  // "model" is passed even when empty: the host then makes its own.
  return construct_drawable_preview(self, drawable, model ? model : Py_None, zoom_preview_key);
}

static PyObject *_wrap_fenk_zoom_preview_get_drawable(PyObject *self, PyObject *) {
  return kept_drawable(self, FENK_TYPE_ZOOM_PREVIEW, zoom_preview_key);
}

static PyObject *_wrap_fenk_zoom_preview_get_model(PyObject *self, PyObject *) {
  auto *preview = pyfenk_cast<FenkZoomPreview>(self, FENK_TYPE_ZOOM_PREVIEW);
  if (!preview) return nullptr;
  return pyfenk_gobject(fenk_zoom_preview_get_model(preview));
}

static PyObject *_wrap_fenk_zoom_preview_get_factor(PyObject *self, PyObject *) {
  auto *preview = pyfenk_cast<FenkZoomPreview>(self, FENK_TYPE_ZOOM_PREVIEW);
  if (!preview) return nullptr;
  return pyfenk_float(fenk_zoom_preview_get_factor(preview));
}

// The visible area as the preview shows it, for a filter to compute its
// preview from: (pixels, width, height, bpp), rows of width * bpp bytes,
// ready for draw_buffer(filtered, width * bpp).
static PyObject *_wrap_fenk_zoom_preview_get_source(PyObject *self, PyObject *) {
  auto *preview = pyfenk_cast<FenkZoomPreview>(self, FENK_TYPE_ZOOM_PREVIEW);
  if (!preview) return nullptr;
  GMem<guchar> pixels;
  gint width, height, bpp;
  if (!fenk_zoom_preview_get_source(preview, pixels.out(), &width, &height, &bpp)) {
    PyErr_Format(pyfenk_error_type(), "the drawable %d of the preview is gone",
                 fenk_zoom_preview_get_drawable_id(preview));
    return nullptr;
  }
  Py_ssize_t length = Py_ssize_t(width) * height * bpp;
  return Py_BuildValue("(y#iii)", pixels.get() ? reinterpret_cast<const char *>(pixels.get()) : "",
                       pixels.get() ? length : 0, width, height, bpp);
}

PyMethodDef _PyFenkZoomPreview_methods[] = {
    {"get_drawable", PYFENK_METH(_wrap_fenk_zoom_preview_get_drawable), METH_NOARGS, nullptr},
    {"get_model", PYFENK_METH(_wrap_fenk_zoom_preview_get_model), METH_NOARGS, nullptr},
    {"get_factor", PYFENK_METH(_wrap_fenk_zoom_preview_get_factor), METH_NOARGS, nullptr},
    {"get_source", PYFENK_METH(_wrap_fenk_zoom_preview_get_source), METH_NOARGS, nullptr},
    {nullptr, nullptr, 0, nullptr}};

// ------------------------------------------------------------ the table

namespace {

pyfenk::Class classes[] = {
    PYFENK_LEGACY_CLASS("AspectPreview", fenk_aspect_preview_get_type, "Preview", nullptr, _wrap_fenk_aspect_preview_new, "Previews",
                        "A preview of a whole drawable, scaled down to fit."),
    PYFENK_LEGACY_CLASS("ScrolledPreview", fenk_scrolled_preview_get_type, "Preview", _PyFenkScrolledPreview_methods, nullptr, "Previews",
                        "The base of the scrollable previews."),
    PYFENK_LEGACY_CLASS("DrawablePreview", fenk_drawable_preview_get_type, "ScrolledPreview", _PyFenkDrawablePreview_methods, _wrap_fenk_drawable_preview_new, "Previews",
                        "A scrollable preview of a drawable at full size."),
    PYFENK_LEGACY_CLASS("ZoomModel", fenk_zoom_model_get_type, "GObject.Object", _PyFenkZoomModel_methods, _wrap_fenk_zoom_model_new, "Previews",
                        "A zoom factor kept within a range."),
    PYFENK_LEGACY_CLASS("ZoomPreview", fenk_zoom_preview_get_type, "ScrolledPreview", _PyFenkZoomPreview_methods, _wrap_fenk_zoom_preview_new, "Previews",
                        "A scrollable preview of a drawable at the factor of a zoom model."),
};

const pyfenk::Method functions[] = {
    pyfenk::legacy_function({"fenk_zoom_model_zoom_step", PYFENK_METH(_wrap_fenk_zoom_model_zoom_step), METH_VARARGS | METH_KEYWORDS, nullptr}),
};

}  // namespace

PYFENK_FAMILY_WITH_FUNCTIONS(pyfenk_family_drawablepreviews, classes, functions);
