// The host's gettext domain, bound once to <library folder>/../share/locale.
#include "fenkintl.h"

#include <dlfcn.h>
#include <stdlib.h>
#include <libintl.h>

namespace {

gchar *find_locale_dir() {
  // Found from where this library was loaded, not from a fixed prefix.
  Dl_info info{};
  if (dladdr(reinterpret_cast<void *>(&fenk_gettext), &info) && info.dli_fname) {
    // The loader names the library by the path its RUNPATH led to, which
    // holds ".." for a module deeper than lib/ (lib/python3.X/site-packages
    // /../../libfenk.so.0): the prefix is the folder above the resolved one.
    g_autofree gchar *real = realpath(info.dli_fname, nullptr);
    gchar *lib_dir = g_path_get_dirname(real ? real : info.dli_fname);
    gchar *prefix = g_path_get_dirname(lib_dir);
    gchar *dir = g_build_filename(prefix, "share", "locale", nullptr);
    g_free(prefix);
    g_free(lib_dir);
    return dir;
  }
  return g_strdup("/usr/share/locale");
}

const gchar *bound_locale_dir() {
  static gsize once = 0;
  static gchar *dir = nullptr;
  // One thread does the binding while others wait here, so dir is set before anyone returns it. It
  // is kept for good; callers must not free it.
  if (g_once_init_enter(&once)) {
    dir = find_locale_dir();
    bindtextdomain(FENK_GETTEXT_DOMAIN, dir);
    // Without this, gettext converts translations to the locale's character set.
    bind_textdomain_codeset(FENK_GETTEXT_DOMAIN, "UTF-8");
    g_once_init_leave(&once, 1);
  }
  return dir;
}

}  // namespace

const gchar *fenk_locale_dir(void) { return bound_locale_dir(); }

const gchar *fenk_gettext(const gchar *text) {
  // gettext answers an empty msgid with the catalogue's header, so empty text goes back untouched.
  if (!text || !*text) return text;
  bound_locale_dir();
  return g_dgettext(FENK_GETTEXT_DOMAIN, text);
}

const gchar *fenk_ngettext(const gchar *singular, const gchar *plural, gulong n) {
  bound_locale_dir();
  return g_dngettext(FENK_GETTEXT_DOMAIN, singular, plural, n);
}

// The descriptions of an enumeration's values, kept with its type: each
// enumeration registers them once, beside its values.
static GQuark descriptions_quark() {
  static GQuark quark = g_quark_from_static_string("fenk-enum-descriptions");
  return quark;
}

void fenk_enum_set_descriptions(GType type, const FenkEnumDescription *descriptions) {
  g_type_set_qdata(type, descriptions_quark(), const_cast<FenkEnumDescription *>(descriptions));
}

const gchar *fenk_enum_get_description(GType type, gint value) {
  auto *descriptions =
      static_cast<const FenkEnumDescription *>(g_type_get_qdata(type, descriptions_quark()));
  for (const FenkEnumDescription *d = descriptions; d && d->text; d++)
    if (d->value == value) return fenk_gettext(d->text);
  return nullptr;
}
