// The image, drawable, channel, layer and vectors combo boxes: integer
// combo boxes over the IDs of the editor's objects, filtered once, while
// they are built, by a constraint function.
#include "fenkchoosersui.h"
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

// A constraint function may delete images and items (those of the lists
// being gone through too): one that is gone before or after its turn is
// left out, so that choosing it cannot fail. While no deletion has been
// counted since the lists were taken, every one listed is still there and
// nothing needs asking (the usual case: a look-up a candidate saved).
bool image_accepted(gint32 image_id, guint64 listed_at, FenkImageConstraintFunc constraint,
                    gpointer data) {
  auto there = [&] {
    return fenk_image_deletion_count() == listed_at || fenk_image_is_valid(image_id);
  };
  if (!there()) return false;
  if (constraint && !constraint(image_id, data)) return false;
  return there();
}

bool item_accepted(gint32 image_id, gint32 item_id, guint64 listed_at,
                   FenkItemConstraintFunc constraint, gpointer data) {
  auto there = [&] {
    return fenk_item_deletion_count() == listed_at || fenk_item_is_valid(item_id);
  };
  if (!there()) return false;
  if (constraint && !constraint(image_id, item_id, data)) return false;
  return there();
}

// Every item that lister gives for each image, in creation order.
void add_items(GtkListStore *store, ItemLister lister, FenkItemConstraintFunc constraint,
               gpointer data) {
  gint n_images = 0;
  gint32 *images = fenk_image_list(&n_images);
  for (gint i = 0; i < n_images; i++) {
    gint n_items = 0;
    const guint64 listed_at = fenk_item_deletion_count();  // read before the list is taken
    gint32 *items = lister(images[i], &n_items);
    for (gint k = 0; k < n_items; k++)
      if (item_accepted(images[i], items[k], listed_at, constraint, data))
        add_row(store, items[k], item_label(images[i], items[k]));
    g_free(items);
  }
  g_free(images);
}

// Set by finish while it makes a combo box that it hands a store: GObject
// sets "model" only after "constructed", which would otherwise list every
// item of the kind first (and, for many of them, switch a combo box whose
// own rows are few to the long list). Read and cleared by the constructed
// handler of the box being made, before anything of it can run other code.
thread_local bool store_follows = false;

// The rows go into the store before a combo box shows it: a combo box adds
// a menu item for each row inserted into its model, and that gets slower
// with every row already there; handed a full store, it makes them in one
// pass.
GtkWidget *finish(GType type, GtkListStore *store) {
  store_follows = true;
  GtkWidget *combo = GTK_WIDGET(g_object_new(type, "model", store, nullptr));
  store_follows = false;
  g_object_unref(store);
  gtk_combo_box_set_active(GTK_COMBO_BOX(combo), 0);
  return combo;
}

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

void add_images(GtkListStore *store, FenkImageConstraintFunc constraint, gpointer data) {
  gint n_images = 0;
  const guint64 listed_at = fenk_image_deletion_count();  // read before the list is taken
  gint32 *images = fenk_image_list(&n_images);
  for (gint i = 0; i < n_images; i++)
    if (image_accepted(images[i], listed_at, constraint, data))
      add_row(store, images[i], image_label(images[i]));
  g_free(images);
}

void all_images(GtkListStore *store) { add_images(store, nullptr, nullptr); }
void all_drawables(GtkListStore *store) { add_items(store, image_drawables, nullptr, nullptr); }
void all_channels(GtkListStore *store) { add_items(store, fenk_image_get_channels, nullptr, nullptr); }
void all_layers(GtkListStore *store) { add_items(store, fenk_image_get_layers, nullptr, nullptr); }
void all_vectors(GtkListStore *store) { add_items(store, fenk_image_get_vectors, nullptr, nullptr); }

// Made without a model (from a UI file or GObject.new): every item of the
// kind, as the constructor lists them without a constraint, the first one
// active. The store is filled before the combo box shows it (see finish).
void construct_listing_all(GObject *object, GObjectClass *parent_class,
                           void (*fill)(GtkListStore *)) {
  GtkComboBox *combo = GTK_COMBO_BOX(object);
  bool made_bare = !store_follows && !gtk_combo_box_get_model(combo);
  store_follows = false;
  if (made_bare) {
    GtkListStore *store = fenk_int_store_new();
    fill(store);
    gtk_combo_box_set_model(combo, GTK_TREE_MODEL(store));
    g_object_unref(store);
  }
  parent_class->constructed(object);
  if (made_bare) gtk_combo_box_set_active(combo, 0);
}

}  // namespace

extern "C" {

#define FENK_DEFINE_ITEM_COMBO_BOX(Name, name, fill)                              \
  G_DEFINE_TYPE(Fenk##Name##ComboBox, fenk_##name##_combo_box, FENK_TYPE_INT_COMBO_BOX) \
  static void fenk_##name##_combo_box_constructed(GObject *object) {               \
    construct_listing_all(object, G_OBJECT_CLASS(fenk_##name##_combo_box_parent_class), \
                          fill);                                                  \
  }                                                                               \
  static void fenk_##name##_combo_box_class_init(Fenk##Name##ComboBoxClass *klass) { \
    G_OBJECT_CLASS(klass)->constructed = fenk_##name##_combo_box_constructed;     \
  }                                                                               \
  static void fenk_##name##_combo_box_init(Fenk##Name##ComboBox *) {}

FENK_DEFINE_ITEM_COMBO_BOX(Image, image, all_images)
FENK_DEFINE_ITEM_COMBO_BOX(Drawable, drawable, all_drawables)
FENK_DEFINE_ITEM_COMBO_BOX(Channel, channel, all_channels)
FENK_DEFINE_ITEM_COMBO_BOX(Layer, layer, all_layers)
FENK_DEFINE_ITEM_COMBO_BOX(Vectors, vectors, all_vectors)

GtkWidget *fenk_image_combo_box_new(FenkImageConstraintFunc constraint, gpointer data) {
  GtkListStore *store = fenk_int_store_new();
  add_images(store, constraint, data);
  return finish(FENK_TYPE_IMAGE_COMBO_BOX, store);
}

GtkWidget *fenk_drawable_combo_box_new(FenkItemConstraintFunc constraint, gpointer data) {
  GtkListStore *store = fenk_int_store_new();
  add_items(store, image_drawables, constraint, data);
  return finish(FENK_TYPE_DRAWABLE_COMBO_BOX, store);
}

GtkWidget *fenk_channel_combo_box_new(FenkItemConstraintFunc constraint, gpointer data) {
  GtkListStore *store = fenk_int_store_new();
  add_items(store, fenk_image_get_channels, constraint, data);
  return finish(FENK_TYPE_CHANNEL_COMBO_BOX, store);
}

GtkWidget *fenk_layer_combo_box_new(FenkItemConstraintFunc constraint, gpointer data) {
  GtkListStore *store = fenk_int_store_new();
  add_items(store, fenk_image_get_layers, constraint, data);
  return finish(FENK_TYPE_LAYER_COMBO_BOX, store);
}

GtkWidget *fenk_vectors_combo_box_new(FenkItemConstraintFunc constraint, gpointer data) {
  GtkListStore *store = fenk_int_store_new();
  add_items(store, fenk_image_get_vectors, constraint, data);
  return finish(FENK_TYPE_VECTORS_COMBO_BOX, store);
}

}  // extern "C"
