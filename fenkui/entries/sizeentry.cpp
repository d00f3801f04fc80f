// fenkui.SizeEntry and fenkui.UnitMenu: abstract for Python; their methods
// drive entries and menus that reach Python as wrapped GObjects.
#include "records.h"
#include "fenkentries.h"

namespace {

using namespace pyfenk;

using SpinButtonArg = ObjectOfType<gtk_spin_button_get_type>;

// The reference value's spin button is cast first, then the value's, then
// the entry: the order the host's arguments were always checked in.
PyObject *size_entry_add_field(PyObject *self, PyObject *value_spin, PyObject *refval_spin) {
  auto *refval = static_cast<GtkSpinButton *>(pyfenk_gobject_arg(refval_spin, GTK_TYPE_SPIN_BUTTON));
  if (!refval) return nullptr;
  auto *value = static_cast<GtkSpinButton *>(pyfenk_gobject_arg(value_spin, GTK_TYPE_SPIN_BUTTON));
  if (!value) return nullptr;
  auto *entry = pyfenk_cast<FenkSizeEntry>(self, FENK_TYPE_SIZE_ENTRY);
  if (!entry) return nullptr;
  // The host would refuse them with a critical.
  if (fenk_size_entry_has_spinbutton(entry, value) ||
      fenk_size_entry_has_spinbutton(entry, refval)) {
    PyErr_SetString(PyExc_ValueError,
                    "Fenk.SizeEntry.add_field: the spin button is already in a field of the entry");
    return nullptr;
  }
  fenk_size_entry_add_field(entry, value, refval);
  return pyfenk_none();
}

// The "field, lower, upper" setters share their shape.
template <void (*Setter)(FenkSizeEntry *, gint, gdouble, gdouble)>
Method bounds(const char *name, const char *summary) {
  return call<Setter, Void, Int, Float, Float>(name, {"field", "lower", "upper"}, summary);
}

// Shared by the constructors of both classes. It is a constant pointer to literal text, ready
// before the method tables that use it are built.
const char *const abstract_summary =
    "Raises NotImplementedError: the class is abstract; its widgets come from the editor or "
    "GObject.new.";

const Method size_entry_methods[] = {
    abstract_constructor(abstract_summary),
    custom<size_entry_add_field, SpinButtonArg, SpinButtonArg>(
        "add_field", {"value_spinbutton", "refval_spinbutton"},
        "Adds a field made of a value and a reference value spin button; ValueError for a spin "
        "button already in a field.",
        "None"),
    // alignment is narrowed to the host's single precision.
    call<fenk_size_entry_attach_label, ObjectResult, Str, Int, Int, Float>(
        "attach_label", {"text", "row", "column", "alignment"},
        "Puts a label with text at row, column of the entry's table, aligned by alignment.",
        "Gtk.Label | None"),
    call<fenk_size_entry_set_resolution, Void, Int, Float, IntBool>(
        "set_resolution", {"field", "resolution", "keep_size"},
        "Sets field's resolution in dots per inch; keep_size keeps the pixels, else the value "
        "shown."),
    bounds<fenk_size_entry_set_size>("set_size",
                                     "Sets the sizes that field's 0% and 100% stand for."),
    bounds<fenk_size_entry_set_value_boundaries>(
        "set_value_boundaries", "Keeps field's value between lower and upper."),
    call<fenk_size_entry_get_value, FloatResult, Int>("get_value", {"field"},
                                                      "Field's value in the entry's unit."),
    call<fenk_size_entry_set_value, Void, Int, Float>("set_value", {"field", "value"},
                                                      "Sets field's value in the entry's unit."),
    bounds<fenk_size_entry_set_refval_boundaries>(
        "set_refval_boundaries", "Keeps field's reference value between lower and upper."),
    call<fenk_size_entry_set_refval_digits, Void, Int, Int>(
        "set_refval_digits", {"field", "digits"},
        "Shows field's reference value with digits decimals."),
    call<fenk_size_entry_get_refval, FloatResult, Int>("get_refval", {"field"},
                                                       "Field's reference value (pixels)."),
    call<fenk_size_entry_set_refval, Void, Int, Float>(
        "set_refval", {"field", "refval"},
        "Sets field's reference value (pixels)."),
    call<fenk_size_entry_show_unit_menu, Void, IntBool>(
        "show_unit_menu", {"show"},
        "Shows the unit menu, or hides it."),
    call<fenk_size_entry_set_pixel_digits, Void, Int>(
        "set_pixel_digits", {"digits"},
        "Shows values in pixels with digits decimals."),
    // Shadows Gtk.Widget.grab_focus: the focus goes to the first field.
    call<fenk_size_entry_grab_focus, Void>("grab_focus",
                                           "Moves the keyboard focus to the first field."),
    call<fenk_size_entry_set_activates_default, Void, IntBool>(
        "set_activates_default", {"setting"},
        "Lets Enter in a field activate the default button."),
    call<fenk_size_entry_get_help_widget, ObjectResult, Int>(
        "get_help_widget", {"field"},
        "The widget of field that help should point at.", "Gtk.Widget | None"),
};

const Method unit_menu_methods[] = {
    abstract_constructor(abstract_summary),
    call<fenk_unit_menu_set_pixel_digits, Void, Int>(
        "set_pixel_digits", {"digits"},
        "Shows values in pixels with digits decimals."),
    call<fenk_unit_menu_get_pixel_digits, IntResult>("get_pixel_digits",
                                                     "The decimals shown for values in pixels."),
};

const char entries[] = "Entries and layout";

Class classes[] = {
    klass("SizeEntry", fenk_size_entry_get_type, "Gtk.Table", size_entry_methods, entries,
          "Fields of sizes with a unit and a resolution; made with GObject.new.",
          made_as("GObject.new(cls, number_of_fields=2)")),
    klass("UnitMenu", fenk_unit_menu_get_type, "Gtk.OptionMenu", unit_menu_methods, entries,
          "The menu of units of a size entry.",
          made_as("keep(GObject.new(fenkui.SizeEntry, number_of_fields=1)).props.unit_menu")),
};

}  // namespace

// Abstract classes are listed in classes like the others: Python needs the names for type checks
// and for wrapping widgets that the host made, even though calling them raises.
PYFENK_FAMILY(pyfenk_family_sizeentry, classes);
