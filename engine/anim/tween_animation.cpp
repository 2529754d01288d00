/*
 * Turns the settings of a scene component into one engine tween. The first OnEnable runs Create,
 * which checks the settings, works out an absolute end value for the type and stores the tween's
 * id in serial_. The other methods look the tween up by that id on each call instead of keeping a
 * pointer, so a tween that no longer exists is simply not found.
 */
#include "engine/anim/tween_animation.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/gfx/sprite_renderer.h"
#include "engine/log/log.h"
#include "engine/ui/graphic.h"

namespace cw {

bool Codec<TweenEndValue>::Read(const Json& j, TweenEndValue& out, FieldContext& ctx) {
  if (j.is_number()) {
    // The number goes into x and the flag records the form: 0.5 becomes {0.5, 0, 0} with scalar
    // true. Create uses the flag to spread or refuse it.
    out = {{j.get<float>(), 0, 0}, true};
    return true;
  }
  out.scalar = false;
  return Codec<Vec3>::Read(j, out.vector, ctx);
}

namespace {
const char* TypeName(TweenAnimation::Type t) {
  // Uses the table of scene names, so the error line spells the type as the scene file does.
  for (const auto& [name, value] : EnumNames<TweenAnimation::Type>::names)
    if (value == t) return name;
  return "?";
}
}  // namespace

TweenAnimation::~TweenAnimation() = default;

void TweenAnimation::Create() {
  // Set before the checks, so settings that fail are reported once and not again at each enable.
  created_ = true;
  GameObject* t = target ? target.get() : &gameObject();
  auto fail = [&](const std::string& why) {
    Log::Error("TweenAnimation: \"" + gameObject().Path() + "\" (" + TypeName(tweenType) +
               (id.empty() ? "" : ", id \"" + id + "\"") + "): " + why + "; no tween made");
  };
  if (!std::isfinite(duration) || duration < 0 || !std::isfinite(delay))
    return fail("duration and delay must be numbers, duration >= 0");
  const Vec3 v = endValue.vector;
  Tween tw;
  switch (tweenType) {
    case Type::kMove:
    case Type::kLocalMove: {
      if (endValue.scalar) return fail("a move needs [x, y] or [x, y, z] as endValue");
      const bool world = tweenType == Type::kMove;
      const Vec3 from = world ? t->transform().position() : t->transform().localPosition();
      // Relative ends are made absolute here, so loops and zero durations need nothing else.
      const Vec3 to = relative ? from + v : v;
      tw = world ? Tweens::Move(t, to, duration) : Tweens::LocalMove(t, to, duration);
      break;
    }
    case Type::kScale: {
      // A number scales all axes alike. Relative adds and does not multiply: scale 1 with 0.2 ends
      // at 1.2.
      const Vec3 s = endValue.scalar ? Vec3{v.x, v.x, v.x} : v;
      const Vec3 to = relative ? t->transform().localScale() + s : s;
      tw = Tweens::Scale(t, to, duration);
      break;
    }
    case Type::kRotate:
    case Type::kLocalRotate: {
      const bool world = tweenType == Type::kRotate;
      const Vec3 e = endValue.scalar ? Vec3{0, 0, v.x} : v;
      const Vec3 from = world ? t->transform().eulerAngles() : t->transform().localEulerAngles();
      const Vec3 to = relative ? from + e : e;
      // A relative turn must not take the short way round: from 0 by -360 ends at -360, the same
      // direction as the start, so the short way would not move at all.
      const bool free = beyond360 || relative;
      tw = world ? Tweens::Rotate(t, to, duration, free)
                 : Tweens::LocalRotate(t, to, duration, free);
      break;
    }
    case Type::kFade: {
      if (!endValue.scalar) return fail("a fade needs a number (the alpha) as endValue");
      Color* color = nullptr;
      Entity* owner = nullptr;
      if (auto* sr = t->GetComponent<SpriteRenderer>()) {
        // The component that holds the colour becomes the tween's owner, as the lambdas below
        // write into it through a raw pointer.
        color = &sr->color, owner = sr;
      } else if (auto* g = t->GetComponent<Graphic>()) {
        color = &g->color, owner = g;
      }
      if (!color) return fail("\"" + t->Path() + "\" has no SpriteRenderer or UI graphic to fade");
      // The sum is not clamped here: alpha 1 with a relative -0.4 ends at 0.6.
      const float to = relative ? color->a + v.x : v.x;
      tw = Tweens::Float(
          owner, to, duration, [color] { return color->a; }, [color](float a) { color->a = a; });
      break;
    }
  }
  tw.SetEase(ease).SetLoops(loops, loopType).SetDelay(delay).SetId(id).SetAutoplay(autoplay);
  serial_ = tw.id();
}

void TweenAnimation::Play() {
  if (auto* e = Engine::Get().tweens().Find(serial_)) e->paused = false;
}

void TweenAnimation::Pause() {
  if (auto* e = Engine::Get().tweens().Find(serial_)) e->paused = true;
}

void TweenAnimation::Kill() {
  // TryGet because OnDestroy also comes through here, possibly with no engine left. The tween is
  // marked dead rather than removed from the engine's list at this point.
  if (Engine* engine = Engine::TryGet())
    if (auto* e = serial_ ? engine->tweens().Find(serial_) : nullptr) e->dead = true;
  serial_ = 0;
}

bool TweenAnimation::tweenActive() const {
  Engine* engine = Engine::TryGet();
  return engine && serial_ && engine->tweens().Find(serial_) != nullptr;
}

void TweenAnimation::OnEnable() {
  // Enabling again neither restarts the tween nor makes a new one after Kill, since created_ stays
  // set.
  if (!created_) Create();
}

void TweenAnimation::OnDestroy() { Kill(); }

}  // namespace cw
