#include "engine/gfx/render_texture.h"

#include <algorithm>
#include <cstring>

#include "engine/log/log.h"

namespace cw {

namespace {
// The smallest rectangle holding both (either may be empty).
PixelRect Union(PixelRect a, PixelRect b) {
  // Without this, a default empty rectangle would drag the union to the origin: {} with {10, 10,
  // 4, 4} would give {0, 0, 14, 14}.
  if (a.empty()) return b;
  if (b.empty()) return a;
  const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  const int x1 = std::max(a.x + a.width, b.x + b.width);
  const int y1 = std::max(a.y + a.height, b.y + b.height);
  return {x0, y0, x1 - x0, y1 - y0};
}
}  // namespace

RenderTexture::RenderTexture(const RenderTextureDesc& desc, std::string name)
    : Texture(std::move(name), desc.width, desc.height),
      depthBits_(desc.depthBits),
      mipmaps_(desc.mipmaps) {
  filterMode_ = desc.filter;
  // Also grows content_ to the full size, so content_ must be emptied afterwards.
  MarkAllDirty();
  // New storage is transparent black.
  content_ = {};
  uniform_ = Color32{};
}

std::shared_ptr<RenderTexture> RenderTexture::Create(const RenderTextureDesc& desc,
                                                     std::string name) {
  return std::make_shared<RenderTexture>(desc, std::move(name));
}

void RenderTexture::Resize(int width, int height) {
  if (width < 1 || height < 1) {
    Log::Error("RenderTexture \"" + name_ + "\": refused size " + std::to_string(width) + "x" +
               std::to_string(height));
    return;
  }
  released_ = false;
  ResizeStorage(width, height);
  // Union never shrinks, so a larger old rectangle would otherwise reach past the new storage.
  dirty_ = {};
  MarkAllDirty();
  content_ = {};
  uniform_ = Color32{};
}

void RenderTexture::Release() {
  released_ = true;
  pixels_.clear();
  pixels_.shrink_to_fit();
  width_ = 0;
  height_ = 0;
  dirty_ = {};
  content_ = {};
  uniform_.reset();
  journalSize_ = 0;  // what changed since any earlier version is not known any more
  Touch();
}

PixelRect RenderTexture::TakeDirtyRect() {
  PixelRect r = dirty_;
  dirty_ = {};
  return r;
}

void RenderTexture::MarkDirty(PixelRect r) {
  const int x0 = std::max(0, r.x), y0 = std::max(0, r.y);
  const int x1 = std::min(width_, r.x + r.width), y1 = std::min(height_, r.y + r.height);
  if (x1 <= x0 || y1 <= y0) return;
  const PixelRect clipped{x0, y0, x1 - x0, y1 - y0};
  dirty_ = Union(dirty_, clipped);
  content_ = Union(content_, clipped);
  Note(clipped);
}

void RenderTexture::Note(PixelRect clipped) {
  if (journalSize_ > 0 && journal_[journalSize_ - 1].version == version_) {
    journal_[journalSize_ - 1].rect = Union(journal_[journalSize_ - 1].rect, clipped);
    return;
  }
  if (journalSize_ == kJournal) {  // entry 0 stays: often a clear or resize of it all
    journal_[2].rect = Union(journal_[1].rect, journal_[2].rect);
    std::move(journal_.begin() + 2, journal_.end(), journal_.begin() + 1);
    --journalSize_;
  }
  journal_[journalSize_++] = {version_, clipped};
}

std::optional<PixelRect> RenderTexture::ChangedSince(uint64_t since) const {
  if (since == version_) return PixelRect{};
  if (since > version_ || journalSize_ == 0) return std::nullopt;
  // A draw may mark before it writes (the mark then has the version the reader saw), so marks
  // made at `since` count too: at worst a rectangle already seen is looked at again.
  PixelRect r;
  for (int i = journalSize_ - 1; i >= 0 && journal_[i].version >= since; --i)
    r = Union(r, journal_[i].rect);
  return r;
}

void RenderTexture::Clear(Color32 c, bool whole) {
  if (released_ || pixels_.empty()) return;
  if (whole || uniform_ != c) {
    Fill(c);  // marks it all dirty
  } else if (!content_.empty()) {
    const Color32 px[1] = {c};
    for (int y = content_.y; y < content_.y + content_.height; ++y) {
      uint8_t* row = pixels_.data() + (static_cast<size_t>(y) * width_ + content_.x) * 4;
      for (int x = 0; x < content_.width; ++x) std::memcpy(row + 4 * x, px, 4);
    }
    Touch();
    dirty_ = Union(dirty_, content_);
    Note(content_);
  }
  content_ = {};
  uniform_ = c;
}

}  // namespace cw
