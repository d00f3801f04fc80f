// fenkui.Preview and fenkui.PreviewArea.
#include "records.h"

#include "fenkpreviews.h"

namespace {

using namespace pyfenk;

// ------------------------------------------------------------ fenkui.Preview

FenkPreview *preview_of(PyObject *self) {
  // The callers return nullptr on a failed cast without setting an error themselves, so they count
  // on pyfenk_cast having raised one.
  return pyfenk_cast<FenkPreview>(self, FENK_TYPE_PREVIEW);
}

// get_position and get_size: two ints the host writes.
template <void (*Get)(FenkPreview *, gint *, gint *)>
PyObject *preview_pair(PyObject *self) {
  auto *preview = preview_of(self);
  if (!preview) return nullptr;
  // The zeros make the result (0, 0) rather than stray stack values should Get leave a number
  // unwritten.
  gint first = 0, second = 0;
  // Get is a template argument, so each host getter in the method table has its own instance of
  // this function and needs no data at run time.
  Get(preview, &first, &second);
  return Py_BuildValue("(ii)", first, second);
}

// transform and untransform: a point in, a point out.
template <void (*Map)(FenkPreview *, gint, gint, gint *, gint *)>
PyObject *preview_map(PyObject *self, int x, int y) {
  auto *preview = preview_of(self);
  if (!preview) return nullptr;
  gint x2 = 0, y2 = 0;
  // The results go to separate variables, so x and y stay as the caller gave them while Map
  // writes.
  Map(preview, x, y, &x2, &y2);
  return Py_BuildValue("(ii)", x2, y2);
}

// The host reads height rows of width pixels of the preview's image type,
// rowstride bytes apart: refuse what would make it read past the buffer.
bool check_preview_buffer(FenkPreview *preview, Py_ssize_t length, int rowstride) {
  // Size and image type are read afresh for each buffer, since the bytes needed follow from what
  // the preview shows now.
  gint width = 0, height = 0;
  fenk_preview_get_size(preview, &width, &height);
  if (width <= 0 || height <= 0) return true;  // nothing is read
  // The product is taken in 64 bits. A preview 200 pixels wide of type FENK_RGB_IMAGE (3 bytes
  // each) has rows of 600 bytes.
  gint64 row = gint64(width) * fenk_image_type_bpp(fenk_preview_get_image_type(preview));
  // Padding after a row is allowed, overlapping rows are not: with rows of 600 bytes, 604 passes
  // and 599 is refused. As a row is never negative here, a negative rowstride fails too, which
  // keeps the product below from going negative.
  if (rowstride < row) {
    PyErr_Format(PyExc_ValueError, "rowstride %d is less than a row of %lld bytes", rowstride,
                 static_cast<long long>(row));
    return false;
  }
  // The last row counts with its padding: 100 rows at rowstride 604 need 60400 bytes, though the
  // last pixel ends at 60396.
  gint64 needed = gint64(height) * rowstride;
  if (length < needed) {
    PyErr_Format(PyExc_ValueError, "buffer holds %zd bytes, the preview reads %lld", length,
                 static_cast<long long>(needed));
    return false;
  }
  return true;
}

// The check has to come before the draw, because the host gets only a pointer and a rowstride and
// no length to stop at.
PyObject *preview_draw_buffer(PyObject *self, const Py_buffer *buffer, int rowstride) {
  auto *preview = preview_of(self);
  if (!preview) return nullptr;
  if (!check_preview_buffer(preview, buffer->len, rowstride)) return nullptr;
  fenk_preview_draw_buffer(preview, static_cast<const guchar *>(buffer->buf), rowstride);
  return pyfenk_none();
}

// A GdkCursor is a GObject here: a Gdk.Cursor wrapper that holds one.
struct CursorArg {
  // Unlike the "O!" of ZoomModelArg this names no class, so convert does the whole type test
  // itself.
  static constexpr char unit[] = "O";
  using value_type = gpointer;
  static std::string annotation(const Unit &) { return "Gdk.Cursor"; }
  static bool convert(const Slot &s, gpointer &v, const Unit &) {
    // The type test must come first: pygobject_get reads a field of the wrapper's struct, which
    // other Python objects do not have. None fails the test as well.
    GObject *cursor =
        PyObject_TypeCheck(s.object, &PyGObject_Type) ? pygobject_get(s.object) : nullptr;
    // A null cursor means either an object that is no GObject wrapper or a wrapper that holds
    // nothing; both get the same TypeError as a GObject of another class.
    if (!cursor || !GDK_IS_CURSOR(cursor)) {
      PyErr_SetString(PyExc_TypeError, "cursor should be a GdkCursor");
      return false;
    }
    // No reference is added: the pointer is borrowed from the wrapper, which must stay alive
    // during the call.
    v = cursor;
    return true;
  }
};

// Entries made with call name the host function directly; those made with custom go through the
// functions above, where a pair has to be returned or a buffer checked. The argument types listed
// must match the parameters of the function, in order.
const Method preview_methods[] = {
    call<fenk_preview_set_update, Void, IntBool>(
        "set_update", {"update"},
        "Switches the automatic update (the \"Preview\" toggle) on or off."),
    call<fenk_preview_get_update, Bool>("get_update", "Whether the preview updates itself."),
    call<fenk_preview_set_bounds, Void, Int, Int, Int, Int>(
        "set_bounds", {"xmin", "ymin", "xmax", "ymax"},
        "Sets the region of the source that the preview can show."),
    custom<preview_pair<fenk_preview_get_position>>(
        "get_position", "The source point shown at the preview's top left: (x, y).",
        "tuple[int, int]"),
    custom<preview_pair<fenk_preview_get_size>>(
        "get_size", "The size of the region shown: (width, height).", "tuple[int, int]"),
    custom<preview_map<fenk_preview_transform>, Int, Int>(
        "transform", named::gtype, {"x", "y"},
        "Maps the source point (x, y) into the preview's area.", "tuple[int, int]"),
    custom<preview_map<fenk_preview_untransform>, Int, Int>(
        "untransform", named::gtype, {"x", "y"},
        "Maps the area point (x, y) back into the source.", "tuple[int, int]"),
    call<fenk_preview_get_area, ObjectResult>(
        "get_area", "The drawing area that shows the pixels.", "PreviewArea"),
    call<fenk_preview_draw, Void>(
        "draw", "Draws the preview's source as it is, without the plug-in's changes."),
    custom<preview_draw_buffer, Bytes, Int>(
        "draw_buffer", {"buffer", "rowstride"},
        "Draws the region shown from buffer, rows rowstride bytes apart (see get_size).", "None"),
    call<fenk_preview_invalidate, Void>(
        "invalidate", "Asks for a redraw: \"invalidated\" is emitted when the preview updates."),
    call<fenk_preview_set_default_cursor, Void, CursorArg>(
        "set_default_cursor", {"cursor"},
        "Uses cursor, a Gdk.Cursor, over the area."),
    call<fenk_preview_get_controls, ObjectResult>(
        "get_controls", "The row of controls under the area.", "Gtk.Widget"),
};

// -------------------------------------------------------- fenkui.PreviewArea

FenkPreviewArea *area_of(PyObject *self) {
  return pyfenk_cast<FenkPreviewArea>(self, FENK_TYPE_PREVIEW_AREA);
}

PyObject *preview_area_set_colormap(PyObject *self, const Py_buffer *colormap, int num_colors) {
  auto *area = area_of(self);
  if (!area) return nullptr;
  // The host copies num_colors RGB triples and holds at most 256.
  if (num_colors < 0 || num_colors > 256) {
    PyErr_Format(PyExc_ValueError, "num_colors %d is not within 0 to 256", num_colors);
    return nullptr;
  }
  // 256 colours need 768 bytes; a longer buffer is accepted, and 0 colours pass with an empty one.
  // With the range checked first, num_colors * 3 in the message cannot overflow.
  if (colormap->len < Py_ssize_t(num_colors) * 3) {
    PyErr_Format(PyExc_ValueError, "colormap holds %zd bytes, %d colors need %d", colormap->len,
                 num_colors, num_colors * 3);
    return nullptr;
  }
  fenk_preview_area_set_colormap(area, static_cast<const guchar *>(colormap->buf), num_colors);
  return pyfenk_none();
}

PyObject *preview_area_set_max_size(PyObject *self, int width, int height) {
  auto *area = area_of(self);
  if (!area) return nullptr;
  // The host ignores a size it cannot keep; a plug-in is told.
  gint kept_width = 0, kept_height = 0;
  // The present limits are needed because a negative width or height stands for the one already
  // set.
  fenk_preview_area_get_max_size(area, &kept_width, &kept_height);
  // With limits of 400 x 300, a request for (-1, 0) is checked as 400 x 1. The 64-bit type matters
  // for the product: 65536 x 65536 would not fit in 32 bits.
  const gint64 new_width = width < 0 ? kept_width : MAX(width, 1);
  const gint64 new_height = height < 0 ? kept_height : MAX(height, 1);
  if (new_width * new_height > FENK_PREVIEW_AREA_MAX_PIXELS) {
    PyErr_Format(PyExc_ValueError, "a preview area of %lld x %lld pixels is too large",
                 static_cast<long long>(new_width), static_cast<long long>(new_height));
    return nullptr;
  }
  // The host gets the arguments as given; the adjusted sizes serve only the check, so they must
  // follow the host's own reading of negative and zero values.
  fenk_preview_area_set_max_size(area, width, height);
  return pyfenk_none();
}

// The colour components of fill reach the host as guchar: b"\xff" is 255,
// never -1.
const Method preview_area_methods[] = {
    plain_constructor<fenk_preview_area_get_type>("Makes an empty drawing area for pixels."),
    call<fenk_preview_area_fill, Void, Int, Int, Int, Int, Char, Char, Char>(
        "fill", {"x", "y", "width", "height", "red", "green", "blue"},
        "Fills a rectangle with a colour; red, green and blue each one byte, as b\"\\xff\"."),
    call<fenk_preview_area_set_offsets, Void, Int, Int>(
        "set_offsets", {"x", "y"},
        "Sets where the area's pixels start in the source."),
    custom<preview_area_set_colormap, Bytes, Int>(
        "set_colormap", {"colormap", "num_colors"},
        "Sets num_colors RGB triples of colormap for indexed pixels.", "None"),
    custom<preview_area_set_max_size, Int, Int>(
        "set_max_size", {"width", "height"},
        "Sets the largest size the area asks for.", "None"),
    call<fenk_preview_area_menu_popup, Void, Boxed<gdk_event_get_type>>(
        "menu_popup", {"event"},
        "Pops up the area's menu of check sizes and types for event (a Gdk.Event)."),
};

// ------------------------------------------------------------ the table

const char previews[] = "Previews";

// Preview has no constructor in its method table, and made_as gives an expression that makes a
// usable preview instead. AspectPreview and ScrolledPreview name "Preview" as their parent in
// their own table, so the name must match there.
Class classes[] = {
    klass("Preview", fenk_preview_get_type, "Gtk.VBox", preview_methods, previews,
          "The base of the previews: an area showing a region of a source, with controls.",
          made_as("fenkui.AspectPreview(drawable)")),
    klass("PreviewArea", fenk_preview_area_get_type, "Gtk.DrawingArea", preview_area_methods,
          previews, "The drawing area in which a preview shows pixels.",
          called()),
};

}  // namespace

// This family has classes only; one with module functions as well uses
// PYFENK_FAMILY_WITH_FUNCTIONS.
PYFENK_FAMILY(pyfenk_family_preview, classes);
