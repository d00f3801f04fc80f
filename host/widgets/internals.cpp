// The switch and version gate of each use of the toolkit's internals
// (fenkinternals.h says what each buys).
#include <gtk/gtk.h>

#include <atomic>

#include "fenkinternals.h"

namespace {

// The versions each use is known to hold on: GTK 3.24 is the last series
// of GTK 3, and PyGObject's wrapper fields and helper module are those of
// 3.42 to 3.50.
struct Gate {
  const gchar *name;
  bool binding;  // gated by PyGObject's version, else by GTK's
  guint major, min_minor, max_minor;
};

const Gate kGates[FENK_N_INTERNALS] = {
    {"icon-view-items", false, 3, 24, 24},
    {"combo-list-style", false, 3, 24, 24},
    {"combo-button", false, 3, 24, 24},
    {"gi-instance-dict", true, 3, 42, 50},
    {"gi-signal-helper", true, 3, 42, 50},
};

std::atomic<guint> binding_major{0}, binding_minor{0};

bool within(const Gate &gate, guint major, guint minor) {
  return major == gate.major && minor >= gate.min_minor && minor <= gate.max_minor;
}

// FENK_PLAIN_TOOLKIT, read once: a bit per use turned off.
guint turned_off() {
  static const guint off = [] {
    const gchar *env = g_getenv("FENK_PLAIN_TOOLKIT");
    if (!env || !*env || g_str_equal(env, "0")) return 0u;
    if (g_str_equal(env, "1") || g_str_equal(env, "all")) return (1u << FENK_N_INTERNALS) - 1;
    guint bits = 0;
    gchar **names = g_strsplit(env, ",", -1);
    for (gchar **name = names; *name; name++) {
      const gint use = fenk_internal_find(g_strstrip(*name));
      if (use >= 0)
        bits |= 1u << use;
      else if (**name)
        g_warning("FENK_PLAIN_TOOLKIT: no internal named \"%s\"", *name);
    }
    g_strfreev(names);
    return bits;
  }();
  return off;
}

}  // namespace

gboolean fenk_internal_in_use(FenkInternal use) {
  if (use < 0 || use >= FENK_N_INTERNALS || (turned_off() & (1u << use))) return FALSE;
  const Gate &gate = kGates[use];
  if (gate.binding) return within(gate, binding_major.load(), binding_minor.load());
  return within(gate, gtk_get_major_version(), gtk_get_minor_version());
}

const gchar *fenk_internal_name(FenkInternal use) {
  return use >= 0 && use < FENK_N_INTERNALS ? kGates[use].name : nullptr;
}

gint fenk_internal_find(const gchar *name) {
  for (gint use = 0; name && use < FENK_N_INTERNALS; use++)
    if (g_str_equal(kGates[use].name, name)) return use;
  return -1;
}

void fenk_internals_set_binding_version(guint major, guint minor) {
  binding_major = major;
  binding_minor = minor;
}
