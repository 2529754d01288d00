/*
 * Translates AdMob-style calls into calls on the current backend, and the backend's answers into
 * callbacks or events. An ad object is constructed, then registered to obtain its backend id, and
 * that id names it in the Load, Show, Hide and Destroy calls that follow. Those four are recorded
 * before they are forwarded, so the record comes ahead of whatever the call triggers. Banners,
 * interstitials and rewarded ads go to the caller at once and are loaded separately; rewarded
 * interstitials and app-open ads reach the caller only through their load callback.
 */
#include "sdk/admob.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/log/log.h"

namespace cw::admob {

using sdk::CurrentBackend;
using Args = std::vector<std::pair<std::string, std::string>>;

namespace {
// The comma is chosen by whether anything has been written yet, so {"a", "b"} gives "a,b" and an
// empty list gives an empty string.
std::string Join(const std::vector<std::string>& items) {
  std::string out;
  for (const auto& s : items) out += (out.empty() ? "" : ",") + s;
  return out;
}
}  // namespace

const char* AdPositionName(AdPosition p) {
  switch (p) {
    case AdPosition::kTop:
      return "top";
    case AdPosition::kBottom:
      return "bottom";
    case AdPosition::kTopLeft:
      return "top-left";
    case AdPosition::kTopRight:
      return "top-right";
    case AdPosition::kBottomLeft:
      return "bottom-left";
    case AdPosition::kBottomRight:
      return "bottom-right";
    case AdPosition::kCenter:
      return "center";
  }
  // Reached only by a value outside the enumerators, such as a cast integer. With no default case
  // above, a compiler can warn when a new position is left out.
  return "?";
}

// The BannerView constructor compares against this whole value, adaptive flag included, to choose
// the MREC format; a 300x250 size with adaptive set counts as an ordinary banner.
AdSize AdSize::MediumRectangle() { return {300, 250, false}; }

// The height depends on the screen alone, not on the requested width. A 1920x1080 screen gives
// 1080 * 15 / 100 = 162, clamped to 90; a short side of 400 gives 60; a short side of 300 gives
// 45, raised to 50.
AdSize AdSize::CurrentOrientationAnchoredAdaptiveBanner(int width) {
  // These values stand when no engine is running, so a size can be computed before start-up.
  int screenWidth = 1920, screenHeight = 1080;
  if (Engine* e = Engine::TryGet()) {
    screenWidth = e->pointer().screenWidth;
    screenHeight = e->pointer().screenHeight;
  }
  // kFullWidth is -1, so it has to be tested before the clamp; other negative widths become 0.
  const int w = width == kFullWidth ? screenWidth : std::max(0, width);
  // Anchored adaptive banners are a little taller on wide screens: about 15 % of the short side,
  // between 50 and 90 pixels here.
  const int h = std::clamp(std::min(screenWidth, screenHeight) * 15 / 100, 50, 90);
  return {w, h, true};
}

void MobileAds::SetRequestConfiguration(const RequestConfiguration& configuration) {
  CurrentBackend().Record({"MobileAds.SetRequestConfiguration",
                           {{"testDeviceIds", Join(configuration.testDeviceIds)}}});
}

void MobileAds::Initialize(std::function<void(const InitializationStatus&)> completed) {
  CurrentBackend().Record({"MobileAds.Initialize", {}});
  // The callback is captured by value because it may run after this function has returned, and an
  // empty one is accepted.
  CurrentBackend().InitializeNetwork(sdk::Network::kAdMob, [completed] {
    if (completed) completed(InitializationStatus{});
  });
}

void MobileAdsEventExecutor::ExecuteInUpdate(std::function<void()> action) {
  Engine* engine = Engine::TryGet();
  if (!engine) {
    Log::Error("AdMob executor: no engine is running; the queued action is dropped");
    return;
  }
  engine->Post(std::move(action));
}

// --- AdObject -----------------------------------------------------------------------------------

void AdObject::Register(std::weak_ptr<sdk::AdSink> self, std::shared_ptr<sdk::AdSink> keepAlive) {
  // Done after construction because a weak reference to the object needs an owning shared_ptr
  // first. Until this assignment id_ is 0, so nothing may be forwarded or recorded for the ad
  // earlier.
  id_ = CurrentBackend().RegisterAd(sdk::Network::kAdMob, format_, unit_, std::move(self),
                                    std::move(keepAlive));
}

// Show on a banner with id 3 is recorded as "BannerView.Show" with ad=3 and its unit first, then
// the extra arguments in the order given.
void AdObject::RecordCall(const char* op, Args more) const {
  Args args{{"ad", std::to_string(id_)}, {"unit", unit_}};
  for (auto& a : more) args.push_back(std::move(a));
  CurrentBackend().Record({std::string(className_) + "." + op, std::move(args)});
}

void AdObject::LoadWith(const AdRequest& request, Args more) {
  if (destroyed_) return;
  // The extras join the record after the format's own arguments, in key order since they come from
  // a map. The backend gets only the extras, so anything passed in `more` is seen in the record
  // alone.
  for (const auto& [k, v] : request.extras()) more.emplace_back(k, v);
  RecordCall("LoadAd", std::move(more));
  CurrentBackend().Load(id_, request.extras());
}

bool AdObject::DestroyOnce() {
  if (destroyed_) return false;
  // Set before the record and the backend call, so a nested Destroy during either one stops at the
  // check above.
  destroyed_ = true;
  RecordCall("Destroy");
  CurrentBackend().Destroy(id_);
  return true;
}

// --- BannerView ---------------------------------------------------------------------------------

BannerView::BannerView(std::string unit, AdSize size, AdPosition position)
    : AdObject(size == AdSize::MediumRectangle() ? sdk::AdFormat::kMrec : sdk::AdFormat::kBanner,
               std::move(unit), "BannerView"),
      size_(size),
      position_(position) {}

std::shared_ptr<BannerView> BannerView::Create(std::string unit, AdSize size, AdPosition position) {
  // The constructor is private, which rules out std::make_shared here.
  std::shared_ptr<BannerView> view(new BannerView(std::move(unit), size, position));
  // No keep-alive is passed, so the caller has to hold the returned pointer for as long as the
  // view is needed.
  view->Register(view);
  // Needs the id from Register, and comes before any load because LoadAd can only be called on the
  // returned view.
  CurrentBackend().SetPlacement(view->id_, static_cast<int>(position), size.width, size.height);
  view->RecordCall("Create", {{"width", std::to_string(size.width)},
                              {"height", std::to_string(size.height)},
                              {"position", std::to_string(static_cast<int>(position))}});
  return view;
}

void BannerView::LoadAd(const AdRequest& request) { LoadWith(request); }

void BannerView::Show() {
  if (destroyed_) return;
  RecordCall("Show");
  CurrentBackend().Show(id_);
}

void BannerView::Hide() {
  if (destroyed_) return;
  RecordCall("Hide");
  CurrentBackend().Hide(id_);
}

void BannerView::Destroy() { DestroyOnce(); }

// --- InterstitialAd -----------------------------------------------------------------------------

InterstitialAd::InterstitialAd(std::string unit)
    : AdObject(sdk::AdFormat::kInterstitial, std::move(unit), "InterstitialAd") {}

// Creating does not load, which leaves the caller room to subscribe to the events before calling
// LoadAd.
std::shared_ptr<InterstitialAd> InterstitialAd::Create(std::string unit) {
  std::shared_ptr<InterstitialAd> ad(new InterstitialAd(std::move(unit)));
  ad->Register(ad);
  ad->RecordCall("Create");
  return ad;
}

void InterstitialAd::LoadAd(const AdRequest& request) { LoadWith(request); }

void InterstitialAd::Show() {
  if (destroyed_) return;
  RecordCall("Show");
  // Whether the ad has loaded is not checked here; the backend receives the call in any state but
  // destroyed.
  CurrentBackend().Show(id_);
}

void InterstitialAd::Destroy() { DestroyOnce(); }

// --- RewardedAd ---------------------------------------------------------------------------------

RewardedAd::RewardedAd(std::string unit)
    : AdObject(sdk::AdFormat::kRewarded, std::move(unit), "RewardedAd") {}

std::shared_ptr<RewardedAd> RewardedAd::Create(std::string unit) {
  std::shared_ptr<RewardedAd> ad(new RewardedAd(std::move(unit)));
  ad->Register(ad);
  ad->RecordCall("Create");
  return ad;
}

void RewardedAd::LoadAd(const AdRequest& request) { LoadWith(request); }

void RewardedAd::Show() {
  if (destroyed_) return;
  RecordCall("Show");
  CurrentBackend().Show(id_);
}

void RewardedAd::Destroy() { DestroyOnce(); }

// --- RewardedInterstitialAd ---------------------------------------------------------------------

RewardedInterstitialAd::RewardedInterstitialAd(std::string unit)
    : AdObject(sdk::AdFormat::kRewardedInterstitial, std::move(unit), "RewardedInterstitialAd") {}

void RewardedInterstitialAd::Load(std::string unit, const AdRequest& request,
                                  LoadCallback callback) {
  std::shared_ptr<RewardedInterstitialAd> ad(new RewardedInterstitialAd(std::move(unit)));
  // Stored before registering and loading, so an answer that arrives during LoadWith already finds
  // it.
  ad->loadCallback_ = std::move(callback);
  ad->Register(ad, ad);  // nobody else holds it until the callback hands it over
  ad->LoadWith(request);
}

void RewardedInterstitialAd::OnLoaded() {
  // Taken out of the member before it is called, so one load reports at most once and the
  // callback's captures are released when this returns.
  auto callback = std::move(loadCallback_);
  // A moved-from std::function has an unspecified value, so it is emptied explicitly.
  loadCallback_ = nullptr;
  if (callback) callback(shared_from_this(), nullptr);
}

void RewardedInterstitialAd::OnLoadFailed(const AdError& e) {
  auto callback = std::move(loadCallback_);
  loadCallback_ = nullptr;
  // The error is passed by address and belongs to the backend's call; a callback that needs it
  // later must copy it.
  if (callback) callback(nullptr, &e);
}

void RewardedInterstitialAd::Show(std::function<void(const Reward&)> earned) {
  if (destroyed_) return;
  // Replaced before the backend is told to show, so a reward arriving during Show reaches the new
  // callback and not the one from an earlier Show.
  earned_ = std::move(earned);
  RecordCall("Show");
  CurrentBackend().Show(id_);
}

void RewardedInterstitialAd::OnEarnedReward() {
  if (earned_) {
    auto earned = earned_;  // the callback may show the ad again and replace it
    earned(Reward{"coins", 1});
  }
}

// --- AppOpenAd ----------------------------------------------------------------------------------

AppOpenAd::AppOpenAd(std::string unit)
    : AdObject(sdk::AdFormat::kAppOpen, std::move(unit), "AppOpenAd") {}

void AppOpenAd::Load(std::string unit, ScreenOrientation orientation, const AdRequest& request,
                     LoadCallback callback) {
  std::shared_ptr<AppOpenAd> ad(new AppOpenAd(std::move(unit)));
  ad->loadCallback_ = std::move(callback);
  ad->Register(ad, ad);
  // The orientation is recorded as its number, for example "3" for kLandscapeLeft, and is not sent
  // to the backend.
  ad->LoadWith(request, {{"orientation", std::to_string(static_cast<int>(orientation))}});
}

void AppOpenAd::OnLoaded() {
  // Same one-shot hand-over as the rewarded interstitial: the member is cleared first, then the
  // callback receives a strong reference it can keep.
  auto callback = std::move(loadCallback_);
  loadCallback_ = nullptr;
  if (callback) callback(shared_from_this(), nullptr);
}

void AppOpenAd::OnLoadFailed(const AdError& e) {
  auto callback = std::move(loadCallback_);
  loadCallback_ = nullptr;
  if (callback) callback(nullptr, &e);
}

void AppOpenAd::Show() {
  if (destroyed_) return;
  RecordCall("Show");
  CurrentBackend().Show(id_);
}

}  // namespace cw::admob
