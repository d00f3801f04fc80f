// FenkColorProfileStore: the profiles a user picked, most recent first,
// followed by a row that asks for another file. The history file holds a
// header line and then one "filename<TAB>label" line per profile, both
// fields escaped. It is replaced atomically (a new file renamed over the old
// one) with the old one's permission bits; a history reached through a
// symbolic link is replaced where the link points, and the link stays. A
// file at the history's path that is no history is never lost: it is kept
// under a backup name first, and what is no regular file is not written
// over at all.
#include "fenkcolordisplay.h"
#include "fenkintl.h"
#include "fenkprofilehistory.h"

#include <fcntl.h>
#include <glib/gstdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

enum { PROP_0, PROP_HISTORY };

const char dialog_label[] = N_("Select color profile from disk...");

// Far more than a history of FENK_COLOR_PROFILE_STORE_MAX_HISTORY profiles.
constexpr gsize max_history_bytes = 1 << 20;

// The history file's text. Only a regular file of a sane size is read: a
// FIFO would block the editor and a device or a huge file would take its
// memory (g_file_get_contents reads them to the end).
bool read_history(const gchar *path, gchar **text, gsize *length, GError **error) {
  const int fd = g_open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC, 0);
  if (fd < 0) {
    const int saved = errno;
    g_set_error(error, G_FILE_ERROR, g_file_error_from_errno(saved), "%s", g_strerror(saved));
    return false;
  }
  struct stat st;
  if (fstat(fd, &st) < 0 || !S_ISREG(st.st_mode) || gsize(st.st_size) > max_history_bytes) {
    close(fd);
    g_set_error(error, G_FILE_ERROR, G_FILE_ERROR_INVAL,
                "not a regular file of at most %" G_GSIZE_FORMAT " bytes", max_history_bytes);
    return false;
  }
  // One byte more than the limit tells a file that grew past it.
  GString *buffer = g_string_sized_new(gsize(st.st_size) + 1);
  gchar chunk[8192];
  for (;;) {
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 || buffer->len + gsize(n) > max_history_bytes) {
      const int saved = n < 0 ? errno : EFBIG;
      close(fd);
      g_string_free(buffer, TRUE);
      g_set_error(error, G_FILE_ERROR, g_file_error_from_errno(saved), "%s", g_strerror(saved));
      return false;
    }
    if (n == 0) break;
    g_string_append_len(buffer, chunk, n);
  }
  close(fd);
  *length = buffer->len;
  *text = g_string_free(buffer, FALSE);
  return true;
}

// The file a history's path names, through any symbolic links: a new
// history renamed over a link would replace the link. nullptr, with an
// error, for a loop of links.
gchar *history_target(const gchar *path, GError **error) {
  gchar *current = g_strdup(path);
  for (int depth = 0; depth < 40; depth++) {  // the kernel follows as many
    struct stat st;
    if (lstat(current, &st) < 0 || !S_ISLNK(st.st_mode)) return current;
    gchar *target = g_file_read_link(current, error);
    if (target && !g_path_is_absolute(target)) {
      gchar *folder = g_path_get_dirname(current);
      gchar *joined = g_build_filename(folder, target, nullptr);
      g_free(folder);
      g_free(target);
      target = joined;
    }
    g_free(current);
    if (!target) return nullptr;
    current = target;
  }
  g_free(current);
  g_set_error(error, G_FILE_ERROR, G_FILE_ERROR_LOOP, "too many levels of symbolic links");
  return nullptr;
}

gchar *default_label(const gchar *filename) {
  gchar *base = g_path_get_basename(filename);
  gchar *label = g_filename_display_name(base);
  g_free(base);
  return label;
}

// The dialog row is always last; profile rows come before it.
bool dialog_row(GtkTreeModel *model, GtkTreeIter *iter) {
  gint type = FENK_COLOR_PROFILE_STORE_ITEM_FILE;
  gtk_tree_model_get(model, iter, FENK_COLOR_PROFILE_STORE_ITEM_TYPE, &type, -1);
  return type == FENK_COLOR_PROFILE_STORE_ITEM_DIALOG;
}

}  // namespace

G_DEFINE_TYPE(FenkColorProfileStore, fenk_color_profile_store, GTK_TYPE_LIST_STORE)

static void store_insert(FenkColorProfileStore *store, gint position, const gchar *filename,
                         const gchar *label) {
  gtk_list_store_insert_with_values(GTK_LIST_STORE(store), nullptr, position,
                                    FENK_COLOR_PROFILE_STORE_ITEM_TYPE,
                                    FENK_COLOR_PROFILE_STORE_ITEM_FILE,
                                    FENK_COLOR_PROFILE_STORE_FILENAME, filename,
                                    FENK_COLOR_PROFILE_STORE_LABEL, label, -1);
}

static void store_load(FenkColorProfileStore *store) {
  gchar *text = nullptr;
  gsize length = 0;
  GError *error = nullptr;
  if (!read_history(store->history, &text, &length, &error)) {
    // No file yet is a new, empty history; anything else is worth a word.
    if (!g_error_matches(error, G_FILE_ERROR, G_FILE_ERROR_NOENT))
      g_warning("cannot read colour profile history: %s", error->message);
    g_error_free(error);
    return;
  }
  GArray *profiles = fenk_profile_history_parse(text, length);
  g_free(text);
  if (!profiles) {
    g_warning("colour profile history '%s' is corrupt: starting with an empty history",
              store->history);
    return;
  }
  const guint n = MIN(profiles->len, guint(FENK_COLOR_PROFILE_STORE_MAX_HISTORY));
  for (guint i = 0; i < n; i++) {
    const FenkProfileEntry &p = g_array_index(profiles, FenkProfileEntry, i);
    store_insert(store, i, p.filename, p.label);
  }
  fenk_profile_history_free(profiles);
}

// A file of the history's name that holds anything but a history keeps its
// content under the first free name of "<history>.corrupt", "<history>.corrupt.1",
// ... (a hard link: the same file, bits and all; never over an existing one).
static bool keep_as_backup(const gchar *history, gchar **kept_as, GError **error) {
  for (int n = 0; n < 100; n++) {
    gchar *backup = n == 0 ? g_strdup_printf("%s.corrupt", history)
                           : g_strdup_printf("%s.corrupt.%d", history, n);
    if (link(history, backup) == 0) {
      *kept_as = backup;
      return true;
    }
    const int saved = errno;
    g_free(backup);
    if (saved != EEXIST) {
      g_set_error(error, G_FILE_ERROR, g_file_error_from_errno(saved),
                  "cannot keep it as a backup: %s", g_strerror(saved));
      return false;
    }
  }
  g_set_error(error, G_FILE_ERROR, G_FILE_ERROR_EXIST, "cannot keep it as a backup: too many backups");
  return false;
}

// Readies the history's path for a new history: true when it may be
// replaced, with the permission bits the new file gets. A missing file gets
// the usual 0666 (less the umask); what holds something other than a
// history is kept as a backup first; what is no regular file is refused.
static bool ready_to_replace(const gchar *history, mode_t *mode, bool *existed, GError **error) {
  struct stat st;
  *existed = false;
  if (g_stat(history, &st) < 0) {
    const int saved = errno;
    if (saved == ENOENT) {
      *mode = 0666;
      return true;  // a failure to create it is the write's to report
    }
    g_set_error(error, G_FILE_ERROR, g_file_error_from_errno(saved), "%s", g_strerror(saved));
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    g_set_error(error, G_FILE_ERROR, G_FILE_ERROR_INVAL, "'%s' is not a regular file", history);
    return false;
  }
  *mode = st.st_mode & 07777;
  *existed = true;
  if (st.st_size == 0) return true;  // nothing to lose
  gchar *text = nullptr;
  gsize length = 0;
  GArray *profiles = nullptr;
  if (read_history(history, &text, &length, nullptr))
    profiles = fenk_profile_history_parse(text, length);
  g_free(text);
  if (profiles) {
    fenk_profile_history_free(profiles);
    return true;
  }
  gchar *kept_as = nullptr;
  if (!keep_as_backup(history, &kept_as, error)) return false;
  g_warning("colour profile history '%s' held no history: kept as '%s'", history, kept_as);
  g_free(kept_as);
  return true;
}

static void store_save(FenkColorProfileStore *store) {
  if (!store->history) return;
  GtkTreeModel *model = GTK_TREE_MODEL(store);
  GArray *profiles = g_array_new(FALSE, FALSE, sizeof(FenkProfileEntry));
  GtkTreeIter iter;
  for (gboolean valid = gtk_tree_model_get_iter_first(model, &iter); valid;
       valid = gtk_tree_model_iter_next(model, &iter)) {
    if (dialog_row(model, &iter)) continue;
    FenkProfileEntry p = {nullptr, nullptr};
    gtk_tree_model_get(model, &iter, FENK_COLOR_PROFILE_STORE_FILENAME, &p.filename,
                       FENK_COLOR_PROFILE_STORE_LABEL, &p.label, -1);
    g_array_append_val(profiles, p);
  }
  gchar *text = fenk_profile_history_format(&g_array_index(profiles, FenkProfileEntry, 0),
                                            profiles->len);
  fenk_profile_history_free(profiles);
  GError *error = nullptr;
  mode_t mode = 0666;
  bool existed = false;
  gchar *target = history_target(store->history, &error);
  const bool saved =
      target && ready_to_replace(target, &mode, &existed, &error) &&
      g_file_set_contents_full(target, text, -1,
                               static_cast<GFileSetContentsFlags>(G_FILE_SET_CONTENTS_CONSISTENT |
                                                                  G_FILE_SET_CONTENTS_ONLY_EXISTING),
                               static_cast<int>(mode), &error);
  if (!saved) {
    g_warning("cannot save colour profile history: %s", error->message);
    g_error_free(error);
  } else if (existed) {
    // The new file was made with the umask applied: the old bits exactly.
    g_chmod(target, static_cast<int>(mode));
  }
  g_free(target);
  g_free(text);
}

static void fenk_color_profile_store_constructed(GObject *object) {
  G_OBJECT_CLASS(fenk_color_profile_store_parent_class)->constructed(object);
  FenkColorProfileStore *store = FENK_COLOR_PROFILE_STORE(object);
  if (store->history) store_load(store);
}

static void fenk_color_profile_store_set_property(GObject *object, guint id, const GValue *value,
                                                  GParamSpec *pspec) {
  FenkColorProfileStore *store = FENK_COLOR_PROFILE_STORE(object);
  if (id == PROP_HISTORY) {
    g_free(store->history);
    store->history = g_value_dup_string(value);
  } else {
    G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec);
  }
}

static void fenk_color_profile_store_get_property(GObject *object, guint id, GValue *value,
                                                  GParamSpec *pspec) {
  if (id == PROP_HISTORY)
    g_value_set_string(value, FENK_COLOR_PROFILE_STORE(object)->history);
  else
    G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec);
}

static void fenk_color_profile_store_finalize(GObject *object) {
  g_free(FENK_COLOR_PROFILE_STORE(object)->history);
  G_OBJECT_CLASS(fenk_color_profile_store_parent_class)->finalize(object);
}

static void fenk_color_profile_store_class_init(FenkColorProfileStoreClass *klass) {
  GObjectClass *object_class = G_OBJECT_CLASS(klass);
  object_class->constructed = fenk_color_profile_store_constructed;
  object_class->set_property = fenk_color_profile_store_set_property;
  object_class->get_property = fenk_color_profile_store_get_property;
  object_class->finalize = fenk_color_profile_store_finalize;
  g_object_class_install_property(
      object_class, PROP_HISTORY,
      g_param_spec_string("history", "History", "File that keeps the profile history", nullptr,
                          static_cast<GParamFlags>(G_PARAM_READWRITE | G_PARAM_CONSTRUCT_ONLY |
                                                   G_PARAM_STATIC_STRINGS)));
}

static void fenk_color_profile_store_init(FenkColorProfileStore *store) {
  GType types[FENK_COLOR_PROFILE_STORE_N_COLUMNS] = {G_TYPE_INT, G_TYPE_STRING, G_TYPE_STRING};
  gtk_list_store_set_column_types(GTK_LIST_STORE(store), FENK_COLOR_PROFILE_STORE_N_COLUMNS, types);
  gtk_list_store_insert_with_values(GTK_LIST_STORE(store), nullptr, -1,
                                    FENK_COLOR_PROFILE_STORE_ITEM_TYPE,
                                    FENK_COLOR_PROFILE_STORE_ITEM_DIALOG,
                                    FENK_COLOR_PROFILE_STORE_LABEL, _(dialog_label), -1);
}

GtkListStore *fenk_color_profile_store_new(const gchar *history) {
  return GTK_LIST_STORE(g_object_new(FENK_TYPE_COLOR_PROFILE_STORE, "history", history, nullptr));
}

gboolean fenk_color_profile_store_lookup(FenkColorProfileStore *store, const gchar *filename,
                                         GtkTreeIter *iter) {
  g_return_val_if_fail(FENK_IS_COLOR_PROFILE_STORE(store) && iter, FALSE);
  if (!filename) return FALSE;
  GtkTreeModel *model = GTK_TREE_MODEL(store);
  for (gboolean valid = gtk_tree_model_get_iter_first(model, iter); valid;
       valid = gtk_tree_model_iter_next(model, iter)) {
    if (dialog_row(model, iter)) continue;
    gchar *name = nullptr;
    gtk_tree_model_get(model, iter, FENK_COLOR_PROFILE_STORE_FILENAME, &name, -1);
    const bool same = name && strcmp(name, filename) == 0;
    g_free(name);
    if (same) return TRUE;
  }
  return FALSE;
}

void fenk_color_profile_store_add(FenkColorProfileStore *store, const gchar *filename,
                                  const gchar *label) {
  g_return_if_fail(FENK_IS_COLOR_PROFILE_STORE(store));
  if (!filename || !filename[0]) return;
  gchar *shown = label && label[0] ? g_strdup(label) : default_label(filename);
  GtkListStore *list = GTK_LIST_STORE(store);
  GtkTreeIter iter;
  if (fenk_color_profile_store_lookup(store, filename, &iter)) {
    gtk_list_store_set(list, &iter, FENK_COLOR_PROFILE_STORE_LABEL, shown, -1);
    gtk_list_store_move_after(list, &iter, nullptr);  // to the front
  } else {
    store_insert(store, 0, filename, shown);
  }
  g_free(shown);

  // The oldest profiles beyond the history's length go.
  GtkTreeModel *model = GTK_TREE_MODEL(store);
  while (gtk_tree_model_iter_nth_child(model, &iter, nullptr, FENK_COLOR_PROFILE_STORE_MAX_HISTORY) &&
         !dialog_row(model, &iter))
    gtk_list_store_remove(list, &iter);
  store_save(store);
}
