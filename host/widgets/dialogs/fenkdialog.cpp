// FenkDialog: a GtkDialog with a help function. The Help button and the F1
// key call it with the dialog's help ID and the dialog; they are no
// response, so a running dialog goes on running.
#include "fenkdialogs.h"
#include "fenkintl.h"
#include "fenkdisposed.h"
#include "fenkhold.h"

#include <set>

namespace {

enum { PROP_0, PROP_HELP_FUNC, PROP_HELP_ID };

// The help functions that "help-func" accepts. A property can be set by
// anyone who can name it, so the value is only ever compared with these
// and called once found: an unknown address is never jumped to.
std::set<FenkHelpFunc> &known_help_funcs() {
  static std::set<FenkHelpFunc> funcs{fenk_standard_help_func};
  return funcs;
}

bool help_func_known(FenkHelpFunc func) {
  return known_help_funcs().count(func) != 0;
}

// A help function travels in a GValue as its address: nothing to copy.
gpointer help_func_copy(gpointer func) { return func; }
void help_func_free(gpointer) {}

void on_help_clicked(GtkButton *, gpointer dialog) {
  fenk_dialog_show_help(FENK_DIALOG(dialog));
}

}  // namespace

G_DEFINE_BOXED_TYPE(FenkHelpFuncValue, fenk_help_func, help_func_copy, help_func_free)

void fenk_dialog_register_help_func(FenkHelpFunc func) {
  g_return_if_fail(func != nullptr);
  known_help_funcs().insert(func);
}

G_DEFINE_TYPE(FenkDialog, fenk_dialog, GTK_TYPE_DIALOG)

static void fenk_dialog_init(FenkDialog *) {}

static void fenk_dialog_constructed(GObject *object) {
  G_OBJECT_CLASS(fenk_dialog_parent_class)->constructed(object);
  FenkDialog *dialog = FENK_DIALOG(object);
  // A help ID alone (a UI file cannot give a function) asks for the
  // standard help, as the constructor gives it.
  if (!dialog->help_func && dialog->help_id) dialog->help_func = fenk_standard_help_func;
  // Without a help ID the standard help has nothing to show: no Help
  // button and no F1, rather than a button that says "(none)".
  if (dialog->help_func == fenk_standard_help_func && !dialog->help_id) dialog->help_func = nullptr;
  if (!dialog->help_func) return;
  GtkWidget *area = gtk_dialog_get_action_area(GTK_DIALOG(dialog));
  dialog->help_button = gtk_button_new_with_mnemonic(_("_Help"));
  gtk_widget_set_name(dialog->help_button, "fenk-dialog-help");
  gtk_box_pack_end(GTK_BOX(area), dialog->help_button, FALSE, TRUE, 0);
  // Kept apart from the response buttons, at the far side of the row.
  gtk_button_box_set_child_secondary(GTK_BUTTON_BOX(area), dialog->help_button, TRUE);
  g_signal_connect(dialog->help_button, "clicked", G_CALLBACK(on_help_clicked), dialog);
  gtk_widget_show(dialog->help_button);
}

static void fenk_dialog_finalize(GObject *object) {
  g_free(FENK_DIALOG(object)->help_id);
  G_OBJECT_CLASS(fenk_dialog_parent_class)->finalize(object);
}

static void fenk_dialog_set_property(GObject *object, guint id, const GValue *value,
                                     GParamSpec *pspec) {
  FenkDialog *dialog = FENK_DIALOG(object);
  switch (id) {
    case PROP_HELP_FUNC: {
      auto func = reinterpret_cast<FenkHelpFunc>(g_value_get_boxed(value));
      if (func && !help_func_known(func)) {
        g_critical("FenkDialog: help-func %p is no registered help function; the dialog gets none",
                   reinterpret_cast<gpointer>(func));
        func = nullptr;
      }
      dialog->help_func = func;
      break;
    }
    case PROP_HELP_ID:
      g_free(dialog->help_id);
      dialog->help_id = g_value_dup_string(value);
      break;
    default:
      G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec);
  }
}

static void fenk_dialog_get_property(GObject *object, guint id, GValue *value,
                                     GParamSpec *pspec) {
  FenkDialog *dialog = FENK_DIALOG(object);
  switch (id) {
    case PROP_HELP_ID:
      g_value_set_string(value, dialog->help_id);
      break;
    default:
      G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec);
  }
}

static gboolean fenk_dialog_key_press(GtkWidget *widget, GdkEventKey *event) {
  FenkDialog *dialog = FENK_DIALOG(widget);
  if (dialog->help_func && (event->keyval == GDK_KEY_F1 || event->keyval == GDK_KEY_KP_F1) &&
      !(event->state & gtk_accelerator_get_default_mod_mask())) {
    fenk_dialog_show_help(dialog);
    return TRUE;
  }
  return GTK_WIDGET_CLASS(fenk_dialog_parent_class)->key_press_event(widget, event);
}

static void fenk_dialog_dispose(GObject *object) {
  fenk_object_mark_disposed(object);  // its children go with the chain-up
  G_OBJECT_CLASS(fenk_dialog_parent_class)->dispose(object);
}

static void fenk_dialog_class_init(FenkDialogClass *klass) {
  G_OBJECT_CLASS(klass)->dispose = fenk_dialog_dispose;
  GObjectClass *object_class = G_OBJECT_CLASS(klass);
  object_class->constructed = fenk_dialog_constructed;
  object_class->finalize = fenk_dialog_finalize;
  object_class->set_property = fenk_dialog_set_property;
  object_class->get_property = fenk_dialog_get_property;
  GTK_WIDGET_CLASS(klass)->key_press_event = fenk_dialog_key_press;

  const auto flags = static_cast<GParamFlags>(G_PARAM_READWRITE | G_PARAM_CONSTRUCT_ONLY |
                                              G_PARAM_STATIC_STRINGS);
  // Write-only: reading it back would hand out a code address.
  g_object_class_install_property(
      object_class, PROP_HELP_FUNC,
      g_param_spec_boxed("help-func", "Help function",
                         "Called with the help ID and the dialog when help is asked for",
                         FENK_TYPE_HELP_FUNC,
                         static_cast<GParamFlags>(G_PARAM_WRITABLE | G_PARAM_CONSTRUCT_ONLY |
                                                  G_PARAM_STATIC_STRINGS)));
  g_object_class_install_property(
      object_class, PROP_HELP_ID,
      g_param_spec_string("help-id", "Help ID", "The help ID handed to the help function",
                          nullptr, flags));
}

GtkWidget *fenk_dialog_new(const gchar *title, const gchar *role, FenkHelpFunc help_func,
                           const gchar *help_id) {
  if (help_func) fenk_dialog_register_help_func(help_func);  // the caller's own code
  return GTK_WIDGET(g_object_new(FENK_TYPE_DIALOG, "title", title, "role", role, "help-func",
                                 reinterpret_cast<gpointer>(help_func), "help-id", help_id,
                                 nullptr));
}

GtkWidget *fenk_dialog_add_button(FenkDialog *dialog, const gchar *button_text,
                                  gint response_id) {
  FENK_RETURN_VAL_IF_DISPOSED(dialog, FENK_IS_DIALOG(dialog), nullptr);
  g_return_val_if_fail(button_text != nullptr, nullptr);
  return gtk_dialog_add_button(GTK_DIALOG(dialog), button_text, response_id);
}

gint fenk_dialog_run(FenkDialog *dialog) {
  FENK_RETURN_VAL_IF_DISPOSED(dialog, FENK_IS_DIALOG(dialog), GTK_RESPONSE_NONE);
  return gtk_dialog_run(GTK_DIALOG(dialog));
}

void fenk_dialog_show_help(FenkDialog *dialog) {
  FENK_RETURN_IF_DISPOSED(dialog, FENK_IS_DIALOG(dialog));
  if (!dialog->help_func) return;
  // The help function may destroy the dialog: held across the call.
  FenkHold hold(dialog);
  dialog->help_func(dialog->help_id, dialog);
}

// The ID is only ever shown as text: it names no file, URI or command here.
void fenk_standard_help_func(const gchar *help_id, gpointer help_data) {
  GtkWindow *parent = nullptr;
  if (help_data && GTK_IS_WIDGET(help_data)) {
    GtkWidget *toplevel = gtk_widget_get_toplevel(GTK_WIDGET(help_data));
    if (GTK_IS_WINDOW(toplevel)) parent = GTK_WINDOW(toplevel);
  }
  GtkWidget *message = gtk_message_dialog_new(parent, GTK_DIALOG_DESTROY_WITH_PARENT,
                                              GTK_MESSAGE_INFO, GTK_BUTTONS_CLOSE, "%s",
                                              _("No help browser is available."));
  gchar *valid = g_utf8_make_valid(help_id ? help_id : "(none)", -1);
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(message), _("Help ID: %s"), valid);
  g_free(valid);
  gtk_window_set_title(GTK_WINDOW(message), _("Help"));
  gtk_widget_set_name(message, "fenk-standard-help");
  g_signal_connect(message, "response", G_CALLBACK(gtk_widget_destroy), nullptr);
  gtk_widget_show(message);
}
