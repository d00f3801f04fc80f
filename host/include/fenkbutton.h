/* FenkButton: a GtkButton whose "extended-clicked" signal carries the
 * modifier state of the click. Base of FenkColorButton. */
#ifndef FENK_BUTTON_H
#define FENK_BUTTON_H

#include <gtk/gtk.h>

G_BEGIN_DECLS

#define FENK_TYPE_BUTTON (fenk_button_get_type())
#define FENK_BUTTON(obj) (G_TYPE_CHECK_INSTANCE_CAST((obj), FENK_TYPE_BUTTON, FenkButton))

typedef struct _FenkButton {
  GtkButton parent_instance;
  GdkModifierType press_state; /* modifiers of the press being handled */
} FenkButton;

typedef struct _FenkButtonClass {
  GtkButtonClass parent_class;
  void (*extended_clicked)(FenkButton *button, GdkModifierType state);
} FenkButtonClass;

GType fenk_button_get_type(void);
GtkWidget *fenk_button_new(void);
void fenk_button_extended_clicked(FenkButton *button, GdkModifierType state);

G_END_DECLS

#endif
