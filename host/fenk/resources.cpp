// The editor's resources (brushes, patterns, gradients, fonts, palettes),
// the current one of each and the selections open under callback names.
#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "fenkresources.h"

namespace {

// Alpha is fixed at 1.0, so every colour built through this helper is opaque.
constexpr FenkRGB rgb(double r, double g, double b) { return FenkRGB{r, g, b, 1.0}; }

struct Brush { const char *name; double size, hardness; int spacing; };
const Brush brushes[] = {
    {"Round Hard 11", 11, 1.0, 10}, {"Round Hard 19", 19, 1.0, 10},
    {"Round Soft 15", 15, 0.3, 20}, {"Round Soft 31", 31, 0.2, 25},
    {"Dot 1", 1, 1.0, 100},
};

// The order of colors matters: a pattern uses the first two as alternating tiles and a gradient
// takes them as stops from start to end. The size is the tile edge in pixels for a pattern and
// stays 0 for gradients and palettes.
struct Colors { const char *name; std::vector<FenkRGB> colors; double size; };
const Colors patterns[] = {
    {"Checks Blue", {rgb(0.20, 0.35, 0.80), rgb(0.85, 0.90, 1.00)}, 8},
    {"Brick Red", {rgb(0.70, 0.20, 0.15), rgb(0.90, 0.80, 0.70)}, 6},
    {"Moss", {rgb(0.25, 0.45, 0.15), rgb(0.55, 0.70, 0.30)}, 4},
    {"Sand", {rgb(0.85, 0.75, 0.50), rgb(0.95, 0.88, 0.65)}, 3},
};
const Colors gradients[] = {
    {"Black to White", {rgb(0, 0, 0), rgb(1, 1, 1)}, 0},
    {"Sunset", {rgb(0.15, 0.10, 0.40), rgb(0.90, 0.30, 0.20), rgb(1.00, 0.85, 0.30)}, 0},
    {"Sea", {rgb(0.00, 0.15, 0.35), rgb(0.10, 0.55, 0.75), rgb(0.80, 0.95, 1.00)}, 0},
    {"Fire", {rgb(0.30, 0.00, 0.00), rgb(0.95, 0.35, 0.00), rgb(1.00, 0.95, 0.40)}, 0},
};
const Colors palettes[] = {
    {"Primaries", {rgb(1, 0, 0), rgb(1, 1, 0), rgb(0, 1, 0), rgb(0, 1, 1), rgb(0, 0, 1), rgb(1, 0, 1)}, 0},
    {"Greys", {rgb(0, 0, 0), rgb(0.25, 0.25, 0.25), rgb(0.5, 0.5, 0.5), rgb(0.75, 0.75, 0.75), rgb(1, 1, 1)}, 0},
    {"Earth", {rgb(0.40, 0.26, 0.13), rgb(0.60, 0.45, 0.25), rgb(0.45, 0.50, 0.25), rgb(0.80, 0.70, 0.50)}, 0},
    {"Pastel", {rgb(1.0, 0.8, 0.8), rgb(0.8, 1.0, 0.8), rgb(0.8, 0.8, 1.0), rgb(1.0, 1.0, 0.8)}, 0},
};
const char *const fonts[] = {"Sans", "Serif", "Monospace", "Sans Bold", "Serif Italic"};

// All resources as records, built once; the current name per kind.
struct Table {
  // Indexed by kind, so FENK_RESOURCE_PALETTE has to remain the highest kind. The vectors must not
  // change after the build, because lookups hand out pointers to their elements.
  std::vector<FenkResourceInfo> records[FENK_RESOURCE_PALETTE + 1];
  std::string current[FENK_RESOURCE_PALETTE + 1];
};

FenkResourceInfo colour_record(const Colors &c) {
  // Value initialisation zeroes n_colors, which the loop below uses as its write index.
  FenkResourceInfo info{};
  info.name = c.name;
  // Colours beyond FENK_RESOURCE_MAX_COLORS are dropped without notice, which keeps writes inside
  // the fixed array.
  for (const FenkRGB &colour : c.colors)
    if (info.n_colors < FENK_RESOURCE_MAX_COLORS) info.colors[info.n_colors++] = colour;
  info.size = c.size;
  return info;
}

// The first call builds the table and later calls return the same object. It is never deleted, so
// pointers into the records hold until the process ends.
Table &table() {
  static Table *t = [] {
    auto *made = new Table;
    for (const Brush &b : brushes) {
      FenkResourceInfo info{};
      info.name = b.name;
      info.size = b.size;
      info.hardness = b.hardness;
      info.spacing = b.spacing;
      made->records[FENK_RESOURCE_BRUSH].push_back(info);
    }
    for (const Colors &c : patterns) made->records[FENK_RESOURCE_PATTERN].push_back(colour_record(c));
    for (const Colors &c : gradients) made->records[FENK_RESOURCE_GRADIENT].push_back(colour_record(c));
    for (const Colors &c : palettes) made->records[FENK_RESOURCE_PALETTE].push_back(colour_record(c));
    for (const char *f : fonts) {
      FenkResourceInfo info{};
      info.name = f;
      made->records[FENK_RESOURCE_FONT].push_back(info);
    }
    // The first record of each kind starts as the current one, "Round Hard 11" for brushes. Each
    // kind therefore needs at least one record, as front() on an empty vector is undefined.
    for (int kind = 0; kind <= FENK_RESOURCE_PALETTE; kind++)
      made->current[kind] = made->records[kind].front().name;
    return made;
  }();
  return *t;
}

// Has to pass before a kind is used as an index into the table or kind_names.
bool valid_kind(FenkResourceKind kind) {
  return kind >= FENK_RESOURCE_BRUSH && kind <= FENK_RESOURCE_PALETTE;
}

// One open selection. data goes back to the callback untouched, and last holds the starting name
// until a choice replaces it.
struct Selection {
  FenkResourceKind kind;
  FenkResourceSelectCallback callback;
  gpointer data;
  std::string last;
};

// A map keeps its keys at fixed addresses while other entries come and go, which the name returned
// by fenk_resource_select_new relies on.
std::map<std::string, Selection> &selections() {
  static auto *open = new std::map<std::string, Selection>;
  return *open;
}

// Indexed by kind, so the order must follow the FenkResourceKind values.
const char *const kind_names[] = {"brush", "pattern", "gradient", "font", "palette"};

// Ends one selection: removed first, so that the callback (which may open
// another or end this one again) sees it gone.
void end_selection(std::map<std::string, Selection>::iterator it) {
  // Copied because the erase destroys the entry, while the callback still needs its name and data.
  Selection ended = it->second;
  selections().erase(it);
  // TRUE marks the closing call, where a choice passes FALSE. The name belongs to the local copy
  // and is gone once the callback's call is over.
  if (ended.callback) ended.callback(ended.last.empty() ? nullptr : ended.last.c_str(), TRUE, ended.data);
}

// Clamps first, then rounds to the nearest step: 0.35 gives 89.25 and so 89, 0.5 gives 127.5 and
// so 128.
guchar to_byte(double channel) {
  return static_cast<guchar>(std::lround(std::clamp(channel, 0.0, 1.0) * 255.0));
}

// Copying a value of this type takes another reference to the same GBytes and freeing drops one;
// the bytes are not duplicated.
GType register_bytes_type(const char *name) {
  return g_boxed_type_register_static(name, reinterpret_cast<GBoxedCopyFunc>(g_bytes_ref),
                                      reinterpret_cast<GBoxedFreeFunc>(g_bytes_unref));
}

}  // namespace

extern "C" {

GType fenk_resource_data_get_type(void) {
  static GType type = 0;
  // GLib's once guard lets a single thread register the name while others wait, since a type name
  // can be registered only once.
  if (g_once_init_enter(&type)) g_once_init_leave(&type, register_bytes_type("FenkResourceData"));
  return type;
}

GType fenk_resource_samples_get_type(void) {
  static GType type = 0;
  if (g_once_init_enter(&type)) g_once_init_leave(&type, register_bytes_type("FenkResourceSamples"));
  return type;
}

// Gives one repeat of the pattern, two tiles by two, as packed RGB rows without padding. "Checks
// Blue" has tiles of 8, so 16 x 16 x 3 = 768 bytes. The caller owns the returned reference.
GBytes *fenk_pattern_get_pixels(const gchar *name, gint *width, gint *height, gint *bpp) {
  const FenkResourceInfo *info = fenk_resource_lookup(FENK_RESOURCE_PATTERN, name);
  // At least 1, because the loop divides by tile.
  const gint tile = info ? std::max(1, static_cast<gint>(info->size)) : 0;
  const gint side = 2 * tile, depth = info ? 3 : 0;
  // Set before the null return, so an unknown name reports zero for all three.
  if (width) *width = side;
  if (height) *height = side;
  if (bpp) *bpp = depth;
  if (!info) return nullptr;
  std::vector<guchar> pixels(static_cast<size_t>(side) * side * depth);
  for (gint y = 0; y < side; y++)
    for (gint x = 0; x < side; x++) {
      // The tiles alternate as the chooser draws them; one colour fills all.
      const gint which = (x / tile + y / tile) % 2;
      const FenkRGB &c = info->colors[which < info->n_colors ? which : 0];
      guchar *pixel = &pixels[(static_cast<size_t>(y) * side + x) * depth];
      pixel[0] = to_byte(c.r);
      pixel[1] = to_byte(c.g);
      pixel[2] = to_byte(c.b);
    }
  // g_bytes_new copies the data, so the vector may go out of scope.
  return g_bytes_new(pixels.data(), pixels.size());
}

// One byte of coverage per pixel, row by row; an unknown name gives null and zero sizes.
GBytes *fenk_brush_get_mask(const gchar *name, gint *width, gint *height) {
  const FenkResourceInfo *info = fenk_resource_lookup(FENK_RESOURCE_BRUSH, name);
  const gint side = info ? std::max(1, static_cast<gint>(std::lround(info->size))) : 0;
  if (width) *width = side;
  if (height) *height = side;
  if (!info) return nullptr;
  // Full inside hardness * radius, falling off linearly to the edge, as
  // the chooser's picture of the tip.
  const double radius = side / 2.0, hard = radius * std::clamp(info->hardness, 0.0, 1.0);
  std::vector<guchar> mask(static_cast<size_t>(side) * side);
  for (gint y = 0; y < side; y++)
    for (gint x = 0; x < side; x++) {
      // Measured from the pixel's centre, hence the 0.5. With side 11, pixel 5 lies exactly on the
      // middle.
      const double r = std::hypot(x + 0.5 - radius, y + 0.5 - radius);
      // At hardness 1, hard equals radius and one of the first two tests always matches, so the
      // division never meets zero. "Round Soft 15" has radius 7.5 and hard 2.25; at r = 5 the
      // level is 2.5 / 5.25, about 0.476, stored as 121.
      double level = r <= hard ? 1.0 : r >= radius ? 0.0 : (radius - r) / (radius - hard);
      mask[static_cast<size_t>(y) * side + x] = to_byte(level);
    }
  return g_bytes_new(mask.data(), mask.size());
}

// Each sample is four doubles in the order red, green, blue, alpha, and both end stops are
// included. A single sample gives the first stop.
GBytes *fenk_gradient_get_samples(const gchar *name, gint n_samples) {
  const FenkResourceInfo *info = fenk_resource_lookup(FENK_RESOURCE_GRADIENT, name);
  if (!info || info->n_colors < 1 || n_samples < 1) return nullptr;
  std::vector<double> samples(static_cast<size_t>(n_samples) * 4);
  const int last = info->n_colors - 1;
  for (gint i = 0; i < n_samples; i++) {
    // Between the evenly spaced stops, each channel runs in a straight line.
    const double at = n_samples > 1 ? double(i) / (n_samples - 1) * last : 0.0;
    // Held to the last segment, so the final sample ends it with t = 1 instead of starting one
    // past the end. Five samples of "Sunset" put i = 3 at 1.5, halfway from stop 1 to stop 2, and
    // i = 4 at stop 1 with t = 1.
    const int stop = std::min(static_cast<int>(at), std::max(last - 1, 0));
    const double t = last > 0 ? at - stop : 0.0;
    const FenkRGB &a = info->colors[stop], &b = info->colors[std::min(stop + 1, last)];
    double *sample = &samples[static_cast<size_t>(i) * 4];
    sample[0] = a.r + (b.r - a.r) * t;
    sample[1] = a.g + (b.g - a.g) * t;
    sample[2] = a.b + (b.b - a.b) * t;
    sample[3] = a.a + (b.a - a.a) * t;
  }
  return g_bytes_new(samples.data(), samples.size() * sizeof(double));
}

// The result is a null-terminated array of copies for the caller to release with g_strfreev; an
// invalid kind gives an empty list, not null.
gchar **fenk_resource_list(FenkResourceKind kind) {
  if (!valid_kind(kind)) return g_new0(gchar *, 1);
  const auto &records = table().records[kind];
  gchar **names = g_new0(gchar *, records.size() + 1);
  for (size_t i = 0; i < records.size(); i++) names[i] = g_strdup(records[i].name);
  return names;
}

// The match is exact and case-sensitive, and the first record wins. The pointer leads into the
// table and must not be freed.
const FenkResourceInfo *fenk_resource_lookup(FenkResourceKind kind, const gchar *name) {
  if (!valid_kind(kind) || !name) return nullptr;
  for (const FenkResourceInfo &info : table().records[kind])
    if (g_strcmp0(info.name, name) == 0) return &info;
  return nullptr;
}

// The string belongs to the table, and a later fenk_resource_set_current for the same kind may
// invalidate it.
const gchar *fenk_resource_get_current(FenkResourceKind kind) {
  if (!valid_kind(kind) || table().current[kind].empty()) return nullptr;
  return table().current[kind].c_str();
}

// An unknown or null name is refused and leaves the current one as it was.
gboolean fenk_resource_set_current(FenkResourceKind kind, const gchar *name) {
  if (!fenk_resource_lookup(kind, name)) return FALSE;
  table().current[kind] = name;
  return TRUE;
}

const gchar *fenk_resource_select_new(FenkResourceKind kind, const gchar *initial,
                                      FenkResourceSelectCallback callback, gpointer data) {
  g_return_val_if_fail(valid_kind(kind), nullptr);
  static guint serial = 0;
  // The serial is shared by all kinds: a brush selection followed by a pattern one gives
  // fenk-brush-select-1 and fenk-pattern-select-2.
  gchar *name = g_strdup_printf("fenk-%s-select-%u", kind_names[kind], ++serial);
  // A null or unknown initial falls back to the current name, which is never empty for a valid
  // kind.
  const FenkResourceInfo *start = fenk_resource_lookup(kind, initial);
  auto it = selections()
                .emplace(name, Selection{kind, callback, data,
                                         start ? start->name : fenk_resource_get_current(kind)})
                .first;
  g_free(name);
  // Points at the map's own key, so it is valid only until the selection ends.
  return it->first.c_str();
}

// Reports a choice to the callback without changing the current resource. The name must exist
// within the selection's own kind, or nothing happens.
gboolean fenk_resource_select_choose(const gchar *callback_name, const gchar *name) {
  if (!callback_name) return FALSE;
  auto it = selections().find(callback_name);
  if (it == selections().end() || !fenk_resource_lookup(it->second.kind, name)) return FALSE;
  // Stored before the callback runs, so a selection ended from inside it reports this name.
  it->second.last = name;
  // A copy: the callback may end the selection.
  Selection chosen = it->second;
  if (chosen.callback) chosen.callback(chosen.last.c_str(), FALSE, chosen.data);
  return TRUE;
}

void fenk_resource_select_destroy(const gchar *callback_name) {
  if (!callback_name) return;
  auto it = selections().find(callback_name);
  if (it != selections().end()) end_selection(it);
}

void fenk_pattern_select_destroy(const gchar *pattern_callback) {
  if (!pattern_callback) return;
  auto it = selections().find(pattern_callback);
  // A callback name of another kind is left open here, whereas fenk_resource_select_destroy ends
  // any kind.
  if (it != selections().end() && it->second.kind == FENK_RESOURCE_PATTERN) end_selection(it);
}

}  // extern "C"
