#pragma once
// Keyed transform and graphic animation records: plain data the scene may carry; the game itself
// does not read them.

#include <string>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/gfx/sprite.h"

namespace cw {

struct TransformAnimationRecord {
  float Delay = 0;
  float Duration = 0.5f;
  Vec3 Position;
  Vec3 Scale;
  Vec3 RotationEuler;
  Vec2 Pivot;
  Vec2 AnchorMin;
  Vec2 AnchorMax;
};

struct GraphicAnimationRecord {
  float Delay = 0;
  float Duration = 0.5f;
  Handle<cw::Sprite> Sprite;
  std::string Text;
  cw::Color Color{0, 0, 0, 0};
};

struct TransformAndGraphicAnimationRecord {
  float Delay = 0;
  float Duration = 0.5f;
  Vec3 Position;
  Vec3 Scale;
  Vec3 RotationEuler;
  Vec2 Pivot;
  Vec2 AnchorMin;
  Vec2 AnchorMax;
  Handle<cw::Sprite> Sprite;
  std::string Text;
  cw::Color Color{0, 0, 0, 0};
};

}  // namespace cw
