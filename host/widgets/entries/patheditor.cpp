// FenkPathEditor: an editable list of directories with writable marks,
// read and written as search paths. A directory's name is kept as the bytes
// it has (no UTF-8, maybe) and shown as g_filename_display_name shows it.
#include <set>
#include <string>
#include <vector>

#include "fenkentries.h"
#include "fenkintl.h"
#include "fenkdisposed.h"
#include "fenkhold.h"

// The editor owns title, store and the two cached paths until finalize. The view and the buttons
// belong to the containers they are packed in, and their pointers are not reset on destroy, so
// code that touches them must first know that the editor is not disposed.
struct _FenkPathEditor {
  GtkVBox parent_instance;
  gchar *title;
  GtkListStore *store;
  GtkWidget *view;
  GtkWidget *remove_button, *up_button, *down_button;
  GtkWidget *chooser;  // the folder chooser while it is open; it goes with the editor
  // The paths as the list makes them, until the list changes: a plug-in
  // reads them as often as it reads an entry's text.
  gchar *path, *writable_path;
};
// Slots for class handlers of the two signals. Both signals run first, so a subclass that fills a
// slot is called before the connected handlers.
struct FenkPathEditorClass {
  GtkVBoxClass parent_class;
  void (*path_changed)(FenkPathEditor *editor);
  void (*writable_changed)(FenkPathEditor *editor);
};

G_DEFINE_TYPE(FenkPathEditor, fenk_path_editor, GTK_TYPE_VBOX)

// COLUMN_SHOWN: the directory's name as text, for the view.
enum { COLUMN_DIRECTORY, COLUMN_WRITABLE, COLUMN_SHOWN, N_COLUMNS };
// GObject reserves property id 0, hence PROP_0.
enum { PROP_0, PROP_TITLE, PROP_PATH, PROP_WRITABLE_PATH };
enum { PATH_CHANGED, WRITABLE_CHANGED, N_SIGNALS };
static guint editor_signals[N_SIGNALS];

namespace {

// A row copied out of the store, so that a list taken before a change can be compared with one
// taken after it.
struct Dir {
  std::string name;
  bool writable;
  bool operator==(const Dir &o) const { return name == o.name && writable == o.writable; }
};

// The path's directories in order, without empty elements and repeats.
std::vector<std::string> split_path(const gchar *path) {
  std::vector<std::string> dirs;
  std::set<std::string> seen;
  // A null path counts as an empty one: setting it clears the list, or all the marks.
  if (!path) return dirs;
  gchar **parts = g_strsplit(path, G_SEARCHPATH_SEPARATOR_S, -1);
  // insert().second is true just for a name's first occurrence. With ":" as separator, "/a::/b:/a"
  // splits into "/a", "", "/b", "/a" and gives "/a", "/b".
  for (gchar **part = parts; *part; part++)
    if (**part && seen.insert(*part).second) dirs.emplace_back(*part);
  g_strfreev(parts);
  return dirs;
}

}  // namespace

// A new row (row_iter nullptr: appended) or a row's new name.
static void store_directory(GtkListStore *store, GtkTreeIter *row_iter, const gchar *name,
                            bool writable) {
  // The two name columns are written together, so that the view never shows a name other than the
  // row's own. For an existing row the writable argument is not used: a renamed directory keeps
  // its mark. A new row goes in with its values already set, so handlers of row-inserted don't
  // meet an empty row.
  gchar *shown = g_filename_display_name(name);
  if (row_iter)
    gtk_list_store_set(store, row_iter, COLUMN_DIRECTORY, name, COLUMN_SHOWN, shown, -1);
  else
    gtk_list_store_insert_with_values(store, nullptr, -1, COLUMN_DIRECTORY, name, COLUMN_WRITABLE,
                                      writable, COLUMN_SHOWN, shown, -1);
  g_free(shown);
}

// Copies the rows in list order. The other code compares and joins these copies, so it holds no
// iterator while handlers run.
static std::vector<Dir> editor_dirs(FenkPathEditor *editor) {
  std::vector<Dir> dirs;
  GtkTreeModel *model = GTK_TREE_MODEL(editor->store);
  GtkTreeIter iter;
  for (gboolean ok = gtk_tree_model_get_iter_first(model, &iter); ok;
       ok = gtk_tree_model_iter_next(model, &iter)) {
    gchar *name = nullptr;
    gboolean writable = FALSE;
    gtk_tree_model_get(model, &iter, COLUMN_DIRECTORY, &name, COLUMN_WRITABLE, &writable, -1);
    // A std::string can't be made from null, so a row without a name counts as an empty name.
    dirs.push_back({name ? name : "", writable != FALSE});
    g_free(name);
  }
  return dirs;
}

// Returns a new string that the caller frees. With /a marked, /b not and /c marked, writable_only
// gives "/a:/c" where the separator is ":". No directories give "", not null, and the cached paths
// rely on that.
static gchar *join_dirs(const std::vector<Dir> &dirs, bool writable_only) {
  GString *path = g_string_new(nullptr);
  for (const Dir &dir : dirs) {
    if (writable_only && !dir.writable) continue;
    // Goes by the text written so far, not by the row's number: when the first rows are skipped as
    // not writable, the result still has no leading separator.
    if (path->len) g_string_append(path, G_SEARCHPATH_SEPARATOR_S);
    g_string_append(path, dir.name.c_str());
  }
  return g_string_free(path, FALSE);
}

// Reports what a change did to the list and to the marks; false when a
// handler destroyed the editor meanwhile (the caller must then stop). The
// store's own signals may reach a plug-in's handlers during the change.
template <typename Change>
static bool editor_change(FenkPathEditor *editor, Change change) {
  // The disposed mark is read from the editor after the handlers have run, so its memory must
  // outlast them even when one drops the last reference.
  FenkHold hold(editor);
  FenkHold hold_store(editor->store);
  // Comparing the list before and after, not the steps between, gives at most one report of each
  // kind, however many rows the change wrote. A change that ends where it began reports nothing,
  // such as setting the same path again.
  std::vector<Dir> before = editor_dirs(editor);
  change();
  if (fenk_object_is_disposed(editor)) return false;
  std::vector<Dir> after = editor_dirs(editor);
  // Names and marked names are compared apart, order included. Take /a marked and /b not: toggling
  // /b reports the writable path alone, swapping the two reports the path alone, and removing /a
  // reports both.
  std::vector<std::string> names_before, names_after, writable_before, writable_after;
  for (const Dir &d : before) {
    names_before.push_back(d.name);
    if (d.writable) writable_before.push_back(d.name);
  }
  for (const Dir &d : after) {
    names_after.push_back(d.name);
    if (d.writable) writable_after.push_back(d.name);
  }
  // Each notification may be the last thing the editor does.
  auto report = [editor](const char *property, guint signal) {
    // The first report's handlers may have destroyed the editor before the second report starts,
    // and a notify handler may do so before the signal that follows it.
    if (fenk_object_is_disposed(editor)) return;
    g_object_notify(G_OBJECT(editor), property);
    if (fenk_object_is_disposed(editor)) return;
    g_signal_emit(editor, editor_signals[signal], 0);
  };
  // The path is reported before the writable path; by then the store holds the final state of
  // both, so a handler of either can read the two together.
  if (names_before != names_after) report("path", PATH_CHANGED);
  if (writable_before != writable_after) report("writable-path", WRITABLE_CHANGED);
  return !fenk_object_is_disposed(editor);
}

// On true, iter is at the matching row; on false it must not be used. Names are compared byte by
// byte, so "/a" and "/a/" are two directories.
static bool find_dir(FenkPathEditor *editor, const gchar *directory, GtkTreeIter *iter) {
  GtkTreeModel *model = GTK_TREE_MODEL(editor->store);
  for (gboolean ok = gtk_tree_model_get_iter_first(model, iter); ok;
       ok = gtk_tree_model_iter_next(model, iter)) {
    gchar *name = nullptr;
    gtk_tree_model_get(model, iter, COLUMN_DIRECTORY, &name, -1);
    bool same = g_strcmp0(name, directory) == 0;
    g_free(name);
    if (same) return true;
  }
  return false;
}

// Asks the view, so it may be called only while the editor is not disposed. iter is set only when
// it returns true.
static bool selected_row(FenkPathEditor *editor, GtkTreeIter *iter) {
  return gtk_tree_selection_get_selected(
      gtk_tree_view_get_selection(GTK_TREE_VIEW(editor->view)), nullptr, iter);
}

static void update_buttons(FenkPathEditor *editor) {
  // Signal handlers call this too, and may do so while the editor is being destroyed, when the
  // buttons are no longer to be touched.
  if (fenk_object_is_disposed(editor)) return;
  GtkTreeIter iter;
  bool selected = selected_row(editor, &iter);
  GtkTreeModel *model = GTK_TREE_MODEL(editor->store);
  gint index = -1, count = gtk_tree_model_iter_n_children(model, nullptr);
  if (selected) {
    GtkTreePath *path = gtk_tree_model_get_path(model, &iter);
    // The list is flat, so the path's first index is the row's number.
    index = gtk_tree_path_get_indices(path)[0];
    gtk_tree_path_free(path);
  }
  gtk_widget_set_sensitive(editor->remove_button, selected);
  // Of three rows, the first (index 0) can only go down and the last can only go up, as 2 + 1 < 3
  // is false. A single row can do neither.
  gtk_widget_set_sensitive(editor->up_button, selected && index > 0);
  gtk_widget_set_sensitive(editor->down_button, selected && index + 1 < count);
}

static void writable_toggled(GtkCellRendererToggle *, gchar *path, gpointer data) {
  auto *editor = static_cast<FenkPathEditor *>(data);
  GtkTreeIter iter;
  // The path is the row's number as text. If that row is gone by now, there is nothing to toggle.
  if (!gtk_tree_model_get_iter_from_string(GTK_TREE_MODEL(editor->store), &iter, path)) return;
  editor_change(editor, [&] {
    // The renderer doesn't change the mark itself. The new value is the opposite of what the store
    // holds, and the view redraws from the store. The buttons stay as they are, since no row has
    // moved.
    gboolean writable = FALSE;
    gtk_tree_model_get(GTK_TREE_MODEL(editor->store), &iter, COLUMN_WRITABLE, &writable, -1);
    gtk_list_store_set(editor->store, &iter, COLUMN_WRITABLE, !writable, -1);
  });
}

// An edited name: empty removes the row, a name already listed is refused.
// The text is the shown name: left as it was, it keeps the name's bytes.
static void directory_edited(GtkCellRendererText *, gchar *path, gchar *text, gpointer data) {
  auto *editor = static_cast<FenkPathEditor *>(data);
  GtkTreeIter iter, other;
  if (!gtk_tree_model_get_iter_from_string(GTK_TREE_MODEL(editor->store), &iter, path)) return;
  gchar *shown = nullptr;
  gtk_tree_model_get(GTK_TREE_MODEL(editor->store), &iter, COLUMN_SHOWN, &shown, -1);
  // Bytes that are not valid text are shown replaced, and turning the shown text back would make
  // another name. Hence the comparison with the shown text, before any conversion.
  const bool unchanged = g_strcmp0(shown, text) == 0;
  g_free(shown);
  if (unchanged) return;
  // name is null in two cases: the text is empty, or it can't be converted to a file name. The
  // test of *text below tells them apart: the first goes on to remove the row, the second is
  // refused.
  gchar *name = *text ? g_filename_from_utf8(text, -1, nullptr, nullptr, nullptr) : nullptr;
  if (*text && (!name || find_dir(editor, name, &other))) {
    g_free(name);
    return;
  }
  // Renaming a marked row alters both lists, so both reports go out. name must stay allocated
  // until the change is done, and is freed after it.
  if (editor_change(editor, [&] {
        if (name)
          store_directory(editor->store, &iter, name, false);
        else
          gtk_list_store_remove(editor->store, &iter);
      }))
    update_buttons(editor);
  g_free(name);
}

// Runs for every answer, also when the window is closed, and destroys the dialog in each case.
// Only an accepted folder that is not yet listed adds a row, unmarked and at the end.
static void chooser_response(GtkDialog *dialog, gint response, gpointer data) {
  auto *editor = static_cast<FenkPathEditor *>(data);
  FenkHold hold(editor);  // the change's handlers may destroy the editor
  // Cleared before the change: if a handler then destroys the editor, editor_dispose leaves this
  // dialog alone, and it is destroyed once, at the end here.
  if (editor->chooser == GTK_WIDGET(dialog)) editor->chooser = nullptr;
  if (response == GTK_RESPONSE_ACCEPT && !fenk_object_is_disposed(editor)) {
    gchar *folder = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog));
    GtkTreeIter iter;
    if (folder && !find_dir(editor, folder, &iter))
      editor_change(editor, [&] { store_directory(editor->store, nullptr, folder, false); });
    g_free(folder);
  }
  gtk_widget_destroy(GTK_WIDGET(dialog));
}

static void add_clicked(GtkButton *, gpointer data) {
  auto *editor = static_cast<FenkPathEditor *>(data);
  // One chooser at a time: a second click brings the open one to the front.
  if (editor->chooser) {
    gtk_window_present(GTK_WINDOW(editor->chooser));
    return;
  }
  // For an editor that is not in a window, this gives its topmost ancestor, which is no window;
  // the chooser then gets no parent.
  GtkWidget *toplevel = gtk_widget_get_toplevel(GTK_WIDGET(editor));
  GtkWidget *dialog = gtk_file_chooser_dialog_new(
      editor->title ? editor->title : _("Choose a folder"),
      GTK_IS_WINDOW(toplevel) ? GTK_WINDOW(toplevel) : nullptr,
      GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, _("_Cancel"), GTK_RESPONSE_CANCEL, _("_Add"),
      GTK_RESPONSE_ACCEPT, nullptr);
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  // It opens in the selected folder, where one to add is likely near, else
  // in the home folder: GTK's default, the recent files, holds no folder,
  // and a folder typed there could not be added.
  GtkTreeIter iter;
  // Stays null when no row is selected. A selected directory that doesn't exist on disk is
  // replaced by the home folder as well, since a search path may name missing ones.
  gchar *start = nullptr;
  if (selected_row(editor, &iter))
    gtk_tree_model_get(GTK_TREE_MODEL(editor->store), &iter, COLUMN_DIRECTORY, &start, -1);
  if (!start || !g_file_test(start, G_FILE_TEST_IS_DIR)) {
    g_free(start);
    start = g_strdup(g_get_home_dir());
  }
  gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(dialog), start);
  g_free(start);
  // The chooser is destroyed with the editor (see editor_dispose): left
  // behind, a modal chooser whose answer has no editor would stay open.
  editor->chooser = dialog;
  // The handler gets the editor as a plain pointer. It stays good because editor_dispose destroys
  // the chooser while the editor still exists.
  g_signal_connect(dialog, "response", G_CALLBACK(chooser_response), editor);
  gtk_widget_show(dialog);
}

static void remove_clicked(GtkButton *, gpointer data) {
  auto *editor = static_cast<FenkPathEditor *>(data);
  GtkTreeIter iter;
  if (!selected_row(editor, &iter)) return;
  // The row's neighbours and the count have changed, so the buttons are set anew, unless a handler
  // destroyed the editor and them with it.
  if (editor_change(editor, [&] { gtk_list_store_remove(editor->store, &iter); }))
    update_buttons(editor);
}

// Swaps the selected row with its neighbour. The whole row moves, so the mark goes along with the
// name.
static void move_selected(FenkPathEditor *editor, bool up) {
  GtkTreeIter iter;
  if (!selected_row(editor, &iter)) return;
  // Stepping changes the iterator in place, so it is done on a copy. At the first or last row the
  // step fails and nothing is moved.
  GtkTreeIter other = iter;
  GtkTreeModel *model = GTK_TREE_MODEL(editor->store);
  if (!(up ? gtk_tree_model_iter_previous(model, &other) : gtk_tree_model_iter_next(model, &other)))
    return;
  // The selection may stay on the same row as it moves, with no signal of its own, so the buttons
  // are set here. Moving the second row up puts it at index 0, and the up button goes off.
  if (editor_change(editor, [&] { gtk_list_store_swap(editor->store, &iter, &other); }))
    update_buttons(editor);
}

static void up_clicked(GtkButton *, gpointer data) {
  move_selected(static_cast<FenkPathEditor *>(data), true);
}

static void down_clicked(GtkButton *, gpointer data) {
  move_selected(static_cast<FenkPathEditor *>(data), false);
}

static void selection_changed(GtkTreeSelection *, gpointer data) {
  update_buttons(static_cast<FenkPathEditor *>(data));
}

// The returned button belongs to the row box. Callers keep the pointer only for buttons that
// update_buttons switches.
static GtkWidget *tool_button(GtkWidget *row, const char *icon, const char *tooltip,
                              GCallback callback, FenkPathEditor *editor) {
  GtkWidget *button = gtk_button_new_from_icon_name(icon, GTK_ICON_SIZE_BUTTON);
  gtk_widget_set_tooltip_text(button, tooltip);
  gtk_box_pack_start(GTK_BOX(row), button, FALSE, FALSE, 0);
  g_signal_connect(button, "clicked", callback, editor);
  return button;
}

static void editor_set_property(GObject *object, guint id, const GValue *value,
                                GParamSpec *pspec) {
  auto *editor = FENK_PATH_EDITOR(object);
  switch (id) {
    case PROP_TITLE:
      g_free(editor->title);
      editor->title = g_value_dup_string(value);
      break;
    // After g_object_new these setters find a complete editor, as instance init has built the
    // store and the widgets before any property is set.
    case PROP_PATH: fenk_path_editor_set_path(editor, g_value_get_string(value)); break;
    case PROP_WRITABLE_PATH:
      fenk_path_editor_set_writable_path(editor, g_value_get_string(value));
      break;
    default: G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec);
  }
}

static void editor_get_property(GObject *object, guint id, GValue *value, GParamSpec *pspec) {
  auto *editor = FENK_PATH_EDITOR(object);
  switch (id) {
    case PROP_TITLE: g_value_set_string(value, editor->title); break;
    // The getters return a new copy, which the value takes over. The title is still the editor's
    // own, so it is copied instead.
    case PROP_PATH: g_value_take_string(value, fenk_path_editor_get_path(editor)); break;
    case PROP_WRITABLE_PATH:
      g_value_take_string(value, fenk_path_editor_get_writable_path(editor));
      break;
    default: G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec);
  }
}

static void editor_dispose(GObject *object) {
  FenkPathEditor *editor = FENK_PATH_EDITOR(object);
  // Dispose can run more than once, at destroy and again at the last unref. The pointer is cleared
  // before the call, so the chooser is destroyed just once.
  if (GtkWidget *chooser = editor->chooser) {
    editor->chooser = nullptr;
    gtk_widget_destroy(chooser);
  }
  // Set before the chain-up, so that callbacks that run while the children are taken down see the
  // mark and leave them alone.
  fenk_object_mark_disposed(object);  // its children go with the chain-up
  G_OBJECT_CLASS(fenk_path_editor_parent_class)->dispose(object);
}

// The store stays until finalize: the getters answer the last folders
// after destroy.
static void forget_paths(FenkPathEditor *editor) {
  // Null tells the getters to build the string again. The call is harmless when nothing is cached
  // yet.
  g_clear_pointer(&editor->path, g_free);
  g_clear_pointer(&editor->writable_path, g_free);
}

static void editor_finalize(GObject *object) {
  forget_paths(FENK_PATH_EDITOR(object));
  // Drops the reference from gtk_list_store_new; the view had one of its own.
  g_clear_object(&FENK_PATH_EDITOR(object)->store);
  g_free(FENK_PATH_EDITOR(object)->title);
  G_OBJECT_CLASS(fenk_path_editor_parent_class)->finalize(object);
}

static void fenk_path_editor_class_init(FenkPathEditorClass *klass) {
  GObjectClass *object_class = G_OBJECT_CLASS(klass);
  object_class->set_property = editor_set_property;
  object_class->get_property = editor_get_property;
  object_class->dispose = editor_dispose;
  object_class->finalize = editor_finalize;
  // Can be set only at construction; add_clicked falls back to a default text when it is null.
  g_object_class_install_property(
      object_class, PROP_TITLE,
      g_param_spec_string("title", "Title", "Title of the folder chooser", nullptr,
                          GParamFlags(G_PARAM_READWRITE | G_PARAM_CONSTRUCT_ONLY |
                                      G_PARAM_STATIC_STRINGS)));
  // With explicit notify, setting one of these properties doesn't notify by itself: editor_change
  // does, and only when the list or the marks really differ.
  auto flags = GParamFlags(G_PARAM_READWRITE | G_PARAM_EXPLICIT_NOTIFY | G_PARAM_STATIC_STRINGS);
  g_object_class_install_property(
      object_class, PROP_PATH,
      g_param_spec_string("path", "Path", "The directories as a search path", nullptr, flags));
  g_object_class_install_property(
      object_class, PROP_WRITABLE_PATH,
      g_param_spec_string("writable-path", "Writable path", "The writable directories", nullptr,
                          flags));
  // The signals carry no value: a handler reads the new path through the getter. Each follows the
  // notify of its property.
  editor_signals[PATH_CHANGED] = g_signal_new(
      "path-changed", G_TYPE_FROM_CLASS(klass), G_SIGNAL_RUN_FIRST,
      G_STRUCT_OFFSET(FenkPathEditorClass, path_changed), nullptr, nullptr, nullptr, G_TYPE_NONE, 0);
  editor_signals[WRITABLE_CHANGED] = g_signal_new(
      "writable-changed", G_TYPE_FROM_CLASS(klass), G_SIGNAL_RUN_FIRST,
      G_STRUCT_OFFSET(FenkPathEditorClass, writable_changed), nullptr, nullptr, nullptr,
      G_TYPE_NONE, 0);
}

static void fenk_path_editor_init(FenkPathEditor *editor) {
  FenkHold hold(editor);  // filling it emits on it
  GtkBox *box = GTK_BOX(editor);
  gtk_box_set_spacing(box, 4);
  // The types must stand in the order of the COLUMN_ values. forget_paths is connected before the
  // view or anyone else gets the store, so it runs ahead of their handlers, and a getter called
  // from one of those builds the path afresh.
  editor->store = gtk_list_store_new(N_COLUMNS, G_TYPE_STRING, G_TYPE_BOOLEAN, G_TYPE_STRING);
  // Any change of the list, the editor's or another's through the model.
  for (const char *signal : {"row-changed", "row-inserted", "row-deleted", "rows-reordered"})
    g_signal_connect_object(editor->store, signal, G_CALLBACK(forget_paths), editor,
                            G_CONNECT_SWAPPED);

  GtkWidget *row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 2);
  gtk_box_pack_start(box, row, FALSE, FALSE, 0);
  tool_button(row, "list-add-symbolic", _("Add a folder"), G_CALLBACK(add_clicked), editor);
  editor->remove_button = tool_button(row, "list-remove-symbolic", _("Remove the folder"),
                                      G_CALLBACK(remove_clicked), editor);
  editor->up_button = tool_button(row, "go-up-symbolic", _("Move the folder up"),
                                  G_CALLBACK(up_clicked), editor);
  editor->down_button = tool_button(row, "go-down-symbolic", _("Move the folder down"),
                                    G_CALLBACK(down_clicked), editor);

  GtkWidget *scrolled = gtk_scrolled_window_new(nullptr, nullptr);
  gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scrolled), GTK_POLICY_AUTOMATIC,
                                 GTK_POLICY_AUTOMATIC);
  gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(scrolled), GTK_SHADOW_IN);
  // Keeps the list at least 100 pixels high and leaves the width to the layout.
  gtk_widget_set_size_request(scrolled, -1, 100);
  gtk_box_pack_start(box, scrolled, TRUE, TRUE, 0);
  editor->view = gtk_tree_view_new_with_model(GTK_TREE_MODEL(editor->store));
  gtk_container_add(GTK_CONTAINER(scrolled), editor->view);

  GtkCellRenderer *toggle = gtk_cell_renderer_toggle_new();
  g_signal_connect(toggle, "toggled", G_CALLBACK(writable_toggled), editor);
  gtk_tree_view_insert_column_with_attributes(GTK_TREE_VIEW(editor->view), -1, _("Writable"),
                                              toggle, "active", COLUMN_WRITABLE, nullptr);
  // The view shows and edits COLUMN_SHOWN, while the paths are made from COLUMN_DIRECTORY. The
  // renderer only passes on the typed text; directory_edited decides whether the store takes it.
  GtkCellRenderer *text = gtk_cell_renderer_text_new();
  g_object_set(text, "editable", TRUE, nullptr);
  g_signal_connect(text, "edited", G_CALLBACK(directory_edited), editor);
  gtk_tree_view_insert_column_with_attributes(GTK_TREE_VIEW(editor->view), -1, _("Folder"), text,
                                              "text", COLUMN_SHOWN, nullptr);
  // Connected after the buttons are made, since update_buttons needs all three.
  g_signal_connect(gtk_tree_view_get_selection(GTK_TREE_VIEW(editor->view)), "changed",
                   G_CALLBACK(selection_changed), editor);
  // Nothing is selected yet, so this switches all three off.
  update_buttons(editor);
  gtk_widget_show_all(GTK_WIDGET(editor));
  gtk_widget_hide(GTK_WIDGET(editor));  // children shown, the editor itself as usual
}

// Both arguments may be null: a default chooser title, and an empty list. The directories of path
// start unmarked.
GtkWidget *fenk_path_editor_new(const gchar *title, const gchar *path) {
  return GTK_WIDGET(g_object_new(FENK_TYPE_PATH_EDITOR, "title", title, "path", path, nullptr));
}

// The getters read the store, kept after destroy.
#define CHECK_EDITOR_KEPT(editor, ...) \
  g_return_val_if_fail(G_TYPE_CHECK_INSTANCE_TYPE(editor, FENK_TYPE_PATH_EDITOR), __VA_ARGS__)
// Returns from the function it stands in, so it fits only those that return void, and goes before
// their first use of the editor.
#define CHECK_EDITOR_VOID(editor) \
  FENK_RETURN_IF_DISPOSED(editor, G_TYPE_CHECK_INSTANCE_TYPE(editor, FENK_TYPE_PATH_EDITOR))

// The caller gets a copy to free, so the cached string can be dropped at any change of the list.
// An empty list is cached as "", so it isn't built again at each call.
gchar *fenk_path_editor_get_path(FenkPathEditor *editor) {
  CHECK_EDITOR_KEPT(editor, nullptr);
  if (!editor->path) editor->path = join_dirs(editor_dirs(editor), false);
  return g_strdup(editor->path);
}

void fenk_path_editor_set_path(FenkPathEditor *editor, const gchar *path) {
  CHECK_EDITOR_VOID(editor);
  // The marks are collected by name before the store is cleared, and given back to names that
  // return. With /a marked and /b not, setting "/b:/a:/c" leaves only /a marked. A directory that
  // is left out loses its mark, and comes back later without it.
  std::set<std::string> writable;
  for (const Dir &dir : editor_dirs(editor))
    if (dir.writable) writable.insert(dir.name);
  GtkListStore *store = editor->store;  // held by editor_change
  if (editor_change(editor, [&] {
        gtk_list_store_clear(store);
        for (const std::string &name : split_path(path))
          store_directory(store, nullptr, name.c_str(), writable.count(name) > 0);
      }))
    update_buttons(editor);
}

gchar *fenk_path_editor_get_writable_path(FenkPathEditor *editor) {
  CHECK_EDITOR_KEPT(editor, nullptr);
  if (!editor->writable_path) editor->writable_path = join_dirs(editor_dirs(editor), true);
  return g_strdup(editor->writable_path);
}

// Replaces all the marks and leaves the rows alone: with /a marked and /b not, setting "/b:/x"
// marks /b, unmarks /a and doesn't add /x. The order of the names in path makes no difference.
void fenk_path_editor_set_writable_path(FenkPathEditor *editor, const gchar *path) {
  CHECK_EDITOR_VOID(editor);
  std::vector<std::string> names = split_path(path);
  std::set<std::string> writable(names.begin(), names.end());
  GtkListStore *store = editor->store;  // held by editor_change
  editor_change(editor, [&] {
    // By position, each row looked up afresh: a handler of the store's
    // row-changed may change the list.
    GtkTreeModel *model = GTK_TREE_MODEL(store);
    GtkTreeIter iter;
    for (gint row = 0; gtk_tree_model_iter_nth_child(model, &iter, nullptr, row); row++) {
      gchar *name = nullptr;
      gtk_tree_model_get(model, &iter, COLUMN_DIRECTORY, &name, -1);
      gtk_list_store_set(store, &iter, COLUMN_WRITABLE, name && writable.count(name) > 0, -1);
      g_free(name);
    }
  });
}

// FALSE stands for a directory that is not listed as well as for one without a mark. As the store
// outlives destroy, so does the answer.
gboolean fenk_path_editor_get_dir_writable(FenkPathEditor *editor, const gchar *directory) {
  CHECK_EDITOR_KEPT(editor, FALSE);
  GtkTreeIter iter;
  if (!directory || !find_dir(editor, directory, &iter)) return FALSE;
  gboolean writable = FALSE;
  gtk_tree_model_get(GTK_TREE_MODEL(editor->store), &iter, COLUMN_WRITABLE, &writable, -1);
  return writable;
}

void fenk_path_editor_set_dir_writable(FenkPathEditor *editor, const gchar *directory,
                                       gboolean writable) {
  CHECK_EDITOR_VOID(editor);
  GtkTreeIter iter;
  // A directory that is not in the list is ignored, not added.
  if (!directory || !find_dir(editor, directory, &iter)) return;
  editor_change(editor, [&] {
    // Any value other than zero is stored as TRUE. Setting the mark a row already has writes the
    // row but brings no report, as editor_change finds no difference.
    gtk_list_store_set(editor->store, &iter, COLUMN_WRITABLE, writable != FALSE, -1);
  });
}
