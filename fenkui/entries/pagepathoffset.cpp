// fenkui.OffsetArea, fenkui.PageSelector and fenkui.PathEditor. The host
// hands over the strings and the page array it returns: each is freed
// here exactly once (the owned-string results and GMem).
#include "records.h"
#include "fenkentries.h"

namespace {

using namespace pyfenk;

// ------------------------------------------------------------ OffsetArea

// The host's creation function makes a FenkOffsetArea; a Python subclass
// gets its own type with the same image size, refused as the host refuses.
int build_offset_area(PyObject *self, int orig_width, int orig_height) {
  if (!pyfenk_has_own_gtype(self, FENK_TYPE_OFFSET_AREA))
    return pyfenk_adopt(self, fenk_offset_area_new(orig_width, orig_height), nullptr);
  if (orig_width < 1 || orig_height < 1) return pyfenk_adopt(self, nullptr, nullptr);
  PyRef width(PyLong_FromLong(orig_width)), height(PyLong_FromLong(orig_height));
  if (!width || !height) return -1;
  return pyfenk_construct(self, {{"orig-width", width.get()}, {"orig-height", height.get()}});
}

const Method offset_area_methods[] = {
    constructor<build_offset_area, Int, Int>(
        {"orig_width", "orig_height"},
        "Makes an area for placing an image of orig_width x orig_height inside a new size."),
    call<fenk_offset_area_set_pixbuf, Void, Instance<gdk_pixbuf_get_type>>(
        "set_pixbuf", {"pixbuf"}, "Shows pixbuf as the image."),
    call<fenk_offset_area_set_size, Void, Int, Int>("set_size", {"width", "height"},
                                                    "Sets the new size the image is placed in."),
    call<fenk_offset_area_set_offsets, Void, Int, Int>(
        "set_offsets", {"offset_x", "offset_y"},
        "Places the image at (offset_x, offset_y)."),
};

// ---------------------------------------------------------- PageSelector

FenkPageSelector *page_selector(PyObject *self) {
  // Both hand-written methods below start here. A null result means that the cast failed, and they
  // return nullptr at once without calling the host.
  return pyfenk_cast<FenkPageSelector>(self, FENK_TYPE_PAGE_SELECTOR);
}

// Methods taking one page number.
template <auto Host, class Result = Void>
Method page_call(const char *name, const char *summary, const char *returns = nullptr) {
  return call<Host, Result, Int>(name, {"page_no"}, summary, returns);
}

// The host keeps the count within its bounds; more than it can list is
// the caller's mistake, said as such.
PyObject *set_n_pages(PyObject *self, int n_pages) {
  // Self is checked before the count, so a bad self is reported even when n_pages is too large as
  // well.
  FenkPageSelector *selector = page_selector(self);
  if (!selector) return nullptr;
  // Only the upper bound is checked here, and the maximum itself is still accepted: one more
  // raises ValueError and leaves the selector unchanged. Zero and negative counts go through to
  // the host.
  if (n_pages > FENK_PAGE_SELECTOR_MAX_PAGES) {
    PyErr_Format(PyExc_ValueError, "a page selector lists at most %d pages",
                 FENK_PAGE_SELECTOR_MAX_PAGES);
    return nullptr;
  }
  fenk_page_selector_set_n_pages(selector, n_pages);
  Py_RETURN_NONE;
}

// A tuple in the host's order; the array is freed also when it is empty.
PyObject *get_selected_pages(PyObject *self) {
  FenkPageSelector *selector = page_selector(self);
  if (!selector) return nullptr;
  // Starts at zero so that a host call that does not write the count yields an empty tuple.
  gint n_selected = 0;
  // The array is owned from this line on, so each return below frees it, including those taken
  // when Python runs out of memory.
  GMem<gint> pages(fenk_page_selector_get_selected_pages(selector, &n_selected));
  // A negative count would make PyTuple_New fail, and a positive count without an array would make
  // the loop read through a null pointer. Both cases become an empty selection: a count of 3 with
  // no array gives ().
  if (n_selected < 0 || (n_selected > 0 && !pages)) n_selected = 0;
  // PyRef holds the only reference while the tuple is being filled, so an early return drops it
  // together with the pages already stored.
  PyRef tuple(PyTuple_New(n_selected));
  if (!tuple) return nullptr;
  for (gint i = 0; i < n_selected; i++) {
    PyObject *page = PyLong_FromLong(pages.get()[i]);
    // The slots not yet filled are still null, which tuple deallocation allows, so the half-built
    // tuple can simply be let go.
    if (!page) return nullptr;
    // PyTuple_SET_ITEM takes over the reference to page, so it must not be released here as well.
    // It is allowed because the tuple is new and no other code has seen it. An array of 0, 2, 4
    // becomes (0, 2, 4).
    PyTuple_SET_ITEM(tuple.get(), i, page);
  }
  // Gives the reference to the caller; returning get() instead would let PyRef destroy the tuple
  // on the way out.
  return tuple.release();
}

const Method page_selector_methods[] = {
    plain_constructor<fenk_page_selector_get_type>(
        "Makes a selector of the pages of a document, with thumbnails and labels."),
    custom<set_n_pages, Int>("set_n_pages", {"n_pages"},
                             "Sets the number of pages.", "None"),
    call<fenk_page_selector_get_n_pages, IntResult>("get_n_pages", "The number of pages."),
    call<fenk_page_selector_set_target, Void, Enum<fenk_page_selector_target_get_type>>(
        "set_target", {"target"},
        "Sets whether the pages open as images or as layers."),
    call<fenk_page_selector_get_target, EnumResult<fenk_page_selector_target_get_type>>(
        "get_target", "Whether the pages open as images or as layers.", "PageSelectorTarget"),
    call<fenk_page_selector_set_page_thumbnail, Void, Int, Instance<gdk_pixbuf_get_type>>(
        "set_page_thumbnail", {"page_no", "thumbnail"},
        "Shows thumbnail (a GdkPixbuf.Pixbuf) for page_no."),
    page_call<fenk_page_selector_get_page_thumbnail, ObjectResult>(
        "get_page_thumbnail", "The thumbnail of page_no.", "GdkPixbuf.Pixbuf | None"),
    call<fenk_page_selector_set_page_label, Void, Int, Str>(
        "set_page_label", {"page_no", "label"},
        "Sets the label of page_no."),
    page_call<fenk_page_selector_get_page_label, OwnedStr>(
        "get_page_label", "The label of page_no."),
    call<fenk_page_selector_select_all, Void>("select_all", "Selects every page."),
    call<fenk_page_selector_unselect_all, Void>("unselect_all", "Unselects every page."),
    page_call<fenk_page_selector_select_page>("select_page", "Selects page_no."),
    page_call<fenk_page_selector_unselect_page>(
        "unselect_page", "Unselects page_no."),
    page_call<fenk_page_selector_page_is_selected, Bool>(
        "page_is_selected", "Whether page_no is selected."),
    custom<get_selected_pages>("get_selected_pages", "The numbers of the selected pages (from 0).",
                               "tuple[int, ...]"),
    call<fenk_page_selector_select_range, Void, Str>(
        "select_range", {"range"},
        "Selects the pages of a range such as \"1-3,5\" (from 1)."),
    call<fenk_page_selector_get_selected_range, OwnedStr>(
        "get_selected_range", "The selected pages as a range such as \"1-3,5\".", "str"),
};

// ------------------------------------------------------------ PathEditor

// Methods taking one path string.
template <auto Host>
Method path_setter(const char *name, const char *summary) {
  return call<Host, Void, FileName>(name, {"path"}, summary);
}

const Method path_editor_methods[] = {
    property_constructor<fenk_path_editor_get_type>(
        {"title", "|path"}, {"title", "path"},
        {"str | None", "str | None"},
        "Makes an editor of a search path (directories joined by the path separator) with a "
        "folder chooser titled title."),
    call<fenk_path_editor_get_path, OwnedFileName>("get_path", "The path.", "str"),
    path_setter<fenk_path_editor_set_path>("set_path", "Sets the path."),
    call<fenk_path_editor_get_writable_path, OwnedFileName>(
        "get_writable_path", "The directories of the path marked writable, as a path.", "str"),
    path_setter<fenk_path_editor_set_writable_path>(
        "set_writable_path", "Marks the directories of path writable, the others not."),
    call<fenk_path_editor_get_dir_writable, Bool, FileName>(
        "get_dir_writable", {"directory"},
        "Whether directory is marked writable."),
    call<fenk_path_editor_set_dir_writable, Void, FileName, IntBool>(
        "set_dir_writable", {"directory", "writable"},
        "Marks directory writable, or not."),
};

// ------------------------------------------------------------ the table

const char entries[] = "Entries and layout";

Class classes[] = {
    klass("OffsetArea", fenk_offset_area_get_type, "Gtk.DrawingArea", offset_area_methods,
          entries, "An area for placing an image at an offset inside a new size.",
          called("32, 32")),
    klass("PageSelector", fenk_page_selector_get_type, "Gtk.VBox", page_selector_methods, entries,
          "A chooser of the pages of a document, with thumbnails and labels.",
          called()),
    klass("PathEditor", fenk_path_editor_get_type, "Gtk.VBox", path_editor_methods, entries,
          "An editor of a search path, with writable directories marked.",
          called("'Folders', '/tmp'")),
};

}  // namespace

// The entries in classes are what the macro receives; the helpers page_call and path_setter only
// build table rows and do not reach Python by themselves.
PYFENK_FAMILY(pyfenk_family_pagepathoffset, classes);
