// Fuzz target: any bytes as a sound file. Only WAVs are read, and a length is never negative or NaN.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/audio/audio_clip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  float length = -1;
  if (cw::AudioClip::ReadWav(data, size, &length, &error)) {
    if (!(length >= 0)) std::abort();
  } else if (error.empty()) {
    std::abort();
  }
  return 0;
}
