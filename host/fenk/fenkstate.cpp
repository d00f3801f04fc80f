// libfenk: the editor's images, items and drawable pixels, held in this
// process. A plug-in's Python threads change the state while the main loop
// draws from it, so every entry point holds the state lock. Nothing is called
// out (progress handlers, and through them Python) while the lock is held:
// a thread that holds the interpreter lock may be waiting for the state lock.
#include "fenk.h"
#include "fenkintl.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <set>
#include <string>
#include <vector>

namespace {

// The editor refuses larger images; it also keeps width * height * bpp far
// from overflowing.
constexpr gint kMaxSide = 262144;

enum class ItemKind { Layer, Channel, Vectors };

struct Image {
  gint width;
  gint height;
  FenkImageBaseType base_type;
  std::string name;
  std::vector<gint32> layers, channels, vectors;  // creation order
};

// The guard of every entry point.
std::mutex &state_mutex() {
  static std::mutex *m = new std::mutex;  // lives for the process, like the state
  return *m;
}
using StateLock = std::lock_guard<std::mutex>;

// A drawable's pixel storage, counted: the drawable holds one reference and
// a reader that must not keep the state lock while it reads (a preview's
// redraw) holds another (fenk_drawable_ref_pixels). Writers copy storage that
// someone else holds, so a reader's pixels never change under it.
struct PixelStore {
  FenkPixels view;  // first: a FenkPixels * is its PixelStore *
  gint refs;
  guchar *data;
};

// g_try_malloc: a huge size fails, not aborts. nullptr when out of memory.
PixelStore *pixel_store_new(gint width, gint height, FenkImageType type, gint bpp,
                            const guchar *copy_from) {
  gsize size = static_cast<gsize>(width) * static_cast<gsize>(height) * static_cast<gsize>(bpp);
  guchar *data = static_cast<guchar *>(copy_from ? g_try_malloc(size) : g_try_malloc0(size));
  if (!data) return nullptr;
  if (copy_from) std::memcpy(data, copy_from, size);
  PixelStore *store = g_new0(PixelStore, 1);
  store->view = {data, width, height, bpp, type};
  store->refs = 1;
  store->data = data;
  return store;
}

void pixel_store_unref(PixelStore *store) {
  if (!store || !g_atomic_int_dec_and_test(&store->refs)) return;
  g_free(store->data);
  g_free(store);
}

// The item's reference to its pixel storage.
struct Pixels {
  PixelStore *store = nullptr;
  Pixels() = default;
  Pixels(const Pixels &) = delete;
  Pixels &operator=(const Pixels &) = delete;
  Pixels(Pixels &&o) noexcept : store(o.store) { o.store = nullptr; }
  ~Pixels() { pixel_store_unref(store); }
  guchar *data() const { return store ? store->data : nullptr; }
};

struct Item {
  ItemKind kind;
  gint32 image_id;
  std::string name;
  // Drawables only.
  gint width = 0;
  gint height = 0;
  FenkImageType type = FENK_RGB_IMAGE;
  gint bpp = 0;
  gdouble opacity = 100.0;
  FenkLayerModeEffects mode = FENK_NORMAL_MODE;
  FenkRGB color = {0.0, 0.0, 0.0, 1.0};
  Pixels pixels;
};

struct ProgressHandler {
  guint id;
  FenkProgressFunc func;
  gpointer data;
};

struct State {
  gint32 last_id = 0;
  // Looked up by ID on every call: hashed. image_order keeps creation order
  // (see order_remove for the deleted ones in it).
  std::unordered_map<gint32, Image> images;
  std::vector<gint32> image_order;
  gsize image_order_removed = 0;
  std::unordered_map<gint32, Item> items;
  // The calls on an object come in runs (a plug-in's object checks that it
  // is there, then reads it): the last image and item found are kept until
  // they are deleted. Map nodes stay where they are while others come and go.
  gint32 found_image_id = 0;
  Image *found_image = nullptr;
  gint32 found_item_id = 0;
  Item *found_item = nullptr;
  std::set<FenkDrawable *> handles;
  guint last_handler_id = 0;
  std::vector<std::shared_ptr<ProgressHandler>> progress;
  std::string progress_message;
};

State &state() {
  static State *s = new State;  // lives for the process, never torn down
  return *s;
}

// IDs are never reused; -1 once the 32-bit range is spent.
gint32 next_id() {
  State &s = state();
  if (s.last_id == G_MAXINT32) return -1;
  return ++s.last_id;
}

Image *find_image(gint32 id) {
  State &s = state();
  if (s.found_image && s.found_image_id == id) return s.found_image;
  auto it = s.images.find(id);
  if (it == s.images.end()) return nullptr;
  s.found_image_id = id;
  return s.found_image = &it->second;
}

Item *find_item(gint32 id) {
  State &s = state();
  if (s.found_item && s.found_item_id == id) return s.found_item;
  auto it = s.items.find(id);
  if (it == s.items.end()) return nullptr;
  s.found_item_id = id;
  return s.found_item = &it->second;
}

// Raised with every deletion, after it (see fenk_image_deletion_count).
std::atomic<guint64> image_deletions{0}, item_deletions{0};

// Every erase from the maps goes through these, so that no kept pointer
// outlives its object, and every deletion is counted.
void erase_image(gint32 id) {
  State &s = state();
  if (s.found_image_id == id) s.found_image = nullptr;
  if (s.images.erase(id)) image_deletions.fetch_add(1, std::memory_order_release);
}

void erase_item(gint32 id) {
  State &s = state();
  if (s.found_item_id == id) s.found_item = nullptr;
  if (s.items.erase(id)) item_deletions.fetch_add(1, std::memory_order_release);
}

Item *find_drawable(gint32 id) {
  Item *item = find_item(id);
  return item && item->kind != ItemKind::Vectors ? item : nullptr;
}

bool valid_size(gint width, gint height) {
  return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide;
}

gsize pixel_bytes(const Item &item) {
  return static_cast<gsize>(item.width) * static_cast<gsize>(item.height) *
         static_cast<gsize>(item.bpp);
}

// True when (x, y, width, height) lies inside the drawable.
bool rect_inside(const Item &item, gint x, gint y, gint width, gint height) {
  if (x < 0 || y < 0 || width < 0 || height < 0) return false;
  return static_cast<gint64>(x) + width <= item.width &&
         static_cast<gint64>(y) + height <= item.height;
}

std::vector<gint32> &item_list(Image &image, ItemKind kind) {
  switch (kind) {
    case ItemKind::Layer: return image.layers;
    case ItemKind::Channel: return image.channels;
    default: return image.vectors;
  }
}

// IDs only grow, so creation order is ascending: a deleted image's place is
// found by halving and marked with its negated ID (the order by magnitude
// stays), and the marks are squeezed out once they are half of the list.
// Deleting one of many images so costs no walk over all of them.
bool by_magnitude(gint32 a, gint32 b) { return std::abs(a) < std::abs(b); }

void order_squeeze(std::vector<gint32> &order, gsize &removed) {
  if (!removed) return;
  order.erase(std::remove_if(order.begin(), order.end(), [](gint32 id) { return id < 0; }),
              order.end());
  removed = 0;
}

void order_remove(std::vector<gint32> &order, gsize &removed, gint32 id) {
  auto place = std::lower_bound(order.begin(), order.end(), id, by_magnitude);
  if (place == order.end() || *place != id) return;
  *place = -id;
  if (++removed > order.size() / 2) order_squeeze(order, removed);
}

gint32 *id_array(const std::vector<gint32> &ids, gint *n) {
  if (n) *n = static_cast<gint>(ids.size());
  gint32 *out = g_new(gint32, ids.size() + 1);  // never NULL, even when empty
  std::copy(ids.begin(), ids.end(), out);
  out[ids.size()] = -1;
  return out;
}

gint32 add_item(gint32 image_id, Item &&item) {
  Image *image = find_image(image_id);
  if (!image) return -1;
  gint32 id = next_id();
  if (id < 0) return -1;
  item.image_id = image_id;
  ItemKind kind = item.kind;
  state().items.emplace(id, std::move(item));
  item_list(*image, kind).push_back(id);
  return id;
}

gint32 add_drawable(gint32 image_id, Item &&item) {
  item.pixels.store = pixel_store_new(item.width, item.height, item.type, item.bpp, nullptr);
  if (!item.pixels.store) return -1;
  return add_item(image_id, std::move(item));
}

// The drawable's pixels for writing: storage that a reader also holds is
// first copied, and the reader keeps the old pixels. nullptr when out of
// memory for the copy.
guchar *writable_pixels(Item &item) {
  PixelStore *store = item.pixels.store;
  // Only holders of the state lock add references, so a count of one cannot
  // grow meanwhile; a count above one may fall meanwhile, which only costs
  // a copy.
  if (g_atomic_int_get(&store->refs) == 1) return store->data;
  PixelStore *copy = pixel_store_new(item.width, item.height, item.type, item.bpp, store->data);
  if (!copy) return nullptr;
  pixel_store_unref(store);
  item.pixels.store = copy;
  return copy->data;
}

// Every layer mode once, in menu order: its value, name, nick and label.
struct LayerMode {
  FenkLayerModeEffects mode;
  const char *name, *nick, *label;
};
#define MODE(NAME, nick, label) {FENK_##NAME##_MODE, "FENK_" #NAME "_MODE", nick "-mode", label}
const LayerMode layer_modes[] = {
    MODE(NORMAL, "normal", N_("Normal")),
    MODE(DISSOLVE, "dissolve", N_("Dissolve")),
    MODE(BEHIND, "behind", N_("Behind")),
    MODE(MULTIPLY, "multiply", N_("Multiply")),
    MODE(DIVIDE, "divide", N_("Divide")),
    MODE(SCREEN, "screen", N_("Screen")),
    MODE(OVERLAY, "overlay", N_("Overlay")),
    MODE(DODGE, "dodge", N_("Dodge")),
    MODE(BURN, "burn", N_("Burn")),
    MODE(HARDLIGHT, "hard-light", N_("Hard light")),
    MODE(SOFTLIGHT, "soft-light", N_("Soft light")),
    MODE(GRAIN_EXTRACT, "grain-extract", N_("Grain extract")),
    MODE(GRAIN_MERGE, "grain-merge", N_("Grain merge")),
    MODE(DIFFERENCE, "difference", N_("Difference")),
    MODE(ADDITION, "addition", N_("Addition")),
    MODE(SUBTRACT, "subtract", N_("Subtract")),
    MODE(DARKEN_ONLY, "darken-only", N_("Darken only")),
    MODE(LIGHTEN_ONLY, "lighten-only", N_("Lighten only")),
    MODE(HUE, "hue", N_("Hue")),
    MODE(SATURATION, "saturation", N_("Saturation")),
    MODE(COLOR, "color", N_("Colour")),
    MODE(VALUE, "value", N_("Value")),
};
#undef MODE

const LayerMode *layer_mode(gint mode) {
  for (const LayerMode &m : layer_modes)
    if (m.mode == mode) return &m;
  return nullptr;
}

const char *name_or_default(const gchar *name, const char *fallback) {
  return name && *name ? name : fallback;
}

// One field of an image, an item or a drawable, read under the lock;
// fallback for an ID that names none.
template <typename T>
T image_field(gint32 image_id, T Image::*field, T fallback) {
  StateLock lock(state_mutex());
  Image *image = find_image(image_id);
  return image ? image->*field : fallback;
}

template <typename T>
T item_field(gint32 item_id, T Item::*field, T fallback, Item *(*find)(gint32) = find_item) {
  StateLock lock(state_mutex());
  Item *item = find(item_id);
  return item ? item->*field : fallback;
}

}  // namespace

extern "C" {

GType fenk_layer_mode_effects_get_type(void) {
  static GType type = 0;
  if (g_once_init_enter(&type)) {
    static GEnumValue values[G_N_ELEMENTS(layer_modes) + 1] = {};
    static FenkEnumDescription labels[G_N_ELEMENTS(layer_modes) + 1] = {};
    for (size_t i = 0; i < G_N_ELEMENTS(layer_modes); i++) {
      values[i] = {layer_modes[i].mode, layer_modes[i].name, layer_modes[i].nick};
      labels[i] = {layer_modes[i].mode, layer_modes[i].label};
    }
    GType t = g_enum_register_static("FenkLayerModeEffects", values);
    fenk_enum_set_descriptions(t, labels);
    g_once_init_leave(&type, t);
  }
  return type;
}

const gchar *fenk_layer_mode_effects_get_label(gint mode) {
  return fenk_enum_get_description(fenk_layer_mode_effects_get_type(), mode);
}

gint fenk_image_type_bpp(FenkImageType type) {
  switch (type) {
    case FENK_RGB_IMAGE: return 3;
    case FENK_RGBA_IMAGE: return 4;
    case FENK_GRAY_IMAGE: return 1;
    case FENK_GRAYA_IMAGE: return 2;
    case FENK_INDEXED_IMAGE: return 1;
    case FENK_INDEXEDA_IMAGE: return 2;
  }
  return 0;
}

// ---------------------------------------------------------------- images

gint32 fenk_image_new(gint width, gint height, FenkImageBaseType type) {
  StateLock lock(state_mutex());
  if (!valid_size(width, height)) return -1;
  if (type != FENK_RGB && type != FENK_GRAY && type != FENK_INDEXED) return -1;
  gint32 id = next_id();
  if (id < 0) return -1;
  Image image{width, height, type, "Untitled", {}, {}, {}};
  state().images.emplace(id, std::move(image));
  state().image_order.push_back(id);
  return id;
}

gboolean fenk_image_delete(gint32 image_id) {
  StateLock lock(state_mutex());
  Image *image = find_image(image_id);
  if (!image) return FALSE;
  for (auto *list : {&image->layers, &image->channels, &image->vectors})
    for (gint32 item : *list) erase_item(item);
  erase_image(image_id);
  order_remove(state().image_order, state().image_order_removed, image_id);
  return TRUE;
}

guint64 fenk_image_deletion_count(void) { return image_deletions.load(std::memory_order_acquire); }

guint64 fenk_item_deletion_count(void) { return item_deletions.load(std::memory_order_acquire); }

gboolean fenk_image_is_valid(gint32 image_id) {
  StateLock lock(state_mutex());
  return find_image(image_id) != nullptr;
}

gint32 *fenk_image_list(gint *n_images) {
  StateLock lock(state_mutex());
  order_squeeze(state().image_order, state().image_order_removed);
  return id_array(state().image_order, n_images);
}

gint fenk_image_width(gint32 image_id) { return image_field(image_id, &Image::width, -1); }

gint fenk_image_height(gint32 image_id) { return image_field(image_id, &Image::height, -1); }

FenkImageBaseType fenk_image_base_type(gint32 image_id) {
  return image_field(image_id, &Image::base_type, FENK_RGB);
}

gchar *fenk_image_get_name(gint32 image_id) {
  StateLock lock(state_mutex());
  Image *image = find_image(image_id);
  return image ? g_strdup(image->name.c_str()) : nullptr;
}

gboolean fenk_image_set_name(gint32 image_id, const gchar *name) {
  StateLock lock(state_mutex());
  Image *image = find_image(image_id);
  if (!image || !name) return FALSE;
  image->name = name;
  return TRUE;
}

// The image's items of one kind, in creation order; nullptr (and none)
// for an image that is not there.
static gint32 *image_items(gint32 image_id, ItemKind kind, gint *n_items) {
  StateLock lock(state_mutex());
  Image *image = find_image(image_id);
  if (!image) {
    if (n_items) *n_items = 0;
    return nullptr;
  }
  return id_array(item_list(*image, kind), n_items);
}

gint32 *fenk_image_get_layers(gint32 image_id, gint *n_layers) {
  return image_items(image_id, ItemKind::Layer, n_layers);
}

gint32 *fenk_image_get_channels(gint32 image_id, gint *n_channels) {
  return image_items(image_id, ItemKind::Channel, n_channels);
}

gint32 *fenk_image_get_vectors(gint32 image_id, gint *n_vectors) {
  return image_items(image_id, ItemKind::Vectors, n_vectors);
}

// ----------------------------------------------------------------- items

gint32 fenk_layer_new(gint32 image_id, const gchar *name, gint width, gint height,
                      FenkImageType type, gdouble opacity, FenkLayerModeEffects mode) {
  StateLock lock(state_mutex());
  gint bpp = fenk_image_type_bpp(type);
  if (bpp == 0 || !valid_size(width, height)) return -1;
  if (!(opacity >= 0.0 && opacity <= 100.0)) return -1;
  if (!layer_mode(mode)) return -1;
  Item item;
  item.kind = ItemKind::Layer;
  item.name = name_or_default(name, "Layer");
  item.width = width;
  item.height = height;
  item.type = type;
  item.bpp = bpp;
  item.opacity = opacity;
  item.mode = mode;
  return add_drawable(image_id, std::move(item));
}

gint32 fenk_channel_new(gint32 image_id, const gchar *name, gint width, gint height,
                        gdouble opacity, const FenkRGB *color) {
  StateLock lock(state_mutex());
  if (!valid_size(width, height)) return -1;
  if (!(opacity >= 0.0 && opacity <= 100.0)) return -1;
  Item item;
  item.kind = ItemKind::Channel;
  item.name = name_or_default(name, "Channel");
  item.width = width;
  item.height = height;
  item.type = FENK_GRAY_IMAGE;
  item.bpp = 1;
  item.opacity = opacity;
  if (color) item.color = *color;
  return add_drawable(image_id, std::move(item));
}

gint32 fenk_vectors_new(gint32 image_id, const gchar *name) {
  StateLock lock(state_mutex());
  Item item;
  item.kind = ItemKind::Vectors;
  item.name = name_or_default(name, "Path");
  return add_item(image_id, std::move(item));
}

gboolean fenk_item_delete(gint32 item_id) {
  StateLock lock(state_mutex());
  Item *item = find_item(item_id);
  if (!item) return FALSE;
  if (Image *image = find_image(item->image_id)) {
    auto &list = item_list(*image, item->kind);
    list.erase(std::remove(list.begin(), list.end(), item_id), list.end());
  }
  erase_item(item_id);
  return TRUE;
}

gboolean fenk_item_is_valid(gint32 item_id) {
  StateLock lock(state_mutex());
  return find_item(item_id) != nullptr;
}

gboolean fenk_item_is_drawable(gint32 item_id) {
  StateLock lock(state_mutex());
  return find_drawable(item_id) != nullptr;
}

static gboolean item_is(gint32 item_id, ItemKind kind) {
  StateLock lock(state_mutex());
  Item *item = find_item(item_id);
  return item && item->kind == kind;
}

gboolean fenk_item_is_layer(gint32 item_id) { return item_is(item_id, ItemKind::Layer); }

gboolean fenk_item_is_channel(gint32 item_id) { return item_is(item_id, ItemKind::Channel); }

gboolean fenk_item_is_vectors(gint32 item_id) { return item_is(item_id, ItemKind::Vectors); }

gint32 fenk_item_get_image(gint32 item_id) { return item_field(item_id, &Item::image_id, -1); }

gchar *fenk_item_get_name(gint32 item_id) {
  StateLock lock(state_mutex());
  Item *item = find_item(item_id);
  return item ? g_strdup(item->name.c_str()) : nullptr;
}

gboolean fenk_item_set_name(gint32 item_id, const gchar *name) {
  StateLock lock(state_mutex());
  Item *item = find_item(item_id);
  if (!item || !name) return FALSE;
  item->name = name;
  return TRUE;
}

// ------------------------------------------------------------- drawables

gint fenk_drawable_width(gint32 drawable_id) {
  return item_field(drawable_id, &Item::width, -1, find_drawable);
}

gint fenk_drawable_height(gint32 drawable_id) {
  return item_field(drawable_id, &Item::height, -1, find_drawable);
}

gint fenk_drawable_bpp(gint32 drawable_id) {
  return item_field(drawable_id, &Item::bpp, -1, find_drawable);
}

gboolean fenk_drawable_has_alpha(gint32 drawable_id) {
  StateLock lock(state_mutex());
  Item *item = find_drawable(drawable_id);
  if (!item) return FALSE;
  return item->type == FENK_RGBA_IMAGE || item->type == FENK_GRAYA_IMAGE ||
         item->type == FENK_INDEXEDA_IMAGE;
}

FenkImageType fenk_drawable_type(gint32 drawable_id) {
  return item_field(drawable_id, &Item::type, FENK_RGB_IMAGE, find_drawable);
}

gboolean fenk_drawable_get_pixels(gint32 drawable_id, gint x, gint y, gint width, gint height,
                                  guchar *dest, gsize dest_len) {
  StateLock lock(state_mutex());
  Item *item = find_drawable(drawable_id);
  if (!item || !rect_inside(*item, x, y, width, height)) return FALSE;
  gsize row = static_cast<gsize>(width) * item->bpp;
  if (row * static_cast<gsize>(height) > dest_len) return FALSE;
  if (row == 0 || height == 0) return TRUE;
  if (!dest) return FALSE;
  gsize stride = static_cast<gsize>(item->width) * item->bpp;
  const guchar *src = item->pixels.data() + static_cast<gsize>(y) * stride +
                      static_cast<gsize>(x) * item->bpp;
  for (gint r = 0; r < height; r++) std::memcpy(dest + r * row, src + r * stride, row);
  return TRUE;
}

gboolean fenk_drawable_set_pixels(gint32 drawable_id, gint x, gint y, gint width, gint height,
                                  const guchar *src, gsize src_len) {
  StateLock lock(state_mutex());
  Item *item = find_drawable(drawable_id);
  if (!item || !rect_inside(*item, x, y, width, height)) return FALSE;
  gsize row = static_cast<gsize>(width) * item->bpp;
  if (row * static_cast<gsize>(height) > src_len) return FALSE;
  if (row == 0 || height == 0) return TRUE;
  if (!src) return FALSE;
  guchar *pixels = writable_pixels(*item);
  if (!pixels) return FALSE;
  gsize stride = static_cast<gsize>(item->width) * item->bpp;
  guchar *dest = pixels + static_cast<gsize>(y) * stride + static_cast<gsize>(x) * item->bpp;
  for (gint r = 0; r < height; r++) std::memcpy(dest + r * stride, src + r * row, row);
  return TRUE;
}

gboolean fenk_drawable_fill(gint32 drawable_id, const guchar *pixel, gsize pixel_len) {
  StateLock lock(state_mutex());
  Item *item = find_drawable(drawable_id);
  if (!item || !pixel || pixel_len != static_cast<gsize>(item->bpp)) return FALSE;
  guchar *pixels = writable_pixels(*item);
  if (!pixels) return FALSE;
  gsize size = pixel_bytes(*item);
  for (gsize off = 0; off < size; off += pixel_len) std::memcpy(pixels + off, pixel, pixel_len);
  return TRUE;
}

const guchar *fenk_drawable_peek_pixels(gint32 drawable_id) {
  StateLock lock(state_mutex());
  Item *item = find_drawable(drawable_id);
  return item ? item->pixels.data() : nullptr;
}

FenkPixels *fenk_drawable_ref_pixels(gint32 drawable_id) {
  StateLock lock(state_mutex());
  Item *item = find_drawable(drawable_id);
  if (!item) return nullptr;
  g_atomic_int_inc(&item->pixels.store->refs);
  return &item->pixels.store->view;
}

void fenk_pixels_unref(FenkPixels *pixels) {
  // Needs no state lock: the last reference is the caller's alone.
  pixel_store_unref(reinterpret_cast<PixelStore *>(pixels));
}

FenkDrawable *fenk_drawable_get(gint32 drawable_id) {
  StateLock lock(state_mutex());
  Item *item = find_drawable(drawable_id);
  if (!item) return nullptr;
  FenkDrawable *handle = g_new0(FenkDrawable, 1);
  handle->drawable_id = drawable_id;
  handle->width = static_cast<guint>(item->width);
  handle->height = static_cast<guint>(item->height);
  handle->bpp = static_cast<guint>(item->bpp);
  state().handles.insert(handle);
  return handle;
}

void fenk_drawable_detach(FenkDrawable *drawable) {
  if (!drawable) return;
  // Only handles made here are freed: a stray pointer is refused, not freed.
  bool known;
  {
    StateLock lock(state_mutex());
    known = state().handles.erase(drawable) != 0;
  }
  if (!known) {  // logged without the lock: a log handler may call Python
    g_critical("fenk_drawable_detach: %p is no drawable handle", static_cast<void *>(drawable));
    return;
  }
  g_free(drawable);
}

gboolean fenk_drawable_is_handle(const FenkDrawable *drawable) {
  auto &handles = state().handles;
  return drawable && handles.count(const_cast<FenkDrawable *>(drawable)) != 0;
}

// -------------------------------------------------------------- progress

guint fenk_progress_install_full(FenkProgressFunc func, gpointer data, GDestroyNotify destroy) {
  g_return_val_if_fail(func != nullptr, 0);
  // The data goes when the handler is uninstalled and no report calls it.
  std::shared_ptr<ProgressHandler> handler(new ProgressHandler{0, func, data},
                                           [destroy](ProgressHandler *h) {
                                             if (destroy) destroy(h->data);
                                             delete h;
                                           });
  StateLock lock(state_mutex());
  State &s = state();
  handler->id = ++s.last_handler_id;
  s.progress.push_back(std::move(handler));
  return s.last_handler_id;
}

guint fenk_progress_install(FenkProgressFunc func, gpointer data) {
  return fenk_progress_install_full(func, data, nullptr);
}

void fenk_progress_uninstall(guint handler_id) {
  std::vector<std::shared_ptr<ProgressHandler>> gone;  // dropped (destroyed) after the unlock
  StateLock lock(state_mutex());
  auto &list = state().progress;
  auto kept = std::stable_partition(list.begin(), list.end(),
                                    [handler_id](const auto &h) { return h->id != handler_id; });
  std::move(kept, list.end(), std::back_inserter(gone));
  list.erase(kept, list.end());
}

}  // extern "C"

namespace {

bool progress_installed(const ProgressHandler *handler) {
  StateLock lock(state_mutex());
  const auto &now = state().progress;
  return std::any_of(now.begin(), now.end(), [handler](const auto &h) { return h.get() == handler; });
}

// Calls each handler installed when the report starts; one that a handler
// (or another thread) uninstalls meanwhile is skipped. The handlers run
// without the state lock: they draw, and may call Python.
gboolean progress_report(const std::string *new_message, gdouble fraction) {
  std::vector<std::shared_ptr<ProgressHandler>> handlers;
  std::string message;
  {
    StateLock lock(state_mutex());
    State &s = state();
    if (new_message) s.progress_message = *new_message;
    handlers = s.progress;
    message = s.progress_message;
  }
  for (const auto &h : handlers)
    if (progress_installed(h.get())) h->func(message.empty() ? nullptr : message.c_str(), fraction, h->data);
  return !handlers.empty();
}

}  // namespace

extern "C" {

gboolean fenk_progress_init(const gchar *message) {
  const std::string text = message ? message : "";
  return progress_report(&text, 0.0);
}

gboolean fenk_progress_update(gdouble fraction) {
  if (!(fraction >= 0.0)) fraction = 0.0;  // NaN too
  if (fraction > 1.0) fraction = 1.0;
  return progress_report(nullptr, fraction);
}

gint fenk_live_object_count(void) {
  StateLock lock(state_mutex());
  const State &s = state();
  return static_cast<gint>(s.images.size() + s.items.size() + s.handles.size());
}

}  // extern "C"
