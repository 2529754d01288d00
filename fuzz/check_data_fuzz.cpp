// Fuzz target: any bytes as a check-data file, read as both record kinds.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/log/log.h"
#include "game/canvas/check_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (cw::Log::SetConsoleEnabled(false), true);
  (void)quiet;
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (auto d = check_data::ScribbleFromJson(text, "fuzz"))
    for (const auto& p : d->checkPoints)
      if (!std::isfinite(p.x) || !std::isfinite(p.y)) std::abort();  // a point no pen can reach
  if (auto d = check_data::PainterFromJson(text, "fuzz"))
    if (!std::isfinite(d->gridSize.x) || !std::isfinite(d->gridSize.y)) std::abort();
  return 0;
}
