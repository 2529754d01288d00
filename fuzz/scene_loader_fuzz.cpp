// Fuzz target: any bytes as a scene file. The loader must fail cleanly or build a scene that wakes
// and runs a frame; it must never crash, hang or leak.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/reflect.h"
#include "engine/harness/harness.h"
#include "engine/scene/scene_loader.h"
#include "game/register.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static auto* harness = new cw::Harness({.registrations = {RegisterGameComponents}});
  const std::string text(reinterpret_cast<const char*>(data), size);
  cw::SceneSource source{"fuzz", "", [&text](cw::Scene& s) {
                           std::string error;
                           return cw::SceneLoader::LoadText(text, "fuzz", s, error);
                         }};
  std::string error;
  if (harness->engine().scenes().LoadSourceNow(source, -1, &error)) harness->Step(2);
  return 0;
}
