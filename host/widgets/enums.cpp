// The enumeration types that the widgets share.
#include "fenkenums.h"
#include "fenkintl.h"

namespace {

GType register_enum(GType *type, const char *name, const GEnumValue *values,
                    const FenkEnumDescription *descriptions) {
  if (g_once_init_enter(type)) {
    GType t = g_enum_register_static(name, values);
    fenk_enum_set_descriptions(t, descriptions);
    g_once_init_leave(type, t);
  }
  return *type;
}

}  // namespace

// An enumeration: its values, then what a person reads for each, in the
// user's language (the labels of the enumeration choosers).
#define FENK_VALUES(...) {__VA_ARGS__, {0, nullptr, nullptr}}
#define FENK_DESCRIPTIONS(...) {__VA_ARGS__, {0, nullptr}}
#define FENK_ENUM_GETTER(getter, gtype_name, values_, descriptions_)        \
  GType getter(void) {                                                     \
    static GType type = 0;                                                 \
    static const GEnumValue values[] = values_;                            \
    static const FenkEnumDescription descriptions[] = descriptions_;       \
    return register_enum(&type, gtype_name, values, descriptions);         \
  }

extern "C" {

FENK_ENUM_GETTER(fenk_aspect_type_get_type, "FenkAspectType",
                 FENK_VALUES({FENK_ASPECT_SQUARE, "FENK_ASPECT_SQUARE", "square"},
                   {FENK_ASPECT_PORTRAIT, "FENK_ASPECT_PORTRAIT", "portrait"},
                   {FENK_ASPECT_LANDSCAPE, "FENK_ASPECT_LANDSCAPE", "landscape"}),
                 FENK_DESCRIPTIONS(
                   {FENK_ASPECT_SQUARE, N_("Square")},
                   {FENK_ASPECT_PORTRAIT, N_("Portrait")},
                   {FENK_ASPECT_LANDSCAPE, N_("Landscape")}))

FENK_ENUM_GETTER(fenk_chain_position_get_type, "FenkChainPosition",
                 FENK_VALUES({FENK_CHAIN_TOP, "FENK_CHAIN_TOP", "top"},
                   {FENK_CHAIN_LEFT, "FENK_CHAIN_LEFT", "left"},
                   {FENK_CHAIN_BOTTOM, "FENK_CHAIN_BOTTOM", "bottom"},
                   {FENK_CHAIN_RIGHT, "FENK_CHAIN_RIGHT", "right"}),
                 FENK_DESCRIPTIONS(
                   {FENK_CHAIN_TOP, N_("Top")},
                   {FENK_CHAIN_LEFT, N_("Left")},
                   {FENK_CHAIN_BOTTOM, N_("Bottom")},
                   {FENK_CHAIN_RIGHT, N_("Right")}))

FENK_ENUM_GETTER(fenk_color_area_type_get_type, "FenkColorAreaType",
                 FENK_VALUES({FENK_COLOR_AREA_FLAT, "FENK_COLOR_AREA_FLAT", "flat"},
                   {FENK_COLOR_AREA_SMALL_CHECKS, "FENK_COLOR_AREA_SMALL_CHECKS", "small-checks"},
                   {FENK_COLOR_AREA_LARGE_CHECKS, "FENK_COLOR_AREA_LARGE_CHECKS", "large-checks"}),
                 FENK_DESCRIPTIONS(
                   {FENK_COLOR_AREA_FLAT, N_("Flat")},
                   {FENK_COLOR_AREA_SMALL_CHECKS, N_("Small checks")},
                   {FENK_COLOR_AREA_LARGE_CHECKS, N_("Large checks")}))

FENK_ENUM_GETTER(fenk_color_selector_channel_get_type, "FenkColorSelectorChannel",
                 FENK_VALUES({FENK_COLOR_SELECTOR_HUE, "FENK_COLOR_SELECTOR_HUE", "hue"},
                   {FENK_COLOR_SELECTOR_SATURATION, "FENK_COLOR_SELECTOR_SATURATION", "saturation"},
                   {FENK_COLOR_SELECTOR_VALUE, "FENK_COLOR_SELECTOR_VALUE", "value"},
                   {FENK_COLOR_SELECTOR_RED, "FENK_COLOR_SELECTOR_RED", "red"},
                   {FENK_COLOR_SELECTOR_GREEN, "FENK_COLOR_SELECTOR_GREEN", "green"},
                   {FENK_COLOR_SELECTOR_BLUE, "FENK_COLOR_SELECTOR_BLUE", "blue"},
                   {FENK_COLOR_SELECTOR_ALPHA, "FENK_COLOR_SELECTOR_ALPHA", "alpha"}),
                 FENK_DESCRIPTIONS(
                   {FENK_COLOR_SELECTOR_HUE, N_("Hue")},
                   {FENK_COLOR_SELECTOR_SATURATION, N_("Saturation")},
                   {FENK_COLOR_SELECTOR_VALUE, N_("Value")},
                   {FENK_COLOR_SELECTOR_RED, N_("Red")},
                   {FENK_COLOR_SELECTOR_GREEN, N_("Green")},
                   {FENK_COLOR_SELECTOR_BLUE, N_("Blue")},
                   {FENK_COLOR_SELECTOR_ALPHA, N_("Alpha")}))

FENK_ENUM_GETTER(fenk_page_selector_target_get_type, "FenkPageSelectorTarget",
                 FENK_VALUES({FENK_PAGE_SELECTOR_TARGET_LAYERS, "FENK_PAGE_SELECTOR_TARGET_LAYERS", "layers"},
                   {FENK_PAGE_SELECTOR_TARGET_IMAGES, "FENK_PAGE_SELECTOR_TARGET_IMAGES", "images"}),
                 FENK_DESCRIPTIONS(
                   {FENK_PAGE_SELECTOR_TARGET_LAYERS, N_("Layers")},
                   {FENK_PAGE_SELECTOR_TARGET_IMAGES, N_("Images")}))

FENK_ENUM_GETTER(fenk_size_entry_update_policy_get_type, "FenkSizeEntryUpdatePolicy",
                 FENK_VALUES({FENK_SIZE_ENTRY_UPDATE_NONE, "FENK_SIZE_ENTRY_UPDATE_NONE", "none"},
                   {FENK_SIZE_ENTRY_UPDATE_SIZE, "FENK_SIZE_ENTRY_UPDATE_SIZE", "size"},
                   {FENK_SIZE_ENTRY_UPDATE_RESOLUTION, "FENK_SIZE_ENTRY_UPDATE_RESOLUTION", "resolution"}),
                 FENK_DESCRIPTIONS(
                   {FENK_SIZE_ENTRY_UPDATE_NONE, N_("None")},
                   {FENK_SIZE_ENTRY_UPDATE_SIZE, N_("Size")},
                   {FENK_SIZE_ENTRY_UPDATE_RESOLUTION, N_("Resolution")}))

FENK_ENUM_GETTER(fenk_zoom_type_get_type, "FenkZoomType",
                 FENK_VALUES({FENK_ZOOM_IN, "FENK_ZOOM_IN", "in"},
                   {FENK_ZOOM_OUT, "FENK_ZOOM_OUT", "out"},
                   {FENK_ZOOM_IN_MORE, "FENK_ZOOM_IN_MORE", "in-more"},
                   {FENK_ZOOM_OUT_MORE, "FENK_ZOOM_OUT_MORE", "out-more"},
                   {FENK_ZOOM_IN_MAX, "FENK_ZOOM_IN_MAX", "in-max"},
                   {FENK_ZOOM_OUT_MAX, "FENK_ZOOM_OUT_MAX", "out-max"},
                   {FENK_ZOOM_TO, "FENK_ZOOM_TO", "to"}),
                 FENK_DESCRIPTIONS(
                   {FENK_ZOOM_IN, N_("In")},
                   {FENK_ZOOM_OUT, N_("Out")},
                   {FENK_ZOOM_IN_MORE, N_("In more")},
                   {FENK_ZOOM_OUT_MORE, N_("Out more")},
                   {FENK_ZOOM_IN_MAX, N_("In max")},
                   {FENK_ZOOM_OUT_MAX, N_("Out max")},
                   {FENK_ZOOM_TO, N_("To")}))

}  // extern "C"
