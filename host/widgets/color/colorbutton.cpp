// FenkColorButton: a button showing its colour in a colour area; a click
// opens a colour selection dialog. With continuous update the button follows
// every change in the dialog, otherwise only OK sets the colour. A colour
// dropped anywhere on the button becomes its colour.
#include "fenkcolorselect.h"
#include "fenkcolorvalue.h"
#include "fenkdisposed.h"
#include "fenkaccessible.h"
#include "fenkintl.h"
#include "fenkhold.h"

namespace {

// Property id 0 is reserved by GObject, so PROP_0 only takes up that value and the real ids start
// at 1.
enum { PROP_0, PROP_TITLE, PROP_TYPE, PROP_COLOR, PROP_CONTINUOUS_UPDATE };
enum { COLOR_CHANGED, N_SIGNALS };
// Filled once in class_init, before an instance can emit.
guint signals[N_SIGNALS];

// GTK's own response ids are negative, so a positive id cannot clash with them.
enum { RESPONSE_RESET = 1 };

}  // namespace

G_DEFINE_TYPE(FenkColorButton, fenk_color_button, FENK_TYPE_BUTTON)

static FenkColorArea *button_area(FenkColorButton *button) {
  return FENK_COLOR_AREA(button->color_area);
}

// The area emits while only the button's container may hold the button: a
// "notify::color" handler may destroy it or drop its last reference.
static void on_area_color_changed(FenkColorArea *, FenkColorButton *button) {
  FenkHold hold(button);
  // The accessible text is refreshed before the handlers below run. Inside g_object_set the
  // notification queue is frozen, so there the "color" notify goes out after the color-changed
  // emission and merges with the one from the set itself.
  fenk_accessible_text_changed(GTK_WIDGET(button));
  g_object_notify(G_OBJECT(button), "color");
  // The hold keeps the memory valid, but a button destroyed by a notify handler emits nothing
  // more.
  if (fenk_object_is_disposed(button)) return;
  g_signal_emit(button, signals[COLOR_CHANGED], 0);
}

static void on_selection_color_changed(FenkColorSelection *selection, FenkColorButton *button) {
  // The flag is read at each change, so switching continuous update while the dialog is open takes
  // effect from the next change on.
  if (!button->continuous_update) return;
  FenkRGB color;
  fenk_color_selection_get_color(selection, &color);
  fenk_color_button_set_color(button, &color);
}

static void on_dialog_response(GtkDialog *dialog, gint response, FenkColorButton *button) {
  auto *selection = FENK_COLOR_SELECTION(button->selection);
  FenkRGB color;
  switch (response) {
    case RESPONSE_RESET:
      fenk_color_selection_reset(selection);
      // Returning here skips both the set and the hide: a reset leaves the dialog open for a
      // further choice.
      return;
    case GTK_RESPONSE_OK:
      fenk_color_selection_get_color(selection, &color);
      break;
    default:  // cancel or closed: undo what continuous update has shown
      fenk_color_selection_get_old_color(selection, &color);
      break;
  }
  fenk_color_button_set_color(button, &color);
  gtk_widget_hide(GTK_WIDGET(dialog));
}

// The dialog goes with its transient parent: forget it then.
static void on_dialog_destroy(GtkWidget *dialog, FenkColorButton *button) {
  // Dispose clears button->dialog before it destroys the dialog, so this returns early then. The
  // fields are cleared here only when something else destroys the dialog, and the next click
  // builds a new one.
  if (button->dialog != dialog) return;
  button->dialog = button->selection = nullptr;
}

static void fenk_color_button_open_dialog(FenkColorButton *button) {
  // The dialog is built on the first click and afterwards only hidden and shown again.
  // button->dialog and button->selection are set and cleared together, so testing one is enough.
  if (!button->dialog) {
    GtkWidget *toplevel = gtk_widget_get_toplevel(GTK_WIDGET(button));
    // For a button that is not inside a window, gtk_widget_get_toplevel gives the topmost ancestor
    // or the button itself. The dialog then has no parent to be destroyed with, and dispose takes
    // it down.
    GtkWindow *parent = GTK_IS_WINDOW(toplevel) ? GTK_WINDOW(toplevel) : nullptr;
    button->dialog = gtk_dialog_new_with_buttons(
        button->title ? button->title : "", parent, GTK_DIALOG_DESTROY_WITH_PARENT, _("_Reset"),
        RESPONSE_RESET, _("_Cancel"), GTK_RESPONSE_CANCEL, _("_OK"), GTK_RESPONSE_OK, nullptr);
    gtk_dialog_set_default_response(GTK_DIALOG(button->dialog), GTK_RESPONSE_OK);
    button->selection = fenk_color_selection_new();
    gtk_container_set_border_width(GTK_CONTAINER(button->selection), 6);
    gtk_box_pack_start(GTK_BOX(gtk_dialog_get_content_area(GTK_DIALOG(button->dialog))),
                       button->selection, TRUE, TRUE, 0);
    gtk_widget_show_all(button->selection);
    // The button is passed as a plain pointer with no reference. This holds because dispose
    // destroys the dialog, and these handlers with it, before the button's memory goes.
    g_signal_connect(button->selection, "color-changed", G_CALLBACK(on_selection_color_changed),
                     button);
    g_signal_connect(button->dialog, "response", G_CALLBACK(on_dialog_response), button);
    // The handler returns TRUE, which stops GTK's default of destroying a closed window, so the
    // dialog can be used again.
    g_signal_connect(button->dialog, "delete-event", G_CALLBACK(gtk_widget_hide_on_delete),
                     nullptr);
    g_signal_connect(button->dialog, "destroy", G_CALLBACK(on_dialog_destroy), button);
  }
  auto *selection = FENK_COLOR_SELECTION(button->selection);
  FenkRGB color;
  fenk_color_button_get_color(button, &color);
  fenk_color_selection_set_show_alpha(selection, fenk_color_button_has_alpha(button));
  // The old colour is set anew at every click, also on a reused dialog: it is what
  // on_dialog_response reads back on cancel. If it were left out, cancel would return a colour
  // from an earlier opening.
  fenk_color_selection_set_old_color(selection, &color);
  fenk_color_selection_set_color(selection, &color);
  gtk_window_present(GTK_WINDOW(button->dialog));
}

// This overrides the class handler of "clicked", which GTK runs before the connected handlers, so
// the dialog is already presented when those are called.
static void fenk_color_button_clicked(GtkButton *gtk_button) {
  fenk_color_button_open_dialog(FENK_COLOR_BUTTON(gtk_button));
  if (GTK_BUTTON_CLASS(fenk_color_button_parent_class)->clicked)
    GTK_BUTTON_CLASS(fenk_color_button_parent_class)->clicked(gtk_button);
}

static void fenk_color_button_set_property(GObject *object, guint id, const GValue *value,
                                           GParamSpec *pspec) {
  FenkColorButton *button = FENK_COLOR_BUTTON(object);
  switch (id) {
    case PROP_TITLE:
      g_free(button->title);
      // The value is copied, and a null title stays null. The dialog and the accessible name each
      // treat null like an empty title.
      button->title = g_value_dup_string(value);
      fenk_accessible_text_changed(GTK_WIDGET(button));
      if (button->dialog) gtk_window_set_title(GTK_WINDOW(button->dialog), button->title ? button->title : "");
      break;
    case PROP_TYPE:
      fenk_color_button_set_type(button, static_cast<FenkColorAreaType>(g_value_get_enum(value)));
      break;
    case PROP_COLOR:
      // A null colour is passed over and the present one stays, since the setter requires a
      // colour.
      if (auto *color = static_cast<const FenkRGB *>(g_value_get_boxed(value)))
        fenk_color_button_set_color(button, color);
      break;
    case PROP_CONTINUOUS_UPDATE:
      fenk_color_button_set_update(button, g_value_get_boolean(value));
      break;
    default:
      G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec);
  }
}

static void fenk_color_button_get_property(GObject *object, guint id, GValue *value,
                                           GParamSpec *pspec) {
  FenkColorButton *button = FENK_COLOR_BUTTON(object);
  switch (id) {
    case PROP_TITLE: g_value_set_string(value, button->title); break;
    case PROP_TYPE: g_value_set_enum(value, button_area(button)->type); break;
    case PROP_COLOR: {
      // g_value_set_boxed copies the colour, so a local is enough.
      FenkRGB color = {};
      fenk_color_button_get_color(button, &color);
      g_value_set_boxed(value, &color);
      break;
    }
    case PROP_CONTINUOUS_UPDATE: g_value_set_boolean(value, button->continuous_update); break;
    default: G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec);
  }
}

// Dispose may run more than once; with the dialog pointer cleared, a second run skips the destroy.
static void fenk_color_button_dispose(GObject *object) {
  FenkColorButton *button = FENK_COLOR_BUTTON(object);
  if (button->dialog) {
    GtkWidget *dialog = button->dialog;
    button->dialog = button->selection = nullptr;
    gtk_widget_destroy(dialog);
  }
  // Marked before the chain-up, so that whatever the children emit while they are destroyed finds
  // the button disposed: on_area_color_changed then stops before its signal, and the accessible
  // description is null.
  fenk_object_mark_disposed(object);  // its children go with the chain-up
  G_OBJECT_CLASS(fenk_color_button_parent_class)->dispose(object);
}

// The title and the area are released here rather than in dispose, because the getters and the
// accessible name still read them on a destroyed button.
static void fenk_color_button_finalize(GObject *object) {
  g_free(FENK_COLOR_BUTTON(object)->title);
  g_clear_object(&FENK_COLOR_BUTTON(object)->color_area);
  G_OBJECT_CLASS(fenk_color_button_parent_class)->finalize(object);
}


static gchar *color_button_accessible_description(GtkWidget *widget) {
  FenkColorButton *button = FENK_COLOR_BUTTON(widget);
  // The colour area goes with the button's children at dispose.
  if (!button->color_area || fenk_object_is_disposed(button)) return nullptr;
  FenkColorArea *area = button_area(button);
  return fenk_accessible_describe_color(area->color.r, area->color.g, area->color.b,
                                        area->color.a, area->type != FENK_COLOR_AREA_FLAT);
}

// Named by its title ("Foreground"), described by its colour; named by
// the colour when it has no title.
static gchar *color_button_accessible_name(GtkWidget *widget) {
  FenkColorButton *button = FENK_COLOR_BUTTON(widget);
  // An empty title counts as none. The title outlives dispose, so a titled button keeps its name
  // after destroy, while an untitled one then has none.
  if (button->title && *button->title) return g_strdup(button->title);
  return color_button_accessible_description(widget);
}

// Static, as the class is given its address and not a local copy.
static const FenkAccessibleHooks color_button_accessible_hooks = {
    gtk_button_accessible_get_type, ATK_ROLE_PUSH_BUTTON, color_button_accessible_name,
    color_button_accessible_description, nullptr, nullptr, 0, nullptr, nullptr, FALSE};

static void fenk_color_button_class_init(FenkColorButtonClass *klass) {
  GObjectClass *object_class = G_OBJECT_CLASS(klass);
  object_class->set_property = fenk_color_button_set_property;
  object_class->get_property = fenk_color_button_get_property;
  object_class->dispose = fenk_color_button_dispose;
  object_class->finalize = fenk_color_button_finalize;
  GTK_BUTTON_CLASS(klass)->clicked = fenk_color_button_clicked;

  // Without G_PARAM_EXPLICIT_NOTIFY, g_object_set notifies even when the value is unchanged; the
  // type and update setters called directly notify only on a change.
  const auto flags = static_cast<GParamFlags>(G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS);
  g_object_class_install_property(
      object_class, PROP_TITLE,
      g_param_spec_string("title", "Title", "Title of the selection dialog", nullptr, flags));
  g_object_class_install_property(
      object_class, PROP_TYPE,
      g_param_spec_enum("type", "Type", "How alpha is shown", FENK_TYPE_COLOR_AREA_TYPE,
                        FENK_COLOR_AREA_FLAT, flags));
  g_object_class_install_property(
      object_class, PROP_COLOR,
      g_param_spec_boxed("color", "Color", "The button's colour", FENK_TYPE_RGB, flags));
  g_object_class_install_property(
      object_class, PROP_CONTINUOUS_UPDATE,
      g_param_spec_boolean("continuous-update", "Continuous update",
                           "Follow every change made in the dialog", FALSE, flags));

  // With G_SIGNAL_RUN_FIRST a subclass's color_changed runs before the connected handlers.
  signals[COLOR_CHANGED] =
      g_signal_new("color-changed", G_TYPE_FROM_CLASS(klass), G_SIGNAL_RUN_FIRST,
                   G_STRUCT_OFFSET(FenkColorButtonClass, color_changed), nullptr, nullptr,
                   nullptr, G_TYPE_NONE, 0);
  fenk_accessible_install(GTK_WIDGET_CLASS(klass), &color_button_accessible_hooks);
}

// The area inside takes drops itself; this covers the button's border too.
static void on_button_drag_data_received(GtkWidget *, GdkDragContext *context, gint x, gint y,
                                         GtkSelectionData *data, guint info, guint time,
                                         FenkColorButton *button) {
  GtkWidget *area = button->color_area;
  // This calls the area's class function directly instead of emitting its signal, so handlers
  // connected to the area do not run. x and y remain relative to the button.
  if (auto receive = GTK_WIDGET_GET_CLASS(area)->drag_data_received)
    receive(area, context, x, y, data, info, time);
}

static void fenk_color_button_init(FenkColorButton *button) {
  FenkHold hold(button);  // packing its area emits on it
  static GtkTargetEntry color_target = {const_cast<gchar *>("application/x-color"), 0, 0};
  // With GTK_DEST_DEFAULT_ALL, GTK highlights the button, requests the data and finishes the drag;
  // the handler only has to take the colour.
  gtk_drag_dest_set(GTK_WIDGET(button), GTK_DEST_DEFAULT_ALL, &color_target, 1, GDK_ACTION_COPY);
  g_signal_connect(button, "drag-data-received", G_CALLBACK(on_button_drag_data_received),
                   button);
  FenkRGB black = {0.0, 0.0, 0.0, 1.0};
  // The button's own reference: the area goes with the button's children,
  // and its colour and type are still the button's after that.
  button->color_area =
      GTK_WIDGET(g_object_ref_sink(fenk_color_area_new(&black, FENK_COLOR_AREA_FLAT, GdkModifierType(0))));
  fenk_color_area_set_draw_border(FENK_COLOR_AREA(button->color_area), TRUE);
  gtk_widget_set_can_focus(button->color_area, FALSE);  // the button takes the focus
  // Another holder of a reference could keep the area alive longer than the button.
  // g_signal_connect_object drops the handler when the button goes, so it is not called with a
  // dead pointer.
  g_signal_connect_object(button->color_area, "color-changed", G_CALLBACK(on_area_color_changed),
                          button, GConnectFlags(0));
  gtk_container_add(GTK_CONTAINER(button), button->color_area);
  gtk_widget_show(button->color_area);
}

// The properties are set after init has run, so a null colour leaves the opaque black given there.
GtkWidget *fenk_color_button_new(const gchar *title, gint width, gint height,
                                 const FenkRGB *color, FenkColorAreaType type) {
  auto *button = FENK_COLOR_BUTTON(
      g_object_new(FENK_TYPE_COLOR_BUTTON, "title", title, "type", type, "color", color, nullptr));
  // The size is requested for the area, so the button itself comes out larger by its border and
  // padding.
  gtk_widget_set_size_request(button->color_area, width, height);
  return GTK_WIDGET(button);
}

// Nothing is emitted here: the area holds the colour, and on_area_color_changed notifies when the
// area reports a change. Dialog, property and drop thus share one path.
void fenk_color_button_set_color(FenkColorButton *button, const FenkRGB *color) {
  FENK_RETURN_IF_DISPOSED(button, FENK_IS_COLOR_BUTTON(button) && color);
  fenk_color_area_set_color(button_area(button), color);
}

// The getters answer from the area, which the button keeps after destroy.
void fenk_color_button_get_color(FenkColorButton *button, FenkRGB *color) {
  g_return_if_fail(FENK_IS_COLOR_BUTTON(button) && color);
  fenk_color_area_get_color(button_area(button), color);
}

gboolean fenk_color_button_has_alpha(FenkColorButton *button) {
  g_return_val_if_fail(FENK_IS_COLOR_BUTTON(button), FALSE);
  return fenk_color_area_has_alpha(button_area(button));
}

void fenk_color_button_set_type(FenkColorButton *button, FenkColorAreaType type) {
  FENK_RETURN_IF_DISPOSED(button, FENK_IS_COLOR_BUTTON(button));
  if (button_area(button)->type == type) return;
  // The area is changed before the notify, so a handler that reads "type" gets the new value.
  fenk_color_area_set_type(button_area(button), type);
  g_object_notify(G_OBJECT(button), "type");
}

gboolean fenk_color_button_get_update(FenkColorButton *button) {
  g_return_val_if_fail(FENK_IS_COLOR_BUTTON(button), FALSE);
  return button->continuous_update;
}

void fenk_color_button_set_update(FenkColorButton *button, gboolean continuous) {
  FENK_RETURN_IF_DISPOSED(button, FENK_IS_COLOR_BUTTON(button));
  // Any non-zero value becomes TRUE, because the next line compares for equality. With 1 stored, a
  // caller's 2 turns into 1 and returns without a notify; unconverted, it would count as a change.
  continuous = continuous != FALSE;
  if (button->continuous_update == continuous) return;
  button->continuous_update = continuous;
  g_object_notify(G_OBJECT(button), "continuous-update");
}
