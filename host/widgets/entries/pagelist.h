// The page selector's list of pages, internal to FenkPageSelector: an icon
// view of its own (pageview.cpp) with an accessible that can hold GTK's
// notices back (pageviewaccessible.cpp), cells that keep their values until
// something shows them (pagecells.cpp), and the items' selected flags set
// in one walk (iconviewitems.cpp).
#ifndef FENK_PAGE_LIST_H
#define FENK_PAGE_LIST_H

#include <vector>

#include <gtk/gtk.h>

#include "fenkhold.h"

// The page list: an icon view whose accessible can be left out of a change
// to many items' selection. GTK's icon view tells its accessible of each
// item it unselects, and the accessible finds (or makes) the item's object
// by walking two lists: unselecting all of 10,000 pages took seconds. While
// quiet, the view has no accessible to tell; the items' accessible objects
// still answer their selected state from the items, and the view's
// accessible still reports that the selection changed. The view wakes as it
// reports the change, before any handler runs: GTK's own code reached from
// a handler (a new model, a destroy) needs the accessible.
struct HeldNotices;
struct FenkPageView {
  GtkIconView parent_instance;
  gboolean quiet;
  guint reports;  // "selection-changed" emissions, counted
  HeldNotices *held;  // the items' notices of the change GTK is making, held back
  // A range taken with Shift runs from the anchor (the page last clicked or
  // moved to without Shift, or -1) to the cursor, in page order; ranging
  // while GTK takes one (it takes the rectangle of the grid between them),
  // fixing while the view's flags are made the range page by page.
  gint anchor;
  gboolean ranging, fixing;
  gboolean icon_room;  // whether the cells keep the thumbnails' room (once one is set)
};
struct FenkPageViewClass {
  GtkIconViewClass parent_class;
};

GType fenk_page_view_get_type(void);
GType fenk_page_view_accessible_get_type(void);
GType fenk_page_cells_get_type(void);

inline FenkPageView *fenk_page_view(gpointer view) {
  return G_TYPE_CHECK_INSTANCE_CAST(view, fenk_page_view_get_type(), FenkPageView);
}

// Changes of more items than this are made with the view's accessible quiet.
inline constexpr gsize kQuietChange = 64;

// Quiet for one call into the view when asked (until the view reports the
// change); the view is held, so that a handler that destroys the selector
// leaves it to be woken.
class QuietView {
 public:
  QuietView(GtkWidget *view, bool quiet) : hold_(quiet ? view : nullptr) {
    if (quiet) {
      view_ = fenk_page_view(view);
      view_->quiet = TRUE;
    }
  }
  ~QuietView() {
    if (view_) view_->quiet = FALSE;
  }
  QuietView(const QuietView &) = delete;
  QuietView &operator=(const QuietView &) = delete;

 private:
  FenkHold hold_;
  FenkPageView *view_ = nullptr;
};

// The view's pages (selected: those selected), and the one at its cursor
// (-1 for none).
gint fenk_page_view_count(GtkIconView *view, bool selected);
gint fenk_page_view_cursor(GtkIconView *view);

// GTK selects a range taken with Shift (a click, a cursor move) item by
// item, telling the accessible of each one, and the accessible finds each
// item by walking the view's list: Shift+End over 65,536 pages took
// seconds. While GTK makes such a change on a view of many items, the
// view's accessible gives no item objects (so GTK's notices cost nothing),
// and the view sends the notices itself once GTK reports the change, before
// any handler runs (or when GTK returns without one): the cursor's focus as
// GTK does, and each item whose selection changed, unless more than
// kQuietChange did (the rule for all large changes).
struct HeldNotices {
  std::vector<guint8> before;  // the items' flags
  gint cursor;                 // the cursor's item, or -1
};

// Sends the notices held back, if any, as GTK would have sent them.
void fenk_page_view_send_held(FenkPageView *page_view);

// GTK's item records of an icon view (iconviewitems.cpp).
namespace fenk_icon_view_items {
// The selected flags of view's items, one per item (none without a model):
// from the records where they can be trusted, else through GTK.
std::vector<guint8> read(GtkIconView *view);
// Sets view's items to wanted (one flag per item) in one walk, and redraws
// the view; false, untouched, when the records cannot be trusted. *changed
// tells whether any flag differed.
bool write(GtkIconView *view, const std::vector<guint8> &wanted, bool *changed);
// As write, and the change reported as GTK does.
bool show(GtkIconView *view, const std::vector<guint8> &wanted);
}  // namespace fenk_icon_view_items

#endif
