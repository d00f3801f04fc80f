// The plug-in's context: the foreground and background colours that its
// painting and fills use. Any of the plug-in's threads may read and set
// them: a colour is copied whole under the lock.
#include "fenkresources.h"

#include <mutex>

namespace {

struct Context {
  FenkRGB foreground{0.0, 0.0, 0.0, 1.0};
  FenkRGB background{1.0, 1.0, 1.0, 1.0};
};

Context &context() {
  static Context *c = new Context;
  return *c;
}

std::mutex &context_mutex() {
  static auto *m = new std::mutex;
  return *m;
}

void copy_locked(FenkRGB *to, const FenkRGB *from) {
  std::lock_guard<std::mutex> lock(context_mutex());
  *to = *from;
}

}  // namespace

extern "C" {

void fenk_context_get_foreground(FenkRGB *color) {
  if (color) copy_locked(color, &context().foreground);
}

void fenk_context_set_foreground(const FenkRGB *color) {
  if (color) copy_locked(&context().foreground, color);
}

void fenk_context_get_background(FenkRGB *color) {
  if (color) copy_locked(color, &context().background);
}

void fenk_context_set_background(const FenkRGB *color) {
  if (color) copy_locked(&context().background, color);
}

}  // extern "C"
