#include "engine/render/renderer.h"

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/camera.h"
#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/gfx/render_texture.h"
#include "engine/log/log.h"
#include "engine/render/span_raster.h"
#include "engine/render/world_pass.h"

namespace cw {

namespace {
Renderer* g_current = nullptr;

Uint8 Byte(float v) { return static_cast<Uint8>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); }
}  // namespace

Renderer* Renderer::current() { return g_current; }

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
  previous_ = g_current;
  g_current = this;
  AddWorldPass(CollectWorld);
  return true;
}

Renderer::~Renderer() {
  for (auto& [_, t] : textures_)
    if (t.sdl) SDL_DestroyTexture(t.sdl);
  if (frameTexture_) SDL_DestroyTexture(frameTexture_);
  if (ownsRenderer_ && renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
  if (g_current == this) g_current = previous_;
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

Renderer::CachedTexture* Renderer::Upload(const Texture* constTexture) {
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
    for (int y = dirty.y; y < dirty.y + dirty.height; ++y) {
      const uint8_t* in = pixels + static_cast<size_t>(y) * pitch + dirty.x * 4;
      uint32_t* out = c.spans.data() + static_cast<size_t>(y) * w + dirty.x;
      for (int x = 0; x < dirty.width; ++x, in += 4)
        out[x] = PackArgb({in[0], in[1], in[2], in[3]});
    }
  } else {
    const SDL_Rect r{dirty.x, dirty.y, dirty.width, dirty.height};
    SDL_UpdateTexture(c.sdl, &r, pixels + static_cast<size_t>(dirty.y) * pitch + dirty.x * 4,
                      pitch);
  }
  stats_.uploadedBytes += static_cast<int64_t>(dirty.width) * dirty.height * 4;
  ++stats_.uploadedTextures;
  c.version = texture->version();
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
      static bool reported = false;
      if (!reported)
        Log::Error(std::string("Renderer: SDL_RenderGeometry failed: ") + SDL_GetError());
      reported = true;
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

void Renderer::FlushSpans(const DrawList& list, const std::vector<const DrawItem*>& order,
                          bool world, const Camera* camera) {
  const Letterbox box = LetterboxOf(surface_);
  const auto& verts = list.vertices();
  const auto& idx = list.indices();
  const Texture* batch = nullptr;
  RasterTexture source;
  for (size_t i = 0; i < order.size(); ++i) {
    const DrawItem& item = *order[i];
    if (i == 0 || item.texture != batch) {
      // One upload and one "call" per run of items on the same texture, as the SDL path batches.
      // (The cached copy stays put until the frame's triangles are drawn.)
      batch = item.texture;
      source = {};
      if (batch)
        if (const CachedTexture* cached = Upload(batch))
          source = {cached->spans.data(), cached->width, cached->height};
      if (!batch || source.pixels) ++stats_.drawCalls;
    }
    if (batch && !source.pixels) continue;  // a texture that cannot be shown draws nothing
    for (uint32_t k = 0; k + 2 < item.indexCount; k += 3) {
      RasterItem& tri = spanItems_.emplace_back();
      tri.texture = source;
      for (int n = 0; n < 3; ++n) {
        const DrawVertex& v = verts[item.firstVertex + idx[item.firstIndex + k + n]];
        const Vec2 p = ToLogical(v.position, world, camera);
        tri.corners[n] = {box.x + p.x * box.scaleX, box.y + (kLogicalHeight - p.y) * box.scaleY,
                          v.uv.x, v.uv.y, v.color};
      }
    }
  }
}

void Renderer::DrawSpans() {
  const Letterbox box = LetterboxOf(surface_);
  RasterTarget target;
  target.pixels = static_cast<uint32_t*>(surface_->pixels);
  target.stride = surface_->pitch / 4;
  target.width = surface_->w;
  target.height = surface_->h;
  target.clipX0 = box.clip.x;
  target.clipY0 = box.clip.y;
  target.clipX1 = box.clip.x + box.clip.w;
  target.clipY1 = box.clip.y + box.clip.h;
  // Kept across frames; more than 8 bands gain little on a 720p frame.
  if (!pool_) pool_ = std::make_unique<RasterPool>(std::min(RasterPool::UsableCores(), 8));
  RasterItems(target, spanItems_, *pool_);
  spanItems_.clear();
}

bool Renderer::PrepareWindowFrame() {
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w < 1 || h < 1) {
    Log::Error(std::string("Renderer: no output size for the window frame: ") + SDL_GetError());
    return false;
  }
  if (surface_ && surface_->w == w && surface_->h == h && frameTexture_) return true;
  // First frame, or the window was resized.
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
  // Without a frame surface the window falls back to SDL's own triangles.
  if (windowSpans_ && !PrepareWindowFrame()) windowSpans_ = false;
  const Camera* camera = Engine::TryGet() ? Camera::main() : nullptr;
  const Color bg = camera ? camera->backgroundColor : Color{0, 0, 0, 1};
  if (spans()) {
    SDL_LockSurface(surface_);
    ClearSpans({Byte(bg.r), Byte(bg.g), Byte(bg.b), 255});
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
    DrawSpans();
    SDL_UnlockSurface(surface_);
    if (windowSpans_) PresentWindowFrame();
  }
  stats_.items = static_cast<int>(world_.items().size() + overlay_.items().size());
  if (frame_ % 120 == 0) PurgeTextures();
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
  const bool ok = shot && IMG_SavePNG(shot, path.c_str()) == 0;
  if (!ok) Log::Error("Renderer: cannot write the screenshot \"" + path + "\": " + IMG_GetError());
  if (owned) SDL_FreeSurface(owned);
  return ok;
}

}  // namespace cw
