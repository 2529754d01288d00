/*
 * Reads keyframed clips from JSON and finds where a time falls within a curve. The clip reader
 * passes each curve to ReadCurve, which settles the property before the keys because ReadValue
 * parses a key by its property. Errors travel outwards through nested Prefixed contexts, and a
 * failed read leaves the caller's clip as it was. ReadCurve sorts the keys by time, and both the
 * binary search in Locate and the last-key lookup in Length depend on that order.
 */
#include "engine/anim/animation_clip.h"

#include <algorithm>
#include <cmath>

namespace cw {

namespace {
// Names match exactly, case included. A new property needs an entry here, a case in ReadValue and
// one in Animator::Sample.
const std::pair<const char*, AnimProperty> kProperties[] = {
    {"localPosition", AnimProperty::kLocalPosition},
    {"localRotation", AnimProperty::kLocalRotation},
    {"localScale", AnimProperty::kLocalScale},
    {"color", AnimProperty::kColor},
    {"alpha", AnimProperty::kAlpha},
    {"sprite", AnimProperty::kSprite},
    {"active", AnimProperty::kActive}};

// Messages of a nested reader get the curve and key they belong to in front.
struct Prefixed : FieldContext {
  // Held by reference, so a Prefixed must not outlive the context it wraps; the readers below keep
  // it on the stack for one curve or one key.
  FieldContext& inner;
  std::string prefix;
  Prefixed(FieldContext& c, std::string p) : inner(c), prefix(std::move(p)) {}
  GameObject* FindObject(const std::string& p) override { return inner.FindObject(p); }
  // Handed on unwrapped: the deferred function may run after this stack object is gone, so it must
  // not refer to it.
  void Defer(std::function<bool(FieldContext&)> r) override { inner.Defer(std::move(r)); }
  // Each level puts its own prefix in front as the message moves outwards, giving for example
  // "curves[1]: keys[2]: " followed by the message.
  void Fail(const std::string& m) override { inner.Fail(prefix + m); }
  const TypeInfo* FindType(const std::string& n) override { return inner.FindType(n); }
};

// Fills just the member of the key that the property uses: value, sprite or on. The others keep
// their defaults.
bool ReadValue(const Json& j, AnimProperty p, AnimationKey& key, FieldContext& ctx) {
  switch (p) {
    case AnimProperty::kLocalPosition:
    case AnimProperty::kLocalScale:
      // A 2D scale [x, y] keeps z at 1, a 2D position keeps z at 0.
      key.value[2] = p == AnimProperty::kLocalScale ? 1.f : 0.f;
      // The z set above survives when two numbers are given: [2, 3] becomes {2, 3, 1} as a scale
      // and {2, 3, 0} as a position.
      return ReadFloats(j, key.value, 2, 3, "[x, y] or [x, y, z]", ctx);
    case AnimProperty::kLocalRotation: {
      // A single number turns about z; x and y stay 0 from the key's initialiser, so 90 becomes
      // {0, 0, 90}.
      if (j.is_number()) {
        key.value[2] = j.get<float>();
        return true;
      }
      Vec3 v;
      if (!Codec<Vec3>::Read(j, v, ctx)) return false;
      key.value[0] = v.x, key.value[1] = v.y, key.value[2] = v.z;
      return true;
    }
    case AnimProperty::kColor: {
      Color c;
      if (!Codec<Color>::Read(j, c, ctx)) return false;
      key.value[0] = c.r, key.value[1] = c.g, key.value[2] = c.b, key.value[3] = c.a;
      return true;
    }
    case AnimProperty::kAlpha:
      // Alpha is stored in value[0], not in the fourth slot that a colour uses; Animator::Sample
      // reads it back from there.
      return Codec<float>::Read(j, key.value[0], ctx);
    case AnimProperty::kSprite:
      return Codec<Handle<Sprite>>::Read(j, key.sprite, ctx);
    case AnimProperty::kActive:
      return Codec<bool>::Read(j, key.on, ctx);
  }
  return false;
}

bool ReadCurve(const Json& j, AnimationCurve& curve, FieldContext& ctx) {
  // The comma expression reports the error and then yields false, which keeps each failure to one
  // statement.
  if (!j.is_object()) return ctx.Fail("expected a curve object, got " + JsonTypeName(j)), false;
  if (j.contains("path") && !Codec<std::string>::Read(j["path"], curve.path, ctx)) return false;
  if (!j.contains("property") || !j["property"].is_string())
    return ctx.Fail("a curve needs a \"property\" name"), false;
  const std::string prop = j["property"].get<std::string>();
  const auto* found = std::find_if(std::begin(kProperties), std::end(kProperties),
                                   [&](const auto& e) { return prop == e.first; });
  if (found == std::end(kProperties)) return ctx.Fail("unknown property \"" + prop + "\""), false;
  curve.property = found->second;
  if (j.contains("interpolation")) {
    const Json& i = j["interpolation"];
    if (i == "Step")
      curve.step = true;
    else if (i != "Linear")
      return ctx.Fail("\"interpolation\" must be \"Linear\" or \"Step\""), false;
  }
  // Comes after "interpolation" is read so that it overrides even an explicit "Linear": sprites
  // and flags have no value in between.
  if (curve.property == AnimProperty::kSprite || curve.property == AnimProperty::kActive)
    curve.step = true;
  if (!j.contains("keys") || !j["keys"].is_array() || j["keys"].empty())
    return ctx.Fail("a curve needs a non-empty \"keys\" array"), false;
  for (size_t k = 0; k < j["keys"].size(); ++k) {
    const Json& kj = j["keys"][k];
    Prefixed kc(ctx, "keys[" + std::to_string(k) + "]: ");
    // Both key forms are reduced to two pointers into the JSON, so the checks below are written
    // once. [0.5, [0, 1]] gives time 0.5 and value [0, 1].
    const Json* time = nullptr;
    const Json* value = nullptr;
    if (kj.is_array() && kj.size() == 2) {
      time = &kj[0];
      value = &kj[1];
    } else if (kj.is_object() && kj.contains("time") && kj.contains("value")) {
      time = &kj["time"];
      value = &kj["value"];
    } else {
      return kc.Fail("expected [time, value] or {\"time\", \"value\"}"), false;
    }
    AnimationKey key;
    // The type is tested first because get<float>() needs a number. Non-finite times would upset
    // the sort below and the division in Locate.
    if (!time->is_number() || !std::isfinite(time->get<float>()) || time->get<float>() < 0)
      return kc.Fail("a key time must be a number of seconds >= 0"), false;
    key.time = time->get<float>();
    if (!ReadValue(*value, curve.property, key, kc)) return false;
    curve.keys.push_back(std::move(key));
  }
  // Stable, so keys with equal times keep their written order and make a jump. With keys at 0, 0.5
  // (A), 0.5 (B) and 1, the curve runs towards A until 0.5 and takes B from there.
  std::stable_sort(curve.keys.begin(), curve.keys.end(),
                   [](const AnimationKey& a, const AnimationKey& b) { return a.time < b.time; });
  return true;
}
}  // namespace

void AnimationCurve::Locate(float t, size_t& index, float& fraction) const {
  index = 0;
  fraction = 0;
  // Past this test at least the first key lies before t, so the subtraction of 1 below cannot wrap
  // around.
  if (keys.empty() || t <= keys.front().time) return;
  // Last key at or before t.
  auto it = std::upper_bound(keys.begin(), keys.end(), t,
                             [](float v, const AnimationKey& k) { return v < k.time; });
  // With keys at 0, 0.5 and 1 and t = 0.6, upper_bound stops at key 2; the index is 1 and the
  // fraction 0.1 / 0.5 = 0.2.
  index = static_cast<size_t>(it - keys.begin()) - 1;
  // The last key and stepped curves keep fraction 0, which makes the caller hold this key's value.
  if (index + 1 >= keys.size() || step) return;
  const float span = keys[index + 1].time - keys[index].time;
  fraction = span > 0 ? std::clamp((t - keys[index].time) / span, 0.f, 1.f) : 0.f;
}

// An explicit length wins even if keys lie beyond it. Otherwise the latest key of all curves
// counts: curves ending at 0.5 and 0.9 give 0.9, and a clip without keys gives 0.
float AnimationClip::Length() const {
  if (length > 0) return length;
  float last = 0;
  for (const auto& c : curves)
    if (!c.keys.empty()) last = std::max(last, c.keys.back().time);
  return last;
}

bool Codec<AnimationClip>::Read(const Json& j, AnimationClip& out, FieldContext& ctx) {
  if (!j.is_object()) return ctx.Fail("expected a clip object, got " + JsonTypeName(j)), false;
  // Read into a local and moved to `out` at the very end, so an error half way changes nothing for
  // the caller.
  AnimationClip clip;
  for (const auto& [key, value] : j.items()) {
    bool ok = true;
    if (key == "name")
      ok = Codec<std::string>::Read(value, clip.name, ctx);
    else if (key == "loop")
      ok = Codec<bool>::Read(value, clip.loop, ctx);
    else if (key == "speed")
      ok = Codec<float>::Read(value, clip.speed, ctx);
    else if (key == "length")
      ok = Codec<float>::Read(value, clip.length, ctx);
    else if (key == "curves") {
      if (!value.is_array()) return ctx.Fail("\"curves\" must be an array"), false;
      clip.curves.resize(value.size());
      // Testing ok in the condition stops at the first bad curve, before a later one can overwrite
      // the result.
      for (size_t i = 0; i < value.size() && ok; ++i) {
        Prefixed cc(ctx, "curves[" + std::to_string(i) + "]: ");
        ok = ReadCurve(value[i], clip.curves[i], cc);
      }
    } else {
      // Unknown names are errors, so a misspelt field is reported rather than ignored.
      return ctx.Fail("unknown clip field \"" + key + "\""), false;
    }
    if (!ok) return false;
  }
  // Checked after the loop because fields come in any order. Speed may be zero or negative; length
  // 0 means that Length() derives it from the keys.
  if (!std::isfinite(clip.speed) || !std::isfinite(clip.length) || clip.length < 0)
    return ctx.Fail("clip speed and length must be numbers (length >= 0)"), false;
  out = std::move(clip);
  return true;
}

}  // namespace cw
