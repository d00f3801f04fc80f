// How colour values cross between Python and the host, for every colour
// widget: arguments are fenkcolor boxed values handed over in place,
// results are new fenkcolor.RGB objects with their own copy.
#pragma once

#include "records.h"

// A static keyword list as the argument parser takes it.
template <size_t N>
inline char **pyfenk_keywords(const char *(&list)[N]) {
  return const_cast<char **>(list);
}

// The colour argument rule: a PyGObject boxed value (any subclass) of
// exactly the boxed GType; the host gets the record inside it, not a copy.
// Anything else raises TypeError with text and gives nullptr.
template <typename Record>
inline Record *pyfenk_colour_arg(PyObject *obj, GType type, const char *text) {
  // A boxed object whose record was never set up must not reach the host.
  if (obj && pyg_boxed_check(obj, type) && pyg_boxed_get_ptr(obj))
    return static_cast<Record *>(pyg_boxed_get_ptr(obj));
  PyErr_SetString(PyExc_TypeError, text);
  return nullptr;
}

inline FenkRGB *pyfenk_rgb_arg(PyObject *obj, const char *text) {
  return pyfenk_colour_arg<FenkRGB>(obj, FENK_TYPE_RGB, text);
}

inline FenkHSV *pyfenk_hsv_arg(PyObject *obj, const char *text) {
  return pyfenk_colour_arg<FenkHSV>(obj, FENK_TYPE_HSV, text);
}

// The colour result rule: the host getter fills a record of the wrapper's
// own, and wrap_rgb returns a new, independent Python value of it.
template <typename Getter>
inline PyObject *pyfenk_rgb_result(Getter get) {
  FenkRGB rgb = {0.0, 0.0, 0.0, 0.0};
  get(&rgb);
  return pyfenk_wrap_rgb(&rgb);
}

// Selector and scale methods take "rgb" and "hsv" together; RGB is tested
// first, so with both wrong the RGB message is the one raised.
inline bool pyfenk_rgb_hsv_args(PyObject *py_rgb, PyObject *py_hsv, FenkRGB **rgb, FenkHSV **hsv) {
  *rgb = pyfenk_rgb_arg(py_rgb, "rgb should be a FenkRGB");
  if (!*rgb) return false;
  *hsv = pyfenk_hsv_arg(py_hsv, "hsv should be a FenkHSV");
  return *hsv != nullptr;
}

// ------------------------------------------------- converters and bodies
//
// The same rules for the wrapper records: a colour argument is a boxed
// converter whose refusal names its keyword ("color should be a FenkRGB",
// "rgb should be a FenkRGB", "hsv should be a FenkHSV"; "... or None"
// where None is taken), and a colour getter is a body that fills a record
// of its own and returns a new fenkcolor.RGB of it.
namespace pyfenk::colour {

struct RGBArg : Boxed<fenk_rgb_get_type> {
  static std::string annotation(const Unit &) { return "fenkcolor.RGB"; }
};
struct RGBOrNoneArg : BoxedOrNone<fenk_rgb_get_type> {
  static std::string annotation(const Unit &) { return "fenkcolor.RGB | None"; }
};
struct HSVArg : Boxed<fenk_hsv_get_type> {
  static std::string annotation(const Unit &) { return "fenkcolor.HSV"; }
};

// The result type the colour getters document.
inline constexpr const char rgb_result[] = "fenkcolor.RGB";

// A getter `void Get(Widget *, FenkRGB *)` of a widget of GType Owner,
// as a record body: the instance cast, then a new, independent value.
template <GType (*Owner)(void), auto Get>
PyObject *rgb_getter(PyObject *self) {
  using Widget = std::tuple_element_t<0, typename host_traits<decltype(Get)>::params>;
  auto widget = static_cast<Widget>(pyfenk_instance(self, Owner()));
  if (!widget) return nullptr;
  return pyfenk_rgb_result([widget](FenkRGB *rgb) { Get(widget, rgb); });
}

}  // namespace pyfenk::colour
