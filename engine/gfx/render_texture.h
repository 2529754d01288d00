#pragma once
// A render texture: a CPU pixel buffer (RGBA8, rows from the bottom like Texture) that the software
// rasteriser draws into. It keeps a dirty rectangle of what changed since the renderer last
// uploaded it, so only that part has to be mirrored to the GPU.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "engine/gfx/texture.h"

namespace cw {

// Pixel rectangle in storage order (x from the left, y rows from the bottom), half open.
struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool empty() const { return width <= 0 || height <= 0; }
  constexpr bool operator==(const PixelRect&) const = default;
};

struct RenderTextureDesc {
  int width = 256;
  int height = 256;
  int depthBits = 0;  // kept for the record; the rasteriser has no depth buffer
  bool mipmaps = false;
  FilterMode filter = FilterMode::kBilinear;
};

class RenderTexture : public Texture {
 public:
  explicit RenderTexture(const RenderTextureDesc& desc, std::string name = "RenderTexture");
  static std::shared_ptr<RenderTexture> Create(const RenderTextureDesc& desc,
                                               std::string name = "RenderTexture");

  bool mipmaps() const { return mipmaps_; }
  int depthBits() const { return depthBits_; }

  // New size; the contents become transparent black and the whole texture dirty. Sizes below 1
  // are refused with an error line.
  void Resize(int width, int height);
  // Frees the pixels (size 0 x 0 until the next Resize); drawing into a released texture does
  // nothing.
  void Release();
  bool released() const { return released_; }

  // Union of the areas written since the last TakeDirtyRect, clipped to the texture.
  PixelRect dirtyRect() const { return dirty_; }
  // Returns the dirty rectangle and forgets it (the renderer calls this when it uploads).
  PixelRect TakeDirtyRect();
  void MarkDirty(PixelRect r);
  void MarkAllDirty() { MarkDirty({0, 0, width_, height_}); }
  // What was marked changed since the texture had version `since` (an earlier version()), for
  // readers other than the renderer that keep something made from the pixels: an empty rectangle
  // when nothing changed; nothing when that is not known (a release since, a version it never
  // had). Like the dirty rectangle it holds only what was marked (raw writers mark what they
  // write, before or after writing), and taking the dirty rectangle does not affect it.
  std::optional<PixelRect> ChangedSince(uint64_t since) const;

  // Outside contentRect() every pixel is uniformColor() (the colour of the last clear, when it is
  // known): the rectangle is the union of what was written since. A stroke canvas cleared every
  // frame then costs what the stroke touched, and a draw that reads it can skip what is empty.
  PixelRect contentRect() const { return content_; }
  std::optional<Color32> uniformColor() const { return uniform_; }
  // Fills the whole texture with `c`; only the content rectangle is written (and dirty) when the
  // rest is `c` already. With `whole`, every pixel is written and the texture is dirty all over,
  // as a plain fill.
  void Clear(Color32 c, bool whole = false);

 protected:
  void Written(int x, int y, int width, int height) override {
    Touch();
    MarkDirty({x, y, width, height});
  }

 private:
  int depthBits_ = 0;
  bool mipmaps_ = false;
  bool released_ = false;
  // Marks the changes of the current version in the journal too.
  void Note(PixelRect clipped);

  PixelRect dirty_{};
  PixelRect content_{};
  // The journal: a few of the latest versions' changes, oldest first. When it is full the
  // second and third oldest are merged, so it stays right for every earlier version, only
  // coarser; entry 0 covers everything since the texture was made.
  struct Change {
    uint64_t version;
    PixelRect rect;
  };
  static constexpr int kJournal = 8;
  std::array<Change, kJournal> journal_{};
  int journalSize_ = 0;
  std::optional<Color32> uniform_;
};

}  // namespace cw
