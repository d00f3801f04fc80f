// The preview area's pixel kernels: rows of each image type into the RGBA
// it keeps, with vector instructions where the processor has them (and
// FENK_PIXEL_SIMD allows them).
#include "pixelrows.h"

#include <cstring>

#include "fenkparallel.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define FENK_HAVE_SSSE3_PATH 1
#endif

#ifdef FENK_HAVE_SSSE3_PATH
// Sixteen pixels a turn: four 16-byte loads of which 12 bytes each are
// used, each byte shuffle spreading four pixels over four words, alpha
// set by an or. The last load reads four bytes past its pixels, so the
// loop stops while more than a pixel is left behind them.
__attribute__((target("ssse3"))) static gint rgb_row_to_rgba_ssse3(const guchar *src,
                                                                    guchar *dest, gint width) {
  const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  const __m128i opaque = _mm_set1_epi32(int(0xff000000u));
  gint col = 0;
  for (; col + 18 <= width; col += 16, src += 48, dest += 64) {
    for (int k = 0; k < 4; k++) {
      __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + 12 * k));
      __m128i out = _mm_or_si128(_mm_shuffle_epi8(in, spread), opaque);
      _mm_storeu_si128(reinterpret_cast<__m128i *>(dest + 16 * k), out);
    }
  }
  for (; col + 6 <= width; col += 4, src += 12, dest += 16) {
    __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(dest),
                     _mm_or_si128(_mm_shuffle_epi8(in, spread), opaque));
  }
  return col;
}

// Two runs of 16 bytes, 12 apart, as the halves of a 32-byte register.
__attribute__((target("avx2"), always_inline)) static inline __m256i load_pixel_quads(
    const guchar *at) {
  const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
  const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at + 12));
  return _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
}

// The same with 32-byte registers: each 16-byte half takes four pixels
// from its own load (byte shuffles stay within their half), eight pixels a
// register, sixteen a turn; the last load, too, reads four bytes past.
__attribute__((target("avx2"))) static gint rgb_row_to_rgba_avx2(const guchar *src,
                                                                  guchar *dest, gint width) {
  const __m256i spread = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1,
                                          0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  const __m256i opaque = _mm256_set1_epi32(int(0xff000000u));
  auto load = load_pixel_quads;
  gint col = 0;
  for (; col + 18 <= width; col += 16, src += 48, dest += 64) {
    const __m256i first = _mm256_or_si256(_mm256_shuffle_epi8(load(src), spread), opaque);
    const __m256i second = _mm256_or_si256(_mm256_shuffle_epi8(load(src + 24), spread), opaque);
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(dest), first);
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(dest + 32), second);
  }
  return col;
}

// With byte permutes over a whole 64-byte register: 48 bytes in, sixteen
// pixels out, per step; the end of the row through masks.
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) static void rgb_row_to_rgba_vbmi(
    const guchar *src, guchar *dest, gint width) {
  alignas(64) static const guchar spread[64] = {
      0,  1,  2,  0, 3,  4,  5,  0, 6,  7,  8,  0, 9,  10, 11, 0,
      12, 13, 14, 0, 15, 16, 17, 0, 18, 19, 20, 0, 21, 22, 23, 0,
      24, 25, 26, 0, 27, 28, 29, 0, 30, 31, 32, 0, 33, 34, 35, 0,
      36, 37, 38, 0, 39, 40, 41, 0, 42, 43, 44, 0, 45, 46, 47, 0};
  const __m512i index = _mm512_load_si512(spread);
  const __m512i opaque = _mm512_set1_epi32(int(0xff000000u));
  gint col = 0;
  for (; col + 16 <= width; col += 16, src += 48, dest += 64) {
    const __m512i in = _mm512_maskz_loadu_epi8(0xffffffffffffull, src);
    _mm512_storeu_si512(dest, _mm512_or_si512(_mm512_maskz_permutexvar_epi8(~0ull, index, in), opaque));
  }
  if (col < width) {
    const gint left = width - col;
    const __m512i in = _mm512_maskz_loadu_epi8((1ull << (left * 3)) - 1, src);
    _mm512_mask_storeu_epi32(dest, __mmask16((1u << left) - 1),
                             _mm512_or_si512(_mm512_maskz_permutexvar_epi8(~0ull, index, in), opaque));
  }
}

static bool have_vbmi() {
  static const bool have = fenk_pixel_wide_simd_allowed() && __builtin_cpu_supports("avx512f") &&
                           __builtin_cpu_supports("avx512bw") &&
                           __builtin_cpu_supports("avx512vbmi");
  return have;
}

static bool have_avx2() {
  static const bool have = fenk_pixel_avx2_allowed() && __builtin_cpu_supports("avx2");
  return have;
}

static bool have_ssse3() {
  static const bool have = fenk_pixel_simd_allowed() && __builtin_cpu_supports("ssse3");
  return have;
}
#endif

#ifdef FENK_HAVE_SSSE3_PATH
// glibc's memcpy of a few kilobytes and more (a string move) ran 13 to 35
// times slower on this project's AMD machines when the destination was 16
// bytes past the source modulo a page (16 KB: 5.4 to 6 us against 0.17;
// 256 KB: 89 us against 6), as a plug-in's buffer and the kept rows can
// be: both are 16-byte aligned. 32-byte loads with stores aligned to 32
// bytes ran at 0.16 to 0.18 us at every distance and alignment (stores
// that are not aligned: up to 0.34). The first and last 32 bytes go by
// stores of their own, which overlap the aligned ones with the same bytes.
__attribute__((target("avx2"))) static void copy_bytes_avx2(guchar *dest, const guchar *src,
                                                             gsize n) {
  if (n < 64) {  // no string move at this size
    memcpy(dest, src, n);
    return;
  }
  const __m256i first = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(src));
  const __m256i last = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(src + n - 32));
  gsize i = 32 - (reinterpret_cast<guintptr>(dest) & 31);
  for (; i + 128 <= n; i += 128) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(src + i));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(src + i + 32));
    const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(src + i + 64));
    const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(src + i + 96));
    _mm256_store_si256(reinterpret_cast<__m256i *>(dest + i), a);
    _mm256_store_si256(reinterpret_cast<__m256i *>(dest + i + 32), b);
    _mm256_store_si256(reinterpret_cast<__m256i *>(dest + i + 64), c);
    _mm256_store_si256(reinterpret_cast<__m256i *>(dest + i + 96), d);
  }
  for (; i + 32 <= n; i += 32)
    _mm256_store_si256(reinterpret_cast<__m256i *>(dest + i),
                       _mm256_loadu_si256(reinterpret_cast<const __m256i *>(src + i)));
  _mm256_storeu_si256(reinterpret_cast<__m256i *>(dest), first);
  _mm256_storeu_si256(reinterpret_cast<__m256i *>(dest + n - 32), last);
}
#endif

void fenk_copy_rgba_pixels(guchar *dest, const guchar *src, gsize n_pixels) {
#ifdef FENK_HAVE_SSSE3_PATH
  if (have_avx2()) {
    copy_bytes_avx2(dest, src, n_pixels * 4);
    return;
  }
#endif
  memcpy(dest, src, n_pixels * 4);
}

// The common case, RGB: whole vectors where the processor has them, then
// four pixels at a time: three little-endian words in, four out, alpha
// opaque.
void fenk_rgb_row_to_rgba(const guchar *src, guchar *dest, gint width) {
  const guint32 opaque = 0xff000000u;
  gint col = 0;
#ifdef FENK_HAVE_SSSE3_PATH
  if (have_vbmi()) {
    rgb_row_to_rgba_vbmi(src, dest, width);
    return;
  }
  if (have_avx2()) {
    col = rgb_row_to_rgba_avx2(src, dest, width);
    src += gsize(col) * 3;
    dest += gsize(col) * 4;
  }
  if (have_ssse3()) {
    const gint done = rgb_row_to_rgba_ssse3(src, dest, width - col);
    col += done;
    src += gsize(done) * 3;
    dest += gsize(done) * 4;
  }
#endif
  if (G_BYTE_ORDER == G_LITTLE_ENDIAN) {
    for (; col + 4 <= width; col += 4, src += 12, dest += 16) {
      guint32 in[3], out[4];
      memcpy(in, src, sizeof in);
      out[0] = (in[0] & 0xffffffu) | opaque;
      out[1] = (in[0] >> 24) | ((in[1] & 0xffffu) << 8) | opaque;
      out[2] = (in[1] >> 16) | ((in[2] & 0xffu) << 16) | opaque;
      out[3] = (in[2] >> 8) | opaque;
      memcpy(dest, out, sizeof out);
    }
  }
  for (; col < width; col++, src += 3, dest += 4) {
    dest[0] = src[0]; dest[1] = src[1]; dest[2] = src[2]; dest[3] = 255;
  }
}

void fenk_other_row_to_rgba(FenkImageType type, gint bpp, const guchar *colormap,
                            gint num_colors, const guchar *src, guchar *dest, gint width) {
  for (gint col = 0; col < width; col++, src += bpp, dest += 4) {
    if (type == FENK_GRAY_IMAGE || type == FENK_GRAYA_IMAGE) {
      dest[0] = dest[1] = dest[2] = src[0];
      dest[3] = type == FENK_GRAYA_IMAGE ? src[1] : 255;
    } else {
      gint index = src[0];
      if (index < num_colors) {
        memcpy(dest, colormap + index * 3, 3);
      } else {
        dest[0] = dest[1] = dest[2] = 0;  // no such colour: black
      }
      dest[3] = type == FENK_INDEXEDA_IMAGE ? src[1] : 255;
    }
  }
}
