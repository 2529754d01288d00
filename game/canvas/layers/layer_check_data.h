#pragma once
// LayerCheckData: keeps a washing layer's check points on the picture it shows. The washing set-up
// hands each layer the chosen vehicle's picture, and every vehicle has its own shape; measured
// over another vehicle's points, the bar would say "done" while dirt still shows, or never get
// there. When the layer's source picture changes, the checker on the same object gets the check
// data listed beside that picture (`sources[i]` -> `checks[i]`) and starts again from 0.

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/handle.h"
#include "engine/gfx/texture.h"
#include "game/canvas/check_data.h"
#include "game/canvas/controllers/error_once.h"

namespace cw {
class Registry;
}

class LayerCheckData : public cw::Behaviour {
 public:
  std::vector<cw::Handle<cw::Texture>> sources;
  std::vector<cw::Handle<ScribbleCheckData>> checks;

  void Start() override { Apply(); }
  void Update() override { Apply(); }
  // Picks the check data of the layer's current picture, if it changed since the last call.
  void Apply();

 private:
  cw::Handle<cw::Texture> applied_;
  bool appliedOnce_ = false;
  ErrorOnce error_;
};

void RegisterLayerCheckData(cw::Registry& r);
