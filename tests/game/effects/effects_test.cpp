/*
 * Steps the effects components frame by frame and checks what they leave behind: the sprite shown,
 * the material's texture offset, or the transform. Each test has its own Harness with the effects
 * components registered, builds a scene, then compares the result with values worked out from
 * elapsed time, frame count or camera movement. Frames supplies sprites that can be told apart by
 * index, and Watch turns a renderer's sprite changes into times and indices. ParallaxFixture sets
 * up a camera and layers at chosen depths. Changes can only land on frame boundaries, so the
 * timing checks allow up to two frames of lateness.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/camera.h"
#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/gfx/sprite_renderer.h"
#include "engine/harness/harness.h"
#include "engine/render/texture_offset.h"
#include "game/effects/blink_animation.h"
#include "game/effects/register_effects.h"
#include "game/effects/scrollers.h"

namespace cw {
namespace {

constexpr float kFrame = Harness::kFrame;

// Owns the texture and sprites through shared pointers, while renderers and animations receive raw
// pointers or handles. It therefore has to stay alive while the scene is being stepped.
struct Frames {
  // Must be declared before own, whose initialiser reads it: members are initialised in order of
  // declaration.
  std::shared_ptr<Texture> texture = Texture::Create("t", 4, 4);
  std::vector<std::shared_ptr<Sprite>> sprites;
  std::shared_ptr<Sprite> own = std::make_shared<Sprite>("own", texture.get(), Rect{0, 0, 4, 4});
  explicit Frames(int n) {
    for (int i = 0; i < n; ++i)
      sprites.push_back(
          std::make_shared<Sprite>("f" + std::to_string(i), texture.get(), Rect{0, 0, 4, 4}));
  }
  // Keeps the order of sprites, so a position in animArray equals the number IndexOf returns.
  std::vector<Handle<Sprite>> handles() const {
    std::vector<Handle<Sprite>> out;
    for (auto& s : sprites) out.emplace_back(s.get());
    return out;
  }
  // Compares addresses, not names. A null sprite gives -1 as well.
  int IndexOf(const Sprite* s) const {
    for (size_t i = 0; i < sprites.size(); ++i)
      if (sprites[i].get() == s) return static_cast<int>(i);
    return -1;  // the object's own sprite
  }
};

// Steps `seconds` and returns (time of the change, frame shown) for every change of `renderer`'s
// sprite.
std::vector<std::pair<float, int>> Watch(Harness& h, const SpriteRenderer& renderer,
                                         const Frames& f, float seconds) {
  std::vector<std::pair<float, int>> changes;
  // The sprite shown at the start is only the baseline and is not reported as a change.
  const Sprite* last = renderer.sprite.get();
  // The cast drops any partial frame, so the watch never runs longer than asked.
  const int frames = static_cast<int>(seconds / kFrame);
  for (int i = 0; i < frames; ++i) {
    h.Step();
    if (renderer.sprite.get() != last) {
      last = renderer.sprite.get();
      changes.emplace_back(Time::time(), f.IndexOf(last));
    }
  }
  return changes;
}

struct BlinkCase {
  bool loop;
  std::vector<std::pair<float, int>> expected;  // time from the scene start, frame
};

class BlinkTest : public ::testing::TestWithParam<BlinkCase> {};

TEST_P(BlinkTest, ShowsEachFrameAfterItsWait) {
  Harness h({.registrations = {RegisterEffectsComponents}});
  Frames f(3);
  SpriteRenderer* renderer = nullptr;
  h.BuildScene([&](Scene& s) {
    GameObject* o = s.CreateObject("Jet");
    renderer = o->AddComponent<SpriteRenderer>();
    // Starts on a sprite outside the animation, so that showing frame 0 counts as a change too.
    renderer->sprite = f.own.get();
    auto* b = o->AddComponent<BlinkAnimation>();
    b->animArray = f.handles();
    b->time = 0.5f;
    b->loop = GetParam().loop;
  });
  // Long enough for the looping case's last change at 2.5 s plus two frames, and short of the next
  // one at 3.0 s. For the single run it also shows that nothing changes after 1.5 s.
  const auto changes = Watch(h, *renderer, f, 2.6f);
  ASSERT_EQ(changes.size(), GetParam().expected.size());
  for (size_t i = 0; i < changes.size(); ++i) {
    EXPECT_EQ(changes[i].second, GetParam().expected[i].second) << "change " << i;
    // The scene starts in the first frame, so each change lands within two frames of its time.
    EXPECT_GE(changes[i].first, GetParam().expected[i].first - 1e-4f) << "change " << i;
    EXPECT_LE(changes[i].first, GetParam().expected[i].first + 2 * kFrame + 1e-4f)
        << "change " << i;
  }
  // After a single run the last frame stays up; the object's own sprite does not come back.
  EXPECT_EQ(f.IndexOf(renderer->sprite.get()), GetParam().expected.back().second);
}

INSTANTIATE_TEST_SUITE_P(
    Loop, BlinkTest,
    ::testing::Values(BlinkCase{false, {{0.5f, 0}, {1.0f, 1}, {1.5f, 2}}},
                      BlinkCase{true, {{0.5f, 0}, {1.0f, 1}, {1.5f, 2}, {2.0f, 0}, {2.5f, 1}}}));

TEST(BlinkAnimation, ReverseRunShowsFramesBackwardsOnTheNamedObjectOnce) {
  Harness h({.registrations = {RegisterEffectsComponents}});
  Frames f(3);
  SpriteRenderer* own = nullptr;
  SpriteRenderer* other = nullptr;
  BlinkAnimation* blink = nullptr;
  h.BuildScene([&](Scene& s) {
    GameObject* o = s.CreateObject("Card");
    own = o->AddComponent<SpriteRenderer>();
    own->sprite = f.own.get();
    blink = o->AddComponent<BlinkAnimation>();
    blink->animArray = f.handles();
    GameObject* target = s.CreateObject("Target");
    other = target->AddComponent<SpriteRenderer>();
    other->sprite = f.own.get();
  });
  h.Step();
  // The animation sits on Card but is told to draw on Target, so the changes are watched on the
  // other object's renderer.
  blink->repeatAnimation("Target");
  const float start = Time::time();
  std::vector<std::pair<float, int>> changes;
  const Sprite* last = other->sprite.get();
  // 150 frames are 2.5 s, a full second past the last expected change, so a second pass would be
  // caught.
  for (int i = 0; i < 150; ++i) {
    h.Step();
    if (other->sprite.get() != last) {
      last = other->sprite.get();
      changes.emplace_back(Time::time() - start, f.IndexOf(last));
    }
  }
  ASSERT_EQ(changes.size(), 3u);
  const int order[] = {2, 1, 0};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(changes[i].second, order[i]);
    // time was never set on this component, so the 0.5 s spacing is its default. Changes are due
    // at 0.5, 1.0 and 1.5 s after the call.
    EXPECT_NEAR(changes[i].first, 0.5f * (i + 1), 2 * kFrame);
  }
}

TEST(BlinkAnimation, MissingTargetAndEmptyLoopAreErrorsNotCrashes) {
  Harness h({.registrations = {RegisterEffectsComponents}});
  Frames f(2);
  BlinkAnimation* blink = nullptr;
  h.BuildScene([&](Scene& s) {
    GameObject* o = s.CreateObject("Empty");
    o->AddComponent<SpriteRenderer>();
    blink = o->AddComponent<BlinkAnimation>();
    blink->loop = true;  // and no frames
  });
  h.Step(3);
  EXPECT_TRUE(h.log().Contains(LogLevel::kError, "needs at least one frame"));
  // Frames are supplied now so that the empty array cannot be what stops this run; only the
  // unknown name is left to report.
  blink->animArray = f.handles();
  blink->repeatAnimation("Nobody");
  // Covers both default waits of 0.5 s for the two frames, with some to spare.
  h.StepSeconds(1.2f);
  EXPECT_TRUE(h.log().Contains(LogLevel::kError, "no object \"Nobody\""));
}

TEST(BackgroundScroller,
     DefaultSpeedMovesTheTextureByFiveHundredthsPerSecondAndKeepsItWhileDisabled) {
  Harness h({.registrations = {RegisterEffectsComponents}});
  // Stands for a material used by several renderers. The scroller must move a copy, or everything
  // sharing it would scroll along.
  auto shared = Material::Create(Shader::Paint(), "shared");
  SpriteRenderer* r = nullptr;
  BackgroundScroller* scroller = nullptr;
  h.BuildScene([&](Scene& s) {
    GameObject* o = s.CreateObject("BG");
    r = o->AddComponent<SpriteRenderer>();
    r->material = shared.get();
    scroller = o->AddComponent<BackgroundScroller>();
  });
  h.Step();  // start: the renderer gets its own material
  ASSERT_NE(r->material.get(), nullptr);
  EXPECT_NE(r->material.get(), shared.get());
  // Measured after the start frame, since that frame may already have moved the texture.
  const float before = GetTextureOffset(*r->material).x;
  h.Step(60);
  EXPECT_NEAR(GetTextureOffset(*r->material).x - before, 0.05f, 1e-4f);
  EXPECT_EQ(GetTextureOffset(*shared).x, 0.f);
  scroller->SetEnabled(false);
  const float held = GetTextureOffset(*r->material).x;
  h.Step(60);
  EXPECT_EQ(GetTextureOffset(*r->material).x, held);
  scroller->SetEnabled(true);
  h.Step(60);
  // Scrolling resumes from the held offset. An offset worked out from total time would have jumped
  // by the disabled second as well, giving 0.1 instead of 0.05.
  EXPECT_NEAR(GetTextureOffset(*r->material).x - held, 0.05f, 1e-4f);
}

struct ParallaxFixture {
  Harness h{{.registrations = {RegisterEffectsComponents}}};
  GameObject* camera = nullptr;
  ParalexController* controller = nullptr;
  std::vector<SpriteRenderer*> layers;

  // Depths are distances along z from the camera at -10: a depth of 10 puts a layer at z = 0, and
  // a negative one puts it on the camera's other side.
  explicit ParallaxFixture(std::vector<float> depths, float speed = 1) {
    h.BuildScene([&](Scene& s) {
      camera = s.CreateObject("Main Camera");
      camera->transform().SetPosition({0, 0, -10});
      camera->AddComponent<Camera>();
      GameObject* parent = s.CreateObject("Parallax");
      for (size_t i = 0; i < depths.size(); ++i) {
        GameObject* layer = parent->CreateChild("layer" + std::to_string(i));
        layer->transform().SetPosition({0, 0, -10 + depths[i]});
        layers.push_back(layer->AddComponent<SpriteRenderer>());
      }
      controller = parent->AddComponent<ParalexController>();
      controller->parallaxspeed = speed;
    });
  }
};

TEST(ParalexController, DepthsGiveSpeedFactorsAndOffsetsFollowTheCameraMove) {
  ParallaxFixture f({10, 5, 0});
  f.h.Step();
  // The factors fit 1 - depth / 10, with 10 the greatest depth here: 0 for the farthest layer, 1 -
  // 5/10 = 0.5, and 1 for the layer at the camera's own depth.
  EXPECT_EQ(f.controller->backspeed(), (std::vector<float>{0, 0.5f, 1}));
  f.camera->transform().SetPosition({2, 0, -10});
  f.h.Step();
  // The camera moved 2 along x at speed 1, so the factors 0, 0.5 and 1 give 0, 1 and 2.
  const float expected[] = {0, 1, 2};
  for (int i = 0; i < 3; ++i)
    EXPECT_FLOAT_EQ(GetTextureOffset(*f.layers[i]->material).x, expected[i]) << i;
  // Set afresh from the total move each frame, not added up.
  f.h.Step(5);
  // Six frames after the move the offset is still 2; adding the move every frame would have
  // reached 12.
  EXPECT_FLOAT_EQ(GetTextureOffset(*f.layers[2]->material).x, 2);
}

TEST(ParalexController, NoLayerBehindTheCameraKeepsEveryLayerStillWithOneWarning) {
  // The greatest depth is 0, so there is no positive distance to scale the others by, and all
  // factors must come out 0.
  ParallaxFixture f({0, -2});
  f.h.Step();
  EXPECT_EQ(f.controller->backspeed(), (std::vector<float>{0, 0}));
  EXPECT_EQ(f.h.log().Texts(LogLevel::kWarning).size(), 1u);
  f.camera->transform().SetPosition({3, 0, -10});
  f.h.Step(3);
  for (auto* l : f.layers) EXPECT_EQ(GetTextureOffset(*l->material).x, 0.f);
  // Counted again after three more frames with the camera moved, to show that the warning is not
  // repeated per frame.
  EXPECT_EQ(f.h.log().Texts(LogLevel::kWarning).size(), 1u);
}

TEST(RotateAlongZ, DefaultSpeedTurnsOneDegreePerSecond) {
  Harness h({.registrations = {RegisterEffectsComponents}});
  GameObject* o = nullptr;
  h.BuildScene([&](Scene& s) {
    o = s.CreateObject("Wheel");
    o->AddComponent<RotateAlongZ>();
  });
  h.Step();
  const float start = o->transform().localEulerAngles().z;
  h.Step(120);
  // 120 frames are 2 s, hence 2 degrees. The start angle is taken after the first step, so any
  // turn made in that frame is left out.
  EXPECT_NEAR(o->transform().localEulerAngles().z - start, 2.f, 1e-3f);
}

TEST(SCROLLER, MovesLeftByItsGrowingOffsetEveryFrame) {
  Harness h({.registrations = {RegisterEffectsComponents}});
  GameObject* o = nullptr;
  h.BuildScene([&](Scene& s) {
    o = s.CreateObject("Cloud");
    o->AddComponent<SCROLLER>();
  });
  // Each frame adds the whole offset so far: after n frames x = -(speed/10 * dt) * n(n+1)/2.
  h.Step(10);
  const float step = kFrame * 0.05f;
  // With n = 10 the sum 1 + 2 + ... + 10 is 55, so the object ends about 0.046 to the left of
  // where it began.
  EXPECT_NEAR(o->transform().position().x, -step * 55, 1e-5f);
}

}  // namespace
}  // namespace cw
