// The payoff of a wash, played through the real scenes: the stars each wash earns (the finish, the
// three stages by the player, a customisation), shown on screen as the vehicle arrives at the
// finish, kept across a restart with the items they unlock, reported to analytics, and felt as a
// vibration at each stage end and each star (none with vibration off). The finish scene still
// leaves for the menu at its own moment.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/haptics.h"
#include "engine/settings/progress_table.h"
#include "engine/settings/settings_store.h"
#include "game/core/collection.h"
#include "game/washing/finish_celebration.h"
#include "game/washing/finish_script.h"
#include "tests/game/washing/tools_fixture.h"

namespace {

using cw::test::CountNear;

constexpr cw::Color32 kGold{0xff, 0xd2, 0x3f, 255};   // a lit star
constexpr cw::Color32 kEmpty{0xd8, 0xd2, 0xc4, 255};  // the slot of a star not earned
// The three star slots' centres (logical, bottom-left origin).
constexpr int kSlotX[3] = {760, 960, 1160};
constexpr int kSlotY[3] = {890, 910, 890};

class Payoff : public tools_test::WashingOnScreen {
 protected:
  struct Wash {
    int stars = -1;
    std::vector<std::string> unlocked;
    std::vector<bool> lit;          // what each slot showed on screen
    double leftAfter = -1;          // seconds from the finish scene's start to its loading screen
    std::vector<std::string> pulses;
  };

  // One whole play from the bay to the finish: the three stages by the player or none (Next on
  // arrival), and a rim chosen or not.
  Wash Play(bool stages, bool rim) {
    Wash out;
    cw::Haptics::ClearRecord();
    Arrive("taxi");
    if (HasFatalFailure()) return out;
    if (stages) {
      Press("spong");
      EndStage("Sponge", w->Soap_Canvas->child(0));
      Press("Shower");
      EndStage("shower", w->DirtR_canvas.get());
      Press("Brush");
      EndStage("brush", w->TD_canvas.get());
      h.StepSeconds(0.5f);
    }
    EXPECT_TRUE(h.ClickButton("Next_btn"));
    h.StepSeconds(18);  // the rinse, then the customisation bar
    if (rim) {
      EXPECT_TRUE(h.ClickButton("Wheel_btn"));
      h.StepSeconds(0.5f);
      EXPECT_TRUE(h.ClickButton("Rim (2)"));
      h.StepSeconds(0.5f);
    }
    EXPECT_TRUE(h.ClickButton("Next_btn"));
    EXPECT_TRUE(h.StepUntil([&] { return h.scene().buildIndex() == SceneIndex::kFinish; }, 1200));
    const double start = cw::Time::timeAsDouble();
    h.StepSeconds(2.35f);  // every star has popped in; the confetti is still to come
    for (int i = 0; i < 3; ++i) {
      const int x0 = kSlotX[i] - 70, y0 = kSlotY[i] - 70, x1 = kSlotX[i] + 70, y1 = kSlotY[i] + 70;
      const int gold = CountNear(*renderer_, kGold, x0, y0, x1, y1, 40);
      const int empty = CountNear(*renderer_, kEmpty, x0, y0, x1, y1, 30);
      EXPECT_TRUE((gold > 800) != (empty > 800)) << "slot " << i << ": gold " << gold << ", empty " << empty;
      out.lit.push_back(gold > 800);
    }
    std::filesystem::create_directories(std::string(CW_BINARY_DIR) + "/payoff-shots");
    h.StepSeconds(0.6f);  // the banner and the confetti
    renderer_->SavePng(std::string(CW_BINARY_DIR) + "/payoff-shots/finish_" + std::to_string(shots_++) + ".png");
    auto* c = cw::GameObject::FindObjectOfType<Finish_celebration>();
    auto* f = cw::GameObject::FindObjectOfType<Finish_script>();
    EXPECT_NE(c, nullptr);
    EXPECT_NE(f, nullptr);
    if (!c || !f) return out;
    out.stars = c->stars();
    out.unlocked = c->unlocked();
    EXPECT_TRUE(h.StepUntil([&] { return f->Loading_obj && f->Loading_obj->activeInHierarchy(); }, 600));
    out.leftAfter = cw::Time::timeAsDouble() - start;
    for (const auto& p : cw::Haptics::Record()) out.pulses.push_back(p.why);
    EXPECT_TRUE(h.StepUntil([&] { return h.scene().buildIndex() == SceneIndex::kMainMenu; }, 600));
    return out;
  }
  static std::vector<bool> Lit(int n) { return {n > 0, n > 1, n > 2}; }
  static std::vector<std::string> Pulses(int stageEnds, int stars) {
    std::vector<std::string> out(static_cast<size_t>(stageEnds), "stage end");
    out.insert(out.end(), static_cast<size_t>(stars), "star");
    return out;
  }
  int shots_ = 0;
};

TEST_F(Payoff, EachWashEarnsItsStarsOnScreenEveryThirdUnlocksAndAllOfItSurvivesARestart) {
  const auto& order = Collection::Order();
  ASSERT_GE(order.size(), 2u);

  const Wash skipped = Play(false, false);
  EXPECT_EQ(skipped.stars, 1);
  EXPECT_EQ(skipped.lit, Lit(1));
  EXPECT_TRUE(skipped.unlocked.empty());
  EXPECT_EQ(skipped.pulses, Pulses(0, 1));

  const Wash full = Play(true, false);
  EXPECT_EQ(full.stars, 2);
  EXPECT_EQ(full.lit, Lit(2));
  EXPECT_EQ(full.unlocked, (std::vector<std::string>{order[0].id})) << "the third star in total";
  EXPECT_EQ(full.pulses, Pulses(3, 2));

  const Wash rimmed = Play(true, true);
  EXPECT_EQ(rimmed.stars, 3);
  EXPECT_EQ(rimmed.lit, Lit(3));
  EXPECT_EQ(rimmed.unlocked, (std::vector<std::string>{order[1].id})) << "the sixth star in total";
  EXPECT_EQ(rimmed.pulses, Pulses(3, 3));

  // The finish scene leaves when it always has, seven seconds in, whatever was celebrated.
  for (const Wash* w : {&skipped, &full, &rimmed}) EXPECT_NEAR(w->leftAfter, 7.0, 0.05);

  const std::vector<std::string> events = Events();
  for (const char* e : {"Finish_Stars_1", "Finish_Stars_2", "Finish_Stars_3",
                        "Collection_UnlockByStars_1", "Collection_UnlockByStars_2"})
    EXPECT_EQ(std::count(events.begin(), events.end(), e), 1) << e;

  // The garage keeps each wash with its stars, newest first, and each card shows them.
  ASSERT_TRUE(h.ClickButton("Garage_btn"));
  h.Step(3);
  ASSERT_EQ(h.scene().name(), "Garage");
  for (int card = 0; card < 3; ++card) {
    cw::GameObject* c = cw::GameObject::Find("Card" + std::to_string(card + 1));
    ASSERT_NE(c, nullptr) << "card " << card + 1;
    int lit = 0;
    for (int s = 0; s < 3; ++s) {
      cw::GameObject* star = c->FindChild("Star" + std::to_string(s + 1));
      ASSERT_NE(star, nullptr) << "card " << card + 1 << " star " << s + 1;
      const cw::Vec3 at = star->transform().position();
      lit += CountNear(*renderer_, kGold, static_cast<int>(at.x) - 16, static_cast<int>(at.y) - 16,
                       static_cast<int>(at.x) + 16, static_cast<int>(at.y) + 16, 40) > 40;
    }
    EXPECT_EQ(lit, 3 - card) << "card " << card + 1 << " (the newest first: 3, 2, 1 stars)";
  }
  renderer_->SavePng(std::string(CW_BINARY_DIR) + "/payoff-shots/garage_stars.png");

  h.RestartSettings();
  const cw::Progress::State kept = cw::Progress::Read(*cw::SettingsStore::Current());
  EXPECT_EQ(kept.stars, 6);
  ASSERT_EQ(kept.unlocks.size(), 2u);
  EXPECT_EQ(kept.unlocks[0].item, order[0].id);
  EXPECT_EQ(kept.unlocks[1].item, order[1].id);
}

TEST_F(Payoff, WithVibrationOffNoStageEndOrStarVibrates) {
  cw::Haptics::SetEnabled(false);
  const Wash wash = Play(true, true);
  cw::Haptics::SetEnabled(true);
  EXPECT_EQ(wash.stars, 3);
  EXPECT_TRUE(wash.pulses.empty());
}

}  // namespace
