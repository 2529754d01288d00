// The collection in the customisation panels, played through the real washing scene with the
// scripted ad backend: a locked item shows its lock and opens the offer (never the choice's own
// operations), only the offer's own rewarded ad watched to its end unlocks exactly that item, and
// the unlock is drawn and kept across a restart.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/settings/player_prefs.h"
#include "engine/settings/progress_table.h"
#include "engine/settings/settings_store.h"
#include "game/ads/orvel_sdk.h"
#include "game/core/collection.h"
#include "game/core/scenes.h"
#include "game/washing/collection_panel.h"
#include "tests/game/washing/tools_fixture.h"

namespace {

using cw::GameObject;
using cw::sdk::AdFormat;
using cw::sdk::Network;
using cw::test::CountNear;

constexpr cw::Color32 kLockGold{0xff, 0xcf, 0x3f, 255};

class CollectionOffer : public tools_test::WashingOnScreen {
 protected:
  void SetUp() override {
    WashingOnScreen::SetUp();
    ads = OrvelSDK::Instance();
    ads->commonIds.rewardAdmobID = "real-reward-5555555";
    ads->ServerInitialized();
    sdk->CompleteInitialization(Network::kAdMob);
    h.Step(2);
    Arrive("taxi");
    ASSERT_TRUE(h.ClickButton("Next_btn"));
    h.StepSeconds(18);  // the rinse, then the customisation bar
    ASSERT_TRUE(h.ClickButton("Paint_btn"));
    h.StepSeconds(0.5f);
    offer = GameObject::FindObjectOfType<Collection_offer>();
    ASSERT_NE(offer, nullptr);
    item = Item("paint_11");
    ASSERT_NE(item, nullptr);
  }
  // The taxi's own paint panel's button for a collection item.
  GameObject* Item(const std::string& id) {
    GameObject* panel = w->Panel_Array[2].get();  // the taxi, third in the catalog
    EXPECT_EQ(panel->name(), "Paint_panel (taxi)");
    std::vector<GameObject*> todo{panel};
    while (!todo.empty()) {
      GameObject* o = todo.back();
      todo.pop_back();
      if (auto* c = o->GetComponent<Collection_item>(); c && c->item == id) return o;
      for (int i = 0; i < o->childCount(); ++i) todo.push_back(o->child(i));
    }
    return nullptr;
  }
  void Press(GameObject* o) {
    ASSERT_TRUE(o->GetComponent<cw::Button>()->Click());
    h.Step();
  }
  // Gold lock pixels over the item's bottom-right corner, on screen.
  int LockPixels(GameObject* o) {
    h.Step();
    const cw::Vec3 c = o->transform().position();  // the canvas is in screen units
    return CountNear(*renderer_, kLockGold, static_cast<int>(c.x), static_cast<int>(c.y) - 80,
                     static_cast<int>(c.x) + 80, static_cast<int>(c.y), 40);
  }
  const cw::sdk::LiveAd* Rewarded() { return sdk->Latest(Network::kAdMob, AdFormat::kRewarded); }
  // The rewarded ad asked for by the panel, loaded.
  uint64_t LoadAd() {
    h.Step(2);
    const auto* ad = Rewarded();
    EXPECT_NE(ad, nullptr) << "the panel asked for no rewarded ad";
    if (!ad) return 0;
    sdk->DeliverLoaded(ad->id);
    h.Step();
    return ad->id;
  }
  void Shot(const std::string& name) {
    h.Step();
    std::filesystem::create_directories(std::string(CW_BINARY_DIR) + "/collection-shots");
    renderer_->SavePng(std::string(CW_BINARY_DIR) + "/collection-shots/" + name);
  }
  bool Unlocked(const std::string& id) {
    return cw::Progress::Read(*cw::SettingsStore::Current()).Unlocked(id);
  }
  std::vector<std::string> Events() {
    std::vector<std::string> out;
    for (const auto& e : sdk->events()) out.push_back(e);
    return out;
  }

  OrvelSDK* ads = nullptr;
  Collection_offer* offer = nullptr;
  GameObject* item = nullptr;
};

TEST_F(CollectionOffer, ALockedPressOpensTheOfferAndRunsNoChoice) {
  EXPECT_GT(LockPixels(item), 100) << "the locked item shows its lock";
  Shot("panel_locked.png");
  cw::PlayerPrefs::SetInt(PrefKey::kTool, 1);
  const size_t events = sdk->events().size();
  Press(item);
  EXPECT_TRUE(offer->open());
  EXPECT_EQ(offer->item(), "paint_11");
  EXPECT_EQ(cw::PlayerPrefs::GetInt(PrefKey::kTool, 0), 1) << "the choice's own operation ran";
  const std::vector<std::string> after(sdk->events().begin() + static_cast<long>(events), sdk->events().end());
  EXPECT_EQ(after, (std::vector<std::string>{"Collection_OfferShown_" + std::to_string(Collection::Number("paint_11"))}));
  // No ad loaded yet: the offer says so and its button does nothing.
  EXPECT_TRUE(GameObject::Find("NoAd_note"));
  Shot("offer_no_ad.png");
  ASSERT_TRUE(GameObject::Find("Watch_btn"));
  EXPECT_FALSE(GameObject::Find("Watch_btn")->GetComponent<cw::Button>()->IsInteractable());
}

TEST_F(CollectionOffer, OnlyTheOffersOwnAdWatchedToItsEndUnlocksExactlyThatItem) {
  const int locked = LockPixels(item);
  ASSERT_GT(locked, 100);
  Press(item);
  struct Case {
    const char* what;
    bool earned, showFails;
  } cases[] = {{"closed early", false, false}, {"failed to show", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const uint64_t id = LoadAd();
    EXPECT_FALSE(GameObject::Find("NoAd_note"));
    Shot("offer_ad_ready.png");
    ASSERT_TRUE(h.ClickButton("Watch_btn"));
    if (c.showFails) {
      sdk->DeliverShowFailed(id, {});
    } else {
      sdk->DeliverPresented(id);
      h.Step(3);
      sdk->DeliverDismissed(id);
    }
    h.Step(3);
    EXPECT_FALSE(Unlocked("paint_11"));
    ads->LoadRewardedAd();  // the next request, as the offer makes when opened again
  }
  // A reward earned elsewhere (the ad test panel shows a rewarded ad of its own) unlocks nothing.
  {
    const uint64_t id = LoadAd();
    ads->ShowRewardedAd();
    sdk->DeliverPresented(id);
    sdk->DeliverEarnedReward(id);
    sdk->DeliverDismissed(id);
    h.Step(3);
    EXPECT_FALSE(Unlocked("paint_11"));
    ads->LoadRewardedAd();
  }
  // The offer's own ad, watched to its end.
  const uint64_t id = LoadAd();
  ASSERT_TRUE(h.ClickButton("Watch_btn"));
  sdk->DeliverPresented(id);
  h.Step(3);
  sdk->DeliverEarnedReward(id);
  sdk->DeliverDismissed(id);
  h.Step(2);
  EXPECT_TRUE(Unlocked("paint_11"));
  for (const auto& other : Collection::Order())
    if (other.id != "paint_11") { EXPECT_FALSE(Unlocked(other.id)) << other.id; }
  EXPECT_FALSE(offer->open()) << "the offer closes on its unlock";
  const auto events = Events();
  EXPECT_EQ(std::count(events.begin(), events.end(),
                       "Collection_UnlockByAd_" + std::to_string(Collection::Number("paint_11"))),
            1);
  // (The gold paint itself is gold too, away from the lock's body.)
  EXPECT_LT(LockPixels(item), locked / 3) << "the unlocked item is drawn without its lock";
  EXPECT_GT(LockPixels(Item("paint_12")), 100) << "the next item keeps its lock";
  Shot("panel_one_unlocked.png");

  // Unlocked, a press is the choice itself.
  cw::PlayerPrefs::SetInt(PrefKey::kTool, 1);
  Press(item);
  EXPECT_FALSE(offer->open());
  EXPECT_EQ(cw::PlayerPrefs::GetInt(PrefKey::kTool, 0), 4) << "the paint choice ran";

  h.RestartSettings();
  EXPECT_TRUE(Unlocked("paint_11"));
}

}  // namespace
