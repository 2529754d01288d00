#include "engine/render/renderer.h"

#include <new>

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/camera.h"
#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/gfx/render_texture.h"
#include "engine/log/log.h"
#include "engine/platform/files.h"
#include "engine/platform/platform.h"
#include "engine/platform/process_state.h"
#include "engine/render/span_raster.h"
#include "engine/render/world_pass.h"

namespace cw {

namespace {
struct Current {
  Renderer* renderer = nullptr;
};
Current& C() { return ProcessState::Get<Current>("Renderer"); }

Uint8 Byte(float v) { return static_cast<Uint8>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); }
}  // namespace

Renderer* Renderer::current() { return C().renderer; }

std::unique_ptr<Renderer> Renderer::CreateHeadless(int width, int height, SoftwareRaster raster) {
  if (width < 1 || height < 1) {
    Log::Error("Renderer: refused headless size " + std::to_string(width) + "x" +
               std::to_string(height));
    return nullptr;
  }
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) {
    Log::Error(std::string("Renderer: cannot make the offscreen surface: ") + SDL_GetError());
    return nullptr;
  }
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
  if (!r) {
    Log::Error(std::string("Renderer: cannot make the software renderer: ") + SDL_GetError());
    SDL_FreeSurface(surface);
    return nullptr;
  }
  std::unique_ptr<Renderer> out(new Renderer());
  out->ownsRenderer_ = true;
  out->raster_ = raster;
  if (!out->Init(r, surface)) return nullptr;
  return out;
}

std::unique_ptr<Renderer> Renderer::CreateForWindow(SDL_Renderer* renderer) {
  if (!renderer) {
    Log::Error("Renderer: no SDL renderer to draw with");
    return nullptr;
  }
  std::unique_ptr<Renderer> out(new Renderer());
  // SDL's software triangles distort big quads and can crash inside SDL on them (a 1000x600
  // sprite does); on the software renderer the frame is ours, shown through one texture.
  SDL_RendererInfo info{};
  out->windowSpans_ =
      SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  // And where the platform says the GPU path is no faster (a browser's WebGL is often software).
  if (Platform::DrawOwnFrame()) out->windowSpans_ = true;
  if (!out->Init(renderer, nullptr)) return nullptr;
  return out;
}

bool Renderer::Init(SDL_Renderer* renderer, SDL_Surface* surface) {
  renderer_ = renderer;
  surface_ = surface;
  headless_ = surface != nullptr;
  if (surface) {
    outputW_ = surface->w;
    outputH_ = surface->h;
  } else {
    SDL_GetRendererOutputSize(renderer, &outputW_, &outputH_);
  }
  // SDL letterboxes the logical 1920x1080 screen into the output and scales geometry with it.
  SDL_RenderSetLogicalSize(renderer_, kLogicalWidth, kLogicalHeight);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  previous_ = C().renderer;
  C().renderer = this;
  AddWorldPass(CollectWorld);
  return true;
}

Renderer::~Renderer() {
  for (auto& [_, t] : textures_)
    if (t.sdl) SDL_DestroyTexture(t.sdl);
  if (frameTexture_) SDL_DestroyTexture(frameTexture_);
  if (ownsRenderer_ && renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
  if (C().renderer == this) C().renderer = previous_;
}

void Renderer::Attach(Engine& engine) {
  engine.SetRenderHook([this] { Render(); });
}

int Renderer::AddWorldPass(Pass pass) {
  passes_.push_back({nextPassId_, false, std::move(pass)});
  return nextPassId_++;
}

int Renderer::AddOverlayPass(Pass pass) {
  passes_.push_back({nextPassId_, true, std::move(pass)});
  return nextPassId_++;
}

void Renderer::RemovePass(int id) {
  std::erase_if(passes_, [id](const PassEntry& p) { return p.id == id; });
}

Vec2 Renderer::WorldToLogical(const Camera& camera, Vec2 world) {
  const Vec3 s = camera.WorldToScreenPoint({world.x, world.y, 0});
  return {s.x, s.y};
}

Renderer::CachedTexture* Renderer::Upload(const Texture* texture) {
  // A picture too big for the memory left (its pixels decoded now, or the renderer's copy) is one
  // line and is not drawn; the frame and the game go on.
  try {
    return UploadPixels(texture);
  } catch (const std::bad_alloc&) {
    textures_.erase(texture->serial());
    Log::ErrorOnce("Renderer: no memory for the " + std::to_string(texture->width()) + "x" +
                   std::to_string(texture->height()) + " picture \"" + texture->name() + "\"; it is not drawn");
    return nullptr;
  }
}

Renderer::CachedTexture* Renderer::UploadPixels(const Texture* constTexture) {
  // The renderer is the one consumer of a render texture's dirty rectangle.
  auto* texture = const_cast<Texture*>(constTexture);
  const int w = texture->width(), h = texture->height();
  if (w < 1 || h < 1 || texture->rawData().size() < static_cast<size_t>(w) * h * 4) return nullptr;
  auto* rt = dynamic_cast<RenderTexture*>(texture);
  if (rt && rt->released()) return nullptr;
  CachedTexture& c = textures_[texture->serial()];
  c.lastFrame = frame_;
  const bool made = spans() ? !c.spans.empty() : c.sdl != nullptr;
  const bool fresh = !made || c.width != w || c.height != h || !c.texture;
  if (fresh) {
    if (spans()) {
      c.spans.assign(static_cast<size_t>(w) * h, 0);
    } else {
      if (c.sdl) SDL_DestroyTexture(c.sdl);
      c.sdl =
          SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, w, h);
      if (!c.sdl) {
        Log::Error("Renderer: cannot make a " + std::to_string(w) + "x" + std::to_string(h) +
                   " texture for \"" + texture->name() + "\": " + SDL_GetError());
        textures_.erase(texture->serial());
        return nullptr;
      }
      SDL_SetTextureBlendMode(c.sdl, SDL_BLENDMODE_BLEND);
      // The software renderer samples the nearest texel (its linear path stretches through a
      // temporary).
      SDL_SetTextureScaleMode(c.sdl, headless() || texture->filterMode() == FilterMode::kPoint
                                         ? SDL_ScaleModeNearest
                                         : SDL_ScaleModeLinear);
    }
    c.texture = texture;
    c.width = w;
    c.height = h;
  }
  if (!fresh && c.version == texture->version()) return &c;
  // Rows go up as stored (bottom row first); texture coordinates use v = 0 for the bottom row, so
  // no flip is needed on either side.
  const uint8_t* pixels = texture->rawData().data();
  const int pitch = w * 4;
  PixelRect dirty = rt ? rt->TakeDirtyRect() : PixelRect{};
  // A change the dirty rectangle does not describe (a plain texture, a clear): send it all.
  if (fresh || dirty.empty()) dirty = {0, 0, w, h};
  if (spans()) {
    if (c.rowSpans.size() != static_cast<size_t>(h) * 2) dirty = {0, 0, w, h};
    const bool whole = dirty == PixelRect{0, 0, w, h};
    if (whole) c.rowSpans.assign(static_cast<size_t>(h) * 2, 0);
    const int a = dirty.x, b = dirty.x + dirty.width;
    for (int y = dirty.y; y < dirty.y + dirty.height; ++y) {
      const uint8_t* in = pixels + static_cast<size_t>(y) * pitch + dirty.x * 4;
      uint32_t* out = c.spans.data() + static_cast<size_t>(y) * w + dirty.x;
      for (int x = 0; x < dirty.width; ++x, in += 4)
        out[x] = PackArgb({in[0], in[1], in[2], in[3]});
      // The row's visible columns: those found among the sent ones, and of the old span what
      // lies outside them (unchanged there; where it was wider than the texels, it stays so).
      int first = 0, last = dirty.width - 1;
      while (first <= last && out[first] >> 24 == 0) ++first;
      while (last >= first && out[last] >> 24 == 0) --last;
      int32_t* span = c.rowSpans.data() + 2 * static_cast<size_t>(y);
      int lo = first <= last ? a + first : w, hi = first <= last ? a + last : -1;
      if (!whole && span[0] <= span[1]) {
        if (span[0] < a) lo = std::min(lo, span[0]), hi = std::max(hi, std::min(span[1], a - 1));
        if (span[1] >= b) lo = std::min(lo, std::max(span[0], b)), hi = std::max(hi, span[1]);
      }
      span[0] = lo, span[1] = hi;
    }
  } else {
    const SDL_Rect r{dirty.x, dirty.y, dirty.width, dirty.height};
    SDL_UpdateTexture(c.sdl, &r, pixels + static_cast<size_t>(dirty.y) * pitch + dirty.x * 4,
                      pitch);
  }
  stats_.uploadedBytes += static_cast<int64_t>(dirty.width) * dirty.height * 4;
  ++stats_.uploadedTextures;
  c.version = texture->version();
  c.uploaded = dirty;
  c.uploadFrame = frame_;
  return &c;
}

namespace {
// World units to logical pixels (bottom-left origin) through the camera, as the GPU path does.
Vec2 ToLogical(Vec2 p, bool world, const Camera* camera) {
  if (!world) return p;
  const float upp = camera->UnitsPerPixel();
  const Vec3 c = camera->transform().position();
  return {(p.x - c.x) / upp + Screen::width() * 0.5f, (p.y - c.y) / upp + Screen::height() * 0.5f};
}
}  // namespace

void Renderer::Flush(const DrawList& list, const std::vector<const DrawItem*>& order, bool world,
                     const Camera* camera) {
  const auto& verts = list.vertices();
  const auto& idx = list.indices();
  size_t i = 0;
  while (i < order.size()) {
    // Consecutive items on the same texture go in one call.
    const Texture* tex = order[i]->texture;
    const CachedTexture* cached = tex ? Upload(tex) : nullptr;
    SDL_Texture* sdlTex = cached ? cached->sdl : nullptr;
    sdlVertices_.clear();
    sdlIndices_.clear();
    size_t j = i;
    for (; j < order.size() && order[j]->texture == tex; ++j) {
      const DrawItem& item = *order[j];
      const int base = static_cast<int>(sdlVertices_.size());
      for (uint32_t k = 0; k < item.vertexCount; ++k) {
        const DrawVertex& v = verts[item.firstVertex + k];
        const Vec2 p = ToLogical(v.position, world, camera);
        // SDL's y runs down from the top.
        sdlVertices_.push_back({{p.x, kLogicalHeight - p.y},
                                {v.color.r, v.color.g, v.color.b, v.color.a},
                                {v.uv.x, v.uv.y}});
      }
      for (uint32_t k = 0; k < item.indexCount; ++k)
        sdlIndices_.push_back(base + idx[item.firstIndex + k]);
    }
    if (tex && !sdlTex) {
      i = j;  // a texture that cannot be shown (released, empty) draws nothing
      continue;
    }
    if (SDL_RenderGeometry(renderer_, sdlTex, sdlVertices_.data(),
                           static_cast<int>(sdlVertices_.size()), sdlIndices_.data(),
                           static_cast<int>(sdlIndices_.size())) != 0) {
      if (!geometryFailureReported_)
        Log::Error(std::string("Renderer: SDL_RenderGeometry failed: ") + SDL_GetError());
      geometryFailureReported_ = true;
    }
    ++stats_.drawCalls;
    i = j;
  }
}

namespace {
// Where SDL puts the logical screen on the surface: its viewport in output pixels and its scale.
struct Letterbox {
  float x = 0, y = 0, scaleX = 1, scaleY = 1;
  SDL_Rect clip{};
};
Letterbox LetterboxOf(const SDL_Surface* surface) {
  // As SDL_RenderSetLogicalSize places it: scaled to fit, centred, bars on the long sides.
  Letterbox out;
  const int w = surface->w, h = surface->h;
  const double want = static_cast<double>(kLogicalWidth) / kLogicalHeight,
               real = static_cast<double>(w) / h;
  SDL_Rect view{0, 0, w, h};
  float scale;
  if (std::abs(want - real) < 0.0001) {
    scale = static_cast<float>(w) / kLogicalWidth;
  } else if (want > real) {
    scale = static_cast<float>(w) / kLogicalWidth;
    view.h = static_cast<int>(std::floor(kLogicalHeight * scale));
    view.y = (h - view.h) / 2;
  } else {
    scale = static_cast<float>(h) / kLogicalHeight;
    view.w = static_cast<int>(std::floor(kLogicalWidth * scale));
    view.x = (w - view.w) / 2;
  }
  out.x = static_cast<float>(view.x);
  out.y = static_cast<float>(view.y);
  out.scaleX = out.scaleY = scale;
  out.clip = view;
  return out;
}
}  // namespace

void Renderer::ClearSpans(Color32 background) {
  const Letterbox box = LetterboxOf(surface_);
  if (box.clip.w != surface_->w || box.clip.h != surface_->h)  // letterbox bars
    SDL_FillRect(surface_, nullptr, SDL_MapRGBA(surface_->format, 0, 0, 0, 255));
  SDL_FillRect(surface_, &box.clip,
               SDL_MapRGBA(surface_->format, background.r, background.g, background.b, 255));
}

bool Renderer::FirstQuadCoversScreen(CachedTexture* texture) {
  opaqueCover_ = {};
  if (spanItems_.size() < 2) return false;
  const RasterItem& a = spanItems_[0];
  const RasterItem& b = spanItems_[1];
  // Every pixel it writes must be opaque: "over" then ignores what was there.
  const Color32 c = a.corners[0].color;
  for (const RasterItem* t : {&a, &b})
    for (const RasterVertex& v : t->corners)
      if (v.color != c) return false;
  if (c.a != 255) return false;
  if (texture) {
    if (texture->opaqueVersion != texture->version) {
      texture->opaque = std::all_of(texture->spans.begin(), texture->spans.end(),
                                    [](uint32_t p) { return p >> 24 == 255; });
      texture->opaqueVersion = texture->version;
    }
    if (!texture->opaque) return false;
  }
  // Two triangles on the corners of one axis-aligned rectangle, each leaving out one of two
  // opposite corners: with the fill rule they cover every pixel centre inside it once.
  float x0 = a.corners[0].x, x1 = x0, y0 = a.corners[0].y, y1 = y0;
  for (const RasterItem* t : {&a, &b})
    for (const RasterVertex& v : t->corners) {
      x0 = std::min(x0, v.x);
      x1 = std::max(x1, v.x);
      y0 = std::min(y0, v.y);
      y1 = std::max(y1, v.y);
    }
  auto corner = [&](const RasterVertex& v) {
    if ((v.x != x0 && v.x != x1) || (v.y != y0 && v.y != y1)) return -1;
    return (v.x == x1 ? 1 : 0) | (v.y == y1 ? 2 : 0);
  };
  int missing[2];
  for (int k = 0; k < 2; ++k) {
    int seen = 0;
    for (const RasterVertex& v : (k ? b : a).corners) {
      const int i = corner(v);
      if (i < 0) return false;
      seen |= 1 << i;
    }
    if (__builtin_popcount(seen) != 3) return false;
    missing[k] = __builtin_ctz(~seen & 15);
  }
  if ((missing[0] ^ missing[1]) != 3) return false;  // not opposite corners
  // Pixels whose centres lie a pixel or more inside: clear of the 1/16 pixel snapping of the
  // corners and of the fill rule on the edges.
  auto inner = [](float lo, float hi) {
    return std::array<int, 2>{static_cast<int>(std::clamp(std::ceil(lo), -1e6f, 1e6f)) + 1,
                              static_cast<int>(std::clamp(std::floor(hi), -1e6f, 1e6f)) - 1};
  };
  const auto [cx0, cx1] = inner(x0, x1);
  const auto [cy0, cy1] = inner(y0, y1);
  if (cx0 < cx1 && cy0 < cy1) opaqueCover_ = {cx0, cy0, cx1, cy1};
  const Letterbox box = LetterboxOf(surface_);
  return x0 <= box.clip.x && y0 <= box.clip.y && x1 >= box.clip.x + box.clip.w &&
         y1 >= box.clip.y + box.clip.h;
}

void Renderer::FlushSpans(const DrawList& list, const std::vector<const DrawItem*>& order,
                          bool world, const Camera* camera) {
  const Letterbox box = LetterboxOf(surface_);
  const auto& verts = list.vertices();
  const auto& idx = list.indices();
  const Texture* batch = nullptr;
  CachedTexture* cached = nullptr;
  RasterTexture source;
  bool started = false;
  for (size_t i = 0; i < order.size(); ++i) {
    const DrawItem& item = *order[i];
    // An item wholly off the screen (a panel waiting to slide in) draws nothing: it is neither
    // uploaded nor, for a picture not read yet, decoded.
    float x0 = 1e30f, x1 = -1e30f, y0 = 1e30f, y1 = -1e30f;
    for (uint32_t k = 0; k < item.vertexCount; ++k) {
      const Vec2 p = ToLogical(verts[item.firstVertex + k].position, world, camera);
      const float x = box.x + p.x * box.scaleX, y = box.y + (kLogicalHeight - p.y) * box.scaleY;
      x0 = std::min(x0, x);
      x1 = std::max(x1, x);
      y0 = std::min(y0, y);
      y1 = std::max(y1, y);
    }
    if (!(x1 >= box.clip.x && x0 <= box.clip.x + box.clip.w && y1 >= box.clip.y &&
          y0 <= box.clip.y + box.clip.h))
      continue;
    if (!started || item.texture != batch) {
      started = true;
      // One upload and one "call" per run of items on the same texture, as the SDL path batches.
      // (The cached copy stays put until the frame's triangles are drawn.)
      batch = item.texture;
      source = {};
      cached = batch ? Upload(batch) : nullptr;
      if (cached)
        source = {cached->spans.data(), cached->width, cached->height, cached->rowSpans.data()};
      if (!batch || source.pixels) ++stats_.drawCalls;
    }
    if (batch && !source.pixels) continue;  // a texture that cannot be shown draws nothing
    const bool first = spanItems_.empty();
    for (uint32_t k = 0; k + 2 < item.indexCount; k += 3) {
      spanKeys_.push_back({batch ? batch->serial() : 0, batch ? batch->version() : 0, cached});
      RasterItem& tri = spanItems_.emplace_back();
      tri.texture = source;
      for (int n = 0; n < 3; ++n) {
        const DrawVertex& v = verts[item.firstVertex + idx[item.firstIndex + k + n]];
        const Vec2 p = ToLogical(v.position, world, camera);
        tri.corners[n] = {box.x + p.x * box.scaleX, box.y + (kLogicalHeight - p.y) * box.scaleY,
                          v.uv.x, v.uv.y, v.color};
      }
    }
    if (first && item.indexCount == 6) stats_.clearSkipped = FirstQuadCoversScreen(cached);
  }
}

namespace {

using Area = std::array<int, 4>;  // x0, y0, x1, y1 (half open), output pixels

bool SameTriangle(const RasterItem& a, const RasterItem& b) {
  return a.texture.pixels == b.texture.pixels && a.texture.width == b.texture.width &&
         a.texture.height == b.texture.height &&
         std::memcmp(a.corners, b.corners, sizeof a.corners) == 0;
}

// The pixels a triangle can touch, a pixel wider all round.
Area Bounds(const RasterItem& t) {
  float x0 = t.corners[0].x, x1 = x0, y0 = t.corners[0].y, y1 = y0;
  for (const RasterVertex& v : t.corners) {
    x0 = std::min(x0, v.x);
    x1 = std::max(x1, v.x);
    y0 = std::min(y0, v.y);
    y1 = std::max(y1, v.y);
  }
  auto px = [](float f) { return static_cast<int>(std::clamp(f, -1e6f, 1e6f)); };
  return {px(std::floor(x0)) - 1, px(std::floor(y0)) - 1, px(std::ceil(x1)) + 2,
          px(std::ceil(y1)) + 2};
}

// Where a triangle shows the texels of `texels` (rows from the bottom, texture w x h): the
// affine map from texture to screen coordinates through its corners, a little wider for the
// fixed-point stepping; the whole triangle when its texture coordinates are degenerate.
Area TexelsOnScreen(const RasterItem& t, PixelRect texels, int w, int h) {
  const Area whole = Bounds(t);
  const RasterVertex &a = t.corners[0], &b = t.corners[1], &c = t.corners[2];
  const double du1 = b.u - a.u, dv1 = b.v - a.v, du2 = c.u - a.u, dv2 = c.v - a.v;
  const double det = du1 * dv2 - du2 * dv1;
  if (std::fabs(det) < 1e-12) return whole;
  double x0 = 1e18, y0 = 1e18, x1 = -1e18, y1 = -1e18;
  for (int k = 0; k < 4; ++k) {
    const double u = static_cast<double>(texels.x + (k & 1 ? texels.width : 0)) / w - a.u;
    const double v = static_cast<double>(texels.y + (k & 2 ? texels.height : 0)) / h - a.v;
    const double al = (u * dv2 - v * du2) / det, be = (du1 * v - dv1 * u) / det;
    const double x = a.x + al * (b.x - a.x) + be * (c.x - a.x);
    const double y = a.y + al * (b.y - a.y) + be * (c.y - a.y);
    x0 = std::min(x0, x);
    x1 = std::max(x1, x);
    y0 = std::min(y0, y);
    y1 = std::max(y1, y);
  }
  auto px = [](double f) { return static_cast<int>(std::clamp(f, -1e6, 1e6)); };
  return {std::max(whole[0], px(std::floor(x0)) - 2), std::max(whole[1], px(std::floor(y0)) - 2),
          std::min(whole[2], px(std::ceil(x1)) + 3), std::min(whole[3], px(std::ceil(y1)) + 3)};
}

// The damage grid's tile side in output pixels: small enough that a particle costs about its own
// size, large enough that rectangles stay few (8 timed best on the shower against 16 and 32).
constexpr int kTile = 8;

}  // namespace

Area Renderer::Reach(const RasterItem& t, const SpanKey& key) {
  const Area whole = Bounds(t);
  if (!t.texture.pixels) return whole;
  // Looked up again: the last frame's copy may have been dropped since.
  auto found = textures_.find(key.serial);
  if (found == textures_.end()) return whole;
  CachedTexture& c = found->second;
  const int w = c.width, h = c.height;
  if (c.version != key.version || c.spans.data() != t.texture.pixels || w != t.texture.width ||
      h != t.texture.height)
    return whole;
  if (c.visibleVersion != c.version) {
    // From the rows' visible columns (wider than the texels at worst, as a reach may be).
    int x0 = w, x1 = 0, y0 = h, y1 = 0;
    const bool rows = c.rowSpans.size() == static_cast<size_t>(h) * 2;
    for (int y = 0; y < h; ++y) {
      int l = 0, r = w;
      if (rows) {
        l = c.rowSpans[2 * y], r = c.rowSpans[2 * y + 1] + 1;
      } else {
        const uint32_t* row = c.spans.data() + static_cast<size_t>(y) * w;
        while (l < r && row[l] >> 24 == 0) ++l;
        while (r > l && row[r - 1] >> 24 == 0) --r;
      }
      if (l >= r) continue;
      x0 = std::min(x0, l), x1 = std::max(x1, r), y0 = std::min(y0, y), y1 = y + 1;
    }
    c.visible = x0 < x1 ? PixelRect{x0, y0, x1 - x0, y1 - y0} : PixelRect{};
    c.visibleVersion = c.version;
  }
  if (c.visible.empty()) return {0, 0, 0, 0};  // transparent throughout: draws nothing
  if (c.visible == PixelRect{0, 0, w, h}) return whole;
  // Coordinates past the texture read its edge texels, so a box touching an edge reaches on
  // past it.
  constexpr int kFar = 1 << 20;
  PixelRect r = c.visible;
  if (r.x == 0) r.x -= kFar, r.width += kFar;
  if (r.y == 0) r.y -= kFar, r.height += kFar;
  if (c.visible.x + c.visible.width == w) r.width += kFar;
  if (c.visible.y + c.visible.height == h) r.height += kFar;
  return TexelsOnScreen(t, r, w, h);
}

bool Renderer::ChangedAreas(std::vector<Area>& areas) {
  if (!lastValid_ || surface_->w != lastW_ || surface_->h != lastH_) return false;
  const Letterbox box = LetterboxOf(surface_);
  std::vector<Area> raw;
  auto add = [&](Area a) {
    a[0] = std::max(a[0], box.clip.x);
    a[1] = std::max(a[1], box.clip.y);
    a[2] = std::min(a[2], box.clip.x + box.clip.w);
    a[3] = std::min(a[3], box.clip.y + box.clip.h);
    if (a[0] < a[2] && a[1] < a[3]) raw.push_back(a);
  };
  // Walk both frames' triangles in order. Equal ones (same corners, same texture content) draw
  // the same pixels; a triangle whose texture alone changed redraws where the changed texels
  // show; runs that appear or vanish (particles, a panel) are found by looking a little ahead.
  const std::vector<RasterItem>& was = lastItems_;
  const std::vector<RasterItem>& now = spanItems_;
  auto same = [&](size_t i, size_t j) {
    return SameTriangle(was[i], now[j]) && lastKeys_[i] == spanKeys_[j];
  };
  constexpr size_t kAhead = 48;
  size_t i = 0, j = 0;
  while (i < was.size() && j < now.size()) {
    if (same(i, j)) {
      ++i, ++j;
      continue;
    }
    if (SameTriangle(was[i], now[j]) && lastKeys_[i].serial == spanKeys_[j].serial) {
      const CachedTexture* c = spanKeys_[j].cached;
      if (c && c->uploadFrame == frame_ && c->width == now[j].texture.width &&
          c->height == now[j].texture.height)
        add(TexelsOnScreen(now[j], c->uploaded, c->width, c->height));
      else
        add(Bounds(now[j]));
      ++i, ++j;
      continue;
    }
    size_t skip = 0;
    bool dropOld = false;
    for (size_t k = 1; k <= kAhead && !skip; ++k) {
      if (i + k < was.size() && same(i + k, j)) skip = k, dropOld = true;
      else if (j + k < now.size() && same(i, j + k)) skip = k;
    }
    if (skip) {
      for (size_t k = 0; k < skip; ++k)
        add(dropOld ? Reach(was[i + k], lastKeys_[i + k]) : Reach(now[j + k], spanKeys_[j + k]));
      (dropOld ? i : j) += skip;
    } else {
      add(Reach(was[i], lastKeys_[i]));
      add(Reach(now[j], spanKeys_[j]));
      ++i, ++j;
    }
    if (raw.size() > 4096) return false;
  }
  for (; i < was.size(); ++i) add(Reach(was[i], lastKeys_[i]));
  for (; j < now.size(); ++j) add(Reach(now[j], spanKeys_[j]));

  // Changed pixels are gathered on a grid of small tiles, and the tiles into rectangles (runs of
  // tiles along a row, stacked where the rows below repeat them). Scattered particles then cost
  // their own few tiles, not the box around all of them.
  const int cols = (box.clip.w + kTile - 1) / kTile, tileRows = (box.clip.h + kTile - 1) / kTile;
  std::vector<uint8_t> grid(static_cast<size_t>(cols) * tileRows, 0);
  for (const Area& a : raw) {
    const int tx0 = (a[0] - box.clip.x) / kTile, tx1 = (a[2] - box.clip.x + kTile - 1) / kTile;
    const int ty0 = (a[1] - box.clip.y) / kTile, ty1 = (a[3] - box.clip.y + kTile - 1) / kTile;
    for (int ty = ty0; ty < ty1; ++ty)
      std::fill_n(grid.begin() + static_cast<ptrdiff_t>(ty) * cols + tx0, tx1 - tx0, 1);
  }
  areas.clear();
  std::vector<size_t> open, next;  // rectangles reaching the last row, by index into `areas`
  for (int ty = 0; ty < tileRows; ++ty) {
    next.clear();
    const uint8_t* row = grid.data() + static_cast<size_t>(ty) * cols;
    for (int tx = 0; tx < cols;) {
      if (!row[tx]) {
        ++tx;
        continue;
      }
      const int start = tx;
      while (tx < cols && row[tx]) ++tx;
      const int x0 = box.clip.x + start * kTile, x1 = std::min(box.clip.x + tx * kTile,
                                                               box.clip.x + box.clip.w);
      const int y0 = box.clip.y + ty * kTile,
                y1 = std::min(y0 + kTile, box.clip.y + box.clip.h);
      auto same = std::find_if(open.begin(), open.end(), [&](size_t k) {
        return areas[k][0] == x0 && areas[k][2] == x1 && areas[k][3] == y0;
      });
      if (same != open.end()) {
        areas[*same][3] = y1;
        next.push_back(*same);
      } else {
        areas.push_back({x0, y0, x1, y1});
        next.push_back(areas.size() - 1);
      }
    }
    open.swap(next);
  }
  int64_t pixels = 0;
  for (const Area& a : areas) pixels += int64_t{a[2] - a[0]} * (a[3] - a[1]);
  return pixels * 10 < int64_t{box.clip.w} * box.clip.h * 7;  // most of the screen: draw it all
}

void Renderer::DrawSpans(Color32 background) {
  const Letterbox box = LetterboxOf(surface_);
  RasterTarget target;
  target.pixels = static_cast<uint32_t*>(surface_->pixels);
  target.stride = surface_->pitch / 4;
  target.width = surface_->w;
  target.height = surface_->h;
  // Kept across frames; more than 8 bands gain little on a 720p frame.
  if (!pool_) pool_ = std::make_unique<RasterPool>(std::min(RasterPool::UsableCores(), 8));
  std::vector<Area> areas;
  const bool partial =
      partialRedraw_ && background == lastBackground_ && ChangedAreas(areas);
  if (!partial) {
    // An opaque quad over the whole screen drawn first (a backdrop) overwrites every pixel.
    if (box.clip.w != surface_->w || box.clip.h != surface_->h) stats_.clearSkipped = false;
    if (!stats_.clearSkipped) ClearSpans(background);
    areas = {{box.clip.x, box.clip.y, box.clip.x + box.clip.w, box.clip.y + box.clip.h}};
  }
  const Uint32 fill = SDL_MapRGBA(surface_->format, background.r, background.g, background.b, 255);
  std::vector<RasterArea> rects;
  // Under an opaque first quad only what it leaves out needs the background colour: the strips
  // of each area above, below, left and right of it.
  const Area cover = opaqueCover_;
  auto clear = [&](int x0, int y0, int x1, int y1) {
    if (x0 >= x1 || y0 >= y1) return;
    SDL_Rect r{x0, y0, x1 - x0, y1 - y0};
    SDL_FillRect(surface_, &r, fill);
  };
  for (const Area& a : areas) {
    if (partial && !stats_.clearSkipped) {
      const int mx0 = std::clamp(cover[0], a[0], a[2]), mx1 = std::clamp(cover[2], mx0, a[2]);
      const int my0 = std::clamp(cover[1], a[1], a[3]), my1 = std::clamp(cover[3], my0, a[3]);
      if (mx0 >= mx1 || my0 >= my1) {
        clear(a[0], a[1], a[2], a[3]);
      } else {
        clear(a[0], a[1], a[2], my0);
        clear(a[0], my1, a[2], a[3]);
        clear(a[0], my0, mx0, my1);
        clear(mx1, my0, a[2], my1);
      }
    }
    rects.push_back({a[0], a[1], a[2], a[3]});
    stats_.redrawnPixels += int64_t{a[2] - a[0]} * (a[3] - a[1]);
  }
  target.clipX1 = target.width;
  target.clipY1 = target.height;
  RasterItemsIn(target, spanItems_, rects, *pool_);
  lastItems_.swap(spanItems_);
  lastKeys_.swap(spanKeys_);
  spanItems_.clear();
  spanKeys_.clear();
  lastValid_ = partialRedraw_;
  lastBackground_ = background;
  lastW_ = surface_->w;
  lastH_ = surface_->h;
}

bool Renderer::PrepareWindowFrame() {
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w < 1 || h < 1) {
    Log::Error(std::string("Renderer: no output size for the window frame: ") + SDL_GetError());
    return false;
  }
  if (surface_ && surface_->w == w && surface_->h == h && frameTexture_) return true;
  // First frame, or the window was resized.
  lastValid_ = false;
  if (surface_) SDL_FreeSurface(surface_);
  if (frameTexture_) SDL_DestroyTexture(frameTexture_);
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  frameTexture_ = surface_ ? SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                               SDL_TEXTUREACCESS_STREAMING, w, h)
                           : nullptr;
  if (!surface_ || !frameTexture_) {
    Log::Error("Renderer: cannot make the " + std::to_string(w) + "x" + std::to_string(h) +
               " window frame: " + SDL_GetError());
    if (surface_) SDL_FreeSurface(surface_);
    if (frameTexture_) SDL_DestroyTexture(frameTexture_);
    surface_ = nullptr;
    frameTexture_ = nullptr;
    return false;
  }
  SDL_SetTextureBlendMode(frameTexture_, SDL_BLENDMODE_NONE);
  SDL_SetTextureScaleMode(frameTexture_, SDL_ScaleModeNearest);
  outputW_ = w;
  outputH_ = h;
  return true;
}

void Renderer::PresentWindowFrame() {
  if (SDL_UpdateTexture(frameTexture_, nullptr, surface_->pixels, surface_->pitch) != 0) {
    Log::Error(std::string("Renderer: cannot send the window frame: ") + SDL_GetError());
    return;
  }
  // The surface already holds the letterboxed frame in output pixels: copy it 1:1 over the whole
  // output, then give input mapping its logical size back.
  SDL_RenderSetLogicalSize(renderer_, 0, 0);
  SDL_RenderSetViewport(renderer_, nullptr);
  if (SDL_RenderCopy(renderer_, frameTexture_, nullptr, nullptr) != 0)
    Log::Error(std::string("Renderer: cannot show the window frame: ") + SDL_GetError());
  SDL_RenderSetLogicalSize(renderer_, kLogicalWidth, kLogicalHeight);
  ++stats_.drawCalls;
}

void Renderer::Render() {
  ++frame_;
  stats_ = {};
  opaqueCover_ = {};
  // Without a frame surface the window falls back to SDL's own triangles.
  if (windowSpans_ && !PrepareWindowFrame()) windowSpans_ = false;
  const Camera* camera = Engine::TryGet() ? Camera::main() : nullptr;
  const Color bg = camera ? camera->backgroundColor : Color{0, 0, 0, 1};
  if (spans()) {
    SDL_LockSurface(surface_);  // cleared once the frame's triangles show whether it must be
  } else {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_SetRenderDrawColor(renderer_, Byte(bg.r), Byte(bg.g), Byte(bg.b), 255);
    const SDL_Rect view{0, 0, kLogicalWidth, kLogicalHeight};
    SDL_RenderFillRect(renderer_, &view);
  }
  const auto flush = [this](const DrawList& list, const std::vector<const DrawItem*>& order,
                            bool world, const Camera* cam) {
    if (spans())
      FlushSpans(list, order, world, cam);
    else
      Flush(list, order, world, cam);
  };

  world_.Clear();
  overlay_.Clear();
  for (auto& p : passes_) p.pass(p.overlay ? overlay_ : world_);

  std::vector<const DrawItem*> order;
  if (camera) {
    order.reserve(world_.items().size());
    for (const auto& item : world_.items()) order.push_back(&item);
    std::stable_sort(order.begin(), order.end(), [](const DrawItem* a, const DrawItem* b) {
      if (a->layer != b->layer) return a->layer < b->layer;
      return a->order < b->order;
    });
    flush(world_, order, true, camera);
  }
  order.clear();
  for (const auto& item : overlay_.items()) order.push_back(&item);
  flush(overlay_, order, false, nullptr);
  if (spans()) {
    DrawSpans({Byte(bg.r), Byte(bg.g), Byte(bg.b), 255});
    SDL_UnlockSurface(surface_);
    if (windowSpans_) PresentWindowFrame();
  }
  stats_.items = static_cast<int>(world_.items().size() + overlay_.items().size());
  if (frame_ % 120 == 0) PurgeTextures();
  // The first frame of a new scene has woken, started and drawn it: the pictures it did not touch
  // belonged to the old one (what is still on screen keeps the copy made for drawing).
  if (Engine* e = Engine::TryGet(); e && e->scenes().loadsBegun() != releasedAtLoad_) {
    releasedAtLoad_ = e->scenes().loadsBegun();
    Texture::ReleaseUnusedPictures(releasedAtLoad_);
  }
}

bool Renderer::RenderObject(GameObject& root, Color32 background, float margin, PictureFrame* frame) {
  if (!headless_ || !surface_ || raster_ != SoftwareRaster::kSpans) {
    Log::Error("Renderer: a picture of one object needs a headless span renderer");
    return false;
  }
  ++frame_;
  DrawList list;
  CollectSubtree(list, root);
  const auto& verts = list.vertices();
  const auto& idx = list.indices();
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  for (const DrawItem& item : list.items())
    for (uint32_t k = 0; k < item.indexCount; ++k) {
      const DrawVertex& v = verts[item.firstVertex + idx[item.firstIndex + k]];
      if (v.color.a == 0) continue;  // faded-out layers (clean dirt, dry water) frame nothing
      const Vec2 p = v.position;
      x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x),
      y1 = std::max(y1, p.y);
    }
  if (!(x1 > x0 && y1 > y0)) {
    Log::Error("Renderer: \"" + root.name() + "\" draws nothing to take a picture of");
    return false;
  }
  const float w = (x1 - x0) * (1 + 2 * margin), h = (y1 - y0) * (1 + 2 * margin);
  const float scale = std::min(outputW_ / w, outputH_ / h);  // output pixels per world unit
  const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
  if (frame) *frame = {{cx, cy}, scale, outputW_, outputH_};

  std::vector<const DrawItem*> order;
  for (const auto& item : list.items()) order.push_back(&item);
  std::stable_sort(order.begin(), order.end(), [](const DrawItem* a, const DrawItem* b) {
    if (a->layer != b->layer) return a->layer < b->layer;
    return a->order < b->order;
  });
  SDL_LockSurface(surface_);
  SDL_FillRect(surface_, nullptr,
               SDL_MapRGBA(surface_->format, background.r, background.g, background.b, 255));
  std::vector<RasterItem> items;
  for (const DrawItem* item : order) {
    RasterTexture source;
    if (item->texture) {
      const CachedTexture* cached = Upload(item->texture);
      if (!cached) continue;  // a texture that cannot be shown draws nothing
      source = {cached->spans.data(), cached->width, cached->height};
    }
    for (uint32_t k = 0; k + 2 < item->indexCount; k += 3) {
      RasterItem& tri = items.emplace_back();
      tri.texture = source;
      for (int n = 0; n < 3; ++n) {
        const DrawVertex& v = verts[item->firstVertex + idx[item->firstIndex + k + n]];
        // Surface rows run down from the top.
        tri.corners[n] = {outputW_ / 2.f + (v.position.x - cx) * scale,
                          outputH_ / 2.f - (v.position.y - cy) * scale, v.uv.x, v.uv.y, v.color};
      }
    }
  }
  RasterTarget target;
  target.pixels = static_cast<uint32_t*>(surface_->pixels);
  target.stride = surface_->pitch / 4;
  target.width = target.clipX1 = surface_->w;
  target.height = target.clipY1 = surface_->h;
  if (!pool_) pool_ = std::make_unique<RasterPool>(std::min(RasterPool::UsableCores(), 8));
  RasterItems(target, items, *pool_);
  SDL_UnlockSurface(surface_);
  return true;
}

void Renderer::DropTextureCopies() {
  for (auto& [_, c] : textures_)
    if (c.sdl) SDL_DestroyTexture(c.sdl);
  textures_.clear();
}

void Renderer::ResetDevice() {
  DropTextureCopies();
  // A software window's frame texture is a device texture too; PrepareWindowFrame makes it anew.
  if (frameTexture_) SDL_DestroyTexture(frameTexture_);
  frameTexture_ = nullptr;
}

void Renderer::PurgeTextures() {
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (!it->second.texture || frame_ - it->second.lastFrame > 600) {
      if (it->second.sdl) SDL_DestroyTexture(it->second.sdl);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

Color32 Renderer::ReadPixel(int x, int y) const {
  if (!surface_ || x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return {};
  SDL_LockSurface(surface_);
  const auto* row = static_cast<const uint8_t*>(surface_->pixels) +
                    static_cast<size_t>(surface_->h - 1 - y) * surface_->pitch;
  Uint32 p;
  std::memcpy(&p, row + x * 4, 4);
  SDL_UnlockSurface(surface_);
  Uint8 r, g, b, a;
  SDL_GetRGBA(p, surface_->format, &r, &g, &b, &a);
  return {r, g, b, a};
}

namespace {
// An SDL_RWops that appends everything written to a byte vector (SDL has none that grows).
struct GrowingBytes {
  static Sint64 Size(SDL_RWops* rw) { return static_cast<Sint64>(Of(rw).size()); }
  static Sint64 Seek(SDL_RWops* rw, Sint64 offset, int whence) {
    // Only asking where the end is makes sense for a stream that only grows.
    if (offset == 0 && whence != RW_SEEK_SET) return Size(rw);
    return SDL_SetError("cannot seek in a PNG being written");
  }
  static size_t Write(SDL_RWops* rw, const void* p, size_t size, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    Of(rw).insert(Of(rw).end(), b, b + size * n);
    return n;
  }
  static int Close(SDL_RWops* rw) {
    SDL_FreeRW(rw);
    return 0;
  }
  static std::vector<uint8_t>& Of(SDL_RWops* rw) {
    return *static_cast<std::vector<uint8_t>*>(rw->hidden.unknown.data1);
  }
};

// The surface as PNG bytes; false, with SDL's reason in `error`, when it cannot be encoded.
bool EncodePng(SDL_Surface* surface, std::vector<uint8_t>& out, std::string& error) {
  out.clear();
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) {
    error = SDL_GetError();
    return false;
  }
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->hidden.unknown.data1 = &out;
  rw->size = GrowingBytes::Size;
  rw->seek = GrowingBytes::Seek;
  rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
  rw->write = GrowingBytes::Write;
  rw->close = GrowingBytes::Close;
  if (IMG_SavePNG_RW(surface, rw, 1) != 0) {
    error = IMG_GetError();
    out.clear();
    return false;
  }
  return true;
}
}  // namespace

bool Renderer::SavePng(const std::string& path) const {
  SDL_Surface* shot = surface_;
  SDL_Surface* owned = nullptr;
  if (!shot) {
    owned = SDL_CreateRGBSurfaceWithFormat(0, outputW_, outputH_, 32, SDL_PIXELFORMAT_ARGB8888);
    if (owned && SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, owned->pixels,
                                      owned->pitch) != 0) {
      SDL_FreeSurface(owned);
      owned = nullptr;
    }
    shot = owned;
  }
  // Encoded in memory and written through the platform's files, like every file the game writes.
  std::vector<uint8_t> png;
  std::string why;
  Files::OutputFile file;
  const bool ok = shot && EncodePng(shot, png, why) && file.Open(path, &why) &&
                  file.Write({reinterpret_cast<const char*>(png.data()), png.size()}, &why);
  if (!ok) Log::Error("Renderer: cannot write the screenshot \"" + path + "\": " +
                      (shot ? why : std::string(SDL_GetError())));
  if (owned) SDL_FreeSurface(owned);
  return ok;
}

std::vector<uint8_t> Renderer::PngBytes() const {
  std::vector<uint8_t> out;
  if (!surface_) {
    Log::Error(std::string("Renderer: no frame to turn into PNG bytes: ") + SDL_GetError());
    return out;
  }
  if (std::string why; !EncodePng(surface_, out, why))
    Log::Error("Renderer: cannot encode the frame as PNG: " + why);
  return out;
}

}  // namespace cw
