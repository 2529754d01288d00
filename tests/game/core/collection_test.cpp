// What a wash earns and what the stars buy: the star rule, the unlock order with ad unlocks in
// between, and the shipped order read from the assets.
#include "game/core/collection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/harness/harness.h"
#include "engine/settings/settings_store.h"

namespace {

using cw::Progress::State;
using cw::Progress::Way;

TEST(WashStars, OneForTheFinishOneForEveryStageByThePlayerOneForACustomisation) {
  struct Case {
    bool washing, stages, customised;
    int stars;
  } cases[] = {
      {true, false, false, 1},   // Next pressed on arrival: the finish only
      {true, true, false, 2},    // a full wash
      {true, true, true, 3},     // and a rim, a paint or a sticker
      {true, false, true, 2},    // customised after skipping the tools
      {false, true, true, 1},    // a finish entered without a wash (--scene Finish)
  };
  for (const Case& c : cases) {
    WashRecord w;
    w.washing = c.washing;
    w.stagesByPlayer = c.stages;
    w.customised = c.customised;
    EXPECT_EQ(StarsFor(w), c.stars) << c.washing << c.stages << c.customised;
  }
}

TEST(Collection, EveryThirdStarUnlocksTheNextLockedItemAdUnlocksAreSkipped) {
  const std::vector<CollectionItem> order = {{"a", "rim"}, {"b", "paint"}, {"c", "sticker"}, {"d", "rim"}};
  State none;
  EXPECT_TRUE(Collection::DueByStars(order, none, 2).empty());
  EXPECT_EQ(Collection::DueByStars(order, none, 3), (std::vector<std::string>{"a"}));
  EXPECT_EQ(Collection::DueByStars(order, none, 7), (std::vector<std::string>{"a", "b"}));
  // "a" already bought with 3 stars: at 6 the next is "b".
  State one{3, {{"a", Way::kStars}}};
  EXPECT_TRUE(Collection::DueByStars(order, one, 5).empty());
  EXPECT_EQ(Collection::DueByStars(order, one, 6), (std::vector<std::string>{"b"}));
  // "b" was unlocked by an ad: the stars go past it to "c", and an ad unlock does not use stars.
  State ad{3, {{"a", Way::kStars}, {"b", Way::kAd}}};
  EXPECT_EQ(Collection::DueByStars(order, ad, 6), (std::vector<std::string>{"c"}));
  // Everything unlocked: nothing more, however many stars.
  State all{12, {{"a", Way::kStars}, {"b", Way::kStars}, {"c", Way::kStars}, {"d", Way::kAd}}};
  EXPECT_TRUE(Collection::DueByStars(order, all, 30).empty());

  EXPECT_EQ(Collection::StarsToNext(0), 3);
  EXPECT_EQ(Collection::StarsToNext(4), 2);
  EXPECT_EQ(Collection::StarsToNext(5), 1);
  EXPECT_EQ(Collection::StarsToNext(6), 3);
}

TEST(Collection, TheShippedOrderIsReadAndEarningKeepsStarsAndUnlocksTogether) {
  cw::Harness h;
  const auto& order = Collection::Order();
  ASSERT_GE(order.size(), 3u);
  EXPECT_NE(Collection::Find(order.front().id), nullptr);
  EXPECT_EQ(Collection::Find("paint_1"), nullptr);  // the free items are not in the collection
  auto store = cw::SettingsStore::OpenInMemory();
  EXPECT_TRUE(Collection::Earn(*store, 2).empty());
  EXPECT_EQ(Collection::Earn(*store, 1), (std::vector<std::string>{order[0].id}));
  EXPECT_TRUE(cw::Progress::UnlockItem(*store, order[1].id, Way::kAd));
  EXPECT_TRUE(Collection::Earn(*store, 2).empty());
  EXPECT_EQ(Collection::Earn(*store, 1), (std::vector<std::string>{order[2].id}));
  const State s = cw::Progress::Read(*store);
  EXPECT_EQ(s.stars, 6);
  EXPECT_EQ(s.unlocks.size(), 3u);
  EXPECT_TRUE(h.log().Texts(cw::LogLevel::kError).empty());
}

}  // namespace
