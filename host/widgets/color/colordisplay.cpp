// FenkColorDisplay, the abstract base of display filters, and the two
// built-in filters: gamma and contrast. Both convert through a lookup table
// of the 256 byte values, applied to the colour bytes of each pixel.
#include "fenkcolordisplay.h"
#include "fenkparallel.h"
#include "fenkintl.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <utility>

#if defined(__x86_64__)
#include <immintrin.h>
#define FENK_HAVE_X86_PATHS 1
#endif

namespace {

enum { PROP_0, PROP_ENABLED };
enum { CHANGED, N_SIGNALS };
guint signals[N_SIGNALS];

const auto rw_flags = static_cast<GParamFlags>(G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS);

// Gray pixels (bpp 1 and 2) have one colour byte, RGB pixels three; the
// byte after them, if any, is alpha and stays as it is. One loop per pixel
// size, with each pixel's colour bytes read before any is written, so the
// compiler keeps the loop free of reloads and branches.
template <gint bpp>
void apply_table_rows(const guchar table[256], guchar *buf, gint width, gint height, gint bpl) {
  for (gint y = 0; y < height; y++) {
    guchar *pixel = buf + static_cast<gsize>(y) * static_cast<gsize>(bpl);
    for (gint x = 0; x < width; x++, pixel += bpp) {
      if (bpp <= 2) {
        pixel[0] = table[pixel[0]];
      } else {
        const guchar red = table[pixel[0]], green = table[pixel[1]], blue = table[pixel[2]];
        pixel[0] = red;
        pixel[1] = green;
        pixel[2] = blue;
      }
    }
  }
}

// Pair tables: two adjacent bytes mapped in one look-up. colour_pairs maps
// both bytes through the table, colour_alpha the first only (the second is
// alpha, kept). A 64-bit word of pixels then costs four look-ups.
struct PairTables {
  guchar table[256];
  guint16 colour_pairs[1 << 16];
  guint16 colour_alpha[1 << 16];
};

void build_pair_tables(PairTables *pairs, const guchar table[256]) {
  memcpy(pairs->table, table, 256);
  for (guint i = 0; i < (1u << 16); i++) {
    guchar in[2], both[2], first[2];
    guint16 index = static_cast<guint16>(i);
    memcpy(in, &index, 2);
    both[0] = first[0] = table[in[0]];
    both[1] = table[in[1]];
    first[1] = in[1];
    memcpy(&pairs->colour_pairs[i], both, 2);
    memcpy(&pairs->colour_alpha[i], first, 2);
  }
}

// The 16-bit lanes of a word, each through its own pair table (the lane of
// a pair is the pair's index: memcpy keeps the byte order on both sides).
inline guint64 map_word(guint64 word, const guint16 *lane0, const guint16 *lane1,
                        const guint16 *lane2, const guint16 *lane3) {
  guint16 lanes[4];
  memcpy(lanes, &word, 8);
  lanes[0] = lane0[lanes[0]];
  lanes[1] = lane1[lanes[1]];
  lanes[2] = lane2[lanes[2]];
  lanes[3] = lane3[lanes[3]];
  memcpy(&word, lanes, 8);
  return word;
}

// One row of pixels through the pair tables. Gray and RGB rows are colour
// bytes throughout; gray-alpha and RGBA pixels end in an alpha byte.
void map_row(const PairTables &pairs, guchar *row, gint width, gint bpp) {
  const guint16 *both = pairs.colour_pairs, *first = pairs.colour_alpha;
  const guchar *table = pairs.table;
  gsize n = gsize(width) * gsize(bpp), i = 0;
  guint64 word;
  switch (bpp) {
    case 1:
    case 3:
      for (; i + 8 <= n; i += 8) {
        memcpy(&word, row + i, 8);
        word = map_word(word, both, both, both, both);
        memcpy(row + i, &word, 8);
      }
      for (; i < n; i++) row[i] = table[row[i]];
      break;
    case 2:
      for (; i + 8 <= n; i += 8) {
        memcpy(&word, row + i, 8);
        word = map_word(word, first, first, first, first);
        memcpy(row + i, &word, 8);
      }
      for (; i < n; i += 2) row[i] = table[row[i]];
      break;
    case 4:
      for (; i + 8 <= n; i += 8) {
        memcpy(&word, row + i, 8);
        word = map_word(word, both, first, both, first);
        memcpy(row + i, &word, 8);
      }
      for (; i < n; i += 4) {
        row[i] = table[row[i]];
        row[i + 1] = table[row[i + 1]];
        row[i + 2] = table[row[i + 2]];
      }
      break;
  }
}

#ifdef FENK_HAVE_X86_PATHS
// The bytes of a row's pixels. Rows that follow each other without padding
// are one run of pixels: its bytes, and a height of 1.
inline gsize pixel_run(gint width, gint bpp, gint bpl, gint *height) {
  gsize n = gsize(width) * gsize(bpp);
  if (gsize(bpl) == n) {
    n *= gsize(*height);
    *height = 1;
  }
  return n;
}

// Processors with byte permutes over two registers look up 64 bytes at a
// time in the whole table, held in four registers: one permute for the
// bytes below 128, one for those above, the top bit choosing; alpha bytes
// are taken back from the input. The end of a row goes through masks.
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) void map_rows_vbmi(
    const guchar table[256], guchar *buf, gint width, gint height, gint bpp, gint bpl) {
  const __m512i low0 = _mm512_loadu_si512(table), low1 = _mm512_loadu_si512(table + 64);
  const __m512i high0 = _mm512_loadu_si512(table + 128), high1 = _mm512_loadu_si512(table + 192);
  // Bytes kept as they are: alpha, the last of each pixel of 2 and 4 bytes.
  const __mmask64 alpha = bpp == 4 ? 0x8888888888888888ull : bpp == 2 ? 0xaaaaaaaaaaaaaaaaull : 0;
  // A run's alpha bytes stay at the same places: 64 is a multiple of 2 and 4.
  const gsize n = pixel_run(width, bpp, bpl, &height);
  for (gint y = 0; y < height; y++) {
    guchar *row = buf + gsize(y) * gsize(bpl);
    auto map = [&](__m512i in) __attribute__((target("avx512f,avx512bw,avx512vbmi"))) {
      const __m512i low = _mm512_permutex2var_epi8(low0, in, low1);
      const __m512i high = _mm512_permutex2var_epi8(high0, in, high1);
      const __m512i out = _mm512_mask_blend_epi8(_mm512_movepi8_mask(in), low, high);
      return _mm512_mask_blend_epi8(alpha, out, in);
    };
    gsize i = 0;
    for (; i + 64 <= n; i += 64)
      _mm512_storeu_si512(row + i, map(_mm512_loadu_si512(row + i)));
    if (i < n) {
      const __mmask64 live = (1ull << (n - i)) - 1;
      _mm512_mask_storeu_epi8(row + i, live, map(_mm512_maskz_loadu_epi8(live, row + i)));
    }
  }
}

bool have_vbmi() {
  static const bool have = fenk_pixel_wide_simd_allowed() && __builtin_cpu_supports("avx512f") &&
                           __builtin_cpu_supports("avx512bw") &&
                           __builtin_cpu_supports("avx512vbmi");
  return have;
}

// The bytes of a vector of 2- or 4-byte pixels that are alpha (all ones).
inline guint64 alpha_lanes(gint bpp) {
  return bpp == 4 ? 0xff000000ff000000ull : bpp == 2 ? 0xff00ff00ff00ff00ull : 0;
}

// Without byte permutes over two registers, a byte shuffle looks up 16
// bytes: the table is sixteen rows of sixteen, a byte's low nibble the
// column, its high nibble the row.
//
// AVX2: every row is shuffled by the low nibbles, and the sixteen results
// are narrowed to one by blends on the bits of the high nibble, 4 to 7
// (eight blends, four, two, one). A blend chooses by each byte's top bit:
// 16-bit shifts by 3, 2 and 1 bring bits 4, 5 and 6 there (a byte's top
// bit then comes from its own bits only), bit 7 is there already. Alpha
// bytes are blended back from the input. A run's end shorter than a
// vector goes through a copy on the stack, so that no byte is read or
// written past the run.
__attribute__((target("avx2"))) void map_rows_avx2(const guchar table[256], guchar *buf,
                                                    gint width, gint height, gint bpp, gint bpl) {
  __m256i rows[16];
  for (int r = 0; r < 16; r++)
    rows[r] = _mm256_broadcastsi128_si256(
        _mm_loadu_si128(reinterpret_cast<const __m128i *>(table + 16 * r)));
  const __m256i low_nibble = _mm256_set1_epi8(0x0f);
  const __m256i alpha = _mm256_set1_epi64x(static_cast<long long>(alpha_lanes(bpp)));
  const bool has_alpha = bpp == 2 || bpp == 4;
  auto map = [&](__m256i in) __attribute__((target("avx2"), always_inline)) {
    const __m256i column = _mm256_and_si256(in, low_nibble);
    const __m256i bit4 = _mm256_slli_epi16(in, 3), bit5 = _mm256_slli_epi16(in, 2),
                  bit6 = _mm256_slli_epi16(in, 1);
    __m256i by4[8], by5[4], by6[2];
    // Unrolled, so that the results stay in registers.
#pragma GCC unroll 8
    for (int j = 0; j < 8; j++)
      by4[j] = _mm256_blendv_epi8(_mm256_shuffle_epi8(rows[2 * j], column),
                                  _mm256_shuffle_epi8(rows[2 * j + 1], column), bit4);
#pragma GCC unroll 4
    for (int j = 0; j < 4; j++) by5[j] = _mm256_blendv_epi8(by4[2 * j], by4[2 * j + 1], bit5);
#pragma GCC unroll 2
    for (int j = 0; j < 2; j++) by6[j] = _mm256_blendv_epi8(by5[2 * j], by5[2 * j + 1], bit6);
    return _mm256_blendv_epi8(by6[0], by6[1], in);
  };
  // A run's alpha bytes stay at the same places in each vector: 32 is a
  // multiple of 2 and 4.
  const gsize n = pixel_run(width, bpp, bpl, &height);
  for (gint y = 0; y < height; y++) {
    guchar *row = buf + gsize(y) * gsize(bpl);
    gsize i = 0;
    // The integer units, idle while the shuffles run, look the 4 bytes after
    // each vector up one by one: 36 bytes a step (a multiple of 2 and 4, so
    // alpha stays at bytes 35 and, for 2-byte pixels, 33 of each step).
    if (has_alpha) {
      const bool colour_at_33 = bpp == 4;
      for (; i + 36 <= n; i += 36) {
        const __m256i in = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(row + i));
        guchar *after = row + i + 32;
        const guchar at32 = table[after[0]], at34 = table[after[2]];
        const guchar at33 = colour_at_33 ? table[after[1]] : after[1];
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(row + i),
                            _mm256_blendv_epi8(map(in), in, alpha));
        after[0] = at32;
        after[1] = at33;
        after[2] = at34;
      }
    } else {
      for (; i + 36 <= n; i += 36) {
        const __m256i in = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(row + i));
        guchar *after = row + i + 32;
        const guchar at32 = table[after[0]], at33 = table[after[1]], at34 = table[after[2]],
                     at35 = table[after[3]];
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(row + i), map(in));
        after[0] = at32;
        after[1] = at33;
        after[2] = at34;
        after[3] = at35;
      }
    }
    if (i + 32 <= n) {  // at most 35 bytes left: one vector, then the tail
      const __m256i in = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(row + i));
      _mm256_storeu_si256(reinterpret_cast<__m256i *>(row + i),
                          _mm256_blendv_epi8(map(in), in, alpha));
      i += 32;
    }
    if (i < n) {
      alignas(32) guchar tail[32] = {};
      memcpy(tail, row + i, n - i);
      const __m256i in = _mm256_load_si256(reinterpret_cast<const __m256i *>(tail));
      _mm256_store_si256(reinterpret_cast<__m256i *>(tail), _mm256_blendv_epi8(map(in), in, alpha));
      memcpy(row + i, tail, n - i);
    }
  }
}

bool have_avx2() {
  static const bool have = fenk_pixel_avx2_allowed() && __builtin_cpu_supports("avx2");
  return have;
}
#endif

enum class TablePath { pairs, vbmi, avx2 };

struct PairJob {
  TablePath path;
  const PairTables *pairs;
  const guchar *table;  // for the vector paths, which need no pairs
  guchar *buf;
  gint width, bpp, bpl;
};

void map_rows(gint first_row, gint end_row, gpointer data) {
  const auto *job = static_cast<const PairJob *>(data);
  guchar *first = job->buf + gsize(first_row) * gsize(job->bpl);
  const gint n_rows = end_row - first_row;
  switch (job->path) {
#ifdef FENK_HAVE_X86_PATHS
    case TablePath::vbmi:
      map_rows_vbmi(job->table, first, job->width, n_rows, job->bpp, job->bpl);
      return;
    case TablePath::avx2:
      map_rows_avx2(job->table, first, job->width, n_rows, job->bpp, job->bpl);
      return;
#endif
    default:
      for (gint y = first_row; y < end_row; y++)
        map_row(*job->pairs, job->buf + gsize(y) * gsize(job->bpl), job->width, job->bpp);
  }
}

// The pair tables of the table last used on this thread, and the table seen
// before it: building the pair tables (a quarter of a megabyte) pays for a
// large buffer at once, and for a small one when its table comes again, as
// it does while a display converts one frame after another.
struct PairCache {
  std::unique_ptr<PairTables> pairs;
  guchar last_table[256];
  bool has_last = false;
};

const PairTables *cached_pairs(const guchar table[256], bool large) {
  thread_local PairCache cache;
  if (cache.pairs && memcmp(cache.pairs->table, table, 256) == 0) return cache.pairs.get();
  const bool seen_before = cache.has_last && memcmp(cache.last_table, table, 256) == 0;
  memcpy(cache.last_table, table, 256);
  cache.has_last = true;
  if (!large && !seen_before) return nullptr;
  if (!cache.pairs) cache.pairs.reset(new PairTables);
  build_pair_tables(cache.pairs.get(), table);
  return cache.pairs.get();
}

// Below this many pixels a first use of a table goes byte by byte: building
// the pair tables would cost more than it saves.
constexpr gint64 pair_table_min_pixels = 1 << 17;

}  // namespace

void fenk_color_display_apply_table(const guchar table[256], guchar *buf, gint width,
                                    gint height, gint bpp, gint bpl) {
  if (bpp < 1 || bpp > 4) return;  // as before: other pixel sizes are left alone
  const gsize row = gsize(width) * gsize(bpp);
#ifdef FENK_HAVE_X86_PATHS
  // Each path's rows are weighed by how much slower than a copy it runs
  // (see fenk_parallel_rows).
  if (have_vbmi()) {
    PairJob job{TablePath::vbmi, nullptr, table, buf, width, bpp, bpl};
    fenk_parallel_rows(height, row, map_rows, &job);
    return;
  }
  if (have_avx2()) {
    PairJob job{TablePath::avx2, nullptr, table, buf, width, bpp, bpl};
    // 7 to 7.8 GB/s a core: a third of a copy from L2, a sixth from L1.
    // Weighed as an eighth, a 512x512 buffer goes in 6 (RGB) or 8 (RGBA)
    // parts: measured on 15 threads, 0.8 and 1.0 of the copy's bandwidth,
    // against 0.6 and 0.7 in 3 and 4 parts (a weight of 4). Smaller parts
    // lose: 128x128 split in 12 ran at a tenth of its speed alone.
    fenk_parallel_rows(height, row * 8, map_rows, &job);
    return;
  }
#endif
  // With SSSE3 alone the pair tables stay: sixteen 16-byte shuffles a
  // vector (rows chosen by saturated indices, no byte blend) ran at 2.8
  // GB/s, the pairs at 4 to 5.
  const bool large = static_cast<gint64>(width) * height >= pair_table_min_pixels;
  if (const PairTables *pairs = cached_pairs(table, large)) {
    PairJob job{TablePath::pairs, pairs, table, buf, width, bpp, bpl};
    // Four look-ups a word run at about an eighth of a copy's speed.
    fenk_parallel_rows(height, row * 8, map_rows, &job);
    return;
  }
  switch (bpp) {
    case 1: apply_table_rows<1>(table, buf, width, height, bpl); break;
    case 2: apply_table_rows<2>(table, buf, width, height, bpl); break;
    case 3: apply_table_rows<3>(table, buf, width, height, bpl); break;
    case 4: apply_table_rows<4>(table, buf, width, height, bpl); break;
  }
}

namespace {

template <typename Fn>
void fill_table(guchar table[256], Fn fn) {
  for (int i = 0; i < 256; i++) {
    const double v = fn(i / 255.0);
    table[i] = static_cast<guchar>(CLAMP(std::lround(v * 255.0), 0L, 255L));
  }
}

// A labelled spin button bound both ways to a double property.
GtkWidget *property_spin(GObject *object, const char *property, const char *label_text,
                         gdouble lower, gdouble upper) {
  GtkWidget *box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
  GtkWidget *label = gtk_label_new_with_mnemonic(label_text);
  GtkWidget *spin = gtk_spin_button_new_with_range(lower, upper, 0.01);
  gtk_spin_button_set_digits(GTK_SPIN_BUTTON(spin), 2);
  gtk_label_set_mnemonic_widget(GTK_LABEL(label), spin);
  g_object_bind_property(object, property, spin, "value",
                         static_cast<GBindingFlags>(G_BINDING_BIDIRECTIONAL | G_BINDING_SYNC_CREATE));
  gtk_box_pack_start(GTK_BOX(box), label, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(box), spin, FALSE, FALSE, 0);
  gtk_widget_show_all(box);
  return box;
}

bool is_display_property(GParamSpec *spec) {
  return (spec->flags & G_PARAM_READWRITE) == G_PARAM_READWRITE &&
         !(spec->flags & (G_PARAM_CONSTRUCT_ONLY | G_PARAM_DEPRECATED));
}

}  // namespace

// ------------------------------------------------------------------- base

// The base type is registered apart from fenk_color_display_get_type, which
// also registers the built-in filters: they name the base as their parent.
static GType color_display_base_get_type(void);
G_DEFINE_ABSTRACT_TYPE(FenkColorDisplay, color_display_base, G_TYPE_OBJECT)

GType fenk_color_display_get_type(void) {
  const GType type = color_display_base_get_type();
  static gsize builtins = 0;
  if (g_once_init_enter(&builtins)) {
    g_type_ensure(fenk_color_display_gamma_get_type());
    g_type_ensure(fenk_color_display_contrast_get_type());
    g_once_init_leave(&builtins, 1);
  }
  return type;
}

static FenkColorDisplay *color_display_default_clone(FenkColorDisplay *display) {
  GObject *copy = G_OBJECT(g_object_new(G_OBJECT_TYPE(display), nullptr));
  guint n_specs = 0;
  GParamSpec **specs = g_object_class_list_properties(G_OBJECT_GET_CLASS(display), &n_specs);
  for (guint i = 0; i < n_specs; i++) {
    if (!is_display_property(specs[i])) continue;
    GValue value = G_VALUE_INIT;
    g_value_init(&value, specs[i]->value_type);
    g_object_get_property(G_OBJECT(display), specs[i]->name, &value);
    g_object_set_property(copy, specs[i]->name, &value);
    g_value_unset(&value);
  }
  g_free(specs);
  return FENK_COLOR_DISPLAY(copy);
}

static void color_display_base_set_property(GObject *object, guint id, const GValue *value,
                                            GParamSpec *pspec) {
  if (id == PROP_ENABLED)
    fenk_color_display_set_enabled(FENK_COLOR_DISPLAY(object), g_value_get_boolean(value));
  else
    G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec);
}

static void color_display_base_get_property(GObject *object, guint id, GValue *value,
                                            GParamSpec *pspec) {
  if (id == PROP_ENABLED)
    g_value_set_boolean(value, FENK_COLOR_DISPLAY(object)->enabled);
  else
    G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec);
}

static void color_display_base_class_init(FenkColorDisplayClass *klass) {
  GObjectClass *object_class = G_OBJECT_CLASS(klass);
  object_class->set_property = color_display_base_set_property;
  object_class->get_property = color_display_base_get_property;
  klass->name = N_("Display filter");
  klass->clone = color_display_default_clone;
  g_object_class_install_property(
      object_class, PROP_ENABLED,
      g_param_spec_boolean("enabled", "Enabled", "Whether the filter converts", TRUE, rw_flags));
  signals[CHANGED] = g_signal_new("changed", G_TYPE_FROM_CLASS(klass), G_SIGNAL_RUN_FIRST,
                                  G_STRUCT_OFFSET(FenkColorDisplayClass, changed), nullptr,
                                  nullptr, nullptr, G_TYPE_NONE, 0);
}

static void color_display_base_init(FenkColorDisplay *display) { display->enabled = TRUE; }

FenkColorDisplay *fenk_color_display_new(GType display_type) {
  if (!g_type_is_a(display_type, FENK_TYPE_COLOR_DISPLAY) || G_TYPE_IS_ABSTRACT(display_type))
    return nullptr;
  return FENK_COLOR_DISPLAY(g_object_new(display_type, nullptr));
}

FenkColorDisplay *fenk_color_display_clone(FenkColorDisplay *display) {
  g_return_val_if_fail(FENK_IS_COLOR_DISPLAY(display), nullptr);
  auto clone = FENK_COLOR_DISPLAY_GET_CLASS(display)->clone;
  return clone ? clone(display) : nullptr;
}

void fenk_color_display_convert(FenkColorDisplay *display, guchar *buf, gint width, gint height,
                                gint bpp, gint bpl) {
  g_return_if_fail(FENK_IS_COLOR_DISPLAY(display));
  if (!display->enabled || !buf || width <= 0 || height <= 0 ||
      !fenk_color_display_bpp_supported(bpp) ||
      static_cast<gint64>(bpl) < static_cast<gint64>(width) * bpp)
    return;
  FenkColorDisplayClass *klass = FENK_COLOR_DISPLAY_GET_CLASS(display);
  guchar table[256];
  if (klass->convert)
    klass->convert(display, buf, width, height, bpp, bpl);
  else if (klass->get_table && klass->get_table(display, table))
    fenk_color_display_apply_table(table, buf, width, height, bpp, bpl);
}

gboolean fenk_color_display_get_table(FenkColorDisplay *display, guchar table[256]) {
  g_return_val_if_fail(FENK_IS_COLOR_DISPLAY(display), FALSE);
  FenkColorDisplayClass *klass = FENK_COLOR_DISPLAY_GET_CLASS(display);
  return display->enabled && !klass->convert && klass->get_table &&
         klass->get_table(display, table);
}

GtkWidget *fenk_color_display_configure(FenkColorDisplay *display) {
  g_return_val_if_fail(FENK_IS_COLOR_DISPLAY(display), nullptr);
  auto configure = FENK_COLOR_DISPLAY_GET_CLASS(display)->configure;
  return configure ? configure(display) : nullptr;
}

void fenk_color_display_configure_reset(FenkColorDisplay *display) {
  g_return_if_fail(FENK_IS_COLOR_DISPLAY(display));
  if (auto reset = FENK_COLOR_DISPLAY_GET_CLASS(display)->configure_reset) reset(display);
}

void fenk_color_display_changed(FenkColorDisplay *display) {
  g_return_if_fail(FENK_IS_COLOR_DISPLAY(display));
  g_signal_emit(display, signals[CHANGED], 0);
}

void fenk_color_display_set_enabled(FenkColorDisplay *display, gboolean enabled) {
  g_return_if_fail(FENK_IS_COLOR_DISPLAY(display));
  enabled = enabled != FALSE;
  if (display->enabled == enabled) return;
  display->enabled = enabled;
  g_object_notify(G_OBJECT(display), "enabled");
  fenk_color_display_changed(display);
}

gboolean fenk_color_display_get_enabled(FenkColorDisplay *display) {
  g_return_val_if_fail(FENK_IS_COLOR_DISPLAY(display), FALSE);
  return display->enabled;
}

// -------------------------------------------------- gamma and contrast

// The built-in filters are one class of filter written once: a table made
// from one parameter, a double property of that name, and a spin button of
// it as the configuration. Each filter is a subtype that names its
// parameter.
namespace {

struct OneParameter {
  const char *property, *nick, *blurb;
  const char *label;  // the spin button's, with its mnemonic (marked for translation)
  gdouble lower, upper, fallback;
  gdouble (*curve)(gdouble v, gdouble parameter);  // v and the result: 0 to 1
};

struct OneParameterDisplay {
  FenkColorDisplay parent_instance;
  gdouble value;
  // The table of table_value: a convert of a small buffer costs less than
  // the 256 values of a new table.
  gdouble table_value;
  guchar table[256];
};
struct OneParameterDisplayClass {
  FenkColorDisplayClass parent_class;
  const OneParameter *parameter;
};

enum { PROP_PARAMETER = 1 };

const OneParameter gamma_parameter = {
    "gamma", "Gamma", "Display gamma", N_("_Gamma:"), 0.01, 10.0, 1.0,
    [](gdouble v, gdouble gamma) { return std::pow(v, 1.0 / gamma); }};
const OneParameter contrast_parameter = {
    "contrast", "Contrast", "Contrast factor around mid-grey", N_("C_ontrast:"), 0.0, 4.0, 1.0,
    [](gdouble v, gdouble contrast) { return 0.5 + (v - 0.5) * contrast; }};

OneParameterDisplay *as_one_parameter(gpointer object) {
  return reinterpret_cast<OneParameterDisplay *>(object);
}

const OneParameter &parameter_of(gpointer object) {
  return *reinterpret_cast<OneParameterDisplayClass *>(G_OBJECT_GET_CLASS(object))->parameter;
}

gboolean one_parameter_get_table(FenkColorDisplay *display, guchar table[256]) {
  OneParameterDisplay *self = as_one_parameter(display);
  if (self->table_value != self->value) {
    const gdouble value = self->value;
    auto curve = parameter_of(display).curve;
    fill_table(self->table, [curve, value](double v) { return curve(v, value); });
    self->table_value = value;
  }
  memcpy(table, self->table, 256);
  return TRUE;
}

GtkWidget *one_parameter_configure(FenkColorDisplay *display) {
  const OneParameter &parameter = parameter_of(display);
  return property_spin(G_OBJECT(display), parameter.property, _(parameter.label), parameter.lower,
                       parameter.upper);
}

void one_parameter_configure_reset(FenkColorDisplay *display) {
  const OneParameter &parameter = parameter_of(display);
  g_object_set(display, parameter.property, parameter.fallback, nullptr);
}

void one_parameter_set_property(GObject *object, guint id, const GValue *value,
                                GParamSpec *pspec) {
  OneParameterDisplay *self = as_one_parameter(object);
  if (id != PROP_PARAMETER) {
    G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec);
    return;
  }
  const gdouble parameter = g_value_get_double(value);
  if (parameter == self->value) return;
  self->value = parameter;
  g_object_notify_by_pspec(object, pspec);
  fenk_color_display_changed(FENK_COLOR_DISPLAY(object));
}

void one_parameter_get_property(GObject *object, guint id, GValue *value, GParamSpec *pspec) {
  if (id == PROP_PARAMETER)
    g_value_set_double(value, as_one_parameter(object)->value);
  else
    G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec);
}

void one_parameter_class_init(gpointer klass, const char *name, const OneParameter *parameter) {
  GObjectClass *object_class = G_OBJECT_CLASS(klass);
  auto *display_class = static_cast<OneParameterDisplayClass *>(klass);
  object_class->set_property = one_parameter_set_property;
  object_class->get_property = one_parameter_get_property;
  display_class->parameter = parameter;
  display_class->parent_class.name = name;
  display_class->parent_class.get_table = one_parameter_get_table;
  display_class->parent_class.configure = one_parameter_configure;
  display_class->parent_class.configure_reset = one_parameter_configure_reset;
  g_object_class_install_property(
      object_class, PROP_PARAMETER,
      g_param_spec_double(parameter->property, parameter->nick, parameter->blurb,
                          parameter->lower, parameter->upper, parameter->fallback,
                          static_cast<GParamFlags>(rw_flags | G_PARAM_EXPLICIT_NOTIFY)));
}

void one_parameter_init(GTypeInstance *instance, gpointer klass) {
  OneParameterDisplay *self = as_one_parameter(instance);
  self->value = static_cast<OneParameterDisplayClass *>(klass)->parameter->fallback;
  self->table_value = -1.0;  // no table yet
}

GType one_parameter_type(const char *type_name, const char *name, const OneParameter *parameter) {
  GTypeInfo info = {};
  info.class_size = sizeof(OneParameterDisplayClass);
  info.class_init = [](gpointer klass, gpointer data) {
    const auto *named = static_cast<const std::pair<const char *, const OneParameter *> *>(data);
    one_parameter_class_init(klass, named->first, named->second);
  };
  // Read by class_init, once: kept for the process as the type is.
  info.class_data = new std::pair<const char *, const OneParameter *>(name, parameter);
  info.instance_size = sizeof(OneParameterDisplay);
  info.instance_init = one_parameter_init;
  return g_type_register_static(color_display_base_get_type(), type_name, &info, GTypeFlags(0));
}

}  // namespace

GType fenk_color_display_gamma_get_type(void) {
  static gsize type = 0;
  if (g_once_init_enter(&type))
    g_once_init_leave(&type, one_parameter_type("FenkColorDisplayGamma", N_("Gamma"),
                                                &gamma_parameter));
  return type;
}

GType fenk_color_display_contrast_get_type(void) {
  static gsize type = 0;
  if (g_once_init_enter(&type))
    g_once_init_leave(&type, one_parameter_type("FenkColorDisplayContrast", N_("Contrast"),
                                                &contrast_parameter));
  return type;
}
