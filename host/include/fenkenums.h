/* libfenkwidgets: the enumerations that the widgets share. */
#ifndef FENK_ENUMS_H
#define FENK_ENUMS_H

#include <glib-object.h>

/* Pairs plain C enumerations with GType accessors, so that a value can travel in a GValue or a
   GObject property under its own type. C linkage lets C and C++ callers share the accessors'
   symbols. */
G_BEGIN_DECLS

typedef enum {
  /* Values count from 0 in written order, here and below, so inserting a constant renumbers those
     after it and breaks callers already compiled. */
  FENK_ASPECT_SQUARE,
  FENK_ASPECT_PORTRAIT,
  FENK_ASPECT_LANDSCAPE
} FenkAspectType;

typedef enum {
  FENK_CHAIN_TOP,
  FENK_CHAIN_LEFT,
  FENK_CHAIN_BOTTOM,
  FENK_CHAIN_RIGHT
} FenkChainPosition;

typedef enum {
  FENK_COLOR_AREA_FLAT,
  FENK_COLOR_AREA_SMALL_CHECKS,
  FENK_COLOR_AREA_LARGE_CHECKS
} FenkColorAreaType;

typedef enum {
  FENK_COLOR_SELECTOR_HUE,
  FENK_COLOR_SELECTOR_SATURATION,
  FENK_COLOR_SELECTOR_VALUE,
  FENK_COLOR_SELECTOR_RED,
  FENK_COLOR_SELECTOR_GREEN,
  FENK_COLOR_SELECTOR_BLUE,
  FENK_COLOR_SELECTOR_ALPHA
} FenkColorSelectorChannel;

typedef enum {
  FENK_PAGE_SELECTOR_TARGET_LAYERS,
  FENK_PAGE_SELECTOR_TARGET_IMAGES
} FenkPageSelectorTarget;

typedef enum {
  FENK_SIZE_ENTRY_UPDATE_NONE,
  FENK_SIZE_ENTRY_UPDATE_SIZE,
  FENK_SIZE_ENTRY_UPDATE_RESOLUTION
} FenkSizeEntryUpdatePolicy;

/* fenk_zoom_model_zoom reads its scale only for FENK_ZOOM_TO (value 6), whereas
   fenk_zoom_model_zoom_step also takes scale as the starting factor for single and "more" steps. */
typedef enum {
  FENK_ZOOM_IN,
  FENK_ZOOM_OUT,
  FENK_ZOOM_IN_MORE,
  FENK_ZOOM_OUT_MORE,
  FENK_ZOOM_IN_MAX,
  FENK_ZOOM_OUT_MAX,
  FENK_ZOOM_TO
} FenkZoomType;

/* These expand to function calls, so none can serve as a case label or a C static initialiser. */
#define FENK_TYPE_ASPECT_TYPE (fenk_aspect_type_get_type())
#define FENK_TYPE_CHAIN_POSITION (fenk_chain_position_get_type())
#define FENK_TYPE_COLOR_AREA_TYPE (fenk_color_area_type_get_type())
#define FENK_TYPE_COLOR_SELECTOR_CHANNEL (fenk_color_selector_channel_get_type())
#define FENK_TYPE_PAGE_SELECTOR_TARGET (fenk_page_selector_target_get_type())
#define FENK_TYPE_SIZE_ENTRY_UPDATE_POLICY (fenk_size_entry_update_policy_get_type())
#define FENK_TYPE_ZOOM_TYPE (fenk_zoom_type_get_type())

GType fenk_aspect_type_get_type(void);
GType fenk_chain_position_get_type(void);
GType fenk_color_area_type_get_type(void);
GType fenk_color_selector_channel_get_type(void);
GType fenk_page_selector_target_get_type(void);
GType fenk_size_entry_update_policy_get_type(void);
GType fenk_zoom_type_get_type(void);

G_END_DECLS

#endif
