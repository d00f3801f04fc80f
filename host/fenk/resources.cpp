// The editor's resources (brushes, patterns, gradients, fonts, palettes),
// the current one of each and the selections open under callback names.
#include <map>
#include <string>
#include <vector>

#include "fenkresources.h"

namespace {

// Turns fixed tables into uniform records on first use and answers list, lookup and current-choice
// calls from them by kind and exact name. Selections live in a separate map under generated names:
// opening one returns its key, a choice reports through the callback with FALSE, and ending it
// removes the entry, then reports once more with TRUE. Choosing in a selection does not itself
// change the current resource. Neither the table nor the map is freed, so record pointers stay
// valid for the life of the process.
constexpr FenkRGB rgb(double r, double g, double b) { return FenkRGB{r, g, b, 1.0}; }

struct Brush { const char *name; double size, hardness; int spacing; };
const Brush brushes[] = {
    {"Round Hard 11", 11, 1.0, 10}, {"Round Hard 19", 19, 1.0, 10},
    {"Round Soft 15", 15, 0.3, 20}, {"Round Soft 31", 31, 0.2, 25},
    {"Dot 1", 1, 1.0, 100},
};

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
  // Both arrays are indexed directly by kind, so FENK_RESOURCE_PALETTE has to stay the highest
  // kind.
  std::vector<FenkResourceInfo> records[FENK_RESOURCE_PALETTE + 1];
  std::string current[FENK_RESOURCE_PALETTE + 1];
};

// The record starts zeroed, so n_colors serves as the write index; colours past
// FENK_RESOURCE_MAX_COLORS are dropped. The name is stored as a pointer into the static table, not
// copied.
FenkResourceInfo colour_record(const Colors &c) {
  FenkResourceInfo info{};
  info.name = c.name;
  for (const FenkRGB &colour : c.colors)
    if (info.n_colors < FENK_RESOURCE_MAX_COLORS) info.colors[info.n_colors++] = colour;
  info.size = c.size;
  return info;
}

Table &table() {
  // The static initialiser runs on the first call only. The table is deliberately kept on the heap
  // without a delete, so it outlives static destruction at exit.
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
    // Each kind starts with its first entry as current, for example "Round Hard 11" for brushes.
    // front() needs a non-empty list, so no source table may become empty.
    for (int kind = 0; kind <= FENK_RESOURCE_PALETTE; kind++)
      made->current[kind] = made->records[kind].front().name;
    return made;
  }();
  return *t;
}

bool valid_kind(FenkResourceKind kind) {
  return kind >= FENK_RESOURCE_BRUSH && kind <= FENK_RESOURCE_PALETTE;
}

struct Selection {
  FenkResourceKind kind;
  FenkResourceSelectCallback callback;
  gpointer data;
  // The name the selection holds now: the starting one, then each accepted choice. It is what the
  // closing callback receives.
  std::string last;
};

// A std::map keeps its nodes in place, so a key's c_str() stays valid while other selections come
// and go.
std::map<std::string, Selection> &selections() {
  static auto *open = new std::map<std::string, Selection>;
  return *open;
}

// Indexed by kind, so the order must match the FenkResourceKind values.
const char *const kind_names[] = {"brush", "pattern", "gradient", "font", "palette"};

// Ends one selection: removed first, so that the callback (which may open
// another or end this one again) sees it gone.
void end_selection(std::map<std::string, Selection>::iterator it) {
  // The copy keeps the callback, data and string alive after the erase; the name passed out is
  // valid only during the callback.
  Selection ended = it->second;
  selections().erase(it);
  if (ended.callback) ended.callback(ended.last.empty() ? nullptr : ended.last.c_str(), TRUE, ended.data);
}

}  // namespace

extern "C" {

gchar **fenk_resource_list(FenkResourceKind kind) {
  // A bad kind yields an empty NULL-terminated array rather than NULL, so callers can loop and
  // free it the same way.
  if (!valid_kind(kind)) return g_new0(gchar *, 1);
  const auto &records = table().records[kind];
  // The extra zeroed slot is the terminator: five brushes take six slots. The strings are copies,
  // so g_strfreev releases everything.
  gchar **names = g_new0(gchar *, records.size() + 1);
  for (size_t i = 0; i < records.size(); i++) names[i] = g_strdup(records[i].name);
  return names;
}

const FenkResourceInfo *fenk_resource_lookup(FenkResourceKind kind, const gchar *name) {
  if (!valid_kind(kind) || !name) return nullptr;
  for (const FenkResourceInfo &info : table().records[kind])
    if (g_strcmp0(info.name, name) == 0) return &info;
  return nullptr;
}

// The pointer is into the stored string, so a later fenk_resource_set_current for the same kind
// can invalidate it.
const gchar *fenk_resource_get_current(FenkResourceKind kind) {
  if (!valid_kind(kind) || table().current[kind].empty()) return nullptr;
  return table().current[kind].c_str();
}

gboolean fenk_resource_set_current(FenkResourceKind kind, const gchar *name) {
  // The lookup also rejects a bad kind and a NULL name, which makes the indexing and string
  // assignment below valid.
  if (!fenk_resource_lookup(kind, name)) return FALSE;
  table().current[kind] = name;
  return TRUE;
}

const gchar *fenk_resource_select_new(FenkResourceKind kind, const gchar *initial,
                                      FenkResourceSelectCallback callback, gpointer data) {
  g_return_val_if_fail(valid_kind(kind), nullptr);
  static guint serial = 0;
  // The serial is shared by all kinds, so if the first selection opened is for patterns it is
  // "fenk-pattern-select-1" and a brush one after it ends in 2.
  gchar *name = g_strdup_printf("fenk-%s-select-%u", kind_names[kind], ++serial);
  // A NULL or unknown initial name finds nothing, and the selection then starts from the current
  // resource of its kind.
  const FenkResourceInfo *start = fenk_resource_lookup(kind, initial);
  auto it = selections()
                .emplace(name, Selection{kind, callback, data,
                                         start ? start->name : fenk_resource_get_current(kind)})
                .first;
  g_free(name);
  // Points at the key inside the map, so the caller must not free it and it dies with the
  // selection.
  return it->first.c_str();
}

gboolean fenk_resource_select_choose(const gchar *callback_name, const gchar *name) {
  if (!callback_name) return FALSE;
  auto it = selections().find(callback_name);
  if (it == selections().end() || !fenk_resource_lookup(it->second.kind, name)) return FALSE;
  // Stored before the callback runs, so ending the selection from inside it reports this choice.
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
  // The kind check leaves a selection of another kind open when its name is passed here.
  if (it != selections().end() && it->second.kind == FENK_RESOURCE_PATTERN) end_selection(it);
}

}  // extern "C"
