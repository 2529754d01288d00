#pragma once
// Stand-in for the first ad network's SDK (AdMob's roles): request configuration, start-up, the
// main-thread executor, ad requests with extras, banner views (also used for medium rectangles),
// interstitials, rewarded ads, rewarded interstitials and app-open ads.
//
// Ad objects are made through their static Create / Load and held by shared_ptr. Every call is
// recorded by the backend with its arguments (see backend.h). A destroyed object ignores every
// further call; destroying it again has no effect.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "sdk/backend.h"
#include "sdk/sdk_event.h"

namespace cw::admob {

using sdk::AdError;
using sdk::Event;

// The SDK's position values.
enum class AdPosition : int {
  kTop = 0,
  kBottom = 1,
  kTopLeft = 2,
  kTopRight = 3,
  kBottomLeft = 4,
  kBottomRight = 5,
  kCenter = 6
};
const char* AdPositionName(AdPosition p);

// The engine's screen-orientation values.
enum class ScreenOrientation : int {
  kPortrait = 1,
  kPortraitUpsideDown = 2,
  kLandscapeLeft = 3,
  kLandscapeRight = 4
};

struct AdSize {
  int width = 0;
  int height = 0;
  bool adaptive = false;
  static constexpr int kFullWidth = -1;
  // 300 x 250.
  static AdSize MediumRectangle();
  // An anchored adaptive banner for the current orientation; kFullWidth means the screen's width.
  static AdSize CurrentOrientationAnchoredAdaptiveBanner(int width);
  bool operator==(const AdSize&) const = default;
};

struct AdValue {
  std::string currencyCode;
  int64_t value = 0;
};

struct Reward {
  std::string type;
  double amount = 0;
};

class AdRequest {
 public:
  AdRequest& AddExtra(std::string key, std::string value) {
    extras_[std::move(key)] = std::move(value);
    return *this;
  }
  const std::map<std::string, std::string>& extras() const { return extras_; }

 private:
  std::map<std::string, std::string> extras_;
};

struct RequestConfiguration {
  std::vector<std::string> testDeviceIds;
};

struct InitializationStatus {};

namespace MobileAds {
void SetRequestConfiguration(const RequestConfiguration& configuration);
// `completed` runs when the SDK has started (on the SDK's side: queue game work to the main
// thread).
void Initialize(std::function<void(const InitializationStatus&)> completed);
}  // namespace MobileAds

namespace MobileAdsEventExecutor {
// Runs `action` on the main thread in the engine's main-thread queue phase of the next frame update
// (Engine::Post). With no engine running the action is dropped with an error line.
void ExecuteInUpdate(std::function<void()> action);
}  // namespace MobileAdsEventExecutor

// What every ad object shares: its id in the backend, its unit, and its destroyed flag.
class AdObject : public sdk::AdSink {
 public:
  uint64_t id() const { return id_; }
  const std::string& unit() const { return unit_; }
  bool destroyed() const { return destroyed_; }

 protected:
  AdObject(sdk::AdFormat format, std::string unit, const char* className)
      : format_(format), unit_(std::move(unit)), className_(className) {}
  void Register(std::weak_ptr<sdk::AdSink> self, std::shared_ptr<sdk::AdSink> keepAlive = nullptr);
  void RecordCall(const char* op, std::vector<std::pair<std::string, std::string>> more = {}) const;
  void LoadWith(const AdRequest& request,
                std::vector<std::pair<std::string, std::string>> more = {});
  // Marks destroyed and tells the backend; false when it already was.
  bool DestroyOnce();

  sdk::AdFormat format_;
  std::string unit_;
  const char* className_;
  uint64_t id_ = 0;
  bool destroyed_ = false;
};

// A banner view; with AdSize::MediumRectangle() it is the medium rectangle.
class BannerView : public AdObject, public std::enable_shared_from_this<BannerView> {
 public:
  static std::shared_ptr<BannerView> Create(std::string unit, AdSize size, AdPosition position);
  void LoadAd(const AdRequest& request);
  void Show();
  void Hide();
  void Destroy();
  AdPosition position() const { return position_; }
  AdSize size() const { return size_; }

  Event<> OnAdLoaded;
  Event<const AdError&> OnAdFailedToLoad;
  Event<> OnAdOpening;
  Event<> OnAdClosed;

 private:
  BannerView(std::string unit, AdSize size, AdPosition position);
  void OnLoaded() override { OnAdLoaded.Raise(); }
  void OnLoadFailed(const AdError& e) override { OnAdFailedToLoad.Raise(e); }
  void OnClicked() override { OnAdOpening.Raise(); }
  void OnReturned() override { OnAdClosed.Raise(); }
  AdSize size_;
  AdPosition position_;
};

class InterstitialAd : public AdObject, public std::enable_shared_from_this<InterstitialAd> {
 public:
  static std::shared_ptr<InterstitialAd> Create(std::string unit);
  void LoadAd(const AdRequest& request);
  void Show();
  void Destroy();

  Event<> OnAdLoaded;
  Event<const AdError&> OnAdFailedToLoad;
  Event<> OnAdOpening;
  Event<> OnAdClosed;

 private:
  explicit InterstitialAd(std::string unit);
  void OnLoaded() override { OnAdLoaded.Raise(); }
  void OnLoadFailed(const AdError& e) override { OnAdFailedToLoad.Raise(e); }
  void OnPresented() override { OnAdOpening.Raise(); }
  void OnDismissed() override { OnAdClosed.Raise(); }
};

class RewardedAd : public AdObject, public std::enable_shared_from_this<RewardedAd> {
 public:
  static std::shared_ptr<RewardedAd> Create(std::string unit);
  void LoadAd(const AdRequest& request);
  void Show();
  void Destroy();

  Event<> OnAdLoaded;
  Event<const AdError&> OnAdFailedToLoad;
  Event<> OnAdOpening;
  Event<const AdError&> OnAdFailedToShow;
  Event<const Reward&> OnUserEarnedReward;
  Event<> OnAdClosed;

 private:
  explicit RewardedAd(std::string unit);
  void OnLoaded() override { OnAdLoaded.Raise(); }
  void OnLoadFailed(const AdError& e) override { OnAdFailedToLoad.Raise(e); }
  void OnPresented() override { OnAdOpening.Raise(); }
  void OnShowFailed(const AdError& e) override { OnAdFailedToShow.Raise(e); }
  void OnEarnedReward() override { OnUserEarnedReward.Raise(Reward{"coins", 1}); }
  void OnDismissed() override { OnAdClosed.Raise(); }
};

class RewardedInterstitialAd : public AdObject,
                               public std::enable_shared_from_this<RewardedInterstitialAd> {
 public:
  // Exactly one of the two arguments is set.
  using LoadCallback =
      std::function<void(std::shared_ptr<RewardedInterstitialAd> ad, const AdError* error)>;
  static void Load(std::string unit, const AdRequest& request, LoadCallback callback);
  // `earned` runs when the player has earned the reward.
  void Show(std::function<void(const Reward&)> earned);

  Event<const AdError&> OnAdFailedToPresentFullScreenContent;
  Event<> OnAdDidPresentFullScreenContent;
  Event<> OnAdDidDismissFullScreenContent;
  Event<const AdValue&> OnPaidEvent;

 private:
  explicit RewardedInterstitialAd(std::string unit);
  void OnLoaded() override;
  void OnLoadFailed(const AdError& e) override;
  void OnPresented() override { OnAdDidPresentFullScreenContent.Raise(); }
  void OnShowFailed(const AdError& e) override { OnAdFailedToPresentFullScreenContent.Raise(e); }
  void OnDismissed() override { OnAdDidDismissFullScreenContent.Raise(); }
  void OnEarnedReward() override;
  void OnPaid(const std::string& c, int64_t v) override { OnPaidEvent.Raise(AdValue{c, v}); }
  LoadCallback loadCallback_;
  std::function<void(const Reward&)> earned_;
};

class AppOpenAd : public AdObject, public std::enable_shared_from_this<AppOpenAd> {
 public:
  using LoadCallback = std::function<void(std::shared_ptr<AppOpenAd> ad, const AdError* error)>;
  static void Load(std::string unit, ScreenOrientation orientation, const AdRequest& request,
                   LoadCallback callback);
  void Show();

  Event<> OnAdDidDismissFullScreenContent;
  Event<const AdError&> OnAdFailedToPresentFullScreenContent;
  Event<> OnAdDidPresentFullScreenContent;
  Event<> OnAdDidRecordImpression;
  Event<const AdValue&> OnPaidEvent;

 private:
  explicit AppOpenAd(std::string unit);
  void OnLoaded() override;
  void OnLoadFailed(const AdError& e) override;
  void OnPresented() override { OnAdDidPresentFullScreenContent.Raise(); }
  void OnImpression() override { OnAdDidRecordImpression.Raise(); }
  void OnShowFailed(const AdError& e) override { OnAdFailedToPresentFullScreenContent.Raise(e); }
  void OnDismissed() override { OnAdDidDismissFullScreenContent.Raise(); }
  void OnPaid(const std::string& c, int64_t v) override { OnPaidEvent.Raise(AdValue{c, v}); }
  LoadCallback loadCallback_;
};

}  // namespace cw::admob
