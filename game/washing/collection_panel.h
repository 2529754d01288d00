#pragma once
// The collection in the customisation panels: the paints, stickers and rims beyond the free ones,
// shown after them, each with a lock until stars or a rewarded ad unlock it (game/core/collection.h).
//
// - Collection_item, on each such button: while the item is locked its lock shows and a press opens
//   the offer; once unlocked a press runs onUnlocked, the same choice operations a free item's
//   button runs. A locked press never runs them.
// - Collection_offer, the offer popup: "Watch an ad to unlock" with the stars still needed. Its
//   button shows a rewarded ad (or says that none is ready); Prepare, bound to the bar buttons
//   that open the panels, asks for one to be loaded.
// - Reward_listener: listens to the ad service's reward event while its scene is up, and passes a
//   reward on (onReward) only while the offer's own ad is up: armed when the offer shows its ad,
//   disarmed once that ad has gone. A reward earned with the test panel, an ad closed early or one
//   that failed unlock nothing.

#include <cstdint>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/handle.h"
#include "engine/ui/ui_event.h"

namespace cw {
class Registry;
class Image;
class Text;
class Button;
}
class OrvelSDK;
class Collection_offer;

class Reward_listener : public cw::Behaviour {
 public:
  cw::UiEvent<> onReward;
  int maxFramesToShow = 120;  // an ad that has not come up by then never will

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void Arm();
  bool armed() const { return armed_; }

 private:
  void Rewarded();
  cw::Handle<OrvelSDK> listenedOn_;
  uint64_t listenerId_ = 0;
  bool armed_ = false;
  bool sawAd_ = false;
  int framesArmed_ = 0;
};

class Collection_offer : public cw::Behaviour {
 public:
  cw::Handle<cw::GameObject> Popup;      // shown while the offer is open
  cw::Handle<cw::Image> Picture;         // the item offered
  cw::Handle<cw::Text> StarsText;        // the stars still needed
  cw::Handle<cw::Button> WatchButton;
  cw::Handle<cw::GameObject> NoAdNote;   // shown in place of the button's promise when no ad is ready
  cw::Handle<Reward_listener> Listener;

  void Start() override;
  void Update() override;
  // Opens the offer for a locked item.
  void Open(const std::string& item);
  // Button operations.
  void Prepare();  // a panel opens: have a rewarded ad ready
  void Watch();
  void Close();
  void Rewarded();  // the listener's reward: unlock the item on offer

  bool open() const { return !item_.empty(); }
  const std::string& item() const { return item_; }

 private:
  void ShowAdState();
  std::string item_;
  std::string watching_;  // the item whose ad is up
};

class Collection_item : public cw::Behaviour {
 public:
  std::string item;                      // its id in the collection, "paint_11"
  cw::Handle<cw::GameObject> Lock;       // the lock drawn over it while it is locked
  cw::Handle<Collection_offer> Offer;
  cw::UiEvent<> onUnlocked;              // the choice, once unlocked

  void Start() override;
  void LateUpdate() override;
  void Press();  // button operation

 private:
  bool known_ = false;
};

void RegisterCollectionPanel(cw::Registry& r);
