// libfenk: the procedure database. A fixed set of records (the editor's own
// procedures, its plug-ins and extensions), searched by the procedure
// browser. Everything is static data; the sorted index is built on first use.
#include "fenkprocedures.h"
#include "fenkintl.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// The type is pasted onto FENK_PARAM_, so P(INT32, ...) yields {FENK_PARAM_INT32, ...} and a
// misspelt type fails to compile. The three values are positional and must stay in the field order
// of FenkParamDef.
#define P(type, name, description) {FENK_PARAM_##type, name, description}
// Yields two initialisers, a count and a pointer, so one use fills two neighbouring fields of a
// record: ARGS(image_new_args) becomes 3, image_new_args. G_N_ELEMENTS divides sizes, so the
// argument must be a real array; with a pointer the count would be wrong.
#define ARGS(array) G_N_ELEMENTS(array), array
// Fills the same two fields as ARGS for a procedure without arguments or results. The pointer is
// null then, so a reader of a record has to go by the count before touching the array.
#define NONE 0, nullptr

// The three arguments every filter plug-in takes first.
#define FILTER_HEAD                                                            \
  P(INT32, "run-mode", "The run mode: interactive (0) or non-interactive (1)"), \
  P(IMAGE, "image", "The input image"),                                        \
  P(DRAWABLE, "drawable", "The drawable to work on")

// Shared by all the records that take just an image, from fenk-image-delete to fenk-display-new,
// so a change to the wording here shows up in each of them.
const FenkParamDef image_arg[] = {P(IMAGE, "image", "The image")};
const FenkParamDef image_ret[] = {P(IMAGE, "image", "The new image")};
// Shared by the layer constructors and by fenk-image-flatten, where the layer returned is the
// merged one.
const FenkParamDef layer_ret[] = {P(LAYER, "layer", "The new layer")};
// The run mode text is spelt out again in FILTER_HEAD, load_args and script_args. A change to the
// modes has to be made in all four places to keep the records consistent.
const FenkParamDef run_mode_arg[] = {
    P(INT32, "run-mode", "The run mode: interactive (0) or non-interactive (1)")};
// For a filter with no settings of its own, such as filter-colors-invert. FILTER_HEAD expands to
// three entries, so ARGS counts 3 here.
const FenkParamDef filter_args[] = {FILTER_HEAD};
// Goes with list_ret: the brush, pattern, gradient, palette and font lists all share this pair.
const FenkParamDef filter_list_arg[] = {
    P(STRING, "filter", "A regular expression the names must match, or empty for all")};

// Ranges and codes in these texts are for the person reading them. A definition holds only a type,
// a name and a text, and no code below takes a limit from it, so a changed limit must be edited in
// the text by hand.
const FenkParamDef image_new_args[] = {
    P(INT32, "width", "The width of the image (1 to 262144)"),
    P(INT32, "height", "The height of the image (1 to 262144)"),
    P(INT32, "type", "The base type: RGB (0), gray (1) or indexed (2)")};
const FenkParamDef image_scale_args[] = {
    P(IMAGE, "image", "The image"),
    P(INT32, "new-width", "The new width of the image"),
    P(INT32, "new-height", "The new height of the image")};
const FenkParamDef image_crop_args[] = {
    P(IMAGE, "image", "The image"),
    P(INT32, "new-width", "The width of the kept area"),
    P(INT32, "new-height", "The height of the kept area"),
    P(INT32, "offset-x", "The left edge of the kept area"),
    P(INT32, "offset-y", "The top edge of the kept area")};
// The code is the number of quarter turns less one: type 0 is (0 + 1) * 90 = 90 degrees, and type
// 2 is 270.
const FenkParamDef image_rotate_args[] = {
    P(IMAGE, "image", "The image"),
    P(INT32, "rotate-type", "Clockwise by 90 (0), 180 (1) or 270 (2) degrees")};
// Array values are described as a pair, first an INT32 with the length and then the array itself:
// an image with three layers gives 3 and then three IDs. The other arrays below follow the same
// order, and a new one should too.
const FenkParamDef image_layers_ret[] = {
    P(INT32, "num-layers", "The number of layers"),
    P(INT32ARRAY, "layer-ids", "The IDs of the layers, top to bottom")};
// Positions run in the same direction as the list of image_layers_ret, with 0 at the top of the
// stack.
const FenkParamDef insert_layer_args[] = {
    P(IMAGE, "image", "The image"),
    P(LAYER, "layer", "The layer to insert"),
    P(INT32, "position", "The position in the layer stack, 0 for the top")};
const FenkParamDef layer_new_args[] = {
    P(IMAGE, "image", "The image the layer is made for"),
    P(INT32, "width", "The width of the layer"),
    P(INT32, "height", "The height of the layer"),
    P(INT32, "type", "The drawable type, for example RGBA (1)"),
    P(STRING, "name", "The name of the layer"),
    P(FLOAT, "opacity", "The opacity, 0 to 100"),
    P(INT32, "mode", "The layer combination mode")};
const FenkParamDef layer_copy_args[] = {
    P(LAYER, "layer", "The layer to copy"),
    P(INT32, "add-alpha", "Whether to give the copy an alpha channel")};
const FenkParamDef layer_opacity_args[] = {
    P(LAYER, "layer", "The layer"), P(FLOAT, "opacity", "The new opacity, 0 to 100")};
const FenkParamDef layer_mode_args[] = {
    P(LAYER, "layer", "The layer"), P(INT32, "mode", "The new combination mode")};
const FenkParamDef layer_resize_args[] = {
    P(LAYER, "layer", "The layer"),
    P(INT32, "new-width", "The new width"),
    P(INT32, "new-height", "The new height"),
    P(INT32, "offset-x", "Where the old content goes, horizontally"),
    P(INT32, "offset-y", "Where the old content goes, vertically")};
const FenkParamDef channel_new_args[] = {
    P(IMAGE, "image", "The image the channel is made for"),
    P(INT32, "width", "The width of the channel"),
    P(INT32, "height", "The height of the channel"),
    P(STRING, "name", "The name of the channel"),
    P(FLOAT, "opacity", "The opacity of the channel's display, 0 to 100"),
    P(COLOR, "color", "The colour the channel is shown in")};
const FenkParamDef channel_ret[] = {P(CHANNEL, "channel", "The new channel")};
const FenkParamDef fill_args[] = {
    P(DRAWABLE, "drawable", "The drawable"),
    P(INT32, "fill-type", "Foreground (0), background (1), white (2) or transparent (3)")};
const FenkParamDef get_pixel_args[] = {
    P(DRAWABLE, "drawable", "The drawable"),
    P(INT32, "x", "The column of the pixel"),
    P(INT32, "y", "The row of the pixel")};
// The length depends on the drawable, one byte per channel: a pixel with red, green, blue and
// alpha gives 4 and then four bytes.
const FenkParamDef pixel_ret[] = {
    P(INT32, "num-channels", "The number of bytes of the pixel"),
    P(INT8ARRAY, "pixel", "The bytes of the pixel")};
// The mirror of pixel_ret: here the caller states the length, and by the procedure's help it must
// equal the drawable's channel count.
const FenkParamDef set_pixel_args[] = {
    P(DRAWABLE, "drawable", "The drawable"),
    P(INT32, "x", "The column of the pixel"),
    P(INT32, "y", "The row of the pixel"),
    P(INT32, "num-channels", "The number of bytes given"),
    P(INT8ARRAY, "pixel", "The new bytes of the pixel")};
const FenkParamDef offset_args[] = {
    P(DRAWABLE, "drawable", "The drawable"),
    P(INT32, "wrap-around", "Whether pixels pushed out come in on the other side"),
    P(INT32, "offset-x", "The horizontal offset"),
    P(INT32, "offset-y", "The vertical offset")};
// Both ends of the range are included, so 0 and 255 together cover all 256 values. The channel
// codes are the same as in curves_args; keep the two texts in step.
const FenkParamDef histogram_args[] = {
    P(DRAWABLE, "drawable", "The drawable"),
    P(INT32, "channel", "Value (0), red (1), green (2), blue (3) or alpha (4)"),
    P(INT32, "start-range", "The lowest value counted, 0 to 255"),
    P(INT32, "end-range", "The highest value counted, 0 to 255")};
// The two pixel counts are described as FLOAT like the statistics, so a caller should not expect
// INT32 for them.
const FenkParamDef histogram_ret[] = {
    P(FLOAT, "mean", "The mean of the counted values"),
    P(FLOAT, "std-dev", "Their standard deviation"),
    P(FLOAT, "median", "Their median"),
    P(FLOAT, "pixels", "The number of pixels of the drawable"),
    P(FLOAT, "count", "The number of pixels counted")};
const FenkParamDef feather_args[] = {
    P(IMAGE, "image", "The image"), P(FLOAT, "radius", "The feather radius in pixels")};
const FenkParamDef vectors_new_args[] = {
    P(IMAGE, "image", "The image"), P(STRING, "name", "The name of the path")};
const FenkParamDef vectors_ret[] = {P(VECTORS, "vectors", "The new path")};
const FenkParamDef color_ret[] = {P(COLOR, "color", "The colour")};
const FenkParamDef color_arg[] = {P(COLOR, "color", "The new colour")};
// Used by the resource lists only; fenk-procedural-db-query has its own pair in query_ret, with
// other names for the same layout.
const FenkParamDef list_ret[] = {
    P(INT32, "num-names", "The number of names"),
    P(STRINGARRAY, "names", "The names, in the order the editor lists them")};
const FenkParamDef text_layer_args[] = {
    P(IMAGE, "image", "The image"),
    P(STRING, "text", "The text, UTF-8"),
    P(STRING, "font", "The name of the font"),
    P(FLOAT, "size", "The font size in pixels")};
const FenkParamDef message_arg[] = {P(STRING, "message", "The text to show")};
// The scale differs from the opacities above: half done is 0.5 here, while half opaque is 50
// there.
const FenkParamDef progress_update_arg[] = {
    P(FLOAT, "fraction", "How much is done, 0.0 to 1.0")};
const FenkParamDef display_ret[] = {P(INT32, "display", "The new display")};
// Three texts, one per field, all given at once. This describes the database call and not
// fenk_procedures_search below, which takes a single text and one kind of match, and whose
// description match also looks in the help.
const FenkParamDef query_args[] = {
    P(STRING, "name", "Text the name must contain"),
    P(STRING, "blurb", "Text the blurb must contain"),
    P(STRING, "author", "Text the author must contain")};
const FenkParamDef query_ret[] = {
    P(INT32, "num-matches", "The number of procedures found"),
    P(STRINGARRAY, "procedure-names", "Their names")};

// The filter's own settings come after the three shared entries, so horizontal is at index 3 and
// the array has five elements. Adding an entry to FILTER_HEAD would shift the settings of every
// list that starts with it.
const FenkParamDef gaussian_args[] = {
    FILTER_HEAD, P(FLOAT, "horizontal", "The horizontal blur radius in pixels"),
    P(FLOAT, "vertical", "The vertical blur radius in pixels")};
const FenkParamDef motion_args[] = {
    FILTER_HEAD, P(INT32, "length", "The length of the motion in pixels"),
    P(INT32, "angle", "The direction of the motion in degrees")};
const FenkParamDef unsharp_args[] = {
    FILTER_HEAD, P(FLOAT, "radius", "The radius of the blur the mask is made from"),
    P(FLOAT, "amount", "How strongly edges are raised"),
    P(INT32, "threshold", "Differences below this are left alone, 0 to 255")};
const FenkParamDef scatter_args[] = {
    FILTER_HEAD, P(FLOAT, "amount", "The share of pixels moved, 0.0 to 1.0"),
    P(INT32, "seed", "The seed of the random numbers")};
const FenkParamDef edge_args[] = {
    FILTER_HEAD, P(FLOAT, "amount", "The strength of the edges found"),
    P(INT32, "algorithm", "Gradient (0), Laplace (1) or difference (2)")};
const FenkParamDef ripple_args[] = {
    FILTER_HEAD, P(INT32, "amplitude", "The height of the waves in pixels"),
    P(INT32, "period", "The length of the waves in pixels"),
    P(INT32, "orientation", "Horizontal (0) or vertical (1)")};
const FenkParamDef whirl_args[] = {
    FILTER_HEAD, P(FLOAT, "whirl", "The twist at the centre in degrees"),
    P(FLOAT, "pinch", "Pinch (positive) or bulge (negative), -1.0 to 1.0"),
    P(FLOAT, "radius", "The share of the image affected, 0.0 to 2.0")};
const FenkParamDef shadow_args[] = {
    FILTER_HEAD, P(INT32, "offset-x", "The horizontal offset of the shadow"),
    P(INT32, "offset-y", "The vertical offset of the shadow"),
    P(FLOAT, "blur-radius", "The blur of the shadow's edge"),
    P(COLOR, "color", "The colour of the shadow"),
    P(FLOAT, "opacity", "The opacity of the shadow, 0 to 100")};
const FenkParamDef checker_args[] = {
    FILTER_HEAD, P(INT32, "size", "The side of a square in pixels")};
const FenkParamDef plasma_args[] = {
    FILTER_HEAD, P(INT32, "seed", "The seed of the random numbers"),
    P(FLOAT, "turbulence", "How wild the clouds are, 0.1 to 7.0")};
// By these texts the limits themselves turn white: with low 100 and high 200, 99 and 201 become
// black while 100 and 200 become white.
const FenkParamDef threshold_args[] = {
    FILTER_HEAD, P(INT32, "low", "Values below this become black"),
    P(INT32, "high", "Values above this become black")};
const FenkParamDef posterize_args[] = {
    FILTER_HEAD, P(INT32, "levels", "The number of levels per channel, 2 to 255")};
const FenkParamDef despeckle_args[] = {
    FILTER_HEAD, P(INT32, "radius", "The radius of the median window"),
    P(INT32, "adaptive", "Whether the radius follows the local contrast")};
// The length counts floats and not points. As each point is a pair of input and output, a curve
// through three points has num-points 6.
const FenkParamDef curves_args[] = {
    FILTER_HEAD, P(INT32, "channel", "Value (0), red (1), green (2), blue (3) or alpha (4)"),
    P(INT32, "num-points", "The number of floats in the control points"),
    P(FLOATARRAY, "control-points", "Pairs of input and output, 0.0 to 1.0")};
// Does not start with FILTER_HEAD, because a loader has no image or drawable to work on yet.
const FenkParamDef load_args[] = {
    P(INT32, "run-mode", "The run mode: interactive (0) or non-interactive (1)"),
    P(STRING, "filename", "The name of the file to load")};
// Savers do start with FILTER_HEAD, since they write an existing drawable; the file name is
// therefore the fourth argument here but the second in load_args.
const FenkParamDef png_save_args[] = {
    FILTER_HEAD, P(STRING, "filename", "The name of the file to write"),
    P(INT32, "interlace", "Whether to write an interlaced file"),
    P(INT32, "compression", "The compression level, 0 to 9")};
const FenkParamDef jpeg_save_args[] = {
    FILTER_HEAD, P(STRING, "filename", "The name of the file to write"),
    P(FLOAT, "quality", "The quality, 0.0 to 1.0"),
    P(INT32, "progressive", "Whether to write a progressive file")};
const FenkParamDef script_args[] = {
    P(INT32, "run-mode", "The run mode: interactive (0) or non-interactive (1)"),
    P(STRING, "script", "The text of the script to run")};

// Used by INTERNAL and by the procedure browser's record. Several PLUGIN records spell the same
// text out as a literal, so a new team name must be entered there as well, or an author search
// will find only part of the team's procedures.
const gchar kTeam[] = "Fenk developers";
const gchar kTeamCopyright[] = "Fenk developers";

// Turns ten written arguments into the twelve initialisers of a record, as args and rets each
// stand for a count and a pointer. Their comma does no harm because ARGS is expanded only after
// INTERNAL's arguments have been split; passing args on to another function-like macro would split
// it in two. The nullptr is the menu path, which internal procedures do not have.
#define INTERNAL(name, blurb, help, date, args, rets) \
  {name, blurb, help, kTeam, kTeamCopyright, date, nullptr, FENK_PROC_INTERNAL, args, rets}
#define PLUGIN(name, blurb, help, author, date, menu, args) \
  {name, blurb, help, author, author, date, menu, FENK_PROC_PLUGIN, args, NONE}

// Grouped by subject; sorted() supplies the name order, so a new record may go anywhere. Names
// must be unique, because fenk_procedures_lookup stops at the first match and std::sort gives
// equal names no fixed order. The long texts are adjacent literals that the compiler joins, so
// each piece needs its own space at the break. Names are written in lower case with '-', which an
// exact lookup depends on.
const FenkProcedure procedures[] = {
    INTERNAL("fenk-image-new", "Creates a new image",
             "Makes an empty image of the given size and base type. Add a layer before "
             "displaying it: a new image has no layers.",
             "2003", ARGS(image_new_args), ARGS(image_ret)),
    INTERNAL("fenk-image-delete", "Deletes an image",
             "Deletes the image with all its layers, channels and paths. An image that is "
             "shown in a display cannot be deleted.",
             "2003", ARGS(image_arg), NONE),
    INTERNAL("fenk-image-duplicate", "Duplicates an image",
             "Makes a copy of the image with copies of all its layers, channels and paths. "
             "The copy has no display and a clean undo history.",
             "2004", ARGS(image_arg), ARGS(image_ret)),
    INTERNAL("fenk-image-flatten", "Merges all layers of an image into one",
             "Combines the visible layers with their modes and opacities and removes the "
             "alpha channel; the result is a single layer on the background colour.",
             "2003", ARGS(image_arg), ARGS(layer_ret)),
    INTERNAL("fenk-image-scale", "Scales an image",
             "Resamples every layer and channel of the image to the new size, using the "
             "interpolation chosen in the preferences.",
             "2003", ARGS(image_scale_args), NONE),
    INTERNAL("fenk-image-crop", "Crops an image to a rectangle",
             "Removes everything outside the rectangle from every layer and channel. The "
             "rectangle must lie within the image.",
             "2003", ARGS(image_crop_args), NONE),
    INTERNAL("fenk-image-rotate", "Rotates an image by a multiple of 90 degrees",
             "Turns the whole image, its layers, channels, paths and guides, without any "
             "resampling.",
             "2005", ARGS(image_rotate_args), NONE),
    INTERNAL("fenk-image-get-layers", "Returns the layers of an image",
             "Lists the IDs of the image's layers from the top of the stack to the bottom.",
             "2003", ARGS(image_arg), ARGS(image_layers_ret)),
    INTERNAL("fenk-image-insert-layer", "Adds a layer to an image",
             "Inserts a layer made for this image into its layer stack at the given "
             "position. A layer can be in one image only.",
             "2008", ARGS(insert_layer_args), NONE),
    INTERNAL("fenk-image-undo-group-start", "Starts a group of undo steps",
             "Everything done to the image until the group is ended is undone and redone "
             "as one step. Groups may be nested.",
             "2003", ARGS(image_arg), NONE),
    INTERNAL("fenk-image-undo-group-end", "Ends a group of undo steps",
             "Closes the innermost undo group opened on the image.", "2003", ARGS(image_arg),
             NONE),
    INTERNAL("fenk-layer-new", "Creates a new layer",
             "Makes a layer for the image, transparent if its type has alpha and black "
             "otherwise. It is not part of the image until it is inserted.",
             "2003", ARGS(layer_new_args), ARGS(layer_ret)),
    INTERNAL("fenk-layer-copy", "Copies a layer",
             "Makes a copy of the layer, with an alpha channel if asked for. The copy is "
             "not inserted in any image.",
             "2003", ARGS(layer_copy_args), ARGS(layer_ret)),
    INTERNAL("fenk-layer-set-opacity", "Sets the opacity of a layer",
             "The opacity says how much of the layer covers what lies below it, from 0 "
             "(nothing) to 100 (fully).",
             "2003", ARGS(layer_opacity_args), NONE),
    INTERNAL("fenk-layer-set-mode", "Sets the combination mode of a layer",
             "The mode says how the layer's pixels are combined with those below it: "
             "normal, multiply, screen, overlay and the others.",
             "2003", ARGS(layer_mode_args), NONE),
    INTERNAL("fenk-layer-resize", "Changes the size of a layer",
             "Gives the layer a new size without scaling its content, which is placed at "
             "the offset; new areas are transparent.",
             "2003", ARGS(layer_resize_args), NONE),
    INTERNAL("fenk-channel-new", "Creates a new channel",
             "Makes a channel for the image, shown in the given colour and opacity. It is "
             "not part of the image until it is inserted.",
             "2003", ARGS(channel_new_args), ARGS(channel_ret)),
    INTERNAL("fenk-drawable-fill", "Fills a drawable",
             "Fills the whole drawable with the foreground or background colour, white or "
             "transparency, ignoring the selection.",
             "2003", ARGS(fill_args), NONE),
    INTERNAL("fenk-drawable-get-pixel", "Reads one pixel of a drawable",
             "Returns the bytes of the pixel at the given position, as many as the "
             "drawable has channels.",
             "2004", ARGS(get_pixel_args), ARGS(pixel_ret)),
    INTERNAL("fenk-drawable-set-pixel", "Writes one pixel of a drawable",
             "Sets the bytes of the pixel at the given position; their number must match "
             "the drawable's channels. The display is updated on the next flush.",
             "2004", ARGS(set_pixel_args), NONE),
    INTERNAL("fenk-drawable-offset", "Shifts the content of a drawable",
             "Moves the pixels by the offsets, either wrapping them around the edges or "
             "filling the uncovered area with transparency.",
             "2005", ARGS(offset_args), NONE),
    INTERNAL("fenk-drawable-histogram", "Computes statistics of a drawable's values",
             "Counts the values of one channel within a range over the selection (or the "
             "whole drawable) and returns mean, deviation, median and counts.",
             "2006", ARGS(histogram_args), ARGS(histogram_ret)),
    INTERNAL("fenk-selection-all", "Selects the whole image",
             "Replaces the selection by one that covers the image completely.", "2003",
             ARGS(image_arg), NONE),
    INTERNAL("fenk-selection-none", "Removes the selection",
             "After this, operations work on whole drawables again.", "2003", ARGS(image_arg),
             NONE),
    INTERNAL("fenk-selection-feather", "Softens the edge of the selection",
             "Blurs the selection mask by the radius, so that operations fade out at its "
             "edge.",
             "2003", ARGS(feather_args), NONE),
    INTERNAL("fenk-vectors-new", "Creates a new path",
             "Makes an empty path for the image. It is not part of the image until it is "
             "inserted.",
             "2006", ARGS(vectors_new_args), ARGS(vectors_ret)),
    INTERNAL("fenk-context-get-foreground", "Returns the foreground colour",
             "The colour that painting tools and foreground fills use.", "2004", NONE,
             ARGS(color_ret)),
    INTERNAL("fenk-context-set-foreground", "Sets the foreground colour",
             "Changes the colour that painting tools and foreground fills use, for this "
             "plug-in's context only.",
             "2004", ARGS(color_arg), NONE),
    INTERNAL("fenk-brushes-get-list", "Lists the brushes",
             "Returns the names of the installed brushes that match the filter.", "2004",
             ARGS(filter_list_arg), ARGS(list_ret)),
    INTERNAL("fenk-patterns-get-list", "Lists the patterns",
             "Returns the names of the installed patterns that match the filter.", "2004",
             ARGS(filter_list_arg), ARGS(list_ret)),
    INTERNAL("fenk-gradients-get-list", "Lists the gradients",
             "Returns the names of the installed gradients that match the filter.", "2004",
             ARGS(filter_list_arg), ARGS(list_ret)),
    INTERNAL("fenk-palettes-get-list", "Lists the palettes",
             "Returns the names of the installed palettes that match the filter.", "2004",
             ARGS(filter_list_arg), ARGS(list_ret)),
    INTERNAL("fenk-fonts-get-list", "Lists the fonts",
             "Returns the names of the fonts the editor found that match the filter.",
             "2004", ARGS(filter_list_arg), ARGS(list_ret)),
    INTERNAL("fenk-text-layer-new", "Creates a text layer",
             "Makes a layer that renders the text in the font and size; its size follows "
             "the text. It is not part of the image until it is inserted.",
             "2008", ARGS(text_layer_args), ARGS(layer_ret)),
    INTERNAL("fenk-message", "Shows a message to the user",
             "Shows the text in the editor's message area, or in a dialog when the "
             "editor is busy.",
             "2003", ARGS(message_arg), NONE),
    INTERNAL("fenk-progress-init", "Starts a progress report",
             "Shows the message beside the progress bar of the display the plug-in was "
             "started from and resets the bar.",
             "2003", ARGS(message_arg), NONE),
    INTERNAL("fenk-progress-update", "Updates the progress report",
             "Moves the progress bar to the fraction done.", "2003",
             ARGS(progress_update_arg), NONE),
    INTERNAL("fenk-display-new", "Opens a display for an image",
             "Shows the image in a new window of the editor.", "2003", ARGS(image_arg),
             ARGS(display_ret)),
    INTERNAL("fenk-displays-flush", "Redraws every display",
             "Brings all displays up to date with the changes made since the last flush.",
             "2003", NONE, NONE),
    INTERNAL("fenk-procedural-db-query", "Searches the procedure database",
             "Returns the names of the procedures whose name, blurb and author contain the "
             "given texts; empty texts match everything.",
             "2003", ARGS(query_args), ARGS(query_ret)),

    PLUGIN("filter-blur-gaussian", "Blurs with a Gaussian kernel",
           "Softens the drawable by averaging each pixel with its neighbours, weighted by "
           "distance. Horizontal and vertical radius may differ.",
           "Irena Kovac", "2004", "<Image>/Filters/Blur/Gaussian...", ARGS(gaussian_args)),
    PLUGIN("filter-blur-motion", "Blurs as if the camera moved",
           "Smears each pixel along a line of the given length and direction, like a "
           "photograph of a moving object.",
           "Tomas Lindqvist", "2005", "<Image>/Filters/Blur/Motion...", ARGS(motion_args)),
    PLUGIN("filter-sharpen-unsharp-mask", "Sharpens by raising edge contrast",
           "Subtracts a blurred copy from the drawable to find edges, then strengthens them "
           "by the amount. The threshold protects smooth areas from noise.",
           "Irena Kovac", "2004", "<Image>/Filters/Enhance/Unsharp Mask...",
           ARGS(unsharp_args)),
    PLUGIN("filter-noise-scatter", "Moves pixels around at random",
           "Swaps a share of the pixels with random neighbours, which gives a grainy, "
           "frosted-glass look.",
           "Ada Mbeki", "2006", "<Image>/Filters/Noise/Scatter...", ARGS(scatter_args)),
    PLUGIN("filter-edge-detect", "Finds the edges of a drawable",
           "Replaces each pixel by the strength of the change around it, so edges become "
           "bright lines on a dark ground.",
           "Tomas Lindqvist", "2004", "<Image>/Filters/Edge-Detect/Edge...", ARGS(edge_args)),
    PLUGIN("filter-distort-ripple", "Distorts with waves",
           "Shifts rows or columns along a sine wave, as if seen through rippling water.",
           "Ada Mbeki", "2005", "<Image>/Filters/Distorts/Ripple...", ARGS(ripple_args)),
    PLUGIN("filter-distort-whirl-pinch", "Twists and pinches the centre",
           "Rotates pixels around the centre more the closer they are, and pulls them in "
           "or pushes them out.",
           "Jonas Reiter", "2004", "<Image>/Filters/Distorts/Whirl and Pinch...",
           ARGS(whirl_args)),
    PLUGIN("filter-light-drop-shadow", "Adds a shadow below the layer",
           "Makes a blurred, offset copy of the layer's shape in the shadow colour and puts "
           "it in a new layer underneath.",
           "Jonas Reiter", "2007", "<Image>/Filters/Light and Shadow/Drop Shadow...",
           ARGS(shadow_args)),
    PLUGIN("filter-render-checkerboard", "Renders a checkerboard",
           "Fills the drawable with squares of the foreground and background colours.",
           "Fenk developers", "2003", "<Image>/Filters/Render/Checkerboard...",
           ARGS(checker_args)),
    PLUGIN("filter-render-plasma", "Renders coloured clouds",
           "Fills the drawable with random, smoothly changing colours; the same seed "
           "gives the same clouds.",
           "Ada Mbeki", "2004", "<Image>/Filters/Render/Plasma...", ARGS(plasma_args)),
    PLUGIN("filter-colors-threshold", "Turns a drawable into black and white",
           "Pixels whose value lies between low and high become white, all others black.",
           "Fenk developers", "2003", "<Image>/Colors/Threshold...", ARGS(threshold_args)),
    PLUGIN("filter-colors-posterize", "Reduces the number of colour levels",
           "Rounds every channel to the given number of evenly spaced levels.",
           "Fenk developers", "2003", "<Image>/Colors/Posterize...", ARGS(posterize_args)),
    PLUGIN("filter-colors-invert", "Inverts the colours",
           "Replaces every channel value v by 255 - v; alpha is kept.", "Fenk developers",
           "2003", "<Image>/Colors/Invert", ARGS(filter_args)),
    PLUGIN("filter-colors-curves", "Maps colour values through a curve",
           "Changes the values of a channel along a smooth curve through the control "
           "points, for contrast and tone corrections.",
           "Irena Kovac", "2006", "<Image>/Colors/Curves...", ARGS(curves_args)),
    PLUGIN("filter-enhance-despeckle", "Removes speckles and small noise",
           "Replaces each pixel by the median of its neighbourhood, which keeps edges while "
           "removing dots.",
           "Tomas Lindqvist", "2005", "<Image>/Filters/Enhance/Despeckle...",
           ARGS(despeckle_args)),
    PLUGIN("file-png-load", "Loads an image in the PNG format",
           "Reads a PNG file into a new image with one layer; grey, indexed and alpha "
           "files keep their type.",
           "Fenk developers", "2003", nullptr, ARGS(load_args)),
    PLUGIN("file-png-save", "Saves a drawable in the PNG format",
           "Writes the drawable as a lossless PNG file with the chosen compression.",
           "Fenk developers", "2003", nullptr, ARGS(png_save_args)),
    PLUGIN("file-jpeg-save", "Saves a drawable in the JPEG format",
           "Writes the drawable as a JPEG file; lower quality gives smaller files with "
           "visible artefacts. Alpha is dropped.",
           "Jonas Reiter", "2004", nullptr, ARGS(jpeg_save_args)),
    {"extension-script-console", "Runs scripts typed by the user",
     "Opens a console where scripts can be typed and run against the editor's "
     "procedures; it keeps running until the console is closed.",
     "Ada Mbeki", "Ada Mbeki", "2007", "<Toolbox>/Filters/Script Console",
     FENK_PROC_EXTENSION, ARGS(script_args), NONE},
    {"extension-procedure-browser", "Shows the procedure database",
     "Lists every registered procedure with its arguments and results, and lets the "
     "user search them by name, description or author.",
     kTeam, kTeamCopyright, "2003", "<Toolbox>/Help/Procedure Browser",
     FENK_PROC_EXTENSION, ARGS(run_mode_arg), NONE},
};

#undef P
#undef ARGS
#undef NONE
#undef FILTER_HEAD
#undef INTERNAL
#undef PLUGIN

// Pointers to the records in name order.
const std::vector<const FenkProcedure *> &sorted() {
  // The initialiser of a function-local static runs once, on the first call, and C++ makes other
  // threads wait for it meanwhile. The vector is const afterwards, so readers need no lock.
  static const std::vector<const FenkProcedure *> index = [] {
    std::vector<const FenkProcedure *> v;
    // The loop variable has to be a reference. With a copy, &p would be the address of a temporary
    // that is gone after each turn, instead of the address of the record in the static table.
    for (const FenkProcedure &p : procedures) v.push_back(&p);
    // Compares bytes, independent of the locale, so the order is the same on every system. '-'
    // comes before the letters: fenk-display-new is placed ahead of fenk-displays-flush.
    std::sort(v.begin(), v.end(), [](const FenkProcedure *a, const FenkProcedure *b) {
      return std::strcmp(a->name, b->name) < 0;
    });
    return v;
  }();
  // Callers get the one shared vector by reference, so the pointers in it and positions in it stay
  // the same from call to call.
  return index;
}

// Case-folded text; with names, '_' counts as '-'.
gchar *fold(const gchar *text, bool is_name) {
  // Null is treated as empty text, which lets a search without text take the same path as one with
  // "". Case folding returns a new string, and -1 says that the input ends at its NUL.
  gchar *folded = g_utf8_casefold(text ? text : "", -1);
  // Overwriting single bytes keeps the UTF-8 valid: '_' and '-' are both one byte long, and
  // neither value occurs inside a multi-byte character. Thus "Blur_Gaussian" ends up as
  // "blur-gaussian" and is found in filter-blur-gaussian.
  if (is_name)
    for (gchar *c = folded; *c; c++)
      if (*c == '_') *c = '-';
  // The caller owns the string and must release it with g_free, as contains() and
  // fenk_procedures_search do.
  return folded;
}

// Folds only the haystack; the needle must already have been through fold() with the same is_name.
// A raw "PNG" would never be found, since the folded name holds "png". The match may start
// anywhere, also in the middle of a word.
bool contains(const gchar *haystack, const gchar *folded_needle, bool is_name) {
  // Has to come before fold(), which would turn null into "" and so let an empty needle match a
  // field that is not there.
  if (!haystack) return false;
  gchar *folded = fold(haystack, is_name);
  // Reduced to a bool before the free, because strstr returns a pointer into the folded copy.
  bool found = std::strstr(folded, folded_needle) != nullptr;
  g_free(folded);
  return found;
}

// Tests one record against a needle folded by the caller. Only the name match uses the '_' to '-'
// rule, so this choice and the one made in fenk_procedures_search must agree: otherwise a needle
// with '_' would be compared with a name in which it has been replaced.
bool matches(const FenkProcedure *proc, const gchar *needle, FenkProcMatch match) {
  // Without a default label a compiler can warn when an enumerator has no case. A value outside
  // the enumeration drops through to the final return and matches nothing.
  switch (match) {
    case FENK_PROC_MATCH_NAME:
      return contains(proc->name, needle, true);
    case FENK_PROC_MATCH_DESCRIPTION:
      // The two texts are searched one after the other, not joined, so a phrase cannot match
      // across them. "pixel" is not in the blurb of filter-blur-gaussian but is in its help, so
      // that record is found by the second test.
      return contains(proc->blurb, needle, false) || contains(proc->help, needle, false);
    case FENK_PROC_MATCH_AUTHOR:
      return contains(proc->author, needle, false) || contains(proc->copyright, needle, false);
  }
  return false;
}

}  // namespace

// Taken from the index, so the first call also builds it. The cast matches the gint positions that
// fenk_procedures_nth accepts, which run from 0 to this count less one.
gint fenk_procedures_count(void) { return static_cast<gint>(sorted().size()); }

// The position is in name order and not in table order: 0 gives extension-procedure-browser,
// although that is the last record of the table. The record is static data and must not be freed.
const FenkProcedure *fenk_procedures_nth(gint index) {
  // Needed because operator[] does not check its range, and a negative index would be converted to
  // a huge unsigned one.
  if (index < 0 || index >= fenk_procedures_count()) return nullptr;
  return sorted()[index];
}

// Needs the exact name, unlike the search: case counts, and '_' is not taken for '-'.
// "fenk_image_new" returns null here, while a name search for the same text finds fenk-image-new.
const FenkProcedure *fenk_procedures_lookup(const gchar *name) {
  if (!name) return nullptr;
  // A plain scan from the start, which does not rely on the order. A binary search could replace
  // it only while it compares with strcmp, as the sort does.
  for (const FenkProcedure *p : sorted())
    if (std::strcmp(p->name, name) == 0) return p;
  return nullptr;
}

// Filters the sorted index into a new array, so the matches come out in name order. The caller
// frees the array with g_free but not the records, which belong to the static table. With no match
// it still returns an array, holding just the closing null, so the result does not tell an error
// from an empty search.
const FenkProcedure **fenk_procedures_search(const gchar *text, FenkProcMatch match,
                                             gint *n_matches) {
  const auto &all = sorted();
  // Sized for the case that every record matches, plus one. As g_new0 clears the memory, the slot
  // after the last match is already null and ends the list: after four matches, found[4] is null.
  auto **found = g_new0(const FenkProcedure *, all.size() + 1);
  gint n = 0;
  // Folded once for all records, with the name rule only for a name match, as matches() expects.
  gchar *needle = fold(text, match == FENK_PROC_MATCH_NAME);
  // Empty or null text lists everything, and is tested first so that this holds for any value of
  // match. Spaces are not trimmed: a single space is a real needle and finds nothing among the
  // names, as none contains one.
  for (const FenkProcedure *p : all)
    if (!*needle || matches(p, needle, match)) found[n++] = p;
  g_free(needle);
  // The count is optional, since a caller can also walk the array up to the closing null.
  if (n_matches) *n_matches = n;
  return found;
}

// Returns the enumerator's name without its prefix, the same word that is given to P in the tables
// above. The strings are literals, not to be freed, and are not marked for translation, being
// identifiers more than prose.
const gchar *fenk_param_type_name(FenkParamType type) {
  switch (type) {
    case FENK_PARAM_INT32: return "INT32";
    case FENK_PARAM_FLOAT: return "FLOAT";
    case FENK_PARAM_STRING: return "STRING";
    case FENK_PARAM_COLOR: return "COLOR";
    case FENK_PARAM_IMAGE: return "IMAGE";
    case FENK_PARAM_DRAWABLE: return "DRAWABLE";
    case FENK_PARAM_LAYER: return "LAYER";
    case FENK_PARAM_CHANNEL: return "CHANNEL";
    case FENK_PARAM_VECTORS: return "VECTORS";
    case FENK_PARAM_INT32ARRAY: return "INT32ARRAY";
    case FENK_PARAM_INT8ARRAY: return "INT8ARRAY";
    case FENK_PARAM_FLOATARRAY: return "FLOATARRAY";
    case FENK_PARAM_STRINGARRAY: return "STRINGARRAY";
  }
  // Reached only by a value without a case above. A new parameter type needs its own case, or it
  // will be shown as this word.
  return "UNKNOWN";
}

// By the gettext convention N_ only marks a literal for the message catalogue and leaves it in
// English. A caller that shows the name has to pass it through fenk_gettext, which looks it up in
// the host's domain at that moment.
const gchar *fenk_proc_type_name(FenkProcType type) {
  switch (type) {
    case FENK_PROC_INTERNAL: return N_("Internal procedure");
    case FENK_PROC_PLUGIN: return N_("Plug-in");
    case FENK_PROC_EXTENSION: return N_("Extension");
    // No record in the table above has this type; the case serves callers that pass the value
    // themselves.
    case FENK_PROC_TEMPORARY: return N_("Temporary procedure");
  }
  // Marked for translation like the names above, so a caller can treat whatever comes back in the
  // same way. The result is never null.
  return N_("Unknown");
}
