// FenkProcBrowserDialog: lists libfenk's procedure database in a
// FenkBrowser, searches it by name, description or author, and shows the
// details of the selected procedure.
#include "fenkdialogs.h"
#include "fenkintl.h"
#include "fenkprocedures.h"
#include "fenkdisposed.h"
#include "fenkhold.h"

namespace {

// FENK_PROC_SEARCH_BY_NAME has no case of its own: it falls to the default together with any value
// not listed, so an unexpected search type becomes a search by name.
FenkProcMatch match_of(gint search_type) {
  switch (search_type) {
    case FENK_PROC_SEARCH_BY_DESCRIPTION: return FENK_PROC_MATCH_DESCRIPTION;
    case FENK_PROC_SEARCH_BY_AUTHOR: return FENK_PROC_MATCH_AUTHOR;
    default: return FENK_PROC_MATCH_NAME;
  }
}

// With markup set, text goes to Pango as it is, so the caller must have escaped it, as heading and
// details_of do through g_markup_printf_escaped. Plain text needs no escaping, and a null one
// becomes an empty label, so optional fields of a procedure can be passed straight in.
GtkWidget *wrapped_label(const gchar *text, gboolean markup = FALSE) {
  GtkWidget *label = gtk_label_new(nullptr);
  if (markup)
    gtk_label_set_markup(GTK_LABEL(label), text);
  else
    gtk_label_set_text(GTK_LABEL(label), text ? text : "");
  gtk_label_set_xalign(GTK_LABEL(label), 0.0);
  gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
  gtk_label_set_selectable(GTK_LABEL(label), TRUE);
  return label;
}

GtkWidget *heading(const gchar *text) {
  // Escaping while formatting keeps a "&" or "<" in a translated heading from being parsed as
  // markup.
  gchar *markup = g_markup_printf_escaped("<b>%s</b>", text);
  GtkWidget *label = wrapped_label(markup, TRUE);
  g_free(markup);
  return label;
}

// One row per parameter: type, name, description.
GtkWidget *param_grid(const FenkParamDef *params, gint n) {
  GtkWidget *grid = gtk_grid_new();
  gtk_grid_set_column_spacing(GTK_GRID(grid), 8);
  gtk_grid_set_row_spacing(GTK_GRID(grid), 2);
  for (gint i = 0; i < n; i++) {
    // Parameter i takes grid row i, with its name in column 0, its type in column 1 and its
    // description in column 2.
    gtk_grid_attach(GTK_GRID(grid), wrapped_label(params[i].name), 0, i, 1, 1);
    gtk_grid_attach(GTK_GRID(grid), wrapped_label(fenk_param_type_name(params[i].type)), 1, i,
                    1, 1);
    GtkWidget *description = wrapped_label(params[i].description);
    // The description column takes the spare width, so names and types stay narrow and long
    // descriptions have room to wrap.
    gtk_widget_set_hexpand(description, TRUE);
    gtk_grid_attach(GTK_GRID(grid), description, 2, i, 1, 1);
  }
  return grid;
}

GtkWidget *details_of(const FenkProcedure *proc) {
  GtkWidget *box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 6);
  gchar *title = g_markup_printf_escaped("<big><b>%s</b></big>", proc->name);
  gtk_box_pack_start(GTK_BOX(box), wrapped_label(title, TRUE), FALSE, FALSE, 0);
  g_free(title);
  gtk_box_pack_start(GTK_BOX(box), wrapped_label(proc->blurb), FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(box), wrapped_label(proc->help), FALSE, FALSE, 0);

  gtk_box_pack_start(GTK_BOX(box), heading(_("Parameters")), FALSE, FALSE, 0);
  // An empty list shows "(none)" under its heading instead of an empty grid, so a procedure
  // without parameters or return values still reads as complete.
  if (proc->n_params > 0)
    gtk_box_pack_start(GTK_BOX(box), param_grid(proc->params, proc->n_params), FALSE, FALSE, 0);
  else
    gtk_box_pack_start(GTK_BOX(box), wrapped_label(_("(none)")), FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(box), heading(_("Return values")), FALSE, FALSE, 0);
  if (proc->n_return_vals > 0)
    gtk_box_pack_start(GTK_BOX(box), param_grid(proc->return_vals, proc->n_return_vals), FALSE,
                       FALSE, 0);
  else
    gtk_box_pack_start(GTK_BOX(box), wrapped_label(_("(none)")), FALSE, FALSE, 0);

  gtk_box_pack_start(GTK_BOX(box), heading(_("Additional information")), FALSE, FALSE, 0);
  // The keys are only marked with N_ here and translated by _() when the row is built. The type
  // name is translated at once, while the other values are shown as the procedure gives them.
  struct { const gchar *key, *value; } facts[] = {
      {N_("Type"), _(fenk_proc_type_name(proc->type))},
      {N_("Author"), proc->author},
      {N_("Copyright"), proc->copyright},
      {N_("Date"), proc->date},
      {N_("Menu"), proc->menu_path},
  };
  GtkWidget *grid = gtk_grid_new();
  gtk_grid_set_column_spacing(GTK_GRID(grid), 8);
  gint row = 0;
  for (const auto &fact : facts) {
    if (!fact.value) continue;
    gtk_grid_attach(GTK_GRID(grid), wrapped_label(_(fact.key)), 0, row, 1, 1);
    gtk_grid_attach(GTK_GRID(grid), wrapped_label(fact.value), 1, row, 1, 1);
    row++;
  }
  gtk_box_pack_start(GTK_BOX(box), grid, FALSE, FALSE, 0);
  gtk_widget_show_all(box);
  return box;
}

void on_search(FenkBrowser *browser, const gchar *text, gint search_type, gpointer) {
  gint n = 0;
  // Spaces typed or pasted around the words are no part of what is sought.
  gchar *sought = g_strstrip(g_strdup(text ? text : ""));
  // n stays 0 unless the search sets it, so both the loop and the choice of message below work for
  // an empty result.
  const FenkProcedure **found = fenk_procedures_search(sought, match_of(search_type), &n);
  g_free(sought);
  fenk_browser_clear_results(browser);
  for (gint i = 0; i < n; i++) fenk_browser_append_result(browser, found[i]->name, found[i]->blurb);
  // Frees the array alone; the procedures it points to are not released here.
  g_free(found);
  fenk_browser_show_message(browser, n > 0 ? _("Select a procedure to see its details.")
                                           : _("No procedure matches the search."));
}

// Runs on every change of the browser's "selected" property, including a change to no selection.
// The name is a copy to be freed, needed just for the lookup.
void on_selected(GObject *object, GParamSpec *, gpointer) {
  FenkBrowser *browser = FENK_BROWSER(object);
  gchar *name = fenk_browser_get_selected(browser);
  const FenkProcedure *proc = fenk_procedures_lookup(name);
  g_free(name);
  if (proc)
    fenk_browser_set_widget(browser, details_of(proc));
  else if (gtk_tree_model_iter_n_children(GTK_TREE_MODEL(browser->results), nullptr) > 0)
    fenk_browser_show_message(browser, _("Select a procedure to see its details."));
}

}  // namespace

G_DEFINE_TYPE(FenkProcBrowserDialog, fenk_proc_browser_dialog, FENK_TYPE_DIALOG)

static void fenk_proc_browser_dialog_init(FenkProcBrowserDialog *dialog) {
  gtk_window_set_default_size(GTK_WINDOW(dialog), 640, 420);
  // The dialog's own reference: sunk before its search types emit "search",
  // and kept after destroy for what the browser had selected.
  dialog->browser = GTK_WIDGET(g_object_ref_sink(fenk_browser_new()));
  FenkBrowser *browser = FENK_BROWSER(dialog->browser);
  // Pairs of label and search type, ended by nullptr. The number given here is what on_search
  // receives as search_type and match_of translates, so a new kind of search needs a pair here and
  // a case there.
  fenk_browser_add_search_types(browser, _("by name"), FENK_PROC_SEARCH_BY_NAME, _("by description"),
                                FENK_PROC_SEARCH_BY_DESCRIPTION, _("by author"),
                                FENK_PROC_SEARCH_BY_AUTHOR, nullptr);
  gtk_paned_set_position(GTK_PANED(browser), 260);
  g_signal_connect(browser, "search", G_CALLBACK(on_search), nullptr);
  g_signal_connect(browser, "notify::selected", G_CALLBACK(on_selected), nullptr);
  GtkWidget *content = gtk_dialog_get_content_area(GTK_DIALOG(dialog));
  gtk_box_pack_start(GTK_BOX(content), dialog->browser, TRUE, TRUE, 0);
  gtk_widget_show(dialog->browser);
}

// The browser is released in finalize, not in dispose: dispose runs when the dialog is destroyed,
// and fenk_proc_browser_dialog_get_selected must still find the browser after that while someone
// holds the dialog.
static void fenk_proc_browser_dialog_finalize(GObject *object) {
  g_clear_object(&FENK_PROC_BROWSER_DIALOG(object)->browser);
  G_OBJECT_CLASS(fenk_proc_browser_dialog_parent_class)->finalize(object);
}

static void fenk_proc_browser_dialog_class_init(FenkProcBrowserDialogClass *klass) {
  G_OBJECT_CLASS(klass)->finalize = fenk_proc_browser_dialog_finalize;
}

GtkWidget *fenk_proc_browser_dialog_new(const gchar *title, const gchar *role,
                                        FenkHelpFunc help_func, const gchar *help_id) {
  // Registered before g_object_new, because the "help-func" property receives the function as a
  // bare pointer.
  if (help_func) fenk_dialog_register_help_func(help_func);  // the caller's own code
  return GTK_WIDGET(g_object_new(FENK_TYPE_PROC_BROWSER_DIALOG, "title", title, "role", role,
                                 "help-func", reinterpret_cast<gpointer>(help_func), "help-id",
                                 help_id, nullptr));
}

// The caller owns the returned string and frees it with g_free, as on_selected does with the
// result of the same browser call.
gchar *fenk_proc_browser_dialog_get_selected(FenkProcBrowserDialog *dialog) {
  g_return_val_if_fail(FENK_IS_PROC_BROWSER_DIALOG(dialog), nullptr);
  return fenk_browser_get_selected(FENK_BROWSER(dialog->browser));
}
