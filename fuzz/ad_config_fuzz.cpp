// Fuzz target: any bytes as ad-config.json. No id may come out holding a control character (it
// would forge log lines).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/log/log.h"
#include "game/ads/data_countainer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (cw::Log::SetConsoleEnabled(false), true);
  (void)quiet;
  DataCountainer ids;
  AdConfigExtras extras;
  ad_config::ApplyText(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz", ids, extras);
  for (const auto& f : DataCountainer::Fields())
    if (cw::HasControls(ids.*f.member)) std::abort();
  for (const auto& id : extras.admobTestDeviceIds)
    if (cw::HasControls(id)) std::abort();
  return 0;
}
