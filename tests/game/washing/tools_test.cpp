// The tool bar buttons, tool dragging and the mud contacts on the real washing scene.
#include <gtest/gtest.h>

#include "engine/core/physics.h"
#include "engine/particles/particle_system.h"
#include "engine/settings/player_prefs.h"
#include "game/washing/drag.h"
#include "tests/game/washing/tools_fixture.h"

namespace tools_test {
namespace {

// Relies on the tool's child order: child 0 carries the effect, while child 1 is the working point
// that FingerFor reads. On the shower, child 0 is also where the jet's sprite is looked up.
cw::ParticleSystem* ParticlesOf(GameObject* tool) {
  return tool->child(0)->GetComponent<cw::ParticleSystem>();
}

// Follows the bar through sponge, shower, brush and sponge again. Each press depends on the one
// before, because the tool brought in by one step is the one sent away by the next.
TEST_F(WashingTools, ButtonsBringTheToolsInInOrderWithTheHandsAndTheToolKey) {
  Arrive();
  ASSERT_TRUE(RendererOn("hand"));
  GameObject* sponge = Must("Sponge");
  GameObject* shower = Must("shower");
  GameObject* brush = Must("brush");
  ASSERT_TRUE(h.ClickButton("spong"));
  EXPECT_FALSE(RendererOn("hand"));
  EXPECT_TRUE(Near(Must("hand")->transform().localPosition(), {-0.26f, 3.363f, 0}));
  EXPECT_TRUE(RendererOn("hand (1)"));
  EXPECT_EQ(cw::PlayerPrefs::GetInt("TOOL", -1), 1);
  EXPECT_TRUE(Near(sponge->GetComponent<cw::BoxCollider>()->size, {15, 15, 0}));
  // Half of the 0.3 s slide, so the sponge must still be on its way. The further 0.2 s makes 0.35
  // s, just past the end and the same wait that Press uses.
  h.StepSeconds(0.15f);
  EXPECT_FALSE(Near(sponge->transform().localPosition(), {5.29f, 2.4f, 0})) << "a 0.3 s slide";
  h.StepSeconds(0.2f);
  EXPECT_TRUE(Near(sponge->transform().localPosition(), {5.29f, 2.4f, 0}));

  // One hand-over: pressing `button` sends `out` off to x 14.14, brings `in` to `rest`, turns off
  // the `handOff` sprite and stores `tool` under the TOOL key.
  struct Step {
    const char* button;
    GameObject* out;
    GameObject* in;
    Vec3 rest;
    const char* handOff;
    int tool;
  };
  for (const Step& s : {Step{"Shower", sponge, shower, {4.26f, 0.5f, 0}, "hand (3)", 2},
                        Step{"Brush", shower, brush, {5.29f, 2.4f, 0}, "hand (4)", 3}}) {
    SCOPED_TRACE(s.button);
    // Both hands are set to the opposite of what is expected, so the checks below can pass only if
    // the press itself switches them.
    Must(s.handOff)->GetComponent<cw::SpriteRenderer>()->SetEnabled(true);
    Must("hand (1)")->GetComponent<cw::SpriteRenderer>()->SetEnabled(false);
    Press(s.button);
    EXPECT_FALSE(RendererOn(s.handOff));
    EXPECT_TRUE(RendererOn("hand (1)"));
    EXPECT_TRUE(Near(s.out->transform().localPosition(), {14.14f, 0, 0}));
    EXPECT_TRUE(Near(s.in->transform().localPosition(), s.rest));
    EXPECT_TRUE(Near(s.in->GetComponent<cw::BoxCollider>()->size, {15, 15, 0}));
    EXPECT_EQ(cw::PlayerPrefs::GetInt("TOOL", -1), s.tool);
  }
  Press("spong");  // pressed again after the brush: recorded again, logged again
  EXPECT_EQ(cw::PlayerPrefs::GetInt("TOOL", -1), 1);
  // The whole list is compared, so order and repeats count: four presses give four events, the
  // soap one first and last.
  EXPECT_EQ(Events(),
            (std::vector<std::string>{"Washingcar_SoapButton_0", "Washingcar_ShowerButton_0",
                                      "Washingcar_BrushButton_0", "Washingcar_SoapButton_0"}));
}

TEST_F(WashingTools, ADraggedToolFollowsTheFingerAndSpringsBack) {
  Arrive();
  Press("spong");
  GameObject* sponge = Must("Sponge");
  const Vec3 rest = sponge->transform().position();
  h.PressAt({rest.x + 0.8f, rest.y - 0.4f});  // grabbed off its origin
  EXPECT_FALSE(RendererOn("hand (1)"));
  EXPECT_TRUE(ParticlesOf(sponge)->isPlaying());
  h.DragTo({1, -0.5f});
  EXPECT_TRUE(Near(sponge->transform().position(), {1, -0.5f, 0}))
      << "its origin jumps under the finger";
  // Near compares only x and y, so depth needs its own check: dragging must leave the tool on its
  // layer.
  EXPECT_NEAR(sponge->transform().position().z, rest.z, 1e-4);
  h.DragTo({-2, 0.5f});
  EXPECT_TRUE(Near(sponge->transform().position(), {-2, 0.5f, 0}));
  h.Release();
  EXPECT_TRUE(Near(sponge->transform().position(), rest));
  EXPECT_FALSE(ParticlesOf(sponge)->isPlaying());
  EXPECT_EQ(Events().back(), "Washingcar_SpongDrag_0");

  // Drag1 keeps the grabbed point under the finger.
  sponge->GetComponent<Drag>()->SetEnabled(false);
  // Drag is disabled and removed, and a step runs before the next press, so that Drag1 alone moves
  // the sponge.
  GameObject::Destroy(sponge->GetComponent<Drag>());
  sponge->AddComponent<Drag1>();
  h.Step();
  h.PressAt({rest.x + 0.8f, rest.y - 0.4f});
  h.DragTo({1, -0.5f});
  // The grab was (0.8, -0.4) off the origin and Drag1 keeps that offset: (1, -0.5) less (0.8,
  // -0.4) is (0.2, -0.1). Drag would have put the origin at (1, -0.5).
  EXPECT_TRUE(Near(sponge->transform().position(), {0.2f, -0.1f, 0}));
  h.Release();
  EXPECT_TRUE(Near(sponge->transform().position(), rest));
}

TEST_F(WashingTools, EachToolReactsToItsPressByName) {
  Arrive();
  Press("Shower");
  GameObject* shower = Must("shower");
  h.PressAt({shower->transform().position().x, shower->transform().position().y});
  EXPECT_TRUE(shower->child(0)->GetComponent<cw::SpriteRenderer>()->enabled()) << "the jet";
  EXPECT_TRUE(Near(shower->transform().localScale(), {1.7f, 1.7f, 0}));
  h.Release();
  EXPECT_FALSE(shower->child(0)->GetComponent<cw::SpriteRenderer>()->enabled());
  EXPECT_TRUE(Near(shower->transform().localScale(), {1.7f, 1.7f, 0}))
      << "kept until the stage ends";

  Press("Brush");
  GameObject* brush = Must("brush");
  // Looked up by type name among the canvas's components. Bringing the brush in leaves it
  // disabled; pressing on the brush itself enables it.
  cw::Component* earser = nullptr;
  for (const auto& c : w->TD_canvas->components())
    if (c->typeName() == "EarseController") earser = c.get();
  ASSERT_NE(earser, nullptr);
  EXPECT_FALSE(earser->enabled()) << "the dirt waits for the brush";
  h.PressAt({brush->transform().position().x, brush->transform().position().y});
  EXPECT_TRUE(earser->enabled());
  h.DragTo({0, 0});
  EXPECT_TRUE(ParticlesOf(brush)->isPlaying());
  h.Release();
  EXPECT_FALSE(ParticlesOf(brush)->isPlaying());

  // The paint brush hides the drag hand only at Hand 1; a fresh install keeps it.
  GameObject* paint = Must("Paint brush");
  // A move of zero duration puts the paint brush within reach at once, without pressing its bar
  // button.
  cw::Tweens::LocalMove(paint, {0, 3, 0}, 0);
  for (int hand : {0, 1}) {
    // The hand is shown again before each press, so the two passes are independent: with Hand 0 it
    // stays on, with Hand 1 it goes off.
    cw::PlayerPrefs::SetInt("Hand", hand);
    Must("hand (1)")->GetComponent<cw::SpriteRenderer>()->SetEnabled(true);
    h.PressAt({paint->transform().position().x, paint->transform().position().y});
    h.Release();
    EXPECT_EQ(RendererOn("hand (1)"), hand != 1) << "Hand " << hand;
  }
  // The sticker star opens its canvas before any sticker is chosen.
  GameObject* star = Must("Sticker star");
  cw::Tweens::LocalMove(star, {0, 3, 0}, 0);
  // The star has just taken the local position the paint brush held, so the brush is moved away to
  // keep it from taking the press.
  cw::Tweens::LocalMove(paint, {16.51f, 0, 0}, 0);
  ASSERT_FALSE(w->Sticker_canvas->activeSelf());
  h.PressAt({star->transform().position().x, star->transform().position().y});
  h.Release();
  EXPECT_TRUE(w->Sticker_canvas->activeSelf());
  // Counted by name because the list also holds the bar button events. The paint brush was pressed
  // once for each Hand value, hence two; the others were pressed once.
  const auto events = Events();
  for (const char* e : {"Washingcar_ShowerDrag_0", "Washingcar_BrushDrag_0",
                        "Washingcar_PaintbrushDrag_0", "Washingcar_StickerDrag_0"})
    EXPECT_EQ(std::count(events.begin(), events.end(), e),
              std::string(e).find("Paint") != std::string::npos ? 2 : 1)
        << e;
}

TEST_F(WashingTools, MudSplashesOnceWhenAToolTouchesIt) {
  Arrive();
  Press("spong");
  GameObject* mud = w->vehicle->FindChild("Mud/mud (0)");
  ASSERT_NE(mud, nullptr);
  EXPECT_EQ(mud->tag(), "mud");
  const Vec3 at = mud->transform().position();
  for (int pass = 0; pass < 2; ++pass) {
    // Twelve steps over 2.4 units move the point 0.2 at a time across the mud. The second pass
    // repeats the contact to show that it adds no splash.
    Rub(Must("Sponge"), at.y, at.x - 1.2f, at.x + 1.2f);
    h.Step(3);
  }
  EXPECT_EQ(h.log().Count(cw::LogLevel::kInfo) > 0, true);
  int lines = 0;
  // Only exact matches count, since the log may hold other info lines. This text is the trace of a
  // mud contact, and two passes must leave just one.
  for (const auto& t : h.log().Texts(cw::LogLevel::kInfo)) lines += t == "fdhfgfg";
  EXPECT_EQ(lines, 1);
  EXPECT_FALSE(mud->GetComponent<cw::BoxCollider>()->enabled());
  // Either state proves the splash started: by now it may have stopped playing with particles
  // still in the air.
  EXPECT_TRUE(mud->child(0)->GetComponent<cw::ParticleSystem>()->isPlaying() ||
              mud->child(0)->GetComponent<cw::ParticleSystem>()->particleCount() > 0);
}

}  // namespace
}  // namespace tools_test
