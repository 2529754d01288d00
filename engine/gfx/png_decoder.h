#pragma once
// The picture decoder: PNG bytes to a texture, on SDL_image (the one file of the pictures that
// calls SDL). The bytes must have passed Texture::DecodePng's checks (signature, header, sizes,
// every chunk inside them up to IEND): SDL_image's reader is not asked to cope with worse.

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "engine/gfx/texture.h"

namespace cw {

// nullptr with `error` set when SDL_image cannot decode them; logs nothing.
std::shared_ptr<Texture> DecodeCheckedPng(std::span<const uint8_t> bytes, const std::string& name,
                                          std::string* error);

}  // namespace cw
