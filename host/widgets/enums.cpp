// The enumeration types that the widgets share.
#include "fenkenums.h"

namespace {

// Registers each widget enumeration with the GObject type system the first time its getter is
// called, and hands back the same GType afterwards. The macro below generates one getter for each
// enumeration, holding a static type slot and a static value table, and passes both here. The slot
// starts at 0, which means not yet registered, and keeps the id for the life of the process.
GType register_enum(GType *type, const char *name, const GEnumValue *values) {
  // True for just one thread while the slot is 0; others arriving meanwhile block until the leave
  // call, so a name is never registered twice by a race.
  if (g_once_init_enter(type)) {
    // GLib keeps the pointer to values instead of copying the table, so it must outlive the call.
    GType t = g_enum_register_static(name, values);
    // Publishes the id and wakes the waiting threads. It must be nonzero, since 0 still reads as
    // unregistered.
    g_once_init_leave(type, t);
  }
  return *type;
}

}  // namespace

// The variadic part lets the commas inside the braced entries through. The closing entry ends the
// table by its null name, not its 0, so a real member may have the value 0.
#define FENK_ENUM_GETTER(getter, gtype_name, ...)          \
  GType getter(void) {                                      \
    static GType type = 0;                                  \
    static const GEnumValue values[] = {__VA_ARGS__, {0, nullptr, nullptr}}; \
    return register_enum(&type, gtype_name, values);        \
  }

extern "C" {

// Each entry gives value, full name and nick. Lookups by nick match the last string exactly:
// "portrait" finds FENK_ASPECT_PORTRAIT.
FENK_ENUM_GETTER(fenk_aspect_type_get_type, "FenkAspectType",
                 {FENK_ASPECT_SQUARE, "FENK_ASPECT_SQUARE", "square"},
                 {FENK_ASPECT_PORTRAIT, "FENK_ASPECT_PORTRAIT", "portrait"},
                 {FENK_ASPECT_LANDSCAPE, "FENK_ASPECT_LANDSCAPE", "landscape"})

FENK_ENUM_GETTER(fenk_chain_position_get_type, "FenkChainPosition",
                 {FENK_CHAIN_TOP, "FENK_CHAIN_TOP", "top"},
                 {FENK_CHAIN_LEFT, "FENK_CHAIN_LEFT", "left"},
                 {FENK_CHAIN_BOTTOM, "FENK_CHAIN_BOTTOM", "bottom"},
                 {FENK_CHAIN_RIGHT, "FENK_CHAIN_RIGHT", "right"})

FENK_ENUM_GETTER(fenk_color_area_type_get_type, "FenkColorAreaType",
                 {FENK_COLOR_AREA_FLAT, "FENK_COLOR_AREA_FLAT", "flat"},
                 {FENK_COLOR_AREA_SMALL_CHECKS, "FENK_COLOR_AREA_SMALL_CHECKS", "small-checks"},
                 {FENK_COLOR_AREA_LARGE_CHECKS, "FENK_COLOR_AREA_LARGE_CHECKS", "large-checks"})

FENK_ENUM_GETTER(fenk_color_selector_channel_get_type, "FenkColorSelectorChannel",
                 {FENK_COLOR_SELECTOR_HUE, "FENK_COLOR_SELECTOR_HUE", "hue"},
                 {FENK_COLOR_SELECTOR_SATURATION, "FENK_COLOR_SELECTOR_SATURATION", "saturation"},
                 {FENK_COLOR_SELECTOR_VALUE, "FENK_COLOR_SELECTOR_VALUE", "value"},
                 {FENK_COLOR_SELECTOR_RED, "FENK_COLOR_SELECTOR_RED", "red"},
                 {FENK_COLOR_SELECTOR_GREEN, "FENK_COLOR_SELECTOR_GREEN", "green"},
                 {FENK_COLOR_SELECTOR_BLUE, "FENK_COLOR_SELECTOR_BLUE", "blue"},
                 {FENK_COLOR_SELECTOR_ALPHA, "FENK_COLOR_SELECTOR_ALPHA", "alpha"})

FENK_ENUM_GETTER(fenk_page_selector_target_get_type, "FenkPageSelectorTarget",
                 {FENK_PAGE_SELECTOR_TARGET_LAYERS, "FENK_PAGE_SELECTOR_TARGET_LAYERS", "layers"},
                 {FENK_PAGE_SELECTOR_TARGET_IMAGES, "FENK_PAGE_SELECTOR_TARGET_IMAGES", "images"})

FENK_ENUM_GETTER(fenk_size_entry_update_policy_get_type, "FenkSizeEntryUpdatePolicy",
                 {FENK_SIZE_ENTRY_UPDATE_NONE, "FENK_SIZE_ENTRY_UPDATE_NONE", "none"},
                 {FENK_SIZE_ENTRY_UPDATE_SIZE, "FENK_SIZE_ENTRY_UPDATE_SIZE", "size"},
                 {FENK_SIZE_ENTRY_UPDATE_RESOLUTION, "FENK_SIZE_ENTRY_UPDATE_RESOLUTION", "resolution"})

FENK_ENUM_GETTER(fenk_zoom_type_get_type, "FenkZoomType",
                 {FENK_ZOOM_IN, "FENK_ZOOM_IN", "in"},
                 {FENK_ZOOM_OUT, "FENK_ZOOM_OUT", "out"},
                 {FENK_ZOOM_IN_MORE, "FENK_ZOOM_IN_MORE", "in-more"},
                 {FENK_ZOOM_OUT_MORE, "FENK_ZOOM_OUT_MORE", "out-more"},
                 {FENK_ZOOM_IN_MAX, "FENK_ZOOM_IN_MAX", "in-max"},
                 {FENK_ZOOM_OUT_MAX, "FENK_ZOOM_OUT_MAX", "out-max"},
                 {FENK_ZOOM_TO, "FENK_ZOOM_TO", "to"})

}  // extern "C"
