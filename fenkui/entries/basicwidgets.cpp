// The small widgets of plug-in dialogs: button, cell renderers, chain
// button, frame, hint box, pick button, progress bar and ruler.
#include "records.h"
#include "fenkentries.h"

namespace {

using namespace pyfenk;

// The host hands the range back through three out-pointers, so the method is written by hand and
// registered with custom<> in ruler_methods instead of wrapping the host function with call<>.
PyObject *ruler_get_range(PyObject *self) {
  auto *ruler = pyfenk_cast<FenkRuler>(self, FENK_TYPE_RULER);
  // Returning nullptr tells Python that an exception is pending, so this relies on the cast having
  // set one when self is not a usable ruler.
  if (!ruler) return nullptr;
  // Starting from zero keeps the tuple below well defined even if the host returns without writing
  // one of them.
  gdouble lower = 0.0, upper = 0.0, max_size = 0.0;
  fenk_ruler_get_range(ruler, &lower, &upper, &max_size);
  // The order must match both the annotation in ruler_methods and the arguments of set_range. A
  // ruler from 0 to 100 with a label size of 1000 gives (0.0, 100.0, 1000.0).
  return Py_BuildValue("(ddd)", lower, upper, max_size);
}

const Method button_methods[] = {
    plain_constructor<fenk_button_get_type>(
        "Makes a button that also reports clicks with modifier keys (\"extended-clicked\")."),
    call<fenk_button_extended_clicked, Void, Flags<gdk_modifier_type_get_type>>(
        "extended_clicked", {"state"},
        "Emits \"extended-clicked\" with state, the Gdk.ModifierType held."),
};

const Method cell_renderer_color_methods[] = {
    plain_constructor<fenk_cell_renderer_color_get_type>(
        "Makes a cell renderer that draws a fenkcolor.RGB."),
};

const Method cell_renderer_toggle_methods[] = {
    property_constructor<fenk_cell_renderer_toggle_get_type>(
        {"|stock_id"}, {"stock-id"}, {"str | None"},
        "Makes a toggle cell renderer drawn as the icon named stock_id."),
    call<fenk_cell_renderer_toggle_clicked, Void, Str, Flags<gdk_modifier_type_get_type>>(
        "clicked", {"path", "state"},
        "Emits \"clicked\" for the row at path with state, the Gdk.ModifierType held."),
};

const Method chain_button_methods[] = {
    property_constructor<fenk_chain_button_get_type>(
        {"position"}, {"position"}, {"ChainPosition | int"},
        "Makes a chain button that links two values, at position (a ChainPosition) of them."),
    call<fenk_chain_button_set_active, Void, IntBool>(
        "set_active", {"active"},
        "Links the chain (True) or breaks it."),
    call<fenk_chain_button_get_active, Bool>("get_active", "Whether the chain is linked."),
};

const Method frame_methods[] = {
    property_constructor<fenk_frame_get_type>({"label"}, {"label"},
                                              {"str"}, "Makes a frame with label as its bold title."),
};

// The second keyword keeps the property's hyphen: it is reachable by
// position or through a keyword dictionary only.
const Method hint_box_methods[] = {
    property_constructor<fenk_hint_box_get_type>(
        {"hint", "|stock-id"}, {"hint", "stock-id"}, {"str", "str"},
        "Makes a hint: the text hint beside an icon (the second argument, \"stock-id\", names "
        "it)."),
};

const Method pick_button_methods[] = {
    plain_constructor<fenk_pick_button_get_type>(
        "Makes a button that picks a colour from the screen (\"color-picked\")."),
};

const Method progress_bar_methods[] = {
    plain_constructor<fenk_progress_bar_get_type>(
        "Makes a progress bar that shows what the plug-in reports through fenk.progress_init "
        "and fenk.progress_update."),
};

const Method ruler_methods[] = {
    property_constructor<fenk_ruler_get_type>(
        {"orientation", "|lower", "upper", "max_size"},
        {"orientation", "lower", "upper", "max-size"},
        {"Gtk.Orientation | int", "float", "float", "float"},
        "Makes a ruler of orientation (Gtk.Orientation) from lower to upper, with labels up to "
        "max_size."),
    call<fenk_ruler_set_position, Void, Float>("set_position", {"position"},
                                               "Moves the ruler's marker to position."),
    call<fenk_ruler_get_position, FloatResult>("get_position", "The position of the ruler's marker."),
    call<fenk_ruler_set_range, Void, Float, Float, Float>(
        "set_range", {"lower", "upper", "max_size"},
        "Sets the ruler's range and the largest size its labels need."),
    custom<ruler_get_range>("get_range",
                            "The ruler's range and label size: (lower, upper, max_size).",
                            "tuple[float, float, float]"),
};

// Each klass() call below passes this same text, and the other entries files define an equal one.
// The unnamed namespace keeps these definitions from clashing when the program is linked.
const char entries[] = "Entries and layout";

Class classes[] = {
    klass("Button", fenk_button_get_type, "Gtk.Button", button_methods, entries,
          "A button that also reports clicks with modifier keys.",
          called()),
    klass("CellRendererColor", fenk_cell_renderer_color_get_type, "Gtk.CellRenderer",
          cell_renderer_color_methods, entries, "A cell renderer that draws a colour.",
          called()),
    klass("CellRendererToggle", fenk_cell_renderer_toggle_get_type, "Gtk.CellRendererToggle",
          cell_renderer_toggle_methods, entries, "A toggle cell renderer drawn as an icon.",
          called("'fenk-eye'")),
    klass("ChainButton", fenk_chain_button_get_type, "Gtk.Table", chain_button_methods, entries,
          "A chain that links two values, such as width and height.",
          called("fenkui.CHAIN_TOP")),
    klass("Frame", fenk_frame_get_type, "Gtk.Frame", frame_methods, entries,
          "A frame with a bold title and an indented child.",
          called("'Frame'")),
    klass("HintBox", fenk_hint_box_get_type, "Gtk.HBox", hint_box_methods, entries,
          "A hint text beside an icon.",
          called("'Hint'")),
    klass("PickButton", fenk_pick_button_get_type, "Gtk.Button", pick_button_methods, entries,
          "A button that picks a colour from the screen.",
          called()),
    klass("ProgressBar", fenk_progress_bar_get_type, "Gtk.ProgressBar", progress_bar_methods,
          entries, "A progress bar that shows the progress the plug-in reports.",
          called()),
    klass("Ruler", fenk_ruler_get_type, "Gtk.Widget", ruler_methods, entries,
          "A ruler with a range and a marker.",
          called("Gtk.Orientation.HORIZONTAL, 0.0, 100.0, 100.0")),
};

}  // namespace

// This stands after the unnamed namespace has closed, so the family name is not confined to it,
// while classes can still be reached from here. A method table has an effect only through its
// entry in classes, and the family name must differ from that of the other files.
PYFENK_FAMILY(pyfenk_family_basicwidgets, classes);
