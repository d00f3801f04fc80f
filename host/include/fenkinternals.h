/* The places where the widgets lean on what GTK 3 or PyGObject do not
 * promise: a private layout, an internal child, a private module. Each one
 * is named here, with what it buys (the figures are bench/internals.py's)
 * and the versions it is known to hold on; outside them, or when it is
 * turned off, the code takes its plain path, which gives the same results
 * through public calls only, slower or with less.
 *
 *   icon-view-items   GtkIconView's item records (its private data), whose
 *                     selected flags a large change of the page selector's
 *                     selection sets in one walk. Proven on a probe view once
 *                     per process. Buys: every one of 65,536 pages selected
 *                     and unselected, 0.2 s instead of minutes (GTK walks its
 *                     item list to each path: the square).
 *   combo-list-style  The style property -GtkComboBox-appears-as-list, set
 *                     through CSS on a combo box of many rows, so that GTK
 *                     keeps no menu of them. Needs combo-button. Buys:
 *                     IntComboBox of 100,000 rows made and shown, see the
 *                     bench (GTK makes a menu item for every row).
 *   combo-button      GtkComboBox's internal toggle button, found by walking
 *                     its children, whose press opens the long list rather
 *                     than GTK's list (which measures every row).
 *   gi-instance-dict  PyGObject's wrapper fields (inst_dict, the toggle
 *                     reference flag): a wrapper gets its dictionary at once.
 *                     Buys: a method call takes CPython's specialised look-up,
 *                     about a third of a setter's time.
 *   gi-signal-helper  PyGObject's module gi._ossighelper around a dialog's
 *                     main loop. Buys: Ctrl+C (Python's SIGINT handler) ends
 *                     run(); without it the signal waits for the loop's end.
 *
 * FENK_PLAIN_TOOLKIT turns them off, read once per process: "1" or "all"
 * every one, or a comma-separated list of names. Internal to the host
 * libraries and the module. */
#ifndef FENK_INTERNALS_H
#define FENK_INTERNALS_H

#include <glib.h>

G_BEGIN_DECLS

typedef enum {
  FENK_INTERNAL_ICON_VIEW_ITEMS,
  FENK_INTERNAL_COMBO_LIST_STYLE,
  FENK_INTERNAL_COMBO_BUTTON,
  FENK_INTERNAL_GI_INSTANCE_DICT,
  FENK_INTERNAL_GI_SIGNAL_HELPER,
  FENK_N_INTERNALS
} FenkInternal;

/* Whether the code may take that path: within its versions and not turned
 * off. The PyGObject ones are off until fenk_internals_set_binding_version
 * has been told the version of the PyGObject that is loaded. */
gboolean fenk_internal_in_use(FenkInternal use);

/* The name above (static: not to be freed), or NULL for a value out of
 * range; -1 for a name that is none of them. */
const gchar *fenk_internal_name(FenkInternal use);
gint fenk_internal_find(const gchar *name);

void fenk_internals_set_binding_version(guint major, guint minor);

G_END_DECLS

#endif
