#pragma once
// A 2D picture in memory: RGBA8, rows stored from the bottom (row 0 is the bottom row), which is
// the order the canvas code and the check-data builder read raw pixel data in.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace cw {

enum class FilterMode { kPoint, kBilinear, kTrilinear };

// One RGBA8 pixel.
struct Color32 {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  constexpr bool operator==(const Color32&) const = default;
};

// Float colour (0..1) to bytes, rounding and clamping.
Color32 ToColor32(const Color& c);
Color ToColor(Color32 c);

class Texture : public Entity {
 public:
  // An in-memory texture filled with transparent black. Sizes below 1 become 1.
  Texture(std::string name, int width, int height);
  ~Texture() override;

  // Largest side of an image file and largest file; checked before anything is decoded.
  static constexpr int kMaxImageSide = 4096;  // the game ships none past 2,400
  static constexpr size_t kMaxImageFileBytes = 64u << 20;
  // Decodes PNG bytes: the signature, the size in the header and the chunk layout are checked first
  // (no other format is ever tried, whatever the bytes look like). nullptr with `error` set on
  // failure; logs nothing.
  static std::shared_ptr<Texture> DecodePng(std::span<const uint8_t> bytes, const std::string& name,
                                            std::string* error);
  // The same from a PNG's bytes, with one error line naming `path` on failure; the texture is named
  // after the last part of `path` without its extension.
  static std::shared_ptr<Texture> DecodePng(const std::string& bytes, const std::string& path);
  // What a picture that cannot be loaded shows: 128 x 128 magenta, so the hole is plain to see.
  static std::unique_ptr<Texture> MakePlaceholder(std::string name);
  bool placeholder() const { return placeholder_; }
  // Loads a PNG file (a path on disk, not a resource name) as RGBA8. On failure writes one error
  // line naming the file and returns nullptr.
  static std::shared_ptr<Texture> LoadPng(const std::string& path);
  // A PNG resource's picture (`file` is its name in the mounted sources), read only when its
  // pixels are first needed (its size comes from the header now). nullptr, with nothing logged,
  // when there is no such resource or it has no PNG header; one that later fails to decode gives
  // one error line and magenta pixels.
  static std::unique_ptr<Texture> OpenPng(std::string name, const std::string& file);
  // Drops the pixels of every picture opened with OpenPng that is unchanged since it was read and
  // untouched since scene load `sinceLoad` began (SceneManager::loadsBegun); they are read again
  // if needed. Returns the bytes freed.
  static size_t ReleaseUnusedPictures(uint64_t sinceLoad);
  // Reads these PNG resources (names) on a worker thread, so that pictures opened from them later
  // (the next scene's) find their pixels ready. What no picture takes by the first frame after
  // the next scene load is dropped. Names already queued or read are skipped.
  static void PrefetchFiles(const std::vector<std::string>& files);
  // The same for this picture alone, if it was opened with OpenPng, for a part of the running
  // scene that shows later (its loading screen): pixels not in memory are read on the worker,
  // pixels in memory are kept through ReleaseUnusedPictures for this scene.
  void ReadAhead() const;
  // Whether the pixels are in memory (always, but for a picture not read yet or released).
  bool decoded() const { return !lazy_ || pixelsHere_; }
  static std::shared_ptr<Texture> Create(std::string name, int width, int height);

  const std::string& name() const { return name_; }
  void SetName(std::string_view name) { name_ = name; }
  int width() const { return width_; }
  int height() const { return height_; }
  // In-memory textures are always readable.
  bool isReadable() const { return true; }
  FilterMode filterMode() const { return filterMode_; }
  void SetFilterMode(FilterMode mode) { filterMode_ = mode; }

  // Raw bytes: width * height * 4, RGBA, rows from the bottom.
  std::span<const uint8_t> rawData() const {
    Need();
    return pixels_;
  }
  // Raw write access for rasterisers: bumps the version only. A caller writing a render texture this
  // way marks what it changed itself (RenderTexture::MarkDirty), as the rasteriser does per stamp.
  std::span<uint8_t> mutableRawData() {
    Need();
    Touch();
    return pixels_;
  }
  // Row y counted from the bottom; nullptr when out of range. Writes through mutableRow are raw
  // access too (see mutableRawData).
  const uint8_t* row(int y) const;
  uint8_t* mutableRow(int y);

  // Pixel at column x, row y from the bottom; out of range reads transparent black / is ignored.
  Color32 GetPixel(int x, int y) const;
  void SetPixel(int x, int y, Color32 c);
  void Fill(Color32 c);

  // Changes on every write, so cached derived data (shaded pens) can tell it is stale.
  uint64_t version() const { return version_; }
  // A number no other texture in this run has had.
  uint64_t serial() const { return serial_; }
  void Touch() { ++version_; }

 protected:
  void ResizeStorage(int width, int height);
  // SetPixel and Fill report the pixels they change (rows from the bottom); render textures keep them
  // as their dirty rectangle so the renderer uploads only what changed.
  virtual void Written(int x, int y, int width, int height) { Touch(); }

  // Pictures opened from a file: read the pixels on first use, and note the use.
  void Need() const {
    if (lazy_) NeedPicture();
  }
  void NeedPicture() const;

  std::string name_;
  bool placeholder_ = false;
  int width_ = 1;
  int height_ = 1;
  FilterMode filterMode_ = FilterMode::kBilinear;
  mutable std::vector<uint8_t> pixels_;
  uint64_t version_ = 0;
  uint64_t serial_ = 0;
  // Set for OpenPng pictures: the file, and the version its pixels were read at.
  struct Lazy {
    std::string file;
    uint64_t readVersion = 0;
    uint64_t lastUse = 0;  // SceneManager::loadsBegun at the last use
  };
  std::unique_ptr<Lazy> lazy_;
  mutable bool pixelsHere_ = true;
};

}  // namespace cw

namespace cw {
// Makes Handle<Texture> fields of scene files load PNG resources ("Rims/rim_1" -> Rims/rim_1.png).
void RegisterTextureLoader();
}  // namespace cw
