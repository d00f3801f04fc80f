// The select buttons' parts, internal to them: the pictures of resources
// (resourcepictures.cpp) and the chooser window (selectchooser.cpp).
#ifndef FENK_SELECT_BUTTON_PARTS_H
#define FENK_SELECT_BUTTON_PARTS_H

#include "fenkchoosersui.h"
#include "fenkintl.h"

// What a select button keeps.
struct FenkSelectButtonPrivate {
  gchar *title;
  gchar *resource_name;  // NULL when libfenk has none of the kind
  gchar *callback_name;  // the open selection, or NULL
  GtkWidget *button;
  GtkWidget *preview;
  GtkWidget *label;
  GtkWidget *popup;
  gboolean disposed;
  gboolean constructed;  // construction done: changes are announced
  gint changes_held;     // a setter changes several settings at once
  gboolean change_pending;
};

G_BEGIN_DECLS
FenkSelectButtonPrivate *fenk_select_button_private(FenkSelectButton *button);
G_END_DECLS

inline FenkSelectButtonPrivate *priv(FenkSelectButton *button) {
  return fenk_select_button_private(button);
}

// The chooser's title: the button's own, or its class's.
inline const gchar *fenk_select_button_title(FenkSelectButton *button) {
  const gchar *own = priv(button)->title;
  return own ? own : _(FENK_SELECT_BUTTON_GET_CLASS(button)->default_title);
}

// A picture of the resource in w x h: tiles, colour stops, swatches, a
// brush tip or a sample of the font ("Aa" in its own face). widget gives the
// font machinery its context. White without info.
void fenk_paint_resource(cairo_t *cr, GtkWidget *widget, FenkResourceKind kind,
                         const FenkResourceInfo *info, double w, double h);

// The picture of a chooser's row, framed, of its kind's size; the caller's
// to destroy.
cairo_surface_t *fenk_resource_picture(GtkWidget *widget, FenkResourceKind kind,
                                       const FenkResourceInfo *info);

// The chooser window of button, not yet shown; it ends the selection when
// it goes.
GtkWidget *fenk_select_button_build_chooser(FenkSelectButton *button);

#endif
