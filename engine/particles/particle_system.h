#pragma once
// Sprite particles: bursts and continuous emission, simulated on the scaled clock (time scale 0
// freezes them) and drawn by the particle world pass (particle_pass.h).
//
//   auto* ps = o->AddComponent<ParticleSystem>();
//   ps->looping = false; ps->rateOverTime = 0; ps->bursts = {{0.f, 30}};
//   ps->seed = 7;        // same particles on every Play
//   ps->Play();          // the burst at time 0 comes out at the next simulation step
//
// Play on a system that is already playing does nothing; Stop ends emission at once (live
// particles fly on until they expire; Stop(true) or Clear removes them). A non-looping system
// stops emitting after `duration` and stops playing when its last particle has expired.
// Disabling the component (or deactivating its object) stops and clears it; enabling it again
// plays it when `playOnAwake` is set.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/reflect.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/texture.h"

namespace cw {

// A value picked uniformly in [min, max] for each particle. Scene files write a number (both
// ends the same) or [min, max].
struct FloatRange {
  float min = 0, max = 0;
  constexpr FloatRange() = default;
  constexpr FloatRange(float v) : min(v), max(v) {}
  constexpr FloatRange(float lo, float hi) : min(lo), max(hi) {}
  constexpr bool operator==(const FloatRange&) const = default;
};

template <>
struct Codec<FloatRange> {
  static bool Read(const Json& j, FloatRange& out, FieldContext& ctx);
};

// `count` particles at `time` seconds into each cycle, repeated `cycles` times `interval` apart.
struct ParticleBurst {
  float time = 0;
  int count = 0;
  int cycles = 1;
  float interval = 0.01f;
};

template <>
struct Codec<ParticleBurst> {
  // {"time": 0, "count": 30, "cycles": 1, "interval": 0.01} or [time, count].
  static bool Read(const Json& j, ParticleBurst& out, FieldContext& ctx);
};

struct Particle {
  Vec2 position;  // in the emitter's local plane (local space) or in the world
  Vec2 velocity;  // units per second, same space
  float age = 0;
  float lifetime = 1;
  float size = 1;
};

class ParticleSystem : public Behaviour {
 public:
  enum class SimulationSpace : uint8_t { kLocal, kWorld };

  // --- scene-file fields (defaults inline) ---
  float duration = 5.f;     // length of one emission cycle, seconds
  bool looping = true;      // start a new cycle after `duration`
  bool playOnAwake = true;  // play whenever the component becomes enabled and active
  int maxParticles = 1000;  // emission beyond this many live particles is dropped
  FloatRange startLifetime{5.f};
  FloatRange startSpeed{5.f};
  FloatRange startSize{1.f};  // world units across
  float direction = 90.f;     // emission direction in the emitter's plane, degrees (90: up)
  float spread = 0.f;         // full cone angle around `direction`, degrees (360: all round)
  float radius = 0.f;         // particles start anywhere in a disc of this radius
  float gravity = 0.f;        // downward (world -y) acceleration, units per second squared
  Color startColor{1, 1, 1, 1};
  bool fadeOverLifetime = false;  // alpha falls linearly to 0 at the end of life
  float sizeOverLifetime = 1.f;   // size multiplier reached at the end of life
  float rateOverTime = 10.f;      // particles per second while emitting
  std::vector<ParticleBurst> bursts;
  uint32_t seed = 0;  // 0: a seed of its own that changes with every Play
  SimulationSpace simulationSpace = SimulationSpace::kLocal;
  Handle<Sprite> sprite;    // what each particle shows; or
  Handle<Texture> texture;  // the whole texture; neither: a solid square of the colour
  std::string sortingLayerName = "Default";
  int sortingOrder = 0;

  ParticleSystem();

  void Play();
  // Stops emitting; with `clear`, removes the live particles too.
  void Stop(bool clear = false);
  void Clear();
  // Emits `count` particles now (whether or not the system is playing).
  void Emit(int count);
  // Advances the system by `seconds` (Update calls it with the scaled frame delta).
  void Simulate(float seconds);

  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return emitting_; }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  // Seconds into the current cycle.
  float time() const { return static_cast<float>(cycleTime_); }
  const std::vector<Particle>& particles() const { return particles_; }
  // Colour and size a particle is drawn with at its age.
  Color ColorOf(const Particle& p) const;
  float SizeOf(const Particle& p) const;

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  float Random01();
  float Pick(FloatRange r);
  void Spawn();
  void EmitBetween(double from, double to);  // bursts in [from, to) of the cycle

  std::vector<Particle> particles_;
  bool playing_ = false;
  bool emitting_ = false;
  double cycleTime_ = 0;
  double emissionClock_ = 0;  // emitting time since Play, for the rate
  uint64_t rng_ = 0;
  uint32_t ownSeed_ = 0;
  bool warnedBadValues_ = false;
};

template <>
struct EnumNames<ParticleSystem::SimulationSpace> {
  static inline const std::vector<std::pair<const char*, ParticleSystem::SimulationSpace>> names{
      {"Local", ParticleSystem::SimulationSpace::kLocal},
      {"World", ParticleSystem::SimulationSpace::kWorld}};
};

// Registers "ParticleSystem" for scene files.
void RegisterParticleComponents(Registry& r);

}  // namespace cw
