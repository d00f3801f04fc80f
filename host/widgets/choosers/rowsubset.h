/* FenkRowSubset: the rows of a flat tree model that a function keeps, as a
 * flat tree model of their own, made in one pass over the rows and kept up
 * as the model changes. The search of FenkIntComboBox's long list. */
#ifndef FENK_ROW_SUBSET_H
#define FENK_ROW_SUBSET_H

#include <gtk/gtk.h>

G_BEGIN_DECLS

#define FENK_TYPE_ROW_SUBSET (fenk_row_subset_get_type())
#define FENK_ROW_SUBSET(obj) \
  (G_TYPE_CHECK_INSTANCE_CAST((obj), FENK_TYPE_ROW_SUBSET, FenkRowSubset))
#define FENK_IS_ROW_SUBSET(obj) (G_TYPE_CHECK_INSTANCE_TYPE((obj), FENK_TYPE_ROW_SUBSET))

typedef struct _FenkRowSubset FenkRowSubset;

GType fenk_row_subset_get_type(void);
/* The top-level rows of model for which keep answers TRUE; keep is asked
 * about each row now and about each row inserted or changed later. */
GtkTreeModel *fenk_row_subset_new(GtkTreeModel *model, GtkTreeModelFilterVisibleFunc keep,
                                  gpointer data);
/* The same with the rows kept now given by the caller (n_rows indices of
 * model's rows, ascending), who found them another way; keep is asked
 * about the rows inserted or changed later. */
GtkTreeModel *fenk_row_subset_new_with_rows(GtkTreeModel *model,
                                            GtkTreeModelFilterVisibleFunc keep, gpointer data,
                                            const gint *rows, gint n_rows);
/* The index in the model of the subset's row `row`; -1 for none. */
gint fenk_row_subset_get_model_row(FenkRowSubset *subset, gint row);
/* The subset lets go of keep (whose data may go) and of its rows: from
 * then on it is empty, whoever still holds it. */
void fenk_row_subset_drop(FenkRowSubset *subset);

G_END_DECLS

#endif
