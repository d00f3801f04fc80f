// The plug-in's context: the foreground and background colours that its
// painting and fills use.
#include "fenkresources.h"

namespace {

struct Context {
  FenkRGB foreground{0.0, 0.0, 0.0, 1.0};
  FenkRGB background{1.0, 1.0, 1.0, 1.0};
};

Context &context() {
  static Context *c = new Context;
  return *c;
}

}  // namespace

extern "C" {

void fenk_context_get_foreground(FenkRGB *color) {
  if (color) *color = context().foreground;
}

void fenk_context_set_foreground(const FenkRGB *color) {
  if (color) context().foreground = *color;
}

void fenk_context_get_background(FenkRGB *color) {
  if (color) *color = context().background;
}

void fenk_context_set_background(const FenkRGB *color) {
  if (color) context().background = *color;
}

}  // extern "C"
