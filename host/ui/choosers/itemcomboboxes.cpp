// The image, drawable, channel, layer and vectors combo boxes: integer
// combo boxes over the IDs of the editor's objects, filtered once, while
// they are built, by a constraint function.
#include "fenkchoosersui.h"
#include "fenkdisposed.h"
#include "fenkintl.h"

namespace {

gchar *image_label(gint32 image_id) {
  gchar *name = fenk_image_get_name(image_id);
  gchar *label = g_strdup_printf("%s-%d", name ? name : _("Untitled"), image_id);
  g_free(name);
  return label;
}

gchar *item_label(gint32 image_id, gint32 item_id) {
  gchar *image = image_label(image_id);
  gchar *name = fenk_item_get_name(item_id);
  gchar *label = g_strdup_printf("%s/%s-%d", image, name ? name : _("Unnamed"), item_id);
  g_free(name);
  g_free(image);
  return label;
}

void add_row(GtkListStore *store, gint32 id, gchar *label) {
  gtk_list_store_insert_with_values(store, nullptr, -1, FENK_INT_STORE_VALUE, id,
                                    FENK_INT_STORE_LABEL, label, -1);
  g_free(label);
}

using ItemLister = gint32 *(*)(gint32 image_id, gint *n_items);

// A drawable is a layer or a channel: the image's layers, then its channels.
gint32 *image_drawables(gint32 image_id, gint *n_drawables) {
  gint n_layers = 0, n_channels = 0;
  gint32 *layers = fenk_image_get_layers(image_id, &n_layers);
  gint32 *channels = fenk_image_get_channels(image_id, &n_channels);
  gint32 *all = g_new(gint32, n_layers + n_channels + 1);
  for (gint i = 0; i < n_layers; i++) all[i] = layers[i];
  for (gint i = 0; i < n_channels; i++) all[n_layers + i] = channels[i];
  g_free(layers);
  g_free(channels);
  *n_drawables = n_layers + n_channels;
  return all;
}

}  // namespace

// One filtering pass over the images listed when it began and, for an item
// combo box, the items of each in turn (listed when its turn comes).
struct _FenkCandidates {
  GtkListStore *store;
  ItemLister lister;  // nullptr: the images are the candidates
  gint32 *images;
  gint n_images;
  gint next_image;
  gint32 *items;  // of images[next_image - 1]
  gint n_items;
  gint next_item;
  // The deletion count read before the list being gone through was taken.
  guint64 listed_at;
  bool offered;  // image_id and item_id wait for their verdict
  gint32 image_id;
  gint32 item_id;
};

namespace {

// A constraint may delete images and items (those of the lists being gone
// through too): one that is gone before or after its turn is left out, so
// that choosing it cannot fail. While no deletion has been counted since
// the list was taken, every one listed is still there and nothing needs
// asking (the usual case: a look-up a candidate saved).
bool still_there(const FenkCandidates *candidates, gint32 image_id, gint32 item_id) {
  if (!candidates->lister)
    return fenk_image_deletion_count() == candidates->listed_at || fenk_image_is_valid(image_id);
  return fenk_item_deletion_count() == candidates->listed_at || fenk_item_is_valid(item_id);
}

// Each candidate of the pass asked about alone (the one-call form of the
// constructors), or none: every one kept.
struct OneByOne {
  FenkImageConstraintFunc image;
  FenkItemConstraintFunc item;
  gpointer data;
};

void ask_one_by_one(FenkCandidates *candidates, gpointer data) {
  const auto *asked = static_cast<const OneByOne *>(data);
  gint32 image_id, item_id;
  while (fenk_candidates_next(candidates, &image_id, &item_id)) {
    gboolean keep = TRUE;
    if (asked->image)
      keep = asked->image(image_id, asked->data);
    else if (asked->item)
      keep = asked->item(image_id, item_id, asked->data);
    fenk_candidates_judge(candidates, keep);
  }
}

// Every candidate that pass keeps (or, without one, every candidate) in
// the store, in creation order: images, or every item that lister gives for
// each image.
void add_candidates(GtkListStore *store, ItemLister lister, FenkConstraintPassFunc pass,
                    gpointer data) {
  FenkCandidates candidates{};
  candidates.store = store;
  candidates.lister = lister;
  if (!lister) candidates.listed_at = fenk_image_deletion_count();  // before the list is taken
  candidates.images = fenk_image_list(&candidates.n_images);
  OneByOne keep_all{nullptr, nullptr, nullptr};
  if (pass)
    pass(&candidates, data);
  else
    ask_one_by_one(&candidates, &keep_all);
  g_free(candidates.items);
  g_free(candidates.images);
}

bool store_is_empty(GtkListStore *store) {
  GtkTreeIter first;
  return !gtk_tree_model_get_iter_first(GTK_TREE_MODEL(store), &first);
}

// Set by finish while it makes a combo box that it hands a store: GObject
// sets "model" only after "constructed", which would otherwise list every
// item of the kind first (and, for many of them, switch a combo box whose
// own rows are few to the long list). Read and cleared by the constructed
// handler of the box being made, before anything of it can run other code.
thread_local bool store_follows = false;
// An empty store that finish hands over goes in there, before GTK builds
// the combo box around it, as for a box made bare: FenkIntComboBox then
// makes no store of its own that the model property would replace (a tenth
// of the box's construction). A store with rows goes in through the
// property, which decides on the long list before GTK builds a menu.
thread_local GtkListStore *empty_store_follows = nullptr;

// The box being made is held by its floating reference only, which is the
// caller's. A handler that the code below reaches (a Python emission hook
// on "changed", or on "style-updated" when the long list is chosen) wraps
// the box: the wrapper sinks that reference and drops it when it goes,
// which would end the box under this code. A reference of ours keeps it
// through; if the floating one was taken meanwhile, ours stands in for it
// (floating again when no one else holds the box).
class ConstructionHold {
 public:
  explicit ConstructionHold(gpointer object)
      : object_(G_OBJECT(g_object_ref(object))), was_floating_(g_object_is_floating(object)) {}
  ConstructionHold(const ConstructionHold &) = delete;
  ConstructionHold &operator=(const ConstructionHold &) = delete;
  ~ConstructionHold() {
    if (was_floating_ && !g_object_is_floating(object_)) {
      if (g_atomic_int_get(&object_->ref_count) == 1) g_object_force_floating(object_);
      return;
    }
    g_object_unref(object_);
  }

 private:
  GObject *object_;
  bool was_floating_;
};

// The rows go into the store before a combo box shows it: a combo box adds
// a menu item for each row inserted into its model, and that gets slower
// with every row already there; handed a full store, it makes them in one
// pass. A store with rows goes in through the model property once the box
// is made (as GObject would set it, after "constructed"), so that the box
// can be held meanwhile.
GtkWidget *finish(GType type, GtkListStore *store) {
  const bool empty = store_is_empty(store);
  store_follows = true;
  empty_store_follows = empty ? store : nullptr;
  GtkWidget *combo = GTK_WIDGET(g_object_new(type, nullptr));
  store_follows = false;
  empty_store_follows = nullptr;
  {
    ConstructionHold hold(combo);
    if (!empty) g_object_set(combo, "model", store, nullptr);
    if (!fenk_object_is_disposed(combo)) gtk_combo_box_set_active(GTK_COMBO_BOX(combo), 0);
  }
  g_object_unref(store);
  return combo;
}

GtkWidget *new_with_pass(GType type, ItemLister lister, FenkConstraintPassFunc pass,
                         gpointer data) {
  GtkListStore *store = fenk_int_store_new();
  add_candidates(store, lister, pass, data);
  return finish(type, store);
}

GtkWidget *new_one_by_one(GType type, ItemLister lister, const OneByOne &asked) {
  const bool constrained = asked.image || asked.item;
  return new_with_pass(type, lister, constrained ? ask_one_by_one : nullptr,
                       const_cast<OneByOne *>(&asked));
}

// The most characters a label shows: a longer one is cut in its middle,
// where the image's name before it and the item's ID at its end stay. A
// text layer takes its whole text as its name: shown whole, it made a
// dialog wider than the screen.
constexpr gint longest_label_chars = 50;

// The active row's whole label, as the tooltip, when the box shows it cut.
gboolean whole_label_tooltip(GtkWidget *widget, gint, gint, gboolean, GtkTooltip *tooltip,
                             gpointer) {
  GtkComboBox *combo = GTK_COMBO_BOX(widget);
  GtkTreeModel *model = gtk_combo_box_get_model(combo);
  GtkWidget *shown = gtk_bin_get_child(GTK_BIN(widget));
  GtkTreeIter iter;
  if (!model || !shown || gtk_tree_model_get_n_columns(model) <= FENK_INT_STORE_LABEL ||
      gtk_tree_model_get_column_type(model, FENK_INT_STORE_LABEL) != G_TYPE_STRING ||
      !gtk_combo_box_get_active_iter(combo, &iter))
    return FALSE;
  gchar *label = nullptr;
  gtk_tree_model_get(model, &iter, FENK_INT_STORE_LABEL, &label, -1);
  if (!label) return FALSE;
  PangoLayout *layout = gtk_widget_create_pango_layout(shown, label);
  gint width = 0, xpad = 0;
  pango_layout_get_pixel_size(layout, &width, nullptr);
  g_object_unref(layout);
  gtk_cell_renderer_get_padding(fenk_int_combo_box_get_label_cell(FENK_INT_COMBO_BOX(widget)), &xpad, nullptr);
  const bool cut = width + 2 * xpad > gtk_widget_get_allocated_width(shown);
  if (cut) gtk_tooltip_set_text(tooltip, label);
  g_free(label);
  return cut;
}

// Long labels are cut to fit, whole in the tooltip; assistive technologies
// read the whole label from the model.
void cut_long_labels(GObject *object) {
  g_object_set(fenk_int_combo_box_get_label_cell(FENK_INT_COMBO_BOX(object)), "ellipsize", PANGO_ELLIPSIZE_MIDDLE,
               "max-width-chars", longest_label_chars, nullptr);
  gtk_widget_set_has_tooltip(GTK_WIDGET(object), TRUE);
  g_signal_connect(object, "query-tooltip", G_CALLBACK(whole_label_tooltip), nullptr);
}

// Made without a model (from a UI file or GObject.new): every item of the
// kind, as the constructor lists them without a constraint, the first one
// active. The store is filled before the combo box shows it and goes in as
// finish hands one over: empty, before GTK builds the box; with rows,
// through the model property, which switches a long one to the long list
// before GTK makes a menu item of every row.
void construct_listing_all(GObject *object, GObjectClass *parent_class, ItemLister lister) {
  GtkComboBox *combo = GTK_COMBO_BOX(object);
  GtkListStore *handed = empty_store_follows;
  const bool made_bare = !store_follows && !gtk_combo_box_get_model(combo);
  store_follows = false;
  empty_store_follows = nullptr;
  GtkListStore *listed = nullptr;
  if (made_bare) {
    listed = fenk_int_store_new();
    add_candidates(listed, lister, nullptr, nullptr);
    if (store_is_empty(listed)) handed = listed;
  }
  if (handed) gtk_combo_box_set_model(combo, GTK_TREE_MODEL(handed));
  parent_class->constructed(object);
  cut_long_labels(object);
  if (made_bare) {
    ConstructionHold hold(object);  // see finish
    if (listed != handed) g_object_set(object, "model", listed, nullptr);
    if (!fenk_object_is_disposed(object)) gtk_combo_box_set_active(combo, 0);
  }
  if (listed) g_object_unref(listed);
}

}  // namespace

extern "C" {

#define FENK_DEFINE_ITEM_COMBO_BOX(Name, name, lister)                            \
  G_DEFINE_TYPE(Fenk##Name##ComboBox, fenk_##name##_combo_box, FENK_TYPE_INT_COMBO_BOX) \
  static void fenk_##name##_combo_box_constructed(GObject *object) {               \
    construct_listing_all(object, G_OBJECT_CLASS(fenk_##name##_combo_box_parent_class), \
                          lister);                                                \
  }                                                                               \
  static void fenk_##name##_combo_box_class_init(Fenk##Name##ComboBoxClass *klass) { \
    G_OBJECT_CLASS(klass)->constructed = fenk_##name##_combo_box_constructed;     \
  }                                                                               \
  static void fenk_##name##_combo_box_init(Fenk##Name##ComboBox *) {}

FENK_DEFINE_ITEM_COMBO_BOX(Image, image, nullptr)
FENK_DEFINE_ITEM_COMBO_BOX(Drawable, drawable, image_drawables)
FENK_DEFINE_ITEM_COMBO_BOX(Channel, channel, fenk_image_get_channels)
FENK_DEFINE_ITEM_COMBO_BOX(Layer, layer, fenk_image_get_layers)
FENK_DEFINE_ITEM_COMBO_BOX(Vectors, vectors, fenk_image_get_vectors)

gboolean fenk_candidates_next(FenkCandidates *candidates, gint32 *image_id, gint32 *item_id) {
  g_return_val_if_fail(candidates != nullptr, FALSE);
  candidates->offered = false;
  for (;;) {
    gint32 image = -1, item = -1;
    if (!candidates->lister) {
      if (candidates->next_image >= candidates->n_images) return FALSE;
      image = candidates->images[candidates->next_image++];
    } else {
      while (candidates->next_item >= candidates->n_items) {
        if (candidates->next_image >= candidates->n_images) return FALSE;
        g_free(candidates->items);
        candidates->items = nullptr;
        candidates->n_items = candidates->next_item = 0;
        candidates->listed_at = fenk_item_deletion_count();  // before the list is taken
        candidates->items =
            candidates->lister(candidates->images[candidates->next_image++], &candidates->n_items);
        if (!candidates->items) candidates->n_items = 0;
      }
      image = candidates->images[candidates->next_image - 1];
      item = candidates->items[candidates->next_item++];
    }
    if (!still_there(candidates, image, item)) continue;
    candidates->offered = true;
    candidates->image_id = image;
    candidates->item_id = item;
    if (image_id) *image_id = image;
    if (item_id) *item_id = item;
    return TRUE;
  }
}

void fenk_candidates_judge(FenkCandidates *candidates, gboolean keep) {
  g_return_if_fail(candidates != nullptr);
  if (!candidates->offered) return;
  candidates->offered = false;
  if (!keep || !still_there(candidates, candidates->image_id, candidates->item_id)) return;
  if (!candidates->lister)
    add_row(candidates->store, candidates->image_id, image_label(candidates->image_id));
  else
    add_row(candidates->store, candidates->item_id,
            item_label(candidates->image_id, candidates->item_id));
}

GtkWidget *fenk_image_combo_box_new(FenkImageConstraintFunc constraint, gpointer data) {
  return new_one_by_one(FENK_TYPE_IMAGE_COMBO_BOX, nullptr, {constraint, nullptr, data});
}
GtkWidget *fenk_drawable_combo_box_new(FenkItemConstraintFunc constraint, gpointer data) {
  return new_one_by_one(FENK_TYPE_DRAWABLE_COMBO_BOX, image_drawables, {nullptr, constraint, data});
}
GtkWidget *fenk_channel_combo_box_new(FenkItemConstraintFunc constraint, gpointer data) {
  return new_one_by_one(FENK_TYPE_CHANNEL_COMBO_BOX, fenk_image_get_channels,
                        {nullptr, constraint, data});
}
GtkWidget *fenk_layer_combo_box_new(FenkItemConstraintFunc constraint, gpointer data) {
  return new_one_by_one(FENK_TYPE_LAYER_COMBO_BOX, fenk_image_get_layers,
                        {nullptr, constraint, data});
}
GtkWidget *fenk_vectors_combo_box_new(FenkItemConstraintFunc constraint, gpointer data) {
  return new_one_by_one(FENK_TYPE_VECTORS_COMBO_BOX, fenk_image_get_vectors,
                        {nullptr, constraint, data});
}

GtkWidget *fenk_image_combo_box_new_with_pass(FenkConstraintPassFunc pass, gpointer data) {
  return new_with_pass(FENK_TYPE_IMAGE_COMBO_BOX, nullptr, pass, data);
}
GtkWidget *fenk_drawable_combo_box_new_with_pass(FenkConstraintPassFunc pass, gpointer data) {
  return new_with_pass(FENK_TYPE_DRAWABLE_COMBO_BOX, image_drawables, pass, data);
}
GtkWidget *fenk_channel_combo_box_new_with_pass(FenkConstraintPassFunc pass, gpointer data) {
  return new_with_pass(FENK_TYPE_CHANNEL_COMBO_BOX, fenk_image_get_channels, pass, data);
}
GtkWidget *fenk_layer_combo_box_new_with_pass(FenkConstraintPassFunc pass, gpointer data) {
  return new_with_pass(FENK_TYPE_LAYER_COMBO_BOX, fenk_image_get_layers, pass, data);
}
GtkWidget *fenk_vectors_combo_box_new_with_pass(FenkConstraintPassFunc pass, gpointer data) {
  return new_with_pass(FENK_TYPE_VECTORS_COMBO_BOX, fenk_image_get_vectors, pass, data);
}

}  // extern "C"
