// The first ad network (AdMob): two banners, two interstitials, the rewarded ad, the rewarded
// interstitial, the app-open ad and the MREC. Each source keeps its state in its slot of the
// service's fields (requested, loaded, the ad) and its handlers on the ad object it made.
#include "engine/log/log.h"
#include "game/ads/ad_host.h"

namespace ads {
namespace {

namespace Log = cw::Log;
using cw::admob::AdPosition;
using cw::admob::AdSize;
using cw::admob::AppOpenAd;
using cw::admob::BannerView;
using cw::admob::InterstitialAd;
using cw::admob::RewardedAd;
using cw::admob::RewardedInterstitialAd;
using cw::sdk::AdError;

// Where one unit keeps its state: the service's own fields.
template <class Ad>
struct Slot {
  const char* name;  // in error lines
  bool OrvelSDK::*requested;
  bool OrvelSDK::*loaded;
  std::shared_ptr<Ad> OrvelSDK::*ad;
  UnitField test, real;
};

// A unit requested once until it fails or is closed, whose ad the service creates and destroys.
template <class Ad>
class SlotSource : public AdSource {
 public:
  SlotSource(AdHost& host, const Slot<Ad>& slot) : host_(host), s_(host.service), slot_(slot) {}
  bool Loaded() const override { return loaded(); }

  // An empty unit stops here with the requested flag set: it is never asked for again this run.
  void Request() override {
    if (requested()) return;
    requested() = true;
    loaded() = false;
    if (host_.Configured(slot_.real).empty()) return;
    Replace();
  }

  virtual void OnLoaded() = 0;
  virtual void OnFailed() = 0;
  virtual void OnClosed() = 0;

 protected:
  // Retires the ad in the slot and makes a new one.
  virtual void Replace() = 0;
  bool& requested() const { return s_.*slot_.requested; }
  bool& loaded() const { return s_.*slot_.loaded; }
  std::shared_ptr<Ad>& ad() const { return s_.*slot_.ad; }
  const std::string& unit() const { return host_.Unit(slot_.test, slot_.real); }
  bool Live() const { return ad() && !ad()->destroyed(); }
  void Retire() {
    if (!ad()) return;
    handlers_.Remove();
    ad()->Destroy();  // no effect on an ad destroyed before
  }
  // The four handlers every one of these ad objects has.
  virtual void Watch() {
    handlers_.Add(ad(), &Ad::OnAdLoaded, host_.Guard([this] { OnLoaded(); }));
    handlers_.Add(ad(), &Ad::OnAdFailedToLoad, host_.Guard([this] { OnFailed(); }));
    handlers_.Add(ad(), &Ad::OnAdOpening, host_.Guard([] {}));
    handlers_.Add(ad(), &Ad::OnAdClosed, host_.Guard([this] { OnClosed(); }));
  }

  AdHost& host_;
  OrvelSDK& s_;
  Slot<Ad> slot_;
  HandlerSet handlers_;
};

// --- banner views: the two banners and the MREC --------------------------------------------------

class ViewSource : public SlotSource<BannerView> {
 public:
  ViewSource(AdHost& host, const Slot<BannerView>& slot, bool OrvelSDK::*shown, bool hideKeepsShown)
      : SlotSource(host, slot), shown_(shown), hideKeepsShown_(hideKeepsShown) {}

  bool Hide() override {
    if (!shown()) return false;
    if (!hideKeepsShown_) shown() = false;  // the priority banner's stays: shown again for free
    if (ad())
      ad()->Hide();
    else
      Log::Error(std::string("OrvelSDK: the ") + slot_.name +
                 " counts as on screen but has no view to hide");
    return true;
  }
  void OnClosed() override { requested() = false; }  // back from the ad's page

 protected:
  bool& shown() const { return s_.*shown_; }
  // The view is loaded: shows it, or says why it cannot.
  bool ShowLoaded() {
    if (Live()) {
      shown() = true;
      ad()->Show();
      return true;
    }
    Log::Error(std::string("OrvelSDK: the ") + slot_.name +
               " counts as loaded but has no live view; requesting a new one");
    return false;
  }
  void Create(AdSize size, AdPosition position) {
    ad() = BannerView::Create(unit(), size, position);
    Watch();
    ad()->LoadAd(host_.CreateAdRequest());
  }

 private:
  bool OrvelSDK::*shown_;
  bool hideKeepsShown_;
};

class BannerSource;

// At most one banner view exists at a time: either request destroys both first.
using BannerPair = std::array<BannerSource*, 2>;

struct BannerRow {
  Slot<BannerView> slot;
  bool OrvelSDK::*shown;
  bool hideKeepsShown;
  const char* loadedLine;  // development builds
};

class BannerSource final : public ViewSource {
 public:
  BannerSource(AdHost& host, const BannerRow& row, const BannerPair& pair)
      : ViewSource(host, row.slot, row.shown, row.hideKeepsShown),
        loadedLine_(row.loadedLine),
        pair_(pair) {}

  // Shown again only where it was made; anything else costs a new view.
  bool Show() override {
    if (loaded() && s_.adPosition == s_.LoadedBannerPosition && ShowLoaded()) return true;
    Destroy();
    Request();
    return true;
  }
  void Destroy() {
    shown() = false;
    requested() = false;
    if (!ad()) return;
    Retire();
    loaded() = false;
  }
  // Shows at once without a show call: marked on screen when it loads.
  void OnLoaded() override {
    s_.retryAttemptBanner = 0;
    shown() = true;
    loaded() = true;
    if (s_.BannerHideCalled) s_.HideBanner();
    if (s_.isDebugBuild) Log::Warning(loadedLine_);
  }
  void OnFailed() override {
    requested() = false;
    loaded() = false;
    ++s_.retryAttemptBanner;  // counted, never read
    Destroy();
    host_.FallBack(Format::kBanner, *this);
  }

 private:
  void Replace() override {
    for (BannerSource* b : pair_)
      if (b->ad()) b->Destroy();
    s_.AdSizeBanner = AdSize::CurrentOrientationAnchoredAdaptiveBanner(AdSize::kFullWidth);
    s_.LoadedBannerPosition = s_.adPosition;
    Create(s_.AdSizeBanner, s_.adPosition);
  }

  const char* loadedLine_;
  const BannerPair& pair_;
};

class MrecSource final : public ViewSource {
 public:
  explicit MrecSource(AdHost& host)
      : ViewSource(host,
                   {"MREC", &OrvelSDK::isRequestedMrecAdmob, &OrvelSDK::IsLoadedMrecAdmob,
                    &OrvelSDK::mrecViewAdmob, &DataCountainer::MrecAdmobTestID,
                    &DataCountainer::mrecAdmobID},
                   &OrvelSDK::isMrecAdmobShowed, false) {}

  bool Show() override {
    if (loaded()) {
      if (ShowLoaded()) return true;
      loaded() = false;
    }
    Request();
    return true;
  }
  void OnLoaded() override {
    shown() = true;
    loaded() = true;
    s_.retryAttemptMrecAdmob = 0;
    if (s_.MrecHideCalled) s_.HideMREC();
  }
  // The second network's MREC when it is loaded; otherwise asked again after a growing pause, so a
  // unit that never fills does not spin.
  void OnFailed() override {
    loaded() = false;
    requested() = false;
    shown() = false;
    Retire();
    if (host_.FallBack(Format::kMrec, *this)) return;
    host_.Retry(s_.retryAttemptMrecAdmob, "ShowMrecAdAdmob", [this] { Show(); });
  }

 private:
  void Replace() override {
    Retire();
    Create(AdSize::MediumRectangle(), AdPosition::kBottomLeft);
  }
};

// --- full-screen ads made at the next frame: interstitials and the rewarded ad -------------------

template <class Ad>
class QueuedSource : public SlotSource<Ad> {
 public:
  using SlotSource<Ad>::SlotSource;

 protected:
  using SlotSource<Ad>::host_;
  using SlotSource<Ad>::ad;
  // Until the next frame the slot still holds the retired ad, and the loaded flag is clear.
  void Replace() override {
    this->Retire();
    cw::admob::MobileAdsEventExecutor::ExecuteInUpdate(host_.Guard([this] { Create(); }));
  }
  // Shows the ad if it is loaded and still lives; an error line when only the flag says loaded.
  bool ShowLive() {
    if (!this->loaded()) return false;
    if (!this->Live()) {
      Log::Error(std::string("OrvelSDK: the ") + this->slot_.name +
                 " counts as loaded but has no live ad; trying the next source");
      return false;
    }
    ad()->Show();
    return true;
  }
  void Create() {
    // Another queued creation may have filled the slot since: retire that ad first so that no live
    // ad keeps handlers nobody will remove.
    if (this->Live()) this->Retire();
    ad() = Ad::Create(this->unit());
    this->Watch();
    ad()->LoadAd(host_.CreateAdRequest());
  }
};

struct InterstitialRow {
  Slot<InterstitialAd> slot;
  int OrvelSDK::*failures;
  const char* retryName;
  const char* shownLine;  // development builds
};

class InterstitialSource final : public QueuedSource<InterstitialAd> {
 public:
  InterstitialSource(AdHost& host, const InterstitialRow& row)
      : QueuedSource(host, row.slot), row_(row) {}

  // Showing clears nothing: the ad counts as loaded until it is closed and asked for again.
  bool Show() override {
    if (!ShowLive()) return false;
    if (s_.isDebugBuild) Log::Warning(row_.shownLine);
    return true;
  }
  void OnLoaded() override {
    loaded() = true;
    s_.*row_.failures = 0;
  }
  // Asked again after a growing pause rather than at once, so a unit that never fills does not
  // hammer the network.
  void OnFailed() override {
    requested() = false;
    handlers_.Remove();
    loaded() = false;
    host_.Retry(s_.*row_.failures, row_.retryName, [this] { Request(); });
  }
  // Closed: destroyed, and the next one asked for.
  void OnClosed() override {
    requested() = false;
    handlers_.Remove();
    Request();
  }

 private:
  InterstitialRow row_;
};

class RewardedSource final : public QueuedSource<RewardedAd> {
 public:
  explicit RewardedSource(AdHost& host)
      : QueuedSource(host, {"rewarded ad", &OrvelSDK::isRewardedAdRequested,
                            &OrvelSDK::IsRewardAdLoadedAdmob, &OrvelSDK::rewardedAd,
                            &DataCountainer::RewardAdmobTestID, &DataCountainer::rewardAdmobID}) {}

  bool Show() override { return ShowLive(); }
  void OnLoaded() override { loaded() = true; }
  // Failed to load or to show: nothing more until the game asks again.
  void OnFailed() override {
    loaded() = false;
    requested() = false;
    handlers_.Remove();
  }
  // Only a reward watched to the end is delivered, at the close.
  void OnClosed() override {
    requested() = false;
    if (s_.isRewardSuccess) s_.OnRewardAdReward.Invoke();
    loaded() = false;
    s_.isRewardSuccess = false;
    handlers_.Remove();
  }

 private:
  void Watch() override {
    QueuedSource::Watch();
    handlers_.Add(ad(), &RewardedAd::OnAdFailedToShow, host_.Guard([this] { OnFailed(); }));
    handlers_.Add(ad(), &RewardedAd::OnUserEarnedReward,
                  host_.Guard([this] { s_.isRewardSuccess = true; }));
  }
};

// --- ads loaded by a static call: the rewarded interstitial and the app-open ad ------------------

// The presentation handlers both have.
template <class Ad, class Owner>
void WatchPresentation(HandlerSet& handlers, const std::shared_ptr<Ad>& ad, AdHost& host,
                       Owner* o) {
  handlers.Add(ad, &Ad::OnAdDidPresentFullScreenContent, host.Guard([o] { o->OnPresented(); }));
  handlers.Add(ad, &Ad::OnAdFailedToPresentFullScreenContent,
               host.Guard([o](const AdError& e) { o->OnFailedToPresent(e); }));
  handlers.Add(ad, &Ad::OnAdDidDismissFullScreenContent, host.Guard([o] { o->OnDismissed(); }));
  handlers.Add(ad, &Ad::OnPaidEvent,
               host.Guard([o](const cw::admob::AdValue& v) { o->OnPaid(v); }));
}

class RewardedInterstitialSource final : public AdSource {
 public:
  explicit RewardedInterstitialSource(AdHost& host) : host_(host), s_(host.service) {}
  bool Loaded() const override { return s_.isRewardedInterLoaded; }

  // No test of the unit: an empty one is asked for too.
  void Request() override {
    if (s_.isRewardedInterRequested) return;
    s_.isRewardedInterLoaded = false;
    s_.isRewardedInterRequested = true;
    const std::string& test = s_.commonIds.RewardedInterstitialAdmobTestID;
    if (s_.isDebugBuild) Log::Info("Rew Inter requested:" + test);
    RewardedInterstitialAd::Load(
        host_.Unit(&DataCountainer::RewardedInterstitialAdmobTestID,
                   &DataCountainer::rewardedInterAdmobID),
        host_.CreateAdRequest(),
        host_.Guard([this](std::shared_ptr<RewardedInterstitialAd> loaded, const AdError* error) {
          Answered(std::move(loaded), error);
        }));
  }
  // Shown whenever one is referenced, used or not.
  bool Show() override {
    if (!s_.rewardedInterstitialAd) return false;
    s_.rewardedInterstitialAd->Show(host_.Guard([this] {
      Log::Info("User win reward");
      s_.OnRewardAdReward.Invoke();
      Reset();
    }));
    return true;
  }

  void OnPresented() { Log::Info("Rewarded interstitial ad has presented."); }
  void OnFailedToPresent(const AdError&) {
    Reset();
    Log::Info("Rewarded interstitial ad has failed to present.");
  }
  void OnDismissed() { Log::Info("Rewarded interstitial ad has dismissed presentation."); }
  void OnPaid(const cw::admob::AdValue&) {
    Log::Info("Rewarded interstitial ad has received a paid event.");
  }

 private:
  void Answered(std::shared_ptr<RewardedInterstitialAd> loaded, const AdError* error) {
    if (error || !loaded) {
      s_.isRewardedInterRequested = false;
      if (!s_.isDebugBuild) return;
      Log::Warning("Rewarded Inter Faild to laod : " + (error ? error->message : std::string()));
      Log::Warning(" Error code: " + std::to_string(error ? error->code : 0));
      return;
    }
    handlers_.Remove();  // the ad it replaces keeps no handlers of ours
    s_.isRewardedInterLoaded = true;
    s_.rewardedInterstitialAd = std::move(loaded);
    WatchPresentation(handlers_, s_.rewardedInterstitialAd, host_, this);
  }
  // Used: the ad stays referenced, without our handlers.
  void Reset() {
    s_.isRewardedInterLoaded = false;
    s_.isRewardedInterRequested = false;
    handlers_.Remove();
  }

  AdHost& host_;
  OrvelSDK& s_;
  HandlerSet handlers_;
};

class AppOpenSource final : public AdSource {
 public:
  explicit AppOpenSource(AdHost& host) : host_(host), s_(host.service) {}

  // No guard against a load under way: each successful one replaces the ad.
  void Request() override {
    Log::Warning("appOpenLoadEvent");
    if (s_.commonIds.appOpenAdmobID.empty()) return;
    AppOpenAd::Load(
        host_.Unit(&DataCountainer::AppOpenAdmobTestID, &DataCountainer::appOpenAdmobID),
        cw::admob::ScreenOrientation::kLandscapeLeft, host_.CreateAdRequest(),
        host_.Guard([this](std::shared_ptr<AppOpenAd> loaded, const AdError* error) {
          if (error || !loaded) {
            Log::Info("Failed to load the ad. (reason: " +
                      (error ? error->message : std::string()) + ")");
            return;
          }
          s_.ad = std::move(loaded);
        }));
  }
  bool Show() override {
    if (!s_.ad || s_.isShowingAd) return false;
    // Asked to show and not yet presented counts as on screen too: one show per ad, one set of
    // handlers.
    if (handlers_.On(s_.ad.get())) return false;
    WatchPresentation(handlers_, s_.ad, host_, this);
    handlers_.Add(s_.ad, &AppOpenAd::OnAdDidRecordImpression,
                  host_.Guard([] { Log::Warning("Recorded ad impression"); }));
    shown_ = s_.ad;
    s_.ad->Show();
    return true;
  }

  void OnPresented() {
    Log::Warning("Displayed app open ad");
    s_.isShowingAd = true;
  }
  void OnDismissed() {
    Log::Warning("Closed app open ad");
    s_.isShowingAd = false;
    Drop();
  }
  void OnFailedToPresent(const AdError& error) {
    Log::Info("Failed to present the ad (reason: " + error.message + ")");
    Log::Warning("Failed to present the ad");
    Drop();
  }
  void OnPaid(const cw::admob::AdValue& value) {
    Log::Info("Received paid event. (currency: " + value.currencyCode +
              ", value: " + std::to_string(value.value));
  }

 private:
  // The shown ad is done with: its handlers off, a new one loading.
  void Drop() {
    handlers_.Remove();
    shown_.reset();
    s_.ad.reset();
    Request();
  }

  AdHost& host_;
  OrvelSDK& s_;
  HandlerSet handlers_;
  std::shared_ptr<AppOpenAd> shown_;  // kept while our handlers are on it, whatever loads since
};

// --- the network ---------------------------------------------------------------------------------

const BannerRow kBannerRows[] = {
    {{"priority banner", &OrvelSDK::isRequestedBannerAdmob_P, &OrvelSDK::IsBannerLoadedAdmob_P,
      &OrvelSDK::bannerView_P, &DataCountainer::BannerAdmobTestID,
      &DataCountainer::Priority_bannerAdmobID},
     &OrvelSDK::isBannerAdmobShowed_P,
     true,
     "priority Admob banner loaded"},
    {{"normal banner", &OrvelSDK::isRequestedBannerAdmob, &OrvelSDK::IsBannerLoadedAdmob,
      &OrvelSDK::bannerView, &DataCountainer::BannerAdmobTestID, &DataCountainer::bannerAdmobID},
     &OrvelSDK::isBannerAdmobShowed,
     false,
     "Normal Admob banner loaded"},
};

const InterstitialRow kInterstitialRows[] = {
    {{"priority interstitial", &OrvelSDK::isIntersitialRequested_P,
      &OrvelSDK::IsIntersitialLoadedAdmob_P, &OrvelSDK::interstitialAd_P,
      &DataCountainer::InterAdmobTestID, &DataCountainer::Priority_interAdmobID},
     &OrvelSDK::retryAttemptInterAdmob_P,
     "RequestAndLoadInterstitialAd_P",
     "Priority Admob interstitial shown"},
    {{"normal interstitial", &OrvelSDK::isIntersitialRequested, &OrvelSDK::IsIntersitialLoadedAdmob,
      &OrvelSDK::interstitialAd, &DataCountainer::InterAdmobTestID, &DataCountainer::interAdmobID},
     &OrvelSDK::retryAttemptInterAdmob,
     "RequestAndLoadInterstitialAd",
     "Normal Admob interstitial shown"},
};

class AdmobNetwork final : public AdNetwork {
 public:
  explicit AdmobNetwork(AdHost& host)
      : host_(host),
        bannerP_(host, kBannerRows[0], pair_),
        banner_(host, kBannerRows[1], pair_),
        interP_(host, kInterstitialRows[0]),
        inter_(host, kInterstitialRows[1]),
        rewarded_(host),
        rewardedInter_(host),
        appOpen_(host),
        mrec_(host) {}

  void Start() override {
    OrvelSDK& s = host_.service;
    // Set in every build, not only in development builds.
    cw::admob::MobileAds::SetRequestConfiguration({s.testDeviceIds});
    // Loaded flags only: every requested flag keeps its value.
    s.IsBannerLoadedAdmob = false;
    s.isBannerAdmobShowed_P = false;
    s.IsIntersitialLoadedAdmob = false;
    s.IsIntersitialLoadedAdmob_P = false;
    s.IsRewardAdLoadedAdmob = false;
    s.IsLoadedMrecAdmob = false;
    s.isRewardedInterLoaded = false;
    // The SDK calls back on its own thread; the loads belong on the main thread.
    cw::admob::MobileAds::Initialize(host_.Guard([this] {
      cw::admob::MobileAdsEventExecutor::ExecuteInUpdate(host_.Guard([this] {
        appOpen_.Request();
        interP_.Request();
        inter_.Request();
      }));
    }));
  }

  AdSource* Source(Format format, Tier tier) override {
    const bool priority = tier == Tier::kPriority;
    switch (format) {
      case Format::kBanner:
        return priority ? &bannerP_ : &banner_;
      case Format::kInterstitial:
        return priority ? &interP_ : &inter_;
      case Format::kRewarded:
        return priority ? nullptr : &rewarded_;
      case Format::kRewardedInterstitial:
        return priority ? nullptr : &rewardedInter_;
      case Format::kAppOpen:
        return priority ? nullptr : &appOpen_;
      case Format::kMrec:
        return priority ? nullptr : &mrec_;
    }
    return nullptr;
  }

 private:
  AdHost& host_;
  BannerPair pair_{&bannerP_, &banner_};
  BannerSource bannerP_, banner_;
  InterstitialSource interP_, inter_;
  RewardedSource rewarded_;
  RewardedInterstitialSource rewardedInter_;
  AppOpenSource appOpen_;
  MrecSource mrec_;
};

}  // namespace

std::unique_ptr<AdNetwork> MakeAdmobNetwork(AdHost& host) {
  return std::make_unique<AdmobNetwork>(host);
}

}  // namespace ads
