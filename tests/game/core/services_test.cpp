// The game record and one-per-app services.
#include <gtest/gtest.h>

#include "engine/gfx/sprite.h"
#include "engine/harness/harness.h"
#include "game/core/game_manager.h"
#include "game/core/generic_singleton.h"
#include "game/core/scenes.h"

namespace {

// Passing itself as the template argument gives each service a base class of its own, separate
// from Analytics. With no Awake here, the base handler alone deals with duplicates.
class AdService : public GenericSingletonClass<AdService> {
 public:
  int loadedAds = 0;
};

class Analytics : public GenericSingletonClass<Analytics> {
 public:
  bool baseRan = false;
  // An override replaces the base handler, so the base must be called by hand for registration and
  // the duplicate check to happen. baseRan is set only after that call returns.
  void Awake() override {
    GenericSingletonClass<Analytics>::Awake();
    baseRan = true;
  }
};

// Looks the service up from its own creation handler, before the service's handler has run.
class EarlyLookup : public cw::Behaviour {
 public:
  // Keeps whatever Instance() gave at this moment, so a test can compare it with the instance
  // registered later.
  void Awake() override { found = AdService::Instance(); }
  AdService* found = nullptr;
};

TEST(GameManagerTest, OneRecordForTheRunWithFieldsThatOutliveScenes) {
  cw::Harness h;
  GameManager& a = GameManager::Instance();
  a.Car_Name = "taxi";
  h.BuildScene([](cw::Scene&) {});
  EXPECT_EQ(&GameManager::Instance(), &a);
  EXPECT_EQ(GameManager::Instance().Car_Name, "taxi");
  // The record outlives this test, so a name left in it would be visible to later tests in the
  // same process.
  a.Car_Name.clear();
}

struct NamedSprite {
  std::string n;
  const std::string& name() const { return n; }
};
// Offers the same get() as an engine handle, and s may be null, so the lookup can be tested
// without engine sprites.
struct SpriteRef {
  const NamedSprite* s;
  const NamedSprite* get() const { return s; }
};

TEST(VehicleLookupTest, EngineSpritesMatchByTheirNameField) {
  cw::Sprite taxi("taxi", nullptr, {}), bus("bus", nullptr, {});
  std::vector<cw::Handle<cw::Sprite>> arr{&bus, &taxi, nullptr, &taxi};
  // bus at 0 and the null at 2 are skipped but still counted as positions, which leaves 1 and 3.
  EXPECT_EQ(VehicleMatches(arr, "taxi"), (std::vector<int>{1, 3}));
}

TEST(VehicleLookupTest, EveryMatchCountsAndNoneMatchesNothing) {
  NamedSprite taxi{"taxi"}, truck{"truck"};
  std::vector<SpriteRef> arr{{&taxi}, {&truck}, {nullptr}, {&taxi}};
  EXPECT_EQ(VehicleMatches(arr, "taxi"), (std::vector<int>{0, 3}));
  // The comparison is case-sensitive: "Taxi" finds neither "taxi" entry.
  EXPECT_EQ(VehicleMatches(arr, "Taxi"), std::vector<int>{});
  EXPECT_EQ(VehicleMatches(arr, ""), std::vector<int>{});
}

TEST(SingletonTest, InstanceCreatesANamedSurvivorOnceAndReturnsItAfter) {
  cw::Harness h;
  h.BuildScene([](cw::Scene&) {});
  AdService* s = AdService::Instance();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->gameObject().name(), "AdService");
  EXPECT_EQ(s->gameObject().components().size(), 1u);
  EXPECT_EQ(AdService::Instance(), s);
  h.BuildScene([](cw::Scene&) {});  // a scene load leaves it alone
  h.Step();
  EXPECT_EQ(AdService::Instance(), s);
  // Sitting in the persistent scene rather than the loaded one is what lets the object outlive
  // BuildScene.
  EXPECT_EQ(s->gameObject().scene(), &h.engine().scenes().persistentScene());
}

TEST(SingletonTest, DuplicateFromALaterSceneDestroysItsWholeObjectAndTheFirstKeepsItsState) {
  cw::Harness h;
  h.BuildScene([](cw::Scene& s) { s.CreateObject("Ads")->AddComponent<AdService>(); });
  AdService* first = AdService::Instance();
  first->loadedAds = 3;
  h.BuildScene([](cw::Scene& s) {
    cw::GameObject* dup = s.CreateObject("Ads");
    // The newcomer carries a different value, so a swap of instances or a copy of its state would
    // show up as 99 instead of 3.
    dup->AddComponent<AdService>()->loadedAds = 99;
    dup->AddComponent<EarlyLookup>();
    dup->CreateChild("Child");
  });
  h.Step();
  EXPECT_EQ(AdService::Instance(), first);
  EXPECT_EQ(first->loadedAds, 3);
  // The survivor's object is also called "Ads", so null here also shows that it does not sit in
  // the newly loaded scene.
  EXPECT_EQ(h.scene().FindRoot("Ads"), nullptr) << "the newcomer's whole object is gone";
}

TEST(SingletonTest, TwoInOneSceneKeepTheFirstAndOverrideRunsTheBaseFirst) {
  cw::Harness h;
  h.BuildScene([](cw::Scene& s) {
    s.CreateObject("One")->AddComponent<Analytics>();
    s.CreateObject("Two")->AddComponent<Analytics>();
  });
  h.Step();
  Analytics* a = Analytics::Instance();
  EXPECT_EQ(a->gameObject().name(), "One");
  EXPECT_TRUE(a->baseRan);
  EXPECT_EQ(cw::GameObject::Find("Two"), nullptr);
}

TEST(SingletonTest, LookupBeforeTheServiceHandlerRanKeepsThatVeryObject) {
  cw::Harness h;
  EarlyLookup* early = nullptr;
  h.BuildScene([&](cw::Scene& s) {
    // Panel is created before Ads, so its handler asks for the service while the service's own
    // handler is still to come.
    early = s.CreateObject("Panel")->AddComponent<EarlyLookup>();
    s.CreateObject("Ads")->AddComponent<AdService>();
  });
  h.Step();
  ASSERT_NE(early->found, nullptr);
  EXPECT_EQ(early->found->gameObject().name(), "Ads");
  // The handler must recognise itself as the instance already registered; taking any registered
  // instance for a rival would make it destroy its own object.
  EXPECT_EQ(AdService::Instance(), early->found) << "the scene's own service survives its handler";
  EXPECT_NE(cw::GameObject::Find("Ads"), nullptr);
}

TEST(SingletonTest, AfterTheRegisteredOneIsDestroyedInstanceFindsOrCreatesAnother) {
  cw::Harness h;
  h.BuildScene([](cw::Scene& s) { s.CreateObject("Ads")->AddComponent<AdService>(); });
  AdService* first = AdService::Instance();
  cw::GameObject::Destroy(&first->gameObject());
  h.Step();
  AdService* second = AdService::Instance();
  ASSERT_NE(second, nullptr);
  // The name tells a newly created object from the destroyed "Ads". Comparing pointers would prove
  // less, because freed memory can be used again.
  EXPECT_EQ(second->gameObject().name(), "AdService");
}

}  // namespace
