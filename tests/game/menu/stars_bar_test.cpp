// The menu's star bar as the player sees it: the share of the stars towards the next item drawn
// in gold, the count on it, the next item's picture, and its words once everything is unlocked.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/settings/progress_table.h"
#include "engine/settings/settings_store.h"
#include "engine/ui/text.h"
#include "game/core/collection.h"
#include "game/menu/collection_progress.h"
#include "tests/support/headless_screen.h"
#include "menu_fixture.h"

namespace menu_test {
namespace {

// Each test seeds the settings store with stars and unlocked ids, loads the main menu, steps two
// frames and reads the Collection_progress found in the scene. The seeding comes before the load,
// so the bar meets the stars as saved progress. The first test also samples rendered pixels, while
// the second reads component state only and draws nothing.
constexpr cw::Color32 kGold{0xff, 0xc2, 0x1a, 255};

TEST(StarsBar, ShowsTheStarsTowardsTheNextItemAndItsPicture) {
  // An item costs three stars, so the label shows what is left after the unlocked ones: 8 stars
  // with two items unlocked leave 8 - 2 * 3 = 2, hence "2 / 3" and two gold thirds.
  struct Case {
    int stars;
    std::vector<std::string> unlocked;  // by stars, in order
    const char* label;
    int thirds;  // of the bar drawn gold
    const char* shot;
  } cases[] = {
      {0, {}, "0 / 3", 0, "stars_bar_0.png"},
      {4, {"first"}, "1 / 3", 1, "stars_bar_4.png"},
      {8, {"first", "second"}, "2 / 3", 2, "stars_bar_8.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stars);
    cw::Harness h{{.registrations = {RegisterGameComponents}, .sceneTable = MenuSceneTable()}};
    auto renderer = cw::test::HeadlessScreen(h.engine());
    ASSERT_TRUE(renderer);
    cw::EventSystem ui(h.engine(), renderer.get());
    const auto& order = Collection::Order();
    // The last case reads order[2] as its next item, so a shorter list must stop the test here.
    ASSERT_GE(order.size(), 3u);
    std::vector<std::string> items;
    for (size_t i = 0; i < c.unlocked.size(); ++i) items.push_back(order[i].id);
    ASSERT_TRUE(cw::Progress::AddStars(*cw::SettingsStore::Current(), c.stars, items));
    ASSERT_TRUE(h.LoadScene(SceneIndex::kMainMenu));
    h.Step(2);
    auto* bar = cw::GameObject::FindObjectOfType<Collection_progress>();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->Label->text, c.label);
    ASSERT_TRUE(bar->NextPicture->sprite);
    EXPECT_EQ(bar->NextPicture->sprite->name, order[c.unlocked.size()].id) << "the next item's picture";
    // The fill's box on screen, in thirds (logical pixels, bottom-left origin).
    const cw::Vec3 centre = bar->Fill->gameObject().transform().position();
    const float w = 448 * 0.85f, left = centre.x - w / 2;
    for (int third = 0; third < 3; ++third) {
      // The fill is 380.8 wide, about 127 per third. Taking 12 off both ends leaves some 102 by 24
      // pixels, about 2,450, and keeps a neighbour's edge out of the count.
      const int x0 = static_cast<int>(left + w * third / 3 + 12), x1 = static_cast<int>(left + w * (third + 1) / 3 - 12);
      const int gold = cw::test::CountNear(*renderer, kGold, x0, static_cast<int>(centre.y) - 12, x1,
                                           static_cast<int>(centre.y) + 12, 40);
      if (third < c.thirds)
        EXPECT_GT(gold, 150) << "third " << third << " is not gold";
      else
        EXPECT_LT(gold, 20) << "third " << third << " is gold";
    }
    std::filesystem::create_directories(std::string(CW_BINARY_DIR) + "/collection-shots");
    renderer->SavePng(std::string(CW_BINARY_DIR) + "/collection-shots/" + c.shot);
  }
}

TEST(StarsBar, SaysSoOnceEverythingIsUnlocked) {
  cw::Harness h{{.registrations = {RegisterGameComponents}, .sceneTable = MenuSceneTable()}};
  cw::EventSystem ui(h.engine(), nullptr);
  std::vector<std::string> all;
  for (const auto& i : Collection::Order()) all.push_back(i.id);
  // Three stars for every item, with every id passed as unlocked, leaves no next item to count
  // towards.
  ASSERT_TRUE(cw::Progress::AddStars(*cw::SettingsStore::Current(), 3 * static_cast<int>(all.size()), all));
  ASSERT_TRUE(h.LoadScene(SceneIndex::kMainMenu));
  h.Step(2);
  auto* bar = cw::GameObject::FindObjectOfType<Collection_progress>();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->Label->text, "All unlocked!");
  EXPECT_FALSE(bar->NextPicture->enabled());
  EXPECT_FLOAT_EQ(bar->Fill->fillAmount(), 1.f);
}

}  // namespace
}  // namespace menu_test
