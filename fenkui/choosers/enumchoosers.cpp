// fenkui.EnumLabel, fenkui.EnumStore, fenkui.EnumComboBox and
// fenkui.StringComboBox, and the module functions that build an enumeration
// store over a range and a combo box over a store.
#include "records.h"

#include "fenkchoosers.h"

#include <string>
#include <tuple>

namespace {

using namespace pyfenk;

// Whether a type is an enumeration: the abstract base of all enumerations
// has no values and counts as none.
bool is_enumeration(GType type) { return G_TYPE_IS_ENUM(type) && type != G_TYPE_ENUM; }


// A new host object as a Python object: a floating widget is sunk by its
// wrapper; a plain object's reference is ours to drop.
PyObject *wrap_new(gpointer object) {
  if (!object) return pyfenk_none();
  if (g_object_is_floating(object)) {
    PyObject *wrapper = pyfenk_gobject(object);
    if (!wrapper) g_object_unref(g_object_ref_sink(object));
    return wrapper;
  }
  GObjRef owned(object);
  return pyfenk_gobject(object);
}

// enum_type as the label and the store take it: an enumeration only (they
// read the enumeration's class); anything else is refused before that.
struct EnumClassType : TypeArg {
  static bool convert(const Slot &s, GType &v, const Unit &u) {
    if (!TypeArg::convert(s, v, u)) return false;
    if (is_enumeration(v)) return true;
    PyErr_SetString(PyExc_TypeError, "enum_type must be an enumeration type");
    return false;
  }
};

// enum_type as the combo box and the range function take it: any type, of
// which the host makes nothing unless it is an enumeration.
using AnyType = TypeArg;

// An optional bound: "O!" of int, within 32 bits; not given, the
// enumeration's own.
struct OptionalInt32 {
  bool given = false;
  gint32 value = 0;
};
// A bound of the store: an int, or None (as when left out) for the
// enumeration's own, which is what the signature's default says.
struct BoundArg {
  static constexpr char unit[] = "O!";
  static PyTypeObject *cls() { return &PyLong_Type; }
  using value_type = OptionalInt32;
  static std::string annotation(const Unit &) { return "int | None"; }
  static bool convert(const Slot &s, OptionalInt32 &v, const Unit &u) {
    v.given = s.object != nullptr;
    if (!v.given) return true;
    const std::string text = std::string(u.keyword) + " must be an int";
    return pyfenk_int32_arg(s.object, text.c_str(), &v.value);
  }
};

// ------------------------------------------------------------- EnumLabel

int build_enum_label(PyObject *self, GType enum_type, int value) {
  if (pyfenk_construct(self, nullptr, 0) < 0) return -1;
  auto *label = pyfenk_cast<FenkEnumLabel>(self, FENK_TYPE_ENUM_LABEL);
  if (!label) return -1;
  // The label owns the class reference; a second __init__ replaces it.
  GEnumClass *old_class = label->enum_class;
  label->enum_class = G_ENUM_CLASS(g_type_class_ref(enum_type));
  if (old_class) g_type_class_unref(old_class);
  fenk_enum_label_set_value(label, value);
  return 0;
}

const Method enum_label_methods[] = {
    renewing_constructor<build_enum_label, EnumClassType, Int>(
        named::module_gtype, {"enum_type", "value"},
        "Makes a label showing the description of value of the enumeration enum_type."),
    call<fenk_enum_label_set_value, Void, Int>("set_value", {"value"},
                                               "Shows the description of value."),
};

// ---------------------------------------------------------- EnumComboBox

int build_enum_combo_box(PyObject *self, GType enum_type) {
  // The host makes nothing of a type that is no enumeration.
  if (!is_enumeration(enum_type)) return pyfenk_adopt(self, nullptr, "FenkEnumComboBox");
  if (!pyfenk_has_own_gtype(self, FENK_TYPE_ENUM_COMBO_BOX))
    return pyfenk_adopt(self, fenk_enum_combo_box_new(enum_type), "FenkEnumComboBox");
  // A Python subclass gets its own type; named by its enumeration, the box
  // makes the same store and first choice as the creation function.
  PyRef type_name(PyUnicode_FromString(g_type_name(enum_type)));
  if (!type_name) return -1;
  return pyfenk_construct(self, {{"enum-type", type_name.get()}});
}

const Method enum_combo_box_methods[] = {
    constructor<build_enum_combo_box, AnyType>(
        {"enum_type"},
        "Makes a combo box of every value of the enumeration enum_type."),
    call<fenk_enum_combo_box_set_stock_prefix, Void, Str>(
        "set_stock_prefix", {"stock_prefix"},
        "Shows the icon named stock_prefix plus \"-\" and the value's nick beside each value."),
};

// ------------------------------------------------------------- EnumStore

int build_enum_store(PyObject *self, GType enum_type, OptionalInt32 minimum,
                     OptionalInt32 maximum) {
  // Each omitted bound comes from the enumeration by itself.
  GEnumClass *enum_class = G_ENUM_CLASS(g_type_class_ref(enum_type));
  if (!minimum.given) minimum.value = enum_class->minimum;
  if (!maximum.given) maximum.value = enum_class->maximum;
  g_type_class_unref(enum_class);
  if (!pyfenk_has_own_gtype(self, FENK_TYPE_ENUM_STORE))
    return pyfenk_adopt(self, fenk_enum_store_new_with_range(enum_type, minimum.value, maximum.value),
                        "FenkEnumStore");
  // A Python subclass gets its own type, filled as the creation function fills.
  if (pyfenk_construct(self, {}) < 0) return -1;
  auto *store = pyfenk_cast<FenkEnumStore>(self, FENK_TYPE_ENUM_STORE);
  if (!store) return -1;
  fenk_enum_store_fill(store, enum_type, minimum.value, maximum.value);
  return 0;
}

const Method enum_store_methods[] = {
    constructor<build_enum_store, EnumClassType, BoundArg, BoundArg>(
        named::gtype, {"enum_type", "|minimum=None", "maximum=None"},
        "Makes a store of the values of enum_type from minimum to maximum (the enumeration's own "
        "bounds when left out or None)."),
    call<fenk_enum_store_set_stock_prefix, Void, Str>(
        "set_stock_prefix", {"stock_prefix"},
        "Gives each row the icon named stock_prefix plus \"-\" and the value's nick."),
};

// -------------------------------------------------------- StringComboBox

const Method string_combo_box_methods[] = {
    property_constructor<fenk_string_combo_box_get_type>(
        {"model", "id_column", "label_column"},
        {"model", "id-column", "label-column"}, {"Gtk.TreeModel", "int", "int"},
        "Makes a combo box over model whose rows hold an id in id_column and a label in "
        "label_column."),
    call<fenk_string_combo_box_set_active, Bool, Str>(
        "set_active", {"id"},
        "Makes the row with that id active; False when no row has it."),
    call<fenk_string_combo_box_get_active, OwnedStr>(
        "get_active", "The active row's id, None when no row is active."),
};

// ------------------------------------------------------- module functions

PyObject *enum_combo_box_new_with_model(PyObject *, gpointer store) {
  return wrap_new(fenk_enum_combo_box_new_with_model(static_cast<FenkEnumStore *>(store)));
}

PyObject *enum_store_new_with_range(PyObject *, GType enum_type, int minimum, int maximum) {
  return wrap_new(is_enumeration(enum_type)
                      ? fenk_enum_store_new_with_range(enum_type, minimum, maximum)
                      : nullptr);
}

const Method functions[] = {
    custom<enum_combo_box_new_with_model, Instance<fenk_enum_store_get_type>>(
        "fenk_enum_combo_box_new_with_model", {"enum_store"},
        "A new enumeration combo box over enum_store.", "EnumComboBox"),
    custom<enum_store_new_with_range, AnyType, Int, Int>(
        "fenk_enum_store_new_with_range", {"enum_type", "minimum", "maximum"},
        "A new store of the values of enum_type from minimum to maximum.", "EnumStore | None"),
};

// ------------------------------------------------------------ the table

const char choosers[] = "Choosers";

Class classes[] = {
    klass("EnumLabel", fenk_enum_label_get_type, "Gtk.Label", enum_label_methods, choosers,
          "A label that shows the description of one value of an enumeration.",
          called("fenkui.ZoomType, 1")),
    klass("EnumComboBox", fenk_enum_combo_box_get_type, "IntComboBox", enum_combo_box_methods,
          choosers, "A combo box of the values of an enumeration.",
          called("fenkui.AspectType")),
    klass("EnumStore", fenk_enum_store_get_type, "IntStore", enum_store_methods, choosers,
          "An IntStore filled with the values of an enumeration.",
          called("fenkui.AspectType")),
    klass("StringComboBox", fenk_string_combo_box_get_type, "Gtk.ComboBox",
          string_combo_box_methods, choosers,
          "A combo box over a tree model whose rows carry string ids.",
          called("string_model(), 0, 1")),
};

}  // namespace

PYFENK_FAMILY_WITH_FUNCTIONS(pyfenk_family_enumchoosers, classes, functions);
