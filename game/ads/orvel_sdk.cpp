/*
 * Runs the ads of two networks, Admob and AppLovin, for one service object. ServerInitialized
 * applies the config, settles the consent value and starts both networks, whose callbacks then
 * load ads, set the loaded flags and schedule retries. Interstitials, rewarded ads and the MREC
 * pair a requested flag, which turns away a second request, with a loaded flag that showing
 * depends on. A Registration keeps the handler ids together with the object they were issued by.
 * Callbacks hold a handle to the service instead of a pointer, so one that comes after its end
 * does nothing.
 */
#include "game/ads/orvel_sdk.h"

#include <algorithm>
#include <cmath>

#include "engine/log/log.h"
#include "engine/platform/application.h"
#include "engine/settings/player_prefs.h"

namespace Log = cw::Log;
using cw::admob::AdPosition;
using cw::admob::AdSize;
using cw::admob::BannerView;
using cw::admob::InterstitialAd;
namespace MobileAds = cw::admob::MobileAds;
namespace MobileAdsEventExecutor = cw::admob::MobileAdsEventExecutor;
using cw::admob::RewardedAd;
using cw::admob::RewardedInterstitialAd;
namespace MaxSdk = cw::max::MaxSdk;
using cw::max::MaxSdkCallbacks;

namespace {

// A handler that calls a method of the service if the service still lives, ignoring the event's
// arguments.
template <class M>
auto Call(cw::Handle<OrvelSDK> h, M method) {
  // One generic lambda fits events of different signatures. Where the handler needs the error or
  // the value, the event is wired with a lambda of its own.
  return [h, method](auto&&...) {
    if (OrvelSDK* s = h.get()) (s->*method)();
  };
}

// True when `object` is the very instance the ids were issued by. Ids from one ad mean nothing on
// another, so the unregister methods of the Admob formats ask this before removing anything. A
// null object or a null `on` gives false.
template <class V>
bool Owns(const std::shared_ptr<V>& object, const void* on) {
  return object && object.get() == on;
}

}  // namespace

// Two to the power of the failure count, with the count held to 0..6: one failure gives 2, three
// give 8, six or more give 64. Callers raise their counter first, so the first retry waits 2 and
// not 1.
float OrvelSDK::Backoff(int failures) {
  return std::pow(2.f, static_cast<float>(std::min(6, std::max(0, failures))));
}

cw::admob::AdRequest OrvelSDK::CreateAdRequest() const {
  cw::admob::AdRequest request;
  // Read anew for each request, which is why ServerInitialized settles NPA before it starts the
  // networks.
  request.AddExtra("npa", NPA);
  return request;
}

void OrvelSDK::LoadAdConfig() {
  const auto file = ad_config::Locate();
  if (file.empty()) return;
  AdConfigExtras extras;
  // Ids are overridden in place, field by field. The device lists go through `extras`, so a file
  // that does not mention a list leaves the present one as it is.
  if (!ad_config::Apply(file, commonIds, extras)) return;
  if (extras.hasAdmobTestDeviceIds) testDeviceIds = extras.admobTestDeviceIds;
  if (extras.hasMaxTestDeviceIds) maxTestDeviceIds = extras.maxTestDeviceAdvertisingIds;
}

// --- start-up -----------------------------------------------------------------------------------

void OrvelSDK::ServerInitialized() {
  // Comes first because the unit ids, the device lists and the SDK key are all read further on.
  LoadAdConfig();
  NPA = cw::PlayerPrefs::GetString("npa", "0");
  if (NPA != "0" && NPA != "1") {
    // Not an answer the consent popup stores: the value of no answer, never the text itself.
    cw::Log::Error("OrvelSDK: the stored consent answer \"" + NPA +
                   "\" is neither \"0\" nor \"1\"; requesting ads with \"npa\" \"0\"");
    NPA = "0";
  }
  isDebugBuild = cw::Application::isDevelopmentBuild();

  // Set before Initialize, so the test devices are known when the first load goes out.
  MobileAds::SetRequestConfiguration({testDeviceIds});
  IsBannerLoadedAdmob = false;
  isBannerAdmobShowed_P = false;
  IsIntersitialLoadedAdmob = false;
  IsIntersitialLoadedAdmob_P = false;
  IsRewardAdLoadedAdmob = false;
  IsLoadedMrecAdmob = false;
  isRewardedInterLoaded = false;
  const auto h = Self();
  MobileAds::Initialize([h](const cw::admob::InitializationStatus&) {
    // The SDK calls back on its own thread; the loads belong on the main thread.
    MobileAdsEventExecutor::ExecuteInUpdate([h] {
      // The service may have gone between the network's callback and this update, so the handle is
      // asked here, at the moment of use.
      OrvelSDK* s = h.get();
      if (!s) return;
      s->LoadAppOpenAd();
      s->RequestAndLoadInterstitialAd_P();
      s->RequestAndLoadInterstitialAd();
    });
  });

  // Does not wait for the Admob callback, so the second network comes up even if that callback is
  // never made.
  ApplovinInit();
}

void OrvelSDK::RegisterMaxInitHandler() {
  // A nonzero id means the handler is in place; OnDestroy sets it back to 0.
  if (maxInitId_ != 0) return;
  const auto h = Self();
  maxInitId_ = MaxSdkCallbacks::OnSdkInitializedEvent.Add([h](const cw::max::SdkConfiguration&) {
    OrvelSDK* s = h.get();
    if (!s) return;
    // The interstitial starts loading and the MREC is created here, but the rewarded ad gets just
    // its handlers: its first load waits for LoadRewardedAd.
    s->InitializeInterstitialAds();
    s->InitializeRewardedAds();
    s->InitializeMRecAds();
  });
}

void OrvelSDK::ApplovinInit() {
  // Registered once: a second start-up must not run the set-up twice per notification.
  RegisterMaxInitHandler();
  // The key and the test devices must be set before InitializeSdk, and the handler above must be
  // on, or the notification could pass unheard.
  MaxSdk::SetSdkKey(commonIds.maxSdkKey);
  if (isDebugBuild) MaxSdk::SetTestDeviceAdvertisingIdentifiers(maxTestDeviceIds);
  MaxSdk::InitializeSdk();
}

// --- banners ------------------------------------------------------------------------------------

void OrvelSDK::ShowBanner() {
  // Cleared first, because a load that ends with this mark still set hides its banner again. The
  // corner is set before the show call, which compares it with the corner of the loaded view.
  BannerHideCalled = false;
  adPosition = AdPosition::kTopLeft;
  ShowBannerAdAdmob_P();
}

void OrvelSDK::ShowBannerBottom() {
  BannerHideCalled = false;
  adPosition = AdPosition::kBottomLeft;
  ShowBannerAdAdmob_P();
}

void OrvelSDK::RequestBannerSample() { RequestBannerAd(); }

void OrvelSDK::ShowBannerAdAdmob_P() {
  // A loaded view is reused just at the corner it was created for. One loaded at the top left is
  // not moved: a call for the bottom left destroys it and requests another.
  if (IsBannerLoadedAdmob_P && adPosition == LoadedBannerPosition) {
    if (bannerView_P && !bannerView_P->destroyed()) {
      isBannerAdmobShowed_P = true;
      bannerView_P->Show();
      return;
    }
    Log::Error(
        "OrvelSDK: the priority banner counts as loaded but has no live view; requesting a new "
        "one");
  }
  // Destroying also clears the requested flag, which would otherwise make the request return at
  // once. A show during a load therefore drops that load and starts a new one.
  DestroyBannerAd_P();
  RequestBannerAd_P();
}

void OrvelSDK::ShowBannerAdAdmob() {
  // Reached when the priority banner failed to load. adPosition still holds the corner of the last
  // show call, so the fallback appears in the same place.
  if (IsBannerLoadedAdmob && adPosition == LoadedBannerPosition) {
    if (bannerView && !bannerView->destroyed()) {
      isBannerAdmobShowed = true;
      bannerView->Show();
      return;
    }
    Log::Error(
        "OrvelSDK: the normal banner counts as loaded but has no live view; requesting a new one");
  }
  DestroyBannerAd();
  RequestBannerAd();
}

void OrvelSDK::RequestBannerAd_P() {
  if (isRequestedBannerAdmob_P) return;
  isRequestedBannerAdmob_P = true;
  IsBannerLoadedAdmob_P = false;
  if (commonIds.Priority_bannerAdmobID.empty()) return;
  if (bannerView_P) DestroyBannerAd_P();
  if (bannerView) DestroyBannerAd();
  // Worked out for each request, so the size fits the orientation at the time of loading.
  AdSizeBanner = AdSize::CurrentOrientationAnchoredAdaptiveBanner(AdSize::kFullWidth);
  bannerView_P =
      BannerView::Create(Unit(commonIds.BannerAdmobTestID, commonIds.Priority_bannerAdmobID),
                         AdSizeBanner, adPosition);
  // Taken from the value the view was just created with. Later shows change adPosition, and the
  // comparison with this copy tells them whether the view still fits.
  LoadedBannerPosition = adPosition;
  // The handlers go on before LoadAd, so a load that ends at once is not missed.
  RegisterBannerEvents(true);
  bannerView_P->LoadAd(CreateAdRequest());
}

void OrvelSDK::RequestBannerAd() {
  if (isRequestedBannerAdmob) return;
  isRequestedBannerAdmob = true;
  IsBannerLoadedAdmob = false;
  if (commonIds.bannerAdmobID.empty()) return;
  // Either request removes both views: at most one banner view exists at a time.
  if (bannerView_P) DestroyBannerAd_P();
  if (bannerView) DestroyBannerAd();
  AdSizeBanner = AdSize::CurrentOrientationAnchoredAdaptiveBanner(AdSize::kFullWidth);
  bannerView = BannerView::Create(Unit(commonIds.BannerAdmobTestID, commonIds.bannerAdmobID),
                                  AdSizeBanner, adPosition);
  LoadedBannerPosition = adPosition;
  RegisterBannerEvents(false);
  bannerView->LoadAd(CreateAdRequest());
}

void OrvelSDK::RegisterBannerEvents(bool priority) {
  auto& view = priority ? bannerView_P : bannerView;
  Registration& reg = priority ? bannerReg_P_ : bannerReg_;
  if (!view) return;
  UnRegisterBannerEvents(priority);  // never twice on one view
  const auto h = Self();
  // Ids 0 to 3 stand for loaded, failed, opening and closed. UnRegisterBannerEvents takes them out
  // by the same indices, so the two must change together.
  if (priority) {
    reg.ids[0] = view->OnAdLoaded.Add(Call(h, &OrvelSDK::HandleOnAdLoadedBanner_P));
    reg.ids[1] = view->OnAdFailedToLoad.Add([h](const cw::sdk::AdError& e) {
      if (OrvelSDK* s = h.get()) s->HandleOnAdFailedToLoadBanner_P(e);
    });
    reg.ids[2] = view->OnAdOpening.Add(Call(h, &OrvelSDK::HandleOnAdOpenedBanner_P));
    reg.ids[3] = view->OnAdClosed.Add(Call(h, &OrvelSDK::HandleOnAdClosedBanner_P));
  } else {
    reg.ids[0] = view->OnAdLoaded.Add(Call(h, &OrvelSDK::HandleOnAdLoadedBanner));
    reg.ids[1] = view->OnAdFailedToLoad.Add([h](const cw::sdk::AdError& e) {
      if (OrvelSDK* s = h.get()) s->HandleOnAdFailedToLoadBanner(e);
    });
    reg.ids[2] = view->OnAdOpening.Add(Call(h, &OrvelSDK::HandleOnAdOpenedBanner));
    reg.ids[3] = view->OnAdClosed.Add(Call(h, &OrvelSDK::HandleOnAdClosedBanner));
  }
  // Ties the ids to this view. Without it Owns answers false and the handlers would never be
  // removed.
  reg.on = view.get();
}

void OrvelSDK::UnRegisterBannerEvents(bool priority) {
  auto& view = priority ? bannerView_P : bannerView;
  Registration& reg = priority ? bannerReg_P_ : bannerReg_;
  // Can be called with nothing registered. A view that did not issue the ids is left alone, and
  // the registration is cleared either way.
  if (Owns(view, reg.on)) {
    view->OnAdLoaded.Remove(reg.ids[0]);
    view->OnAdFailedToLoad.Remove(reg.ids[1]);
    view->OnAdOpening.Remove(reg.ids[2]);
    view->OnAdClosed.Remove(reg.ids[3]);
  }
  reg = {};
}

void OrvelSDK::DestroyBannerAd_P() {
  isBannerAdmobShowed_P = false;
  isRequestedBannerAdmob_P = false;
  if (bannerView_P) {
    // The handlers come off before Destroy, so no event raised by it reaches the service. The
    // pointer is kept, so a destroyed view is still non-null; this is why the show methods also
    // ask destroyed().
    UnRegisterBannerEvents(true);
    bannerView_P->Destroy();  // no effect on a view destroyed before
    IsBannerLoadedAdmob_P = false;
  }
}

void OrvelSDK::DestroyBannerAd() {
  isBannerAdmobShowed = false;
  isRequestedBannerAdmob = false;
  if (bannerView) {
    UnRegisterBannerEvents(false);
    bannerView->Destroy();
    IsBannerLoadedAdmob = false;
  }
}

void OrvelSDK::HandleOnAdLoadedBanner_P() {
  retryAttemptBanner = 0;
  // No Show call is made here: a banner that has loaded counts as on screen.
  isBannerAdmobShowed_P = true;
  IsBannerLoadedAdmob_P = true;
  // A hide may have been asked for during the load. This must follow the shown flag, because
  // HideBanner skips a view that does not count as shown.
  if (BannerHideCalled) HideBanner();
  if (isDebugBuild) Log::Warning("priority Admob banner loaded");
}

void OrvelSDK::HandleOnAdFailedToLoadBanner_P(const cw::sdk::AdError&) {
  isRequestedBannerAdmob_P = false;
  IsBannerLoadedAdmob_P = false;
  ++retryAttemptBanner;
  // Takes the failed view and its handlers away before the normal banner is tried.
  DestroyBannerAd_P();
  ShowBannerAdAdmob();  // falls back to the normal banner once
}

void OrvelSDK::HandleOnAdClosedBanner_P() { isRequestedBannerAdmob_P = false; }

void OrvelSDK::HandleOnAdLoadedBanner() {
  retryAttemptBanner = 0;
  isBannerAdmobShowed = true;
  IsBannerLoadedAdmob = true;
  if (BannerHideCalled) HideBanner();
  if (isDebugBuild) Log::Warning("Normal Admob banner loaded");
}

// The end of the banner chain. Unlike the interstitials it schedules no timed retry, so the next
// attempt comes from another show or request call.
void OrvelSDK::HandleOnAdFailedToLoadBanner(const cw::sdk::AdError&) {
  isRequestedBannerAdmob = false;
  IsBannerLoadedAdmob = false;
  ++retryAttemptBanner;
  DestroyBannerAd();
}

void OrvelSDK::HandleOnAdClosedBanner() { isRequestedBannerAdmob = false; }

void OrvelSDK::HideBanner() {
  // Remembered even when no banner is up, so that one still loading is hidden as soon as its
  // loaded event arrives.
  BannerHideCalled = true;
  if (isBannerAdmobShowed_P) {
    if (bannerView_P)
      bannerView_P->Hide();  // the flag stays set: a later show at this position is free
    else
      Log::Error("OrvelSDK: the priority banner counts as on screen but has no view to hide");
  }
  if (isBannerAdmobShowed) {
    isBannerAdmobShowed = false;
    if (bannerView)
      bannerView->Hide();
    else
      Log::Error("OrvelSDK: the normal banner counts as on screen but has no view to hide");
  }
}

// --- interstitials ------------------------------------------------------------------------------

void OrvelSDK::ShowInterstitial() {
  // The flag alone is not enough, since the ad may have been destroyed after it was set. A flag
  // without a live ad is logged and the next source is tried, so the call does not end there.
  if (IsIntersitialLoadedAdmob_P) {
    if (interstitialAd_P && !interstitialAd_P->destroyed()) return ShowInterstitialAdmob_P();
    Log::Error(
        "OrvelSDK: the priority interstitial counts as loaded but has no live ad; trying the next "
        "source");
  }
  if (IsIntersitialLoadedAdmob) {
    if (interstitialAd && !interstitialAd->destroyed()) return ShowInterstitialAdmob();
    Log::Error(
        "OrvelSDK: the normal interstitial counts as loaded but has no live ad; trying the next "
        "source");
  }
  ShowInterstitialAppLovin();
}

void OrvelSDK::ShowInterstitialAdmob_P() {
  // Used without a null test: ShowInterstitial has checked the ad, and any new caller must do the
  // same.
  interstitialAd_P->Show();
  if (isDebugBuild) Log::Warning("Priority Admob interstitial shown");
}

void OrvelSDK::ShowInterstitialAdmob() {
  interstitialAd->Show();
  if (isDebugBuild) Log::Warning("Normal Admob interstitial shown");
}

void OrvelSDK::ShowInterstitialAppLovin() {
  // The last source. If nothing is ready here either, the call ends with no ad and no log line.
  if (MaxSdk::IsInterstitialReady(commonIds.interApplovinID))
    MaxSdk::ShowInterstitial(commonIds.interApplovinID);
}

void OrvelSDK::RequestInterSample() {
  // Calling this again registers nothing twice, and the two Admob requests return early while
  // their flags are set, but the AppLovin load is asked for each time.
  InitializeInterstitialAds();
  RequestAndLoadInterstitialAd();
  RequestAndLoadInterstitialAd_P();
}

void OrvelSDK::RequestAndLoadInterstitialAd_P() {
  // The flag stays set from the request until the ad closes or fails to load, so a call while the
  // ad is loading, ready or on screen does nothing.
  if (isIntersitialRequested_P) return;
  isIntersitialRequested_P = true;
  IsIntersitialLoadedAdmob_P = false;
  if (commonIds.Priority_interAdmobID.empty()) return;  // never asked again in this run
  if (interstitialAd_P) {
    // Must come while the slot still holds the ad that issued the ids, and before Destroy, so that
    // the old ad's last events are not taken for the new one's.
    UnRegisterInterEvents_P();
    interstitialAd_P->Destroy();
  }
  const auto h = Self();
  // Creation waits for an update on the main thread. The service may be gone by then, so the
  // handle is asked again.
  MobileAdsEventExecutor::ExecuteInUpdate([h] {
    if (OrvelSDK* s = h.get()) s->CreateInterstitial(true);
  });
}

// The same steps as for the priority unit, with flags, slot and registration of its own, so the
// two load independently.
void OrvelSDK::RequestAndLoadInterstitialAd() {
  if (isIntersitialRequested) return;
  isIntersitialRequested = true;
  IsIntersitialLoadedAdmob = false;
  if (commonIds.interAdmobID.empty()) return;
  if (interstitialAd) {
    UnRegisterInterEvents();
    interstitialAd->Destroy();
  }
  const auto h = Self();
  MobileAdsEventExecutor::ExecuteInUpdate([h] {
    if (OrvelSDK* s = h.get()) s->CreateInterstitial(false);
  });
}

// Runs at the next frame update after a request step.
void OrvelSDK::CreateInterstitial(bool priority) {
  auto& slot = priority ? interstitialAd_P : interstitialAd;
  // Another queued creation may have filled the slot since the request: retire that ad first so
  // that no live ad keeps handlers nobody will remove.
  if (slot && !slot->destroyed()) {
    // Has to run before Create replaces the slot: afterwards Owns would compare the old ids with
    // the new ad and remove nothing.
    priority ? UnRegisterInterEvents_P() : UnRegisterInterEvents();
    slot->Destroy();
  }
  slot = InterstitialAd::Create(
      priority ? Unit(commonIds.InterAdmobTestID, commonIds.Priority_interAdmobID)
               : Unit(commonIds.InterAdmobTestID, commonIds.interAdmobID));
  Registration& reg = priority ? interReg_P_ : interReg_;
  const auto h = Self();
  // Ids 0 to 3 are loaded, failed, opening and closed, the order in which both unregister methods
  // read them back.
  if (priority) {
    reg.ids[0] = slot->OnAdLoaded.Add(Call(h, &OrvelSDK::HandleOnAdLoadedInter_P));
    reg.ids[1] = slot->OnAdFailedToLoad.Add([h](const cw::sdk::AdError& e) {
      if (OrvelSDK* s = h.get()) s->HandleOnAdFailedToLoadInter_P(e);
    });
    reg.ids[2] = slot->OnAdOpening.Add(Call(h, &OrvelSDK::HandleOnAdOpeningInter_P));
    reg.ids[3] = slot->OnAdClosed.Add(Call(h, &OrvelSDK::HandleOnAdClosedInter_P));
  } else {
    reg.ids[0] = slot->OnAdLoaded.Add(Call(h, &OrvelSDK::HandleOnAdLoadedInter));
    reg.ids[1] = slot->OnAdFailedToLoad.Add([h](const cw::sdk::AdError& e) {
      if (OrvelSDK* s = h.get()) s->HandleOnAdFailedToLoadInter(e);
    });
    reg.ids[2] = slot->OnAdOpening.Add(Call(h, &OrvelSDK::HandleOnAdOpeningInter));
    reg.ids[3] = slot->OnAdClosed.Add(Call(h, &OrvelSDK::HandleOnAdClosedInter));
  }
  // Set before LoadAd, because the failure handler unregisters through it and may be called before
  // LoadAd returns.
  reg.on = slot.get();
  slot->LoadAd(CreateAdRequest());
}

void OrvelSDK::UnRegisterInterEvents_P() {
  if (Owns(interstitialAd_P, interReg_P_.on)) {
    interstitialAd_P->OnAdLoaded.Remove(interReg_P_.ids[0]);
    interstitialAd_P->OnAdFailedToLoad.Remove(interReg_P_.ids[1]);
    interstitialAd_P->OnAdOpening.Remove(interReg_P_.ids[2]);
    interstitialAd_P->OnAdClosed.Remove(interReg_P_.ids[3]);
  }
  // Cleared even when the slot holds another ad, so stale ids are never tried on it.
  interReg_P_ = {};
}

void OrvelSDK::UnRegisterInterEvents() {
  if (Owns(interstitialAd, interReg_.on)) {
    interstitialAd->OnAdLoaded.Remove(interReg_.ids[0]);
    interstitialAd->OnAdFailedToLoad.Remove(interReg_.ids[1]);
    interstitialAd->OnAdOpening.Remove(interReg_.ids[2]);
    interstitialAd->OnAdClosed.Remove(interReg_.ids[3]);
  }
  interReg_ = {};
}

void OrvelSDK::HandleOnAdLoadedInter_P() {
  IsIntersitialLoadedAdmob_P = true;
  // After a success the next failure starts again from the shortest pause.
  retryAttemptInterAdmob_P = 0;
}

void OrvelSDK::HandleOnAdFailedToLoadInter_P(const cw::sdk::AdError&) {
  // Must be clear before the retry fires, or the request would return at its first test.
  isIntersitialRequested_P = false;
  UnRegisterInterEvents_P();
  IsIntersitialLoadedAdmob_P = false;
  // Asked again after a growing pause rather than at once, so a unit that never fills does not
  // hammer the network.
  ++retryAttemptInterAdmob_P;
  // Drops a retry that is still waiting, so that failures do not pile up several. The name must
  // match the one given to Invoke below.
  CancelInvoke("RequestAndLoadInterstitialAd_P");
  const auto h = Self();
  Invoke(
      [h] {
        if (OrvelSDK* s = h.get()) s->RequestAndLoadInterstitialAd_P();
      },
      Backoff(retryAttemptInterAdmob_P), "RequestAndLoadInterstitialAd_P");
}

void OrvelSDK::HandleOnAdClosedInter_P() {
  // Closing an interstitial starts the load of the next one. The requested flag has to be cleared
  // first; the loaded flag is cleared inside the request.
  isIntersitialRequested_P = false;
  UnRegisterInterEvents_P();
  RequestAndLoadInterstitialAd_P();
}

void OrvelSDK::HandleOnAdLoadedInter() {
  IsIntersitialLoadedAdmob = true;
  retryAttemptInterAdmob = 0;
}

void OrvelSDK::HandleOnAdFailedToLoadInter(const cw::sdk::AdError&) {
  isIntersitialRequested = false;
  UnRegisterInterEvents();
  IsIntersitialLoadedAdmob = false;
  // Has its own counter and retry name, so a priority unit that keeps failing does not lengthen
  // the pauses of this one.
  ++retryAttemptInterAdmob;
  CancelInvoke("RequestAndLoadInterstitialAd");
  const auto h = Self();
  Invoke(
      [h] {
        if (OrvelSDK* s = h.get()) s->RequestAndLoadInterstitialAd();
      },
      Backoff(retryAttemptInterAdmob), "RequestAndLoadInterstitialAd");
}

void OrvelSDK::HandleOnAdClosedInter() {
  // Clears the flag and the handlers before asking again, as for the priority unit.
  isIntersitialRequested = false;
  UnRegisterInterEvents();
  RequestAndLoadInterstitialAd();
}

void OrvelSDK::InitializeInterstitialAds() {
  // Registered before the load, so that its result is heard.
  RegisterInterApplovinEvents();
  LoadInterstitial();
}

void OrvelSDK::LoadInterstitial() {
  // Without a unit nothing is loaded, so no failure event comes back and no retry loop starts.
  if (!commonIds.interApplovinID.empty()) MaxSdk::LoadInterstitial(commonIds.interApplovinID);
}

void OrvelSDK::RegisterInterApplovinEvents() {
  if (!maxInterIds_.empty()) return;  // once per service object
  using E = MaxSdkCallbacks::Interstitial;
  const auto h = Self();
  // The place in this list is what UnregisterInterApplovinEvents goes by. A new event here needs
  // its index and the count of 6 changed there, and the divisor in handlerCounts.
  maxInterIds_ = {
      E::OnAdLoadedEvent.Add(Call(h, &OrvelSDK::OnInterstitialLoadedEvent)),
      E::OnAdLoadFailedEvent.Add(Call(h, &OrvelSDK::OnInterstitialLoadFailedEvent)),
      E::OnAdDisplayedEvent.Add(Call(h, &OrvelSDK::OnInterstitialDisplayedEvent)),
      E::OnAdClickedEvent.Add(Call(h, &OrvelSDK::OnInterstitialClickedEvent)),
      E::OnAdHiddenEvent.Add(Call(h, &OrvelSDK::OnInterstitialHiddenEvent)),
      E::OnAdDisplayFailedEvent.Add(Call(h, &OrvelSDK::OnInterstitialAdFailedToDisplayEvent)),
  };
}

void OrvelSDK::UnregisterInterApplovinEvents() {
  using E = MaxSdkCallbacks::Interstitial;
  // An empty list means nothing was registered. Clearing it afterwards lets a later call register
  // again.
  if (maxInterIds_.size() == 6) {
    E::OnAdLoadedEvent.Remove(maxInterIds_[0]);
    E::OnAdLoadFailedEvent.Remove(maxInterIds_[1]);
    E::OnAdDisplayedEvent.Remove(maxInterIds_[2]);
    E::OnAdClickedEvent.Remove(maxInterIds_[3]);
    E::OnAdHiddenEvent.Remove(maxInterIds_[4]);
    E::OnAdDisplayFailedEvent.Remove(maxInterIds_[5]);
  }
  maxInterIds_.clear();
}

void OrvelSDK::OnInterstitialLoadedEvent() { retryAttemptInterstitial = 0; }

void OrvelSDK::OnInterstitialLoadFailedEvent() {
  ++retryAttemptInterstitial;
  CancelInvoke("LoadInterstitial");
  const auto h = Self();
  // The retry repeats just the load, since the handlers are still on the events.
  Invoke(
      [h] {
        if (OrvelSDK* s = h.get()) s->LoadInterstitial();
      },
      Backoff(retryAttemptInterstitial), "LoadInterstitial");
}

// The ad that was just hidden is spent, so the next load starts here and not at the next show.
void OrvelSDK::OnInterstitialHiddenEvent() { LoadInterstitial(); }

// Loads again without a pause. The growing pause applies to failed loads, so if this load fails
// too, OnInterstitialLoadFailedEvent slows things down.
void OrvelSDK::OnInterstitialAdFailedToDisplayEvent() { LoadInterstitial(); }

// --- rewarded -----------------------------------------------------------------------------------

void OrvelSDK::LoadRewardedAd() {
  // Each network is asked separately: with an Admob ad ready and none from AppLovin, the AppLovin
  // load alone is started.
  if (!IsRewardAdLoadedAdmob) RequestRewardedAdAdmob();
  if (!IsRewardAdLoadedApplovin) LoadRewardedAdApplovin();
}

void OrvelSDK::ShowRewardedAd() {
  // Admob goes first. AppLovin gets its turn when Admob has nothing loaded or its flag has no live
  // ad behind it.
  if (IsRewardAdLoadedAdmob) {
    if (rewardedAd && !rewardedAd->destroyed()) return ShowRewardAdAdmob();
    Log::Error(
        "OrvelSDK: the rewarded ad counts as loaded but has no live ad; trying the next source");
  }
  if (IsRewardAdLoadedApplovin) ShowRewardedAdApplovin();
}

void OrvelSDK::RequestRewardedAdAdmob() {
  // Held until the ad closes, fails to load or fails to show. None of those handlers asks for a
  // new Admob ad, so the next one needs another call to LoadRewardedAd.
  if (isRewardedAdRequested) return;
  isRewardedAdRequested = true;
  IsRewardAdLoadedAdmob = false;
  if (commonIds.rewardAdmobID.empty()) return;
  if (rewardedAd) {
    UnregisterRewardEvents();
    rewardedAd->Destroy();
  }
  const auto h = Self();
  MobileAdsEventExecutor::ExecuteInUpdate([h] {
    OrvelSDK* s = h.get();
    if (!s) return;
    // An ad that got into the slot since the request is retired before it is replaced, while its
    // ids can still be matched to it.
    if (s->rewardedAd && !s->rewardedAd->destroyed()) {
      s->UnregisterRewardEvents();
      s->rewardedAd->Destroy();
    }
    s->rewardedAd =
        RewardedAd::Create(s->Unit(s->commonIds.RewardAdmobTestID, s->commonIds.rewardAdmobID));
    auto& r = s->rewardedAd;
    Registration& reg = s->rewardReg_;
    // Indices 0 to 5 are read back in this order by UnregisterRewardEvents.
    reg.ids[0] = r->OnAdLoaded.Add(Call(h, &OrvelSDK::HandleRewardedAdLoaded));
    reg.ids[1] = r->OnAdFailedToLoad.Add(Call(h, &OrvelSDK::HandleRewardedAdFailedToLoad));
    reg.ids[2] = r->OnAdOpening.Add(Call(h, &OrvelSDK::HandleRewardedAdOpening));
    reg.ids[3] = r->OnAdFailedToShow.Add(Call(h, &OrvelSDK::HandleRewardedAdFailedToShow));
    reg.ids[4] = r->OnUserEarnedReward.Add(Call(h, &OrvelSDK::HandleUserEarnedReward));
    reg.ids[5] = r->OnAdClosed.Add(Call(h, &OrvelSDK::HandleRewardedAdClosed));
    // In place before LoadAd, so that a load failing at once can take its handlers off again.
    reg.on = r.get();
    r->LoadAd(s->CreateAdRequest());
  });
}

void OrvelSDK::ShowRewardAdAdmob() {
  if (IsRewardAdLoadedAdmob && rewardedAd) rewardedAd->Show();
}

void OrvelSDK::UnregisterRewardEvents() {
  if (Owns(rewardedAd, rewardReg_.on)) {
    rewardedAd->OnAdLoaded.Remove(rewardReg_.ids[0]);
    rewardedAd->OnAdFailedToLoad.Remove(rewardReg_.ids[1]);
    rewardedAd->OnAdOpening.Remove(rewardReg_.ids[2]);
    rewardedAd->OnAdFailedToShow.Remove(rewardReg_.ids[3]);
    rewardedAd->OnUserEarnedReward.Remove(rewardReg_.ids[4]);
    rewardedAd->OnAdClosed.Remove(rewardReg_.ids[5]);
  }
  rewardReg_ = {};
}

void OrvelSDK::HandleRewardedAdLoaded() { IsRewardAdLoadedAdmob = true; }

// No timed retry follows. Clearing the requested flag is what lets the next LoadRewardedAd ask
// again.
void OrvelSDK::HandleRewardedAdFailedToLoad() {
  IsRewardAdLoadedAdmob = false;
  isRewardedAdRequested = false;
  UnregisterRewardEvents();
}

void OrvelSDK::HandleRewardedAdFailedToShow() {
  isRewardedAdRequested = false;
  IsRewardAdLoadedAdmob = false;
  UnregisterRewardEvents();
}

// Just noted here. The listeners hear of it in HandleRewardedAdClosed, once the ad has left the
// screen.
void OrvelSDK::HandleUserEarnedReward() { isRewardSuccess = true; }

void OrvelSDK::HandleRewardedAdClosed() {
  isRewardedAdRequested = false;
  if (isRewardSuccess) OnRewardAdReward.Invoke();  // only a reward watched to the end
  IsRewardAdLoadedAdmob = false;
  // Reset for each ad; otherwise the next one would pay out even when closed early.
  isRewardSuccess = false;
  UnregisterRewardEvents();
}

void OrvelSDK::InitializeRewardedAds() {
  RegisterRewardApplovinEvents();
  IsRewardAdLoadedApplovin = false;
}

void OrvelSDK::LoadRewardedAdApplovin() {
  if (!commonIds.rewardApplovinID.empty()) MaxSdk::LoadRewardedAd(commonIds.rewardApplovinID);
}

void OrvelSDK::ShowRewardedAdApplovin() {
  // Asks the network itself besides the flag that ShowRewardedAd tested, so an ad that is no
  // longer ready is not shown.
  if (MaxSdk::IsRewardedAdReady(commonIds.rewardApplovinID)) {
    MaxSdk::ShowRewardedAd(commonIds.rewardApplovinID);
    // Cleared on showing, so that LoadRewardedAd does not take the ad in use for one in stock.
    IsRewardAdLoadedApplovin = false;
  }
}

void OrvelSDK::RegisterRewardApplovinEvents() {
  if (!maxRewardIds_.empty()) return;
  using E = MaxSdkCallbacks::Rewarded;
  const auto h = Self();
  // Eight entries, removed by index in UnregisterRewardApplovinEvents and counted in eights by
  // handlerCounts. Revenue sits at 4, before hidden at 5, so the order differs from the
  // interstitial list.
  maxRewardIds_ = {
      E::OnAdLoadedEvent.Add(Call(h, &OrvelSDK::OnRewardedAdLoadedEvent)),
      E::OnAdLoadFailedEvent.Add(Call(h, &OrvelSDK::OnRewardedAdLoadFailedEvent)),
      E::OnAdDisplayedEvent.Add(Call(h, &OrvelSDK::OnRewardedAdDisplayedEvent)),
      E::OnAdClickedEvent.Add(Call(h, &OrvelSDK::OnRewardedAdClickedEvent)),
      E::OnAdRevenuePaidEvent.Add(Call(h, &OrvelSDK::OnRewardedAdRevenuePaidEvent)),
      E::OnAdHiddenEvent.Add(Call(h, &OrvelSDK::OnRewardedAdHiddenEvent)),
      E::OnAdDisplayFailedEvent.Add(Call(h, &OrvelSDK::OnRewardedAdFailedToDisplayEvent)),
      E::OnAdReceivedRewardEvent.Add(Call(h, &OrvelSDK::OnRewardedAdReceivedRewardEvent)),
  };
}

void OrvelSDK::UnregisterRewardApplovinEvents() {
  using E = MaxSdkCallbacks::Rewarded;
  if (maxRewardIds_.size() == 8) {
    E::OnAdLoadedEvent.Remove(maxRewardIds_[0]);
    E::OnAdLoadFailedEvent.Remove(maxRewardIds_[1]);
    E::OnAdDisplayedEvent.Remove(maxRewardIds_[2]);
    E::OnAdClickedEvent.Remove(maxRewardIds_[3]);
    E::OnAdRevenuePaidEvent.Remove(maxRewardIds_[4]);
    E::OnAdHiddenEvent.Remove(maxRewardIds_[5]);
    E::OnAdDisplayFailedEvent.Remove(maxRewardIds_[6]);
    E::OnAdReceivedRewardEvent.Remove(maxRewardIds_[7]);
  }
  maxRewardIds_.clear();
}

void OrvelSDK::OnRewardedAdLoadedEvent() {
  IsRewardAdLoadedApplovin = true;
  retryAttemptReward = 0;
}

void OrvelSDK::OnRewardedAdLoadFailedEvent() {
  ++retryAttemptReward;
  IsRewardAdLoadedApplovin = false;
  // Replaces a retry still waiting under this name, so at most one stays scheduled however many
  // failures come in.
  CancelInvoke("LoadRewardedAdApplovin");
  const auto h = Self();
  Invoke(
      [h] {
        if (OrvelSDK* s = h.get()) s->LoadRewardedAdApplovin();
      },
      Backoff(retryAttemptReward), "LoadRewardedAdApplovin");
}

// Unlike the Admob rewarded ad, this one reloads by itself after it is closed.
void OrvelSDK::OnRewardedAdHiddenEvent() { LoadRewardedAdApplovin(); }

void OrvelSDK::OnRewardedAdFailedToDisplayEvent() { LoadRewardedAdApplovin(); }

// The second network reports the reward by itself, before (or without) the close.
void OrvelSDK::OnRewardedAdReceivedRewardEvent() { OnRewardAdReward.Invoke(); }

// --- rewarded interstitial ----------------------------------------------------------------------

void OrvelSDK::RequestRewardedInterstitial() {
  if (isRewardedInterRequested) return;
  isRewardedInterLoaded = false;
  isRewardedInterRequested = true;
  if (isDebugBuild) Log::Info("Rew Inter requested:" + commonIds.RewardedInterstitialAdmobTestID);
  const auto h = Self();
  // The ad object exists only once it has loaded, so handlers cannot be added beforehand.
  // RewardedInterLoadedCallback adds them when it receives the ad.
  RewardedInterstitialAd::Load(
      Unit(commonIds.RewardedInterstitialAdmobTestID, commonIds.rewardedInterAdmobID),
      CreateAdRequest(),
      [h](std::shared_ptr<RewardedInterstitialAd> loaded, const cw::sdk::AdError* error) {
        if (OrvelSDK* s = h.get()) s->RewardedInterLoadedCallback(std::move(loaded), error);
      });
}

void OrvelSDK::RewardedInterLoadedCallback(std::shared_ptr<RewardedInterstitialAd> loaded,
                                           const cw::sdk::AdError* error) {
  // A missing ad without an error counts as a failure too, which is why `error` is tested again
  // before its message and code are read.
  if (error || !loaded) {
    isRewardedInterRequested = false;
    if (isDebugBuild) {
      Log::Warning("Rewarded Inter Faild to laod : " + (error ? error->message : std::string()));
      Log::Warning(" Error code: " + std::to_string(error ? error->code : 0));
    }
    return;
  }
  // The ad it replaces keeps no handlers of ours.
  UnRegisterRewardedInterEvents();
  isRewardedInterLoaded = true;
  // Replaced after the old handlers are off, because the unregister step compares the ids with the
  // ad held in this member.
  rewardedInterstitialAd = std::move(loaded);
  const auto h = Self();
  auto& r = rewardedInterstitialAd;
  // Failed, presented, dismissed and paid take ids 0 to 3, as UnRegisterRewardedInterEvents
  // expects.
  rewardedInterReg_.ids[0] =
      r->OnAdFailedToPresentFullScreenContent.Add(Call(h, &OrvelSDK::HandleAdFailedToPresent));
  rewardedInterReg_.ids[1] =
      r->OnAdDidPresentFullScreenContent.Add(Call(h, &OrvelSDK::HandleAdDidPresent));
  rewardedInterReg_.ids[2] =
      r->OnAdDidDismissFullScreenContent.Add(Call(h, &OrvelSDK::HandleAdDidDismiss));
  rewardedInterReg_.ids[3] = r->OnPaidEvent.Add(Call(h, &OrvelSDK::HandleRewardedInterPaidEvent));
  rewardedInterReg_.on = r.get();
}

void OrvelSDK::ShowRewardedInterstitialAd() { ShowRewardedInterstitialAdmob(); }

void OrvelSDK::ShowRewardedInterstitialAdmob() {
  if (!rewardedInterstitialAd) return;
  const auto h = Self();
  // The reward comes through the callback given to Show and not through a registered event, so it
  // has no id in the registration.
  rewardedInterstitialAd->Show([h](const cw::admob::Reward&) {
    if (OrvelSDK* s = h.get()) s->userEarnedRewardCallback();
  });
}

void OrvelSDK::userEarnedRewardCallback() {
  Log::Info("User win reward");
  OnRewardAdReward.Invoke();
  // Clears both flags, which lets RequestRewardedInterstitial ask for the next ad.
  DestroyRewardedInterAd();
}

void OrvelSDK::DestroyRewardedInterAd() {
  isRewardedInterLoaded = false;
  isRewardedInterRequested = false;
  UnRegisterRewardedInterEvents();  // the ad itself stays referenced
}

void OrvelSDK::UnRegisterRewardedInterEvents() {
  auto& r = rewardedInterstitialAd;
  if (Owns(r, rewardedInterReg_.on)) {
    r->OnAdFailedToPresentFullScreenContent.Remove(rewardedInterReg_.ids[0]);
    r->OnAdDidPresentFullScreenContent.Remove(rewardedInterReg_.ids[1]);
    r->OnAdDidDismissFullScreenContent.Remove(rewardedInterReg_.ids[2]);
    r->OnPaidEvent.Remove(rewardedInterReg_.ids[3]);
  }
  rewardedInterReg_ = {};
}

void OrvelSDK::HandleAdFailedToPresent() {
  DestroyRewardedInterAd();
  Log::Info("Rewarded interstitial ad has failed to present.");
}

void OrvelSDK::HandleAdDidPresent() { Log::Info("Rewarded interstitial ad has presented."); }

void OrvelSDK::HandleAdDidDismiss() {
  Log::Info("Rewarded interstitial ad has dismissed presentation.");
}

void OrvelSDK::HandleRewardedInterPaidEvent() {
  Log::Info("Rewarded interstitial ad has received a paid event.");
}

// --- app-open -----------------------------------------------------------------------------------

void OrvelSDK::LoadAppOpenAd() {
  Log::Warning("appOpenLoadEvent");
  if (commonIds.appOpenAdmobID.empty()) return;
  const auto h = Self();
  cw::admob::AppOpenAd::Load(
      Unit(commonIds.AppOpenAdmobTestID, commonIds.appOpenAdmobID),
      cw::admob::ScreenOrientation::kLandscapeLeft, CreateAdRequest(),
      [h](std::shared_ptr<cw::admob::AppOpenAd> loaded, const cw::sdk::AdError* error) {
        OrvelSDK* s = h.get();
        if (!s) return;
        // A failed load leaves the ad already held in place and schedules no retry of its own.
        if (error || !loaded) {
          Log::Info("Failed to load the ad. (reason: " + (error ? error->message : std::string()) +
                    ")");
          return;
        }
        s->ad = std::move(loaded);
      });
}

void OrvelSDK::ShowAppOpenAd() {
  // isShowingAd covers the time from the presented event to the dismissed one; the registration
  // test below covers the gap between Show and that first event.
  if (!IsAdAvailable() || isShowingAd) return;
  // Asked to show and not yet presented counts as on screen too: one show per ad, one set of
  // handlers.
  if (Owns(ad, appOpenReg_.on)) return;
  const auto h = Self();
  appOpenReg_.ids[0] = ad->OnAdDidDismissFullScreenContent.Add(
      Call(h, &OrvelSDK::HandleAdDidDismissFullScreenContent));
  appOpenReg_.ids[1] = ad->OnAdFailedToPresentFullScreenContent.Add([h](const cw::sdk::AdError& e) {
    if (OrvelSDK* s = h.get()) s->HandleAdFailedToPresentFullScreenContent(e);
  });
  appOpenReg_.ids[2] = ad->OnAdDidPresentFullScreenContent.Add(
      Call(h, &OrvelSDK::HandleAdDidPresentFullScreenContent));
  appOpenReg_.ids[3] =
      ad->OnAdDidRecordImpression.Add(Call(h, &OrvelSDK::HandleAdDidRecordImpression));
  appOpenReg_.ids[4] = ad->OnPaidEvent.Add([h](const cw::admob::AdValue& v) {
    if (OrvelSDK* s = h.get()) s->HandlePaidEvent(v);
  });
  // Set before Show, because a presentation that fails at once comes straight back to a handler
  // that unregisters through it.
  appOpenReg_.on = ad.get();
  // A second reference keeps the shown ad alive when a later load replaces `ad`. The registration
  // holds a bare address and could not do so.
  appOpenShown_ = ad;
  ad->Show();
}

void OrvelSDK::UnregisterAppOpenEvents() {
  // From the ad they were added to, which a later load may have replaced in `ad`.
  if (auto& shown = appOpenShown_; Owns(shown, appOpenReg_.on)) {
    shown->OnAdDidDismissFullScreenContent.Remove(appOpenReg_.ids[0]);
    shown->OnAdFailedToPresentFullScreenContent.Remove(appOpenReg_.ids[1]);
    shown->OnAdDidPresentFullScreenContent.Remove(appOpenReg_.ids[2]);
    shown->OnAdDidRecordImpression.Remove(appOpenReg_.ids[3]);
    shown->OnPaidEvent.Remove(appOpenReg_.ids[4]);
  }
  appOpenReg_ = {};
  // Released after the handlers are off, as this may be the last reference to the ad.
  appOpenShown_.reset();
}

void OrvelSDK::HandleAdDidPresentFullScreenContent() {
  Log::Warning("Displayed app open ad");
  isShowingAd = true;
}

void OrvelSDK::HandleAdDidDismissFullScreenContent() {
  Log::Warning("Closed app open ad");
  isShowingAd = false;
  UnregisterAppOpenEvents();
  // Dropped before the next load, which stores its result in `ad`; a reset after it could throw
  // the new ad away.
  ad.reset();
  LoadAppOpenAd();
}

void OrvelSDK::HandleAdFailedToPresentFullScreenContent(const cw::sdk::AdError& error) {
  Log::Info("Failed to present the ad (reason: " + error.message + ")");
  Log::Warning("Failed to present the ad");
  // isShowingAd needs no change here, since it is set only when an ad has presented. The rest
  // follows the same order as a dismissal: unregister, drop, load.
  UnregisterAppOpenEvents();
  ad.reset();
  LoadAppOpenAd();
}

void OrvelSDK::HandleAdDidRecordImpression() { Log::Warning("Recorded ad impression"); }

void OrvelSDK::HandlePaidEvent(const cw::admob::AdValue& value) {
  Log::Info("Received paid event. (currency: " + value.currencyCode +
            ", value: " + std::to_string(value.value));
}

// --- MREC ---------------------------------------------------------------------------------------

void OrvelSDK::ShowMREC() {
  // Cleared here so that the loaded handler leaves the view up, and so that ShowMRECApplovin may
  // show its fallback.
  MrecHideCalled = false;
  ShowMrecAdAdmob();
}

void OrvelSDK::ShowMrecAdAdmob() {
  if (IsLoadedMrecAdmob) {
    if (mrecViewAdmob && !mrecViewAdmob->destroyed()) {
      isMrecAdmobShowed = true;
      mrecViewAdmob->Show();
      return;
    }
    Log::Error("OrvelSDK: the MREC counts as loaded but has no live view; requesting a new one");
    IsLoadedMrecAdmob = false;
  }
  // With a load already under way the request returns at once, and that view counts as shown when
  // its loaded event arrives.
  RequestMrecAdAdmob();
}

void OrvelSDK::RequestMrecAdAdmob() {
  // Cleared by a failed load, a close or DestroyMrecAd, so until one of these comes a further
  // request changes nothing.
  if (isRequestedMrecAdmob) return;
  IsLoadedMrecAdmob = false;
  isRequestedMrecAdmob = true;
  if (commonIds.mrecAdmobID.empty()) return;
  if (mrecViewAdmob) {
    UnRegisterMrecAdmobEvents();
    mrecViewAdmob->Destroy();
  }
  // The corner is fixed, so unlike the banners a loaded MREC is reused without comparing
  // positions.
  mrecViewAdmob = BannerView::Create(Unit(commonIds.MrecAdmobTestID, commonIds.mrecAdmobID),
                                     AdSize::MediumRectangle(), AdPosition::kBottomLeft);
  const auto h = Self();
  auto& v = mrecViewAdmob;
  mrecReg_.ids[0] = v->OnAdLoaded.Add(Call(h, &OrvelSDK::HandleOnAdLoadedMrec));
  mrecReg_.ids[1] = v->OnAdFailedToLoad.Add([h](const cw::sdk::AdError& e) {
    if (OrvelSDK* s = h.get()) s->HandleOnAdFailedToLoadMrec(e);
  });
  mrecReg_.ids[2] = v->OnAdOpening.Add(Call(h, &OrvelSDK::HandleOnAdOpenedMrec));
  mrecReg_.ids[3] = v->OnAdClosed.Add(Call(h, &OrvelSDK::HandleOnAdClosedMrec));
  // Needed before LoadAd: the failure handler goes through DestroyMrecAd, which finds the handlers
  // by this address.
  mrecReg_.on = v.get();
  v->LoadAd(CreateAdRequest());
}

void OrvelSDK::UnRegisterMrecAdmobEvents() {
  if (Owns(mrecViewAdmob, mrecReg_.on)) {
    mrecViewAdmob->OnAdLoaded.Remove(mrecReg_.ids[0]);
    mrecViewAdmob->OnAdFailedToLoad.Remove(mrecReg_.ids[1]);
    mrecViewAdmob->OnAdOpening.Remove(mrecReg_.ids[2]);
    mrecViewAdmob->OnAdClosed.Remove(mrecReg_.ids[3]);
  }
  mrecReg_ = {};
}

void OrvelSDK::HandleOnAdLoadedMrec() {
  isMrecAdmobShowed = true;
  IsLoadedMrecAdmob = true;
  retryAttemptMrecAdmob = 0;
  // Comes after the shown flag, by which HideMREC chooses the network. With the flag unset it
  // would hide the AppLovin MREC and leave this one up.
  if (MrecHideCalled) HideMREC();
}

void OrvelSDK::HandleOnAdFailedToLoadMrec(const cw::sdk::AdError&) {
  IsLoadedMrecAdmob = false;
  isRequestedMrecAdmob = false;
  DestroyMrecAd();
  // An AppLovin MREC that has loaded takes over, and no Admob retry is scheduled. Without one, the
  // Admob request is repeated.
  if (mrecAdstatusLoaded) {
    ShowMRECApplovin();
    return;
  }
  // Asked again after a growing pause rather than at once.
  ++retryAttemptMrecAdmob;
  CancelInvoke("ShowMrecAdAdmob");
  const auto h = Self();
  // The retry calls ShowMrecAdAdmob and not ShowMREC, which would clear MrecHideCalled. A hide
  // asked for during the pause thus still holds when the ad loads.
  Invoke(
      [h] {
        if (OrvelSDK* s = h.get()) s->ShowMrecAdAdmob();
      },
      Backoff(retryAttemptMrecAdmob), "ShowMrecAdAdmob");
}

void OrvelSDK::HandleOnAdClosedMrec() { isRequestedMrecAdmob = false; }

void OrvelSDK::DestroyMrecAd() {
  // Off before Destroy, so the view's last events do not change flags that are being reset here.
  UnRegisterMrecAdmobEvents();
  isRequestedMrecAdmob = false;
  isMrecAdmobShowed = false;
  if (mrecViewAdmob) mrecViewAdmob->Destroy();
}

void OrvelSDK::HideMREC() {
  // Outlasts this call: it is read when an Admob view finishes loading and again before the
  // AppLovin fallback is shown.
  MrecHideCalled = true;
  if (isMrecAdmobShowed) {
    HideMrecAdAdmob();
  } else {
    HideMRECApplovin();
  }
}

void OrvelSDK::HideMrecAdAdmob() {
  isMrecAdmobShowed = false;
  if (mrecViewAdmob)
    mrecViewAdmob->Hide();
  else
    Log::Error("OrvelSDK: the MREC counts as on screen but has no view to hide");
}

void OrvelSDK::HideMRECApplovin() { MaxSdk::HideMRec(commonIds.mrecApplovinID); }

void OrvelSDK::InitializeMRecAds() {
  // Stays set after a successful creation, so a second start-up does not create another MREC. A
  // failed load clears it for the retry.
  if (isMrecRequested) return;
  mrecAdstatusLoaded = false;
  isMrecRequested = true;
  if (commonIds.mrecApplovinID.empty()) return;
  MaxSdk::CreateMRec(commonIds.mrecApplovinID, cw::max::AdViewPosition::kBottomLeft);
  RegisterMrecApplovinEvents();
}

void OrvelSDK::ShowMRECApplovin() {
  // Respects a hide asked for while the Admob load was still failing. Whether the AppLovin MREC
  // has loaded is for the caller to check.
  if (!MrecHideCalled) MaxSdk::ShowMRec(commonIds.mrecApplovinID);
}

void OrvelSDK::RegisterMrecApplovinEvents() {
  if (!maxMrecIds_.empty()) return;
  using E = MaxSdkCallbacks::MRec;
  const auto h = Self();
  // Does nothing when called, but each use yields an id, which keeps the list at the six entries
  // that the unregister step and handlerCounts count on.
  auto nothing = [](auto&&...) {};
  maxMrecIds_ = {
      E::OnAdLoadedEvent.Add(Call(h, &OrvelSDK::OnMRecAdLoadedEvent)),
      E::OnAdLoadFailedEvent.Add(Call(h, &OrvelSDK::OnMRecAdLoadFailedEvent)),
      E::OnAdClickedEvent.Add(nothing),
      E::OnAdRevenuePaidEvent.Add(nothing),
      E::OnAdExpandedEvent.Add(nothing),
      E::OnAdCollapsedEvent.Add(nothing),
  };
}

void OrvelSDK::UnregisterMrecApplovinEvents() {
  using E = MaxSdkCallbacks::MRec;
  if (maxMrecIds_.size() == 6) {
    E::OnAdLoadedEvent.Remove(maxMrecIds_[0]);
    E::OnAdLoadFailedEvent.Remove(maxMrecIds_[1]);
    E::OnAdClickedEvent.Remove(maxMrecIds_[2]);
    E::OnAdRevenuePaidEvent.Remove(maxMrecIds_[3]);
    E::OnAdExpandedEvent.Remove(maxMrecIds_[4]);
    E::OnAdCollapsedEvent.Remove(maxMrecIds_[5]);
  }
  maxMrecIds_.clear();
}

void OrvelSDK::OnMRecAdLoadedEvent() {
  // Not shown here: the loaded MREC waits as the fallback for an Admob load that fails.
  mrecAdstatusLoaded = true;
  retryAttemptMrec = 0;
}

void OrvelSDK::OnMRecAdLoadFailedEvent() {
  mrecAdstatusLoaded = false;
  // Lets InitializeMRecAds past its first test when the retry runs.
  isMrecRequested = false;
  // A new MREC after a growing pause, as for the interstitials: re-creating it at once would spin
  // on a unit that never fills. The handlers stay registered.
  ++retryAttemptMrec;
  CancelInvoke("InitializeMRecAds");
  const auto h = Self();
  Invoke(
      [h] {
        if (OrvelSDK* s = h.get()) s->InitializeMRecAds();
      },
      Backoff(retryAttemptMrec), "InitializeMRecAds");
}

// --- lifetime -----------------------------------------------------------------------------------

OrvelSDK::HandlerCounts OrvelSDK::handlerCounts() const {
  HandlerCounts c;
  // Asks the event itself, so the answer is whether the handler is still attached and not just
  // whether an id was stored.
  c.maxInit =
      maxInitId_ != 0 && MaxSdkCallbacks::OnSdkInitializedEvent.Contains(maxInitId_) ? 1 : 0;
  // Whole sets, by integer division: six ids give 1 and an empty list gives 0. The divisors must
  // match the lengths of the lists built at registration.
  c.maxInterstitial = static_cast<int>(maxInterIds_.size()) / 6;
  c.maxRewarded = static_cast<int>(maxRewardIds_.size()) / 8;
  c.maxMrec = static_cast<int>(maxMrecIds_.size()) / 6;
  return c;
}

void OrvelSDK::OnDestroy() {
  // The second network's events are global: nothing of ours may stay on them.
  if (maxInitId_ != 0) MaxSdkCallbacks::OnSdkInitializedEvent.Remove(maxInitId_);
  maxInitId_ = 0;
  // The Admob handlers are not touched here: they sit on the ad objects and reach the service
  // through a handle, so they do nothing once it is gone.
  UnregisterInterApplovinEvents();
  UnregisterRewardApplovinEvents();
  UnregisterMrecApplovinEvents();
}
