/* libfenkwidgets: widgets that hold one colour value.
 *
 * FenkColorArea shows a colour (over checks when its type shows alpha) and
 * can be a drag source and drop target for colours; FenkColorButton is a
 * FenkButton showing its colour in a colour area and opening a colour
 * selection dialog when clicked; FenkColorHexEntry edits a colour as hex. */
#ifndef FENK_COLOR_VALUE_H
#define FENK_COLOR_VALUE_H

#include <gtk/gtk.h>
#include "fenkbutton.h"
#include "fenkcolor.h"
#include "fenkcolortext.h"
#include "fenkenums.h"

G_BEGIN_DECLS

/* ------------------------------------------------------------ colour area */

#define FENK_TYPE_COLOR_AREA (fenk_color_area_get_type())
#define FENK_COLOR_AREA(obj) (G_TYPE_CHECK_INSTANCE_CAST((obj), FENK_TYPE_COLOR_AREA, FenkColorArea))
#define FENK_IS_COLOR_AREA(obj) (G_TYPE_CHECK_INSTANCE_TYPE((obj), FENK_TYPE_COLOR_AREA))

typedef struct _FenkColorArea {
  GtkDrawingArea parent_instance;
  FenkRGB color;             /* kept as given: drawing clamps */
  FenkColorAreaType type;
  GdkModifierType drag_mask; /* buttons that start a drag; 0: none */
  gboolean draw_border;
  gboolean ring_drawn;       /* whether the last draw showed the focus ring */
} FenkColorArea;

typedef struct _FenkColorAreaClass {
  GtkDrawingAreaClass parent_class;
  void (*color_changed)(FenkColorArea *area);
} FenkColorAreaClass;

/* Properties: "color" (FenkRGB), "type" (FenkColorAreaType), "drag-mask"
 * (GdkModifierType), "draw-border" (gboolean). Signal: "color-changed".
 * It takes the focus: Ctrl+C (Ctrl+Insert) copies the colour as hex text,
 * Ctrl+V (Shift+Insert) takes a colour from the clipboard's text while the
 * area takes dropped colours (it does unless gtk_drag_dest_unset). */
GType fenk_color_area_get_type(void);
GtkWidget *fenk_color_area_new(const FenkRGB *color, FenkColorAreaType type,
                               GdkModifierType drag_mask);
void fenk_color_area_set_color(FenkColorArea *area, const FenkRGB *color);
void fenk_color_area_get_color(FenkColorArea *area, FenkRGB *color);
gboolean fenk_color_area_has_alpha(FenkColorArea *area);
void fenk_color_area_set_type(FenkColorArea *area, FenkColorAreaType type);
void fenk_color_area_set_draw_border(FenkColorArea *area, gboolean draw_border);
/* The clipboard actions of Ctrl+C and Ctrl+V. A paste lands when the
 * clipboard answers (from the main loop), with "color-changed". */
void fenk_color_area_copy(FenkColorArea *area);
void fenk_color_area_paste(FenkColorArea *area);

/* ---------------------------------------------------------- colour button */

#define FENK_TYPE_COLOR_BUTTON (fenk_color_button_get_type())
#define FENK_COLOR_BUTTON(obj) (G_TYPE_CHECK_INSTANCE_CAST((obj), FENK_TYPE_COLOR_BUTTON, FenkColorButton))
#define FENK_IS_COLOR_BUTTON(obj) (G_TYPE_CHECK_INSTANCE_TYPE((obj), FENK_TYPE_COLOR_BUTTON))

typedef struct _FenkColorButton {
  FenkButton parent_instance;
  GtkWidget *color_area; /* public: the FenkColorArea the button shows */
  gchar *title;          /* of the selection dialog; may be NULL */
  gboolean continuous_update;
  GtkWidget *dialog;     /* the open selection dialog, or NULL */
  GtkWidget *selection;  /* its FenkColorSelection */
} FenkColorButton;

typedef struct _FenkColorButtonClass {
  FenkButtonClass parent_class;
  void (*color_changed)(FenkColorButton *button);
} FenkColorButtonClass;

/* Properties: "title" (string), "type" (FenkColorAreaType), "color"
 * (FenkRGB), "continuous-update" (gboolean). Signal: "color-changed". */
GType fenk_color_button_get_type(void);
GtkWidget *fenk_color_button_new(const gchar *title, gint width, gint height,
                                 const FenkRGB *color, FenkColorAreaType type);
void fenk_color_button_set_color(FenkColorButton *button, const FenkRGB *color);
void fenk_color_button_get_color(FenkColorButton *button, FenkRGB *color);
gboolean fenk_color_button_has_alpha(FenkColorButton *button);
void fenk_color_button_set_type(FenkColorButton *button, FenkColorAreaType type);
gboolean fenk_color_button_get_update(FenkColorButton *button);
void fenk_color_button_set_update(FenkColorButton *button, gboolean continuous);

/* ------------------------------------------------------- colour hex entry */

#define FENK_TYPE_COLOR_HEX_ENTRY (fenk_color_hex_entry_get_type())
#define FENK_COLOR_HEX_ENTRY(obj) (G_TYPE_CHECK_INSTANCE_CAST((obj), FENK_TYPE_COLOR_HEX_ENTRY, FenkColorHexEntry))
#define FENK_IS_COLOR_HEX_ENTRY(obj) (G_TYPE_CHECK_INSTANCE_TYPE((obj), FENK_TYPE_COLOR_HEX_ENTRY))

typedef struct _FenkColorHexEntry {
  GtkEntry parent_instance;
  FenkRGB color;
} FenkColorHexEntry;

typedef struct _FenkColorHexEntryClass {
  GtkEntryClass parent_class;
  void (*color_changed)(FenkColorHexEntry *entry);
} FenkColorHexEntryClass;

/* Shows "rrggbb"; typed text is parsed on activate and focus-out (an
 * unparsable text is put back to the colour). Signal: "color-changed". */
GType fenk_color_hex_entry_get_type(void);
GtkWidget *fenk_color_hex_entry_new(void);
void fenk_color_hex_entry_set_color(FenkColorHexEntry *entry, const FenkRGB *color);
void fenk_color_hex_entry_get_color(FenkColorHexEntry *entry, FenkRGB *color);

G_END_DECLS

#endif
