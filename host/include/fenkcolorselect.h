/* libfenkwidgets: widgets with which a user picks a colour.
 *
 * A colour selector holds a colour as RGB and HSV at once and a selected
 * channel; FenkColorScales shows a slider per channel, FenkColorNotebook a
 * page per selector type. FenkColorScale is one channel's gradient slider,
 * FenkColorSelection a composite editor with an old colour beside the new. */
#ifndef FENK_COLOR_SELECT_H
#define FENK_COLOR_SELECT_H

#include <gtk/gtk.h>
#include "fenkcolor.h"
#include "fenkenums.h"

G_BEGIN_DECLS

#define FENK_COLOR_SELECTOR_N_CHANNELS 7

/* A channel's value as a fraction 0.0 to 1.0 of its range, and the colour
 * with that channel changed (the other form recomputed). */
gdouble fenk_color_selector_channel_get(FenkColorSelectorChannel channel, const FenkRGB *rgb,
                                        const FenkHSV *hsv);
void fenk_color_selector_channel_set(FenkColorSelectorChannel channel, gdouble fraction,
                                     FenkRGB *rgb, FenkHSV *hsv);

/* ----------------------------------------------------------- colour scale */

#define FENK_TYPE_COLOR_SCALE (fenk_color_scale_get_type())
#define FENK_COLOR_SCALE(obj) (G_TYPE_CHECK_INSTANCE_CAST((obj), FENK_TYPE_COLOR_SCALE, FenkColorScale))
#define FENK_IS_COLOR_SCALE(obj) (G_TYPE_CHECK_INSTANCE_TYPE((obj), FENK_TYPE_COLOR_SCALE))

/* The range's value is the channel's fraction (0.0 to 1.0), so a scale
 * whose channel field is stored directly works without a setter. */
typedef struct _FenkColorScale {
  GtkScale parent_instance;
  FenkColorSelectorChannel channel; /* first field: may be written directly */
  FenkRGB rgb;
  FenkHSV hsv;
} FenkColorScale;

typedef struct _FenkColorScaleClass {
  GtkScaleClass parent_class;
} FenkColorScaleClass;

GType fenk_color_scale_get_type(void);
GtkWidget *fenk_color_scale_new(GtkOrientation orientation, FenkColorSelectorChannel channel);
void fenk_color_scale_set_channel(FenkColorScale *scale, FenkColorSelectorChannel channel);
void fenk_color_scale_set_color(FenkColorScale *scale, const FenkRGB *rgb, const FenkHSV *hsv);

/* -------------------------------------------------------- colour selector */

#define FENK_TYPE_COLOR_SELECTOR (fenk_color_selector_get_type())
#define FENK_COLOR_SELECTOR(obj) (G_TYPE_CHECK_INSTANCE_CAST((obj), FENK_TYPE_COLOR_SELECTOR, FenkColorSelector))
#define FENK_IS_COLOR_SELECTOR(obj) (G_TYPE_CHECK_INSTANCE_TYPE((obj), FENK_TYPE_COLOR_SELECTOR))
#define FENK_COLOR_SELECTOR_CLASS(klass) (G_TYPE_CHECK_CLASS_CAST((klass), FENK_TYPE_COLOR_SELECTOR, FenkColorSelectorClass))
#define FENK_COLOR_SELECTOR_GET_CLASS(obj) (G_TYPE_INSTANCE_GET_CLASS((obj), FENK_TYPE_COLOR_SELECTOR, FenkColorSelectorClass))

typedef struct _FenkColorSelector {
  GtkVBox parent_instance;
  gboolean toggles_visible;
  gboolean toggles_sensitive;
  gboolean show_alpha;
  FenkRGB rgb;
  FenkHSV hsv;
  FenkColorSelectorChannel channel;
} FenkColorSelector;

/* The set_ functions store the state and then call the matching hook so
 * that a subclass can update what it shows; they emit nothing. A subclass
 * that changes the colour or channel on user input stores it and calls
 * fenk_color_selector_color_changed / _channel_changed. */
typedef struct _FenkColorSelectorClass {
  GtkVBoxClass parent_class;
  const gchar *name; /* page label in a colour notebook */
  void (*set_toggles_visible)(FenkColorSelector *selector, gboolean visible);
  void (*set_toggles_sensitive)(FenkColorSelector *selector, gboolean sensitive);
  void (*set_show_alpha)(FenkColorSelector *selector, gboolean show_alpha);
  void (*set_color)(FenkColorSelector *selector, const FenkRGB *rgb, const FenkHSV *hsv);
  void (*set_channel)(FenkColorSelector *selector, FenkColorSelectorChannel channel);
  /* signals */
  void (*color_changed)(FenkColorSelector *selector, const FenkRGB *rgb, const FenkHSV *hsv);
  void (*channel_changed)(FenkColorSelector *selector, FenkColorSelectorChannel channel);
} FenkColorSelectorClass;

/* Signals: "color-changed" (FenkRGB, FenkHSV), "channel-changed" (channel). */
GType fenk_color_selector_get_type(void);
/* NULL when selector_type is not a FenkColorSelector type that can be made. */
GtkWidget *fenk_color_selector_new(GType selector_type, const FenkRGB *rgb, const FenkHSV *hsv,
                                   FenkColorSelectorChannel channel);
void fenk_color_selector_set_toggles_visible(FenkColorSelector *selector, gboolean visible);
void fenk_color_selector_set_toggles_sensitive(FenkColorSelector *selector, gboolean sensitive);
void fenk_color_selector_set_show_alpha(FenkColorSelector *selector, gboolean show_alpha);
void fenk_color_selector_set_color(FenkColorSelector *selector, const FenkRGB *rgb,
                                   const FenkHSV *hsv);
void fenk_color_selector_set_channel(FenkColorSelector *selector, FenkColorSelectorChannel channel);
void fenk_color_selector_color_changed(FenkColorSelector *selector);
void fenk_color_selector_channel_changed(FenkColorSelector *selector);

/* --------------------------------------------------------- colour scales */

#define FENK_TYPE_COLOR_SCALES (fenk_color_scales_get_type())
#define FENK_COLOR_SCALES(obj) (G_TYPE_CHECK_INSTANCE_CAST((obj), FENK_TYPE_COLOR_SCALES, FenkColorScales))
#define FENK_IS_COLOR_SCALES(obj) (G_TYPE_CHECK_INSTANCE_TYPE((obj), FENK_TYPE_COLOR_SCALES))

typedef struct _FenkColorScales {
  FenkColorSelector parent_instance;
  GtkWidget *toggles[FENK_COLOR_SELECTOR_N_CHANNELS]; /* radio buttons picking the channel */
  GtkWidget *labels[FENK_COLOR_SELECTOR_N_CHANNELS];
  GtkWidget *sliders[FENK_COLOR_SELECTOR_N_CHANNELS]; /* FenkColorScale */
  GtkWidget *spins[FENK_COLOR_SELECTOR_N_CHANNELS];
  gboolean updating; /* set while the widgets are brought to the colour */
} FenkColorScales;

typedef struct _FenkColorScalesClass {
  FenkColorSelectorClass parent_class;
} FenkColorScalesClass;

GType fenk_color_scales_get_type(void);

/* ------------------------------------------------------- colour notebook */

#define FENK_TYPE_COLOR_NOTEBOOK (fenk_color_notebook_get_type())
#define FENK_COLOR_NOTEBOOK(obj) (G_TYPE_CHECK_INSTANCE_CAST((obj), FENK_TYPE_COLOR_NOTEBOOK, FenkColorNotebook))
#define FENK_IS_COLOR_NOTEBOOK(obj) (G_TYPE_CHECK_INSTANCE_TYPE((obj), FENK_TYPE_COLOR_NOTEBOOK))

typedef struct _FenkColorNotebook {
  FenkColorSelector parent_instance;
  GtkWidget *notebook; /* a page per selector, starting with a FenkColorScales */
} FenkColorNotebook;

typedef struct _FenkColorNotebookClass {
  FenkColorSelectorClass parent_class;
} FenkColorNotebookClass;

GType fenk_color_notebook_get_type(void);
/* Adds a page of page_type (once) and returns it, or removes it and returns
 * NULL. NULL too for a type that cannot be a page. */
GtkWidget *fenk_color_notebook_set_has_page(FenkColorNotebook *notebook, GType page_type,
                                            gboolean has_page);

/* ------------------------------------------------------ colour selection */

#define FENK_TYPE_COLOR_SELECTION (fenk_color_selection_get_type())
#define FENK_COLOR_SELECTION(obj) (G_TYPE_CHECK_INSTANCE_CAST((obj), FENK_TYPE_COLOR_SELECTION, FenkColorSelection))
#define FENK_IS_COLOR_SELECTION(obj) (G_TYPE_CHECK_INSTANCE_TYPE((obj), FENK_TYPE_COLOR_SELECTION))

typedef struct _FenkColorSelection {
  GtkVBox parent_instance;
  gboolean show_alpha;
  FenkRGB rgb;
  FenkHSV hsv;
  FenkRGB old_rgb;
  GtkWidget *notebook;  /* FenkColorNotebook */
  GtkWidget *new_area;  /* FenkColorArea: the colour being edited */
  GtkWidget *old_area;  /* FenkColorArea: the old colour */
  GtkWidget *hex_entry; /* FenkColorHexEntry */
  gboolean updating;
} FenkColorSelection;

typedef struct _FenkColorSelectionClass {
  GtkVBoxClass parent_class;
  void (*color_changed)(FenkColorSelection *selection);
} FenkColorSelectionClass;

/* Property: "show-alpha". Signal: "color-changed". */
GType fenk_color_selection_get_type(void);
GtkWidget *fenk_color_selection_new(void);
void fenk_color_selection_set_show_alpha(FenkColorSelection *selection, gboolean show_alpha);
gboolean fenk_color_selection_get_show_alpha(FenkColorSelection *selection);
void fenk_color_selection_set_color(FenkColorSelection *selection, const FenkRGB *color);
void fenk_color_selection_get_color(FenkColorSelection *selection, FenkRGB *color);
void fenk_color_selection_set_old_color(FenkColorSelection *selection, const FenkRGB *color);
void fenk_color_selection_get_old_color(FenkColorSelection *selection, FenkRGB *color);
/* Back to the old colour. */
void fenk_color_selection_reset(FenkColorSelection *selection);
void fenk_color_selection_color_changed(FenkColorSelection *selection);

G_END_DECLS

#endif
