// The wrapper records. Each family source describes its classes and their
// methods as tables of records: the keywords a method parses, a converter
// per argument, the host call, the conversion of its result and a
// one-line summary. From one record come the wrapper (a METH_FASTCALL
// function whose parser is built once, at registration), its format, its
// signature and doc string, and what the module tells its tools
// (_fenkui._records, _fenkui._argument_specs).
//
// A trivial wrapper is one row:
//
//   call<fenk_ruler_set_range, Void, Float, Float, Float>(
//       "set_range", {"lower", "upper", "max_size"},
//       "Sets the ruler's range.")
//
// The host function's first parameter is the instance, checked against the
// class the record belongs to; the others receive the converters' values
// in order. The format ("ddd:Fenk.Ruler.set_range") is made of the
// converters' own units and the name of the row's spelling (see Named):
// one keyword per converter, or the row does not compile. A keyword
// written "|parent" starts the optional arguments, as the bar of a format
// does ("drawable|": a bar after the last one, which makes none optional);
// "width=-1" is an optional argument with its real default (what not
// giving it means). A wrapper that does more than convert, call and
// convert back is a plain function taking (self, converted values...)
// behind `custom`.
//
// Each class row ends with its sample construction (`called(...)` or
// `made_as(...)`): the construction every suite that makes each class uses
// (the after-destroy, builder, fuzz and re-entrancy suites read it from
// _fenkui._records through fenkui._samples). A row that keeps a Python
// object for its widget says what and until when (`keeping` with a Keep,
// pyfenkui.h). A new row takes the default spelling (named::fenk) unless
// the texts it must give name it otherwise.
#pragma once

#include "pyfenkui.h"

#include <cstddef>
#include <initializer_list>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

namespace pyfenk {

// ------------------------------------------------------------ the parser

// One format unit as the parser holds it.
enum class UnitCode : char {
  Int = 'i', LongLong = 'L', Double = 'd', String = 's', StringOrNone = 'z',
  Buffer = '*', WritableBuffer = 'w', Char = 'c', Object = 'O', ObjectOfClass = '!',
};

// What the parser produces for one unit: the object bound to it (nullptr
// when an optional argument is not given) and its converted value.
struct Slot {
  PyObject *object = nullptr;
  union {
    long long integer;
    double number;
    struct { const char *text; Py_ssize_t length; } string;
    char character;
  };
  Py_buffer view;  // "y*", "w*": held until the call returns
  bool has_view = false;
  Slot() : integer(0) { view.obj = nullptr; }
};

struct Unit {
  UnitCode code;
  PyTypeObject *cls;     // "O!": the class the argument must be an instance of
  const char *keyword;   // the keyword as parsed ("max_size", "stock-id")
  PyObject *name;        // the same, interned, for keyword look-ups
  // A number unit's value when not given, from the record's keyword
  // ("width=-1"): what the host gets, as the signature says.
  bool has_default;
  // An optional "O!" unit written "model=None": None is its absence, as
  // PyGObject takes optional arguments, where the interpreter's own parser
  // refuses None for a class.
  bool none_is_absent;
  // An "s" unit of a FileName: encoded with the file system's encoding.
  bool file_name;
  long long integer_default;
  double number_default;
};

// A parser built once from a record's format and keywords. Its error
// texts are those of the interpreter's own keyword parser for the same
// format: argument counts, missing, repeated and unknown keywords, and
// the conversion of each unit.
struct Parser {
  const char *fname = nullptr;   // after ':' in the format
  const char *format = nullptr;  // the whole format; nullptr for a record without one
  int n_units = 0;
  int n_required = 0;           // units before '|'
  Unit units[8] = {};
  GType owner = G_TYPE_INVALID;  // the class of self, for the instance cast
  // The last type of self other than owner that passed the cast: a
  // plug-in's subclass, whose instances then pass as quickly as owner's.
  mutable GType conforming = G_TYPE_INVALID;
  const struct Method *record = nullptr;

  // Binds and converts; slots has n_units entries. False with an exception.
  // A call that gives every unit by position, the common one, takes the
  // inline path: each unit converted in order, as the full parse would.
  bool parse(PyObject *const *args, Py_ssize_t nargs, PyObject *kwnames, Slot *slots) const;
  bool parse_any(PyObject *const *args, Py_ssize_t nargs, PyObject *kwnames, Slot *slots) const;
  // The same from a tuple and a dictionary (tp_init).
  bool parse_tuple(PyObject *args, PyObject *kwargs, Slot *slots) const;

  // The argument's place, for converters that raise their own texts.
  int position(const Slot *slots, const Slot &slot) const {
    return static_cast<int>(&slot - slots) + 1;
  }
};

// One unit's conversion, with the interpreter's texts.
bool convert_unit(const Parser &p, int i, PyObject *obj, Slot &slot);

// The value of an int (or bool, or other subclass) held in one digit, the
// common case; false for larger ones, which take PyLong_AsLong's path.
inline bool small_int_value(PyObject *obj, long *value) {
  if (!PyLong_Check(obj)) return false;
#if PY_VERSION_HEX >= 0x030C0000
  if (!PyUnstable_Long_IsCompact(reinterpret_cast<PyLongObject *>(obj))) return false;
  *value = static_cast<long>(PyUnstable_Long_CompactValue(reinterpret_cast<PyLongObject *>(obj)));
#else
  const Py_ssize_t size = Py_SIZE(obj);
  if (size < -1 || size > 1) return false;
  *value = size * static_cast<long>(reinterpret_cast<PyLongObject *>(obj)->ob_digit[0]);
#endif
  return true;
}

// The common kinds of a "d" and an "i" unit converted at once: a float, and
// an int of one digit (at most 30 bits: always within an int). False,
// nothing held and no exception, for anything else.
inline bool convert_common(UnitCode code, PyObject *obj, Slot &slot) {
  if (code == UnitCode::Double) {
    if (!PyFloat_CheckExact(obj)) return false;
    slot.number = PyFloat_AS_DOUBLE(obj);
  } else if (code == UnitCode::Int) {
    long value;
    if (!small_int_value(obj, &value)) return false;
    slot.integer = value;
  } else {
    return false;
  }
  slot.object = obj;
  return true;
}

inline bool Parser::parse(PyObject *const *args, Py_ssize_t nargs, PyObject *kwnames,
                          Slot *slots) const {
  if (kwnames || nargs != n_units) return parse_any(args, nargs, kwnames, slots);
  for (int i = 0; i < n_units; i++) {
    PyObject *obj = args[i];
    if (!convert_common(units[i].code, obj, slots[i]) && !convert_unit(*this, i, obj, slots[i])) {
      return false;
    }
  }
  return true;
}

// Slots released when the call returns (buffers of "y*" units).
template <size_t N>
struct Bound {
  Slot slots[N > 0 ? N : 1];
  Bound() = default;
  Bound(const Bound &) = delete;
  Bound &operator=(const Bound &) = delete;
  ~Bound() {
    for (Slot &s : slots)
      if (s.has_view) PyBuffer_Release(&s.view);
  }
};

// ------------------------------------------------------------ converters
//
// An argument converter names its format unit (the record's format is
// made of them), its Python type for signatures and stubs, and turns the
// parser's slot into the value the host takes:
//
//   struct X {
//     static constexpr char unit[] = "d";
//     using value_type = double;
//     static std::string annotation(const Unit &u);
//     static bool convert(const Slot &s, value_type &v, const Unit &u);
//   };
//
// Units other than "O" are converted by the parser itself, with the
// interpreter's texts; a converter of an "O" unit checks and converts the
// object after the whole call has been parsed, raising its own text.

struct Int {
  static constexpr char unit[] = "i";
  using value_type = int;
  static std::string annotation(const Unit &) { return "int"; }
  static bool convert(const Slot &s, int &v, const Unit &) { v = static_cast<int>(s.integer); return true; }
};
// An "i" unit that the host reads as a truth value.
struct IntBool : Int {
  static std::string annotation(const Unit &) { return "bool"; }
};
struct LongLong {
  static constexpr char unit[] = "L";
  using value_type = long long;
  static std::string annotation(const Unit &) { return "int"; }
  static bool convert(const Slot &s, long long &v, const Unit &) { v = s.integer; return true; }
};
struct Float {
  static constexpr char unit[] = "d";
  using value_type = double;
  static std::string annotation(const Unit &) { return "float"; }
  static bool convert(const Slot &s, double &v, const Unit &) { v = s.number; return true; }
};
struct Str {
  static constexpr char unit[] = "s";
  using value_type = const char *;
  static std::string annotation(const Unit &) { return "str"; }
  static bool convert(const Slot &s, const char *&v, const Unit &) { v = s.string.text; return true; }
};
// "s" naming a file: the str encoded as os.fsencode does, so that a name
// read from the host (with surrogate escapes for bytes that are no UTF-8)
// names the same file when it is passed back.
struct FileName : Str {
  static constexpr bool file_name = true;
};
struct StrOrNone {
  static constexpr char unit[] = "z";
  using value_type = const char *;
  static std::string annotation(const Unit &) { return "str | None"; }
  static bool convert(const Slot &s, const char *&v, const Unit &) { v = s.object ? s.string.text : nullptr; return true; }
};
struct Char {
  static constexpr char unit[] = "c";
  using value_type = char;
  static std::string annotation(const Unit &) { return "bytes"; }
  static bool convert(const Slot &s, char &v, const Unit &) { v = s.character; return true; }
};
// "y*": the buffer stays held until the call returns.
struct Bytes {
  static constexpr char unit[] = "y*";
  using value_type = const Py_buffer *;
  static std::string annotation(const Unit &) { return "bytes | bytearray | memoryview"; }
  static bool convert(const Slot &s, const Py_buffer *&v, const Unit &) { v = s.has_view ? &s.view : nullptr; return true; }
};
// "w*": the caller's own bytes, writable, held until the call returns.
struct WritableBytes {
  static constexpr char unit[] = "w*";
  using value_type = const Py_buffer *;
  static std::string annotation(const Unit &) { return "bytearray | memoryview"; }
  static bool convert(const Slot &s, const Py_buffer *&v, const Unit &) { v = s.has_view ? &s.view : nullptr; return true; }
};
// "O": the object itself (borrowed; nullptr when not given).
struct Any {
  static constexpr char unit[] = "O";
  using value_type = PyObject *;
  static std::string annotation(const Unit &) { return "object"; }
  static bool convert(const Slot &s, PyObject *&v, const Unit &) { v = s.object; return true; }
};
// The Python name of a GType's class as signatures write it ("Gtk.Widget",
// "fenk.Image", "AspectType" for the module's own).
std::string annotation_of(GType type);
std::string annotation_of(PyTypeObject *cls);

// "O!" with the class of a GType: the instance's GObject, cast to it.
// The class is looked up when the parser is built.
template <GType (*GetType)(void)>
struct Instance {
  static constexpr char unit[] = "O!";
  static GType type() { return GetType(); }
  using value_type = gpointer;
  static std::string annotation(const Unit &u) { return annotation_of(u.cls); }
  static bool convert(const Slot &s, gpointer &v, const Unit &) {
    v = pyfenk_gobject_arg(s.object, GetType());
    return v != nullptr;
  }
};
// "O!" with a class that is no GObject class of its own, or whose object
// the wrapper wants as it is (fenk.Drawable from the host module's table,
// int): Class() gives it when the parser is built; the value is the object
// itself, borrowed.
template <PyTypeObject *(*Class)()>
struct ObjectOf {
  static constexpr char unit[] = "O!";
  static PyTypeObject *cls() { return Class(); }
  using value_type = PyObject *;
  static std::string annotation(const Unit &u) { return annotation_of(u.cls); }
  static bool convert(const Slot &s, PyObject *&v, const Unit &) { v = s.object; return true; }
};
// "O!" with the class of a GType, the object itself (borrowed), for a
// wrapper that casts it in an order of its own (Gtk.SpinButton).
template <GType (*GetType)(void)>
struct ObjectOfType {
  static constexpr char unit[] = "O!";
  static GType type() { return GetType(); }
  using value_type = PyObject *;
  static std::string annotation(const Unit &u) { return annotation_of(u.cls); }
  static bool convert(const Slot &s, PyObject *&v, const Unit &) { v = s.object; return true; }
};

// "O" naming a GType as PyGObject reads one (a class, a GType, a type
// name); a str that does not encode, or holds a NUL, is refused here, as
// gi would hand its text on to GLib unchecked (or cut short).
bool gtype_arg(PyObject *obj, GType *type);
struct TypeArg {
  static constexpr char unit[] = "O";
  using value_type = GType;
  static std::string annotation(const Unit &) { return "type | GObject.GType | str"; }
  static bool convert(const Slot &s, GType &v, const Unit &) { return gtype_arg(s.object, &v); }
};

// "O" holding an enumeration or flags value of a GType (or an int); not
// given: 0.
template <GType (*GetType)(void), class V, bool (*Read)(GType, PyObject *, V *)>
struct ValueOf {
  static constexpr char unit[] = "O";
  using value_type = V;
  static std::string annotation(const Unit &) { return annotation_of(GetType()) + " | int"; }
  static bool convert(const Slot &s, V &v, const Unit &) { return Read(GetType(), s.object, &v); }
};
template <GType (*GetType)(void)>
using Enum = ValueOf<GetType, gint, pyfenk_enum_arg>;
template <GType (*GetType)(void)>
using Flags = ValueOf<GetType, guint, pyfenk_flags_arg>;

// "O" holding a boxed value of exactly a GType, handed over in place;
// anything else raises TypeError "<keyword> should be a <GType name>".
bool boxed_arg(const Slot &s, GType type, const Unit &u, bool allow_none, gpointer *boxed);
template <GType (*GetType)(void)>
struct Boxed {
  static constexpr char unit[] = "O";
  using value_type = gpointer;
  static std::string annotation(const Unit &) { return annotation_of(GetType()); }
  static bool convert(const Slot &s, gpointer &v, const Unit &u) { return boxed_arg(s, GetType(), u, false, &v); }
};
// The same, None (or not given) being nullptr: "... or None".
template <GType (*GetType)(void)>
struct BoxedOrNone {
  static constexpr char unit[] = "O";
  using value_type = gpointer;
  static std::string annotation(const Unit &) { return annotation_of(GetType()) + " | None"; }
  static bool convert(const Slot &s, gpointer &v, const Unit &u) { return boxed_arg(s, GetType(), u, true, &v); }
};

// --------------------------------------------------------------- results

struct Void {
  static constexpr const char *annotation = "None";
};
struct Bool {
  static constexpr const char *annotation = "bool";
  static PyObject *from(gboolean v) { return PyBool_FromLong(v != 0); }
};
struct IntResult {
  static constexpr const char *annotation = "int";
  static PyObject *from(long v) { return PyLong_FromLong(v); }
};
struct UIntResult {
  static constexpr const char *annotation = "int";
  static PyObject *from(unsigned long long v) { return PyLong_FromUnsignedLongLong(v); }
};
struct FloatResult {
  static constexpr const char *annotation = "float";
  static PyObject *from(double v) { return PyFloat_FromDouble(v); }
};
// A string the host keeps (None for nullptr).
struct BorrowedStr {
  static constexpr const char *annotation = "str | None";
  static PyObject *from(const gchar *v) { return pyfenk_borrowed_string(v); }
};
// A string handed over, freed here (None for nullptr).
struct OwnedStr {
  static constexpr const char *annotation = "str | None";
  static PyObject *from(gchar *v) { return pyfenk_owned_string(v); }
};
// A file name (or a search path of them) handed over, as os.fsdecode reads it.
struct OwnedFileName {
  static constexpr const char *annotation = "str | None";
  static PyObject *from(gchar *v) { return pyfenk_owned_filename(v); }
};
// A GObject (None for nullptr); the record names its class.
struct ObjectResult {
  static constexpr const char *annotation = "GObject.Object | None";
  static PyObject *from(gpointer v) { return pyfenk_gobject(v); }
};
template <GType (*GetType)(void)>
struct EnumResult {
  static constexpr const char *annotation = nullptr;  // the GType's class
  static GType type() { return GetType(); }
  static PyObject *from(gint v) { return pyfenk_enum(GetType(), v); }
};

// ---------------------------------------------------------------- records

// A keyword as a record writes it: "lower"; "width=-1" for an optional
// argument with its real default (what not giving it means); "|parent"
// where the optional arguments start, "drawable|" for a bar after the last.
struct Keyword {
  constexpr Keyword() = default;
  constexpr Keyword(const char *spec) : spec(spec) {}  // NOLINT: rows write strings
  const char *spec = nullptr;
};

// The name the parser's messages give a wrapper ("set_range() takes at
// most 3 arguments (4 given)", "argument 1 must be str"). A row names its
// spelling; the default, named::fenk, is the one most rows have:
//
//   named::fenk          "Fenk.Ruler.set_range" (a module function: its own name)
//   named::module        "fenkui.Ruler.__init__": what the constructors made
//                        from properties (plain_constructor, property_constructor)
//                        always spell
//   named::gtype         "FenkIntComboBox.set_active"
//   named::module_gtype  "fenkui.FenkDialog.__init__"
//   named::bare          "set_range"
//   spelled("FenkIntStore.fenk_int_store_lookup_by_value"): exactly that
//
// "fenkui" and "Fenk" stand for the module's name and its classes' GType
// prefix, given when the records are registered.
enum class Spelling : unsigned char { Fenk, Module, GType, ModuleGType, Bare, Exactly };
struct Named {
  Spelling style;
  const char *text;  // Exactly: the whole name
};
namespace named {
inline constexpr Named fenk{Spelling::Fenk, nullptr};
inline constexpr Named module{Spelling::Module, nullptr};
inline constexpr Named gtype{Spelling::GType, nullptr};
inline constexpr Named module_gtype{Spelling::ModuleGType, nullptr};
inline constexpr Named bare{Spelling::Bare, nullptr};
}  // namespace named
constexpr Named spelled(const char *text) { return {Spelling::Exactly, text}; }

// What a host object keeps of a call's arguments is said by the row that
// keeps it (Method::keeping) with a Keep (pyfenkui.h), the one its body
// keeps it with; _fenkui._records tells the tests, which check each one.

using FastFunction = PyObject *(*)(PyObject *, PyObject *const *, Py_ssize_t, PyObject *);
using NoArgsFunction = PyObject *(*)(PyObject *, PyObject *);
using InitFunction = int (*)(PyObject *, PyObject *, PyObject *);

// What a record knows of its converters, for the parser and the docs.
struct ArgInfo {
  const char *unit;
  std::string (*annotation)(const Unit &);
  GType (*class_type)();        // Instance<>, ObjectOfType<>: the class's GType
  PyTypeObject *(*class_slot)();  // ObjectOf<>: the class itself
  bool file_name;               // FileName
};

template <class C, class = void>
struct has_gtype : std::false_type {};
template <class C>
struct has_gtype<C, std::void_t<decltype(C::type())>> : std::true_type {};
template <class C, class = void>
struct has_cls : std::false_type {};
template <class C>
struct has_cls<C, std::void_t<decltype(C::cls())>> : std::true_type {};

template <class C, class = void>
struct is_file_name : std::false_type {};
template <class C>
struct is_file_name<C, std::void_t<decltype(C::file_name)>> : std::true_type {};

template <class C>
constexpr ArgInfo arg_info() {
  ArgInfo info{C::unit, &C::annotation, nullptr, nullptr, false};
  if constexpr (has_gtype<C>::value) info.class_type = &C::type;
  if constexpr (has_cls<C>::value) info.class_slot = &C::cls;
  if constexpr (is_file_name<C>::value) info.file_name = C::file_name;
  return info;
}

struct Method {
  const char *name;      // "set_range"; "__init__" for a constructor
  bool parsed;           // false: METH_NOARGS, or arguments as they come (loose)
  Named named;           // the name in the parser's messages
  Keyword keywords[8];
  ArgInfo args[8];
  int n_args;
  PyCFunction function;  // the wrapper: fast, no-args or an initialiser
  int flags;
  Parser **parser;       // the wrapper's own parser, set at registration
  InitFunction init;     // constructors: tp_init
  const char *summary;
  const char *returns;   // Python type of the result; nullptr: the result's own
  std::string (*returns_of)();  // computed result type (enumerations)
  // Constructors that set properties: the property of each keyword
  // (documents its real default); nullptr elsewhere.
  const char *properties[8];
  // Wrappers whose arguments the format cannot say (any positional
  // arguments): the signature after self, as written (", /, *args)").
  const char *signature;
  // The documented type of each argument, where the converter's own is
  // not what is taken (an "O" checked by the body).
  const char *annotations[8];
  // What the host object keeps of the arguments (see Keep).
  Keep keeps[2];
  int n_keeps;

  // The row, saying what its body keeps.
  Method keeping(std::initializer_list<Keep> kept) const {
    Method m = *this;
    for (const Keep &k : kept)
      if (m.n_keeps < 2) m.keeps[m.n_keeps++] = k;
    return m;
  }
};

// A class's sample construction, as Python: the class called with
// arguments (`called("fenkui.CHAIN_TOP")`, `called()`), or an expression
// that makes an instance of it (`made_as(...)`: for an abstract class, one
// of a subclass, or one made by GObject.new). The text reads cls (the
// class, or a plug-in's subclass of it), the modules fenkui, fenk,
// fenkcolor, Gtk, Gdk, GObject and GdkPixbuf, and what fenkui._samples
// provides: drawable (a fenk.Layer), rgb and hsv (one colour), func (a
// callable that takes anything and answers True), string_model() (a
// Gtk.ListStore of (id, label) rows) and keep(obj) (obj, held for as long
// as the one who asked for the sample holds it).
struct Sample {
  const char *arguments;   // called: the arguments; nullptr for made_as
  const char *expression;  // made_as: the expression
};
constexpr Sample called(const char *arguments = "") { return {arguments, nullptr}; }
constexpr Sample made_as(const char *expression) { return {nullptr, expression}; }

struct Class {
  const char *name;         // bare name, entered in the module
  GType (*get_type)(void);
  const char *base;         // "Gtk.HPaned", "GObject.Object" or an earlier class's name
  const Method *methods;    // the constructor (if any) among them
  size_t n_methods;
  const char *doc;          // one line on what the class is
  const char *section;      // the reference's group
  Sample sample;            // how the suites make one
  PyTypeObject *type;       // made at registration
};

// A family source's classes (in the designed order) and module functions.
struct Family {
  Class *classes;
  size_t n_classes;
  const Method *functions;
  size_t n_functions;
};

template <size_t N>
constexpr size_t count(const Method (&)[N]) { return N; }
template <size_t N>
constexpr size_t count(Class (&)[N]) { return N; }

// --------------------------------------------------------- instance casts

// Converter values reach the host as its parameter types (an int as an
// enumeration, a gpointer as the object's struct).
template <class Param, class Value>
inline Param to_host(Value v) {
  return static_cast<Param>(v);
}

template <class F>
struct host_traits;
template <class R, class... P>
struct host_traits<R (*)(P...)> {
  using result = R;
  using params = std::tuple<P...>;
  static constexpr size_t arity = sizeof...(P);
};

// ---------------------------------------------------------------- wrappers

// A converter whose check must come after those of the arguments that
// follow it also has `static bool check_after(const value_type &)`, run once
// every argument is converted.
template <class Conv, class = void>
struct HasCheckAfter : std::false_type {};
template <class Conv>
struct HasCheckAfter<Conv, std::void_t<decltype(&Conv::check_after)>> : std::true_type {};
template <class Conv>
inline bool check_after(const typename Conv::value_type &v) {
  if constexpr (HasCheckAfter<Conv>::value) return Conv::check_after(v);
  else return true;
}

template <class... Conv>
struct Converted {
  std::tuple<typename Conv::value_type...> values;
  template <size_t... I>
  bool fill(const Parser &p, const Slot *slots, std::index_sequence<I...>) {
    return (Conv::convert(slots[I], std::get<I>(values), p.units[I]) && ...) &&
           (check_after<Conv>(std::get<I>(values)) && ...);
  }
};

template <class Result, class R>
inline PyObject *result_of(R value) {
  return Result::from(value);
}

// Units a wrapper converts itself, without the parser, when a call gives
// every argument by position and each is of the common kind: a float for
// "d", a one-digit int for "i". Anything else takes the parser's path, which
// converts from the start as if nothing had been tried.
template <class Conv>
constexpr bool converts_inline() {
  return (Conv::unit[0] == 'd' || Conv::unit[0] == 'i') && Conv::unit[1] == '\0';
}
template <class Conv>
inline bool convert_inline(PyObject *obj, Slot &slot) {
  return convert_common(static_cast<UnitCode>(Conv::unit[0]), obj, slot);
}
template <class... Conv>
struct Arguments {
  static constexpr bool all_inline = sizeof...(Conv) > 0 && (converts_inline<Conv>() && ...);
  // The inline conversion of a call that gives every argument by position;
  // false (nothing held, no exception) when the parser must take it. None
  // of these units holds a buffer, so plain slots serve.
  template <size_t... I>
  static bool bind_inline(PyObject *const *args, Py_ssize_t nargs, PyObject *kwnames,
                          Slot *slots, std::index_sequence<I...>) {
    if constexpr (all_inline)
      return !kwnames && nargs == sizeof...(Conv) && (convert_inline<Conv>(args[I], slots[I]) && ...);
    else
      return false;
  }
};

// The METH_FASTCALL entry of a wrapper whose Wrapper::call_with(self,
// slots) converts and calls: the inline path when it serves, else the
// parser's, kept out of line so that the inline path's frame stays small.
template <class Wrapper, class... Conv>
struct FastEntry {
  [[gnu::noinline]] static PyObject *parsed(PyObject *self, PyObject *const *args, Py_ssize_t nargs,
                                            PyObject *kwnames) {
    Bound<sizeof...(Conv)> bound;
    if (!Wrapper::parser->parse(args, nargs, kwnames, bound.slots)) return nullptr;
    return Wrapper::call_with(self, bound.slots);
  }
  static PyObject *fast(PyObject *self, PyObject *const *args, Py_ssize_t nargs, PyObject *kwnames) {
    if constexpr (Arguments<Conv...>::all_inline) {
      Slot slots[sizeof...(Conv)];
      if (Arguments<Conv...>::bind_inline(args, nargs, kwnames, slots,
                                          std::index_sequence_for<Conv...>{}))
        return Wrapper::call_with(self, slots);
    }
    return parsed(self, args, nargs, kwnames);
  }
};

// The host call with the instance first.
template <auto Host, class Result, class... Conv>
struct CallWrapper : FastEntry<CallWrapper<Host, Result, Conv...>, Conv...> {
  static inline Parser *parser = nullptr;
  using Traits = host_traits<decltype(Host)>;
  static_assert(Traits::arity == sizeof...(Conv) + 1, "one converter per host argument");

  template <size_t... I>
  static PyObject *invoke(gpointer instance, Converted<Conv...> &c, std::index_sequence<I...>) {
    using Params = typename Traits::params;
    using Self = std::tuple_element_t<0, Params>;
    if constexpr (std::is_void_v<typename Traits::result>) {
      Host(static_cast<Self>(instance),
           to_host<std::tuple_element_t<I + 1, Params>>(std::get<I>(c.values))...);
      Py_RETURN_NONE;
    } else {
      return result_of<Result>(Host(static_cast<Self>(instance),
                                    to_host<std::tuple_element_t<I + 1, Params>>(std::get<I>(c.values))...));
    }
  }

  static PyObject *call_with(PyObject *self, const Slot *slots) {
    Converted<Conv...> c;
    if (!c.fill(*parser, slots, std::index_sequence_for<Conv...>{})) return nullptr;
    gpointer instance = pyfenk_instance(self, parser->owner, &parser->conforming);
    if (!instance) return nullptr;
    return invoke(instance, c, std::index_sequence_for<Conv...>{});
  }

  static PyObject *noargs(PyObject *self, PyObject *) {
    gpointer instance = pyfenk_instance(self, parser->owner, &parser->conforming);
    if (!instance) return nullptr;
    Converted<> c;
    return invoke(instance, c, std::index_sequence<>{});
  }
};

// A hand-written body taking self and the converted values.
template <auto Body, class... Conv>
struct CustomWrapper : FastEntry<CustomWrapper<Body, Conv...>, Conv...> {
  static inline Parser *parser = nullptr;
  template <size_t... I>
  static PyObject *invoke(PyObject *self, Converted<Conv...> &c, std::index_sequence<I...>) {
    return Body(self, std::get<I>(c.values)...);
  }
  static PyObject *call_with(PyObject *self, const Slot *slots) {
    Converted<Conv...> c;
    if (!c.fill(*parser, slots, std::index_sequence_for<Conv...>{})) return nullptr;
    return invoke(self, c, std::index_sequence_for<Conv...>{});
  }
  static PyObject *noargs(PyObject *self, PyObject *) { return Body(self); }
};

// The construction gate, the same for every class. A wrapper that already
// has its GObject (PyGObject made it and now calls __init__ on it, or a
// second __init__) keeps it: called without arguments that is all; with
// arguments they are parsed and converted as for a first call (wrong ones
// raise the same TypeError) and then dropped.
bool gate_has_gobject(PyObject *self, Py_ssize_t nargs, PyObject *kwargs);

//
// One class keeps an older rule for a second __init__ with arguments: its
// Build runs again on the object it has (Renews, EnumLabel's new value).
template <auto Build, bool Renews, class... Conv>
struct InitWrapperOf {
  static inline Parser *parser = nullptr;
  template <size_t... I>
  static int build(PyObject *self, Converted<Conv...> &c, std::index_sequence<I...>) {
    return Build(self, std::get<I>(c.values)...);
  }
  static int run(PyObject *self, Bound<sizeof...(Conv)> &bound) {
    Converted<Conv...> c;
    if (!c.fill(*parser, bound.slots, std::index_sequence_for<Conv...>{})) return -1;
    if (!Renews && pyfenk_has_gobject(self)) return 0;
    return build(self, c, std::index_sequence_for<Conv...>{});
  }
  static int init(PyObject *self, PyObject *args, PyObject *kwargs) {
    const Py_ssize_t nargs = args ? PyTuple_GET_SIZE(args) : 0;
    if (gate_has_gobject(self, nargs, kwargs)) return 0;
    Bound<sizeof...(Conv)> bound;
    if (!parser->parse_tuple(args, kwargs, bound.slots)) return -1;
    return run(self, bound);
  }
  // __init__ as a method, for subclasses that chain up.
  static PyObject *fast(PyObject *self, PyObject *const *args, Py_ssize_t nargs, PyObject *kwnames) {
    const bool has_keywords = kwnames && PyTuple_GET_SIZE(kwnames) > 0;
    if (gate_has_gobject(self, nargs, has_keywords ? Py_True : nullptr)) Py_RETURN_NONE;
    Bound<sizeof...(Conv)> bound;
    if (!parser->parse(args, nargs, kwnames, bound.slots)) return nullptr;
    if (run(self, bound) < 0) return nullptr;
    Py_RETURN_NONE;
  }
};
template <auto Build, class... Conv>
using InitWrapper = InitWrapperOf<Build, false, Conv...>;

// ------------------------------------------------------------ row makers

// Checked where the row is written: a row that names a keyword too few or
// too many does not compile.
template <size_t N, size_t M>
constexpr void check_keywords() {
  static_assert(N == M, "a row names one keyword per converter, in the converters' order");
  static_assert(N <= 8, "a record takes at most 8 arguments");
}

template <class... Conv>
Method method_row(const char *name, bool parsed, Named named, const Keyword *keywords,
                  PyCFunction function, int flags, Parser **parser, const char *summary,
                  const char *returns) {
  Method m{};
  m.name = name;
  m.parsed = parsed;
  m.named = named;
  const ArgInfo infos[] = {arg_info<Conv>()..., ArgInfo{}};
  for (size_t i = 0; i < sizeof...(Conv); i++) {
    m.keywords[i] = keywords[i];
    m.args[i] = infos[i];
  }
  m.n_args = static_cast<int>(sizeof...(Conv));
  m.function = function;
  m.flags = flags;
  m.parser = parser;
  m.summary = summary;
  m.returns = returns;
  return m;
}

template <class Result>
constexpr const char *result_annotation() {
  if constexpr (std::is_same_v<Result, Void>) return "None";
  else return Result::annotation;
}

template <class Result>
Method with_result(Method m) {
  if (!m.returns) m.returns = result_annotation<Result>();
  if constexpr (!std::is_same_v<Result, Void> && Result::annotation == nullptr) {
    if (!m.returns) m.returns_of = [] { return annotation_of(Result::type()); };
  }
  return m;
}

// A method: parse, convert, host call on the instance, convert back.
template <auto Host, class Result, class... Conv, size_t N>
Method call(const char *name, Named named, const Keyword (&keywords)[N], const char *summary,
            const char *returns = nullptr) {
  check_keywords<N, sizeof...(Conv)>();
  using W = CallWrapper<Host, Result, Conv...>;
  return with_result<Result>(method_row<Conv...>(name, true, named, keywords,
                                                 PYFENK_METH(&W::fast),
                                                 METH_FASTCALL | METH_KEYWORDS, &W::parser,
                                                 summary, returns));
}
template <auto Host, class Result, class... Conv, size_t N>
Method call(const char *name, const Keyword (&keywords)[N], const char *summary,
            const char *returns = nullptr) {
  return call<Host, Result, Conv...>(name, named::fenk, keywords, summary, returns);
}
// A method without arguments.
template <auto Host, class Result>
Method call(const char *name, const char *summary, const char *returns = nullptr) {
  using W = CallWrapper<Host, Result>;
  return with_result<Result>(method_row<>(name, false, named::fenk, nullptr,
                                          PYFENK_METH(&W::noargs), METH_NOARGS, &W::parser,
                                          summary, returns));
}
// A method with a body of its own: Body(self, converted values...).
template <auto Body, class... Conv, size_t N>
Method custom(const char *name, Named named, const Keyword (&keywords)[N], const char *summary,
              const char *returns) {
  check_keywords<N, sizeof...(Conv)>();
  using W = CustomWrapper<Body, Conv...>;
  return method_row<Conv...>(name, true, named, keywords, PYFENK_METH(&W::fast),
                             METH_FASTCALL | METH_KEYWORDS, &W::parser, summary, returns);
}
template <auto Body, class... Conv, size_t N>
Method custom(const char *name, const Keyword (&keywords)[N], const char *summary,
              const char *returns) {
  return custom<Body, Conv...>(name, named::fenk, keywords, summary, returns);
}
template <auto Body>
Method custom(const char *name, const char *summary, const char *returns) {
  using W = CustomWrapper<Body>;
  return method_row<>(name, false, named::fenk, nullptr, PYFENK_METH(&W::noargs), METH_NOARGS,
                      &W::parser, summary, returns);
}
// A method that takes its arguments as they come (no format can say them):
// Body is a METH_VARARGS or METH_VARARGS | METH_KEYWORDS function.
Method loose(const char *name, PyCFunction body, int flags, const char *signature,
             const char *summary, const char *returns, std::initializer_list<const char *> annotations = {});

template <auto Build, bool Renews, class... Conv, size_t N>
Method constructor_row(Named named, const Keyword (&keywords)[N], const char *summary) {
  check_keywords<N, sizeof...(Conv)>();
  using W = InitWrapperOf<Build, Renews, Conv...>;
  Method m = method_row<Conv...>("__init__", true, named, keywords, PYFENK_METH(&W::fast),
                                 METH_FASTCALL | METH_KEYWORDS, &W::parser, summary, nullptr);
  m.init = &W::init;
  return m;
}
// A constructor: Build(self, converted values...) returns 0 or -1.
template <auto Build, class... Conv, size_t N>
Method constructor(Named named, const Keyword (&keywords)[N], const char *summary) {
  return constructor_row<Build, false, Conv...>(named, keywords, summary);
}
template <auto Build, class... Conv, size_t N>
Method constructor(const Keyword (&keywords)[N], const char *summary) {
  return constructor_row<Build, false, Conv...>(named::fenk, keywords, summary);
}
// The same, Build running again on a wrapper that has its object when
// arguments are given (see InitWrapperOf).
template <auto Build, class... Conv, size_t N>
Method renewing_constructor(Named named, const Keyword (&keywords)[N], const char *summary) {
  return constructor_row<Build, true, Conv...>(named, keywords, summary);
}

// A constructor that sets each argument given as the property of the same
// place in properties, through gi's own initialiser (which converts each
// value by its property spec); every unit is "O". annotations: the Python
// type of each. Not given: the property's default, which the signature
// shows. Its messages name "fenkui.<Class>.__init__".
int build_with_properties(PyObject *self, const Parser &parser, const Slot *slots);
template <GType (*GetType)(void)>
struct PropertyInit {
  static inline Parser *parser = nullptr;
  static int init(PyObject *self, PyObject *args, PyObject *kwargs) {
    const Py_ssize_t nargs = args ? PyTuple_GET_SIZE(args) : 0;
    if (gate_has_gobject(self, nargs, kwargs)) return 0;
    Bound<8> bound;
    if (!parser->parse_tuple(args, kwargs, bound.slots)) return -1;
    if (pyfenk_has_gobject(self)) return 0;
    return build_with_properties(self, *parser, bound.slots);
  }
  static PyObject *fast(PyObject *self, PyObject *const *args, Py_ssize_t nargs, PyObject *kwnames) {
    const bool has_keywords = kwnames && PyTuple_GET_SIZE(kwnames) > 0;
    if (gate_has_gobject(self, nargs, has_keywords ? Py_True : nullptr)) Py_RETURN_NONE;
    Bound<8> bound;
    if (!parser->parse(args, nargs, kwnames, bound.slots)) return nullptr;
    if (!pyfenk_has_gobject(self) && build_with_properties(self, *parser, bound.slots) < 0)
      return nullptr;
    Py_RETURN_NONE;
  }
};
Method properties_row(const Keyword *keywords, const char *const *properties,
                      const char *const *annotations, size_t n, const char *summary,
                      PyCFunction fast, InitFunction init, Parser **parser);
template <GType (*GetType)(void), size_t N, size_t P, size_t A>
Method property_constructor(const Keyword (&keywords)[N], const char *const (&properties)[P],
                            const char *const (&annotations)[A], const char *summary) {
  static_assert(N == P, "a property constructor names one property per keyword");
  static_assert(N == A, "a property constructor names the Python type of each keyword");
  static_assert(N <= 8, "a record takes at most 8 arguments");
  using W = PropertyInit<GetType>;
  return properties_row(keywords, properties, annotations, N, summary, PYFENK_METH(&W::fast),
                        &W::init, &W::parser);
}
// The constructor that takes no arguments (":fenkui.Button.__init__").
template <GType (*GetType)(void)>
Method plain_constructor(const char *summary) {
  using W = PropertyInit<GetType>;
  return properties_row(nullptr, nullptr, nullptr, 0, summary, PYFENK_METH(&W::fast), &W::init,
                        &W::parser);
}

// The constructor of the abstract classes: "<class> is an abstract widget".
Method abstract_constructor(const char *summary);

// Documents the argument types where the converter's own is not what the
// wrapper takes ("O" units checked by the body).
Method annotated(Method m, std::initializer_list<const char *> annotations);

// A class row: name, GType, base, its table of methods (the constructor
// among them, if it has one of its own), the reference's group, its line
// and its sample construction.
template <size_t N>
Class klass(const char *name, GType (*get_type)(void), const char *base, const Method (&methods)[N],
            const char *section, const char *doc, Sample sample) {
  return Class{name, get_type, base, methods, N, doc, section, sample, nullptr};
}
inline Class klass(const char *name, GType (*get_type)(void), const char *base,
                   const char *section, const char *doc, Sample sample) {
  return Class{name, get_type, base, nullptr, 0, doc, section, sample, nullptr};
}

// ---------------------------------------------------- registering records

// The parts of a keyword's spec ("|title=None", "drawable|").
struct KeywordSpec {
  std::string name;          // "title"
  const char *default_text;  // "None"; nullptr: none written
  bool bar_before;           // "|title": the optional arguments start here
  bool bar_after;            // "drawable|": a bar after it
};
KeywordSpec keyword_spec(const char *spec);

// The name a record's messages give it, by its spelling: module is the
// module's name ("fenkui"), prefix its classes' GType prefix ("Fenk"),
// owner the class's name and gtype its GType name ("Ruler", "FenkRuler";
// nullptr for a module function).
std::string spelled_name(const Method &m, const char *module, const char *prefix,
                         const char *owner, const char *gtype);

// The record's format as the interpreter's parser reads one, made of its
// converters' units, the bar where its keywords put it and its name:
// "ddd:Fenk.Ruler.set_range".
std::string derived_format(const Method &m, const std::string &name);

}  // namespace pyfenk

// A family source's table, found by the registry under its name.
#define PYFENK_FAMILY(family, classes) \
  pyfenk::Family family{classes, pyfenk::count(classes), nullptr, 0}
#define PYFENK_FAMILY_WITH_FUNCTIONS(family, classes, functions) \
  pyfenk::Family family{classes, pyfenk::count(classes), functions, pyfenk::count(functions)}
