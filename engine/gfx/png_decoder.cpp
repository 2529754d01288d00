/*
 * Decodes PNG bytes in memory to an SDL surface, converts that to four bytes per pixel and copies
 * it, flipped, into a new texture; each failure frees what was made so far.
 */
#include "engine/gfx/png_decoder.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstring>

namespace cw {

std::shared_ptr<Texture> DecodeCheckedPng(std::span<const uint8_t> bytes, const std::string& name,
                                          std::string* error) {
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) {
    *error = std::string("cannot be opened in memory: ") + SDL_GetError();
    return nullptr;
  }
  // The PNG decoder alone: IMG_Load would sniff the bytes and decode whatever format they hold.
  SDL_Surface* loaded = IMG_LoadPNG_RW(rw);
  // IMG_LoadPNG_RW leaves the stream open, so it is closed here whether or not decoding worked.
  SDL_RWclose(rw);
  if (!loaded || loaded->w <= 0 || loaded->h <= 0) {
    *error = std::string("a damaged PNG file: ") + (loaded ? "no pixels" : IMG_GetError());
    if (loaded) SDL_FreeSurface(loaded);
    return nullptr;
  }
  // ABGR8888 names a packed 32-bit value from its high byte down, so on a little-endian machine
  // the bytes lie in memory as R, G, B, A.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) {
    *error = std::string("cannot be converted to RGBA8: ") + SDL_GetError();
    return nullptr;
  }
  auto tex = Texture::Create(name, rgba->w, rgba->h);
  SDL_LockSurface(rgba);
  // SDL rows run from the top; ours from the bottom.
  for (int y = 0; y < rgba->h; ++y) {
    // Rows are stepped by pitch, which may exceed width * 4 through padding; only the pixels are
    // copied.
    const auto* src =
        static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch;
    // With a height of 4, source row 0 lands in texture row 3.
    std::memcpy(tex->mutableRow(rgba->h - 1 - y), src, static_cast<size_t>(rgba->w) * 4);
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return tex;
}

}  // namespace cw
