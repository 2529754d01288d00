// Fuzz target: any bytes as a material file. One error line or a material; never a crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/reflect.h"
#include "engine/gfx/material.h"
#include "engine/gfx/register_gfx.h"
#include "engine/log/log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    cw::Log::SetConsoleEnabled(false);
    cw::RegisterGfxComponents(cw::Registry::Get());
    return true;
  }();
  (void)ready;
  cw::ParseMaterial(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz", "fuzz");
  return 0;
}
