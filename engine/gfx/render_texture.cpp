#include "engine/gfx/render_texture.h"

#include <algorithm>

#include "engine/log/log.h"

namespace cw {

RenderTexture::RenderTexture(const RenderTextureDesc& desc, std::string name)
    : Texture(std::move(name), desc.width, desc.height),
      depthBits_(desc.depthBits),
      mipmaps_(desc.mipmaps) {
  filterMode_ = desc.filter;
  MarkAllDirty();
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
  dirty_ = {};
  MarkAllDirty();
}

void RenderTexture::Release() {
  released_ = true;
  pixels_.clear();
  pixels_.shrink_to_fit();
  width_ = 0;
  height_ = 0;
  dirty_ = {};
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
  if (dirty_.empty()) {
    dirty_ = {x0, y0, x1 - x0, y1 - y0};
    return;
  }
  const int dx0 = std::min(dirty_.x, x0), dy0 = std::min(dirty_.y, y0);
  const int dx1 = std::max(dirty_.x + dirty_.width, x1);
  const int dy1 = std::max(dirty_.y + dirty_.height, y1);
  dirty_ = {dx0, dy0, dx1 - dx0, dy1 - dy0};
}

}  // namespace cw
