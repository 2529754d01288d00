#include "engine/render/span_raster.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__ARM_NEON)
#include <arm_neon.h>
#endif

#include "engine/platform/process_state.h"

namespace cw {

namespace {

// Edges are tested on a 1/16 pixel grid: enough for smooth edges, and small enough that every
// edge product fits in 64 bits for any vertex within kLimit.
constexpr int kSubBits = 4;
constexpr int64_t kSub = 1 << kSubBits;
constexpr float kLimit = 1 << 20;
constexpr double kFix = 65536.0;  // texture and colour steps are 16.16 fixed point

// x / 255 rounded down, exact for x <= 255 * 255 (SDL divides the same way).
inline uint32_t Div255(uint32_t x) { return (x + 1 + (x >> 8)) >> 8; }
// The same on two 16-bit lanes at once (bits 0-15 and 16-31).
inline uint32_t Div255Lanes(uint32_t x) {
  return ((x + 0x00010001u + ((x >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
}

inline uint32_t Modulate(uint32_t t, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
  return Div255((t >> 24) * a) << 24 | Div255(((t >> 16) & 255) * r) << 16 |
         Div255(((t >> 8) & 255) * g) << 8 | Div255((t & 255) * b);
}

// SDL premultiplies the source, then adds the destination scaled by 1 - a, each step rounded
// down; red and blue, green and alpha go through in pairs. (Exact for a = 0 too, which is rare
// enough not to be worth a branch; opaque texels are common.)
inline uint32_t Blend(uint32_t dst, uint32_t src) {
  const uint32_t a = src >> 24;
  if (a == 255) return src;
  const uint32_t inv = 255 - a;
  const uint32_t srcRb = Div255Lanes((src & 0x00ff00ffu) * a);
  const uint32_t srcAg = a << 16 | Div255(((src >> 8) & 255) * a);
  const uint32_t dstRb = Div255Lanes((dst & 0x00ff00ffu) * inv);
  const uint32_t dstAg = Div255Lanes(((dst >> 8) & 0x00ff00ffu) * inv);
  return (srcRb + dstRb) | (srcAg + dstAg) << 8;
}

// floor(v * 65536 + 0.5); the truncation is inlined where std::floor would be a library call per
// row (x86-64 has no rounding instruction before SSE4.1). Truncating and stepping down below zero
// is exact: every double this large is whole already.
inline int64_t FloorToFix(double v) {
  const double x = v * kFix + 0.5;
  if (std::fabs(x) < 0x1p62) {
    const int64_t i = static_cast<int64_t>(x);
    return i - (static_cast<double>(i) > x ? 1 : 0);
  }
  return static_cast<int64_t>(std::floor(x));
}

enum class Shade { kTexture, kTextureTint, kTextureGradient, kSolid, kGradient };

// What a span needs besides its row and extent: 16.16 texel coordinates and colours at its first
// pixel and their steps per pixel.
struct SpanState {
  const uint32_t* texels = nullptr;
  int64_t texW = 0, texH = 0;
  int64_t s = 0, t = 0, ds = 0, dt = 0;
  uint32_t tint[4] = {255, 255, 255, 255};  // r, g, b, a
  uint32_t solid = 0;
  int32_t col[4] = {}, dcol[4] = {};
};

inline uint32_t Channel(int32_t fixed) {
  return static_cast<uint32_t>(std::clamp(fixed >> 16, 0, 255));
}

// The plain loop, one pixel at a time: the reference every wider level matches bit for bit.
template <Shade kShade>
void DrawSpanScalar(uint32_t* row, int x0, int x1, SpanState st) {
  if constexpr (kShade == Shade::kSolid) {
    if (st.solid >> 24 == 255) {
      std::fill(row + x0, row + x1, st.solid);
    } else {
      for (int x = x0; x < x1; ++x) row[x] = Blend(row[x], st.solid);
    }
    return;
  }
  for (int x = x0; x < x1; ++x) {
    uint32_t src;
    if constexpr (kShade == Shade::kGradient) {
      src = Channel(st.col[3]) << 24 | Channel(st.col[0]) << 16 | Channel(st.col[1]) << 8 |
            Channel(st.col[2]);
    } else {
      const int64_t ix = std::clamp<int64_t>(st.s >> 16, 0, st.texW - 1);
      const int64_t iy = std::clamp<int64_t>(st.t >> 16, 0, st.texH - 1);
      src = st.texels[iy * st.texW + ix];
      st.s += st.ds;
      st.t += st.dt;
      if constexpr (kShade == Shade::kTextureTint)
        src = Modulate(src, st.tint[0], st.tint[1], st.tint[2], st.tint[3]);
      if constexpr (kShade == Shade::kTextureGradient)
        src = Modulate(src, Channel(st.col[0]), Channel(st.col[1]), Channel(st.col[2]),
                       Channel(st.col[3]));
    }
    if constexpr (kShade == Shade::kGradient || kShade == Shade::kTextureGradient)
      for (int k = 0; k < 4; ++k) st.col[k] += st.dcol[k];
    row[x] = Blend(row[x], src);
  }
}

// The wide levels work on chunks: texels (and per-pixel colours) gathered into small buffers,
// then modulated and blended several pixels at once.
constexpr int kChunk = 64;

// How a chunk's source is coloured before the blend: as is, by one colour, or by a colour per
// pixel.
enum class Tint { kNone, kUniform, kPerPixel };

// dst[i] = (src[i] modulated) over dst[i] for i < n.
using BlendRunFn = void (*)(uint32_t* dst, const uint32_t* src, const uint32_t* tints,
                            uint32_t tint, int n);

#if defined(__x86_64__)

// Div255 on every 16-bit lane; x <= 255 * 255 keeps x + 1 + (x >> 8) inside the lane.
inline __m128i Div255x8(__m128i x) {
  return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), _mm_set1_epi16(1)),
                        8);
}
// Two pixels in 16-bit lanes (b, g, r, a each): the channel-wise product / 255.
inline __m128i Mul255x8(__m128i x, __m128i y) { return Div255x8(_mm_mullo_epi16(x, y)); }
// Blend() on two pixels in 16-bit lanes: colour * a / 255 (alpha kept: a * 255 / 255) plus
// dst * (255 - a) / 255 in every channel.
inline __m128i Over8(__m128i s, __m128i d) {
  const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xff), 0xff);
  const __m128i k255 = _mm_set1_epi16(255);
  const __m128i alphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
  const __m128i ms = _mm_or_si128(_mm_andnot_si128(alphaLanes, a), _mm_and_si128(alphaLanes, k255));
  return _mm_add_epi16(Mul255x8(s, ms), Mul255x8(d, _mm_sub_epi16(k255, a)));
}

template <Tint kTint>
inline void Blend4(uint32_t* dst, const uint32_t* src, const uint32_t* tints, __m128i tint) {
  const __m128i zero = _mm_setzero_si128();
  __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
  if constexpr (kTint != Tint::kNone) {
    __m128i tlo = tint, thi = tint;
    if constexpr (kTint == Tint::kPerPixel) {
      const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(tints));
      tlo = _mm_unpacklo_epi8(t, zero);
      thi = _mm_unpackhi_epi8(t, zero);
    }
    s = _mm_packus_epi16(Mul255x8(_mm_unpacklo_epi8(s, zero), tlo),
                         Mul255x8(_mm_unpackhi_epi8(s, zero), thi));
  }
  const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xff000000u));
  const int opaque = _mm_movemask_epi8(
      _mm_cmpeq_epi8(_mm_or_si128(s, _mm_set1_epi32(0xffffff)), _mm_set1_epi32(-1)));
  if (opaque == 0xffff) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), s);
    return;
  }
  if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, alpha), zero)) == 0xffff) return;
  const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst));
  const __m128i lo = Over8(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero));
  const __m128i hi = Over8(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_packus_epi16(lo, hi));
}

template <Tint kTint>
void BlendRunSse2(uint32_t* dst, const uint32_t* src, const uint32_t* tints, uint32_t tint, int n) {
  const __m128i tint16 =
      _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(tint)), _mm_setzero_si128());
  int i = 0;
  for (; i + 4 <= n; i += 4) Blend4<kTint>(dst + i, src + i, tints + i, tint16);
  if (i < n) {
    // The last few pixels through a full-width copy; pixels do not affect one another.
    uint32_t d[4] = {}, s[4] = {}, t[4] = {};
    const int m = n - i;
    for (int k = 0; k < m; ++k) {
      d[k] = dst[i + k];
      s[k] = src[i + k];
      if constexpr (kTint == Tint::kPerPixel) t[k] = tints[i + k];
    }
    Blend4<kTint>(d, s, t, tint16);
    for (int k = 0; k < m; ++k) dst[i + k] = d[k];
  }
}

#define CW_AVX2 __attribute__((target("avx2")))

CW_AVX2 inline __m256i Div255x16(__m256i x) {
  return _mm256_srli_epi16(
      _mm256_add_epi16(_mm256_add_epi16(x, _mm256_srli_epi16(x, 8)), _mm256_set1_epi16(1)), 8);
}
CW_AVX2 inline __m256i Mul255x16(__m256i x, __m256i y) {
  return Div255x16(_mm256_mullo_epi16(x, y));
}
CW_AVX2 inline __m256i Over16(__m256i s, __m256i d) {
  const __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s, 0xff), 0xff);
  const __m256i k255 = _mm256_set1_epi16(255);
  return _mm256_add_epi16(Mul255x16(s, _mm256_blend_epi16(a, k255, 0x88)),
                          Mul255x16(d, _mm256_sub_epi16(k255, a)));
}

template <Tint kTint>
CW_AVX2 inline void Blend8(uint32_t* dst, const uint32_t* src, const uint32_t* tints,
                           __m256i tint) {
  const __m256i zero = _mm256_setzero_si256();
  __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src));
  if constexpr (kTint != Tint::kNone) {
    __m256i tlo = tint, thi = tint;
    if constexpr (kTint == Tint::kPerPixel) {
      const __m256i t = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(tints));
      tlo = _mm256_unpacklo_epi8(t, zero);
      thi = _mm256_unpackhi_epi8(t, zero);
    }
    s = _mm256_packus_epi16(Mul255x16(_mm256_unpacklo_epi8(s, zero), tlo),
                            Mul255x16(_mm256_unpackhi_epi8(s, zero), thi));
  }
  const __m256i alpha = _mm256_set1_epi32(static_cast<int>(0xff000000u));
  if (_mm256_testc_si256(s, alpha)) {  // every alpha 255
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), s);
    return;
  }
  if (_mm256_testz_si256(s, alpha)) return;  // every alpha 0
  const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst));
  const __m256i lo = Over16(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(d, zero));
  const __m256i hi = Over16(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(d, zero));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), _mm256_packus_epi16(lo, hi));
}

template <Tint kTint>
CW_AVX2 void BlendRunAvx2(uint32_t* dst, const uint32_t* src, const uint32_t* tints, uint32_t tint,
                          int n) {
  const __m256i tint16 =
      _mm256_unpacklo_epi8(_mm256_set1_epi32(static_cast<int>(tint)), _mm256_setzero_si256());
  int i = 0;
  for (; i + 8 <= n; i += 8) Blend8<kTint>(dst + i, src + i, tints + i, tint16);
  if (i < n) {
    // The last few pixels through masked loads and stores (lanes past the end read as 0 and are
    // not written back); pixels do not affect one another.
    const __m256i mask =
        _mm256_cmpgt_epi32(_mm256_set1_epi32(n - i), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    alignas(32) uint32_t d[8], s[8], t[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(d),
                       _mm256_maskload_epi32(reinterpret_cast<const int*>(dst + i), mask));
    _mm256_store_si256(reinterpret_cast<__m256i*>(s),
                       _mm256_maskload_epi32(reinterpret_cast<const int*>(src + i), mask));
    if constexpr (kTint == Tint::kPerPixel)
      _mm256_store_si256(reinterpret_cast<__m256i*>(t),
                         _mm256_maskload_epi32(reinterpret_cast<const int*>(tints + i), mask));
    Blend8<kTint>(d, s, t, tint16);
    _mm256_maskstore_epi32(reinterpret_cast<int*>(dst + i), mask,
                           _mm256_load_si256(reinterpret_cast<const __m256i*>(d)));
  }
}

#undef CW_AVX2

#endif  // __x86_64__

#if defined(__ARM_NEON)

// Div255 of the byte products x * y, narrowed back to bytes: p + (p >> 8), then (that + 1) >> 8
// as the high byte of a 16-bit add (no lane overflows: p <= 255 * 255).
inline uint8x8_t Mul255Lo(uint8x16_t x, uint8x16_t y) {
  uint16x8_t p = vmull_u8(vget_low_u8(x), vget_low_u8(y));
  return vaddhn_u16(vsraq_n_u16(p, p, 8), vdupq_n_u16(1));
}
inline uint8x8_t Mul255Hi(uint8x16_t x, uint8x16_t y) {
  uint16x8_t p = vmull_high_u8(x, y);
  return vaddhn_u16(vsraq_n_u16(p, p, 8), vdupq_n_u16(1));
}
inline uint8x16_t Mul255x16(uint8x16_t x, uint8x16_t y) {
  return vcombine_u8(Mul255Lo(x, y), Mul255Hi(x, y));
}

// Four pixels, bytes b, g, r, a each: the channel-wise modulate, then Blend(): colour * a / 255
// (alpha kept: a * 255 / 255) plus dst * (255 - a) / 255; the two terms never pass 255.
template <Tint kTint>
inline void Blend4Neon(uint32_t* dst, const uint32_t* src, const uint32_t* tints, uint8x16_t tint) {
  uint8x16_t s = vld1q_u8(reinterpret_cast<const uint8_t*>(src));
  if constexpr (kTint == Tint::kUniform) s = Mul255x16(s, tint);
  if constexpr (kTint == Tint::kPerPixel)
    s = Mul255x16(s, vld1q_u8(reinterpret_cast<const uint8_t*>(tints)));
  const uint8x16_t alphaBytes = vreinterpretq_u8_u32(vdupq_n_u32(0xff000000u));
  if (vminvq_u8(vorrq_u8(s, vmvnq_u8(alphaBytes))) == 255) {  // every alpha 255
    vst1q_u8(reinterpret_cast<uint8_t*>(dst), s);
    return;
  }
  if (vmaxvq_u8(vandq_u8(s, alphaBytes)) == 0) return;  // every alpha 0
  static const uint8_t kAlphaOf[16] = {3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15};
  const uint8x16_t a = vqtbl1q_u8(s, vld1q_u8(kAlphaOf));
  const uint8x16_t srcFactor = vorrq_u8(a, alphaBytes);  // 255 in the alpha bytes
  const uint8x16_t d = vld1q_u8(reinterpret_cast<const uint8_t*>(dst));
  const uint8x16_t out = vaddq_u8(Mul255x16(s, srcFactor), Mul255x16(d, vmvnq_u8(a)));
  vst1q_u8(reinterpret_cast<uint8_t*>(dst), out);
}

template <Tint kTint>
void BlendRunNeon(uint32_t* dst, const uint32_t* src, const uint32_t* tints, uint32_t tint, int n) {
  const uint8x16_t tint8 = vreinterpretq_u8_u32(vdupq_n_u32(tint));
  int i = 0;
  for (; i + 4 <= n; i += 4) Blend4Neon<kTint>(dst + i, src + i, tints + i, tint8);
  if (i < n) {
    // The last few pixels through a full-width copy; pixels do not affect one another.
    uint32_t d[4] = {}, s[4] = {}, t[4] = {};
    const int m = n - i;
    for (int k = 0; k < m; ++k) {
      d[k] = dst[i + k];
      s[k] = src[i + k];
      if constexpr (kTint == Tint::kPerPixel) t[k] = tints[i + k];
    }
    Blend4Neon<kTint>(d, s, t, tint8);
    for (int k = 0; k < m; ++k) dst[i + k] = d[k];
  }
}

#endif  // __ARM_NEON

// The portable level: plain C++ any CPU compiles, written as loops over bytes without branches so
// the compiler turns them into its vector instructions (SSE2 on any x86-64, NEON on AArch64).
// A chunk is modulated and blended one byte (channel) at a time, the alpha of each pixel spread
// over its four bytes first; a fully opaque chunk is copied and a fully transparent one skipped.
// Blending by 255 or 0 gives the source or the destination exactly, so these only save time.

// Div255(x * y) for two bytes; x * y + 1 + (x * y >> 8) stays within 16 bits.
inline uint8_t MulDiv255(uint8_t x, uint8_t y) {
  const uint16_t p = static_cast<uint16_t>(x * y);
  return static_cast<uint8_t>(static_cast<uint16_t>(p + 1 + (p >> 8)) >> 8);
}

template <Tint kTint>
void BlendRunPortable(uint32_t* __restrict dst, const uint32_t* __restrict src,
                      const uint32_t* __restrict tints, uint32_t tint, int n) {
  if constexpr (std::endian::native != std::endian::little) {
    // The byte loops assume b, g, r, a in memory order; elsewhere one pixel at a time.
    for (int i = 0; i < n; ++i) {
      uint32_t p = src[i];
      if constexpr (kTint == Tint::kUniform)
        p = Modulate(p, tint >> 16 & 255, tint >> 8 & 255, tint & 255, tint >> 24);
      if constexpr (kTint == Tint::kPerPixel)
        p = Modulate(p, tints[i] >> 16 & 255, tints[i] >> 8 & 255, tints[i] & 255, tints[i] >> 24);
      dst[i] = Blend(dst[i], p);
    }
    return;
  }
  alignas(16) uint32_t tinted[kChunk];
  const uint32_t* in = src;
  if constexpr (kTint != Tint::kNone) {
    const auto* __restrict sb = reinterpret_cast<const uint8_t*>(src);
    auto* __restrict ob = reinterpret_cast<uint8_t*>(tinted);
    if constexpr (kTint == Tint::kUniform) {
      alignas(16) uint32_t spread[kChunk];
      for (int i = 0; i < n; ++i) spread[i] = tint;
      const auto* __restrict tb = reinterpret_cast<const uint8_t*>(spread);
      for (int i = 0; i < 4 * n; ++i) ob[i] = MulDiv255(sb[i], tb[i]);
    } else {
      const auto* __restrict tb = reinterpret_cast<const uint8_t*>(tints);
      for (int i = 0; i < 4 * n; ++i) ob[i] = MulDiv255(sb[i], tb[i]);
    }
    in = tinted;
  }
  uint32_t all = 0xffffffffu, any = 0;
  for (int i = 0; i < n; ++i) {
    all &= in[i];
    any |= in[i];
  }
  if (all >> 24 == 255) {
    std::copy(in, in + n, dst);
    return;
  }
  if (any >> 24 == 0) return;
  // Source bytes are scaled by a (alpha by 255: it stays a), destination bytes by 255 - a.
  alignas(16) uint32_t srcFactor[kChunk], dstFactor[kChunk];
  for (int i = 0; i < n; ++i) {
    const uint32_t a = in[i] >> 24, inv = a ^ 255;
    srcFactor[i] = a | a << 8 | a << 16 | 0xff000000u;
    dstFactor[i] = inv | inv << 8 | inv << 16 | inv << 24;
  }
  auto* __restrict db = reinterpret_cast<uint8_t*>(dst);
  const auto* __restrict sb = reinterpret_cast<const uint8_t*>(in);
  const auto* __restrict fs = reinterpret_cast<const uint8_t*>(srcFactor);
  const auto* __restrict fd = reinterpret_cast<const uint8_t*>(dstFactor);
  for (int i = 0; i < 4 * n; ++i)
    db[i] = static_cast<uint8_t>(MulDiv255(sb[i], fs[i]) + MulDiv255(db[i], fd[i]));
}

struct BlendRuns {
  BlendRunFn plain = nullptr, uniform = nullptr, perPixel = nullptr;
};

BlendRuns RunsFor(RasterSimd level) {
  if (level == RasterSimd::kPortable)
    return {BlendRunPortable<Tint::kNone>, BlendRunPortable<Tint::kUniform>,
            BlendRunPortable<Tint::kPerPixel>};
#if defined(__x86_64__)
  if (level == RasterSimd::kAvx2)
    return {BlendRunAvx2<Tint::kNone>, BlendRunAvx2<Tint::kUniform>, BlendRunAvx2<Tint::kPerPixel>};
  if (level == RasterSimd::kSse2)
    return {BlendRunSse2<Tint::kNone>, BlendRunSse2<Tint::kUniform>, BlendRunSse2<Tint::kPerPixel>};
#elif defined(__ARM_NEON)
  if (level == RasterSimd::kNeon)
    return {BlendRunNeon<Tint::kNone>, BlendRunNeon<Tint::kUniform>, BlendRunNeon<Tint::kPerPixel>};
#endif
  return {};
}

bool Supported(RasterSimd level) {
  if (level == RasterSimd::kScalar || level == RasterSimd::kPortable) return true;
#if defined(__x86_64__)
  if (level == RasterSimd::kAvx2) return __builtin_cpu_supports("avx2");
  return level != RasterSimd::kNeon;  // SSE2 is part of x86-64
#elif defined(__ARM_NEON)
  return level == RasterSimd::kScalar || level == RasterSimd::kNeon;  // NEON is part of AArch64
#else
  return level == RasterSimd::kScalar;
#endif
}

RasterSimd Widest() {
  for (RasterSimd level : {RasterSimd::kAvx2, RasterSimd::kSse2, RasterSimd::kNeon})
    if (Supported(level)) return level;
  return RasterSimd::kPortable;
}

// The level in use, chosen once; atomic since bands read it on other threads.
struct Simd {
  std::atomic<RasterSimd> level{Widest()};
};
std::atomic<RasterSimd>& Level() { return ProcessState::Get<Simd>("Span raster").level; }

// The texels of the next `n` (<= kChunk) pixels, advancing `st`: a pointer into the texture when
// the pixels read one texel row left to right unscaled, else `buffer` filled. Clamping is skipped
// where the first and last texel are inside (texel positions are linear along a span).
inline const uint32_t* Fetch(SpanState& st, uint32_t* buffer, int n) {
  const int64_t s0 = st.s, t0 = st.t, ds = st.ds, dt = st.dt;
  const int64_t s1 = s0 + ds * (n - 1), t1 = t0 + dt * (n - 1);
  st.s += ds * n;
  st.t += dt * n;
  const bool sInside = std::min(s0, s1) >= 0 && (std::max(s0, s1) >> 16) < st.texW;
  const bool tInside = std::min(t0, t1) >= 0 && (std::max(t0, t1) >> 16) < st.texH;
  const int64_t w = st.texW;
  if (dt == 0) {
    const uint32_t* texRow = st.texels + std::clamp<int64_t>(t0 >> 16, 0, st.texH - 1) * w;
    if (sInside) {
      if (ds == int64_t{1} << 16) return texRow + (s0 >> 16);
      int64_t s = s0;
      for (int i = 0; i < n; ++i, s += ds) buffer[i] = texRow[s >> 16];
    } else {
      int64_t s = s0;
      for (int i = 0; i < n; ++i, s += ds)
        buffer[i] = texRow[std::clamp<int64_t>(s >> 16, 0, w - 1)];
    }
    return buffer;
  }
  int64_t s = s0, t = t0;
  if (sInside && tInside) {
    for (int i = 0; i < n; ++i, s += ds, t += dt) buffer[i] = st.texels[(t >> 16) * w + (s >> 16)];
  } else {
    for (int i = 0; i < n; ++i, s += ds, t += dt)
      buffer[i] = st.texels[std::clamp<int64_t>(t >> 16, 0, st.texH - 1) * w +
                            std::clamp<int64_t>(s >> 16, 0, w - 1)];
  }
  return buffer;
}

// The interpolated colours of the next `n` pixels as 0xAARRGGBB words, advancing `st`.
inline void Colours(SpanState& st, uint32_t* out, int n) {
  for (int i = 0; i < n; ++i) {
    out[i] = Channel(st.col[3]) << 24 | Channel(st.col[0]) << 16 | Channel(st.col[1]) << 8 |
             Channel(st.col[2]);
    for (int k = 0; k < 4; ++k) st.col[k] += st.dcol[k];
  }
}

template <Shade kShade>
void DrawSpanWide(const BlendRuns& runs, uint32_t* row, int x0, int x1, SpanState st) {
  uint32_t texels[kChunk], colours[kChunk];
  if constexpr (kShade == Shade::kSolid) {
    if (st.solid >> 24 == 255) {
      std::fill(row + x0, row + x1, st.solid);
      return;
    }
    std::fill_n(texels, kChunk, st.solid);
  }
  const uint32_t tint = st.tint[3] << 24 | st.tint[0] << 16 | st.tint[1] << 8 | st.tint[2];
  for (int x = x0; x < x1; x += kChunk) {
    const int n = std::min(kChunk, x1 - x);
    if constexpr (kShade == Shade::kSolid) {
      runs.plain(row + x, texels, nullptr, 0, n);
    } else if constexpr (kShade == Shade::kGradient) {
      Colours(st, colours, n);
      runs.plain(row + x, colours, nullptr, 0, n);
    } else {
      const uint32_t* src = Fetch(st, texels, n);
      if constexpr (kShade == Shade::kTexture) {
        runs.plain(row + x, src, nullptr, 0, n);
      } else if constexpr (kShade == Shade::kTextureTint) {
        runs.uniform(row + x, src, nullptr, tint, n);
      } else {
        Colours(st, colours, n);
        runs.perPixel(row + x, src, colours, 0, n);
      }
    }
  }
}

template <Shade kShade>
void DrawSpan(RasterSimd level, const BlendRuns& runs, uint32_t* row, int x0, int x1,
              const SpanState& st) {
  if (level == RasterSimd::kScalar)
    DrawSpanScalar<kShade>(row, x0, x1, st);
  else
    DrawSpanWide<kShade>(runs, row, x0, x1, st);
}

// One edge's test for the pixels of a row: a * x + b >= 0 (b already holds the fill-rule bias).
struct Edge {
  int64_t a = 0, b = 0, bStep = 0;
  // The edge's bound on the last row, and its change per row rounded: from there the integer
  // checks find the next row's bound in a step or two, without a division.
  int64_t x = 0, xStep = 0;
};

// Smallest x with a * x + b >= 0 (a > 0), from the estimate x: the integer checks make it exact.
inline int64_t FirstInside(int64_t a, int64_t b, int64_t x) {
  while (a * x + b < 0) ++x;
  while (a * (x - 1) + b >= 0) --x;
  return x;
}
// Largest x with a * x + b >= 0 (a < 0).
inline int64_t LastInside(int64_t a, int64_t b, int64_t x) {
  while (a * x + b < 0) --x;
  while (a * (x + 1) + b >= 0) ++x;
  return x;
}

// Attribute plane f(x, y) = f0 + dx * (x - x0) + dy * (y - y0) through the three vertices.
struct Plane {
  double f0 = 0, dx = 0, dy = 0;
};

// Spans are short where only small damaged areas are redrawn, so each row would wait on its
// first cache lines of frame and picture (a full-screen picture is far bigger than the caches).
// The rows a little below are asked for ahead; this only moves memory in, it draws nothing.
constexpr int64_t kPrefetchRows = 2;
constexpr int64_t kLineWords = 16;  // 64-byte cache lines of 32-bit pixels

inline void PrefetchWords(const uint32_t* first, const uint32_t* last, int write) {
  for (const uint32_t* p = first; p <= last; p += kLineWords)
    write ? __builtin_prefetch(p, 1) : __builtin_prefetch(p, 0);
  write ? __builtin_prefetch(last, 1) : __builtin_prefetch(last, 0);
}

// The frame pixels [lo, hi] of row y + kPrefetchRows and, for a picture whose rows run along the
// screen's (no rotation), the texels that row will read. `st` holds this row's texel steps.
void Prefetch(const RasterTarget& target, const SpanState* st, const Plane& s, const Plane& t,
              double ox, double oy, int64_t y, int64_t lo, int64_t hi) {
  const uint32_t* row = target.pixels + (y + kPrefetchRows) * target.stride;
  PrefetchWords(row + lo, row + hi, 1);
  if (!st || st->dt != 0) return;
  const double sy = static_cast<double>(y + kPrefetchRows) + 0.5;
  auto at = [&](const Plane& p, double x) { return p.f0 + p.dx * (x - ox) + p.dy * (sy - oy); };
  const double tv = at(t, 0.5), s0 = at(s, lo + 0.5), s1 = at(s, hi + 0.5);
  if (!std::isfinite(tv) || !std::isfinite(s0) || !std::isfinite(s1)) return;
  const int64_t ty = std::clamp<int64_t>(static_cast<int64_t>(std::clamp(tv, -1.0, 1e9)), 0,
                                         st->texH - 1);
  const int64_t a = std::clamp<int64_t>(static_cast<int64_t>(std::clamp(std::min(s0, s1), -1.0, 1e9)),
                                        0, st->texW - 1);
  const int64_t b = std::clamp<int64_t>(static_cast<int64_t>(std::clamp(std::max(s0, s1), -1.0, 1e9)),
                                        0, st->texW - 1);
  const uint32_t* texRow = st->texels + ty * st->texW;
  PrefetchWords(texRow + a, texRow + b, 0);
}

// For a row of pixels that reads one texel row (t0), texel column (s0 + ds * x) >> 16 clamped to
// the texture: narrows [lo, hi] to the pixels whose column is within the row's visible columns.
// False when none is.
bool VisibleRun(const RasterTexture& tex, int64_t s0, int64_t t0, int64_t ds, int64_t& lo,
                int64_t& hi) {
  const int64_t ty = std::clamp<int64_t>(t0 >> 16, 0, tex.height - 1);
  const int64_t first = tex.rowSpans[2 * ty], last = tex.rowSpans[2 * ty + 1];
  if (first > last) return false;
  // Column bounds as fixed-point positions: s >= f is at or right of the first column, s < l
  // left of the one past the last. A bound at the texture's edge clamps nothing away.
  const bool clipFirst = first > 0, clipLast = last < tex.width - 1;
  const int64_t f = first << 16, l = (last + 1) << 16;
  auto floorDiv = [](int64_t a, int64_t b) {  // b > 0
    return a >= 0 ? a / b : -((-a + b - 1) / b);
  };
  auto ceilDiv = [&](int64_t a, int64_t b) { return -floorDiv(-a, b); };
  if (ds == 0) return !(clipFirst && s0 < f) && !(clipLast && s0 >= l);
  if (ds > 0) {  // s0 + ds * x >= f from x = ceil((f - s0) / ds); < l up to ceil((l - s0) / ds) - 1
    if (clipFirst) lo = std::max(lo, ceilDiv(f - s0, ds));
    if (clipLast) hi = std::min(hi, ceilDiv(l - s0, ds) - 1);
  } else {  // falling: < l from x = floor((s0 - l) / -ds) + 1; >= f up to floor((s0 - f) / -ds)
    if (clipLast) lo = std::max(lo, floorDiv(s0 - l, -ds) + 1);
    if (clipFirst) hi = std::min(hi, floorDiv(s0 - f, -ds));
  }
  return lo <= hi;
}

}  // namespace

uint32_t BlendOver(uint32_t dst, uint32_t src) { return Blend(dst, src); }

void RasterTriangle(const RasterTarget& target, const RasterTexture* texture,
                    const RasterVertex& va, const RasterVertex& vb, const RasterVertex& vc) {
  if (!target.pixels) return;
  const int cx0 = std::max(target.clipX0, 0), cy0 = std::max(target.clipY0, 0);
  const int cx1 = std::min(target.clipX1, target.width),
            cy1 = std::min(target.clipY1, target.height);
  if (cx0 >= cx1 || cy0 >= cy1) return;
  if (texture && (!texture->pixels || texture->width < 1 || texture->height < 1)) return;

  const RasterVertex* v[3] = {&va, &vb, &vc};
  double px[3], py[3];
  int64_t fx[3], fy[3];
  for (int i = 0; i < 3; ++i) {
    if (!std::isfinite(v[i]->x) || !std::isfinite(v[i]->y)) return;
    px[i] = std::clamp(v[i]->x, -kLimit, kLimit);
    py[i] = std::clamp(v[i]->y, -kLimit, kLimit);
    fx[i] = std::llround(px[i] * kSub);
    fy[i] = std::llround(py[i] * kSub);
  }
  const int64_t area = (fx[1] - fx[0]) * (fy[2] - fy[0]) - (fy[1] - fy[0]) * (fx[2] - fx[0]);
  if (area == 0) return;
  // Walk the corners so the inside is where every edge function is positive.
  const int order[3] = {0, area > 0 ? 1 : 2, area > 0 ? 2 : 1};

  // Rows whose centres lie within the triangle's height, clipped.
  const int64_t minY = std::min({fy[0], fy[1], fy[2]}), maxY = std::max({fy[0], fy[1], fy[2]});
  const int64_t minX = std::min({fx[0], fx[1], fx[2]}), maxX = std::max({fx[0], fx[1], fx[2]});
  const int64_t half = kSub / 2;
  const int64_t rowFirst = std::max<int64_t>(cy0, -((half - minY) >> kSubBits));
  const int64_t rowLast = std::min<int64_t>(cy1 - 1, (maxY - half) >> kSubBits);
  const int64_t colFirst = std::max<int64_t>(cx0, -((half - minX) >> kSubBits));
  const int64_t colLast = std::min<int64_t>(cx1 - 1, (maxX - half) >> kSubBits);
  if (rowFirst > rowLast || colFirst > colLast) return;

  Edge edges[3];
  for (int e = 0; e < 3; ++e) {
    const int i = order[e], j = order[(e + 1) % 3];
    const int64_t dx = fx[j] - fx[i], dy = fy[j] - fy[i];
    // Top-left rule: a centre exactly on a left or top edge is in, on the others out.
    const bool topLeft = dy < 0 || (dy == 0 && dx > 0);
    // E(x, y) = dx * (cy - fy[i]) - dy * (cx - fx[i]) at the centre (cx, cy) of pixel (x, y).
    const int64_t cy = rowFirst * kSub + half;
    edges[e].a = -dy * kSub;
    edges[e].b = dx * (cy - fy[i]) - dy * (half - fx[i]) - (topLeft ? 0 : 1);
    edges[e].bStep = dx * kSub;
    if (edges[e].a != 0) {
      // x = -b / a on the first row, then -bStep / a more each row.
      const double a = static_cast<double>(edges[e].a);
      const double x0 = -static_cast<double>(edges[e].b) / a;
      edges[e].x = static_cast<int64_t>(edges[e].a > 0 ? std::ceil(x0) : std::floor(x0));
      edges[e].xStep = std::llround(-static_cast<double>(edges[e].bStep) / a);
    }
  }

  // Attribute planes from the unsnapped corners.
  const double e1x = px[1] - px[0], e1y = py[1] - py[0], e2x = px[2] - px[0], e2y = py[2] - py[0];
  const double det = e1x * e2y - e2x * e1y;
  if (det == 0) return;
  auto plane = [&](double f0, double f1, double f2) {
    return Plane{f0, ((f1 - f0) * e2y - (f2 - f0) * e1y) / det,
                 ((f2 - f0) * e1x - (f1 - f0) * e2x) / det};
  };
  auto at = [&](const Plane& p, double x, double y) {
    return p.f0 + p.dx * (x - px[0]) + p.dy * (y - py[0]);
  };

  const Color32 c0 = va.color;
  const bool uniform = c0 == vb.color && c0 == vc.color;
  Shade shade;
  SpanState st;
  Plane s, t, col[4];
  if (texture) {
    shade = !uniform                            ? Shade::kTextureGradient
            : c0 == Color32{255, 255, 255, 255} ? Shade::kTexture
                                                : Shade::kTextureTint;
    st.texels = texture->pixels;
    st.texW = texture->width;
    st.texH = texture->height;
    s = plane(va.u * texture->width, vb.u * texture->width, vc.u * texture->width);
    t = plane(va.v * texture->height, vb.v * texture->height, vc.v * texture->height);
    st.ds = std::llround(s.dx * kFix);
    st.dt = std::llround(t.dx * kFix);
  } else {
    shade = uniform ? Shade::kSolid : Shade::kGradient;
  }
  if (uniform) {
    if (c0.a == 0) return;
    st.tint[0] = c0.r;
    st.tint[1] = c0.g;
    st.tint[2] = c0.b;
    st.tint[3] = c0.a;
    st.solid = PackArgb(c0);
  } else {
    const Color32* cs[3] = {&va.color, &vb.color, &vc.color};
    for (int k = 0; k < 4; ++k) {
      auto ch = [k](const Color32* c) {
        return static_cast<double>(k == 0 ? c->r : k == 1 ? c->g : k == 2 ? c->b : c->a);
      };
      col[k] = plane(ch(cs[0]), ch(cs[1]), ch(cs[2]));
      st.dcol[k] = static_cast<int32_t>(std::llround(col[k].dx * kFix));
    }
  }

  const RasterSimd level = Level().load(std::memory_order_relaxed);
  const BlendRuns runs = RunsFor(level);
  for (int64_t y = rowFirst; y <= rowLast; ++y) {
    int64_t lo = colFirst, hi = colLast;
    for (Edge& e : edges) {
      if (e.a > 0) {
        e.x = FirstInside(e.a, e.b, e.x);
        lo = std::max(lo, e.x);
      } else if (e.a < 0) {
        e.x = LastInside(e.a, e.b, e.x);
        hi = std::min(hi, e.x);
      } else if (e.b < 0) {
        hi = lo - 1;
      }
      e.b += e.bStep;
      e.x += e.xStep;
    }
    if (lo > hi) continue;
    // Values start from the row's pixel 0 and step from there, so a pixel's value does not
    // depend on where a clip rectangle or band starts its span.
    const double sy = static_cast<double>(y) + 0.5;
    uint32_t* row = target.pixels + y * target.stride;
    if (texture) {
      const int64_t s0 = FloorToFix(at(s, 0.5, sy)), t0 = FloorToFix(at(t, 0.5, sy));
      if (texture->rowSpans && st.dt == 0 && !VisibleRun(*texture, s0, t0, st.ds, lo, hi))
        continue;
      st.s = s0 + st.ds * lo;
      st.t = t0 + st.dt * lo;
    }
    if (!uniform)
      for (int k = 0; k < 4; ++k)
        st.col[k] = static_cast<int32_t>(FloorToFix(at(col[k], 0.5, sy)) + st.dcol[k] * lo);
    const int x0 = static_cast<int>(lo), x1 = static_cast<int>(hi) + 1;
    if (y + kPrefetchRows <= rowLast) Prefetch(target, texture ? &st : nullptr, s, t, px[0], py[0], y, lo, hi);
    switch (shade) {
      case Shade::kTexture:
        DrawSpan<Shade::kTexture>(level, runs, row, x0, x1, st);
        break;
      case Shade::kTextureTint:
        DrawSpan<Shade::kTextureTint>(level, runs, row, x0, x1, st);
        break;
      case Shade::kTextureGradient:
        DrawSpan<Shade::kTextureGradient>(level, runs, row, x0, x1, st);
        break;
      case Shade::kSolid:
        DrawSpan<Shade::kSolid>(level, runs, row, x0, x1, st);
        break;
      case Shade::kGradient:
        DrawSpan<Shade::kGradient>(level, runs, row, x0, x1, st);
        break;
    }
  }
}

void RasterItems(const RasterTarget& target, std::span<const RasterItem> items, RasterPool& pool) {
  const int y0 = std::max(target.clipY0, 0), y1 = std::min(target.clipY1, target.height);
  if (items.empty() || y0 >= y1) return;
  // Bands under 32 rows cost more in per-triangle setup than they save.
  const int bands = std::clamp(std::min(pool.threads(), (y1 - y0) / 32), 1, 64);
  const int rows = (y1 - y0 + bands - 1) / bands;
  pool.Run(bands, [&](int band) {
    RasterTarget part = target;
    part.clipY0 = y0 + band * rows;
    part.clipY1 = std::min(y1, part.clipY0 + rows);
    for (const RasterItem& item : items)
      RasterTriangle(part, item.texture.pixels ? &item.texture : nullptr, item.corners[0],
                     item.corners[1], item.corners[2]);
  });
}

void RasterItems(const RasterTarget& target, std::span<const RasterItem> items, int threads) {
  RasterPool pool(threads);
  RasterItems(target, items, pool);
}

namespace {

// The pixels a triangle can touch (pixel centres inside its corners' box), or an empty box for
// one that draws nothing (non-finite corners).
RasterArea Reach(const RasterItem& item) {
  float x0 = item.corners[0].x, x1 = x0, y0 = item.corners[0].y, y1 = y0;
  for (const RasterVertex& v : item.corners) {
    if (!std::isfinite(v.x) || !std::isfinite(v.y)) return {};
    x0 = std::min(x0, v.x);
    x1 = std::max(x1, v.x);
    y0 = std::min(y0, v.y);
    y1 = std::max(y1, v.y);
  }
  auto px = [](float f) { return static_cast<int>(std::clamp(f, -kLimit, kLimit)); };
  // A pixel of slack all round covers the 1/16 pixel snapping of the corners.
  return {px(std::floor(x0)) - 1, px(std::floor(y0)) - 1, px(std::ceil(x1)) + 1,
          px(std::ceil(y1)) + 1};
}

bool Overlap(const RasterArea& a, const RasterArea& b) {
  return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

}  // namespace

void RasterItemsIn(const RasterTarget& target, std::span<const RasterItem> items,
                   std::span<const RasterArea> areas, RasterPool& pool) {
  const RasterArea clip{std::max(target.clipX0, 0), std::max(target.clipY0, 0),
                        std::min(target.clipX1, target.width),
                        std::min(target.clipY1, target.height)};
  std::vector<RasterArea> parts;
  for (const RasterArea& a : areas) {
    const RasterArea c{std::max(a.x0, clip.x0), std::max(a.y0, clip.y0), std::min(a.x1, clip.x1),
                       std::min(a.y1, clip.y1)};
    if (c.x0 < c.x1 && c.y0 < c.y1) parts.push_back(c);
  }
  if (items.empty() || parts.empty()) return;
  std::vector<RasterArea> reach(items.size());
  int y0 = parts[0].y0, y1 = parts[0].y1;
  int64_t pixels = 0;
  for (const RasterArea& a : parts) {
    y0 = std::min(y0, a.y0);
    y1 = std::max(y1, a.y1);
    pixels += int64_t{a.x1 - a.x0} * (a.y1 - a.y0);
  }
  for (size_t i = 0; i < items.size(); ++i) reach[i] = Reach(items[i]);
  // Bands of the rows the areas span; under about 32 full rows of pixels a band costs more in
  // per-triangle setup than it saves.
  const int64_t fullRows = pixels / std::max(1, clip.x1 - clip.x0);
  const int bands = static_cast<int>(std::clamp<int64_t>(
      std::min<int64_t>(pool.threads(), std::min<int64_t>(fullRows, y1 - y0) / 32), 1, 64));
  const int rows = (y1 - y0 + bands - 1) / bands;
  pool.Run(bands, [&](int band) {
    const int b0 = y0 + band * rows, b1 = std::min(y1, b0 + rows);
    RasterTarget part = target;
    for (const RasterArea& a : parts) {
      const RasterArea cut{a.x0, std::max(a.y0, b0), a.x1, std::min(a.y1, b1)};
      if (cut.y0 >= cut.y1) continue;
      part.clipX0 = cut.x0;
      part.clipY0 = cut.y0;
      part.clipX1 = cut.x1;
      part.clipY1 = cut.y1;
      for (size_t i = 0; i < items.size(); ++i) {
        if (!Overlap(reach[i], cut)) continue;
        const RasterItem& item = items[i];
        RasterTriangle(part, item.texture.pixels ? &item.texture : nullptr, item.corners[0],
                       item.corners[1], item.corners[2]);
      }
    }
  });
}

RasterSimd CurrentRasterSimd() { return Level().load(); }

bool SetRasterSimd(RasterSimd level) {
  if (!Supported(level)) return false;
  Level().store(level);
  return true;
}

}  // namespace cw
