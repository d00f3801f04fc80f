// fenkui.OffsetArea, fenkui.PageSelector and fenkui.PathEditor. The host
// hands over the strings and the page array it returns: each is freed
// here exactly once.
#include "records.h"
#include "fenkentries.h"

namespace {

FenkOffsetArea *offset_area(PyObject *self) {
  return pyfenk_cast<FenkOffsetArea>(self, FENK_TYPE_OFFSET_AREA);
}

FenkPageSelector *page_selector(PyObject *self) {
  return pyfenk_cast<FenkPageSelector>(self, FENK_TYPE_PAGE_SELECTOR);
}

FenkPathEditor *path_editor(PyObject *self) {
  return pyfenk_cast<FenkPathEditor>(self, FENK_TYPE_PATH_EDITOR);
}

// Methods taking one page number.
bool parse_page(PyObject *args, PyObject *kwargs, const char *format, int *page_no) {
  static const char *const kwlist[] = {"page_no", nullptr};
  return pyfenk_parse(args, kwargs, format, const_cast<char **>(kwlist), page_no);
}

using PageAction = void (*)(FenkPageSelector *, gint);
PyObject *page_action(PyObject *self, PyObject *args, PyObject *kwargs, const char *format,
                      PageAction action) {
  int page_no;
  if (!parse_page(args, kwargs, format, &page_no)) return nullptr;
  FenkPageSelector *selector = page_selector(self);
  if (!selector) return nullptr;
  action(selector, page_no);
  return pyfenk_none();
}

using PathSetter = void (*)(FenkPathEditor *, const gchar *);
PyObject *set_path_string(PyObject *self, PyObject *args, PyObject *kwargs, const char *format,
                          PathSetter setter) {
  static const char *const kwlist[] = {"path", nullptr};
  const char *path;
  if (!pyfenk_parse(args, kwargs, format, const_cast<char **>(kwlist), &path))
    return nullptr;
  FenkPathEditor *editor = path_editor(self);
  if (!editor) return nullptr;
  setter(editor, path);
  return pyfenk_none();
}

}  // namespace

// ------------------------------------------------------------ OffsetArea

// Always a FenkOffsetArea, whatever the Python subclass: the host's
// creation function makes exactly that type.
int _wrap_fenk_offset_area_new(PyObject *self, PyObject *args, PyObject *kwargs) {
  if (pyfenk_has_gobject(self)) return 0;
  static const char *kwlist[] = {"orig_width", "orig_height", nullptr};
  int orig_width, orig_height;
  if (!pyfenk_parse(args, kwargs, "ii:Fenk.OffsetArea.__init__",
                    const_cast<char **>(kwlist), &orig_width, &orig_height))
    return -1;
  return pyfenk_adopt(self, fenk_offset_area_new(orig_width, orig_height), "FenkOffsetArea");
}

PyObject *_wrap_fenk_offset_area_set_pixbuf(PyObject *self, PyObject *args, PyObject *kwargs) {
  static const char *kwlist[] = {"pixbuf", nullptr};
  PyObject *py_pixbuf;
  if (!pyfenk_parse(args, kwargs, "O!:Fenk.OffsetArea.set_pixbuf",
                    const_cast<char **>(kwlist), _PyGdkPixbuf_Type, &py_pixbuf))
    return nullptr;
  auto *pixbuf = static_cast<GdkPixbuf *>(pyfenk_gobject_arg(py_pixbuf, GDK_TYPE_PIXBUF));
  if (!pixbuf) return nullptr;
  FenkOffsetArea *area = offset_area(self);
  if (!area) return nullptr;
  fenk_offset_area_set_pixbuf(area, pixbuf);
  return pyfenk_none();
}

PyObject *_wrap_fenk_offset_area_set_size(PyObject *self, PyObject *args, PyObject *kwargs) {
  static const char *kwlist[] = {"width", "height", nullptr};
  int width, height;
  if (!pyfenk_parse(args, kwargs, "ii:Fenk.OffsetArea.set_size",
                    const_cast<char **>(kwlist), &width, &height))
    return nullptr;
  FenkOffsetArea *area = offset_area(self);
  if (!area) return nullptr;
  fenk_offset_area_set_size(area, width, height);
  return pyfenk_none();
}

PyObject *_wrap_fenk_offset_area_set_offsets(PyObject *self, PyObject *args, PyObject *kwargs) {
  static const char *kwlist[] = {"offset_x", "offset_y", nullptr};
  int offset_x, offset_y;
  if (!pyfenk_parse(args, kwargs, "ii:Fenk.OffsetArea.set_offsets",
                    const_cast<char **>(kwlist), &offset_x, &offset_y))
    return nullptr;
  FenkOffsetArea *area = offset_area(self);
  if (!area) return nullptr;
  fenk_offset_area_set_offsets(area, offset_x, offset_y);
  return pyfenk_none();
}

PyMethodDef _PyFenkOffsetArea_methods[] = {
    {"set_pixbuf", PYFENK_METH(_wrap_fenk_offset_area_set_pixbuf), METH_VARARGS | METH_KEYWORDS, nullptr},
    {"set_size", PYFENK_METH(_wrap_fenk_offset_area_set_size), METH_VARARGS | METH_KEYWORDS, nullptr},
    {"set_offsets", PYFENK_METH(_wrap_fenk_offset_area_set_offsets), METH_VARARGS | METH_KEYWORDS, nullptr},
    {nullptr, nullptr, 0, nullptr}};

// ---------------------------------------------------------- PageSelector

PYFENK_PLAIN_CONSTRUCTOR(_wrap_fenk_page_selector_new, ":fenkui.PageSelector.__init__")

PyObject *_wrap_fenk_page_selector_set_n_pages(PyObject *self, PyObject *args, PyObject *kwargs) {
  static const char *kwlist[] = {"n_pages", nullptr};
  int n_pages;
  if (!pyfenk_parse(args, kwargs, "i:Fenk.PageSelector.set_n_pages",
                    const_cast<char **>(kwlist), &n_pages))
    return nullptr;
  FenkPageSelector *selector = page_selector(self);
  if (!selector) return nullptr;
  if (n_pages > FENK_PAGE_SELECTOR_MAX_PAGES) {
    PyErr_Format(PyExc_ValueError, "a page selector lists at most %d pages",
                 FENK_PAGE_SELECTOR_MAX_PAGES);
    return nullptr;
  }
  fenk_page_selector_set_n_pages(selector, n_pages);
  return pyfenk_none();
}

PyObject *_wrap_fenk_page_selector_get_n_pages(PyObject *self, PyObject *) {
  FenkPageSelector *selector = page_selector(self);
  if (!selector) return nullptr;
  return pyfenk_int(fenk_page_selector_get_n_pages(selector));
}

PyObject *_wrap_fenk_page_selector_set_target(PyObject *self, PyObject *args, PyObject *kwargs) {
  static const char *kwlist[] = {"target", nullptr};
  PyObject *py_target;
  if (!pyfenk_parse(args, kwargs, "O:Fenk.PageSelector.set_target",
                    const_cast<char **>(kwlist), &py_target))
    return nullptr;
  gint target;
  if (!pyfenk_enum_arg(FENK_TYPE_PAGE_SELECTOR_TARGET, py_target, &target)) return nullptr;
  FenkPageSelector *selector = page_selector(self);
  if (!selector) return nullptr;
  fenk_page_selector_set_target(selector, static_cast<FenkPageSelectorTarget>(target));
  return pyfenk_none();
}

PyObject *_wrap_fenk_page_selector_get_target(PyObject *self, PyObject *) {
  FenkPageSelector *selector = page_selector(self);
  if (!selector) return nullptr;
  return pyfenk_enum(FENK_TYPE_PAGE_SELECTOR_TARGET, fenk_page_selector_get_target(selector));
}

PyObject *_wrap_fenk_page_selector_set_page_thumbnail(PyObject *self, PyObject *args,
                                                      PyObject *kwargs) {
  static const char *kwlist[] = {"page_no", "thumbnail", nullptr};
  int page_no;
  PyObject *py_thumbnail;
  if (!pyfenk_parse(args, kwargs, "iO!:Fenk.PageSelector.set_page_thumbnail",
                    const_cast<char **>(kwlist), &page_no, _PyGdkPixbuf_Type,
                    &py_thumbnail))
    return nullptr;
  auto *thumbnail = static_cast<GdkPixbuf *>(pyfenk_gobject_arg(py_thumbnail, GDK_TYPE_PIXBUF));
  if (!thumbnail) return nullptr;
  FenkPageSelector *selector = page_selector(self);
  if (!selector) return nullptr;
  fenk_page_selector_set_page_thumbnail(selector, page_no, thumbnail);
  return pyfenk_none();
}

PyObject *_wrap_fenk_page_selector_get_page_thumbnail(PyObject *self, PyObject *args,
                                                      PyObject *kwargs) {
  int page_no;
  if (!parse_page(args, kwargs, "i:Fenk.PageSelector.get_page_thumbnail", &page_no))
    return nullptr;
  FenkPageSelector *selector = page_selector(self);
  if (!selector) return nullptr;
  return pyfenk_gobject(fenk_page_selector_get_page_thumbnail(selector, page_no));
}

PyObject *_wrap_fenk_page_selector_set_page_label(PyObject *self, PyObject *args,
                                                  PyObject *kwargs) {
  static const char *kwlist[] = {"page_no", "label", nullptr};
  int page_no;
  const char *label;
  if (!pyfenk_parse(args, kwargs, "is:Fenk.PageSelector.set_page_label",
                    const_cast<char **>(kwlist), &page_no, &label))
    return nullptr;
  FenkPageSelector *selector = page_selector(self);
  if (!selector) return nullptr;
  fenk_page_selector_set_page_label(selector, page_no, label);
  return pyfenk_none();
}

PyObject *_wrap_fenk_page_selector_get_page_label(PyObject *self, PyObject *args,
                                                  PyObject *kwargs) {
  int page_no;
  if (!parse_page(args, kwargs, "i:Fenk.PageSelector.get_page_label", &page_no))
    return nullptr;
  FenkPageSelector *selector = page_selector(self);
  if (!selector) return nullptr;
  return pyfenk_owned_string(fenk_page_selector_get_page_label(selector, page_no));
}

PyObject *_wrap_fenk_page_selector_select_all(PyObject *self, PyObject *) {
  FenkPageSelector *selector = page_selector(self);
  if (!selector) return nullptr;
  fenk_page_selector_select_all(selector);
  return pyfenk_none();
}

PyObject *_wrap_fenk_page_selector_unselect_all(PyObject *self, PyObject *) {
  FenkPageSelector *selector = page_selector(self);
  if (!selector) return nullptr;
  fenk_page_selector_unselect_all(selector);
  return pyfenk_none();
}

PyObject *_wrap_fenk_page_selector_select_page(PyObject *self, PyObject *args, PyObject *kwargs) {
  return page_action(self, args, kwargs, "i:Fenk.PageSelector.select_page",
                     fenk_page_selector_select_page);
}

PyObject *_wrap_fenk_page_selector_unselect_page(PyObject *self, PyObject *args,
                                                 PyObject *kwargs) {
  return page_action(self, args, kwargs, "i:Fenk.PageSelector.unselect_page",
                     fenk_page_selector_unselect_page);
}

PyObject *_wrap_fenk_page_selector_page_is_selected(PyObject *self, PyObject *args,
                                                    PyObject *kwargs) {
  int page_no;
  if (!parse_page(args, kwargs, "i:Fenk.PageSelector.page_is_selected", &page_no))
    return nullptr;
  FenkPageSelector *selector = page_selector(self);
  if (!selector) return nullptr;
  return pyfenk_bool(fenk_page_selector_page_is_selected(selector, page_no));
}

// A tuple in the host's order; the array is freed also when it is empty.
PyObject *_wrap_fenk_page_selector_get_selected_pages(PyObject *self, PyObject *) {
  FenkPageSelector *selector = page_selector(self);
  if (!selector) return nullptr;
  gint n_selected = 0;
  GMem<gint> pages(fenk_page_selector_get_selected_pages(selector, &n_selected));
  if (n_selected < 0 || (n_selected > 0 && !pages)) n_selected = 0;
  PyRef tuple(PyTuple_New(n_selected));
  if (!tuple) return nullptr;
  for (gint i = 0; i < n_selected; i++) {
    PyObject *page = PyLong_FromLong(pages.get()[i]);
    if (!page) return nullptr;
    PyTuple_SET_ITEM(tuple.get(), i, page);
  }
  return tuple.release();
}

PyObject *_wrap_fenk_page_selector_select_range(PyObject *self, PyObject *args,
                                                PyObject *kwargs) {
  static const char *kwlist[] = {"range", nullptr};
  const char *range;
  if (!pyfenk_parse(args, kwargs, "s:Fenk.PageSelector.select_range",
                    const_cast<char **>(kwlist), &range))
    return nullptr;
  FenkPageSelector *selector = page_selector(self);
  if (!selector) return nullptr;
  fenk_page_selector_select_range(selector, range);
  return pyfenk_none();
}

PyObject *_wrap_fenk_page_selector_get_selected_range(PyObject *self, PyObject *) {
  FenkPageSelector *selector = page_selector(self);
  if (!selector) return nullptr;
  return pyfenk_owned_string(fenk_page_selector_get_selected_range(selector));
}

PyMethodDef _PyFenkPageSelector_methods[] = {
    {"set_n_pages", PYFENK_METH(_wrap_fenk_page_selector_set_n_pages), METH_VARARGS | METH_KEYWORDS, nullptr},
    {"get_n_pages", PYFENK_METH(_wrap_fenk_page_selector_get_n_pages), METH_NOARGS, nullptr},
    {"set_target", PYFENK_METH(_wrap_fenk_page_selector_set_target), METH_VARARGS | METH_KEYWORDS, nullptr},
    {"get_target", PYFENK_METH(_wrap_fenk_page_selector_get_target), METH_NOARGS, nullptr},
    {"set_page_thumbnail", PYFENK_METH(_wrap_fenk_page_selector_set_page_thumbnail), METH_VARARGS | METH_KEYWORDS, nullptr},
    {"get_page_thumbnail", PYFENK_METH(_wrap_fenk_page_selector_get_page_thumbnail), METH_VARARGS | METH_KEYWORDS, nullptr},
    {"set_page_label", PYFENK_METH(_wrap_fenk_page_selector_set_page_label), METH_VARARGS | METH_KEYWORDS, nullptr},
    {"get_page_label", PYFENK_METH(_wrap_fenk_page_selector_get_page_label), METH_VARARGS | METH_KEYWORDS, nullptr},
    {"select_all", PYFENK_METH(_wrap_fenk_page_selector_select_all), METH_NOARGS, nullptr},
    {"unselect_all", PYFENK_METH(_wrap_fenk_page_selector_unselect_all), METH_NOARGS, nullptr},
    {"select_page", PYFENK_METH(_wrap_fenk_page_selector_select_page), METH_VARARGS | METH_KEYWORDS, nullptr},
    {"unselect_page", PYFENK_METH(_wrap_fenk_page_selector_unselect_page), METH_VARARGS | METH_KEYWORDS, nullptr},
    {"page_is_selected", PYFENK_METH(_wrap_fenk_page_selector_page_is_selected), METH_VARARGS | METH_KEYWORDS, nullptr},
    {"get_selected_pages", PYFENK_METH(_wrap_fenk_page_selector_get_selected_pages), METH_NOARGS, nullptr},
    {"select_range", PYFENK_METH(_wrap_fenk_page_selector_select_range), METH_VARARGS | METH_KEYWORDS, nullptr},
    {"get_selected_range", PYFENK_METH(_wrap_fenk_page_selector_get_selected_range), METH_NOARGS, nullptr},
    {nullptr, nullptr, 0, nullptr}};

// ------------------------------------------------------------ PathEditor

PYFENK_PROPERTY_CONSTRUCTOR(_wrap_fenk_path_editor_new, "O|O:fenkui.PathEditor.__init__",
                            {"title", "title"}, {"path", "path"})

PyObject *_wrap_fenk_path_editor_get_path(PyObject *self, PyObject *) {
  FenkPathEditor *editor = path_editor(self);
  if (!editor) return nullptr;
  return pyfenk_owned_string(fenk_path_editor_get_path(editor));
}

PyObject *_wrap_fenk_path_editor_set_path(PyObject *self, PyObject *args, PyObject *kwargs) {
  return set_path_string(self, args, kwargs, "s:Fenk.PathEditor.set_path",
                         fenk_path_editor_set_path);
}

PyObject *_wrap_fenk_path_editor_get_writable_path(PyObject *self, PyObject *) {
  FenkPathEditor *editor = path_editor(self);
  if (!editor) return nullptr;
  return pyfenk_owned_string(fenk_path_editor_get_writable_path(editor));
}

PyObject *_wrap_fenk_path_editor_set_writable_path(PyObject *self, PyObject *args,
                                                   PyObject *kwargs) {
  return set_path_string(self, args, kwargs, "s:Fenk.PathEditor.set_writable_path",
                         fenk_path_editor_set_writable_path);
}

PyObject *_wrap_fenk_path_editor_get_dir_writable(PyObject *self, PyObject *args,
                                                  PyObject *kwargs) {
  static const char *kwlist[] = {"directory", nullptr};
  const char *directory;
  if (!pyfenk_parse(args, kwargs, "s:Fenk.PathEditor.get_dir_writable",
                    const_cast<char **>(kwlist), &directory))
    return nullptr;
  FenkPathEditor *editor = path_editor(self);
  if (!editor) return nullptr;
  return pyfenk_bool(fenk_path_editor_get_dir_writable(editor, directory));
}

PyObject *_wrap_fenk_path_editor_set_dir_writable(PyObject *self, PyObject *args,
                                                  PyObject *kwargs) {
  static const char *kwlist[] = {"directory", "writable", nullptr};
  const char *directory;
  int writable;
  if (!pyfenk_parse(args, kwargs, "si:Fenk.PathEditor.set_dir_writable",
                    const_cast<char **>(kwlist), &directory, &writable))
    return nullptr;
  FenkPathEditor *editor = path_editor(self);
  if (!editor) return nullptr;
  fenk_path_editor_set_dir_writable(editor, directory, writable);
  return pyfenk_none();
}

PyMethodDef _PyFenkPathEditor_methods[] = {
    {"get_path", PYFENK_METH(_wrap_fenk_path_editor_get_path), METH_NOARGS, nullptr},
    {"set_path", PYFENK_METH(_wrap_fenk_path_editor_set_path), METH_VARARGS | METH_KEYWORDS, nullptr},
    {"get_writable_path", PYFENK_METH(_wrap_fenk_path_editor_get_writable_path), METH_NOARGS, nullptr},
    {"set_writable_path", PYFENK_METH(_wrap_fenk_path_editor_set_writable_path), METH_VARARGS | METH_KEYWORDS, nullptr},
    {"get_dir_writable", PYFENK_METH(_wrap_fenk_path_editor_get_dir_writable), METH_VARARGS | METH_KEYWORDS, nullptr},
    {"set_dir_writable", PYFENK_METH(_wrap_fenk_path_editor_set_dir_writable), METH_VARARGS | METH_KEYWORDS, nullptr},
    {nullptr, nullptr, 0, nullptr}};

// ------------------------------------------------------------ the table

namespace {

pyfenk::Class classes[] = {
    PYFENK_LEGACY_CLASS("OffsetArea", fenk_offset_area_get_type, "Gtk.DrawingArea", _PyFenkOffsetArea_methods, _wrap_fenk_offset_area_new, "Entries and layout",
                        "An area for placing an image at an offset inside a new size."),
    PYFENK_LEGACY_CLASS("PageSelector", fenk_page_selector_get_type, "Gtk.VBox", _PyFenkPageSelector_methods, _wrap_fenk_page_selector_new, "Entries and layout",
                        "A chooser of the pages of a document, with thumbnails and labels."),
    PYFENK_LEGACY_CLASS("PathEditor", fenk_path_editor_get_type, "Gtk.VBox", _PyFenkPathEditor_methods, _wrap_fenk_path_editor_new, "Entries and layout",
                        "An editor of a search path, with writable directories marked."),
};

}  // namespace

PYFENK_FAMILY(pyfenk_family_pagepathoffset, classes);
