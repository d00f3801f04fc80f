/* libfenkwidgets: display filters and colour profile choosers.
 *
 * A display filter converts rows of pixels in place for display; a stack
 * converts through its enabled filters in order. The built-in filters are
 * FenkColorDisplayGamma ("gamma") and FenkColorDisplayContrast ("contrast");
 * fenk_color_display_get_type registers them, so they can be made by name.
 * The profile store keeps a history of profiles in a file; the profile
 * combo box offers them and a dialog to pick another file. */
#ifndef FENK_COLOR_DISPLAY_H
#define FENK_COLOR_DISPLAY_H

#include <gtk/gtk.h>

G_BEGIN_DECLS

/* Pixel buffers: height rows, row r at byte r * bpl, each row width pixels
 * of bpp bytes. Filters handle gray (1), gray-alpha (2), RGB (3) and RGBA
 * (4) pixels; alpha is never changed. The filter functions trust the
 * caller for the length: it must hold (height - 1) * bpl + width * bpp
 * bytes. Other bpp values, non-positive sizes or a stride shorter than a
 * row are ignored. */
#define FENK_COLOR_DISPLAY_MAX_BPP 4
static inline gboolean fenk_color_display_bpp_supported(gint bpp) {
  return bpp >= 1 && bpp <= FENK_COLOR_DISPLAY_MAX_BPP;
}

/* --------------------------------------------------------- display filter */

#define FENK_TYPE_COLOR_DISPLAY (fenk_color_display_get_type())
#define FENK_COLOR_DISPLAY(obj) (G_TYPE_CHECK_INSTANCE_CAST((obj), FENK_TYPE_COLOR_DISPLAY, FenkColorDisplay))
#define FENK_IS_COLOR_DISPLAY(obj) (G_TYPE_CHECK_INSTANCE_TYPE((obj), FENK_TYPE_COLOR_DISPLAY))
#define FENK_COLOR_DISPLAY_GET_CLASS(obj) (G_TYPE_INSTANCE_GET_CLASS((obj), FENK_TYPE_COLOR_DISPLAY, FenkColorDisplayClass))

typedef struct _FenkColorDisplay {
  GObject parent_instance;
  gboolean enabled;
} FenkColorDisplay;

typedef struct _FenkColorDisplayClass {
  GObjectClass parent_class;
  const gchar *name;
  /* Default: a new filter of the same type with the same properties. */
  FenkColorDisplay *(*clone)(FenkColorDisplay *display);
  /* Called only when enabled and with a geometry checked as above. */
  void (*convert)(FenkColorDisplay *display, guchar *buf, gint width, gint height, gint bpp,
                  gint bpl);
  GtkWidget *(*configure)(FenkColorDisplay *display);
  void (*configure_reset)(FenkColorDisplay *display);
  /* For a filter that maps every colour byte through one table (alpha
   * untouched): fills table and returns TRUE, so that a stack can merge
   * consecutive such filters into a single pass. NULL: not such a filter. */
  gboolean (*get_table)(FenkColorDisplay *display, guchar table[256]);
  /* signal */
  void (*changed)(FenkColorDisplay *display);
} FenkColorDisplayClass;

/* Abstract. Property: "enabled" (default TRUE). Signal: "changed". */
GType fenk_color_display_get_type(void);
/* A new filter of a concrete FenkColorDisplay type; NULL for another type. */
FenkColorDisplay *fenk_color_display_new(GType display_type);
/* A new reference (the caller owns it), or NULL. */
FenkColorDisplay *fenk_color_display_clone(FenkColorDisplay *display);
void fenk_color_display_convert(FenkColorDisplay *display, guchar *buf, gint width, gint height,
                                gint bpp, gint bpl);
/* A new floating widget that edits the filter's settings, or NULL. */
GtkWidget *fenk_color_display_configure(FenkColorDisplay *display);
void fenk_color_display_configure_reset(FenkColorDisplay *display);
void fenk_color_display_changed(FenkColorDisplay *display);
/* Maps the colour bytes of each pixel (1 for bpp 1 and 2, 3 for bpp 3 and 4)
 * through table; the geometry must be valid as for convert. */
void fenk_color_display_apply_table(const guchar table[256], guchar *buf, gint width, gint height,
                                    gint bpp, gint bpl);
/* TRUE and the filter's table when it is enabled and a table filter. */
gboolean fenk_color_display_get_table(FenkColorDisplay *display, guchar table[256]);
void fenk_color_display_set_enabled(FenkColorDisplay *display, gboolean enabled);
gboolean fenk_color_display_get_enabled(FenkColorDisplay *display);

/* Gamma: each colour value v (0 to 1) becomes v ^ (1 / gamma). Property
 * "gamma", 0.01 to 10.0, default 1.0. */
#define FENK_TYPE_COLOR_DISPLAY_GAMMA (fenk_color_display_gamma_get_type())
GType fenk_color_display_gamma_get_type(void);

/* Contrast: v becomes 0.5 + (v - 0.5) * contrast, clamped. Property
 * "contrast", 0.0 to 4.0, default 1.0. */
#define FENK_TYPE_COLOR_DISPLAY_CONTRAST (fenk_color_display_contrast_get_type())
GType fenk_color_display_contrast_get_type(void);

/* ---------------------------------------------------------- filter stack */

#define FENK_TYPE_COLOR_DISPLAY_STACK (fenk_color_display_stack_get_type())
#define FENK_COLOR_DISPLAY_STACK(obj) (G_TYPE_CHECK_INSTANCE_CAST((obj), FENK_TYPE_COLOR_DISPLAY_STACK, FenkColorDisplayStack))
#define FENK_IS_COLOR_DISPLAY_STACK(obj) (G_TYPE_CHECK_INSTANCE_TYPE((obj), FENK_TYPE_COLOR_DISPLAY_STACK))

typedef struct _FenkColorDisplayStack {
  GObject parent_instance;
  GList *filters; /* of FenkColorDisplay, one reference each, in conversion order */
} FenkColorDisplayStack;

typedef struct _FenkColorDisplayStackClass {
  GObjectClass parent_class;
  void (*changed)(FenkColorDisplayStack *stack);
} FenkColorDisplayStackClass;

/* Signal: "changed" (the filters, their order or a filter's settings). */
GType fenk_color_display_stack_get_type(void);
FenkColorDisplayStack *fenk_color_display_stack_new(void);
/* A new stack (the caller owns it) with clones of the filters. */
FenkColorDisplayStack *fenk_color_display_stack_clone(FenkColorDisplayStack *stack);
void fenk_color_display_stack_changed(FenkColorDisplayStack *stack);
/* Appends a filter that the stack does not hold yet. */
void fenk_color_display_stack_add(FenkColorDisplayStack *stack, FenkColorDisplay *display);
void fenk_color_display_stack_remove(FenkColorDisplayStack *stack, FenkColorDisplay *display);
/* Moves a filter one place towards the start / the end of the order. */
void fenk_color_display_stack_reorder_up(FenkColorDisplayStack *stack, FenkColorDisplay *display);
void fenk_color_display_stack_reorder_down(FenkColorDisplayStack *stack, FenkColorDisplay *display);
void fenk_color_display_stack_convert(FenkColorDisplayStack *stack, guchar *buf, gint width,
                                      gint height, gint bpp, gint bpl);

/* --------------------------------------------------------- profile store */

#define FENK_TYPE_COLOR_PROFILE_STORE (fenk_color_profile_store_get_type())
#define FENK_COLOR_PROFILE_STORE(obj) (G_TYPE_CHECK_INSTANCE_CAST((obj), FENK_TYPE_COLOR_PROFILE_STORE, FenkColorProfileStore))
#define FENK_IS_COLOR_PROFILE_STORE(obj) (G_TYPE_CHECK_INSTANCE_TYPE((obj), FENK_TYPE_COLOR_PROFILE_STORE))

typedef enum {
  FENK_COLOR_PROFILE_STORE_ITEM_FILE,  /* a profile of the history */
  FENK_COLOR_PROFILE_STORE_ITEM_DIALOG /* the last row: pick a file */
} FenkColorProfileStoreItemType;

enum {
  FENK_COLOR_PROFILE_STORE_ITEM_TYPE, /* gint: FenkColorProfileStoreItemType */
  FENK_COLOR_PROFILE_STORE_FILENAME,  /* gchararray; NULL for the dialog row */
  FENK_COLOR_PROFILE_STORE_LABEL,     /* gchararray */
  FENK_COLOR_PROFILE_STORE_N_COLUMNS
};

#define FENK_COLOR_PROFILE_STORE_MAX_HISTORY 20

typedef struct _FenkColorProfileStore {
  GtkListStore parent_instance;
  gchar *history; /* file name of the history, or NULL: kept in memory only */
} FenkColorProfileStore;

typedef struct _FenkColorProfileStoreClass {
  GtkListStoreClass parent_class;
} FenkColorProfileStoreClass;

/* Property: "history" (construct-only file name). The history is read at
 * construction (an unreadable or corrupt file gives an empty history and a
 * warning) and written after every change to a new file renamed over the
 * old one, with its permission bits, so a failed write never loses the
 * previous history. A file there that holds no history is first kept as
 * "<history>.corrupt" (or .corrupt.1 and on); one that is no regular file
 * is never written over. */
GType fenk_color_profile_store_get_type(void);
GtkListStore *fenk_color_profile_store_new(const gchar *history);
/* Puts the profile first (once: an existing entry moves and takes the new
 * label) and saves the history. A NULL or empty label shows the file's
 * base name. */
void fenk_color_profile_store_add(FenkColorProfileStore *store, const gchar *filename,
                                  const gchar *label);
/* The row of a file name; FALSE when the store does not hold it. */
gboolean fenk_color_profile_store_lookup(FenkColorProfileStore *store, const gchar *filename,
                                         GtkTreeIter *iter);

/* ----------------------------------------------------- profile combo box */

#define FENK_TYPE_COLOR_PROFILE_COMBO_BOX (fenk_color_profile_combo_box_get_type())
#define FENK_COLOR_PROFILE_COMBO_BOX(obj) (G_TYPE_CHECK_INSTANCE_CAST((obj), FENK_TYPE_COLOR_PROFILE_COMBO_BOX, FenkColorProfileComboBox))
#define FENK_IS_COLOR_PROFILE_COMBO_BOX(obj) (G_TYPE_CHECK_INSTANCE_TYPE((obj), FENK_TYPE_COLOR_PROFILE_COMBO_BOX))

typedef struct _FenkColorProfileComboBox {
  GtkComboBox parent_instance;
  GtkWidget *dialog;        /* opened by the dialog row; a GtkFileChooser gives the file */
  GtkTreeRowReference *last; /* the profile row active before the dialog row */
  gboolean going_back;       /* back to last from the dialog row: no "changed" */
} FenkColorProfileComboBox;

typedef struct _FenkColorProfileComboBoxClass {
  GtkComboBoxClass parent_class;
} FenkColorProfileComboBoxClass;

/* Properties: "dialog" (GtkDialog, construct-only), "model" (GtkComboBox's:
 * a FenkColorProfileStore; a store without history is made when none is
 * given). The combo box destroys its dialog when it goes. */
GType fenk_color_profile_combo_box_get_type(void);
GtkWidget *fenk_color_profile_combo_box_new(GtkWidget *dialog, GtkTreeModel *model);
void fenk_color_profile_combo_box_add(FenkColorProfileComboBox *combo, const gchar *filename,
                                      const gchar *label);
/* Makes the profile active, adding it to the store when it is new. */
void fenk_color_profile_combo_box_set_active(FenkColorProfileComboBox *combo,
                                             const gchar *filename, const gchar *label);
/* The active profile's file name (g_free it), or NULL. */
gchar *fenk_color_profile_combo_box_get_active(FenkColorProfileComboBox *combo);

G_END_DECLS

#endif
