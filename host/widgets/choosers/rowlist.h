/* FenkRowList: the rows of a flat tree model in a scrollable list that lays
 * out and draws only the rows in sight, so that it shows a model of any
 * size at once (a tree view makes a record of every row first). The long
 * list of FenkIntComboBox; its owner says how a row shows and which rows
 * may be chosen, and moves the cursor. */
#ifndef FENK_ROW_LIST_H
#define FENK_ROW_LIST_H

#include <gtk/gtk.h>

G_BEGIN_DECLS

#define FENK_TYPE_ROW_LIST (fenk_row_list_get_type())
#define FENK_ROW_LIST(obj) (G_TYPE_CHECK_INSTANCE_CAST((obj), FENK_TYPE_ROW_LIST, FenkRowList))
#define FENK_IS_ROW_LIST(obj) (G_TYPE_CHECK_INSTANCE_TYPE((obj), FENK_TYPE_ROW_LIST))

typedef struct _FenkRowList FenkRowList;

/* Sets the cell from the row at iter of model before it is drawn. */
typedef void (*FenkRowListShowFunc)(GtkCellRenderer *cell, GtkTreeModel *model, GtkTreeIter *iter,
                                    gpointer data);
/* Whether the row at iter may be chosen: a press on another does nothing. */
typedef gboolean (*FenkRowListTakesFunc)(GtkTreeModel *model, GtkTreeIter *iter, gpointer data);

GType fenk_row_list_get_type(void);
GtkWidget *fenk_row_list_new(FenkRowListShowFunc show, FenkRowListTakesFunc takes, gpointer data);
/* The rows shown (the top level of model); NULL for none. The cursor goes. */
void fenk_row_list_set_model(FenkRowList *list, GtkTreeModel *model);
GtkTreeModel *fenk_row_list_get_model(FenkRowList *list);
/* The text cell that draws every row. */
GtkCellRenderer *fenk_row_list_get_cell(FenkRowList *list);
/* The row at the cursor, -1 for none; setting it scrolls it into sight. */
gint fenk_row_list_get_cursor(FenkRowList *list);
void fenk_row_list_set_cursor(FenkRowList *list, gint row);
/* The rows from the first to the last in sight, less one (at least one). */
gint fenk_row_list_get_page_rows(FenkRowList *list);

/* Signal "row-activated" (gint row): a click chose the row. */

G_END_DECLS

#endif
