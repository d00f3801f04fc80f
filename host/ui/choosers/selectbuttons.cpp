// FenkSelectButton and its five buttons: a button showing a resource of
// libfenk, opening a chooser window that lists them all (selectchooser.cpp),
// each with a picture of it (resourcepictures.cpp).
#include <cmath>
#include <cstring>

#include <cairo-gobject.h>

#include "fenkchoosersui.h"
#include "fenkaccessible.h"
#include "fenkintl.h"
#include "selectbuttonparts.h"

namespace {

// One numbering serves the base class and the derived ones. GObject hands an id to the class that
// installed the property, so the base handlers deal with the title and the select callback, and
// the derived handlers with the name and the brush settings.
enum { PROP_0, PROP_TITLE, PROP_SELECT_CALLBACK, PROP_NAME, PROP_OPACITY, PROP_SPACING, PROP_PAINT_MODE };
enum { RESOURCE_SET, N_SIGNALS };
// Filled by fenk_select_button_class_init, which runs before the first button exists, so an
// emission finds its id set.
guint signals[N_SIGNALS];
// "brush-set" and its siblings, by resource kind.
guint kind_signals[FENK_RESOURCE_PALETTE + 1];

// The size asked for the preview; draw_preview paints into the size actually allocated, which may
// be larger.
constexpr int PREVIEW_WIDTH = 36;
constexpr int PREVIEW_HEIGHT = 24;

// The class of the instance, not the base class: a pattern button yields the kind, name property
// and title that install_name stored for patterns.
FenkSelectButtonClass *button_class(FenkSelectButton *button) {
  return FENK_SELECT_BUTTON_GET_CLASS(button);
}

// Assistive technologies read the select button as one push button named
// by its title and described by the chosen resource; the inner button,
// which takes the focus, tells the same.
gchar *select_button_accessible_name(GtkWidget *widget) {
  // A copy, which sync_accessible frees after use; the title itself stays with the button or its
  // class.
  return g_strdup(fenk_select_button_title(FENK_SELECT_BUTTON(widget)));
}

// Returns a new string in both cases. Without a resource the sentence has no name to fill in, so
// it is a separate text.
gchar *select_button_accessible_description(GtkWidget *widget) {
  FenkSelectButton *button = FENK_SELECT_BUTTON(widget);
  if (!priv(button)->resource_name) return g_strdup(_("Nothing chosen; click to choose"));
  return g_strdup_printf(_("%s; click to choose another"), priv(button)->resource_name);
}

// The focus sits on the inner button, so its state is reported here as the select button's own.
// The inner button is tested first because it may not exist yet.
void select_button_accessible_states(GtkWidget *widget, AtkStateSet *set) {
  FenkSelectButton *button = FENK_SELECT_BUTTON(widget);
  atk_state_set_add_state(set, ATK_STATE_FOCUSABLE);
  if (priv(button)->button && gtk_widget_has_focus(priv(button)->button))
    atk_state_set_add_state(set, ATK_STATE_FOCUSED);
}

// Goes through the inner button's "clicked" signal, so an assistive click takes the same path as
// the mouse, open_chooser. After disposal it does nothing.
void select_button_accessible_click(GtkWidget *widget) {
  FenkSelectButton *button = FENK_SELECT_BUTTON(widget);
  FenkSelectButtonPrivate *p = priv(button);
  if (p->button && !p->disposed) gtk_button_clicked(GTK_BUTTON(p->button));
}

// The description is only marked for translation here, since a static table is set up before any
// language is chosen.
const FenkAccessibleAction select_button_accessible_actions[] = {
    {"click", N_("Opens the chooser"), "space", select_button_accessible_click},
};

// The entries go by position. The name and description functions are also called directly by
// sync_accessible, so both widgets tell the same words.
const FenkAccessibleHooks select_button_accessible_hooks = {
    gtk_container_accessible_get_type, ATK_ROLE_PUSH_BUTTON, select_button_accessible_name,
    select_button_accessible_description, select_button_accessible_states,
    select_button_accessible_actions, G_N_ELEMENTS(select_button_accessible_actions), nullptr,
    nullptr, TRUE};

// Run whenever the title or the resource changes. The title is a construct property, so this is
// reached before construction is over; the inner button exists by then because instance init made
// it.
void sync_accessible(FenkSelectButton *button) {
  if (priv(button)->disposed || !priv(button)->button) return;
  gchar *name = select_button_accessible_name(GTK_WIDGET(button));
  gchar *description = select_button_accessible_description(GTK_WIDGET(button));
  fenk_accessible_set_name(priv(button)->button, name, description);
  g_free(name);
  g_free(description);
  fenk_accessible_text_changed(GTK_WIDGET(button));
}

// Looks the resource up afresh at each drawing, so a change of name needs no more than a queued
// redraw. TRUE ends the handling of the draw signal here.
gboolean draw_preview(GtkWidget *area, cairo_t *cr, gpointer data) {
  FenkSelectButton *button = FENK_SELECT_BUTTON(data);
  FenkResourceKind kind = button_class(button)->kind;
  fenk_paint_resource(cr, area, kind, fenk_resource_lookup(kind, priv(button)->resource_name),
                 gtk_widget_get_allocated_width(area), gtk_widget_get_allocated_height(area));
  return TRUE;
}

// Emits the kind's own signal with the button's settings as they are now
// and the resource's data from libfenk. The name is copied, the data owned
// here and the button held: a handler may set another name or destroy the
// button.
void emit_kind_signal(FenkSelectButton *button, gboolean closing) {
  // The kind is read from the class and selects both the signal and the shape of its arguments.
  // name_property doubles as the mark of a derived class, as install_name sets it together with
  // the signal.
  FenkSelectButtonClass *klass = button_class(button);
  if (!klass->name_property || priv(button)->disposed) return;  // the bare base class has none
  guint signal = kind_signals[klass->kind];
  g_object_ref(button);
  gchar *name = g_strdup(priv(button)->resource_name);
  GBytes *data = nullptr;
  gint width = 0, height = 0, bpp = 0;
  // The arguments of each g_signal_emit go through varargs, unchecked by the compiler. Their
  // number, order and types must match what install_kind_signal registered for the kind, so change
  // both together.
  switch (klass->kind) {
    case FENK_RESOURCE_BRUSH: {
      auto *brush = reinterpret_cast<FenkBrushSelectButton *>(button);
      data = fenk_brush_get_mask(name, &width, &height);
      g_signal_emit(button, signal, 0, name, brush->opacity, brush->spacing, brush->paint_mode,
                    width, height, data, closing);
      break;
    }
    // A pattern has the extra bpp, which a handler needs beside width and height to step through
    // the pixels.
    case FENK_RESOURCE_PATTERN:
      data = fenk_pattern_get_pixels(name, &width, &height, &bpp);
      g_signal_emit(button, signal, 0, name, width, height, bpp, data, closing);
      break;
    case FENK_RESOURCE_GRADIENT:
      data = fenk_gradient_get_samples(name, FENK_GRADIENT_SAMPLES);
      // The count follows the data: when libfenk gives no samples, handlers get 0 and NULL rather
      // than a count with nothing behind it.
      g_signal_emit(button, signal, 0, name, data ? FENK_GRADIENT_SAMPLES : 0, data, closing);
      break;
    // Fonts and palettes carry no data, just the name and whether the chooser is closing.
    default: g_signal_emit(button, signal, 0, name, closing); break;
  }
  // The data reference is dropped after the emission, so the bytes stay valid while the handlers
  // run.
  if (data) g_bytes_unref(data);
  g_free(name);
  g_object_unref(button);
}

// A setting changed: announced at once, or when the setter holding the
// changes releases them (one signal for a name and settings set together).
void resource_changed(FenkSelectButton *button) {
  // Construct properties pass through here too, before constructed has run; they are the button's
  // starting state and are not announced.
  if (!priv(button)->constructed || priv(button)->disposed) return;
  if (priv(button)->changes_held > 0) {
    // A flag, not a count: however many settings change while held, one signal follows.
    priv(button)->change_pending = TRUE;
    return;
  }
  emit_kind_signal(button, FALSE);
}

// A counter rather than a flag, so holds may nest. Each call needs one release_changes, or the
// button stays silent for good.
void hold_changes(FenkSelectButton *button) { priv(button)->changes_held++; }

// The count falls on every call, even with nothing pending. Setting a new brush name and opacity
// together marks the change twice while the count is 1; the release brings it to 0 and emits once.
// In a nested hold the inner release goes from 2 to 1, returns, and leaves the change pending for
// the outer one.
void release_changes(FenkSelectButton *button) {
  if (--priv(button)->changes_held > 0 || !priv(button)->change_pending) return;
  // Cleared before the emission, so a handler that changes a setting under a hold of its own
  // starts with a clean mark.
  priv(button)->change_pending = FALSE;
  resource_changed(button);
}

// Brings the label, the picture and the accessible texts in line with resource_name. It uses the
// label and preview without a check, so callers must rule out a disposed button first.
void show_resource(FenkSelectButton *button) {
  FenkSelectButtonPrivate *p = priv(button);
  gtk_label_set_text(GTK_LABEL(p->label), p->resource_name ? p->resource_name : "");
  gtk_widget_queue_draw(priv(button)->preview);
  sync_accessible(button);
}

// Takes name if libfenk knows it and the button still stands; notifies
// the name property on a change.
gboolean take_name(FenkSelectButton *button, const gchar *name) {
  if (priv(button)->disposed) return FALSE;  // its label and preview are gone
  // An unknown name is refused with FALSE and the old resource stays, along with its label and
  // picture.
  FenkResourceKind kind = button_class(button)->kind;
  if (!fenk_resource_lookup(kind, name)) return FALSE;
  // Choosing the present name again still returns TRUE, but notifies nothing. The comparison also
  // covers a caller passing the stored string itself, which would otherwise be freed before it is
  // copied.
  if (g_strcmp0(priv(button)->resource_name, name) != 0) {
    g_free(priv(button)->resource_name);
    priv(button)->resource_name = g_strdup(name);
    // The widgets are updated before anyone is told, so handlers of the notification and of the
    // kind's signal find the button already showing the new resource.
    show_resource(button);
    g_object_notify(G_OBJECT(button), button_class(button)->name_property);
    resource_changed(button);
  }
  return TRUE;
}

// Called when the selection has ended, whichever side ended it. popup is already NULL when the
// window went first; then just the callback name is left to clear.
void tear_down_popup(FenkSelectButton *button) {
  GtkWidget *popup = priv(button)->popup;
  // Cleared before gtk_widget_destroy, whose "destroy" signal runs popup_destroyed: that handler
  // sees a popup which is no longer the button's and does not end the selection a second time.
  priv(button)->popup = nullptr;
  g_clear_pointer(&priv(button)->callback_name, g_free);
  if (popup) gtk_widget_destroy(popup);
  // Listeners reading select-callback now get NULL, as the name was cleared above. A disposed
  // button sends no notification.
  if (!priv(button)->disposed) g_object_notify(G_OBJECT(button), "select-callback");
}

// libfenk reports the choices of the selection that the chooser holds.
// The button is held across the signals: a handler may destroy it.
void selection_reported(const gchar *name, gboolean closing, gpointer data) {
  FenkSelectButton *button = FENK_SELECT_BUTTON(data);
  // Dispose closes an open selection after setting the flag, so that closing report arrives here:
  // the window still has to go, but no signal is sent.
  if (priv(button)->disposed) {
    if (closing) tear_down_popup(button);
    return;
  }
  g_object_ref(button);
  if (!closing) {
    // The copy keeps the name valid through take_name and the emission, whatever the handlers make
    // libfenk or the button do meanwhile.
    gchar *chosen = g_strdup(name);
    // Choosing the present resource again passes take_name without a change: resource-set is
    // emitted while the kind's own signal is not. A name libfenk does not know emits neither.
    if (take_name(button, chosen) && !priv(button)->disposed)
      g_signal_emit(button, signals[RESOURCE_SET], 0, chosen, FALSE);
    g_free(chosen);
  } else {
    // The chooser goes first, so handlers of the closing signals find select-callback at NULL and
    // may open a new chooser. The kind's signal then goes out directly, changed or not, since
    // closing must be reported even if nothing was chosen.
    tear_down_popup(button);
    emit_kind_signal(button, TRUE);
    // Checked again because a handler of the kind's signal may have destroyed the button. The name
    // is read again too, as that handler may have set another.
    if (!priv(button)->disposed) {
      gchar *last = g_strdup(priv(button)->resource_name);
      g_signal_emit(button, signals[RESOURCE_SET], 0, last, TRUE);
      g_free(last);
    }
  }
  g_object_unref(button);
}

// At most one chooser per button: a second click raises the open one instead of starting another
// selection.
void open_chooser(GtkButton *, gpointer data) {
  FenkSelectButton *button = FENK_SELECT_BUTTON(data);
  if (priv(button)->popup) {
    gtk_window_present(GTK_WINDOW(priv(button)->popup));
    return;
  }
  // The selection is started before the window is built, because the chooser's handlers pass
  // choices to libfenk under callback_name and ignore them while it is NULL.
  priv(button)->callback_name = g_strdup(fenk_resource_select_new(
      button_class(button)->kind, priv(button)->resource_name, selection_reported, button));
  // Stored before the window is shown, so popup_destroyed can recognise it from then on.
  priv(button)->popup = fenk_select_button_build_chooser(button);
  gtk_widget_show_all(priv(button)->popup);
  g_object_notify(G_OBJECT(button), "select-callback");
}

}  // namespace

extern "C" {

// GObject zeroes the private struct, so the strings and the popup start at NULL and the flags and
// the hold count at 0, without init setting them.
G_DEFINE_TYPE_WITH_PRIVATE(FenkSelectButton, fenk_select_button, GTK_TYPE_HBOX)

FenkSelectButtonPrivate *fenk_select_button_private(FenkSelectButton *button) {
  // The generated accessor is static to its source file; this exported function lets the chooser's
  // code reach the same struct through priv().
  return static_cast<FenkSelectButtonPrivate *>(fenk_select_button_get_instance_private(button));
}

// Runs once, after the construct properties have been applied, so a valid name passed to
// g_object_new is already in place.
static void fenk_select_button_constructed(GObject *object) {
  G_OBJECT_CLASS(fenk_select_button_parent_class)->constructed(object);
  FenkSelectButton *button = FENK_SELECT_BUTTON(object);
  // No name given (or one libfenk does not know): the editor's current one.
  if (!priv(button)->resource_name)
    priv(button)->resource_name = g_strdup(fenk_resource_get_current(button_class(button)->kind));
  // Needed even when take_name has shown a name already, as the fallback is stored directly. The
  // constructed flag comes last, so changes are announced from here on.
  show_resource(button);
  priv(button)->constructed = TRUE;
}

// The flag is set before the selection ends, which keeps the closing report from sending signals
// out of a dying button. GObject may dispose an object more than once; by the second time
// callback_name is NULL and nothing is closed again.
static void fenk_select_button_dispose(GObject *object) {
  FenkSelectButton *button = FENK_SELECT_BUTTON(object);
  priv(button)->disposed = TRUE;
  if (priv(button)->callback_name) fenk_select_button_close_popup(button);
  // Left to the end, since the parent's dispose destroys the inner button with its label and
  // preview.
  G_OBJECT_CLASS(fenk_select_button_parent_class)->dispose(object);
}

// The strings live until here and not just until dispose, so a caller still holding a reference
// can read the name of a destroyed button.
static void fenk_select_button_finalize(GObject *object) {
  FenkSelectButton *button = FENK_SELECT_BUTTON(object);
  g_free(priv(button)->title);
  g_free(priv(button)->resource_name);
  g_free(priv(button)->callback_name);
  G_OBJECT_CLASS(fenk_select_button_parent_class)->finalize(object);
}

static void fenk_select_button_set_property(GObject *object, guint id, const GValue *value,
                                            GParamSpec *pspec) {
  FenkSelectButton *button = FENK_SELECT_BUTTON(object);
  switch (id) {
    // NULL is a valid title and brings back the class's default. An open chooser is retitled at
    // once.
    case PROP_TITLE:
      g_free(priv(button)->title);
      priv(button)->title = g_value_dup_string(value);
      if (priv(button)->popup)
        gtk_window_set_title(GTK_WINDOW(priv(button)->popup), fenk_select_button_title(button));
      sync_accessible(button);
      break;
    default: G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec);
  }
}

// An unset title reads as the translated default rather than NULL, the same text the chooser
// shows. The select callback is NULL while no chooser is open.
static void fenk_select_button_get_property(GObject *object, guint id, GValue *value,
                                            GParamSpec *pspec) {
  FenkSelectButton *button = FENK_SELECT_BUTTON(object);
  switch (id) {
    case PROP_TITLE: g_value_set_string(value, fenk_select_button_title(button)); break;
    case PROP_SELECT_CALLBACK: g_value_set_string(value, priv(button)->callback_name); break;
    default: G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec);
  }
}

static void fenk_select_button_class_init(FenkSelectButtonClass *klass) {
  GObjectClass *object_class = G_OBJECT_CLASS(klass);
  object_class->constructed = fenk_select_button_constructed;
  object_class->dispose = fenk_select_button_dispose;
  object_class->finalize = fenk_select_button_finalize;
  object_class->set_property = fenk_select_button_set_property;
  object_class->get_property = fenk_select_button_get_property;
  // Marked here and translated in fenk_select_button_title at each use; install_name replaces it
  // in the derived classes.
  klass->default_title = N_("Resource Selection");
  g_object_class_install_property(
      object_class, PROP_TITLE,
      g_param_spec_string("title", "Title", "The title of the chooser", nullptr,
                          GParamFlags(G_PARAM_READWRITE | G_PARAM_CONSTRUCT | G_PARAM_STATIC_STRINGS)));
  // Read-only from outside: it changes when open_chooser starts a selection and when
  // tear_down_popup clears it, and both notify it.
  g_object_class_install_property(
      object_class, PROP_SELECT_CALLBACK,
      g_param_spec_string("select-callback", "Select callback",
                          "The callback name of the open selection, or NULL", nullptr,
                          GParamFlags(G_PARAM_READABLE | G_PARAM_STATIC_STRINGS)));
  // Common to all kinds, with the name and the closing flag. RUN_FIRST puts a subclass's
  // resource_set method ahead of the connected handlers.
  signals[RESOURCE_SET] = g_signal_new(
      "resource-set", G_TYPE_FROM_CLASS(klass), G_SIGNAL_RUN_FIRST,
      G_STRUCT_OFFSET(FenkSelectButtonClass, resource_set), nullptr, nullptr, nullptr,
      G_TYPE_NONE, 2, G_TYPE_STRING, G_TYPE_BOOLEAN);
  fenk_accessible_install(GTK_WIDGET_CLASS(klass), &select_button_accessible_hooks);
}

// Instance init runs before any property is set, so take_name and the title setter can rely on the
// widgets made here.
static void fenk_select_button_init(FenkSelectButton *button) {
  priv(button)->button = gtk_button_new();
  GtkWidget *inner = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
  priv(button)->preview = gtk_drawing_area_new();
  gtk_widget_set_size_request(priv(button)->preview, PREVIEW_WIDTH, PREVIEW_HEIGHT);
  // The button is the handlers' data without a reference of its own; the preview and the inner
  // button are its children.
  g_signal_connect(priv(button)->preview, "draw", G_CALLBACK(draw_preview), button);
  priv(button)->label = gtk_label_new(nullptr);
  gtk_label_set_xalign(GTK_LABEL(priv(button)->label), 0.0f);
  // The preview keeps its size while the label takes the spare width, its text at the left edge
  // beside the picture.
  gtk_box_pack_start(GTK_BOX(inner), priv(button)->preview, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(inner), priv(button)->label, TRUE, TRUE, 0);
  gtk_container_add(GTK_CONTAINER(priv(button)->button), inner);
  g_signal_connect(priv(button)->button, "clicked", G_CALLBACK(open_chooser), button);
  gtk_box_pack_start(GTK_BOX(button), priv(button)->button, TRUE, TRUE, 0);
  // The inside is shown here, so the owner has to show just the select button itself.
  gtk_widget_show_all(priv(button)->button);
}

// Harmless when no chooser is open. It does not touch the window itself: libfenk's closing report
// reaches selection_reported, which destroys it and emits the last signals.
void fenk_select_button_close_popup(FenkSelectButton *button) {
  g_return_if_fail(G_TYPE_CHECK_INSTANCE_TYPE(button, FENK_TYPE_SELECT_BUTTON));
  if (!priv(button)->callback_name) return;
  // Ending the selection reports closing, which tears the chooser down.
  gchar *callback = g_strdup(priv(button)->callback_name);
  // Given the copy because tear_down_popup frees callback_name while this call is still running.
  fenk_resource_select_destroy(callback);
  g_free(callback);
}

// ------------------------------------------------- the four simple buttons

// The name property of a button class: set by construction (NULL or an
// unknown name leave it for constructed to fill in) or later by name.
static void name_set_property(GObject *object, guint id, const GValue *value, GParamSpec *pspec) {
  // The result of take_name is dropped, so an unknown name set later leaves the property as it
  // was, without a warning.
  FenkSelectButton *button = FENK_SELECT_BUTTON(object);
  if (id != PROP_NAME) {
    G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec);
    return;
  }
  take_name(button, g_value_get_string(value));
}

static void name_get_property(GObject *object, guint id, GValue *value, GParamSpec *pspec) {
  if (id != PROP_NAME) {
    G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec);
    return;
  }
  g_value_set_string(value, priv(FENK_SELECT_BUTTON(object))->resource_name);
}

// The kind's own signal; see the header for its arguments.
static void install_kind_signal(FenkSelectButtonClass *klass, FenkResourceKind kind) {
  // Indexed by kind: the order must follow FenkResourceKind, and a new kind needs a name here as
  // well as room in kind_signals.
  static const char *const signal_names[] = {"brush-set", "pattern-set", "gradient-set",
                                             "font-set", "palette-set"};
  GType type = G_TYPE_FROM_CLASS(klass);
  const char *name = signal_names[kind];
  // The 0 after the flags in each registration is the class offset: these signals have no class
  // method, just connected handlers.
  auto flags = G_SIGNAL_RUN_FIRST;
  switch (kind) {
    // Eight arguments: name, opacity, spacing, paint mode, width, height, mask data, closing, in
    // the order emit_kind_signal passes them.
    case FENK_RESOURCE_BRUSH:
      kind_signals[kind] = g_signal_new(
          name, type, flags, 0, nullptr, nullptr, nullptr, G_TYPE_NONE, 8, G_TYPE_STRING,
          G_TYPE_DOUBLE, G_TYPE_INT, FENK_TYPE_LAYER_MODE_EFFECTS, G_TYPE_INT, G_TYPE_INT,
          FENK_TYPE_RESOURCE_DATA, G_TYPE_BOOLEAN);
      break;
    case FENK_RESOURCE_PATTERN:
      kind_signals[kind] = g_signal_new(name, type, flags, 0, nullptr, nullptr, nullptr, G_TYPE_NONE,
                                        6, G_TYPE_STRING, G_TYPE_INT, G_TYPE_INT, G_TYPE_INT,
                                        FENK_TYPE_RESOURCE_DATA, G_TYPE_BOOLEAN);
      break;
    case FENK_RESOURCE_GRADIENT:
      kind_signals[kind] = g_signal_new(name, type, flags, 0, nullptr, nullptr, nullptr, G_TYPE_NONE,
                                        4, G_TYPE_STRING, G_TYPE_INT, FENK_TYPE_RESOURCE_SAMPLES,
                                        G_TYPE_BOOLEAN);
      break;
    default:
      kind_signals[kind] = g_signal_new(name, type, flags, 0, nullptr, nullptr, nullptr, G_TYPE_NONE,
                                        2, G_TYPE_STRING, G_TYPE_BOOLEAN);
  }
}

// Makes a derived class out of its kind; called from class_init. property and title are stored as
// bare pointers in the class, so they must be string literals or live as long as the program.
static void install_name(FenkSelectButtonClass *klass, FenkResourceKind kind, const gchar *property,
                         const gchar *nick, const gchar *title) {
  GObjectClass *object_class = G_OBJECT_CLASS(klass);
  install_kind_signal(klass, kind);
  // These replace the base handlers in the derived class alone; the title still reaches the base
  // ones, as GObject calls the handler of the class owning the property.
  object_class->set_property = name_set_property;
  object_class->get_property = name_get_property;
  klass->kind = kind;
  klass->name_property = property;
  klass->default_title = title;
  g_object_class_install_property(
      object_class, PROP_NAME,
      g_param_spec_string(property, nick, "The name of the chosen resource", nullptr,
                          GParamFlags(G_PARAM_READWRITE | G_PARAM_CONSTRUCT | G_PARAM_STATIC_STRINGS)));
}

// Writes out a whole button type. With name as pattern, the property becomes "pattern-name" and
// the functions fenk_pattern_select_button_new, _get_pattern and _set_pattern. The constructor
// passes title and name as construct properties, so both are in place before constructed looks for
// a fallback. The getter's string belongs to the button and lasts until the next change of name.
#define FENK_DEFINE_SELECT_BUTTON(Name, name, KIND, NICK, TITLE)                             \
  G_DEFINE_TYPE(Fenk##Name##SelectButton, fenk_##name##_select_button, FENK_TYPE_SELECT_BUTTON) \
  static void fenk_##name##_select_button_class_init(Fenk##Name##SelectButtonClass *klass) {  \
    install_name(FENK_SELECT_BUTTON_CLASS(klass), KIND, #name "-name", NICK, TITLE);         \
  }                                                                                          \
  static void fenk_##name##_select_button_init(Fenk##Name##SelectButton *) {}                \
  GtkWidget *fenk_##name##_select_button_new(const gchar *title, const gchar *name##_name) {   \
    return GTK_WIDGET(g_object_new(fenk_##name##_select_button_get_type(), "title", title,   \
                                   #name "-name", name##_name, nullptr));                     \
  }                                                                                          \
  const gchar *fenk_##name##_select_button_get_##name(Fenk##Name##SelectButton *button) {    \
    g_return_val_if_fail(G_TYPE_CHECK_INSTANCE_TYPE(button, FENK_TYPE_SELECT_BUTTON), nullptr); \
    return priv(FENK_SELECT_BUTTON(button))->resource_name;                                        \
  }                                                                                          \
  void fenk_##name##_select_button_set_##name(Fenk##Name##SelectButton *button,               \
                                              const gchar *name##_name) {                    \
    g_return_if_fail(G_TYPE_CHECK_INSTANCE_TYPE(button, FENK_TYPE_SELECT_BUTTON));           \
    take_name(FENK_SELECT_BUTTON(button), name##_name);                                      \
  }

// May stand after the macro that uses it, since that is expanded further down. The cast is
// unchecked, which suits class_init, where the class is known to derive from FenkSelectButton.
#define FENK_SELECT_BUTTON_CLASS(klass) (reinterpret_cast<FenkSelectButtonClass *>(klass))

FENK_DEFINE_SELECT_BUTTON(Pattern, pattern, FENK_RESOURCE_PATTERN, "Pattern name", N_("Pattern Selection"))
FENK_DEFINE_SELECT_BUTTON(Gradient, gradient, FENK_RESOURCE_GRADIENT, "Gradient name", N_("Gradient Selection"))
FENK_DEFINE_SELECT_BUTTON(Font, font, FENK_RESOURCE_FONT, "Font name", N_("Font Selection"))
FENK_DEFINE_SELECT_BUTTON(Palette, palette, FENK_RESOURCE_PALETTE, "Palette name", N_("Palette Selection"))

// ------------------------------------------------------------ brush button

G_DEFINE_TYPE(FenkBrushSelectButton, fenk_brush_select_button, FENK_TYPE_SELECT_BUTTON)

static gboolean is_paint_mode(gint mode) {
  // Taking a reference makes sure the enumeration's class is loaded before it is searched.
  GEnumClass *modes = G_ENUM_CLASS(g_type_class_ref(FENK_TYPE_LAYER_MODE_EFFECTS));
  gboolean known = g_enum_get_value(modes, mode) != nullptr;
  g_type_class_unref(modes);
  return known;
}

// Puts the settings in the inner button's tooltip, as the button itself shows just the tip and
// name. The defaults read "Opacity 100.0, spacing -1"; a mode without a label is shown as "?".
static void show_brush_settings(FenkBrushSelectButton *brush) {
  if (priv(FENK_SELECT_BUTTON(brush))->disposed) return;  // its button is gone
  const gchar *mode_name = fenk_layer_mode_effects_get_label(brush->paint_mode);
  gchar *tip = g_strdup_printf(_("Opacity %.1f, spacing %d, mode %s"), brush->opacity,
                               brush->spacing, mode_name ? mode_name : "?");
  gtk_widget_set_tooltip_text(priv(FENK_SELECT_BUTTON(brush))->button, tip);
  g_free(tip);
}

// The old values are taken before the switch, to tell a change from a repeat: setting opacity 100
// over 100 rewrites the tooltip but announces nothing. A name returns early because take_name does
// its own announcing.
static void brush_set_property(GObject *object, guint id, const GValue *value, GParamSpec *pspec) {
  FenkBrushSelectButton *brush = reinterpret_cast<FenkBrushSelectButton *>(object);
  gdouble opacity = brush->opacity;
  gint spacing = brush->spacing, paint_mode = brush->paint_mode;
  switch (id) {
    case PROP_NAME: take_name(FENK_SELECT_BUTTON(object), g_value_get_string(value)); return;
    case PROP_OPACITY: brush->opacity = g_value_get_double(value); break;
    case PROP_SPACING: brush->spacing = g_value_get_int(value); break;
    case PROP_PAINT_MODE: brush->paint_mode = g_value_get_enum(value); break;
    default: G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec); return;
  }
  show_brush_settings(brush);
  if (opacity != brush->opacity || spacing != brush->spacing || paint_mode != brush->paint_mode)
    resource_changed(FENK_SELECT_BUTTON(brush));
}

// Replaces name_get_property for the brush class, so it has to serve the name as well as the three
// settings.
static void brush_get_property(GObject *object, guint id, GValue *value, GParamSpec *pspec) {
  FenkBrushSelectButton *brush = reinterpret_cast<FenkBrushSelectButton *>(object);
  switch (id) {
    case PROP_NAME:
      g_value_set_string(value, priv(FENK_SELECT_BUTTON(object))->resource_name);
      break;
    case PROP_OPACITY: g_value_set_double(value, brush->opacity); break;
    case PROP_SPACING: g_value_set_int(value, brush->spacing); break;
    case PROP_PAINT_MODE: g_value_set_enum(value, brush->paint_mode); break;
    default: G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec);
  }
}

static void fenk_brush_select_button_class_init(FenkBrushSelectButtonClass *klass) {
  GObjectClass *object_class = G_OBJECT_CLASS(klass);
  install_name(FENK_SELECT_BUTTON_CLASS(klass), FENK_RESOURCE_BRUSH, "brush-name", "Brush name",
               N_("Brush Selection"));
  // Must follow install_name, which puts in the handlers that know the name property alone.
  object_class->set_property = brush_set_property;
  object_class->get_property = brush_get_property;
  // As construct properties the three get their defaults when g_object_new is given no value for
  // them.
  auto flags = GParamFlags(G_PARAM_READWRITE | G_PARAM_CONSTRUCT | G_PARAM_STATIC_STRINGS);
  g_object_class_install_property(
      object_class, PROP_OPACITY,
      g_param_spec_double("brush-opacity", "Opacity", "The brush's opacity", 0.0, 100.0, 100.0, flags));
  // The range is the one fenk_brush_select_button_set_brush clamps to and the chooser's spin
  // button offers; the three must stay alike.
  g_object_class_install_property(
      object_class, PROP_SPACING,
      g_param_spec_int("brush-spacing", "Spacing", "The brush's spacing (-1: its own)", -1, 1000, -1,
                       flags));
  g_object_class_install_property(
      object_class, PROP_PAINT_MODE,
      g_param_spec_enum("brush-paint-mode", "Paint mode", "The brush's paint mode",
                        FENK_TYPE_LAYER_MODE_EFFECTS, FENK_NORMAL_MODE, flags));
}

// The tooltip is rebuilt after each construct property and reads all three fields, so they need
// sensible values before the first one is set.
static void fenk_brush_select_button_init(FenkBrushSelectButton *brush) {
  brush->opacity = 100.0;
  brush->spacing = -1;
  brush->paint_mode = FENK_NORMAL_MODE;
}

GtkWidget *fenk_brush_select_button_new(const gchar *title, const gchar *brush_name, gdouble opacity,
                                        gint spacing, FenkLayerModeEffects paint_mode) {
  GtkWidget *button = GTK_WIDGET(g_object_new(FENK_TYPE_BRUSH_SELECT_BUTTON, "title", title,
                                              "brush-name", brush_name, nullptr));
  // The name is set already, so this adds the settings with their clamping. Construction is over
  // by now: settings other than the defaults emit brush-set here, before the caller can have
  // connected a handler.
  fenk_brush_select_button_set_brush(reinterpret_cast<FenkBrushSelectButton *>(button), brush_name,
                                     opacity, spacing, paint_mode);
  return button;
}

// Any of the out parameters may be NULL. The returned name belongs to the button and must not be
// freed.
const gchar *fenk_brush_select_button_get_brush(FenkBrushSelectButton *button, gdouble *opacity,
                                                gint *spacing, FenkLayerModeEffects *paint_mode) {
  g_return_val_if_fail(G_TYPE_CHECK_INSTANCE_TYPE(button, FENK_TYPE_BRUSH_SELECT_BUTTON), nullptr);
  if (opacity) *opacity = button->opacity;
  if (spacing) *spacing = button->spacing;
  if (paint_mode) *paint_mode = FenkLayerModeEffects(button->paint_mode);
  return priv(FENK_SELECT_BUTTON(button))->resource_name;
}

void fenk_brush_select_button_set_brush(FenkBrushSelectButton *button, const gchar *brush_name,
                                        gdouble opacity, gint spacing,
                                        FenkLayerModeEffects paint_mode) {
  g_return_if_fail(G_TYPE_CHECK_INSTANCE_TYPE(button, FENK_TYPE_BRUSH_SELECT_BUTTON));
  GObject *object = G_OBJECT(button);
  // Two holds side by side: the freeze gathers the property notifications, hold_changes the
  // brush-set signal. The release comes before the thaw, so brush-set goes out ahead of the
  // notifications, with all settings in place.
  g_object_freeze_notify(object);
  hold_changes(FENK_SELECT_BUTTON(button));
  // An unknown brush keeps the old one, yet the settings below still apply.
  take_name(FENK_SELECT_BUTTON(button), brush_name);
  // NaN is no opacity: keep the old one.
  if (!std::isnan(opacity)) g_object_set(object, "brush-opacity", CLAMP(opacity, 0.0, 100.0), nullptr);
  // Clamped first, because GObject rejects a value outside the property's range with a warning and
  // leaves the property alone: 5000 becomes 1000, and -7 becomes -1.
  g_object_set(object, "brush-spacing", CLAMP(spacing, -1, 1000), nullptr);
  // A mode outside the enumeration has no nearest value to clamp to, so the old mode stays.
  if (is_paint_mode(paint_mode)) g_object_set(object, "brush-paint-mode", gint(paint_mode), nullptr);
  release_changes(FENK_SELECT_BUTTON(button));
  g_object_thaw_notify(object);
}

}  // extern "C"
