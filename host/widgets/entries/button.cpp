// FenkButton: "extended-clicked" carries the modifier state of the click,
// so that a plug-in can offer shift-click and the like.
#include "fenkentries.h"

// Adds a signal to GtkButton that reports a click together with its modifiers. A press of button 1
// stores its modifiers in press_state; the click that follows takes and clears them, or asks the
// current event when they are zero. The parent's click handler runs first, then "extended-clicked"
// goes out.
G_DEFINE_TYPE(FenkButton, fenk_button, GTK_TYPE_BUTTON)

enum { EXTENDED_CLICKED, N_SIGNALS };
static guint button_signals[N_SIGNALS];

static gboolean fenk_button_button_press(GtkWidget *widget, GdkEventButton *event) {
  FenkButton *button = FENK_BUTTON(widget);
  // A double click also arrives as GDK_2BUTTON_PRESS, which is passed over here. The mask keeps
  // Shift or Ctrl and drops locks such as Caps Lock.
  if (event->type == GDK_BUTTON_PRESS && event->button == 1)
    button->press_state =
        GdkModifierType(event->state & gtk_accelerator_get_default_mod_mask());
  return GTK_WIDGET_CLASS(fenk_button_parent_class)->button_press_event(widget, event);
}

// Every click reports its state: the press's for the mouse, the current
// event's for keyboard activation.
static void fenk_button_clicked(GtkButton *gtk_button) {
  FenkButton *button = FENK_BUTTON(gtk_button);
  GdkModifierType state = button->press_state;
  // Cleared before anything is emitted, so a handler that clicks the button again does not report
  // this press's modifiers.
  button->press_state = GdkModifierType(0);
  GdkModifierType current;
  if (!state && gtk_get_current_event_state(&current))
    state = GdkModifierType(current & gtk_accelerator_get_default_mod_mask());
  if (GTK_BUTTON_CLASS(fenk_button_parent_class)->clicked)
    GTK_BUTTON_CLASS(fenk_button_parent_class)->clicked(gtk_button);
  fenk_button_extended_clicked(button, state);
}

static void fenk_button_class_init(FenkButtonClass *klass) {
  GTK_WIDGET_CLASS(klass)->button_press_event = fenk_button_button_press;
  GTK_BUTTON_CLASS(klass)->clicked = fenk_button_clicked;
  button_signals[EXTENDED_CLICKED] = g_signal_new(
      "extended-clicked", G_TYPE_FROM_CLASS(klass), G_SIGNAL_RUN_FIRST,
      G_STRUCT_OFFSET(FenkButtonClass, extended_clicked), nullptr, nullptr, nullptr,
      G_TYPE_NONE, 1, GDK_TYPE_MODIFIER_TYPE);
}

static void fenk_button_init(FenkButton *button) {
  button->press_state = GdkModifierType(0);
}

GtkWidget *fenk_button_new(void) {
  return GTK_WIDGET(g_object_new(FENK_TYPE_BUTTON, nullptr));
}

// Only emits the signal: the parent's click handling does not run.
void fenk_button_extended_clicked(FenkButton *button, GdkModifierType state) {
  g_return_if_fail(G_TYPE_CHECK_INSTANCE_TYPE(button, FENK_TYPE_BUTTON));
  g_signal_emit(button, button_signals[EXTENDED_CLICKED], 0, state);
}
