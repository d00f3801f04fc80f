// How colour values cross between Python and the host, for every colour
// widget: arguments are fenkcolor boxed values handed over in place,
// results are new fenkcolor.RGB objects with their own copy.
#pragma once

#include "records.h"

// The colour result rule: the host getter fills a record of the wrapper's
// own, and wrap_rgb returns a new, independent Python value of it.
template <typename Getter>
inline PyObject *pyfenk_rgb_result(Getter get) {
  FenkRGB rgb = {0.0, 0.0, 0.0, 0.0};
  get(&rgb);
  return pyfenk_wrap_rgb(&rgb);
}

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
