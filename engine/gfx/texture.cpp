#include "engine/gfx/texture.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "engine/log/log.h"
#include "engine/platform/files.h"

namespace cw {

namespace {
std::atomic<uint64_t> g_nextSerial{1};

uint8_t ToByte(float v) {
  if (!(v > 0)) return 0;  // also NaN
  if (v >= 1) return 255;
  return static_cast<uint8_t>(std::lround(v * 255.f));
}
}  // namespace

Color32 ToColor32(const Color& c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }

Color ToColor(Color32 c) { return {c.r / 255.f, c.g / 255.f, c.b / 255.f, c.a / 255.f}; }

Texture::Texture(std::string name, int width, int height)
    : name_(std::move(name)), serial_(g_nextSerial.fetch_add(1)) {
  ResizeStorage(width, height);
}

Texture::~Texture() { ExpireHandles(); }

std::shared_ptr<Texture> Texture::Create(std::string name, int width, int height) {
  return std::make_shared<Texture>(std::move(name), width, height);
}

void Texture::ResizeStorage(int width, int height) {
  width_ = std::max(1, width);
  height_ = std::max(1, height);
  pixels_.assign(static_cast<size_t>(width_) * height_ * 4, 0);
  Touch();
}

std::shared_ptr<Texture> Texture::LoadPng(const std::string& path) {
  std::string error;
  auto bytes = Files::Read(path, &error);
  if (!bytes) {
    Log::Error("Texture: cannot load \"" + path + "\": " + error);
    return nullptr;
  }
  return DecodePng(*bytes, path);
}

std::shared_ptr<Texture> Texture::DecodePng(const std::string& bytes, const std::string& path) {
  SDL_Surface* loaded = IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
  if (!loaded) {
    Log::Error("Texture: cannot load \"" + path + "\": " + IMG_GetError());
    return nullptr;
  }
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) {
    Log::Error("Texture: cannot convert \"" + path + "\" to RGBA8: " + SDL_GetError());
    return nullptr;
  }
  std::string name = path;
  if (auto slash = name.find_last_of('/'); slash != std::string::npos) name.erase(0, slash + 1);
  if (auto dot = name.find_last_of('.'); dot != std::string::npos) name.erase(dot);
  auto tex = Create(name, rgba->w, rgba->h);
  SDL_LockSurface(rgba);
  // SDL rows run from the top; ours from the bottom.
  for (int y = 0; y < rgba->h; ++y) {
    const auto* src =
        static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch;
    std::memcpy(tex->mutableRow(rgba->h - 1 - y), src, static_cast<size_t>(rgba->w) * 4);
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return tex;
}

const uint8_t* Texture::row(int y) const {
  if (y < 0 || y >= height_ || pixels_.empty()) return nullptr;
  return pixels_.data() + static_cast<size_t>(y) * width_ * 4;
}

uint8_t* Texture::mutableRow(int y) {
  if (y < 0 || y >= height_ || pixels_.empty()) return nullptr;
  Touch();
  return pixels_.data() + static_cast<size_t>(y) * width_ * 4;
}

Color32 Texture::GetPixel(int x, int y) const {
  const uint8_t* r = row(y);
  if (!r || x < 0 || x >= width_) return {};
  r += x * 4;
  return {r[0], r[1], r[2], r[3]};
}

void Texture::SetPixel(int x, int y, Color32 c) {
  if (x < 0 || x >= width_ || y < 0 || y >= height_ || pixels_.empty()) return;
  uint8_t* r = pixels_.data() + (static_cast<size_t>(y) * width_ + x) * 4;
  Written(x, y, 1, 1);
  r[0] = c.r;
  r[1] = c.g;
  r[2] = c.b;
  r[3] = c.a;
}

void Texture::Fill(Color32 c) {
  for (size_t i = 0; i + 3 < pixels_.size(); i += 4) {
    pixels_[i] = c.r;
    pixels_[i + 1] = c.g;
    pixels_[i + 2] = c.b;
    pixels_[i + 3] = c.a;
  }
  Written(0, 0, width_, height_);
}

}  // namespace cw

#include "engine/core/assets.h"

namespace cw {
void RegisterTextureLoader() {
  Resources::RegisterLoader<Texture>([](const std::string& path) -> std::unique_ptr<Texture> {
    const std::string file = Resources::Find(path, {".png"});
    if (file.empty()) return nullptr;
    auto bytes = Resources::Read(file);
    if (!bytes) return nullptr;
    auto shared = Texture::DecodePng(*bytes, file);
    if (!shared) return nullptr;
    auto t = std::make_unique<Texture>(path, shared->width(), shared->height());
    auto dst = t->mutableRawData();
    std::copy(shared->rawData().begin(), shared->rawData().end(), dst.begin());
    return t;
  });
}
}  // namespace cw
