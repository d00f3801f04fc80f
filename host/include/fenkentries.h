/* libfenkwidgets (and libfenkui for the progress bar): entries and the small
 * layout widgets of plug-in dialogs. */
#ifndef FENK_ENTRIES_H
#define FENK_ENTRIES_H

#include <gtk/gtk.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include "fenkbutton.h"
#include "fenkcolor.h"
#include "fenkenums.h"

G_BEGIN_DECLS

/* ------------------------------------------------------------ units */

typedef enum {
  FENK_UNIT_PIXEL,
  FENK_UNIT_INCH,
  FENK_UNIT_MM,
  FENK_UNIT_POINT,
  FENK_UNIT_PICA,
  FENK_UNIT_END /* number of units */
} FenkUnit;

/* Units per inch (0.0 for pixels, which depend on a resolution). */
gdouble fenk_unit_get_factor(FenkUnit unit);
/* Digits shown for a value in the unit (pixels: the pixel digits instead). */
gint fenk_unit_get_digits(FenkUnit unit);
/* "px", "in", "mm", "pt", "pc" (static: not to be freed); NULL for a value
 * that is no unit. */
const gchar *fenk_unit_get_abbreviation(FenkUnit unit);

/* FenkUnitMenu: a combo box of the units. Property "unit" (int, one of
 * FenkUnit), property "pixel-digits" (int); GtkComboBox::changed on a
 * new unit. */
#define FENK_TYPE_UNIT_MENU (fenk_unit_menu_get_type())
#define FENK_UNIT_MENU(obj) (G_TYPE_CHECK_INSTANCE_CAST((obj), FENK_TYPE_UNIT_MENU, FenkUnitMenu))
typedef struct _FenkUnitMenu FenkUnitMenu;
GType fenk_unit_menu_get_type(void);
GtkWidget *fenk_unit_menu_new(FenkUnit unit);
void fenk_unit_menu_set_unit(FenkUnitMenu *menu, FenkUnit unit);
FenkUnit fenk_unit_menu_get_unit(FenkUnitMenu *menu);
void fenk_unit_menu_set_pixel_digits(FenkUnitMenu *menu, gint digits);
gint fenk_unit_menu_get_pixel_digits(FenkUnitMenu *menu);

/* FenkSizeEntry: a table of fields. Each field has a value in the entry's
 * unit and a reference value (refval): with the update policy SIZE the
 * refval is the size in pixels at the field's resolution (pixels per
 * inch), with RESOLUTION the value is a resolution per unit and the refval
 * the same per inch, with NONE the two are independent.
 *
 * Layout: row 1 holds the value spin buttons (columns 1 to n) and the unit
 * menu (column n + 1), row 2 the refval spin buttons when shown; row 0 and
 * column 0 are left for labels (fenk_size_entry_attach_label).
 *
 * Construct properties "number-of-fields" (0 to 16), "unit", "show-refval",
 * "spinbutton-width" (characters), "update-policy"; read-only property
 * "unit-menu" (the FenkUnitMenu). Signals "value-changed",
 * "refval-changed" and "unit-changed", without arguments.
 *
 * A field index that the entry does not have is ignored (getters answer
 * 0.0 or NULL). */
#define FENK_TYPE_SIZE_ENTRY (fenk_size_entry_get_type())
#define FENK_SIZE_ENTRY(obj) (G_TYPE_CHECK_INSTANCE_CAST((obj), FENK_TYPE_SIZE_ENTRY, FenkSizeEntry))
typedef struct _FenkSizeEntry FenkSizeEntry;
GType fenk_size_entry_get_type(void);
GtkWidget *fenk_size_entry_new(gint number_of_fields, FenkUnit unit, gboolean show_refval,
                               gint spinbutton_width, FenkSizeEntryUpdatePolicy update_policy);
/* Adds a field made of the caller's spin buttons (refval may be NULL);
 * spin buttons without a parent are placed in the table. */
void fenk_size_entry_add_field(FenkSizeEntry *entry, GtkSpinButton *value_spinbutton,
                               GtkSpinButton *refval_spinbutton);
/* Whether spinbutton (may be NULL) is a spin button of one of the entry's
 * fields: add_field refuses those. */
gboolean fenk_size_entry_has_spinbutton(FenkSizeEntry *entry, GtkSpinButton *spinbutton);
/* A new label at (column, row), shown; NULL for a cell outside 0 to 65534. */
GtkWidget *fenk_size_entry_attach_label(FenkSizeEntry *entry, const gchar *text, gint row,
                                        gint column, gfloat alignment);
/* Pixels per inch (clamped to 0.005 .. 1048576). keep_size keeps the
 * refval (the pixel size) and recomputes the value; otherwise the value is
 * kept and the refval follows. */
void fenk_size_entry_set_resolution(FenkSizeEntry *entry, gint field, gdouble resolution,
                                    gboolean keep_size);
/* The refvals that 0 % and 100 % of the field stand for. */
void fenk_size_entry_set_size(FenkSizeEntry *entry, gint field, gdouble lower, gdouble upper);
void fenk_size_entry_set_value_boundaries(FenkSizeEntry *entry, gint field, gdouble lower,
                                          gdouble upper);
gdouble fenk_size_entry_get_value(FenkSizeEntry *entry, gint field);
void fenk_size_entry_set_value(FenkSizeEntry *entry, gint field, gdouble value);
void fenk_size_entry_set_refval_boundaries(FenkSizeEntry *entry, gint field, gdouble lower,
                                           gdouble upper);
void fenk_size_entry_set_refval_digits(FenkSizeEntry *entry, gint field, gint digits);
gdouble fenk_size_entry_get_refval(FenkSizeEntry *entry, gint field);
void fenk_size_entry_set_refval(FenkSizeEntry *entry, gint field, gdouble refval);
void fenk_size_entry_set_unit(FenkSizeEntry *entry, FenkUnit unit);
FenkUnit fenk_size_entry_get_unit(FenkSizeEntry *entry);
GtkWidget *fenk_size_entry_get_unit_menu(FenkSizeEntry *entry);
void fenk_size_entry_show_unit_menu(FenkSizeEntry *entry, gboolean show);
void fenk_size_entry_set_pixel_digits(FenkSizeEntry *entry, gint digits);
void fenk_size_entry_grab_focus(FenkSizeEntry *entry);
void fenk_size_entry_set_activates_default(FenkSizeEntry *entry, gboolean setting);
/* The field's value spin button (the widget help is attached to). */
GtkWidget *fenk_size_entry_get_help_widget(FenkSizeEntry *entry, gint field);
gint fenk_size_entry_get_n_fields(FenkSizeEntry *entry);

/* ----------------------------------------------------- numeric entries */

/* FenkMemsizeEntry: a number and a unit chooser (bytes, KiB, MiB, GiB);
 * the value is kept exactly and clamped to [lower, upper]. NULL when
 * lower > upper. Signal "value-changed". */
#define FENK_TYPE_MEMSIZE_ENTRY (fenk_memsize_entry_get_type())
#define FENK_MEMSIZE_ENTRY(obj) (G_TYPE_CHECK_INSTANCE_CAST((obj), FENK_TYPE_MEMSIZE_ENTRY, FenkMemsizeEntry))
typedef struct _FenkMemsizeEntry FenkMemsizeEntry;
GType fenk_memsize_entry_get_type(void);
GtkWidget *fenk_memsize_entry_new(guint64 value, guint64 lower, guint64 upper);
void fenk_memsize_entry_set_value(FenkMemsizeEntry *entry, guint64 value);
guint64 fenk_memsize_entry_get_value(FenkMemsizeEntry *entry);

/* FenkNumberPairEntry: a GtkEntry holding "left<sep>right", for example
 * "4:3" or "640x480". Any character of "separators" is accepted between
 * the numbers, the first is shown. Numbers outside [min-valid-value,
 * max-valid-value] are refused and the text reverts. With
 * "allow-simplification" a pair of whole numbers is shown reduced ("4:3"
 * for 640x480). Typing a valid pair sets "user-override"; clearing the
 * text or turning the override off returns to the default values (shown as
 * the default text when there is one). Signal "numbers-changed". */
#define FENK_TYPE_NUMBER_PAIR_ENTRY (fenk_number_pair_entry_get_type())
#define FENK_NUMBER_PAIR_ENTRY(obj) (G_TYPE_CHECK_INSTANCE_CAST((obj), FENK_TYPE_NUMBER_PAIR_ENTRY, FenkNumberPairEntry))
typedef struct _FenkNumberPairEntry FenkNumberPairEntry;
GType fenk_number_pair_entry_get_type(void);
GtkWidget *fenk_number_pair_entry_new(const gchar *separators, gboolean allow_simplification,
                                      gdouble min_valid_value, gdouble max_valid_value);
void fenk_number_pair_entry_set_default_values(FenkNumberPairEntry *entry, gdouble left,
                                               gdouble right);
void fenk_number_pair_entry_get_default_values(FenkNumberPairEntry *entry, gdouble *left,
                                               gdouble *right);
void fenk_number_pair_entry_set_values(FenkNumberPairEntry *entry, gdouble left, gdouble right);
void fenk_number_pair_entry_get_values(FenkNumberPairEntry *entry, gdouble *left,
                                       gdouble *right);
void fenk_number_pair_entry_set_default_text(FenkNumberPairEntry *entry, const gchar *text);
/* Kept by the entry; NULL when there is none. */
const gchar *fenk_number_pair_entry_get_default_text(FenkNumberPairEntry *entry);
/* Sets the values to (ratio, 1.0). */
void fenk_number_pair_entry_set_ratio(FenkNumberPairEntry *entry, gdouble ratio);
/* left / right; 1.0 while right is 0. */
gdouble fenk_number_pair_entry_get_ratio(FenkNumberPairEntry *entry);
/* SQUARE makes right equal to left; PORTRAIT and LANDSCAPE swap the
 * numbers when needed so that left < right or left > right. */
void fenk_number_pair_entry_set_aspect(FenkNumberPairEntry *entry, FenkAspectType aspect);
FenkAspectType fenk_number_pair_entry_get_aspect(FenkNumberPairEntry *entry);
void fenk_number_pair_entry_set_user_override(FenkNumberPairEntry *entry,
                                              gboolean user_override);
gboolean fenk_number_pair_entry_get_user_override(FenkNumberPairEntry *entry);

/* ------------------------------------- offset area, pages, search paths */

/* FenkOffsetArea: an image of orig_width x orig_height placed at an
 * offset in a canvas of width x height, drawn scaled; dragging moves the
 * image. Offsets are kept so that the smaller of image and canvas stays
 * inside the larger. NULL for a size below 1. Signal "offsets-changed"
 * (gint offset_x, gint offset_y). */
#define FENK_TYPE_OFFSET_AREA (fenk_offset_area_get_type())
#define FENK_OFFSET_AREA(obj) (G_TYPE_CHECK_INSTANCE_CAST((obj), FENK_TYPE_OFFSET_AREA, FenkOffsetArea))
typedef struct _FenkOffsetArea FenkOffsetArea;
GType fenk_offset_area_get_type(void);
GtkWidget *fenk_offset_area_new(gint orig_width, gint orig_height);
void fenk_offset_area_set_pixbuf(FenkOffsetArea *area, GdkPixbuf *pixbuf);
void fenk_offset_area_set_size(FenkOffsetArea *area, gint width, gint height);
void fenk_offset_area_set_offsets(FenkOffsetArea *area, gint offset_x, gint offset_y);
void fenk_offset_area_get_offsets(FenkOffsetArea *area, gint *offset_x, gint *offset_y);

/* FenkPageSelector: pages 0 to n - 1 with thumbnails and labels in an icon
 * view, a range entry ("1-3,5", page numbers counted from 1 as users do)
 * and the target chooser. Signal "selection-changed". */
#define FENK_TYPE_PAGE_SELECTOR (fenk_page_selector_get_type())
#define FENK_PAGE_SELECTOR(obj) (G_TYPE_CHECK_INSTANCE_CAST((obj), FENK_TYPE_PAGE_SELECTOR, FenkPageSelector))
typedef struct _FenkPageSelector FenkPageSelector;
GType fenk_page_selector_get_type(void);
GtkWidget *fenk_page_selector_new(void);
/* The most pages a selector lists. */
#define FENK_PAGE_SELECTOR_MAX_PAGES 65536
/* n_pages is kept within 0 to FENK_PAGE_SELECTOR_MAX_PAGES. */
void fenk_page_selector_set_n_pages(FenkPageSelector *selector, gint n_pages);
gint fenk_page_selector_get_n_pages(FenkPageSelector *selector);
void fenk_page_selector_set_target(FenkPageSelector *selector, FenkPageSelectorTarget target);
FenkPageSelectorTarget fenk_page_selector_get_target(FenkPageSelector *selector);
void fenk_page_selector_set_page_thumbnail(FenkPageSelector *selector, gint page_no,
                                           GdkPixbuf *thumbnail);
/* Kept by the selector (no reference is given: not to be unreffed); NULL
 * when the page has none. */
GdkPixbuf *fenk_page_selector_get_page_thumbnail(FenkPageSelector *selector, gint page_no);
void fenk_page_selector_set_page_label(FenkPageSelector *selector, gint page_no,
                                       const gchar *label);
/* Newly allocated: the caller's to g_free; NULL when the page has no label. */
gchar *fenk_page_selector_get_page_label(FenkPageSelector *selector, gint page_no);
void fenk_page_selector_select_all(FenkPageSelector *selector);
void fenk_page_selector_unselect_all(FenkPageSelector *selector);
void fenk_page_selector_select_page(FenkPageSelector *selector, gint page_no);
void fenk_page_selector_unselect_page(FenkPageSelector *selector, gint page_no);
gboolean fenk_page_selector_page_is_selected(FenkPageSelector *selector, gint page_no);
/* Newly allocated array of *n_selected page numbers, ascending (g_free it;
 * NULL when none is selected). */
gint *fenk_page_selector_get_selected_pages(FenkPageSelector *selector, gint *n_selected);
/* Selects exactly the pages of range ("1-3,5", "-2", "4-"); unknown pages
 * and malformed parts are skipped. */
void fenk_page_selector_select_range(FenkPageSelector *selector, const gchar *range);
/* Newly allocated (g_free it), for example "1-3,5"; "" when nothing is
 * selected. */
gchar *fenk_page_selector_get_selected_range(FenkPageSelector *selector);

/* FenkPathEditor: an editable list of directories, each with a writable
 * mark. A path is the directories joined by G_SEARCHPATH_SEPARATOR; empty
 * elements are dropped. "title" (construct-only) titles the folder chooser;
 * properties "path" and "writable-path". Signals "path-changed" and
 * "writable-changed". */
#define FENK_TYPE_PATH_EDITOR (fenk_path_editor_get_type())
#define FENK_PATH_EDITOR(obj) (G_TYPE_CHECK_INSTANCE_CAST((obj), FENK_TYPE_PATH_EDITOR, FenkPathEditor))
typedef struct _FenkPathEditor FenkPathEditor;
GType fenk_path_editor_get_type(void);
GtkWidget *fenk_path_editor_new(const gchar *title, const gchar *path);
/* Newly allocated (g_free it); "" for an empty list. */
gchar *fenk_path_editor_get_path(FenkPathEditor *editor);
/* Replaces the list; a directory that stays keeps its writable mark. */
void fenk_path_editor_set_path(FenkPathEditor *editor, const gchar *path);
/* Newly allocated (g_free it): the writable directories in list order. */
gchar *fenk_path_editor_get_writable_path(FenkPathEditor *editor);
/* Marks exactly the listed directories writable (those not in the list
 * are ignored). */
void fenk_path_editor_set_writable_path(FenkPathEditor *editor, const gchar *path);
gboolean fenk_path_editor_get_dir_writable(FenkPathEditor *editor, const gchar *directory);
void fenk_path_editor_set_dir_writable(FenkPathEditor *editor, const gchar *directory,
                                       gboolean writable);

/* ---------------------------------------------------------- small widgets */

/* FenkCellRendererColor: draws "color" (FenkRGB) as a framed swatch,
 * alpha over checks unless "opaque"; "icon-size" (GtkIconSize) sets its size. */
#define FENK_TYPE_CELL_RENDERER_COLOR (fenk_cell_renderer_color_get_type())
typedef struct _FenkCellRendererColor FenkCellRendererColor;
GType fenk_cell_renderer_color_get_type(void);
GtkCellRenderer *fenk_cell_renderer_color_new(void);

/* FenkCellRendererToggle: a toggle renderer that draws the icon named by
 * "stock-id" (when set) for the active state, and emits "clicked" (gchar
 * *path, GdkModifierType state) when activated, before "toggled". */
#define FENK_TYPE_CELL_RENDERER_TOGGLE (fenk_cell_renderer_toggle_get_type())
#define FENK_CELL_RENDERER_TOGGLE(obj) (G_TYPE_CHECK_INSTANCE_CAST((obj), FENK_TYPE_CELL_RENDERER_TOGGLE, FenkCellRendererToggle))
typedef struct _FenkCellRendererToggle FenkCellRendererToggle;
GType fenk_cell_renderer_toggle_get_type(void);
GtkCellRenderer *fenk_cell_renderer_toggle_new(const gchar *stock_id);
void fenk_cell_renderer_toggle_clicked(FenkCellRendererToggle *toggle, const gchar *path,
                                       GdkModifierType state);

/* FenkChainButton: a linked/unlinked chain toggle with brackets towards
 * the two widgets it links; "position" (construct-only) is the side of
 * those widgets the chain sits on; "active" is linked. Signal "toggled". */
#define FENK_TYPE_CHAIN_BUTTON (fenk_chain_button_get_type())
#define FENK_CHAIN_BUTTON(obj) (G_TYPE_CHECK_INSTANCE_CAST((obj), FENK_TYPE_CHAIN_BUTTON, FenkChainButton))
typedef struct _FenkChainButton FenkChainButton;
GType fenk_chain_button_get_type(void);
GtkWidget *fenk_chain_button_new(FenkChainPosition position);
void fenk_chain_button_set_active(FenkChainButton *button, gboolean active);
gboolean fenk_chain_button_get_active(FenkChainButton *button);

/* FenkFrame: a frame without border whose "label" is bold and whose child
 * is indented. */
#define FENK_TYPE_FRAME (fenk_frame_get_type())
typedef struct _FenkFrame FenkFrame;
GType fenk_frame_get_type(void);
GtkWidget *fenk_frame_new(const gchar *label);

/* FenkHintBox: an icon ("stock-id", an icon name, "dialog-information" by
 * default) beside a wrapped "hint" text; both construct-only. */
#define FENK_TYPE_HINT_BOX (fenk_hint_box_get_type())
typedef struct _FenkHintBox FenkHintBox;
GType fenk_hint_box_get_type(void);
GtkWidget *fenk_hint_box_new(const gchar *hint);

/* FenkPickButton: clicking starts picking; the next button press anywhere
 * on the screen emits "color-picked" (FenkRGB *) with the colour under the
 * pointer and ends picking; Escape or another grab cancels. Each colour
 * emitted stays valid for the button's life (receivers may keep it). */
#define FENK_TYPE_PICK_BUTTON (fenk_pick_button_get_type())
#define FENK_PICK_BUTTON(obj) (G_TYPE_CHECK_INSTANCE_CAST((obj), FENK_TYPE_PICK_BUTTON, FenkPickButton))
typedef struct _FenkPickButton FenkPickButton;
GType fenk_pick_button_get_type(void);
GtkWidget *fenk_pick_button_new(void);

/* FenkRuler: ticks and numbers for [lower, upper] along its "orientation"
 * and a marker at "position"; "max-size" is the largest number it must
 * make room for. */
#define FENK_TYPE_RULER (fenk_ruler_get_type())
#define FENK_RULER(obj) (G_TYPE_CHECK_INSTANCE_CAST((obj), FENK_TYPE_RULER, FenkRuler))
typedef struct _FenkRuler FenkRuler;
GType fenk_ruler_get_type(void);
GtkWidget *fenk_ruler_new(GtkOrientation orientation);
void fenk_ruler_set_position(FenkRuler *ruler, gdouble position);
gdouble fenk_ruler_get_position(FenkRuler *ruler);
void fenk_ruler_set_range(FenkRuler *ruler, gdouble lower, gdouble upper, gdouble max_size);
/* Any of the out pointers may be NULL. */
void fenk_ruler_get_range(FenkRuler *ruler, gdouble *lower, gdouble *upper, gdouble *max_size);

/* FenkProgressBar (libfenkui): shows the running plug-in's progress
 * reported through fenk_progress_init and fenk_progress_update, the
 * message as its text, for as long as the bar lives. */
#define FENK_TYPE_PROGRESS_BAR (fenk_progress_bar_get_type())
typedef struct _FenkProgressBar FenkProgressBar;
GType fenk_progress_bar_get_type(void);
GtkWidget *fenk_progress_bar_new(void);

G_END_DECLS

#endif
