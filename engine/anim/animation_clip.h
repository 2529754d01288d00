#pragma once
// A keyframed clip, written in scene data next to the Animator that plays it:
//
//   "clip": { "name": "Lights", "loop": true, "speed": 1, "length": 1.0,
//     "curves": [
//       { "path": "", "property": "localPosition", "keys": [[0, [0, 0]], [0.5, [0, 1]]] },
//       { "path": "Lamp", "property": "sprite", "keys": [[0, "Lights/on"], [0.5, "Lights/off"]] },
//       { "path": "Lamp", "property": "alpha", "keys": [{"time": 0, "value": 1}, {"time": 1,
//       "value": 0}],
//         "interpolation": "Step" },
//       { "path": "Flash", "property": "active", "keys": [[0, true], [0.9, false]] } ] }
//
// `path` names a descendant of the animator's object by child names ("" is the object itself).
// Properties: localPosition, localRotation (degrees about z, or [x, y, z]), localScale (vectors),
// color ([r, g, b, a] or "#RRGGBB[AA]"), alpha (number) — of the SpriteRenderer, or else the UI
// graphic, on the target — sprite (resource path) and active (true / false). Values between keys
// are interpolated linearly unless "interpolation" is "Step"; sprite and active always step. Before
// the first key a curve holds the first value, after the last the last. `length` (default: the last
// key time) is one pass; a clip that does not loop holds its end.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/reflect.h"
#include "engine/gfx/sprite.h"

namespace cw {

enum class AnimProperty : uint8_t {
  kLocalPosition,
  kLocalRotation,
  kLocalScale,
  kColor,
  kAlpha,
  kSprite,
  kActive
};

struct AnimationKey {
  float time = 0;
  float value[4]{};       // vectors, colours, alpha
  Handle<Sprite> sprite;  // sprite keys
  bool on = false;        // active keys
};

struct AnimationCurve {
  std::string path;
  AnimProperty property = AnimProperty::kLocalPosition;
  bool step = false;
  std::vector<AnimationKey> keys;  // sorted by time

  // Index of the last key at or before `t` (0 before the first) and the fraction towards the next.
  void Locate(float t, size_t& index, float& fraction) const;
};

struct AnimationClip {
  std::string name;
  bool loop = false;
  float speed = 1.f;
  float length = 0.f;  // 0: the time of the last key
  std::vector<AnimationCurve> curves;

  float Length() const;
};

template <>
struct Codec<AnimationClip> {
  static bool Read(const Json& j, AnimationClip& out, FieldContext& ctx);
};

}  // namespace cw
