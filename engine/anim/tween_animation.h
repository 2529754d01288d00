#pragma once
// A tween declared in a scene file (attention pulses, wheel spins):
//
//   { "type": "TweenAnimation", "tweenType": "LocalRotate", "endValue": -360, "duration": 1,
//     "ease": "Linear", "loops": -1, "loopType": "Incremental", "relative": true, "id": "w1_ind",
//     "autoplay": false }
//
// The tween is made when the component is first enabled (reading the target's values then) and
// lives on while the object is inactive, as a code tween would; it is killed when the component or
// its target is destroyed. Tweens::Pause / Tweens::Play by `id` pause and resume it; with
// `autoplay` off it waits for the first Play.
//
// endValue: a vector for moves and scales ([x, y] or [x, y, z]); a number for a fade (the alpha of
// the target's SpriteRenderer, or else its UI graphic), for a rotation (degrees about z) or for a
// uniform scale. `relative` adds it to the value at creation. Rotations take the short way round
// to an absolute angle unless `beyond360` is set; a relative rotation turns by exactly its value.

#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/reflect.h"
#include "engine/core/tween.h"

namespace cw {

struct TweenEndValue {
  Vec3 vector;
  bool scalar = false;  // written as one number (held in vector.x)
};

template <>
struct Codec<TweenEndValue> {
  static bool Read(const Json& j, TweenEndValue& out, FieldContext& ctx);
};

class TweenAnimation : public Behaviour {
 public:
  enum class Type : uint8_t { kMove, kLocalMove, kRotate, kLocalRotate, kScale, kFade };

  Type tweenType = Type::kLocalMove;
  Handle<GameObject> target;  // none: this object
  TweenEndValue endValue;
  float duration = 1.f;
  float delay = 0.f;
  Ease ease = Ease::kOutQuad;
  int loops = 1;  // -1: for ever
  LoopType loopType = LoopType::kRestart;
  bool relative = false;
  bool beyond360 = false;
  std::string id;
  bool autoplay = true;

  ~TweenAnimation() override;

  // Resume / pause this one tween (Tweens::Play / Pause do it for every tween of the id).
  void Play();
  void Pause();
  void Kill();
  // The tween exists and has not finished.
  bool tweenActive() const;

  void OnEnable() override;
  void OnDestroy() override;

 private:
  void Create();
  uint64_t serial_ = 0;
  bool created_ = false;
};

template <>
struct EnumNames<TweenAnimation::Type> {
  static inline const std::vector<std::pair<const char*, TweenAnimation::Type>> names{
      {"Move", TweenAnimation::Type::kMove},
      {"LocalMove", TweenAnimation::Type::kLocalMove},
      {"Rotate", TweenAnimation::Type::kRotate},
      {"LocalRotate", TweenAnimation::Type::kLocalRotate},
      {"Scale", TweenAnimation::Type::kScale},
      {"Fade", TweenAnimation::Type::kFade}};
};
template <>
struct EnumNames<Ease> {
  static inline const std::vector<std::pair<const char*, Ease>> names{
      {"Linear", Ease::kLinear},           {"OutQuad", Ease::kOutQuad},
      {"InQuad", Ease::kInQuad},           {"InOutQuad", Ease::kInOutQuad},
      {"OutBounce", Ease::kOutBounce},     {"InBounce", Ease::kInBounce},
      {"InOutBounce", Ease::kInOutBounce}, {"OutBack", Ease::kOutBack},
      {"InOutSine", Ease::kInOutSine}};
};
template <>
struct EnumNames<LoopType> {
  static inline const std::vector<std::pair<const char*, LoopType>> names{
      {"Restart", LoopType::kRestart},
      {"Yoyo", LoopType::kYoyo},
      {"Incremental", LoopType::kIncremental}};
};

}  // namespace cw
