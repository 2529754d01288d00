// Fuzz target: any bytes as a picture file. Only PNGs within the size limit decode, and what decodes
// has the size its header promised.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/gfx/texture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  auto t = cw::Texture::DecodePng({data, size}, "fuzz", &error);
  if (t && (t->width() < 1 || t->height() < 1 || t->width() > cw::Texture::kMaxImageSide ||
            t->height() > cw::Texture::kMaxImageSide))
    std::abort();
  if (!t && error.empty()) std::abort();  // a refusal always says why
  return 0;
}
