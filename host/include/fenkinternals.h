/* The places where the widgets lean on what GTK 3 or PyGObject do not
 * promise: a private layout, an internal child, a private module. Each one
 * is named here with what it buys (bench/internals.py measures each against
 * its plain path, side by side: the figures of 2027-01-04, 15 cores) and
 * the versions it is known to hold on (internals.cpp). Outside them, or
 * turned off, the code takes its plain path: the same results through
 * public calls only, slower or with less.
 *
 *   icon-view-items   GtkIconView's item records (its private data), whose
 *                     selected flags a large change of the page selector's
 *                     selection sets in one walk; proven on a probe view
 *                     once per process. Plain: GTK walks its item list to
 *                     each page, the square of the pages. Half of 10,000
 *                     pages selected by a range, then the other half:
 *                     0.27 ms against 44 ms.
 *   combo-list-style  The style property -GtkComboBox-appears-as-list, set
 *                     through CSS on a combo box of many rows, so that GTK
 *                     keeps no menu of them; used only with combo-button.
 *   combo-button      GtkComboBox's internal toggle button, found by walking
 *                     its children, whose press then opens the long list, not
 *                     GTK's list (which measures every row). Plain, the two:
 *                     GTK's menu stays, and a press caught in the box's
 *                     capture phase opens the long list in its place. An
 *                     IntComboBox of 10,000 rows made, shown, opened and
 *                     closed: 24 ms against 0.9 s (100,000 rows: minutes).
 *   gi-instance-dict  PyGObject's wrapper fields (inst_dict, the toggle
 *                     reference flag): a wrapper has its dictionary at once,
 *                     so that CPython specialises its method look-ups. Plain:
 *                     gi's own dictionary, when an attribute is set.
 *                     ruler.set_position(1.0): 7.6 ns against 9.3 ns.
 *   gi-signal-helper  PyGObject's module gi._ossighelper around a dialog's
 *                     main loop: Ctrl+C (Python's SIGINT handler) ends run().
 *                     Plain: the signal waits for the loop's end.
 *
 * FENK_PLAIN_TOOLKIT turns them off, read once per process: "1" or "all"
 * every one, or a comma-separated list of names (make test-plain runs the
 * tests of the widgets they serve so). Internal to the host libraries and
 * the module. */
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
