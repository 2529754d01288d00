/*
 * Runs a particle emitter through simulated time and checks what it emits, how its particles move
 * and age, how it starts and stops, how it loads from a scene file and what reaches the screen.
 * The fixture tests share one silent, seeded emitter: each sets fields, calls Play, advances the
 * harness clock and compares particle counts or positions with hand-worked values. Emission
 * happens in simulation steps, so a count is read only after stepping. The last two tests build
 * their own harness, one to load JSON, the other to read rendered pixels.
 */
#include "engine/particles/particle_system.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/camera.h"
#include "engine/core/time.h"
#include "engine/harness/harness.h"
#include "engine/particles/particle_pass.h"
#include "engine/render/renderer.h"

namespace cw {
namespace {

// One emitter on an object of its own; playOnAwake off so each test decides when it plays.
struct ParticleFixture : ::testing::Test {
  // GoogleTest constructs a new fixture for each test, so the harness and scene start afresh;
  // SetUp fills the two pointers below.
  Harness h{{.registrations = {RegisterParticleComponents}}};
  GameObject* object = nullptr;
  ParticleSystem* ps = nullptr;

  void SetUp() override {
    h.BuildScene([&](Scene& s) {
      object = s.CreateObject("Particle");
      ps = object->AddComponent<ParticleSystem>();
    });
    // playOnAwake is on by default, so the system may already be running here; it is stopped and
    // emptied before the fields change.
    ps->Stop(true);
    ps->playOnAwake = false;
    ps->seed = 7;
    ps->rateOverTime = 0;
    // Longer than any fixture test runs, so counts drop by expiry only where a test sets a shorter
    // lifetime.
    ps->startLifetime = 10.f;
  }
};

TEST_F(ParticleFixture, BurstsComeOutAtTheirTimesAndRepeatWithEachCycle) {
  ps->looping = true;
  ps->duration = 1.f;
  ps->bursts = {{0.f, 30}, {0.5f, 10}};
  ps->Play();
  EXPECT_EQ(ps->particleCount(), 0) << "emission waits for the next simulation step";
  h.Step();
  EXPECT_EQ(ps->particleCount(), 30);
  h.StepSeconds(0.45f);
  EXPECT_EQ(ps->particleCount(), 30);
  h.StepSeconds(0.1f);
  EXPECT_EQ(ps->particleCount(), 40);
  // Bursts at 1.0 and 1.5 s add 30 and 10 to the 40 already alive.
  h.StepSeconds(1.f);  // past 1.55 s: the second cycle's two bursts
  EXPECT_EQ(ps->particleCount(), 80);
}

TEST_F(ParticleFixture, RateOverTimeEmitsThatManyPerSecondUpToTheCap) {
  ps->rateOverTime = 20;
  ps->Play();
  h.StepSeconds(1.f);
  EXPECT_EQ(ps->particleCount(), 20);
  h.StepSeconds(1.f);
  EXPECT_EQ(ps->particleCount(), 40);

  // Play is ignored while the system is playing, so it is stopped first; clearing also removes the
  // 40 live particles before the lower cap applies.
  ps->Stop(true);
  ps->maxParticles = 25;
  ps->Play();
  // Three seconds at 20 per second would give 60, and none expires to make room, so the count
  // rests at the cap.
  h.StepSeconds(3.f);
  EXPECT_EQ(ps->particleCount(), 25);
}

TEST_F(ParticleFixture, ParticlesExpireAndANonLoopingSystemStopsWhenTheLastHasGone) {
  ps->looping = false;
  ps->duration = 0.2f;
  ps->startLifetime = 0.5f;
  ps->bursts = {{0.f, 5}};
  ps->Play();
  // At 0.4 s the 0.2 s of emission is over but the burst is younger than its 0.5 s lifetime; 0.2 s
  // later it has expired.
  h.StepSeconds(0.4f);
  EXPECT_EQ(ps->particleCount(), 5);
  EXPECT_FALSE(ps->isEmitting());
  EXPECT_TRUE(ps->isPlaying()) << "still playing while its particles live";
  h.StepSeconds(0.2f);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->isPlaying());

  ps->duration = 0;  // a one-off burst with no emission time of its own still fires
  ps->Play();
  h.Step();
  EXPECT_EQ(ps->particleCount(), 5);
  EXPECT_FALSE(ps->isEmitting());
}

TEST_F(ParticleFixture, StopEndsEmissionAndPlayRestartsOnlyAStoppedSystem) {
  ps->rateOverTime = 10;
  ps->bursts = {{0.f, 3}};
  ps->Play();
  h.StepSeconds(0.5f);
  EXPECT_EQ(ps->particleCount(), 3 + 5);

  ps->Play();  // already playing: no second burst, no restart
  // One frame at 10 per second is less than a whole particle, so the count stays at 8, while a
  // restart would add 3 and reset the time.
  h.Step();
  EXPECT_EQ(ps->particleCount(), 8);
  EXPECT_NEAR(ps->time(), 0.5f + Harness::kFrame, 1e-4);

  ps->Stop();
  EXPECT_FALSE(ps->isPlaying());
  h.StepSeconds(1.f);
  EXPECT_EQ(ps->particleCount(), 8) << "stopped: live particles stay, none are added";

  ps->Play();
  h.Step();
  // The plain Stop left 8 particles alive, and the replayed burst adds 3 to them.
  EXPECT_EQ(ps->particleCount(), 11) << "a replay starts at time 0 with its burst";
  ps->Stop(true);
  EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(ParticleFixture, TimeScaleZeroFreezesEmissionAndMotion) {
  ps->rateOverTime = 10;
  ps->startSpeed = 1.f;
  ps->Play();
  h.StepSeconds(0.5f);
  // A copy, not a reference, so it still holds the old positions and ages after further steps.
  const auto before = ps->particles();
  Time::SetTimeScale(0);
  h.StepSeconds(1.f);
  ASSERT_EQ(ps->particleCount(), static_cast<int>(before.size()));
  for (size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(ps->particles()[i].position, before[i].position);
    EXPECT_EQ(ps->particles()[i].age, before[i].age);
  }
  Time::SetTimeScale(1);
  h.StepSeconds(0.5f);
  // Half a second on either side of the freeze at 10 per second gives 10; the frozen second
  // contributes none.
  EXPECT_EQ(ps->particleCount(), 10);
}

TEST_F(ParticleFixture, ASeedFixesEveryParticleAndZeroDoesNot) {
  ps->bursts = {{0.f, 20}};
  ps->startSpeed = {1.f, 3.f};
  ps->spread = 90;
  ps->radius = 0.5f;
  // Replays from an empty system and returns the particles by value, so one run's result survives
  // the next. Equal results for a and b show that Play restarts the random sequence from the seed.
  auto take = [&] {
    ps->Stop(true);
    ps->Play();
    h.StepSeconds(0.25f);
    return ps->particles();
  };
  const auto a = take();
  const auto b = take();
  ASSERT_EQ(a.size(), 20u);
  ASSERT_EQ(b.size(), 20u);
  for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].position, b[i].position);
  // Without this, the comparison above would also pass if the spread and radius had no effect.
  EXPECT_NE(a[0].position, a[1].position);

  ps->seed = 0;
  const auto c = take();
  const auto d = take();
  EXPECT_NE(c[0].position, d[0].position);
}

TEST_F(ParticleFixture, SpeedDirectionAndGravityMoveParticles) {
  ps->bursts = {{0.f, 1}};
  ps->startSpeed = 2.f;
  ps->direction = 0;  // to the right
  ps->gravity = 10;
  object->transform().SetPosition({1, 1, 0});
  ps->simulationSpace = ParticleSystem::SimulationSpace::kWorld;
  ps->Play();
  h.Step();  // emitted at the emitter
  ASSERT_EQ(ps->particleCount(), 1);
  EXPECT_EQ(ps->particles()[0].position, Vec2(1, 1));
  h.StepSeconds(1.f);
  const Particle& p = ps->particles()[0];
  EXPECT_NEAR(p.position.x, 1 + 2.f, 0.05f);
  // Free fall for 1 s drops 0.5 * 10 = 5 units, from 1 to -4; the tolerance allows for motion
  // computed in steps.
  EXPECT_NEAR(p.position.y, 1 - 0.5f * 10, 0.2f);
  EXPECT_LT(p.velocity.y, -9.5f);
}

TEST_F(ParticleFixture, FadeAndSizeFollowTheParticlesAge) {
  ps->fadeOverLifetime = true;
  ps->sizeOverLifetime = 0;
  ps->startSize = 2.f;
  // Built by hand, so no step is needed. Age 0.5 of 2 is a quarter of the life: alpha falls from 1
  // to 0.75 and size from 2 to 1.5.
  Particle p;
  p.lifetime = 2;
  p.size = 2;
  p.age = 0.5f;
  EXPECT_FLOAT_EQ(ps->ColorOf(p).a, 0.75f);
  EXPECT_FLOAT_EQ(ps->SizeOf(p), 1.5f);
}

TEST_F(ParticleFixture, DeactivatingClearsAndReactivatingPlaysOnAwake) {
  ps->playOnAwake = true;
  ps->rateOverTime = 10;
  ps->Play();
  h.StepSeconds(0.5f);
  ASSERT_GT(ps->particleCount(), 0);
  object->SetActive(false);
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_EQ(ps->particleCount(), 0);
  object->SetActive(true);
  EXPECT_TRUE(ps->isPlaying());
  h.StepSeconds(0.5f);
  // Half a second at 10 per second gives 5, so nothing carries over from before the deactivation.
  EXPECT_EQ(ps->particleCount(), 5);
}

TEST(ParticleSceneFile, FieldsLoadAndBadBurstsNameTheField) {
  Harness h{{.registrations = {RegisterParticleComponents}}};
  auto write = [&](const std::string& name, const std::string& text) {
    auto path = std::filesystem::path(h.dataDir()) / name;
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is loaded.
    std::ofstream(path) << text;
    return path;
  };
  std::string error;
  ASSERT_TRUE(h.LoadSceneFile(write("ok.json", R"({"objects": [{"name": "Particle", "components": [
      {"type": "ParticleSystem", "looping": false, "duration": 1, "rateOverTime": 0, "seed": 3,
       "startLifetime": [1, 2], "startColor": "#FF000080", "simulationSpace": "World",
       "bursts": [[0, 12], {"time": 0.1, "count": 2, "cycles": 3, "interval": 0.1}]}]}]})"),
                              &error))
      << error;
  auto* ps = GameObject::Find("Particle")->GetComponent<ParticleSystem>();
  ASSERT_NE(ps, nullptr);
  EXPECT_EQ(ps->startLifetime, FloatRange(1, 2));
  EXPECT_EQ(ps->simulationSpace, ParticleSystem::SimulationSpace::kWorld);
  EXPECT_TRUE(ps->isPlaying()) << "playOnAwake is on by default";
  h.StepSeconds(0.5f);
  // The pair form gives 12 at time 0; the object form gives 2 at each of 0.1, 0.2 and 0.3 s, so 6.
  // The shortest lifetime is 1 s, so all are still alive.
  EXPECT_EQ(ps->particleCount(), 12 + 6);
  for (const auto& p : ps->particles()) {
    EXPECT_GE(p.lifetime, 1.f);
    EXPECT_LE(p.lifetime, 2.f);
  }

  EXPECT_FALSE(h.LoadSceneFile(write("bad.json", R"({"objects": [{"name": "P", "components": [
      {"type": "ParticleSystem", "bursts": [{"time": 0, "count": -1}]}]}]})"),
                               &error));
  EXPECT_NE(error.find("bursts"), std::string::npos) << error;
  EXPECT_NE(error.find("count >= 0"), std::string::npos) << error;
}

TEST(ParticlePass, ParticlesAreDrawnInTheWorldWithTheirColour) {
  Harness h{{.registrations = {RegisterParticleComponents}}};
  auto renderer = Renderer::CreateHeadless(192, 108);  // 10 output pixels per world unit
  ASSERT_NE(renderer, nullptr);
  renderer->Attach(h.engine());
  InstallParticlePass(*renderer);
  ParticleSystem* ps = nullptr;
  h.BuildScene([&](Scene& s) {
    GameObject* cam = s.CreateObject("Main Camera");
    cam->transform().SetPosition({0, 0, -10});
    cam->AddComponent<Camera>()->backgroundColor = {0, 0, 0, 1};
    GameObject* o = s.CreateObject("Particle");
    o->transform().SetPosition({2, 0, 0});
    ps = o->AddComponent<ParticleSystem>();
    ps->rateOverTime = 0;
    ps->startSpeed = 0.f;
    ps->startSize = 2.f;
    ps->startColor = {1, 0, 0, 1};
    // The fields are set while the scene is being built and Play is not called: the default
    // playOnAwake starts this emitter.
    ps->bursts = {{0.f, 1}};
  });
  h.Step(2);
  ASSERT_EQ(ps->particleCount(), 1);
  // The camera looks at the output's centre, (96, 54), so x = 2 lands 20 pixels to the right, in
  // the middle of the 20-pixel-wide particle. The mirrored point on the left must stay background.
  const Color32 atParticle = renderer->ReadPixel(96 + 20, 54);
  const Color32 beside = renderer->ReadPixel(96 - 20, 54);
  EXPECT_GT(atParticle.r, 200);
  EXPECT_LT(atParticle.g, 40);
  EXPECT_LT(beside.r, 40);
}

}  // namespace
}  // namespace cw
