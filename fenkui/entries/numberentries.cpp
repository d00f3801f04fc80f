// fenkui.MemsizeEntry (memory sizes as 64 bits) and fenkui.NumberPairEntry.
#include "records.h"
#include "fenkentries.h"

namespace {

using namespace pyfenk;

// The number pair entry's pairs (its values and its defaults) are set and
// read back in the same way.
using PairGetter = void (*)(FenkNumberPairEntry *, gdouble *, gdouble *);

// The host getter is a template argument, not a run-time one, so each instantiation is an ordinary
// function of self alone, which is the form custom<> takes in pair_getter.
template <PairGetter Getter>
PyObject *get_pair(PyObject *self) {
  auto *entry = pyfenk_cast<FenkNumberPairEntry>(self, FENK_TYPE_NUMBER_PAIR_ENTRY);
  // The failed cast is passed on as a Python exception, before the host getter could see a null
  // entry.
  if (!entry) return nullptr;
  // Both start at zero so that the tuple holds defined numbers even if the getter leaves one
  // unwritten.
  gdouble left = 0.0, right = 0.0;
  Getter(entry, &left, &right);
  // The result is a new tuple of two floats, left first: a pair of 16 and 9 comes back as (16.0,
  // 9.0).
  return Py_BuildValue("(dd)", left, right);
}

template <auto Setter>
Method set_pair(const char *name, const char *summary) {
  return call<Setter, Void, Float, Float>(name, {"left", "right"}, summary);
}

// The counterpart of set_pair for reading. It needs no format, since the method takes no
// arguments, and it fixes the annotation to the two floats that get_pair builds.
template <PairGetter Getter>
Method pair_getter(const char *name, const char *summary) {
  return custom<get_pair<Getter>>(name, summary, "tuple[float, float]");
}

// The host's creation function makes a FenkMemsizeEntry; a Python subclass
// gets its own type with the same sizes, refused as the host refuses.
int build_memsize_entry(PyObject *self, long long value, long long lower, long long upper) {
  const auto host_value = static_cast<guint64>(value), host_lower = static_cast<guint64>(lower),
             host_upper = static_cast<guint64>(upper);
  if (!pyfenk_has_own_gtype(self, FENK_TYPE_MEMSIZE_ENTRY))
    return pyfenk_adopt(self, fenk_memsize_entry_new(host_value, host_lower, host_upper), nullptr);
  if (host_lower > host_upper) return pyfenk_adopt(self, nullptr, nullptr);
  PyRef py_value(PyLong_FromUnsignedLongLong(host_value));
  PyRef py_lower(PyLong_FromUnsignedLongLong(host_lower));
  PyRef py_upper(PyLong_FromUnsignedLongLong(host_upper));
  if (!py_value || !py_lower || !py_upper) return -1;
  return pyfenk_construct(
      self, {{"lower", py_lower.get()}, {"upper", py_upper.get()}, {"value", py_value.get()}});
}

// Memory sizes are parsed as signed 64 bits and handed over bit for bit:
// -1 reaches the host as 2**64 - 1.
const Method memsize_entry_methods[] = {
    constructor<build_memsize_entry, LongLong, LongLong, LongLong>(
        named::gtype, {"value", "lower", "upper"},
        "Makes an entry of a memory size in bytes between lower and upper, with a unit menu."),
    call<fenk_memsize_entry_set_value, Void, LongLong>(
        "set_value", named::gtype, {"value"},
        "Sets the size in bytes (a negative value wraps around 2**64)."),
    call<fenk_memsize_entry_get_value, UIntResult>("get_value", "The size in bytes."),
};

const Method number_pair_entry_methods[] = {
    property_constructor<fenk_number_pair_entry_get_type>(
        {"separators", "allow_simplification", "min_valid_value", "max_valid_value"},
        {"separators", "allow-simplification", "min-valid-value", "max-valid-value"},
        {"str", "bool", "float", "float"},
        "Makes an entry of two numbers written with one of separators (\"x\", \":\"), each between "
        "min_valid_value and max_valid_value."),
    set_pair<fenk_number_pair_entry_set_default_values>(
        "set_default_values", "Sets the pair used when the text is empty."),
    pair_getter<fenk_number_pair_entry_get_default_values>("get_default_values",
                                                           "The default pair: (left, right)."),
    set_pair<fenk_number_pair_entry_set_values>("set_values", "Sets the pair shown."),
    pair_getter<fenk_number_pair_entry_get_values>("get_values", "The pair: (left, right)."),
    call<fenk_number_pair_entry_set_default_text, Void, Str>(
        "set_default_text", {"string"},
        "Sets the text shown for the default pair."),
    call<fenk_number_pair_entry_get_default_text, BorrowedStr>(
        "get_default_text", "The text shown for the default pair."),
    call<fenk_number_pair_entry_set_ratio, Void, Float>(
        "set_ratio", {"ratio"}, "Sets the pair to (ratio, 1)."),
    call<fenk_number_pair_entry_get_ratio, FloatResult>("get_ratio", "The ratio left / right."),
    call<fenk_number_pair_entry_set_aspect, Void, Enum<fenk_aspect_type_get_type>>(
        "set_aspect", named::gtype, {"aspect"},
        "Orders the pair as aspect: square, landscape or portrait."),
    call<fenk_number_pair_entry_get_aspect, EnumResult<fenk_aspect_type_get_type>>(
        "get_aspect", "The pair's aspect.", "AspectType"),
    call<fenk_number_pair_entry_set_user_override, Void, IntBool>(
        "set_user_override", {"user_override"},
        "Marks the pair as typed by the user, or not."),
    call<fenk_number_pair_entry_get_user_override, Bool>("get_user_override",
                                                         "Whether the user typed the pair."),
};

const char entries[] = "Entries and layout";

Class classes[] = {
    klass("MemsizeEntry", fenk_memsize_entry_get_type, "Gtk.HBox", memsize_entry_methods, entries,
          "An entry of a memory size as a number and a unit.",
          called("1024, 0, 1 << 20")),
    klass("NumberPairEntry", fenk_number_pair_entry_get_type, "Gtk.Entry",
          number_pair_entry_methods, entries,
          "An entry of two numbers, such as a size or a ratio.",
          called("':', True, 0.001, 1000.0")),
};

}  // namespace

// Both classes are handed over as one family. A further class in this file needs only another
// entry in classes, not a second use of the macro.
PYFENK_FAMILY(pyfenk_family_numberentries, classes);
