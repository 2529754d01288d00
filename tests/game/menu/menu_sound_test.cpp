// The clicks of the start scene and the main menu, read from the engine's record of what played:
// one per press everywhere, none on the two links, whether the click comes from the scene data or
// from the button's own operation.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

#include "engine/audio/audio.h"
#include "tests/game/menu/menu_fixture.h"

namespace menu_test {
namespace {

class MenuSound : public ::testing::Test, public MenuWorld {
 protected:
  // Presses every button of the scene once (those in `last` at the end, as they leave the screen)
  // and returns the clicks each press added, by object name.
  std::map<std::string, size_t> PressAll(const std::set<std::string>& last) {
    std::vector<cw::Handle<cw::Button>> first, after;
    std::function<void(cw::GameObject&)> collect = [&](cw::GameObject& o) {
      if (auto* b = o.GetComponent<cw::Button>())
        (last.count(o.name()) ? after : first).push_back(cw::Handle<cw::Button>(b));
      for (const auto& c : o.children()) collect(*c);
    };
    for (const auto& root : h.scene().roots()) collect(*root);
    first.insert(first.end(), after.begin(), after.end());
    std::map<std::string, size_t> clicks;
    for (auto& b : first) {
      if (!b || !b->gameObject().activeInHierarchy()) continue;
      b->SetEnabled(true);
      b->interactable = true;
      const size_t before = h.audio().Count("click");
      EXPECT_TRUE(b->Click()) << b->gameObject().Path();
      clicks[b->gameObject().name()] = h.audio().Count("click") - before;
    }
    return clicks;
  }
};

TEST_F(MenuSound, EveryMenuButtonClicksOnceAndTheLinksNotAtAll) {
  ASSERT_TRUE(h.LoadScene(SceneIndex::kMainMenu));
  h.Step();
  const auto clicks = PressAll({"Car1", "Car2", "Car3", "Car4", "Car5", "Car6", "Car7", "Car8", "Car9", "Car10"});
  for (const char* b : {"play button", "Left_Arrow", "Right_Arrow", "Quit_btn", "No_btn", "Yes_btn",
                        "Rate_btn", "Star1", "Star5", "Rate_Now_btn", "Close_btn", "RemoveAds_btn",
                        "Sound_btn", "Garage_btn", "Car1"}) {
    ASSERT_TRUE(clicks.count(b)) << b << " was not pressed";
    EXPECT_EQ(clicks.at(b), 1u) << b;
  }
  EXPECT_EQ(clicks.at("MoreGames_btn"), 0u);
  EXPECT_EQ(clicks.at("Privacy_btn"), 0u);
  for (const auto& [name, n] : clicks) EXPECT_LE(n, 1u) << name << " clicks twice";
  cw::Audio::SetMuted(false);  // the speaker was pressed too
}

TEST_F(MenuSound, TheConsentAnswersClickAndThePrivacyLinkDoesNot) {
  ASSERT_TRUE(h.LoadScene(SceneIndex::kStart));
  h.Step();
  // The first answer closes the popup, so only it is pressed.
  const auto clicks = PressAll({"Accept_btn", "Decline_btn"});
  EXPECT_EQ(clicks.at("Privacy_btn"), 0u);
  ASSERT_EQ(clicks.count("Decline_btn"), 1u);
  EXPECT_EQ(clicks.at("Decline_btn"), 1u);
  EXPECT_EQ(h.audio().Count("music"), 1u) << "the menu music starts with the start scene";
}

}  // namespace
}  // namespace menu_test
