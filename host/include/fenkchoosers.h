/* libfenkwidgets: choosers of labelled integers, enumeration values and
 * string IDs.
 *
 * FenkIntStore is a list store whose column 0 is the value, column 1 the
 * label and column 2 an icon name; FenkIntComboBox shows such a store by its
 * labels and is read and set by value. FenkEnumStore lists the values of an
 * enumeration type, FenkEnumComboBox shows one, FenkEnumLabel shows the
 * description of one value. FenkStringComboBox chooses among string IDs of
 * any tree model. */
#ifndef FENK_CHOOSERS_H
#define FENK_CHOOSERS_H

#include <gtk/gtk.h>

G_BEGIN_DECLS

/* ------------------------------------------------------------ FenkIntStore */

typedef enum {
  FENK_INT_STORE_VALUE,     /* G_TYPE_INT */
  FENK_INT_STORE_LABEL,     /* G_TYPE_STRING */
  FENK_INT_STORE_ICON_NAME, /* G_TYPE_STRING, may be NULL */
  FENK_INT_STORE_NUM_COLUMNS
} FenkIntStoreColumns;

#define FENK_TYPE_INT_STORE (fenk_int_store_get_type())
#define FENK_INT_STORE(obj) (G_TYPE_CHECK_INSTANCE_CAST((obj), FENK_TYPE_INT_STORE, FenkIntStore))
#define FENK_IS_INT_STORE(obj) (G_TYPE_CHECK_INSTANCE_TYPE((obj), FENK_TYPE_INT_STORE))

typedef struct _FenkIntStore {
  GtkListStore parent_instance;
} FenkIntStore;

typedef struct _FenkIntStoreClass {
  GtkListStoreClass parent_class;
} FenkIntStoreClass;

GType fenk_int_store_get_type(void);
GtkListStore *fenk_int_store_new(void);
/* The first row of model whose column 0 (an int column) holds value. */
gboolean fenk_int_store_lookup_by_value(GtkTreeModel *model, gint value, GtkTreeIter *iter);

/* --------------------------------------------------------- FenkIntComboBox */

/* Whether the row holding value may be chosen. */
typedef gboolean (*FenkIntSensitivityFunc)(gint value, gpointer data);

#define FENK_TYPE_INT_COMBO_BOX (fenk_int_combo_box_get_type())
#define FENK_INT_COMBO_BOX(obj) \
  (G_TYPE_CHECK_INSTANCE_CAST((obj), FENK_TYPE_INT_COMBO_BOX, FenkIntComboBox))
#define FENK_IS_INT_COMBO_BOX(obj) (G_TYPE_CHECK_INSTANCE_TYPE((obj), FENK_TYPE_INT_COMBO_BOX))

typedef struct _FenkIntComboBox {
  GtkComboBox parent_instance;
} FenkIntComboBox;

typedef struct _FenkIntComboBoxClass {
  GtkComboBoxClass parent_class;
} FenkIntComboBoxClass;

GType fenk_int_combo_box_get_type(void);
/* Without a "model" construct property the combo box makes a FenkIntStore. */
GtkWidget *fenk_int_combo_box_new(void);
/* The text cell that shows each row's label (the box's own: no reference
 * is given). */
GtkCellRenderer *fenk_int_combo_box_get_label_cell(FenkIntComboBox *combo_box);
/* Whether append and prepend can add rows to the combo box's model: a list
 * store whose value and label columns have the integer store's types. */
gboolean fenk_int_combo_box_can_add_rows(FenkIntComboBox *combo_box);
/* Add a row: (column, value) pairs as for gtk_list_store_set, ended by -1;
 * the value, label and icon name columns take a gint, a string and a
 * string whatever the model, which must hold those types there (a pair of
 * another column type ends the row, as a bad column number does). */
void fenk_int_combo_box_append(FenkIntComboBox *combo_box, ...);
void fenk_int_combo_box_prepend(FenkIntComboBox *combo_box, ...);
gboolean fenk_int_combo_box_set_active(FenkIntComboBox *combo_box, gint value);
gboolean fenk_int_combo_box_get_active(FenkIntComboBox *combo_box, gint *value);
/* Closes the list of rows, the long list's too (gtk_combo_box_popdown closes
 * only GTK's own). */
void fenk_int_combo_box_popdown(FenkIntComboBox *combo_box);
/* Rows for which func answers FALSE are shown greyed and cannot be chosen.
 * destroy is called once with data when the function is replaced or the
 * combo box is destroyed. func may be NULL (every row sensitive). */
void fenk_int_combo_box_set_sensitivity(FenkIntComboBox *combo_box, FenkIntSensitivityFunc func,
                                        gpointer data, GDestroyNotify destroy);

/* ----------------------------------------------------------- FenkEnumStore */

#define FENK_TYPE_ENUM_STORE (fenk_enum_store_get_type())
#define FENK_ENUM_STORE(obj) (G_TYPE_CHECK_INSTANCE_CAST((obj), FENK_TYPE_ENUM_STORE, FenkEnumStore))
#define FENK_IS_ENUM_STORE(obj) (G_TYPE_CHECK_INSTANCE_TYPE((obj), FENK_TYPE_ENUM_STORE))

typedef struct _FenkEnumStore {
  FenkIntStore parent_instance;
  GEnumClass *enum_class; /* owned class reference; NULL until filled */
} FenkEnumStore;

typedef struct _FenkEnumStoreClass {
  FenkIntStoreClass parent_class;
} FenkEnumStoreClass;

GType fenk_enum_store_get_type(void);
/* A store of the values of enum_type from minimum to maximum (inclusive),
 * labelled by their descriptions; NULL when enum_type is no enumeration. */
GtkListStore *fenk_enum_store_new_with_range(GType enum_type, gint minimum, gint maximum);
/* Fills a store made empty (a subclass's) as fenk_enum_store_new_with_range
 * fills its own; a store that lists an enumeration already is left as it is. */
void fenk_enum_store_fill(FenkEnumStore *store, GType enum_type, gint minimum, gint maximum);
/* Sets each row's icon name to "<prefix>-<value nick>". */
void fenk_enum_store_set_stock_prefix(FenkEnumStore *store, const gchar *stock_prefix);

/* A readable description of an enumeration value: the one its type
 * registered, translated, else made from the nick ("Small checks" for
 * "small-checks"); newly allocated (g_free it), NULL for a value not in the
 * class. */
gchar *fenk_enum_value_describe(GEnumClass *enum_class, gint value);

/* -------------------------------------------------------- FenkEnumComboBox */

#define FENK_TYPE_ENUM_COMBO_BOX (fenk_enum_combo_box_get_type())
#define FENK_ENUM_COMBO_BOX(obj) \
  (G_TYPE_CHECK_INSTANCE_CAST((obj), FENK_TYPE_ENUM_COMBO_BOX, FenkEnumComboBox))

typedef struct _FenkEnumComboBox {
  FenkIntComboBox parent_instance;
} FenkEnumComboBox;

typedef struct _FenkEnumComboBoxClass {
  FenkIntComboBoxClass parent_class;
} FenkEnumComboBoxClass;

GType fenk_enum_combo_box_get_type(void);
/* All values of enum_type, the first one active; NULL when it is no enumeration. */
GtkWidget *fenk_enum_combo_box_new(GType enum_type);
GtkWidget *fenk_enum_combo_box_new_with_model(FenkEnumStore *enum_store);
void fenk_enum_combo_box_set_stock_prefix(FenkEnumComboBox *combo_box, const gchar *stock_prefix);

/* ----------------------------------------------------------- FenkEnumLabel */

#define FENK_TYPE_ENUM_LABEL (fenk_enum_label_get_type())
#define FENK_ENUM_LABEL(obj) (G_TYPE_CHECK_INSTANCE_CAST((obj), FENK_TYPE_ENUM_LABEL, FenkEnumLabel))

/* The enumeration class is filled in by whoever makes the label (the
 * label owns the class reference stored there). */
typedef struct _FenkEnumLabel {
  GtkLabel parent_instance;
  GEnumClass *enum_class;
  gint value; /* "enum-value" */
} FenkEnumLabel;

typedef struct _FenkEnumLabelClass {
  GtkLabelClass parent_class;
} FenkEnumLabelClass;

GType fenk_enum_label_get_type(void);
GtkWidget *fenk_enum_label_new(GType enum_type, gint value);
/* Shows the description of value (its number when the class lacks it). */
void fenk_enum_label_set_value(FenkEnumLabel *label, gint value);

/* ------------------------------------------------------ FenkStringComboBox */

#define FENK_TYPE_STRING_COMBO_BOX (fenk_string_combo_box_get_type())
#define FENK_STRING_COMBO_BOX(obj) \
  (G_TYPE_CHECK_INSTANCE_CAST((obj), FENK_TYPE_STRING_COMBO_BOX, FenkStringComboBox))

/* Rows carry a string ID in "id-column" and are shown by "label-column". */
typedef struct _FenkStringComboBox {
  GtkComboBox parent_instance;
  gint id_column;
  gint label_column;
} FenkStringComboBox;

typedef struct _FenkStringComboBoxClass {
  GtkComboBoxClass parent_class;
} FenkStringComboBoxClass;

GType fenk_string_combo_box_get_type(void);
GtkWidget *fenk_string_combo_box_new(GtkTreeModel *model, gint id_column, gint label_column);
/* FALSE when no row holds id (the active row is then unchanged). */
gboolean fenk_string_combo_box_set_active(FenkStringComboBox *combo_box, const gchar *id);
/* A newly allocated copy of the active row's ID (g_free it), or NULL. */
gchar *fenk_string_combo_box_get_active(FenkStringComboBox *combo_box);

G_END_DECLS

#endif
