// fenkui.ColorDisplay, fenkui.ColorDisplayStack, fenkui.ColorProfileComboBox
// and fenkui.ColorProfileStore: display filters and colour profiles.
#include "records.h"
#include "fenkcolordisplay.h"

#include <cstring>

namespace {

using namespace pyfenk;

// The filters rewrite the caller's bytes in place and know nothing of the
// buffer's length: the geometry is checked against it here, before the
// host sees the pixels. Zero rows or columns convert nothing and pass.
bool check_pixels(const Py_buffer &buf, int width, int height, int bpp, int bpl) {
  // Signs are tested first because the later sums rely on them. A width of -4 at bpp 3 would make
  // row -12, which any positive bpl satisfies, and a negative height would make needed negative,
  // so that every buffer looked long enough.
  if (width < 0 || height < 0) {
    PyErr_SetString(PyExc_ValueError, "width and height must not be negative");
    return false;
  }
  // The host's own predicate decides which pixel sizes it can convert, and it is asked before row
  // is computed from bpp.
  if (!fenk_color_display_bpp_supported(bpp)) {
    PyErr_Format(PyExc_ValueError, "bpp must be 1 to %d, not %d", FENK_COLOR_DISPLAY_MAX_BPP, bpp);
    return false;
  }
  // The cast comes before the multiplication so that the product is formed in 64 bits: a width of
  // 1,000,000,000 at bpp 4 is 4,000,000,000, more than a 32-bit int can hold.
  const long long row = static_cast<long long>(width) * bpp;
  // Padding after a row is allowed, overlapping rows are not: 10 pixels of 3 bytes make row 30, so
  // a bpl of 32 passes and 28 fails. The separate test for bpl <= 0 matters when width is 0, since
  // row is then 0 and a bpl of 0 would not be less than it.
  if (bpl <= 0 || bpl < row) {
    PyErr_Format(PyExc_ValueError, "bpl %d is not a stride for rows of %lld bytes", bpl, row);
    return false;
  }
  // The last row counts without its padding, so a tightly cut buffer is accepted: height 3, bpl 32
  // and row 30 need 2 * 32 + 30 = 94 bytes, not 96. An empty image needs 0; without that case, a
  // width of 0 would still demand the strides of all rows but the last.
  const long long needed = width && height ? static_cast<long long>(height - 1) * bpl + row : 0;
  // Both sides are compared as signed 64-bit values. In the example above 93 bytes are refused and
  // 94 pass; a longer buffer is fine, its tail lying outside the described rows.
  if (static_cast<long long>(buf.len) < needed) {
    PyErr_Format(PyExc_ValueError, "buffer of %zd bytes is too short for its geometry (%lld bytes)",
                 buf.len, needed);
    return false;
  }
  return true;
}

// convert of a filter and of a stack: the geometry is checked before the
// instance, as the arguments are.
template <class Host, GType (*GetType)(void),
          void (*Convert)(Host *, guchar *, gint, gint, gint, gint)>
PyObject *convert_pixels(PyObject *self, const Py_buffer *buf, int width, int height, int bpp,
                         int bpl) {
  // check_pixels has set a ValueError whenever it answers false, so returning nullptr is enough,
  // and no byte of the buffer has been changed by then.
  if (!check_pixels(*buf, width, height, bpp, bpl)) return nullptr;
  // Host and GetType have to name the same type, because the GType is what is checked while Host
  // is what the pointer becomes. The two uses below pair them for the filter and for the stack.
  auto *converter = pyfenk_cast<Host>(self, GetType());
  if (!converter) return nullptr;
  // The host gets a bare pointer without a length, so this call depends on the checks above. The
  // converted pixels land in the caller's own buffer, which is why the method answers None.
  Convert(converter, static_cast<guchar *>(buf->buf), width, height, bpp, bpl);
  return pyfenk_none();
}

// A new object handed over by the host (a clone): the wrapper takes its
// own reference, so the host's is dropped after wrapping.
struct NewObjectResult {
  // This is the general result type; the two clone records below give narrower text of their own,
  // ColorDisplay | None and ColorDisplayStack.
  static constexpr const char *annotation = "GObject.Object | None";
  static PyObject *from(gpointer owned) {
    // The holder lives until the return value has been made, and its destructor then drops the
    // host's reference on success and failure alike. A clone arrives with one reference, has two
    // once wrapped, and leaves with the wrapper's one. Dropping the host's first could destroy the
    // object before it was wrapped.
    GObjRef holder(owned);
    return pyfenk_gobject(holder.get());
  }
};

using DisplayArg = Instance<fenk_color_display_get_type>;

// ---------------------------------------------------------- ColorDisplay

const Method color_display_methods[] = {
    call<fenk_color_display_clone, NewObjectResult>(
        "clone", "A new display filter with the same settings.", "ColorDisplay | None"),
    custom<convert_pixels<FenkColorDisplay, fenk_color_display_get_type,
                          fenk_color_display_convert>,
           WritableBytes, Int, Int, Int, Int>(
        "convert", {"buf", "width", "height", "bpp", "bpl"},
        "Converts height rows of width pixels of bpp bytes, bpl bytes apart, in buf in place.",
        "None"),
    // A new floating widget: the wrapper sinks it and so owns it.
    call<fenk_color_display_configure, ObjectResult>(
        "configure", "A new widget that edits the filter's settings.", "Gtk.Widget | None"),
    call<fenk_color_display_configure_reset, Void>(
        "configure_reset", "Resets the filter's settings to their defaults."),
    call<fenk_color_display_changed, Void>("changed", "Emits \"changed\"."),
    call<fenk_color_display_set_enabled, Void, IntBool>(
        "set_enabled", {"enabled"},
        "Switches the filter on or off."),
    call<fenk_color_display_get_enabled, Bool>("get_enabled", "Whether the filter is on."),
};

// ----------------------------------------------------- ColorDisplayStack

const Method color_display_stack_methods[] = {
    plain_constructor<fenk_color_display_stack_get_type>(
        "Makes an empty stack of display filters."),
    call<fenk_color_display_stack_clone, NewObjectResult>(
        "clone", "A new stack with copies of the filters.", "ColorDisplayStack"),
    call<fenk_color_display_stack_changed, Void>("changed", "Emits \"changed\"."),
    call<fenk_color_display_stack_add, Void, DisplayArg>(
        "add", {"display"}, "Adds display at the end of the stack."),
    call<fenk_color_display_stack_remove, Void, DisplayArg>(
        "remove", {"display"},
        "Removes display from the stack."),
    call<fenk_color_display_stack_reorder_up, Void, DisplayArg>(
        "reorder_up", {"display"},
        "Moves display one place towards the start."),
    call<fenk_color_display_stack_reorder_down, Void, DisplayArg>(
        "reorder_down", {"display"},
        "Moves display one place towards the end."),
    custom<convert_pixels<FenkColorDisplayStack, fenk_color_display_stack_get_type,
                          fenk_color_display_stack_convert>,
           WritableBytes, Int, Int, Int, Int>(
        "convert", {"buf", "width", "height", "bpp", "bpl"},
        "Converts pixels in buf in place through each filter of the stack, in order (geometry "
        "as ColorDisplay.convert).",
        "None"),
};

// -------------------------------------------------- ColorProfileComboBox

const Method color_profile_combo_box_methods[] = {
    property_constructor<fenk_color_profile_combo_box_get_type>(
        {"dialog", "model"}, {"dialog", "model"},
        {"Gtk.Dialog", "Gtk.TreeModel"},
        "Makes a combo box of the profiles in model (a ColorProfileStore) that opens dialog to "
        "pick another file."),
    call<fenk_color_profile_combo_box_add, Void, FileName, Str>(
        "add", {"filename", "label"},
        "Adds the profile filename, shown as label."),
    call<fenk_color_profile_combo_box_set_active, Void, FileName, Str>(
        "set_active", {"filename", "label"},
        "Chooses the profile filename, added when new."),
    call<fenk_color_profile_combo_box_get_active, OwnedFileName>(
        "get_active", "The file name of the chosen profile."),
};

// ----------------------------------------------------- ColorProfileStore

const Method color_profile_store_methods[] = {
    property_constructor<fenk_color_profile_store_get_type>(
        {"history"}, {"history"}, {"str | None"},
        "Makes a store of colour profiles that remembers them in the file history (None: not "
        "kept)."),
    call<fenk_color_profile_store_add, Void, FileName, Str>(
        "add", {"filename", "label"},
        "Adds the profile filename, shown as label."),
};

// ------------------------------------------------------------ the table

const char colour[] = "Colour";

// The closing expressions follow the constructors: the combo box and the store have no "|" in
// their argument lists, so their examples must pass values, while the stack needs none. The combo
// box's text names ColorProfileStore, whose entry comes later, so it can be evaluated only once
// both classes exist. The ColorDisplay expression looks its filter up by GType name, which works
// only after that type has been registered; a subclass is simply called.
Class classes[] = {
    klass("ColorDisplay", fenk_color_display_get_type, "GObject.Object", color_display_methods,
          colour,
          "A display filter: converts pixels for display and can be configured. A stack holds "
          "the filters added to it; keep your own reference to one that no stack holds.",
          // The class itself is abstract: one of the host's filters stands for it.
          made_as("cls() if cls is not fenkui.ColorDisplay else "
                  "GObject.new(GObject.type_from_name('FenkColorDisplayGamma'), gamma=2.0)")),
    klass("ColorDisplayStack", fenk_color_display_stack_get_type, "GObject.Object",
          color_display_stack_methods, colour,
          "An ordered stack of display filters that converts pixels through all of them. No "
          "widget holds a stack: keep your own reference for as long as it is used (an attribute "
          "of the dialog, say); one held only by a signal handler is collected.",
          called()),
    klass("ColorProfileComboBox", fenk_color_profile_combo_box_get_type, "Gtk.ComboBox",
          color_profile_combo_box_methods, colour,
          "A combo box of colour profiles, with a row to pick another file.",
          called("Gtk.Dialog(), fenkui.ColorProfileStore(None)")),
    klass("ColorProfileStore", fenk_color_profile_store_get_type, "Gtk.ListStore",
          color_profile_store_methods, colour,
          "The list store of colour profiles behind ColorProfileComboBox.",
          called("None")),
};

}  // namespace

// The plain form is enough here because this table holds classes and no module functions. It
// stands outside the unnamed namespace so that the family can be reached from elsewhere while the
// tables stay private.
PYFENK_FAMILY(pyfenk_family_colourdisplay, classes);
