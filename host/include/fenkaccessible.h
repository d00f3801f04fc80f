/* Accessibility for the host's widgets: one accessible type per kind of
 * parent accessible, driven by a static table of hooks that the widget
 * class installs in its class_init. Assistive technologies then read a
 * role, a name, a description, states, actions and a value that follow
 * the widget's own data. */
#ifndef FENK_ACCESSIBLE_H
#define FENK_ACCESSIBLE_H

#include <gtk/gtk.h>
#include <gtk/gtk-a11y.h>

G_BEGIN_DECLS

typedef struct {
  const gchar *name;        /* the action's fixed name ("click", "toggle") */
  const gchar *description; /* untranslated; translated when read */
  const gchar *keybinding;  /* e.g. "space", or NULL */
  void (*run)(GtkWidget *widget);
} FenkAccessibleAction;

typedef struct {
  /* The accessible type of the widget's parent class, e.g.
   * GTK_TYPE_WIDGET_ACCESSIBLE or GTK_TYPE_CONTAINER_ACCESSIBLE. */
  GType (*parent_type)(void);
  AtkRole role; /* ATK_ROLE_INVALID keeps the parent's */
  /* Newly allocated texts, or NULL for none; read whenever the
   * accessible has no name or description set by the caller. */
  gchar *(*name)(GtkWidget *widget);
  gchar *(*description)(GtkWidget *widget);
  /* Adds the widget's own states (checked, pressed, ...). */
  void (*states)(GtkWidget *widget, AtkStateSet *set);
  const FenkAccessibleAction *actions;
  gint n_actions;
  /* A value with its range; the accessible implements AtkValue only when
   * get_value is set. set_value may be NULL (read-only value). */
  gboolean (*get_value)(GtkWidget *widget, gdouble *value, gdouble *lower, gdouble *upper,
                        gdouble *step);
  gboolean (*set_value)(GtkWidget *widget, gdouble value);
  /* A composite read as one control: its parts are not listed. */
  gboolean hide_children;
} FenkAccessibleHooks;

/* Makes the class's widgets use an accessible driven by hooks (a static
 * table that lives as long as the program). */
void fenk_accessible_install(GtkWidgetClass *klass, const FenkAccessibleHooks *hooks);

/* Tells assistive technologies that the widget's name, description or
 * value changed (after the widget's data changed). */
void fenk_accessible_text_changed(GtkWidget *widget);
void fenk_accessible_value_changed(GtkWidget *widget);
void fenk_accessible_state_changed(GtkWidget *widget, AtkStateType state, gboolean on);

/* Relates a label and the widget it names, both ways. */
void fenk_accessible_label_for(GtkWidget *label, GtkWidget *widget);
/* Sets the accessible name (and description, may be NULL) of a part. */
void fenk_accessible_set_name(GtkWidget *widget, const gchar *name, const gchar *description);

/* A colour in words for its accessible name: "#rrggbb" and, where simple,
 * a name ("red", "dark grey") and the alpha ("50% opaque"). g_free it. */
gchar *fenk_accessible_describe_color(gdouble r, gdouble g, gdouble b, gdouble a,
                                      gboolean with_alpha);

G_END_DECLS

#endif
