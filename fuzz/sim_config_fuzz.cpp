// Fuzz target: any bytes as sdk-simulation.json. Whatever is read stays a usable simulation: finite
// delays of at most a day, fill rates within 0..1.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/log/log.h"
#include "sdk/simulated_backend.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (cw::Log::SetConsoleEnabled(false), true);
  (void)quiet;
  const auto c = cw::sdk::SimulatedBackend::ParseConfig(
      std::string_view(reinterpret_cast<const char*>(data), size), "fuzz");
  for (double s : {c.initDelaySeconds, c.loadDelaySeconds, c.rewardSeconds})
    if (!(s >= 0 && s <= 86400)) std::abort();
  for (const auto& [format, rate] : c.fillRate)
    if (!(rate >= 0 && rate <= 1)) std::abort();
  return 0;
}
