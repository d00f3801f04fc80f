// fenkui.AspectPreview, fenkui.ScrolledPreview, fenkui.DrawablePreview,
// fenkui.ZoomModel, fenkui.ZoomPreview and fenk_zoom_model_zoom_step.
#include "records.h"

#include "fenkpreviews.h"
#include "fenkpreviewsui.h"

#include <cmath>

namespace {

using namespace pyfenk;

// What each preview keeps of its drawable, under the keys plug-ins may
// read: the aspect preview until it is destroyed, the others for their life.
constexpr Keep kept_by_aspect_preview{"drawable", "pyfenk-aspect-preview-pydrawable",
                                      Until::Destroyed, true};
constexpr Keep kept_by_drawable_preview{"drawable", "pyfenk-drawable-preview-pydrawable",
                                        Until::Finalized, true};
constexpr Keep kept_by_zoom_preview{"drawable", "pyfenk-zoom-preview-pydrawable",
                                    Until::Finalized, true};

// The drawable's handle, fetched once into the drawable object's own slot:
// every later preview of that object shares it, and the object detaches it
// when it goes. nullptr with fenk.error set when the editor has no such
// drawable (a preview of nothing would silently show an empty frame).
FenkDrawable *drawable_handle(PyObject *drawable) {
  auto *record = reinterpret_cast<PyFenkDrawable *>(drawable);
  if (!record->drawable) record->drawable = fenk_drawable_get(record->ID);
  if (!record->drawable) {
    PyErr_Format(pyfenk_error_type(), "could not get drawable %d", record->ID);
    return nullptr;
  }
  return record->drawable;
}

// Constructs self with the handle as "drawable" (and the zoom model, given
// or None, as "model"), then keeps the drawable as kept says (where the
// cycle collector sees it: a drawable, a fenk.Layer subclass, that keeps
// its own preview makes a cycle).
int construct_drawable_preview(PyObject *self, PyObject *drawable, PyObject *model,
                               const Keep &kept) {
  FenkDrawable *handle = drawable_handle(drawable);
  if (!handle) return -1;
  PyRef token(pyfenk_handle_token(FENK_TYPE_DRAWABLE_HANDLE, handle));
  if (!token) return -1;
  int result = model ? pyfenk_construct(self, {{"drawable", token.get()}, {"model", model}})
                     : pyfenk_construct(self, {{"drawable", token.get()}});
  if (result < 0) return -1;
  if (!pyfenk_keep(self, kept, drawable)) {
    pyfenk_discard(self);
    return -1;
  }
  return 0;
}

// The kept drawable, or None for a preview that its constructor did not make.
PyObject *kept_drawable(PyObject *self, GType type, const Keep &kept) {
  auto *preview = pyfenk_cast<GObject>(self, type);
  if (!preview) return nullptr;
  PyRef drawable = pyfenk_kept(preview, kept).object;
  return drawable ? drawable.release() : pyfenk_none();
}

// The drawable argument: a fenk.Drawable (or a subclass), the object itself;
// its class comes from the fenk module's API table.
using DrawableArg = ObjectOf<pyfenk_drawable_type>;

// ---------------------------------------------------- fenkui.AspectPreview

int build_aspect_preview(PyObject *self, PyObject *drawable) {
  return construct_drawable_preview(self, drawable, nullptr, kept_by_aspect_preview);
}

const Method aspect_preview_methods[] = {
    constructor<build_aspect_preview, DrawableArg>(
        named::gtype, {"drawable|"},
        "Makes a preview of the whole drawable, scaled down to fit with its aspect ratio.")
        .keeping({kept_by_aspect_preview}),
};

// -------------------------------------------------- fenkui.ScrolledPreview

const Method scrolled_preview_methods[] = {
    call<fenk_scrolled_preview_set_position, Void, Int, Int>(
        "set_position", {"x", "y"},
        "Scrolls so that the source point (x, y) is at the top left."),
    call<fenk_scrolled_preview_set_policy, Void, Enum<gtk_policy_type_get_type>,
         Enum<gtk_policy_type_get_type>>(
        "set_policy", {"hscrollbar_policy", "vscrollbar_policy"},
        "Sets when each scrollbar shows (Gtk.PolicyType)."),
    call<fenk_scrolled_preview_freeze, Void>("freeze", "Holds back redraws until thaw."),
    call<fenk_scrolled_preview_thaw, Void>("thaw", "Ends a freeze; the last thaw redraws."),
};

// -------------------------------------------------- fenkui.DrawablePreview

int build_drawable_preview(PyObject *self, PyObject *drawable) {
  return construct_drawable_preview(self, drawable, nullptr, kept_by_drawable_preview);
}

PyObject *drawable_preview_get_drawable(PyObject *self) {
  return kept_drawable(self, FENK_TYPE_DRAWABLE_PREVIEW, kept_by_drawable_preview);
}

PyObject *drawable_preview_draw_region(PyObject *, PyObject *, PyObject *) {
  return pyfenk_none();
}

const Method drawable_preview_methods[] = {
    constructor<build_drawable_preview, DrawableArg>(
        named::gtype, {"drawable|"},
        "Makes a scrolled preview of drawable at full size.")
        .keeping({kept_by_drawable_preview}),
    custom<drawable_preview_get_drawable>("get_drawable", "The drawable given to the constructor.",
                                          "fenk.Drawable | None"),
    loose("draw_region", PYFENK_METH(drawable_preview_draw_region), METH_VARARGS | METH_KEYWORDS,
          ", /, *args, **kwargs)", "Does nothing; any arguments are ignored.", "None",
          {"object", "object"}),
};

// -------------------------------------------------------- fenkui.ZoomModel

PyObject *zoom_model_set_range(PyObject *self, double min, double max) {
  auto *model = pyfenk_cast<FenkZoomModel>(self, FENK_TYPE_ZOOM_MODEL);
  if (!model) return nullptr;
  // The host refuses these with a critical: a plug-in gets an exception.
  if (std::isnan(min) || std::isnan(max) || min > max) {
    // PyErr_Format knows no %g: the numbers are written by GLib.
    char text[128];
    g_snprintf(text, sizeof text, "zoom range %g to %g is not a range", min, max);
    PyErr_SetString(PyExc_ValueError, text);
    return nullptr;
  }
  fenk_zoom_model_set_range(model, min, max);
  return pyfenk_none();
}

PyObject *zoom_model_get_fraction(PyObject *self) {
  auto *model = pyfenk_cast<FenkZoomModel>(self, FENK_TYPE_ZOOM_MODEL);
  if (!model) return nullptr;
  gint numerator = 1, denominator = 1;
  fenk_zoom_model_get_fraction(model, &numerator, &denominator);
  return Py_BuildValue("(ii)", numerator, denominator);
}

const Method zoom_model_methods[] = {
    plain_constructor<fenk_zoom_model_get_type>("Makes a zoom model at 1:1."),
    custom<zoom_model_set_range, Float, Float>("set_range", {"min", "max"},
                                               "Keeps the zoom factor between min and max.",
                                               "None"),
    call<fenk_zoom_model_zoom, Void, Enum<fenk_zoom_type_get_type>, Float>(
        "zoom", {"zoom_type", "scale"},
        "Zooms by zoom_type (ZOOM_TO: to scale)."),
    call<fenk_zoom_model_get_factor, FloatResult>("get_factor", "The zoom factor."),
    custom<zoom_model_get_fraction>("get_fraction",
                                    "The zoom factor as a fraction: (numerator, denominator).",
                                    "tuple[int, int]"),
};

PyObject *zoom_model_zoom_step(PyObject *, gint zoom_type, double scale) {
  return pyfenk_float(fenk_zoom_model_zoom_step(FenkZoomType(zoom_type), scale));
}

// ------------------------------------------------------ fenkui.ZoomPreview

// The model argument: a fenkui.ZoomModel (or a subclass), handed to the
// construction as the wrapper itself; one without its GObject is refused
// here, as every GObject argument is, rather than by the property's
// conversion.
struct ZoomModelArg {
  static constexpr char unit[] = "O!";
  static GType type() { return fenk_zoom_model_get_type(); }
  using value_type = PyObject *;
  static std::string annotation(const Unit &u) { return annotation_of(u.cls) + " | None"; }
  static bool convert(const Slot &s, PyObject *&v, const Unit &) {
    v = s.object;
    return !v || pyfenk_gobject_arg(v, fenk_zoom_model_get_type()) != nullptr;
  }
};

int build_zoom_preview(PyObject *self, PyObject *drawable, PyObject *model) {
  // "model" is passed even when empty: the host then makes its own.
  return construct_drawable_preview(self, drawable, model ? model : Py_None, kept_by_zoom_preview);
}


PyObject *zoom_preview_get_drawable(PyObject *self) {
  return kept_drawable(self, FENK_TYPE_ZOOM_PREVIEW, kept_by_zoom_preview);
}

// The visible area as the preview shows it, for a filter to compute its
// preview from: (pixels, width, height, bpp), rows of width * bpp bytes,
// ready for draw_buffer(filtered, width * bpp).
PyObject *zoom_preview_get_source(PyObject *self) {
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

const Method zoom_preview_methods[] = {
    constructor<build_zoom_preview, DrawableArg, ZoomModelArg>(
        named::gtype, {"drawable", "|model=None"},
        "Makes a scrolled, zoomable preview of drawable, zoomed by model (a new one when left "
        "out).")
        .keeping({kept_by_zoom_preview}),
    custom<zoom_preview_get_drawable>("get_drawable", "The drawable given to the constructor.",
                                      "fenk.Drawable | None"),
    call<fenk_zoom_preview_get_model, ObjectResult>("get_model", "The zoom model.",
                                                    "ZoomModel"),
    call<fenk_zoom_preview_get_factor, FloatResult>("get_factor", "The zoom factor."),
    custom<zoom_preview_get_source>(
        "get_source",
        "The visible area as shown, at the current zoom and scroll position: (pixels, width, "
        "height, bpp), rows of width * bpp bytes, ready to be filtered and handed to "
        "draw_buffer(filtered, width * bpp).",
        "tuple[bytes, int, int, int]"),
};

// ------------------------------------------------------------ the table

const char previews[] = "Previews";

Class classes[] = {
    klass("AspectPreview", fenk_aspect_preview_get_type, "Preview", aspect_preview_methods,
          previews, "A preview of a whole drawable, scaled down to fit.",
          called("drawable")),
    klass("ScrolledPreview", fenk_scrolled_preview_get_type, "Preview", scrolled_preview_methods,
          previews, "The base of the scrollable previews.",
          made_as("fenkui.DrawablePreview(drawable)")),
    klass("DrawablePreview", fenk_drawable_preview_get_type, "ScrolledPreview",
          drawable_preview_methods, previews, "A scrollable preview of a drawable at full size.",
          called("drawable")),
    klass("ZoomModel", fenk_zoom_model_get_type, "GObject.Object", zoom_model_methods, previews,
          "A zoom factor kept within a range.",
          called()),
    klass("ZoomPreview", fenk_zoom_preview_get_type, "ScrolledPreview", zoom_preview_methods,
          previews, "A scrollable preview of a drawable at the factor of a zoom model.",
          called("drawable")),
};

const Method functions[] = {
    custom<zoom_model_zoom_step, Enum<fenk_zoom_type_get_type>, Float>(
        "fenk_zoom_model_zoom_step", {"zoom_type", "scale"},
        "The zoom factor that zoom_type makes of scale.", "float"),
};

}  // namespace

PYFENK_FAMILY_WITH_FUNCTIONS(pyfenk_family_drawablepreviews, classes, functions);
