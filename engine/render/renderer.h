#pragma once
// The renderer: draws the current engine's world (through the main camera, 100 px per world unit)
// and then the overlay (the UI) with SDL_Renderer, every quad through SDL_RenderGeometry. The
// logical screen is 1920x1080, letterboxed into whatever the output is.
//
// Windowed: made by Window on its SDL_Renderer; on SDL's software renderer (no GPU: Xvfb without
// GL, the dummy driver) the frame is drawn by the span rasteriser into a surface and shown through
// one streaming texture, since SDL's software triangles break on big quads. Headless: an offscreen
// surface (with SDL_CreateSoftwareRenderer on it for the letterbox), no video driver needed; the
// last frame can be read back or saved as PNG. Headless frames are drawn by our span rasteriser
// (span_raster.h) straight into the surface, since SDL's software triangles are far too slow for a
// full frame; SoftwareRaster::kSdl draws them through SDL_RenderGeometry instead, for comparison.
//
// Draw sources are passes: world passes add world-space items (sorted by layer, then order, then
// the order they were added), overlay passes add logical-screen items drawn as added.
//
//   auto r = Renderer::CreateHeadless(1280, 720);
//   r->Attach(engine);             // the engine's render phase now draws a frame
//   engine.Frame(1 / 60.f);
//   r->SavePng("shot.png");

#include <SDL2/SDL.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/gfx/render_texture.h"
#include "engine/gfx/texture.h"
#include "engine/render/draw_list.h"
#include "engine/render/raster_pool.h"
#include "engine/render/span_raster.h"

namespace cw {

class Engine;
class Camera;
class GameObject;

constexpr int kLogicalWidth = 1920;
constexpr int kLogicalHeight = 1080;

// How a headless renderer draws its triangles.
enum class SoftwareRaster {
  kSpans,  // our span rasteriser, straight into the surface
  kSdl,    // SDL_RenderGeometry on the software renderer
};

struct RenderStats {
  int drawCalls = 0;          // texture batches (SDL_RenderGeometry calls) in the last frame
  int items = 0;              // draw items in the last frame
  int64_t uploadedBytes = 0;  // texture bytes sent in the last frame
  int uploadedTextures = 0;   // textures sent (whole or in part) in the last frame
  bool clearSkipped = false;  // an opaque full-screen quad came first, so nothing was cleared
  // Span frames: output pixels drawn again (the rest kept from the last frame, which had the same
  // triangles there).
  int64_t redrawnPixels = 0;
};

class Renderer {
 public:
  using Pass = std::function<void(DrawList&)>;

  // Software renderer on an offscreen `width` x `height` surface; nullptr with an error line when
  // SDL cannot make one.
  static std::unique_ptr<Renderer> CreateHeadless(int width, int height,
                                                  SoftwareRaster raster = SoftwareRaster::kSpans);
  // Takes over an SDL_Renderer made for a window (Window does this); the window keeps owning it.
  static std::unique_ptr<Renderer> CreateForWindow(SDL_Renderer* renderer);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // The renderer made last and still alive (UI text and others ask it), or nullptr.
  static Renderer* current();

  // Installs Render() as the engine's render hook.
  void Attach(Engine& engine);
  // Draws one frame of the current engine into the output (the window shows it on Present).
  void Render();

  // Headless only: draws `root`'s subtree alone (world pass only, no UI) on `background`, framed
  // so its drawn extent plus `margin` (a fraction of it on every side) fits the output, centred.
  // False, drawing nothing, on a window or when the subtree draws nothing.
  // `frame`, when given, gets where the subtree went: output pixel = frame->ToPixel(world point).
  struct PictureFrame {
    Vec2 centre;      // the world point at the output's centre
    float scale = 0;  // output pixels per world unit
    int width = 0, height = 0;
    // Output pixels, (0, 0) at the top left, rows running down (as the PNG's).
    Vec2 ToPixel(Vec2 world) const {
      return {width / 2.f + (world.x - centre.x) * scale, height / 2.f - (world.y - centre.y) * scale};
    }
  };
  bool RenderObject(GameObject& root, Color32 background, float margin = 0.08f,
                    PictureFrame* frame = nullptr);

  // Passes stay until removed; ids are never reused.
  int AddWorldPass(Pass pass);
  int AddOverlayPass(Pass pass);
  void RemovePass(int id);

  // Headless (or a software-rendered window): the last frame, in output pixels, (0, 0) at the
  // bottom left. Transparent black when out of range or on a GPU window.
  Color32 ReadPixel(int x, int y) const;
  // Writes the last frame as PNG; false with an error line on failure.
  bool SavePng(const std::string& path) const;
  // Headless: the last frame as PNG bytes (empty, with an error line, on failure).
  std::vector<uint8_t> PngBytes() const;

  // Span frames redraw only where their triangles differ from the last frame's (on by default);
  // off, every frame is drawn whole. Both give the same pixels.
  void SetPartialRedraw(bool on) {
    partialRedraw_ = on;
    lastValid_ = false;
  }

  int outputWidth() const { return outputW_; }
  int outputHeight() const { return outputH_; }
  bool headless() const { return headless_; }
  const RenderStats& stats() const { return stats_; }
  SDL_Renderer* sdl() const { return renderer_; }

  // The render device was reset (a phone's GL context was lost): every texture copy is gone, so
  // each texture is made and sent again in full when next drawn.
  void ResetDevice();
  // Frees every texture copy the renderer holds (low memory); they are rebuilt from the textures'
  // own pixels as they are next drawn.
  void DropTextureCopies();
  // Textures the renderer holds a copy of.
  int cachedTextures() const { return static_cast<int>(textures_.size()); }

  // World point to logical screen point (bottom-left origin) through `camera`.
  static Vec2 WorldToLogical(const Camera& camera, Vec2 world);

 private:
  Renderer() = default;
  bool Init(SDL_Renderer* renderer, SDL_Surface* surface);
  struct CachedTexture;
  // The renderer's copy of `texture` (an SDL texture, or an ARGB copy for the span rasteriser),
  // refreshed where the texture changed; nullptr when it cannot be shown.
  CachedTexture* Upload(const Texture* texture);
  CachedTexture* UploadPixels(const Texture* texture);  // Upload without its guard
  void Flush(const DrawList& list, const std::vector<const DrawItem*>& order, bool world,
             const Camera* camera);
  void FlushSpans(const DrawList& list, const std::vector<const DrawItem*>& order, bool world,
                  const Camera* camera);
  void ClearSpans(Color32 background);
  // True when the frame's first two triangles are an opaque quad over the whole screen, so the
  // clear under them would be overwritten anyway. Either way, the output pixels such a quad
  // surely covers (an opaque backdrop a little off the screen still covers most of it) go to
  // opaqueCover_ (x0, y0, x1, y1, half open; empty when the first quad is no such thing).
  bool FirstQuadCoversScreen(CachedTexture* texture);
  void DrawSpans(Color32 background);
  // The output rectangles (x0, y0, x1, y1) where this frame's triangles differ from the last
  // frame's; false when the whole frame must be drawn.
  bool ChangedAreas(std::vector<std::array<int, 4>>& areas);
  struct SpanKey;
  // The output pixels (x0, y0, x1, y1) a span triangle of a frame can change: its box, cut to
  // where its texture has texels that are not transparent when `key` is still the texture's
  // content (a sprite's clear margin changes nothing); empty when it has none.
  std::array<int, 4> Reach(const RasterItem& t, const SpanKey& key);
  bool spans() const { return surface_ && raster_ == SoftwareRaster::kSpans; }
  void PurgeTextures();
  // Software windows: the frame surface and its texture at the current output size.
  bool PrepareWindowFrame();
  void PresentWindowFrame();

  struct CachedTexture {
    Handle<Texture> texture;
    SDL_Texture* sdl = nullptr;
    std::vector<uint32_t> spans;  // ARGB copy for the span rasteriser
    int width = 0, height = 0;
    uint64_t version = 0;
    uint64_t lastFrame = 0;
    // Whether every texel is opaque, as of `opaqueVersion` (worked out when first asked).
    bool opaque = false;
    uint64_t opaqueVersion = ~uint64_t{0};
    // Texels sent at the last upload (rows from the bottom) and the frame it happened in.
    PixelRect uploaded;
    uint64_t uploadFrame = 0;
    // The box of the texels that are not fully transparent (rows from the bottom), as of
    // `visibleVersion` (worked out when first asked).
    PixelRect visible;
    uint64_t visibleVersion = ~uint64_t{0};
    // Per row of `spans`, the first and last column that may hold a texel that is not fully
    // transparent (RasterTexture::rowSpans), kept at every upload.
    std::vector<int32_t> rowSpans;
  };
  // What a span triangle showed: its texture's content, to tell a redrawn canvas from a still one.
  struct SpanKey {
    uint64_t serial = 0, version = 0;
    const CachedTexture* cached = nullptr;
    bool operator==(const SpanKey& o) const { return serial == o.serial && version == o.version; }
  };

  SDL_Renderer* renderer_ = nullptr;
  SDL_Surface* surface_ =
      nullptr;  // span target: the headless output, or a software window's frame
  bool headless_ = false;
  bool windowSpans_ = false;             // a window on SDL's software renderer
  SDL_Texture* frameTexture_ = nullptr;  // shows a software window's frame
  SoftwareRaster raster_ = SoftwareRaster::kSpans;
  bool ownsRenderer_ = false;
  int outputW_ = 0, outputH_ = 0;
  uint64_t frame_ = 0;
  std::unordered_map<uint64_t, CachedTexture> textures_;  // by Texture::serial()
  struct PassEntry {
    int id;
    bool overlay;
    Pass pass;
  };
  std::vector<PassEntry> passes_;
  int nextPassId_ = 1;
  DrawList world_, overlay_;
  std::vector<RasterItem> spanItems_;  // the frame's triangles for the span rasteriser
  std::vector<SpanKey> spanKeys_;      // and what each one shows
  // The last span frame, for partial redraws.
  bool partialRedraw_ = true, lastValid_ = false;
  std::vector<RasterItem> lastItems_;
  std::vector<SpanKey> lastKeys_;
  Color32 lastBackground_{};
  std::array<int, 4> opaqueCover_{};  // see FirstQuadCoversScreen
  int lastW_ = 0, lastH_ = 0;
  uint64_t releasedAtLoad_ = 0;  // the scene load after which unused pictures were last dropped
  std::unique_ptr<RasterPool> pool_;   // the span rasteriser's band threads
  std::vector<SDL_Vertex> sdlVertices_;
  std::vector<int> sdlIndices_;
  RenderStats stats_;
  bool geometryFailureReported_ = false;  // one error line, not one a frame
  Renderer* previous_ = nullptr;
};

}  // namespace cw
