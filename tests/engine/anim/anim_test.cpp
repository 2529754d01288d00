/*
 * Plays keyframe clips and tweens on small JSON scenes and checks the pose they reach after a
 * known stretch of game time. Each test builds scene text, writes it into the harness's data
 * folder, loads it and steps the harness, then reads transforms, colours and sprites back by
 * object name. The curves and eases are linear or stepped, so expected values follow from the
 * elapsed time by simple arithmetic. Faulty input is checked on two paths: some mistakes fail the
 * scene load with an error text, others let the scene load and leave a line in the harness's log.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/anim/animator.h"
#include "engine/anim/register_anim.h"
#include "engine/anim/tween_animation.h"
#include "engine/core/assets.h"
#include "engine/core/time.h"
#include "engine/gfx/register_gfx.h"
#include "engine/gfx/sprite_renderer.h"
#include "engine/harness/harness.h"

namespace cw {
namespace {

// Members are built in the order they are declared, so the harness exists before the texture and
// sprites are made and registered. The sprites are given a raw texture pointer, and the `texture`
// member keeps that texture alive while a test runs.
struct AnimFixture : ::testing::Test {
  Harness h{{.registrations = {RegisterGfxComponents, RegisterAnimComponents}}};
  std::shared_ptr<Texture> texture = Texture::Create("frames", 4, 4);
  // Scene text refers to this sprite by its path, "Frames/a". The returned pointer lets a test
  // compare by identity which frame a renderer shows.
  Sprite* frameA = Resources::Add<Sprite>(
      "Frames/a", std::make_unique<Sprite>("a", texture.get(), Rect{0, 0, 2, 2}));
  Sprite* frameB = Resources::Add<Sprite>(
      "Frames/b", std::make_unique<Sprite>("b", texture.get(), Rect{2, 2, 2, 2}));

  // Loads a scene file from text; fails the test when it does not load.
  void Load(const std::string& text) {
    auto path = std::filesystem::path(h.dataDir()) / "scene.json";
    // The stream is a temporary, closed at the end of this statement, so the whole text is in the
    // file before the loader opens it.
    std::ofstream(path) << text;
    std::string error;
    // A fatal assertion leaves only this helper. The calling test still goes on to its next line
    // after a failed load.
    ASSERT_TRUE(h.LoadSceneFile(path, &error)) << error;
  }
  std::string LoadError(const std::string& text) {
    auto path = std::filesystem::path(h.dataDir()) / "bad.json";
    std::ofstream(path) << text;
    std::string error;
    // This must be EXPECT and not ASSERT, because a fatal assertion returns without a value and
    // the function has to return a string.
    EXPECT_FALSE(h.LoadSceneFile(path, &error));
    return error;
  }
  static GameObject* Obj(const std::string& name) { return GameObject::Find(name); }
  // The lookup result is used without a null check, so the name must belong to an object in the
  // loaded scene.
  static float X(const std::string& name) { return Obj(name)->transform().localPosition().x; }
};

// --- Animator ---------------------------------------------------------------------------------

// A light that slides right over 1 s, fades, flips its sprite at 0.5 s and switches a flash child
// off at 0.9 s.
constexpr const char* kLightScene = R"({"objects": [
  {"name": "Light", "components": [
     {"type": "SpriteRenderer", "sprite": "Frames/a"},
     {"type": "Animator", "clip": {"name": "Blink", "loop": LOOP, "curves": [
        {"property": "localPosition", "keys": [[0, [0, 0]], [1, [2, 0]]]},
        {"property": "alpha", "keys": [[0, 1], [1, 0]]},
        {"property": "sprite", "keys": [[0, "Frames/a"], [0.5, "Frames/b"]]},
        {"path": "Flash", "property": "active", "keys": [[0, true], [0.9, false]]},
        {"path": "Flash", "property": "localScale", "interpolation": "Step",
         "keys": [[0, [1, 1]], [0.5, [3, 3]]]}]}}],
   "children": [{"name": "Flash", "components": [{"type": "SpriteRenderer"}]}]}]})";

std::string LightScene(bool loop) {
  std::string s = kLightScene;
  // The clip text holds the bare word LOOP, which is not valid JSON until it is replaced here. The
  // 4 is the length of that word, and the search is case-sensitive, so the "loop" field name
  // before it is not touched.
  s.replace(s.find("LOOP"), 4, loop ? "true" : "false");
  return s;
}

TEST_F(AnimFixture, AnimatorSamplesEveryKindOfKeyAtTheTimeReached) {
  Load(LightScene(false));
  GameObject* light = Obj("Light");
  GameObject* flash = light->FindChild("Flash");
  auto* sr = light->GetComponent<SpriteRenderer>();
  EXPECT_EQ(X("Light"), 0.f);
  EXPECT_EQ(sr->sprite.get(), frameA);

  h.StepSeconds(0.25f);
  // The slide covers 2 units in 1 s, so a quarter of the way is 0.5, while alpha has fallen from 1
  // to 0.75. The sprite key at 0.5 s has not been reached, so the first frame still shows.
  EXPECT_NEAR(X("Light"), 0.5f, 1e-3);
  EXPECT_NEAR(sr->color.a, 0.75f, 1e-3);
  EXPECT_EQ(sr->sprite.get(), frameA);
  EXPECT_EQ(flash->transform().localScale(), Vec3(1, 1, 1)) << "step keys do not blend";

  h.StepSeconds(0.5f);  // 0.75 s
  EXPECT_NEAR(X("Light"), 1.5f, 1e-3);
  EXPECT_EQ(sr->sprite.get(), frameB);
  // The key gives only x and y, and z stays 1.
  EXPECT_EQ(flash->transform().localScale(), Vec3(3, 3, 1));
  EXPECT_TRUE(flash->activeSelf());

  h.StepSeconds(0.25f);  // 1.0 s
  // The clip is now past the key at 0.9 s that switches the child off.
  EXPECT_FALSE(flash->activeSelf());
  h.StepSeconds(0.5f);
  auto* anim = light->GetComponent<Animator>();
  EXPECT_FLOAT_EQ(X("Light"), 2.f) << "a clip that does not loop holds its end";
  EXPECT_FALSE(anim->isPlaying());
  EXPECT_EQ(h.log().Count(LogLevel::kError), 0u);
}

TEST_F(AnimFixture, ALoopingClipWrapsAndSpeedAndTimeScaleDriveIt) {
  Load(LightScene(true));
  auto* anim = Obj("Light")->GetComponent<Animator>();
  GameObject* flash = Obj("Light")->FindChild("Flash");
  // 1.25 s in a clip of 1 s wraps to 0.25 s, which puts the light at 0.5 again.
  h.StepSeconds(1.25f);
  EXPECT_NEAR(X("Light"), 0.5f, 1e-3);
  EXPECT_TRUE(flash->activeSelf()) << "the active key at 0 comes back with the loop";
  EXPECT_TRUE(anim->isPlaying());

  Time::SetTimeScale(0);
  h.StepSeconds(0.5f);
  EXPECT_NEAR(X("Light"), 0.5f, 1e-3);
  Time::SetTimeScale(1);
  anim->speed = 2;
  h.StepSeconds(0.25f);
  // At speed 2, a step of 0.25 s moves the clip by 0.5 s, from 0.25 to 0.75, hence 2 * 0.75 = 1.5.
  // The half second stepped at time scale 0 added nothing.
  EXPECT_NEAR(X("Light"), 1.5f, 1e-3);
}

TEST_F(AnimFixture, DisablingFreezesThePoseAndEnablingRestartsTheClip) {
  Load(LightScene(false));
  auto* anim = Obj("Light")->GetComponent<Animator>();
  h.StepSeconds(0.5f);
  anim->SetEnabled(false);
  h.StepSeconds(0.25f);
  // The pose is the one from 0.5 s; the quarter second stepped while disabled does not count.
  EXPECT_NEAR(X("Light"), 1.f, 1e-3);
  EXPECT_FALSE(anim->isPlaying());

  anim->SetEnabled(true);
  EXPECT_EQ(X("Light"), 0.f) << "restart shows time 0 at once";
  h.Step();
  EXPECT_NEAR(anim->time(), Harness::kFrame, 1e-6) << "the enabling frame itself does not advance";
  h.StepSeconds(0.25f);
  // The single step before this one already moved the clip by one frame, so its time is 0.25 s
  // plus kFrame. The light moves 2 units per second, which turns that frame into 2 * kFrame of
  // distance.
  EXPECT_NEAR(X("Light"), 0.5f + 2 * Harness::kFrame, 1e-3);

  // Deactivating the object works like disabling; activating restarts too.
  GameObject* light = Obj("Light");
  light->SetActive(false);
  // No step runs between the two calls, so the restart has to show its first pose inside SetActive
  // itself.
  light->SetActive(true);
  EXPECT_EQ(X("Light"), 0.f);
}

TEST_F(AnimFixture, MissingTargetsAreReportedOnceAndTheRestStillPlays) {
  Load(
      R"({"objects": [{"name": "Machine", "components": [{"type": "Animator", "clip": {"name": "Lights",
      "curves": [{"path": "Lamp", "property": "localPosition", "keys": [[0, [0, 0]], [1, [1, 0]]]},
                 {"property": "color", "keys": [[0, "#FF0000"], [1, "#0000FF"]]},
                 {"property": "localRotation", "keys": [[0, 0], [1, 90]]}]}}]}]})");
  GameObject* machine = Obj("Machine");
  h.StepSeconds(0.5f);
  // The rotation curve is the only one with a valid target; half of its 90 degrees shows that the
  // two broken curves do not stop it.
  EXPECT_NEAR(machine->transform().localEulerAngles().z, 45.f, 0.1f);
  auto* anim = machine->GetComponent<Animator>();
  anim->SetEnabled(false);
  // The restart plays the same broken curves a second time, yet the log must still hold only two
  // errors, in the order of the curves.
  anim->SetEnabled(true);
  h.StepSeconds(0.5f);
  const auto errors = h.log().Texts(LogLevel::kError);
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].find("no child \"Lamp\""), std::string::npos) << errors[0];
  EXPECT_NE(errors[1].find("no SpriteRenderer or UI graphic"), std::string::npos) << errors[1];
}

TEST_F(AnimFixture, BadClipsFailTheLoadNamingTheCurveAndKey) {
  struct Case {
    const char* clip;
    const char* expected;
  } cases[] = {
      {R"({"curves": [{"property": "wobble", "keys": [[0, 1]]}]})", "unknown property \"wobble\""},
      {R"({"curves": [{"property": "alpha", "keys": []}]})", "non-empty \"keys\""},
      {R"({"curves": [{"property": "alpha", "keys": [[0, 1], [-1, 0]]}]})", "keys[1]: a key time"},
      {R"({"curves": [{"property": "localScale", "keys": [[0, "big"]]}]})", "curves[0]: keys[0]:"},
      {R"({"curves": [{"property": "sprite", "keys": [[0, 5]]}]})", "keys[0]"},
      {R"({"looping": true})", "unknown clip field \"looping\""},
  };
  // Each clip is spliced into an otherwise valid scene, so the clip is the only reason for the
  // load to fail. The error must mention the clip as well as the detail expected for that case.
  for (const auto& c : cases) {
    const std::string error = LoadError(std::string(R"({"objects": [{"name": "A", "components": [
        {"type": "Animator", "clip": )") +
                                        c.clip + "}]}]}");
    EXPECT_NE(error.find("clip"), std::string::npos) << error;
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.clip << " -> " << error;
  }
}

// --- TweenAnimation ---------------------------------------------------------------------------

std::string TweenScene(const std::string& fields, const std::string& extraObjects = "") {
  // `fields` continues the component's JSON object right after its type. `extraObjects` follows
  // the closed Wheel object, so it has to start with a comma when it is not empty.
  return R"({"objects": [{"name": "Wheel", "position": [0, 0], "components": [
      {"type": "SpriteRenderer"}, {"type": "TweenAnimation", )" +
         fields + "}]}" + extraObjects + "]}";
}

TEST_F(AnimFixture, YoyoGoesThereAndBackThenTheTweenEnds) {
  Load(TweenScene(R"("tweenType": "LocalMove", "endValue": [2, 0], "duration": 1, "ease": "Linear",
                     "loops": 2, "loopType": "Yoyo")"));
  auto* tw = Obj("Wheel")->GetComponent<TweenAnimation>();
  h.StepSeconds(0.5f);
  EXPECT_NEAR(X("Wheel"), 1.f, 1e-3);
  h.StepSeconds(0.75f);  // 1.25 s: on the way back
  // Each direction counts as one loop. At 1.25 s the second loop is a quarter done, so the wheel
  // has come back from 2 to 1.5; after 2 s both loops are used up and it rests at 0.
  EXPECT_NEAR(X("Wheel"), 1.5f, 1e-3);
  h.StepSeconds(1.f);
  EXPECT_NEAR(X("Wheel"), 0.f, 1e-3);
  EXPECT_FALSE(tw->tweenActive());
}

TEST_F(AnimFixture, IncrementalRelativeRotationKeepsTurningAndRelativeMovesStartFromWhereTheyAre) {
  Load(TweenScene(R"("tweenType": "LocalRotate", "endValue": -90, "duration": 1, "ease": "Linear",
                     "loops": -1, "loopType": "Incremental", "relative": true, "id": "w1_ind")",
                  R"(, {"name": "Bar", "position": [3, 1], "components": [{"type": "TweenAnimation",
                     "tweenType": "LocalMove", "endValue": [1, 0], "relative": true, "duration": 0.5,
                     "ease": "Linear"}]})"));
  h.StepSeconds(2.5f);
  // Two and a half turns of -90 degrees add up to -225, and the angle is read back without
  // wrapping into 0 to 360. The bar finished its single move long before, at 3 + 1 = 4.
  EXPECT_NEAR(Obj("Wheel")->transform().localEulerAngles().z, -225.f, 0.5f);
  EXPECT_NEAR(X("Bar"), 4.f, 1e-3);
  EXPECT_NEAR(Obj("Bar")->transform().localPosition().y, 1.f, 1e-3);
}

TEST_F(AnimFixture, TweensArePausedAndPlayedByIdAndAutoplayOffWaitsForPlay) {
  Load(TweenScene(
      R"("tweenType": "LocalMove", "endValue": [10, 0], "duration": 10, "ease": "Linear",
                     "loops": -1, "id": "w1_ind")",
      R"(, {"name": "Pulse", "components": [{"type": "TweenAnimation", "tweenType": "Scale",
                     "endValue": 2, "duration": 1, "ease": "Linear", "id": "so_ind", "autoplay": false,
                     "delay": 0.5}]})"));
  h.StepSeconds(1.f);
  EXPECT_NEAR(X("Wheel"), 1.f, 1e-2);
  EXPECT_EQ(Obj("Pulse")->transform().localScale(), Vec3(1, 1, 1)) << "autoplay off: not started";

  // Pause and Play return how many tweens the id reached, here one.
  EXPECT_EQ(Tweens::Pause("w1_ind"), 1);
  h.StepSeconds(1.f);
  EXPECT_NEAR(X("Wheel"), 1.f, 1e-2);
  EXPECT_EQ(Tweens::Play("w1_ind"), 1);
  h.StepSeconds(1.f);
  // The wheel moves 1 unit per second, and the second spent paused is not caught up: 1 before the
  // pause plus 1 after it gives 2.
  EXPECT_NEAR(X("Wheel"), 2.f, 1e-2);

  EXPECT_EQ(Tweens::Play("so_ind"), 1);
  h.StepSeconds(0.4f);
  EXPECT_EQ(Obj("Pulse")->transform().localScale(), Vec3(1, 1, 1)) << "its delay runs from Play";
  h.StepSeconds(0.6f);
  // One second after Play, 0.5 s went to the delay and 0.5 s to the tween, halfway from scale 1 to
  // 2.
  EXPECT_NEAR(Obj("Pulse")->transform().localScale().x, 1.5f, 1e-2);
  EXPECT_NEAR(Obj("Pulse")->transform().localScale().z, 1.5f, 1e-2) << "a number scales uniformly";
}

TEST_F(AnimFixture, ATweenDiesWithItsObjectOrItsComponentAndSurvivesDeactivation) {
  Load(TweenScene(
      R"("tweenType": "Fade", "endValue": 0, "duration": 2, "ease": "Linear", "id": "fade")",
      R"(, {"name": "Other", "components": [{"type": "TweenAnimation", "target": "Wheel",
                     "tweenType": "LocalMove", "endValue": [5, 0], "duration": 5, "ease": "Linear"}]})"));
  auto* sr = Obj("Wheel")->GetComponent<SpriteRenderer>();
  h.StepSeconds(1.f);
  EXPECT_NEAR(sr->color.a, 0.5f, 1e-2);
  EXPECT_NEAR(X("Wheel"), 1.f, 1e-2) << "a tween may target another object";

  GameObject* wheel = Obj("Wheel");
  wheel->SetActive(false);
  h.StepSeconds(0.5f);
  // The fade takes 2 s, so after 1.5 s a quarter of the alpha is left.
  EXPECT_NEAR(sr->color.a, 0.25f, 1e-2) << "inactive objects keep tweening";
  wheel->SetActive(true);

  GameObject::Destroy(Obj("Other")->GetComponent<TweenAnimation>());
  h.Step();
  // The position is read after the step that follows Destroy, so the comparison starts once the
  // component is gone.
  const float x = X("Wheel");
  h.StepSeconds(0.25f);
  EXPECT_EQ(X("Wheel"), x) << "destroying the component kills its tween";

  GameObject::Destroy(Obj("Wheel"));
  h.Step();
  // Playing by id reaches nothing because the fade went with its object, and the live count shows
  // that the move tween is gone too.
  EXPECT_EQ(Tweens::Play("fade"), 0);
  EXPECT_EQ(h.engine().tweens().liveCount(), 0u);
}

TEST_F(AnimFixture, BadTweenDeclarationsGiveOneErrorAndNoTween) {
  Load(
      R"({"objects": [{"name": "Hand", "components": [{"type": "TweenAnimation", "tweenType": "Fade",
      "endValue": 0, "id": "b_ind"}]},
      {"name": "Arrow", "components": [{"type": "TweenAnimation", "tweenType": "Move", "endValue": 1}]}]})");
  // Load has already asserted that the scene loads, so these mistakes surface as log lines when
  // the tweens are set up: a fade with nothing to fade, and a move whose end value is a single
  // number.
  const auto errors = h.log().Texts(LogLevel::kError);
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].find("\"Hand\" has no SpriteRenderer or UI graphic to fade"),
            std::string::npos);
  EXPECT_NE(errors[0].find("id \"b_ind\""), std::string::npos);
  EXPECT_NE(errors[1].find("a move needs [x, y]"), std::string::npos);
  EXPECT_EQ(h.engine().tweens().liveCount(), 0u);

  // An unknown ease name is caught earlier, while the scene is read, and fails the load itself.
  const std::string error =
      LoadError(TweenScene(R"("tweenType": "Scale", "endValue": 2, "ease": "OutElastic")"));
  EXPECT_NE(error.find("ease"), std::string::npos) << error;
  EXPECT_NE(error.find("OutElastic"), std::string::npos) << error;
}

}  // namespace
}  // namespace cw
