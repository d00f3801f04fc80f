/* libfenkui: choosers of the editor's objects and resources.
 *
 * The image, drawable, channel, layer and vectors combo boxes are integer
 * combo boxes whose values are the IDs of the editor's objects; a
 * constraint function, asked once per candidate while the combo box is
 * built, decides which are listed. The select buttons show the current
 * brush, pattern, gradient, font or palette and open a chooser of them. */
#ifndef FENK_CHOOSERS_UI_H
#define FENK_CHOOSERS_UI_H

#include <gtk/gtk.h>
#include "fenk.h"
#include "fenkchoosers.h"
#include "fenkresources.h"

G_BEGIN_DECLS

/* ------------------------------------------------- host-object combo boxes */

/* TRUE keeps the image (or the item of the image) in the list. A constraint
 * may delete images and items: those gone before or after their turn are
 * left out (and not asked about). */
typedef gboolean (*FenkImageConstraintFunc)(gint32 image_id, gpointer data);
typedef gboolean (*FenkItemConstraintFunc)(gint32 image_id, gint32 item_id, gpointer data);

/* The whole filtering pass in one call: the pass function takes the
 * candidates one by one from fenk_candidates_next, in the order the
 * constraint functions above are asked, and judges each with
 * fenk_candidates_judge before taking the next (one taken and not judged is
 * left out). The candidates live only for the call; the same rules on
 * deleted images and items hold. */
typedef struct _FenkCandidates FenkCandidates;
typedef void (*FenkConstraintPassFunc)(FenkCandidates *candidates, gpointer data);

/* The next candidate still there: its image's ID, and its own (-1 for an
 * image combo box); FALSE when every one has been offered. */
gboolean fenk_candidates_next(FenkCandidates *candidates, gint32 *image_id, gint32 *item_id);
/* Keeps (TRUE) or leaves out the candidate that fenk_candidates_next gave
 * last; a second verdict on it is ignored. */
void fenk_candidates_judge(FenkCandidates *candidates, gboolean keep);

#define FENK_DECLARE_ITEM_COMBO_BOX(Name, name)                               \
  typedef struct _Fenk##Name##ComboBox {                                      \
    FenkIntComboBox parent_instance;                                          \
  } Fenk##Name##ComboBox;                                                     \
  typedef struct _Fenk##Name##ComboBoxClass {                                 \
    FenkIntComboBoxClass parent_class;                                        \
  } Fenk##Name##ComboBoxClass;                                                \
  GType fenk_##name##_combo_box_get_type(void);

FENK_DECLARE_ITEM_COMBO_BOX(Image, image)
FENK_DECLARE_ITEM_COMBO_BOX(Drawable, drawable)
FENK_DECLARE_ITEM_COMBO_BOX(Channel, channel)
FENK_DECLARE_ITEM_COMBO_BOX(Layer, layer)
FENK_DECLARE_ITEM_COMBO_BOX(Vectors, vectors)

#define FENK_TYPE_IMAGE_COMBO_BOX (fenk_image_combo_box_get_type())
#define FENK_TYPE_DRAWABLE_COMBO_BOX (fenk_drawable_combo_box_get_type())
#define FENK_TYPE_CHANNEL_COMBO_BOX (fenk_channel_combo_box_get_type())
#define FENK_TYPE_LAYER_COMBO_BOX (fenk_layer_combo_box_get_type())
#define FENK_TYPE_VECTORS_COMBO_BOX (fenk_vectors_combo_box_get_type())

/* Each lists the editor's objects of its kind in creation order (drawables:
 * the layers, then the channels of each image), labelled
 * "<image name>-<image ID>" or "<image name>-<image ID>/<item name>-<item ID>",
 * and makes the first listed one active. constraint may be NULL. */
GtkWidget *fenk_image_combo_box_new(FenkImageConstraintFunc constraint, gpointer data);
GtkWidget *fenk_drawable_combo_box_new(FenkItemConstraintFunc constraint, gpointer data);
GtkWidget *fenk_channel_combo_box_new(FenkItemConstraintFunc constraint, gpointer data);
GtkWidget *fenk_layer_combo_box_new(FenkItemConstraintFunc constraint, gpointer data);
GtkWidget *fenk_vectors_combo_box_new(FenkItemConstraintFunc constraint, gpointer data);

/* The same combo boxes, filtered by one pass function (NULL: every one). */
GtkWidget *fenk_image_combo_box_new_with_pass(FenkConstraintPassFunc pass, gpointer data);
GtkWidget *fenk_drawable_combo_box_new_with_pass(FenkConstraintPassFunc pass, gpointer data);
GtkWidget *fenk_channel_combo_box_new_with_pass(FenkConstraintPassFunc pass, gpointer data);
GtkWidget *fenk_layer_combo_box_new_with_pass(FenkConstraintPassFunc pass, gpointer data);
GtkWidget *fenk_vectors_combo_box_new_with_pass(FenkConstraintPassFunc pass, gpointer data);

/* ----------------------------------------------------------- select buttons */

#define FENK_TYPE_SELECT_BUTTON (fenk_select_button_get_type())
#define FENK_SELECT_BUTTON(obj) \
  (G_TYPE_CHECK_INSTANCE_CAST((obj), FENK_TYPE_SELECT_BUTTON, FenkSelectButton))
#define FENK_SELECT_BUTTON_GET_CLASS(obj) \
  (G_TYPE_INSTANCE_GET_CLASS((obj), FENK_TYPE_SELECT_BUTTON, FenkSelectButtonClass))

/* A button showing a resource ("title" names its chooser); clicking it
 * opens a chooser window listing the resources of the class's kind, in
 * which a choice updates the button at once. While the chooser is open the
 * button holds a selection of libfenk under the name in "select-callback". */
typedef struct _FenkSelectButton {
  GtkHBox parent_instance;
} FenkSelectButton;

typedef struct _FenkSelectButtonClass {
  GtkHBoxClass parent_class;
  FenkResourceKind kind;
  const gchar *name_property; /* "pattern-name" and so on */
  const gchar *default_title; /* of the chooser when "title" is NULL */
  /* signal "resource-set": a choice was made (closing: the chooser ends) */
  void (*resource_set)(FenkSelectButton *button, const gchar *name, gboolean closing);
} FenkSelectButtonClass;

/* Each button also has a signal of its own kind, emitted when its resource
 * changes (by the chooser, a setter or the name property) and once more
 * with closing TRUE when its chooser ends:
 *   "brush-set"    (name, opacity, spacing, paint mode, width, height,
 *                  mask data, closing), also when only a brush setting
 *                  changed: the brush mask's size and bytes
 *   "pattern-set"  (name, width, height, bpp, pixel data, closing): the
 *                  pattern's repeat, its size and pixels
 *   "gradient-set" (name, width, samples, closing): width samples of the
 *                  gradient, 4 doubles each (FENK_GRADIENT_SAMPLES of them)
 *   "font-set", "palette-set"  (name, closing)
 * with the data as fenk_brush_get_mask, fenk_pattern_get_pixels and
 * fenk_gradient_get_samples make it (FENK_TYPE_RESOURCE_DATA and
 * FENK_TYPE_RESOURCE_SAMPLES values; NULL when the button has none). */

GType fenk_select_button_get_type(void);
/* Closes the chooser if it is open. */
void fenk_select_button_close_popup(FenkSelectButton *button);

#define FENK_DECLARE_SELECT_BUTTON(Name, name)                                \
  typedef struct _Fenk##Name##SelectButton {                                  \
    FenkSelectButton parent_instance;                                         \
  } Fenk##Name##SelectButton;                                                 \
  typedef struct _Fenk##Name##SelectButtonClass {                             \
    FenkSelectButtonClass parent_class;                                       \
  } Fenk##Name##SelectButtonClass;                                            \
  GType fenk_##name##_select_button_get_type(void);                           \
  GtkWidget *fenk_##name##_select_button_new(const gchar *title, const gchar *name##_name); \
  const gchar *fenk_##name##_select_button_get_##name(Fenk##Name##SelectButton *button); \
  void fenk_##name##_select_button_set_##name(Fenk##Name##SelectButton *button, \
                                              const gchar *name##_name);

/* The getters return the button's text (kept by the button) or NULL; the
 * setters ignore a name that libfenk does not know. */
FENK_DECLARE_SELECT_BUTTON(Pattern, pattern)
FENK_DECLARE_SELECT_BUTTON(Gradient, gradient)
FENK_DECLARE_SELECT_BUTTON(Font, font)
FENK_DECLARE_SELECT_BUTTON(Palette, palette)

#define FENK_TYPE_PATTERN_SELECT_BUTTON (fenk_pattern_select_button_get_type())
#define FENK_TYPE_GRADIENT_SELECT_BUTTON (fenk_gradient_select_button_get_type())
#define FENK_TYPE_FONT_SELECT_BUTTON (fenk_font_select_button_get_type())
#define FENK_TYPE_PALETTE_SELECT_BUTTON (fenk_palette_select_button_get_type())
#define FENK_TYPE_BRUSH_SELECT_BUTTON (fenk_brush_select_button_get_type())

/* The brush button keeps the brush's opacity ("brush-opacity", 0 to 100),
 * spacing ("brush-spacing", -1 for the brush's own, up to 1000) and paint
 * mode ("brush-paint-mode", FenkLayerModeEffects) beside its name. */
typedef struct _FenkBrushSelectButton {
  FenkSelectButton parent_instance;
  gdouble opacity;
  gint spacing;
  gint paint_mode;
} FenkBrushSelectButton;

typedef struct _FenkBrushSelectButtonClass {
  FenkSelectButtonClass parent_class;
} FenkBrushSelectButtonClass;

GType fenk_brush_select_button_get_type(void);
GtkWidget *fenk_brush_select_button_new(const gchar *title, const gchar *brush_name,
                                        gdouble opacity, gint spacing,
                                        FenkLayerModeEffects paint_mode);
/* Returns the name (kept by the button) and fills the three settings. */
const gchar *fenk_brush_select_button_get_brush(FenkBrushSelectButton *button, gdouble *opacity,
                                                gint *spacing, FenkLayerModeEffects *paint_mode);
/* An unknown name keeps the brush; an opacity or spacing out of range is
 * clamped; a paint mode that is no FenkLayerModeEffects value is ignored. */
void fenk_brush_select_button_set_brush(FenkBrushSelectButton *button, const gchar *brush_name,
                                        gdouble opacity, gint spacing,
                                        FenkLayerModeEffects paint_mode);

G_END_DECLS

#endif
