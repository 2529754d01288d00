/*
 * Simulates particles and reads their settings from scene files. Play resets the clocks and the
 * random stream; each Update then passes the frame delta to Simulate, which moves and expires the
 * live particles before it emits new ones through Spawn, from bursts and from the steady rate.
 * Emission depends on emitting_, while movement goes on without it, so particles outlive a Stop.
 * The random draws share one generator, which makes their order part of what a seed reproduces.
 */
#include "engine/particles/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/platform/process_state.h"

namespace cw {

namespace {
constexpr float kPi = 3.14159265358979323846f;
// Slack for sums of frame times, which rarely land exactly on a burst time or the end of a cycle.
constexpr double kEps = 1e-6;
// Shortest emission cycle.
constexpr double kMinCycle = 0.01;

// Seeds of systems that set none: a run's sequence starts where a fresh process starts it.
struct AutoSeed {
  uint32_t counter = 0x9e3779b9u;
};

// The counter wraps at 32 bits. The result is never 0, the value that in the seed field means none
// was set.
uint32_t NextAutoSeed() {
  uint32_t& counter = ProcessState::Get<AutoSeed>("Particle seeds").counter;
  counter = counter * 1664525u + 1013904223u;
  return counter ? counter : 1u;
}

Vec2 Rotate(Vec2 v, float degrees) {
  const float r = degrees * kPi / 180.f;
  const float c = std::cos(r), s = std::sin(r);
  return {c * v.x - s * v.y, s * v.x + c * v.y};
}

bool Finite(float v) { return std::isfinite(v); }
}  // namespace

bool Codec<FloatRange>::Read(const Json& j, FloatRange& out, FieldContext& ctx) {
  if (j.is_number()) {
    out = FloatRange(j.get<float>());
    return true;
  }
  if (j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number()) {
    out = FloatRange(j[0].get<float>(), j[1].get<float>());
    // Ends written the wrong way round are accepted: [5, 2] is read as 2 to 5.
    if (out.min > out.max) std::swap(out.min, out.max);
    return true;
  }
  return ctx.Fail("expected a number or [min, max], got " + JsonTypeName(j)), false;
}

bool Codec<ParticleBurst>::Read(const Json& j, ParticleBurst& out, FieldContext& ctx) {
  // Parsed into a local first, so out keeps its old value when any part is rejected. Fields left
  // out keep their defaults: [0.5, 30] means one cycle.
  ParticleBurst b;
  if (j.is_array()) {
    if (j.size() != 2 || !j[0].is_number() || !j[1].is_number_integer())
      return ctx.Fail("expected a burst [time, count]"), false;
    b.time = j[0].get<float>();
    b.count = j[1].get<int>();
  } else if (j.is_object()) {
    for (const auto& [key, value] : j.items()) {
      if (key == "time" && value.is_number())
        b.time = value.get<float>();
      else if (key == "count" && value.is_number_integer())
        b.count = value.get<int>();
      else if (key == "cycles" && value.is_number_integer())
        b.cycles = value.get<int>();
      else if (key == "interval" && value.is_number())
        b.interval = value.get<float>();
      else
        return ctx.Fail("burst field \"" + key + "\": unknown, or not a number"), false;
    }
  } else {
    return ctx.Fail("expected a burst {\"time\", \"count\"} or [time, count], got " +
                    JsonTypeName(j)),
           false;
  }
  if (b.count < 0 || b.cycles < 1 || !Finite(b.time) || !Finite(b.interval) || b.time < 0)
    return ctx.Fail("a burst needs time >= 0, count >= 0 and cycles >= 1"), false;
  out = b;
  return true;
}

// Seeded here so that Emit works before any Play. The seed field takes effect only in Play.
ParticleSystem::ParticleSystem() : ownSeed_(NextAutoSeed()) { rng_ = ownSeed_; }

float ParticleSystem::Random01() {
  // splitmix64: the same stream on every platform, unlike the standard distributions.
  uint64_t z = (rng_ += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  z ^= z >> 31;
  // The top 24 bits fit a float exactly, so the result stays below 1; more bits could round up to
  // 1.
  return static_cast<float>(z >> 40) / static_cast<float>(1ull << 24);
}

// Draws a number even when both ends are equal, so widening a range does not shift the draws that
// follow.
float ParticleSystem::Pick(FloatRange r) {
  const float u = Random01();
  return r.min + (r.max - r.min) * u;
}

void ParticleSystem::Play() {
  // A system that has finished emitting but still has live particles passes this test and starts
  // again, keeping them.
  if (playing_ && emitting_) return;
  playing_ = true;
  emitting_ = true;
  cycleTime_ = 0;
  emissionClock_ = 0;
  if (seed != 0) {
    rng_ = seed;
  } else {
    ownSeed_ = NextAutoSeed();
    rng_ = ownSeed_;
  }
}

void ParticleSystem::Stop(bool clear) {
  playing_ = false;
  emitting_ = false;
  if (clear) Clear();
}

void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::Emit(int count) {
  for (int i = 0; i < count; ++i) Spawn();
}

void ParticleSystem::Spawn() {
  // Checked before any draw, so a dropped particle uses up no random numbers.
  if (static_cast<int>(particles_.size()) >= maxParticles) return;
  Particle p;
  // Always draw the same numbers in the same order, so a seed fixes every particle.
  const float angle = direction + (Random01() - 0.5f) * spread;
  // The square root spreads starts evenly over the disc's area instead of crowding the centre: a
  // draw of 0.25 gives half the radius, which encloses a quarter of the area. With radius 0 this
  // number is not drawn.
  const float rr = radius > 0 ? radius * std::sqrt(Random01()) : 0.f;
  const float ra = 2 * kPi * Random01();
  const float speed = Pick(startSpeed);
  p.lifetime = Pick(startLifetime);
  p.size = Pick(startSize);
  // Written as a negated comparison so that NaN is caught too. The error is logged once per
  // component, since bad settings would otherwise repeat it for each particle.
  if (!(p.lifetime > 0) || !Finite(speed) || !Finite(p.size) || !Finite(angle)) {
    if (!warnedBadValues_ && !(p.lifetime == 0)) {
      Log::Error("ParticleSystem: \"" + gameObject().Path() +
                 "\" has a lifetime, speed, size or direction that is not a usable number");
      warnedBadValues_ = true;
    }
    return;  // a zero lifetime is over before it starts
  }
  const Vec2 local{rr * std::cos(ra), rr * std::sin(ra)};
  const Vec2 dir{std::cos(angle * kPi / 180.f), std::sin(angle * kPi / 180.f)};
  if (simulationSpace == SimulationSpace::kWorld) {
    p.position = transform().LocalToWorld().Apply(local);
    // Only the rotation is applied to the direction, so the emitter's scale does not change the
    // speed in world space.
    p.velocity = Rotate(dir, transform().eulerAngles().z) * speed;
  } else {
    p.position = local;
    p.velocity = dir * speed;
  }
  particles_.push_back(p);
}

void ParticleSystem::EmitBetween(double from, double to) {
  for (const auto& b : bursts)
    for (int c = 0; c < b.cycles; ++c) {
      const double at = b.time + static_cast<double>(c) * std::max(0.f, b.interval);
      // Both ends get the same slack, so a burst on the edge between two steps fires once: at 0.5
      // it is left out of [0, 0.5) and taken by [0.5, 1). A burst at or past the cycle's end does
      // not fire.
      if (at + kEps >= from && at + kEps < to) Emit(b.count);
    }
}

void ParticleSystem::Simulate(float seconds) {
  // A zero delta, as when time is frozen, changes nothing; NaN fails the comparison and is ignored
  // as well.
  if (!(seconds > 0) || !Finite(seconds)) return;
  const float dt = seconds;

  // Gravity pulls towards world -y; a local-space system feels it turned into its own frame.
  Vec2 g{0, -gravity};
  // For an emitter turned 90 degrees, gravity 10 becomes (-10, 0) here, which its transform turns
  // back into (0, -10).
  if (simulationSpace == SimulationSpace::kLocal && gravity != 0)
    g = Rotate(g, -transform().eulerAngles().z);
  for (auto& p : particles_) {
    p.age += dt;
    p.velocity = p.velocity + g * dt;
    p.position = p.position + p.velocity * dt;
  }
  // Expiring before emission frees room under maxParticles, and new particles start this frame at
  // age 0, unmoved.
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime - 1e-6f; });

  if (emitting_) {
    // A cycle shorter than kMinCycle (or not a number) runs as kMinCycle, so bursts at 0 still
    // fire and a loop cannot spin.
    const double cycle =
        std::isfinite(duration) ? std::max<double>(duration, kMinCycle) : kMinCycle;
    const double rate = Finite(rateOverTime) ? std::max(0.f, rateOverTime) : 0.0;
    double remaining = dt;
    // The step is cut at cycle ends: 0.5 seconds over a 0.2 second cycle runs as 0.2, 0.2 and 0.1.
    // The guard allows 1000 pieces, 10 seconds of the shortest cycle.
    for (int guard = 0; remaining > 0 && emitting_ && guard < 1000; ++guard) {
      // The inner max covers a duration lowered in mid-cycle: the piece is then empty and the
      // cycle ends below.
      const double step = std::min(remaining, std::max(0.0, cycle - cycleTime_));
      EmitBetween(cycleTime_, cycleTime_ + step);
      const double after = emissionClock_ + step;
      // Subtracting running totals carries fractions from step to step: at 10 per second and 60
      // frames, one particle comes every sixth frame. Both totals use the current rate, so
      // changing it causes no sudden catch-up.
      const auto n = static_cast<long long>(std::floor(rate * after + kEps) -
                                            std::floor(rate * emissionClock_ + kEps));
      for (long long i = 0; i < n; ++i) Spawn();
      emissionClock_ = after;
      cycleTime_ += step;
      remaining -= step;
      if (cycleTime_ >= cycle - kEps) {
        if (looping) {
          cycleTime_ = 0;
        } else {
          // Held at the end so that time() reports the full cycle after emission stops.
          cycleTime_ = cycle;
          emitting_ = false;
        }
      }
    }
  }
  if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
}

Color ParticleSystem::ColorOf(const Particle& p) const {
  Color c = startColor;
  // At age 1 of a lifetime of 4 the alpha is multiplied by 0.75.
  if (fadeOverLifetime && p.lifetime > 0) c.a *= std::clamp(1.f - p.age / p.lifetime, 0.f, 1.f);
  return c;
}

float ParticleSystem::SizeOf(const Particle& p) const {
  const float t = p.lifetime > 0 ? std::clamp(p.age / p.lifetime, 0.f, 1.f) : 0.f;
  // Size 2 with sizeOverLifetime 0.5 is drawn at 1.5 halfway through life; p.size itself stays the
  // starting size.
  return p.size * (1.f + (sizeOverLifetime - 1.f) * t);
}

void ParticleSystem::OnEnable() {
  if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() { Stop(true); }

void ParticleSystem::Update() { Simulate(Time::deltaTime()); }

// The strings are the keys scene files use, so renaming one breaks the scenes that set it.
void RegisterParticleComponents(Registry& r) {
  r.Add<ParticleSystem>("ParticleSystem")
      .Field("duration", &ParticleSystem::duration)
      .Field("looping", &ParticleSystem::looping)
      .Field("playOnAwake", &ParticleSystem::playOnAwake)
      .Field("maxParticles", &ParticleSystem::maxParticles)
      .Field("startLifetime", &ParticleSystem::startLifetime)
      .Field("startSpeed", &ParticleSystem::startSpeed)
      .Field("startSize", &ParticleSystem::startSize)
      .Field("direction", &ParticleSystem::direction)
      .Field("spread", &ParticleSystem::spread)
      .Field("radius", &ParticleSystem::radius)
      .Field("gravity", &ParticleSystem::gravity)
      .Field("startColor", &ParticleSystem::startColor)
      .Field("fadeOverLifetime", &ParticleSystem::fadeOverLifetime)
      .Field("sizeOverLifetime", &ParticleSystem::sizeOverLifetime)
      .Field("rateOverTime", &ParticleSystem::rateOverTime)
      .Field("bursts", &ParticleSystem::bursts)
      .Field("seed", &ParticleSystem::seed)
      .Field("simulationSpace", &ParticleSystem::simulationSpace)
      .Field("sprite", &ParticleSystem::sprite)
      .Field("texture", &ParticleSystem::texture)
      .Field("sortingLayerName", &ParticleSystem::sortingLayerName)
      .Field("sortingOrder", &ParticleSystem::sortingOrder)
      .Op("Play", &ParticleSystem::Play)
      .Op("Clear", &ParticleSystem::Clear);
}

}  // namespace cw
