/* The plug-in dialog, the browser pane and the procedure browser dialog.
 *
 * FenkDialog, FenkBrowser and fenk_standard_help_func live in
 * libfenkwidgets; FenkProcBrowserDialog and the window helpers in libfenkui. */
#ifndef FENK_DIALOGS_H
#define FENK_DIALOGS_H

#include <gtk/gtk.h>

G_BEGIN_DECLS

/* ------------------------------------------------------------ FenkDialog */

/* Called when the user asks for help (the Help button or F1) with the
 * dialog's help ID (may be NULL) and the dialog itself as help_data. */
typedef void (*FenkHelpFunc)(const gchar *help_id, gpointer help_data);

/* The GValue type of "help-func": a help function's address, copied as is.
 * The dialog accepts only fenk_standard_help_func, the functions given to
 * fenk_dialog_new and fenk_proc_browser_dialog_new, and those registered
 * with fenk_dialog_register_help_func; any other value is refused with a
 * critical and leaves the dialog without a help function. The property is
 * write-only. */
typedef struct _FenkHelpFuncValue FenkHelpFuncValue;
#define FENK_TYPE_HELP_FUNC (fenk_help_func_get_type())
GType fenk_help_func_get_type(void);
void fenk_dialog_register_help_func(FenkHelpFunc func);

#define FENK_TYPE_DIALOG (fenk_dialog_get_type())
#define FENK_DIALOG(obj) (G_TYPE_CHECK_INSTANCE_CAST((obj), FENK_TYPE_DIALOG, FenkDialog))
#define FENK_IS_DIALOG(obj) (G_TYPE_CHECK_INSTANCE_TYPE((obj), FENK_TYPE_DIALOG))

typedef struct _FenkDialog {
  GtkDialog parent_instance;
  FenkHelpFunc help_func; /* "help-func", construct only, write-only */
  gchar *help_id;         /* "help-id", construct only */
  GtkWidget *help_button; /* in the action area while there is a help function */
} FenkDialog;

typedef struct _FenkDialogClass {
  GtkDialogClass parent_class;
} FenkDialogClass;

GType fenk_dialog_get_type(void);
/* A dialog with title, role, help function and help ID (both may be NULL). */
GtkWidget *fenk_dialog_new(const gchar *title, const gchar *role, FenkHelpFunc help_func,
                           const gchar *help_id);
/* Appends a response button (mnemonics allowed) and returns it. */
GtkWidget *fenk_dialog_add_button(FenkDialog *dialog, const gchar *button_text, gint response_id);
/* Shows the dialog and runs it until a response; GTK_RESPONSE_NONE when it
 * is destroyed while running. */
gint fenk_dialog_run(FenkDialog *dialog);
/* Calls the dialog's help function, if it has one. */
void fenk_dialog_show_help(FenkDialog *dialog);

/* The help function of dialogs that have none of their own: shows the help
 * ID in a message window. It never runs or opens anything named by the ID. */
void fenk_standard_help_func(const gchar *help_id, gpointer help_data);

/* ----------------------------------------------------------- FenkBrowser */

#define FENK_TYPE_BROWSER (fenk_browser_get_type())
#define FENK_BROWSER(obj) (G_TYPE_CHECK_INSTANCE_CAST((obj), FENK_TYPE_BROWSER, FenkBrowser))
#define FENK_IS_BROWSER(obj) (G_TYPE_CHECK_INSTANCE_TYPE((obj), FENK_TYPE_BROWSER))

/* Columns of the result list. */
enum {
  FENK_BROWSER_COLUMN_NAME,        /* gchararray */
  FENK_BROWSER_COLUMN_DESCRIPTION, /* gchararray */
  FENK_BROWSER_N_COLUMNS
};

/* A paned search pane: on the left a search entry, a search-type chooser
 * (shown once it has types), the result count and the result list; on the
 * right a slot for one widget or a message. Typing or choosing another
 * search type emits "search" (text, search type ID). The result list is the
 * property "model" (a GtkListStore with the columns above); the name of the
 * selected result is the read-only property "selected". */
typedef struct _FenkBrowser {
  GtkHPaned parent_instance;
  GtkWidget *left_vbox;
  GtkWidget *search_entry;
  GtkWidget *search_type_combo; /* GtkComboBox over search_types */
  GtkListStore *search_types;   /* label (gchararray), ID (gint) */
  GtkWidget *count_label;
  GtkListStore *results;
  GtkWidget *result_view;
  GtkWidget *right_vbox;   /* holds right_widget */
  GtkWidget *right_widget; /* the widget of set_widget or the message label */
  GtkWidget *message_label;
} FenkBrowser;

typedef struct _FenkBrowserClass {
  GtkHPanedClass parent_class;
  void (*search)(FenkBrowser *browser, const gchar *text, gint search_type);
} FenkBrowserClass;

GType fenk_browser_get_type(void);
GtkWidget *fenk_browser_new(void);
/* Pairs of label and ID, ended by NULL; the first type added becomes active. */
void fenk_browser_add_search_types(FenkBrowser *browser, const gchar *first_type_label,
                                   gint first_type_id, ...) G_GNUC_NULL_TERMINATED;
/* Shows widget (NULL: nothing) in the right pane, replacing what was there;
 * refuses a widget with a parent, a toplevel, and the browser itself or a
 * widget that holds it. */
void fenk_browser_set_widget(FenkBrowser *browser, GtkWidget *widget);
/* Shows a message in the right pane, replacing what was there. */
void fenk_browser_show_message(FenkBrowser *browser, const gchar *message);
/* Result list helpers. */
void fenk_browser_clear_results(FenkBrowser *browser);
void fenk_browser_append_result(FenkBrowser *browser, const gchar *name,
                                const gchar *description);
/* The name of the selected result, newly allocated (g_free), or NULL. */
gchar *fenk_browser_get_selected(FenkBrowser *browser);
/* The text of the search entry (kept by the browser: not to be freed) and
 * the active search type (0 with none). */
const gchar *fenk_browser_get_search_text(FenkBrowser *browser);
gint fenk_browser_get_search_type(FenkBrowser *browser);

/* ---------------------------------------------- FenkProcBrowserDialog */

#define FENK_TYPE_PROC_BROWSER_DIALOG (fenk_proc_browser_dialog_get_type())
#define FENK_PROC_BROWSER_DIALOG(obj) \
  (G_TYPE_CHECK_INSTANCE_CAST((obj), FENK_TYPE_PROC_BROWSER_DIALOG, FenkProcBrowserDialog))
#define FENK_IS_PROC_BROWSER_DIALOG(obj) \
  (G_TYPE_CHECK_INSTANCE_TYPE((obj), FENK_TYPE_PROC_BROWSER_DIALOG))

/* Search types of the procedure browser. */
enum {
  FENK_PROC_SEARCH_BY_NAME = 0,
  FENK_PROC_SEARCH_BY_DESCRIPTION = 1,
  FENK_PROC_SEARCH_BY_AUTHOR = 2
};

/* A dialog listing libfenk's procedure database. Nothing is listed until the
 * first "search" on browser (the empty text lists every procedure). */
typedef struct _FenkProcBrowserDialog {
  FenkDialog parent_instance;
  GtkWidget *browser; /* FenkBrowser: the first member after the dialog part */
} FenkProcBrowserDialog;

typedef struct _FenkProcBrowserDialogClass {
  FenkDialogClass parent_class;
} FenkProcBrowserDialogClass;

GType fenk_proc_browser_dialog_get_type(void);
GtkWidget *fenk_proc_browser_dialog_new(const gchar *title, const gchar *role,
                                        FenkHelpFunc help_func, const gchar *help_id);
/* The name of the selected procedure, newly allocated (g_free), or NULL. */
gchar *fenk_proc_browser_dialog_get_selected(FenkProcBrowserDialog *dialog);

/* -------------------------------------------------------------- windows */

/* The editor's main window, if the host has one (NULL otherwise). Held
 * weakly: a destroyed window is forgotten. */
void fenk_window_set_main(GtkWindow *window);
GtkWindow *fenk_window_get_main(void);
/* Makes window transient for the editor's main window; does nothing when
 * there is none (or window is that window). */
void fenk_window_set_transient(GtkWindow *window);

G_END_DECLS

#endif
