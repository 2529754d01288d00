#include "engine/gfx/graphics.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/gfx/shader.h"
#include "engine/log/log.h"
#include "engine/platform/process_state.h"

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__ARM_NEON)
#include <arm_neon.h>
#endif

namespace cw {
namespace {

// ---- shading
// -------------------------------------------------------------------------------------

struct Shade {
  ShaderKind kind = ShaderKind::kPaint;
  Color color{1, 1, 1, 1};
  float alpha = 1, factorA = 1, cutoff = 0;
  int src = kBlendOne, dst = kBlendZero;
  const Texture* main = nullptr;
  const Texture* source = nullptr;
  const Texture* render = nullptr;
  const Texture* mask = nullptr;
};

int ReadFactor(const Material& m, const char* name, int fallback) {
  if (!m.HasFloat(name)) return fallback;
  const long f = std::lround(m.GetFloat(name));
  if (f == kBlendZero || f == kBlendOne || f == kBlendSrcAlpha || f == kBlendOneMinusSrcAlpha)
    return static_cast<int>(f);
  Log::Error("Graphics: material \"" + m.name() + "\" has unsupported " + name + " " +
             std::to_string(f) + "; using " + std::to_string(fallback));
  return fallback;
}

// The material's shading for a draw whose "_MainTex" is `main`.
Shade MakeShade(const Material* m, const Texture* main) {
  Shade s;
  s.main = main;
  if (!m) return s;
  if (m->shader()) s.kind = m->shader()->kind();
  s.color = m->GetColor("_Color", {1, 1, 1, 1});
  s.alpha = m->GetFloat("_Alpha", 1);
  s.factorA = m->GetFloat("_FactorA", 1);
  s.cutoff = m->GetFloat("_Cutoff", 0);
  s.src = ReadFactor(*m, "_BlendSrc", kBlendOne);
  s.dst = ReadFactor(*m, "_BlendDst", kBlendZero);
  s.source = m->GetTexture("_SourceTex");
  s.render = m->GetTexture("_RenderTex");
  s.mask = m->GetTexture("_MaskTex");
  return s;
}

constexpr Color32 kWhite32{255, 255, 255, 255};

// floor(t * size) clamped to the texture; truncation equals floor here because negatives clamp to
// 0.
inline int TexelIndex(float t, int size) {
  const float x = t * static_cast<float>(size);
  if (!(x > 0)) return 0;
  if (x >= static_cast<float>(size)) return size - 1;
  return static_cast<int>(x);
}

// TexelIndex((p + i + 0.5f - origin) * inv, size) for the `count` pixels from p, into out; true
// when they run one texel per pixel. Branch-free so the compiler can vectorise it: it runs twice
// per stamp over every covered column and row.
inline bool TexelRun(int p, int count, float origin, float inv, int size, int* out) {
  const float sf = static_cast<float>(size), top = static_cast<float>(size - 1);
  for (int i = 0; i < count; ++i) {
    const float x = (static_cast<float>(p + i) + 0.5f - origin) * inv * sf;
    out[i] = static_cast<int>(x > 0 ? (x >= sf ? top : x) : 0.f);
  }
  int steps = 0;
  for (int i = 1; i < count; ++i) steps += out[i] == out[i - 1] + 1;
  return steps == count - 1;
}

// Nearest texel at (u, v), v from the bottom; `missing` when there is no texture.
inline Color32 Sample(const Texture* t, float u, float v, Color32 missing) {
  if (!t || t->width() <= 0 || t->height() <= 0 || t->rawData().empty()) return missing;
  const uint8_t* p = t->row(TexelIndex(v, t->height())) + 4 * TexelIndex(u, t->width());
  return {p[0], p[1], p[2], p[3]};
}

inline Color Mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Fragment colour, or false when the fragment is discarded.
bool Fragment(const Shade& s, float u, float v, const Color* vertexColor, Color& c) {
  switch (s.kind) {
    case ShaderKind::kPaint:
      if (vertexColor) {
        c = Mul(ToColor(Sample(s.main, u, v, kWhite32)), *vertexColor);
      } else {
        c = Mul(ToColor(Sample(s.main, u, v, kWhite32)), {s.color.r, s.color.g, s.color.b, 1});
      }
      c.r *= s.factorA;
      c.g *= s.factorA;
      c.b *= s.factorA;
      c.a *= s.alpha;
      break;
    case ShaderKind::kMerge:
      c = Mul(ToColor(Sample(s.main, u, v, kWhite32)), s.color);
      c.a *= s.alpha * (Sample(s.mask, u, v, kWhite32).a / 255.f);
      break;
    case ShaderKind::kScribble: {
      const float r =
          Sample(s.render, u, v, {}).a / 255.f * (Sample(s.mask, u, v, kWhite32).a / 255.f);
      const Color src = ToColor(Sample(s.source, u, v, {}));
      if (s.main) {
        const Color m = ToColor(Sample(s.main, u, v, kWhite32));
        c = {m.r + (src.r - m.r) * r, m.g + (src.g - m.g) * r, m.b + (src.b - m.b) * r,
             m.a + (src.a - m.a) * r};
      } else {
        c = {src.r, src.g, src.b, src.a * r};
      }
      c.r *= s.color.r;
      c.g *= s.color.g;
      c.b *= s.color.b;
      c.a *= s.alpha;
      break;
    }
  }
  return !(c.a < s.cutoff);
}

inline unsigned Div255(unsigned x) {
  x += 128;
  return (x + (x >> 8)) >> 8;
}

inline unsigned Factor8(int factor, unsigned a8) {
  switch (factor) {
    case kBlendZero:
      return 0;
    case kBlendSrcAlpha:
      return a8;
    case kBlendOneMinusSrcAlpha:
      return 255 - a8;
    default:
      return 255;
  }
}

// Every blend of these factors is dst' = min(255, S + dst * F / 255) per channel, where S (the
// source times its factor) and F (the destination factor) depend on the fragment alone. A discarded
// fragment is S = 0, F = 255. Precomputing S and F per pen texel leaves one multiply per channel.
inline void ToSF(const Color& c, int src, int dst, uint8_t* s4, uint8_t* f4) {
  const Color32 c8 = ToColor32(c);
  const unsigned sf = Factor8(src, c8.a), df = Factor8(dst, c8.a);
  s4[0] = static_cast<uint8_t>(Div255(c8.r * sf));
  s4[1] = static_cast<uint8_t>(Div255(c8.g * sf));
  s4[2] = static_cast<uint8_t>(Div255(c8.b * sf));
  s4[3] = static_cast<uint8_t>(Div255(c8.a * sf));
  f4[0] = f4[1] = f4[2] = f4[3] = static_cast<uint8_t>(df);
}

inline void Discarded(uint8_t* s4, uint8_t* f4) {
  s4[0] = s4[1] = s4[2] = s4[3] = 0;
  f4[0] = f4[1] = f4[2] = f4[3] = 255;
}

// The stamp loop: rows of the pen map one to one onto rows of the target.
struct SpanRows {
  uint8_t* dst;      // first covered pixel of the first covered row
  ptrdiff_t stride;  // bytes from one target row to the next
  int rows;
  const uint8_t* s;  // shaded pen at texel (col0, row0)
  const uint8_t* f;
  ptrdiff_t penStride;
  const int* first;  // per pen row, from row0
  const int* last;
  int col0, n;  // texel column of the first covered pixel, covered pixels per row
};

// round(d * f / 255) exactly: with t = d * f + 128, (t + (t >> 8)) >> 8 == (t * 257) >> 16, and the
// latter is one high-half multiply (what the vector paths use).
inline uint8_t BlendByte(uint8_t d, uint8_t s, uint8_t f) {
  const uint16_t t = static_cast<uint16_t>(d * f + 128);
  const uint8_t v8 = static_cast<uint8_t>((static_cast<uint32_t>(t) * 257u) >> 16);
  const uint8_t o = static_cast<uint8_t>(s + v8);
  return o < v8 ? 255 : o;  // saturating add
}

// Pixels [start, start + blocks * kWidth) of a row go in whole vector blocks, then the pixels up to
// tailEnd one by one. Texels outside the row's [first, last) blend to exactly what is there, so a
// block may run over them, as long as it stays inside the n covered pixels; a pixel is never
// blended twice.
struct RowPlan {
  int start, blocks, tailEnd;
};

template <int kWidth>
inline bool PlanRow(const SpanRows& j, int r, RowPlan& p) {
  const int a = std::max(j.first[r] - j.col0, 0);
  const int b = std::min(j.last[r] - j.col0, j.n);
  if (a >= b) return false;
  const int blocks = (b - a + kWidth - 1) / kWidth;
  if (blocks * kWidth <= j.n) {
    // Slide the blocks left where they would run past the end of the covered pixels.
    p.start = std::min(a, j.n - blocks * kWidth);
    p.blocks = blocks;
    p.tailEnd = p.start + blocks * kWidth;
  } else {
    p.start = a;
    p.blocks = (j.n - a) / kWidth;
    p.tailEnd = b;
  }
  return true;
}

inline void BlendTail(uint8_t* d, const uint8_t* s, const uint8_t* f, int pixels) {
  for (int i = 0; i < 4 * pixels; ++i) d[i] = BlendByte(d[i], s[i], f[i]);
}

// Portable loop (a fallback, and the reference the vector loops are tested against): bytes in,
// bytes out, vectorised by the compiler. Spans of one constant fragment (the polygon fill) repeat
// its four bytes.
void BlendConstGeneric(uint8_t* __restrict d, const uint8_t* s4, const uint8_t* f4, int pixels) {
  uint8_t s[32], f[32];
  for (int i = 0; i < 32; ++i) {
    s[i] = s4[i & 3];
    f[i] = f4[i & 3];
  }
  int i = 0;
  for (; i + 8 <= pixels; i += 8, d += 32)
    for (int k = 0; k < 32; ++k) d[k] = BlendByte(d[k], s[k], f[k]);
  BlendTail(d, s, f, pixels - i);
}

void BlendRowsGeneric(const SpanRows& j) {
  for (int r = 0; r < j.rows; ++r) {
    RowPlan p;
    if (!PlanRow<8>(j, r, p)) continue;
    uint8_t* __restrict d = j.dst + r * j.stride + 4 * p.start;
    const uint8_t* __restrict s = j.s + r * j.penStride + 4 * p.start;
    const uint8_t* __restrict f = j.f + r * j.penStride + 4 * p.start;
    const int m = 4 * (p.tailEnd - p.start);
    for (int i = 0; i < m; ++i) d[i] = BlendByte(d[i], s[i], f[i]);
  }
}

#if defined(__x86_64__)
// Four pixels in 16-bit lanes: sat(s + mulhi(d * f + 128, 257)).
inline __m128i Blend4Sse2(__m128i d, __m128i s, __m128i f) {
  const __m128i z = _mm_setzero_si128(), k128 = _mm_set1_epi16(128), k257 = _mm_set1_epi16(257);
  __m128i lo = _mm_mullo_epi16(_mm_unpacklo_epi8(d, z), _mm_unpacklo_epi8(f, z));
  __m128i hi = _mm_mullo_epi16(_mm_unpackhi_epi8(d, z), _mm_unpackhi_epi8(f, z));
  lo = _mm_mulhi_epu16(_mm_add_epi16(lo, k128), k257);
  hi = _mm_mulhi_epu16(_mm_add_epi16(hi, k128), k257);
  return _mm_adds_epu8(_mm_packus_epi16(lo, hi), s);
}

void BlendConstSse2(uint8_t* d, const uint8_t* s4, const uint8_t* f4, int pixels) {
  uint32_t sw, fw;
  std::memcpy(&sw, s4, 4);
  std::memcpy(&fw, f4, 4);
  const __m128i s = _mm_set1_epi32(static_cast<int>(sw)), f = _mm_set1_epi32(static_cast<int>(fw));
  int i = 0;
  for (; i + 4 <= pixels; i += 4, d += 16)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d),
                     Blend4Sse2(_mm_loadu_si128(reinterpret_cast<const __m128i*>(d)), s, f));
  uint8_t sb[16], fb[16];
  _mm_storeu_si128(reinterpret_cast<__m128i*>(sb), s);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(fb), f);
  BlendTail(d, sb, fb, pixels - i);
}

void BlendRowsSse2(const SpanRows& j) {
  for (int r = 0; r < j.rows; ++r) {
    RowPlan p;
    if (!PlanRow<4>(j, r, p)) continue;
    uint8_t* d = j.dst + r * j.stride + 4 * p.start;
    const uint8_t* s = j.s + r * j.penStride + 4 * p.start;
    const uint8_t* f = j.f + r * j.penStride + 4 * p.start;
    for (int k = 0; k < p.blocks; ++k, d += 16, s += 16, f += 16) {
      const __m128i v = Blend4Sse2(_mm_loadu_si128(reinterpret_cast<const __m128i*>(d)),
                                   _mm_loadu_si128(reinterpret_cast<const __m128i*>(s)),
                                   _mm_loadu_si128(reinterpret_cast<const __m128i*>(f)));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d), v);
    }
    BlendTail(d, s, f, p.tailEnd - p.start - 4 * p.blocks);
  }
}

__attribute__((target("avx2"))) void BlendConstAvx2(uint8_t* d, const uint8_t* s4,
                                                     const uint8_t* f4, int pixels) {
  uint32_t sw, fw;
  std::memcpy(&sw, s4, 4);
  std::memcpy(&fw, f4, 4);
  const __m256i z = _mm256_setzero_si256(), k128 = _mm256_set1_epi16(128),
                k257 = _mm256_set1_epi16(257);
  const __m256i sv = _mm256_set1_epi32(static_cast<int>(sw));
  const __m256i fv = _mm256_set1_epi32(static_cast<int>(fw));
  const __m256i flo = _mm256_unpacklo_epi8(fv, z), fhi = _mm256_unpackhi_epi8(fv, z);
  int i = 0;
  for (; i + 8 <= pixels; i += 8, d += 32) {
    const __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d));
    __m256i lo = _mm256_mullo_epi16(_mm256_unpacklo_epi8(dv, z), flo);
    __m256i hi = _mm256_mullo_epi16(_mm256_unpackhi_epi8(dv, z), fhi);
    lo = _mm256_mulhi_epu16(_mm256_add_epi16(lo, k128), k257);
    hi = _mm256_mulhi_epu16(_mm256_add_epi16(hi, k128), k257);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d),
                        _mm256_adds_epu8(_mm256_packus_epi16(lo, hi), sv));
  }
  if (i + 4 <= pixels) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d),
                     Blend4Sse2(_mm_loadu_si128(reinterpret_cast<const __m128i*>(d)),
                                _mm256_castsi256_si128(sv), _mm256_castsi256_si128(fv)));
    i += 4;
    d += 16;
  }
  uint8_t sb[16], fb[16];
  for (int k = 0; k < 16; ++k) {
    sb[k] = s4[k & 3];
    fb[k] = f4[k & 3];
  }
  BlendTail(d, sb, fb, pixels - i);
}

// Eight pixels per block; unpack and pack stay within 128-bit lanes, so the byte order survives.
__attribute__((target("avx2"))) void BlendRowsAvx2(const SpanRows& j) {
  const __m256i z = _mm256_setzero_si256(), k128 = _mm256_set1_epi16(128),
                k257 = _mm256_set1_epi16(257);
  for (int r = 0; r < j.rows; ++r) {
    RowPlan p;
    if (!PlanRow<8>(j, r, p)) continue;
    uint8_t* d = j.dst + r * j.stride + 4 * p.start;
    const uint8_t* s = j.s + r * j.penStride + 4 * p.start;
    const uint8_t* f = j.f + r * j.penStride + 4 * p.start;
#pragma GCC unroll 8
    for (int k = 0; k < p.blocks; ++k, d += 32, s += 32, f += 32) {
      const __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d));
      const __m256i fv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(f));
      __m256i lo = _mm256_mullo_epi16(_mm256_unpacklo_epi8(dv, z), _mm256_unpacklo_epi8(fv, z));
      __m256i hi = _mm256_mullo_epi16(_mm256_unpackhi_epi8(dv, z), _mm256_unpackhi_epi8(fv, z));
      lo = _mm256_mulhi_epu16(_mm256_add_epi16(lo, k128), k257);
      hi = _mm256_mulhi_epu16(_mm256_add_epi16(hi, k128), k257);
      const __m256i v = _mm256_adds_epu8(_mm256_packus_epi16(lo, hi),
                                         _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s)));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), v);
    }
    BlendTail(d, s, f, p.tailEnd - p.start - 8 * p.blocks);
  }
}
#endif

#if defined(__ARM_NEON)
// Four pixels: the byte products in 16-bit lanes, then x + ((x + 128) >> 8) and a rounding
// narrow, which is (t + (t >> 8)) >> 8 for t = x + 128 (BlendByte's division), then a saturating
// add of the source.
inline uint8x16_t Blend4Neon(uint8x16_t d, uint8x16_t s, uint8x16_t f) {
  uint16x8_t lo = vmull_u8(vget_low_u8(d), vget_low_u8(f));
  uint16x8_t hi = vmull_high_u8(d, f);
  lo = vrsraq_n_u16(lo, lo, 8);
  hi = vrsraq_n_u16(hi, hi, 8);
  return vqaddq_u8(vcombine_u8(vrshrn_n_u16(lo, 8), vrshrn_n_u16(hi, 8)), s);
}

void BlendRowsNeon(const SpanRows& j) {
  for (int r = 0; r < j.rows; ++r) {
    RowPlan p;
    if (!PlanRow<4>(j, r, p)) continue;
    uint8_t* d = j.dst + r * j.stride + 4 * p.start;
    const uint8_t* s = j.s + r * j.penStride + 4 * p.start;
    const uint8_t* f = j.f + r * j.penStride + 4 * p.start;
#pragma GCC unroll 4
    for (int k = 0; k < p.blocks; ++k, d += 16, s += 16, f += 16)
      vst1q_u8(d, Blend4Neon(vld1q_u8(d), vld1q_u8(s), vld1q_u8(f)));
    BlendTail(d, s, f, p.tailEnd - p.start - 4 * p.blocks);
  }
}
#endif

using BlendFn = void (*)(const SpanRows&);
// d[i] = blend of the fragment (s4, f4) over d[i] for `pixels` pixels.
using BlendConstFn = void (*)(uint8_t* d, const uint8_t* s4, const uint8_t* f4, int pixels);

struct BlendLoops {
  BlendFn rows;
  BlendConstFn constant;
  const char* name;  // what StampLoop() reports
};

// The stamp loops this build has, widest first; the first the CPU runs is the default.
// "CW_GFX_BLEND" picks one by name, so that the tests can check each loop on one machine, and a
// benchmark can time what an ARM phone gets. The constant-fragment loop of NEON builds is the
// generic one, which the compiler turns into NEON code.
struct BlendLevel {
  const char* name;
  BlendLoops loops;
  bool (*runs)();
};

bool Always() { return true; }
#if defined(__x86_64__)
bool HasAvx2() { return __builtin_cpu_supports("avx2"); }
#endif

constexpr BlendLevel kBlendLevels[] = {
#if defined(__x86_64__)
    {"avx2", {BlendRowsAvx2, BlendConstAvx2, "avx2"}, HasAvx2},
    {"sse2", {BlendRowsSse2, BlendConstSse2, "sse2"}, Always},
#elif defined(__ARM_NEON)
    {"neon", {BlendRowsNeon, BlendConstGeneric, "neon"}, Always},  // in every AArch64 CPU
#endif
    {"generic", {BlendRowsGeneric, BlendConstGeneric, "generic"}, Always},
};

// Every name a build of this engine knows, so that a misspelt one is told from one that this
// build (another CPU family) lacks. A name that cannot be honoured is an error line, and
// StampLoop() reports the loop actually used, so a test that names a loop can tell it did not get it.
constexpr const char* kBlendNames[] = {"avx2", "sse2", "neon", "generic"};

BlendLoops PickBlend() {
  const char* env = std::getenv("CW_GFX_BLEND");
  const std::string want = env ? env : "";
  const BlendLevel* widest = nullptr;
  for (const BlendLevel& level : kBlendLevels)
    if (!widest && level.runs()) widest = &level;
  if (want.empty()) return widest->loops;
  for (const BlendLevel& level : kBlendLevels) {
    if (want != level.name) continue;
    if (level.runs()) return level.loops;
    Log::Error("Graphics: CW_GFX_BLEND " + want + " but the CPU cannot run it; using " +
               widest->name);
    return widest->loops;
  }
  bool known = false;
  for (const char* name : kBlendNames) known = known || want == name;
  Log::Error("Graphics: " + std::string(known ? "this build has no" : "unknown") +
             " CW_GFX_BLEND \"" + want + "\"; using " + widest->name);
  return widest->loops;
}

struct Blend {
  BlendLoops loops = PickBlend();
};
BlendLoops& Loops() { return ProcessState::Get<Blend>("Graphics blend loops").loops; }

// One dispatch per stamp.
void BlendRows(const SpanRows& j) { Loops().rows(j); }

inline void BlendPixel(uint8_t* d, const uint8_t* s, const uint8_t* f) {
  for (int i = 0; i < 4; ++i) {
    const unsigned o = s[i] + Div255(d[i] * f[i]);
    d[i] = static_cast<uint8_t>(o > 255u ? 255u : o);
  }
}

// ---- shaded pen cache
// ----------------------------------------------------------------------------

struct ShadedPen {
  uint64_t texSerial = 0, texVersion = 0, matSerial = 0, matVersion = 0;
  bool hasMaterial = false;
  int width = 0, height = 0;
  std::vector<uint8_t> s, f;
  // Per texel row, the texels [first, last) that change anything; a round pen skips its corners.
  std::vector<int> first, last;
};

// ---- context
// --------------------------------------------------------------------------------------

struct SavedState {
  Handle<RenderTexture> target;
  float projW = 0, projH = 0;
};

struct Context {
  Handle<RenderTexture> target;
  float projW = 0, projH = 0;  // 0: the target's own size
  std::vector<SavedState> stack;
  std::array<ShadedPen, 4> pens;
  size_t nextPen = 0;
  std::vector<int> cols;  // scratch: texel column of each covered pixel
  std::vector<int> rows;  // scratch: texel row of each covered row
  bool spanFill = true;   // flat triangle lists as spans (false: one triangle at a time)
  bool partial = true;    // see SetPartialDraws
  std::vector<int16_t> coverDiff;  // scratch of the span fill, all zero between draws
  std::vector<int> rowLo, rowHi;
  std::vector<uint32_t> indices;
};

Context& Ctx() { return ProcessState::Get<Context>("Graphics"); }

// The cached shaded pen for drawing `tex` through `mat`, or nullptr.
const ShadedPen* FindShadedPen(const Texture* tex, const Material* mat) {
  for (const ShadedPen& p : Ctx().pens) {
    if (p.width > 0 && p.texSerial == tex->serial() && p.texVersion == tex->version() &&
        p.hasMaterial == (mat != nullptr) &&
        (!mat || (p.matSerial == mat->serial() && p.matVersion == mat->version())) &&
        p.width == tex->width() && p.height == tex->height())
      return &p;
  }
  return nullptr;
}

// Shades every texel of `shade.main` once; `key` is the texture the cache entry is filed under (the
// drawn texture, even when a snapshot of it was shaded).
const ShadedPen& BuildShadedPen(const Shade& shade, const Texture* key, const Material* mat) {
  Context& c = Ctx();
  ShadedPen& p = c.pens[c.nextPen];
  c.nextPen = (c.nextPen + 1) % c.pens.size();
  p.texSerial = key->serial();
  p.texVersion = key->version();
  p.hasMaterial = mat != nullptr;
  p.matSerial = mat ? mat->serial() : 0;
  p.matVersion = mat ? mat->version() : 0;
  p.width = shade.main->width();
  p.height = shade.main->height();
  const size_t n = static_cast<size_t>(p.width) * p.height * 4;
  p.s.resize(n);
  p.f.resize(n);
  p.first.assign(p.height, 0);
  p.last.assign(p.height, 0);
  const float tw = static_cast<float>(p.width), th = static_cast<float>(p.height);
  for (int y = 0; y < p.height; ++y) {
    int first = p.width, last = 0;
    for (int x = 0; x < p.width; ++x) {
      const size_t i = (static_cast<size_t>(y) * p.width + x) * 4;
      Color col;
      // The texel centre samples exactly this texel, as every fragment mapped to it does.
      if (Fragment(shade, (x + 0.5f) / tw, (y + 0.5f) / th, nullptr, col))
        ToSF(col, shade.src, shade.dst, &p.s[i], &p.f[i]);
      else
        Discarded(&p.s[i], &p.f[i]);
      const bool noop = (p.s[i] | p.s[i + 1] | p.s[i + 2] | p.s[i + 3]) == 0 &&
                        (p.f[i] & p.f[i + 1] & p.f[i + 2] & p.f[i + 3]) == 255;
      if (!noop) {
        first = std::min(first, x);
        last = x + 1;
      }
    }
    p.first[y] = first;
    p.last[y] = last;
  }
  return p;
}

RenderTexture* ActiveOrError(const char* what) {
  RenderTexture* t = Ctx().target.get();
  if (!t || t->released() || t->rawData().empty()) {
    Log::Error(std::string("Graphics: ") + what + " with no active render texture");
    return nullptr;
  }
  return t;
}

// Scale from projection units to target pixels.
void ProjectionScale(const RenderTexture& t, float& sx, float& sy) {
  const Context& c = Ctx();
  sx = c.projW > 0 ? t.width() / c.projW : 1.f;
  sy = c.projH > 0 ? t.height() / c.projH : 1.f;
}

// A texture that is also the target is read from a snapshot, so the draw sees the old pixels.
const Texture* Snapshot(const Texture* t, const RenderTexture* target,
                        std::shared_ptr<Texture>& keep) {
  if (t != target || !t) return t;
  keep = Texture::Create("snapshot", t->width(), t->height());
  auto dst = keep->mutableRawData();
  std::memcpy(dst.data(), t->rawData().data(), dst.size());
  return keep.get();
}

struct P {
  float x, y;
};

// The edge function of p -> q at (x, y); one definition for both fills, so they round alike.
// For a fixed y it is monotonic in x (each float step is), which the span fill relies on.
inline float Edge(P p, P q, float x, float y) {
  return (q.x - p.x) * (y - p.y) - (q.y - p.y) * (x - p.x);
}

// Top-left rule (y down, positive area): an edge owns its pixel centres when it is a top edge
// (horizontal, running right to left here) or a left edge (running down... i.e. dy > 0).
inline bool Owns(P p, P q) { return (q.y > p.y) || (q.y == p.y && q.x < p.x); }

void Triangle(RenderTexture& t, const Shade& shade, const GfxVertex& a0, const GfxVertex& b0,
              const GfxVertex& c0, float sx, float sy) {
  P a{a0.position.x * sx, a0.position.y * sy}, b{b0.position.x * sx, b0.position.y * sy},
      c{c0.position.x * sx, c0.position.y * sy};
  const GfxVertex* va = &a0;
  const GfxVertex* vb = &b0;
  const GfxVertex* vc = &c0;
  const auto edge = Edge;
  float area = edge(a, b, c.x, c.y);
  if (!(std::fabs(area) > 0)) return;
  if (area < 0) {
    std::swap(b, c);
    std::swap(vb, vc);
    area = -area;
  }
  const bool ownA = Owns(b, c), ownB = Owns(c, a), ownC = Owns(a, b);
  const int W = t.width(), H = t.height();
  int x0 = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
  int x1 = std::min(W - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
  int y0 = std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
  int y1 = std::min(H - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
  if (x0 > x1 || y0 > y1) return;
  const bool constUv = va->uv == vb->uv && vb->uv == vc->uv;
  const bool constCol = va->color == vb->color && vb->color == vc->color;
  uint8_t cs[4] = {}, cf[4] = {};
  bool constFrag = false;
  if (constUv && constCol) {
    Color col;
    if (Fragment(shade, va->uv.x, va->uv.y, &va->color, col))
      ToSF(col, shade.src, shade.dst, cs, cf);
    else
      Discarded(cs, cf);
    constFrag = true;
  }
  for (int py = y0; py <= y1; ++py) {
    const float cy = py + 0.5f;
    uint8_t* row = t.mutableRow(H - 1 - py);
    for (int px = x0; px <= x1; ++px) {
      const float cx = px + 0.5f;
      const float wa = edge(b, c, cx, cy), wb = edge(c, a, cx, cy), wc = edge(a, b, cx, cy);
      if (wa < 0 || wb < 0 || wc < 0) continue;
      if ((wa == 0 && !ownA) || (wb == 0 && !ownB) || (wc == 0 && !ownC)) continue;
      uint8_t* d = row + 4 * px;
      if (constFrag) {
        BlendPixel(d, cs, cf);
        continue;
      }
      const float la = wa / area, lb = wb / area, lc = wc / area;
      const float u = va->uv.x * la + vb->uv.x * lb + vc->uv.x * lc;
      const float v = va->uv.y * la + vb->uv.y * lb + vc->uv.y * lc;
      const Color vcol{va->color.r * la + vb->color.r * lb + vc->color.r * lc,
                       va->color.g * la + vb->color.g * lb + vc->color.g * lc,
                       va->color.b * la + vb->color.b * lb + vc->color.b * lc,
                       va->color.a * la + vb->color.a * lb + vc->color.a * lc};
      Color col;
      uint8_t s4[4], f4[4];
      if (Fragment(shade, u, v, &vcol, col))
        ToSF(col, shade.src, shade.dst, s4, f4);
      else
        Discarded(s4, f4);
      BlendPixel(d, s4, f4);
    }
  }
  t.MarkDirty({x0, H - 1 - y1, x1 - x0 + 1, y1 - y0 + 1});
}

// ---- flat polygons as spans
// ---------------------------------------------------------------------
// A triangle list whose every fragment is the same (one colour, one texture coordinate: the
// brushes' bands) is drawn row by row: each triangle's covered pixel centres on a row form one
// run (the edge functions are monotonic along the row), the runs are summed into a count per
// pixel, and each run of equal count is blended with the stamp loop's vector code. A pixel under
// k triangles gets the fragment's blend k times, as the per-triangle loop gives it, so both draw
// the same bits; blends that a second time leaves alone are applied once.

struct FillEdge {
  P p, q;
  bool own;
  // Where the edge crosses a row: x = p.x + slope * (row centre - p.y), in exact arithmetic.
  double slope = 0;
  // Pixel centres closer than this to the crossing may test either way in float, so they get the
  // exact test; farther ones are inside or outside by the side they are on.
  double tol = 0;
};

struct FillTri {
  FillEdge e[3];
  int x0, x1, y0, y1;  // bounding box on the target, as the per-triangle loop clips it
};

// The triangle as Triangle() sets it up; false when that draws nothing.
struct FillScratch {
  std::vector<FillTri> tris;
};

bool SetUpFill(P a, P b, P c, int W, int H, FillTri& out) {
  float area = Edge(a, b, c.x, c.y);
  if (!(std::fabs(area) > 0)) return false;
  if (area < 0) std::swap(b, c);
  out.e[0] = {b, c, Owns(b, c)};
  out.e[1] = {c, a, Owns(c, a)};
  out.e[2] = {a, b, Owns(a, b)};
  // Edge() rounds each of its five steps by at most half an ulp (2^-24 relative); its terms are
  // at most |dx| x height and |dy| x width of the triangle, so its error is below 4 ulp of their
  // sum. The exact function changes by |dy| per pixel along the row: divided by that, twice over.
  const double w = std::max({a.x, b.x, c.x}) - std::min({a.x, b.x, c.x}) + 2.0;
  const double h = std::max({a.y, b.y, c.y}) - std::min({a.y, b.y, c.y}) + 2.0;
  for (FillEdge& e : out.e) {
    const double dx = static_cast<double>(e.q.x) - e.p.x, dy = static_cast<double>(e.q.y) - e.p.y;
    if (dy == 0) continue;
    e.slope = dx / dy;
    e.tol = 0x1p-21 * (std::fabs(dx) * h + std::fabs(dy) * w) / std::fabs(dy) + 1e-6;
  }
  out.x0 = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
  out.x1 = std::min(W - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
  out.y0 = std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
  out.y1 = std::min(H - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
  return out.x0 <= out.x1 && out.y0 <= out.y1;
}

// The per-triangle loop's test of one edge at pixel px of the row whose centre is cy.
inline bool Inside(const FillEdge& e, int px, float cy) {
  const float w = Edge(e.p, e.q, px + 0.5f, cy);
  return w > 0 || (w == 0 && e.own);
}

// Narrows [lo, hi] to the pixels of the row that are inside the edge: a run that starts (edge
// function rising along the row) or ends (falling) where the edge crosses. The crossing is
// computed in double; only when a pixel centre lies within the float error of it does the exact
// test settle which side it is on.
inline void ClipRun(const FillEdge& e, float cy, int x0, int x1, int& lo, int& hi) {
  if (e.tol == 0) {  // horizontal: the whole row or none of it
    if (!Inside(e, x0, cy)) hi = lo - 1;
    return;
  }
  // The pixel whose centre is on the crossing, fractionally; clamped just outside the box, which
  // starts at 0, so truncation after adding 8 is floor (std::floor is a library call on x86-64).
  const double est =
      std::clamp(e.p.x + e.slope * (static_cast<double>(cy) - e.p.y) - 0.5, x0 - 2.0, x1 + 2.0);
  const int below = static_cast<int>(est + 8.0) - 8;
  if (e.q.y < e.p.y) {  // rising: inside from the crossing on
    int x = below + (below < est ? 1 : 0);
    if (!(x - est > e.tol && est - (x - 1) > e.tol)) {
      while (x <= x1 && !Inside(e, x, cy)) ++x;
      while (x > x0 && Inside(e, x - 1, cy)) --x;
    }
    lo = std::max(lo, x);
  } else {  // falling: inside up to the crossing
    int x = below;
    if (!(est - x > e.tol && (x + 1) - est > e.tol)) {
      while (x >= x0 && !Inside(e, x, cy)) --x;
      while (x < x1 && Inside(e, x + 1, cy)) ++x;
    }
    hi = std::min(hi, x);
  }
}

// True when blending (s4, f4) twice gives what blending it once does, for every byte.
bool BlendSettles(const uint8_t* s4, const uint8_t* f4) {
  for (int c = 0; c < 4; ++c)
    for (int d = 0; d < 256; ++d) {
      const uint8_t once = BlendByte(static_cast<uint8_t>(d), s4[c], f4[c]);
      if (BlendByte(once, s4[c], f4[c]) != once) return false;
    }
  return true;
}

// Draws the triangles (index triples into v, all with one fragment) as spans. Returns false,
// drawing nothing, when a vertex is too far out for the run estimates (the caller then draws
// triangle by triangle).
bool FillFlat(RenderTexture& t, const Shade& shade, std::span<const GfxVertex> v,
              std::span<const uint32_t> idx, float sx, float sy) {
  const int W = t.width(), H = t.height();
  // Scratch, like the context's (drawing is main-thread only).
  std::vector<FillTri>& tris = ProcessState::Get<FillScratch>("Graphics span fill").tris;
  tris.clear();
  int X0 = W, X1 = -1, Y0 = H, Y1 = -1;
  for (size_t i = 0; i + 2 < idx.size(); i += 3) {
    P c[3];
    for (int k = 0; k < 3; ++k) {
      c[k] = {v[idx[i + k]].position.x * sx, v[idx[i + k]].position.y * sy};
      if (!(std::fabs(c[k].x) < 1e7f) || !(std::fabs(c[k].y) < 1e7f)) return false;
    }
    FillTri ft;
    if (!SetUpFill(c[0], c[1], c[2], W, H, ft)) continue;
    tris.push_back(ft);
    X0 = std::min(X0, ft.x0);
    X1 = std::max(X1, ft.x1);
    Y0 = std::min(Y0, ft.y0);
    Y1 = std::max(Y1, ft.y1);
  }
  if (tris.empty()) return true;
  t.MarkDirty({X0, H - 1 - Y1, X1 - X0 + 1, Y1 - Y0 + 1});

  uint8_t cs[4], cf[4];
  Color col;
  if (Fragment(shade, v[idx[0]].uv.x, v[idx[0]].uv.y, &v[idx[0]].color, col))
    ToSF(col, shade.src, shade.dst, cs, cf);
  else
    Discarded(cs, cf);
  if ((cs[0] | cs[1] | cs[2] | cs[3]) == 0 && (cf[0] & cf[1] & cf[2] & cf[3]) == 255)
    return true;  // a fragment that changes nothing
  const bool once = BlendSettles(cs, cf);

  Context& ctx = Ctx();
  const int width = X1 - X0 + 2, rows = Y1 - Y0 + 1;
  const size_t cells = static_cast<size_t>(width) * rows;
  if (ctx.coverDiff.size() < cells) ctx.coverDiff.resize(cells, 0);
  ctx.rowLo.assign(rows, W);
  ctx.rowHi.assign(rows, -1);
  int16_t* diff = ctx.coverDiff.data();
  for (const FillTri& ft : tris) {
    for (int py = ft.y0; py <= ft.y1; ++py) {
      const float cy = py + 0.5f;
      int lo = ft.x0, hi = ft.x1;
      for (const FillEdge& e : ft.e) {
        ClipRun(e, cy, ft.x0, ft.x1, lo, hi);
        if (lo > hi) break;
      }
      if (lo > hi) continue;
      const int r = py - Y0;
      int16_t* d = diff + static_cast<size_t>(r) * width;
      ++d[lo - X0];
      --d[hi + 1 - X0];
      ctx.rowLo[r] = std::min(ctx.rowLo[r], lo);
      ctx.rowHi[r] = std::max(ctx.rowHi[r], hi);
    }
  }
  const BlendConstFn blend = Loops().constant;
  for (int r = 0; r < rows; ++r) {
    const int lo = ctx.rowLo[r], hi = ctx.rowHi[r];
    if (lo > hi) continue;
    int16_t* d = diff + static_cast<size_t>(r) * width - X0;
    uint8_t* row = t.mutableRow(H - 1 - (Y0 + r));
    // Runs of equal count (with a blend that settles, of any count above 0: one run where
    // triangles overlap).
    int count = 0, level = 0, runStart = lo;
    for (int x = lo; x <= hi + 1; ++x) {
      count += d[x];
      d[x] = 0;
      const int next = once ? (count > 0) : count;
      if (next != level) {
        for (int k = 0; k < level; ++k) blend(row + 4 * runStart, cs, cf, x - runStart);
        level = next;
        runStart = x;
      }
    }
  }
  return true;
}

// Triangles (index triples into v) in order through `shade`: as spans when they share one
// fragment, else one by one.
void DrawIndexed(RenderTexture& t, const Shade& shade, std::span<const GfxVertex> v,
                 std::span<const uint32_t> idx, float sx, float sy) {
  if (idx.size() < 3) return;
  bool flat = Ctx().spanFill;
  for (size_t i = 1; flat && i < idx.size(); ++i)
    flat = v[idx[i]].uv == v[idx[0]].uv && v[idx[i]].color == v[idx[0]].color;
  if (flat && FillFlat(t, shade, v, idx, sx, sy)) return;
  for (size_t i = 0; i + 2 < idx.size(); i += 3)
    Triangle(t, shade, v[idx[i]], v[idx[i + 1]], v[idx[i + 2]], sx, sy);
}

// The shading of a triangle draw, with textures that are the target read from snapshots.
Shade TriangleShade(const Material* material, RenderTexture* t, std::shared_ptr<Texture>* keep) {
  Shade shade = MakeShade(material, material ? material->mainTexture() : nullptr);
  shade.main = Snapshot(shade.main, t, keep[0]);
  shade.source = Snapshot(shade.source, t, keep[1]);
  shade.render = Snapshot(shade.render, t, keep[2]);
  shade.mask = Snapshot(shade.mask, t, keep[3]);
  return shade;
}

// True when a byte colour read as a fragment and blended one / zero comes back unchanged, for every
// byte value (then a fragment that is the pixel itself rewrites it as it was).
bool BytesRoundTrip() {
  static const bool same = [] {
    for (int b = 0; b < 256; ++b) {
      const Color32 c{static_cast<uint8_t>(b), static_cast<uint8_t>(b), static_cast<uint8_t>(b),
                      static_cast<uint8_t>(b)};
      uint8_t s4[4], f4[4];
      ToSF(ToColor(c), kBlendOne, kBlendZero, s4, f4);
      uint8_t d[4] = {0, 0, 0, 0};
      BlendPixel(d, s4, f4);
      if (d[0] != b || d[3] != b) return false;
    }
    return true;
  }();
  return same;
}

// Whether a scribble draw of `texture` into `target` leaves every pixel whose paint ("_RenderTex")
// is empty as it was: the picture drawn is the target itself, untinted, blended one / zero. Such a
// pixel's fragment is the pixel (or is discarded).
bool KeepsUnpainted(const Shade& s, const Texture* texture, const RenderTexture* target) {
  return s.kind == ShaderKind::kScribble && texture == target && s.color.r == 1.f &&
         s.color.g == 1.f && s.color.b == 1.f && s.alpha == 1.f && s.src == kBlendOne &&
         s.dst == kBlendZero && BytesRoundTrip();
}

// Narrows [lo, hi) to the pixels whose texel of an `size`-texel axis, sampled at
// (p + 0.5 - origin) * inv as the draw loop does, falls in [t0, t1). The texel grows with p, so
// they form one run. Empty (lo == hi) when none do.
void NarrowToTexels(int& lo, int& hi, float origin, float inv, int size, int t0, int t1) {
  int a = lo, b = hi;
  while (a < b && TexelIndex((a + 0.5f - origin) * inv, size) < t0) ++a;
  while (b > a && TexelIndex((b - 1 + 0.5f - origin) * inv, size) >= t1) --b;
  lo = a;
  hi = b;
}

// True when pixel p of [lo, hi) samples texel p of a `size`-texel axis (the draw maps the target
// onto itself one to one there).
bool MapsOneToOne(int lo, int hi, float origin, float inv, int size) {
  for (int p = lo; p < hi; ++p)
    if (TexelIndex((p + 0.5f - origin) * inv, size) != p) return false;
  return true;
}

}  // namespace

namespace Graphics {

void SetActive(RenderTexture* target) { Ctx().target = Handle<RenderTexture>(target); }

RenderTexture* active() { return Ctx().target.get(); }

void PushState() {
  Context& c = Ctx();
  c.stack.push_back({c.target, c.projW, c.projH});
}

void PopState() {
  Context& c = Ctx();
  if (c.stack.empty()) {
    Log::Error("Graphics: PopState without a matching PushState");
    return;
  }
  c.target = c.stack.back().target;
  c.projW = c.stack.back().projW;
  c.projH = c.stack.back().projH;
  c.stack.pop_back();
}

void LoadPixelProjection(float width, float height) {
  Context& c = Ctx();
  c.projW = width;
  c.projH = height;
}

namespace {

// Shades and blends every pixel of columns [x0, x1) and rows [y0, y1) of `t`; the rect maps
// u = (x + 0.5 - xa) * invW and v = (y + 0.5 - ylo) * invH.
void ShadeRect(RenderTexture& t, const Shade& shade, float xa, float invW, float ylo, float invH, int x0,
               int x1, int y0, int y1) {
  uint8_t* base = t.mutableRawData().data();
  const size_t stride = static_cast<size_t>(t.width()) * 4;
  for (int r = y0; r < y1; ++r) {
    const float v = (r + 0.5f - ylo) * invH;
    uint8_t* d = base + r * stride;
    for (int x = x0; x < x1; ++x) {
      const float u = (x + 0.5f - xa) * invW;
      Color col;
      uint8_t s4[4], f4[4];
      if (Fragment(shade, u, v, nullptr, col))
        ToSF(col, shade.src, shade.dst, s4, f4);
      else
        Discarded(s4, f4);
      BlendPixel(d + 4 * x, s4, f4);
    }
  }
}

}  // namespace

void DrawTexture(const Rect& rect, const Texture* texture, const Material* material) {
  RenderTexture* t = ActiveOrError("DrawTexture");
  if (!t) return;
  if (!texture || texture->rawData().empty()) {
    Log::Error("Graphics: DrawTexture without a texture");
    return;
  }
  if (!(rect.width > 0) || !(rect.height > 0)) return;
  float sx, sy;
  ProjectionScale(*t, sx, sy);
  const int W = t->width(), H = t->height();
  const float xa = rect.x * sx, xb = (rect.x + rect.width) * sx;
  // Storage rows run from the bottom: the rect's top edge is the highest row.
  const float ylo = H - (rect.y + rect.height) * sy, yhi = H - rect.y * sy;
  const int px0 = std::max(0, static_cast<int>(std::ceil(xa - 0.5f)));
  const int px1 = std::min(W, static_cast<int>(std::ceil(xb - 0.5f)));
  const int r0 = std::max(0, static_cast<int>(std::ceil(ylo - 0.5f)));
  const int r1 = std::min(H, static_cast<int>(std::ceil(yhi - 0.5f)));
  if (px1 <= px0 || r1 <= r0) return;

  const int n = px1 - px0;
  const float invW = 1.f / (xb - xa), invH = 1.f / (yhi - ylo);
  std::shared_ptr<Texture> keep[4];
  const ShadedPen* pen = FindShadedPen(texture, material);
  Shade shade;
  if (!pen && Ctx().partial) {
    shade = MakeShade(material, texture);
    if (KeepsUnpainted(shade, texture, t) && MapsOneToOne(px0, px1, xa, invW, W) &&
        MapsOneToOne(r0, r1, ylo, invH, H)) {
      // Each pixel reads only itself, before it is written: no snapshot. Where the paint is
      // empty it would be written back as it is, so only what the paint covers is drawn.
      if (!shade.render) return;  // no paint anywhere
      if (shade.render != t) {
        int c0 = px0, c1 = px1, q0 = r0, q1 = r1;
        const auto* paint = dynamic_cast<const RenderTexture*>(shade.render);
        if (paint && paint->uniformColor() && paint->uniformColor()->a == 0) {
          const PixelRect c = paint->contentRect();
          if (c.empty()) return;
          NarrowToTexels(c0, c1, xa, invW, paint->width(), c.x, c.x + c.width);
          NarrowToTexels(q0, q1, ylo, invH, paint->height(), c.y, c.y + c.height);
          if (c0 >= c1 || q0 >= q1) return;
        }
        shade.source = Snapshot(shade.source, t, keep[1]);
        shade.mask = Snapshot(shade.mask, t, keep[3]);
        ShadeRect(*t, shade, xa, invW, ylo, invH, c0, c1, q0, q1);
        t->MarkDirty({c0, q0, c1 - c0, q1 - q0});
        return;
      }
    }
  }
  if (!pen) {
    shade = MakeShade(material, Snapshot(texture, t, keep[0]));
    if (shade.kind == ShaderKind::kPaint || (shade.kind == ShaderKind::kMerge && !shade.mask))
      pen = &BuildShadedPen(shade, texture, material);
  }
  if (pen) {
    uint8_t* base = t->mutableRawData().data();
    const size_t stride = static_cast<size_t>(W) * 4;
    std::vector<int>& cols = Ctx().cols;
    cols.resize(n);
    std::vector<int>& trs = Ctx().rows;
    trs.resize(r1 - r0);
    const bool colsRun = TexelRun(px0, n, xa, invW, pen->width, cols.data());
    const bool rowsRun = TexelRun(r0, r1 - r0, ylo, invH, pen->height, trs.data());
    const bool contiguous = colsRun && rowsRun;
    const ptrdiff_t penStride = static_cast<ptrdiff_t>(pen->width) * 4;
    if (contiguous) {
      const int tr0 = trs[0];
      BlendRows({base + r0 * stride + 4 * static_cast<size_t>(px0), static_cast<ptrdiff_t>(stride),
                 r1 - r0, pen->s.data() + tr0 * penStride + 4 * cols[0],
                 pen->f.data() + tr0 * penStride + 4 * cols[0], penStride, pen->first.data() + tr0,
                 pen->last.data() + tr0, cols[0], n});
    } else {
      for (int r = r0; r < r1; ++r) {
        uint8_t* d = base + r * stride + 4 * static_cast<size_t>(px0);
        const uint8_t* ps = pen->s.data() + trs[r - r0] * penStride;
        const uint8_t* pf = pen->f.data() + trs[r - r0] * penStride;
        for (int i = 0; i < n; ++i) BlendPixel(d + 4 * i, ps + 4 * cols[i], pf + 4 * cols[i]);
      }
    }
  } else {
    shade.source = Snapshot(shade.source, t, keep[1]);
    shade.render = Snapshot(shade.render, t, keep[2]);
    shade.mask = Snapshot(shade.mask, t, keep[3]);
    ShadeRect(*t, shade, xa, invW, ylo, invH, px0, px0 + n, r0, r1);
  }
  t->MarkDirty({px0, r0, n, r1 - r0});
}

// The triangle draws, `what` naming the caller in error lines.
void DrawIndexedAs(const char* what, std::span<const GfxVertex> v,
                   std::span<const uint32_t> indices, const Material* material);

void DrawTriangleStrip(std::span<const GfxVertex> v, const Material* material) {
  std::vector<uint32_t>& idx = Ctx().indices;
  idx.clear();
  for (uint32_t i = 0; i + 2 < v.size(); ++i) idx.insert(idx.end(), {i, i + 1, i + 2});
  DrawIndexedAs("DrawTriangleStrip", v, idx, material);
}

void DrawQuads(std::span<const GfxVertex> v, const Material* material) {
  std::vector<uint32_t>& idx = Ctx().indices;
  idx.clear();
  for (uint32_t i = 0; i + 3 < v.size(); i += 4)
    idx.insert(idx.end(), {i, i + 1, i + 2, i, i + 2, i + 3});
  DrawIndexedAs("DrawQuads", v, idx, material);
}

void DrawTriangles(std::span<const GfxVertex> v, std::span<const uint32_t> indices,
                   const Material* material) {
  DrawIndexedAs("DrawTriangles", v, indices, material);
}

void DrawIndexedAs(const char* what, std::span<const GfxVertex> v,
                   std::span<const uint32_t> indices, const Material* material) {
  RenderTexture* t = ActiveOrError(what);
  if (!t) return;
  const size_t n = indices.size() - indices.size() % 3;
  for (size_t i = 0; i < n; ++i)
    if (indices[i] >= v.size()) {
      Log::Error(std::string("Graphics: ") + what + " index " + std::to_string(indices[i]) +
                 " past the " + std::to_string(v.size()) + " vertices; nothing drawn");
      return;
    }
  float sx, sy;
  ProjectionScale(*t, sx, sy);
  std::shared_ptr<Texture> keep[4];
  const Shade shade = TriangleShade(material, t, keep);
  // Every pixel write goes through mutableRow / mutableRawData, which bump the version: a draw
  // that covers no pixel leaves it, so the renderer does not send the whole texture again.
  DrawIndexed(*t, shade, v, indices.first(n), sx, sy);
}

void SetSpanFill(bool on) { Ctx().spanFill = on; }

void SetPartialDraws(bool on) { Ctx().partial = on; }

bool partialDraws() { return Ctx().partial; }

void UsePortableLoops() { Loops() = {BlendRowsGeneric, BlendConstGeneric, "generic"}; }

const char* StampLoop() { return Loops().name; }

void Clear(Color color) {
  RenderTexture* t = ActiveOrError("Clear");
  if (!t) return;
  t->Clear(ToColor32(color), /*whole=*/!Ctx().partial);
}

void Blit(const Texture* source, RenderTexture* target, const Material* material) {
  if (!source || !target || source->rawData().empty() || target->rawData().empty()) {
    Log::Error("Graphics: Blit needs a source texture and a target render texture");
    return;
  }
  if (!material && source->width() == target->width() && source->height() == target->height()) {
    if (source != target) {
      auto dst = target->mutableRawData();
      std::memcpy(dst.data(), source->rawData().data(), dst.size());
    }
    target->MarkAllDirty();
    return;
  }
  PushState();
  SetActive(target);
  LoadPixelProjection(static_cast<float>(target->width()), static_cast<float>(target->height()));
  DrawTexture({0, 0, static_cast<float>(target->width()), static_cast<float>(target->height())},
              source, material);
  PopState();
}

}  // namespace Graphics
}  // namespace cw
