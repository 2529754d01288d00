/*
 * Runs the path from a locked item to its unlocking by a rewarded ad. A press on a locked item
 * opens the offer; Watch notes the item, arms the listener and shows the ad; a reward that arrives
 * while the listener is armed is passed on through onReward, which scene data can bind to the
 * offer's Rewarded. The items are not told of an unlock: they read the shared Collection state
 * each frame.
 */
#include "game/washing/collection_panel.h"

#include "engine/core/assets.h"
#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "engine/gfx/sprite.h"
#include "engine/log/log.h"
#include "engine/render/app_pause.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/ads/orvel_sdk.h"
#include "game/analytics/firebase_manager.h"
#include "game/core/collection.h"

using cw::GameObject;

namespace {
void Fail(const cw::Behaviour& b, const std::string& what) {
  cw::Log::Error(b.gameObject().name() + ": " + what);
}
void LogCollection(const char* action, const std::string& item) {
  FirebaseManager::Instance()->LogFirebaseEvent("Collection_", action, Collection::Number(item));
}
}  // namespace

// --- Reward_listener

void Reward_listener::OnEnable() {
  OrvelSDK* service = OrvelSDK::Instance();
  listenedOn_ = service;
  // The callback holds a handle and checks it on each reward, so it does not rely on this listener
  // still existing.
  cw::Handle<Reward_listener> self(this);
  listenerId_ = service->OnRewardAdReward.AddListener([self] {
    if (Reward_listener* l = self.get()) l->Rewarded();
  });
}

void Reward_listener::OnDisable() {
  // Removal goes to the service that OnEnable subscribed to, which need not be the one Instance()
  // would return now.
  if (OrvelSDK* service = listenedOn_.get()) service->OnRewardAdReward.RemoveListener(listenerId_);
  listenedOn_.Reset();
  listenerId_ = 0;
  armed_ = false;
}

void Reward_listener::Arm() {
  armed_ = true;
  // A full-screen ad already up at this moment counts as seen, so its closing disarms the
  // listener.
  sawAd_ = cw::AppPause::paused(cw::AppPause::Reason::kFullScreenAd);
  framesArmed_ = 0;
}

// Decides when the armed period ends. A reward has to arrive before the Update that finds the ad
// gone, because Rewarded ignores whatever comes after disarming.
void Reward_listener::Update() {
  if (!armed_) return;
  const bool up = cw::AppPause::paused(cw::AppPause::Reason::kFullScreenAd);
  if (up) sawAd_ = true;
  ++framesArmed_;
  // The offer's ad has gone (closed), failed to show (no rewarded ad left, none up, a couple of
  // frames on: MAX's is marked used as it is shown, before it comes up), or never came: a reward
  // after this is not ours.
  const bool failed = !sawAd_ && framesArmed_ > 2 && !OrvelSDK::Instance()->isRewardAdLoaded();
  // With maxFramesToShow at 120 and no ad seen, a still loaded ad disarms on the 121st Update;
  // with none loaded it is already the third.
  if ((sawAd_ && !up) || failed || (!sawAd_ && framesArmed_ > maxFramesToShow)) armed_ = false;
}

void Reward_listener::Rewarded() {
  if (!armed_) return;
  // Disarmed before the event runs, so one Arm lets at most one reward through.
  armed_ = false;
  onReward.Invoke();
}

// --- Collection_offer

void Collection_offer::Start() {
  if (GameObject* p = Popup.get()) p->SetActive(false);
}

void Collection_offer::Prepare() { OrvelSDK::Instance()->LoadRewardedAd(); }

void Collection_offer::Open(const std::string& item) {
  const CollectionItem* c = Collection::Find(item);
  GameObject* popup = Popup.get();
  if (!c || !popup) {
    Fail(*this, !c ? "\"" + cw::EscapeControls(item) + "\" is no collection item; no offer"
                   : std::string("Popup is not set; no offer"));
    return;
  }
  // Set only after both checks, because a filled item_ is what makes open() true; a failed Open
  // leaves the earlier state alone.
  item_ = item;
  popup->SetActive(true);
  if (cw::Image* picture = Picture.get()) picture->sprite = cw::Resources::Load<cw::Sprite>(Collection::Icon(*c));
  if (cw::Text* t = StarsText.get()) {
    const int n = Collection::StarsToNext(Collection::Current().stars);
    // For example, 1 gives "or earn 1 more star" and 3 gives "or earn 3 more stars".
    t->text = "or earn " + std::to_string(n) + " more star" + (n == 1 ? "" : "s");
  }
  ShowAdState();
  LogCollection("OfferShown_", item);
  OrvelSDK::Instance()->LoadRewardedAd();
}

void Collection_offer::ShowAdState() {
  const bool ready = OrvelSDK::Instance()->isRewardAdLoaded();
  if (cw::Button* b = WatchButton.get()) b->interactable = ready;
  if (GameObject* note = NoAdNote.get()) note->SetActive(!ready);
}

void Collection_offer::Update() {
  if (open()) ShowAdState();  // an ad may finish loading while the offer is open
}

void Collection_offer::Watch() {
  if (!open()) return;
  OrvelSDK* ads = OrvelSDK::Instance();
  // Asked again at the press, since the button's state dates from the last ShowAdState and the ad
  // may have gone since.
  if (!ads->isRewardAdLoaded()) {
    ShowAdState();
    return;
  }
  Reward_listener* listener = Listener.get();
  if (!listener) {
    Fail(*this, "Listener is not set; the ad is not shown (its reward could not unlock anything)");
    return;
  }
  // The item is noted and the listener armed before the ad is shown, so even a reward given during
  // ShowRewardedAd finds both ready.
  watching_ = item_;
  listener->Arm();
  ads->ShowRewardedAd();
}

void Collection_offer::Rewarded() {
  if (watching_.empty()) return;
  const std::string item = watching_;
  // Cleared before unlocking, so a second reward without a new Watch does nothing.
  watching_.clear();
  if (Collection::UnlockByAd(item)) LogCollection("UnlockByAd_", item);
  // Close leaves watching_ alone, so the player may have closed this offer and opened another
  // during the ad. If "paint_11" was watched and a different item is now on offer, paint_11
  // unlocks and the newer offer stays open.
  if (item_ == item) Close();
}

void Collection_offer::Close() {
  item_.clear();
  if (GameObject* p = Popup.get()) p->SetActive(false);
}

// --- Collection_item

void Collection_item::Start() {
  known_ = Collection::Find(item) != nullptr;
  if (!known_) Fail(*this, "\"" + cw::EscapeControls(item) + "\" is no collection item; it stays locked");
}

void Collection_item::LateUpdate() {
  if (GameObject* lock = Lock.get()) {
    // An unknown id counts as locked here and in Press, so a mistyped item never runs its choice.
    const bool locked = !known_ || !Collection::Unlocked(item);
    if (lock->activeSelf() != locked) lock->SetActive(locked);
  }
}

void Collection_item::Press() {
  if (known_ && Collection::Unlocked(item)) {
    onUnlocked.Invoke();
    return;
  }
  if (Collection_offer* offer = Offer.get())
    offer->Open(item);
  else
    Fail(*this, "Offer is not set; the locked item offers nothing");
}

void RegisterCollectionPanel(cw::Registry& r) {
  r.Add<Reward_listener>("Reward_listener")
      .Field("onReward", &Reward_listener::onReward)
      .Field("maxFramesToShow", &Reward_listener::maxFramesToShow);
  r.Add<Collection_offer>("Collection_offer")
      .Field("Popup", &Collection_offer::Popup)
      .Field("Picture", &Collection_offer::Picture)
      .Field("StarsText", &Collection_offer::StarsText)
      .Field("WatchButton", &Collection_offer::WatchButton)
      .Field("NoAdNote", &Collection_offer::NoAdNote)
      .Field("Listener", &Collection_offer::Listener)
      .Op("Prepare", &Collection_offer::Prepare)
      .Op("Watch", &Collection_offer::Watch)
      .Op("Close", &Collection_offer::Close)
      .Op("Rewarded", &Collection_offer::Rewarded);
  r.Add<Collection_item>("Collection_item")
      .Field("item", &Collection_item::item)
      .Field("Lock", &Collection_item::Lock)
      .Field("Offer", &Collection_item::Offer)
      .Field("onUnlocked", &Collection_item::onUnlocked)
      .Op("Press", &Collection_item::Press);
}
