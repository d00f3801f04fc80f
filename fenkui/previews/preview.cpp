// fenkui.Preview and fenkui.PreviewArea.
#include "records.h"

#include "fenkpreviews.h"

namespace {

// Holds a buffer obtained with "y*" and releases it on every path.
class BufferView {
 public:
  BufferView() { view.buf = nullptr; view.obj = nullptr; }
  BufferView(const BufferView &) = delete;
  BufferView &operator=(const BufferView &) = delete;
  ~BufferView() { if (view.obj) PyBuffer_Release(&view); }
  Py_buffer view;
};

PyObject *pair(gint first, gint second) { return Py_BuildValue("(ii)", first, second); }

}  // namespace

// ------------------------------------------------------------ fenkui.Preview

static PyObject *_wrap_fenk_preview_set_update(PyObject *self, PyObject *args, PyObject *kwargs) {
  static const char *kwlist[] = {"update", nullptr};
  int update;
  if (!pyfenk_parse(args, kwargs, "i:Fenk.Preview.set_update",
                    const_cast<char **>(kwlist), &update))
    return nullptr;
  auto *preview = pyfenk_cast<FenkPreview>(self, FENK_TYPE_PREVIEW);
  if (!preview) return nullptr;
  fenk_preview_set_update(preview, update);
  return pyfenk_none();
}

static PyObject *_wrap_fenk_preview_get_update(PyObject *self, PyObject *) {
  auto *preview = pyfenk_cast<FenkPreview>(self, FENK_TYPE_PREVIEW);
  if (!preview) return nullptr;
  return pyfenk_bool(fenk_preview_get_update(preview));
}

static PyObject *_wrap_fenk_preview_set_bounds(PyObject *self, PyObject *args, PyObject *kwargs) {
  static const char *kwlist[] = {"xmin", "ymin", "xmax", "ymax", nullptr};
  int xmin, ymin, xmax, ymax;
  if (!pyfenk_parse(args, kwargs, "iiii:Fenk.Preview.set_bounds",
                    const_cast<char **>(kwlist), &xmin, &ymin, &xmax, &ymax))
    return nullptr;
  auto *preview = pyfenk_cast<FenkPreview>(self, FENK_TYPE_PREVIEW);
  if (!preview) return nullptr;
  fenk_preview_set_bounds(preview, xmin, ymin, xmax, ymax);
  return pyfenk_none();
}

static PyObject *_wrap_fenk_preview_get_position(PyObject *self, PyObject *) {
  auto *preview = pyfenk_cast<FenkPreview>(self, FENK_TYPE_PREVIEW);
  if (!preview) return nullptr;
  gint x = 0, y = 0;
  fenk_preview_get_position(preview, &x, &y);
  return pair(x, y);
}

static PyObject *_wrap_fenk_preview_get_size(PyObject *self, PyObject *) {
  auto *preview = pyfenk_cast<FenkPreview>(self, FENK_TYPE_PREVIEW);
  if (!preview) return nullptr;
  gint width = 0, height = 0;
  fenk_preview_get_size(preview, &width, &height);
  return pair(width, height);
}

static PyObject *_wrap_fenk_preview_transform(PyObject *self, PyObject *args, PyObject *kwargs) {
  static const char *kwlist[] = {"x", "y", nullptr};
  int x, y;
  if (!pyfenk_parse(args, kwargs, "ii:FenkPreview.transform",
                    const_cast<char **>(kwlist), &x, &y))
    return nullptr;
  auto *preview = pyfenk_cast<FenkPreview>(self, FENK_TYPE_PREVIEW);
  if (!preview) return nullptr;
  gint x2 = 0, y2 = 0;
  fenk_preview_transform(preview, x, y, &x2, &y2);
  return pair(x2, y2);
}

static PyObject *_wrap_fenk_preview_untransform(PyObject *self, PyObject *args, PyObject *kwargs) {
  static const char *kwlist[] = {"x", "y", nullptr};
  int x, y;
  if (!pyfenk_parse(args, kwargs, "ii:FenkPreview.untransform",
                    const_cast<char **>(kwlist), &x, &y))
    return nullptr;
  auto *preview = pyfenk_cast<FenkPreview>(self, FENK_TYPE_PREVIEW);
  if (!preview) return nullptr;
  gint x2 = 0, y2 = 0;
  fenk_preview_untransform(preview, x, y, &x2, &y2);
  return pair(x2, y2);
}

static PyObject *_wrap_fenk_preview_get_area(PyObject *self, PyObject *) {
  auto *preview = pyfenk_cast<FenkPreview>(self, FENK_TYPE_PREVIEW);
  if (!preview) return nullptr;
  return pyfenk_gobject(fenk_preview_get_area(preview));
}

static PyObject *_wrap_fenk_preview_draw(PyObject *self, PyObject *) {
  auto *preview = pyfenk_cast<FenkPreview>(self, FENK_TYPE_PREVIEW);
  if (!preview) return nullptr;
  fenk_preview_draw(preview);
  return pyfenk_none();
}

// The host reads height rows of width pixels of the preview's image type,
// rowstride bytes apart: refuse what would make it read past the buffer.
static bool check_preview_buffer(FenkPreview *preview, Py_ssize_t length, int rowstride) {
  gint width = 0, height = 0;
  fenk_preview_get_size(preview, &width, &height);
  if (width <= 0 || height <= 0) return true;  // nothing is read
  gint64 row = gint64(width) * fenk_image_type_bpp(fenk_preview_get_image_type(preview));
  if (rowstride < row) {
    PyErr_Format(PyExc_ValueError, "rowstride %d is less than a row of %lld bytes", rowstride,
                 static_cast<long long>(row));
    return false;
  }
  gint64 needed = gint64(height) * rowstride;
  if (length < needed) {
    PyErr_Format(PyExc_ValueError, "buffer holds %zd bytes, the preview reads %lld", length,
                 static_cast<long long>(needed));
    return false;
  }
  return true;
}

static PyObject *_wrap_fenk_preview_draw_buffer(PyObject *self, PyObject *args, PyObject *kwargs) {
  static const char *kwlist[] = {"buffer", "rowstride", nullptr};
  BufferView buffer;
  int rowstride;
  if (!pyfenk_parse(args, kwargs, "y*i:Fenk.Preview.draw_buffer",
                    const_cast<char **>(kwlist), &buffer.view, &rowstride))
    return nullptr;
  auto *preview = pyfenk_cast<FenkPreview>(self, FENK_TYPE_PREVIEW);
  if (!preview) return nullptr;
  if (!check_preview_buffer(preview, buffer.view.len, rowstride)) return nullptr;
  fenk_preview_draw_buffer(preview, static_cast<const guchar *>(buffer.view.buf), rowstride);
  return pyfenk_none();
}

static PyObject *_wrap_fenk_preview_invalidate(PyObject *self, PyObject *) {
  auto *preview = pyfenk_cast<FenkPreview>(self, FENK_TYPE_PREVIEW);
  if (!preview) return nullptr;
  fenk_preview_invalidate(preview);
  return pyfenk_none();
}

static PyObject *_wrap_fenk_preview_set_default_cursor(PyObject *self, PyObject *args,
                                                       PyObject *kwargs) {
  static const char *kwlist[] = {"cursor", nullptr};
  PyObject *py_cursor;
  if (!pyfenk_parse(args, kwargs, "O:Fenk.Preview.set_default_cursor",
                    const_cast<char **>(kwlist), &py_cursor))
    return nullptr;
  // A GdkCursor is a GObject here: a Gdk.Cursor wrapper that holds one.
  GObject *cursor = PyObject_TypeCheck(py_cursor, &PyGObject_Type) ? pygobject_get(py_cursor) : nullptr;
  if (!cursor || !GDK_IS_CURSOR(cursor)) {
    PyErr_SetString(PyExc_TypeError, "cursor should be a GdkCursor");
    return nullptr;
  }
  auto *preview = pyfenk_cast<FenkPreview>(self, FENK_TYPE_PREVIEW);
  if (!preview) return nullptr;
  fenk_preview_set_default_cursor(preview, GDK_CURSOR(cursor));
  return pyfenk_none();
}

static PyObject *_wrap_fenk_preview_get_controls(PyObject *self, PyObject *) {
  auto *preview = pyfenk_cast<FenkPreview>(self, FENK_TYPE_PREVIEW);
  if (!preview) return nullptr;
  return pyfenk_gobject(fenk_preview_get_controls(preview));
}

PyMethodDef _PyFenkPreview_methods[] = {
    {"set_update", PYFENK_METH(_wrap_fenk_preview_set_update), METH_VARARGS | METH_KEYWORDS, nullptr},
    {"get_update", PYFENK_METH(_wrap_fenk_preview_get_update), METH_NOARGS, nullptr},
    {"set_bounds", PYFENK_METH(_wrap_fenk_preview_set_bounds), METH_VARARGS | METH_KEYWORDS, nullptr},
    {"get_position", PYFENK_METH(_wrap_fenk_preview_get_position), METH_NOARGS, nullptr},
    {"get_size", PYFENK_METH(_wrap_fenk_preview_get_size), METH_NOARGS, nullptr},
    {"transform", PYFENK_METH(_wrap_fenk_preview_transform), METH_VARARGS | METH_KEYWORDS, nullptr},
    {"untransform", PYFENK_METH(_wrap_fenk_preview_untransform), METH_VARARGS | METH_KEYWORDS, nullptr},
    {"get_area", PYFENK_METH(_wrap_fenk_preview_get_area), METH_NOARGS, nullptr},
    {"draw", PYFENK_METH(_wrap_fenk_preview_draw), METH_NOARGS, nullptr},
    {"draw_buffer", PYFENK_METH(_wrap_fenk_preview_draw_buffer), METH_VARARGS | METH_KEYWORDS, nullptr},
    {"invalidate", PYFENK_METH(_wrap_fenk_preview_invalidate), METH_NOARGS, nullptr},
    {"set_default_cursor", PYFENK_METH(_wrap_fenk_preview_set_default_cursor),
     METH_VARARGS | METH_KEYWORDS, nullptr},
    {"get_controls", PYFENK_METH(_wrap_fenk_preview_get_controls), METH_NOARGS, nullptr},
    {nullptr, nullptr, 0, nullptr}};

// -------------------------------------------------------- fenkui.PreviewArea

PYFENK_PLAIN_CONSTRUCTOR(_wrap_fenk_preview_area_new, ":fenkui.PreviewArea.__init__")

static PyObject *_wrap_fenk_preview_area_fill(PyObject *self, PyObject *args, PyObject *kwargs) {
  static const char *kwlist[] = {"x", "y", "width", "height", "red", "green", "blue", nullptr};
  int x, y, width, height;
  char red, green, blue;
  if (!pyfenk_parse(args, kwargs, "iiiiccc:Fenk.PreviewArea.fill",
                    const_cast<char **>(kwlist), &x, &y, &width, &height, &red,
                    &green, &blue))
    return nullptr;
  auto *area = pyfenk_cast<FenkPreviewArea>(self, FENK_TYPE_PREVIEW_AREA);
  if (!area) return nullptr;
  // Widened as unsigned: b"\xff" is 255, never -1.
  fenk_preview_area_fill(area, x, y, width, height, static_cast<guchar>(red),
                         static_cast<guchar>(green), static_cast<guchar>(blue));
  return pyfenk_none();
}

static PyObject *_wrap_fenk_preview_area_set_offsets(PyObject *self, PyObject *args, PyObject *kwargs) {
  static const char *kwlist[] = {"x", "y", nullptr};
  int x, y;
  if (!pyfenk_parse(args, kwargs, "ii:Fenk.PreviewArea.set_offsets",
                    const_cast<char **>(kwlist), &x, &y))
    return nullptr;
  auto *area = pyfenk_cast<FenkPreviewArea>(self, FENK_TYPE_PREVIEW_AREA);
  if (!area) return nullptr;
  fenk_preview_area_set_offsets(area, x, y);
  return pyfenk_none();
}

static PyObject *_wrap_fenk_preview_area_set_colormap(PyObject *self, PyObject *args, PyObject *kwargs) {
  static const char *kwlist[] = {"colormap", "num_colors", nullptr};
  BufferView colormap;
  int num_colors;
  if (!pyfenk_parse(args, kwargs, "y*i:Fenk.PreviewArea.set_colormap",
                    const_cast<char **>(kwlist), &colormap.view, &num_colors))
    return nullptr;
  auto *area = pyfenk_cast<FenkPreviewArea>(self, FENK_TYPE_PREVIEW_AREA);
  if (!area) return nullptr;
  // The host copies num_colors RGB triples and holds at most 256.
  if (num_colors < 0 || num_colors > 256) {
    PyErr_Format(PyExc_ValueError, "num_colors %d is not within 0 to 256", num_colors);
    return nullptr;
  }
  if (colormap.view.len < Py_ssize_t(num_colors) * 3) {
    PyErr_Format(PyExc_ValueError, "colormap holds %zd bytes, %d colors need %d", colormap.view.len,
                 num_colors, num_colors * 3);
    return nullptr;
  }
  fenk_preview_area_set_colormap(area, static_cast<const guchar *>(colormap.view.buf), num_colors);
  return pyfenk_none();
}

static PyObject *_wrap_fenk_preview_area_set_max_size(PyObject *self, PyObject *args, PyObject *kwargs) {
  static const char *kwlist[] = {"width", "height", nullptr};
  int width, height;
  if (!pyfenk_parse(args, kwargs, "ii:Fenk.PreviewArea.set_max_size",
                    const_cast<char **>(kwlist), &width, &height))
    return nullptr;
  auto *area = pyfenk_cast<FenkPreviewArea>(self, FENK_TYPE_PREVIEW_AREA);
  if (!area) return nullptr;
  // The host ignores a size it cannot keep; a plug-in is told.
  gint kept_width = 0, kept_height = 0;
  fenk_preview_area_get_max_size(area, &kept_width, &kept_height);
  const gint64 new_width = width < 0 ? kept_width : MAX(width, 1);
  const gint64 new_height = height < 0 ? kept_height : MAX(height, 1);
  if (new_width * new_height > FENK_PREVIEW_AREA_MAX_PIXELS) {
    PyErr_Format(PyExc_ValueError, "a preview area of %lld x %lld pixels is too large",
                 static_cast<long long>(new_width), static_cast<long long>(new_height));
    return nullptr;
  }
  fenk_preview_area_set_max_size(area, width, height);
  return pyfenk_none();
}

static PyObject *_wrap_fenk_preview_area_menu_popup(PyObject *self, PyObject *args, PyObject *kwargs) {
  static const char *kwlist[] = {"event", nullptr};
  PyObject *py_event;
  if (!pyfenk_parse(args, kwargs, "O:Fenk.PreviewArea.menu_popup",
                    const_cast<char **>(kwlist), &py_event))
    return nullptr;
  gpointer event = nullptr;
  if (!pyfenk_boxed_arg(py_event, GDK_TYPE_EVENT, "event should be a GdkEvent", &event))
    return nullptr;
  auto *area = pyfenk_cast<FenkPreviewArea>(self, FENK_TYPE_PREVIEW_AREA);
  if (!area) return nullptr;
  fenk_preview_area_menu_popup(area, static_cast<GdkEventButton *>(event));
  return pyfenk_none();
}

PyMethodDef _PyFenkPreviewArea_methods[] = {
    {"fill", PYFENK_METH(_wrap_fenk_preview_area_fill), METH_VARARGS | METH_KEYWORDS, nullptr},
    {"set_offsets", PYFENK_METH(_wrap_fenk_preview_area_set_offsets), METH_VARARGS | METH_KEYWORDS, nullptr},
    {"set_colormap", PYFENK_METH(_wrap_fenk_preview_area_set_colormap), METH_VARARGS | METH_KEYWORDS, nullptr},
    {"set_max_size", PYFENK_METH(_wrap_fenk_preview_area_set_max_size), METH_VARARGS | METH_KEYWORDS, nullptr},
    {"menu_popup", PYFENK_METH(_wrap_fenk_preview_area_menu_popup), METH_VARARGS | METH_KEYWORDS, nullptr},
    {nullptr, nullptr, 0, nullptr}};

// ------------------------------------------------------------ the table

namespace {

pyfenk::Class classes[] = {
    PYFENK_LEGACY_CLASS("Preview", fenk_preview_get_type, "Gtk.VBox", _PyFenkPreview_methods, nullptr, "Previews",
                        "The base of the previews: an area showing a region of a source, with controls."),
    PYFENK_LEGACY_CLASS("PreviewArea", fenk_preview_area_get_type, "Gtk.DrawingArea", _PyFenkPreviewArea_methods, _wrap_fenk_preview_area_new, "Previews",
                        "The drawing area in which a preview shows pixels."),
};

}  // namespace

PYFENK_FAMILY(pyfenk_family_preview, classes);
