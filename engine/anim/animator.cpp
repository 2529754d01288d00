/*
 * Poses an object and its descendants from one clip. Enabling runs Play, which resets the clock,
 * resolves the curve paths in Bind and samples time 0; LateUpdate then advances the clock and
 * calls Sample again. targets_ and reported_ run parallel to clip.curves, so index i means the
 * same curve in all three.
 */
#include "engine/anim/animator.h"

#include <cmath>

#include "engine/core/time.h"
#include "engine/gfx/sprite_renderer.h"
#include "engine/log/log.h"
#include "engine/ui/graphic.h"

namespace cw {

namespace {
float Lerp1(float a, float b, float t) { return a + (b - a) * t; }
}  // namespace

void Animator::Bind() {
  targets_.assign(clip.curves.size(), Handle<GameObject>());
  // resize keeps the flags already set, unlike the assign above, so restarting the clip does not
  // repeat its error lines.
  reported_.resize(clip.curves.size(), false);
  for (size_t i = 0; i < clip.curves.size(); ++i) {
    const std::string& path = clip.curves[i].path;
    GameObject* o = path.empty() ? &gameObject() : gameObject().FindChild(path);
    targets_[i] = o;
    if (!o && !reported_[i]) {
      reported_[i] = true;
      Log::Error("Animator: \"" + gameObject().Path() + "\" has no child \"" + path +
                 "\" for its clip \"" + clip.name + "\"; that curve is skipped");
    }
  }
}

void Animator::Play() {
  time_ = 0;
  startFrame_ = Time::frameCount();
  Bind();
  Sample(0);
}

bool Animator::isPlaying() const {
  return isActiveAndEnabled() && (clip.loop || time_ < clip.Length());
}

void Animator::OnEnable() { Play(); }

void Animator::LateUpdate() {
  // The frame it was enabled in shows time 0; time runs from the next frame on.
  if (Time::frameCount() == startFrame_) return;
  // time_ is neither wrapped nor clamped here; Sample does that on its own copy, and isPlaying
  // compares the raw value with the length.
  time_ += Time::deltaTime() * speed * clip.speed;
  Sample(time_);
}

void Animator::Sample(float t) {
  // Only the count is compared, so a changed clip with as many curves but other paths needs Play()
  // to bind them.
  if (targets_.size() != clip.curves.size()) Bind();
  const float length = clip.Length();
  float at = std::isfinite(t) ? std::max(0.f, t) : 0.f;
  // With length 2, time 5 becomes 1 in a loop and 2 otherwise. The guard keeps fmod from dividing
  // by zero.
  if (length > 0) at = clip.loop ? std::fmod(at, length) : std::min(at, length);
  for (size_t i = 0; i < clip.curves.size(); ++i) {
    GameObject* o = targets_[i].get();
    const AnimationCurve& curve = clip.curves[i];
    if (!o || curve.keys.empty()) continue;
    size_t k = 0;
    float f = 0;
    curve.Locate(at, k, f);
    const AnimationKey& a = curve.keys[k];
    // At the last key b is the same key as a, so there is no read past the end.
    const AnimationKey& b = curve.keys[std::min(k + 1, curve.keys.size() - 1)];
    float v[4];
    for (int c = 0; c < 4; ++c) v[c] = Lerp1(a.value[c], b.value[c], f);

    // Shares the flag with Bind, so a curve logs at most one line however many frames it is
    // sampled.
    auto missing = [&](const char* what) {
      if (reported_[i]) return;
      reported_[i] = true;
      Log::Error("Animator: \"" + o->Path() + "\" has no " + what + " for the clip \"" + clip.name +
                 "\" to animate; that curve is skipped");
    };
    Transform& tr = o->transform();
    switch (curve.property) {
      case AnimProperty::kLocalPosition:
        tr.SetLocalPosition({v[0], v[1], v[2]});
        break;
      case AnimProperty::kLocalRotation:
        tr.SetLocalEulerAngles({v[0], v[1], v[2]});
        break;
      case AnimProperty::kLocalScale:
        tr.SetLocalScale({v[0], v[1], v[2]});
        break;
      case AnimProperty::kColor:
      case AnimProperty::kAlpha: {
        Color* color = nullptr;
        if (auto* sr = o->GetComponent<SpriteRenderer>())
          color = &sr->color;
        else if (auto* g = o->GetComponent<Graphic>())
          color = &g->color;
        if (!color) {
          missing("SpriteRenderer or UI graphic");
          break;
        }
        // Alpha leaves the other channels alone, so it can run alongside a colour curve; for the
        // alpha itself the later curve in the list wins.
        if (curve.property == AnimProperty::kAlpha)
          color->a = v[0];
        else
          *color = {v[0], v[1], v[2], v[3]};
        break;
      }
      case AnimProperty::kSprite:
        if (auto* sr = o->GetComponent<SpriteRenderer>())
          sr->sprite = a.sprite;
        else if (auto* img = o->GetComponent<Image>())
          img->sprite = a.sprite;
        else
          missing("SpriteRenderer or UI image");
        break;
      case AnimProperty::kActive:
        // Calls SetActive on a change only, not on every sampled frame.
        if (o->activeSelf() != a.on) o->SetActive(a.on);
        break;
    }
  }
}

}  // namespace cw
