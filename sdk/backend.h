#pragma once
// The one backend behind the three SDK stand-ins (first ad network, second ad network, analytics
// and messaging). The SDK classes of admob.h, applovin_max.h and firebase.h talk only to it:
//
//   backend      | who installs it | what it does
//   -------------+-----------------+-------------------------------------------------------------------
//   simulated    | default         | loads succeed after a short delay (fill rate and failures from
//   a
//                |                 | config file), ads appear as labelled placeholder overlays,
//                events go |                 | to a readable log in UserDataDir()
//   scripted     | tests           | nothing happens by itself: the test completes or fails each
//   load,
//                |                 | closes each ad, and reads every call the game made with its
//                |                 | arguments
//
// Ads are registered here by the SDK objects that stand for them and are referred to by id. The
// backend never calls a destroyed ad and never keeps one alive, except an ad loaded by a static
// load call (rewarded interstitial, app-open), which it holds until its load result is delivered.
// Main thread only, like everything in the game.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace cw {
struct PointerEvent;
}

namespace cw::sdk {

enum class Network : uint8_t { kAdMob, kMax };
enum class AdFormat : uint8_t {
  kBanner,
  kMrec,
  kInterstitial,
  kRewarded,
  kRewardedInterstitial,
  kAppOpen
};
const char* NetworkName(Network n);
const char* FormatName(AdFormat f);
bool IsFullScreen(AdFormat f);

struct AdError {
  std::string message;
  int code = 0;
};

// One call the game made into an SDK: its name ("BannerView.LoadAd") and its arguments by name. An
// ad request's extras appear as arguments under their own keys ("npa").
struct SdkCall {
  std::string name;
  std::vector<std::pair<std::string, std::string>> args;

  // The argument's value, or "" when the call has none of that name.
  std::string Arg(std::string_view key) const;
  bool HasArg(std::string_view key) const;
};

// What an ad object of the SDK layer hears. Each SDK class turns these into its own events.
class AdSink {
 public:
  virtual ~AdSink() = default;
  virtual void OnLoaded() {}
  virtual void OnLoadFailed(const AdError&) {}
  virtual void OnPresented() {}
  virtual void OnImpression() {}
  virtual void OnClicked() {}   // the player opened the ad's page
  virtual void OnReturned() {}  // the player came back from it
  virtual void OnEarnedReward() {}
  virtual void OnDismissed() {}
  virtual void OnShowFailed(const AdError&) {}
  virtual void OnPaid(const std::string& currency, int64_t value) {}
};

enum class AdState : uint8_t { kCreated, kLoading, kLoaded, kFailed, kShowing, kUsed, kDestroyed };
const char* AdStateName(AdState s);

// The backend's record of one ad.
struct LiveAd {
  uint64_t id = 0;
  Network network = Network::kAdMob;
  AdFormat format = AdFormat::kBanner;
  std::string unit;
  AdState state = AdState::kCreated;
  bool visible = false;       // banners and MRECs: on screen
  bool hiddenByCall = false;  // banners and MRECs: the last show/hide call was a hide
  int position = 0;           // banners and MRECs: the network's position value
  int width = 0, height = 0;  // banners and MRECs: size in pixels
  std::map<std::string, std::string> extras;  // of the last load request
  std::weak_ptr<AdSink> sink;
  std::shared_ptr<AdSink> keepAlive;  // static loads only, until the load result
};

enum class DependencyStatus : uint8_t {
  kAvailable,
  kUnavailableDisabled,
  kUnavailableInvalid,
  kUnavailableMissing,
  kUnavailablePermission,
  kUnavailableUpdateRequired,
  kUnavailableUpdating,
  kUnavailableOther,
};
// "Available", "UnavailableMissing", ...
const char* DependencyStatusName(DependencyStatus s);
// Inverse of DependencyStatusName; false for an unknown name.
bool ParseDependencyStatus(std::string_view name, DependencyStatus* out);

class Backend {
 public:
  Backend() = default;
  // A backend that goes while its ad is up does not leave the game paused.
  virtual ~Backend();
  Backend(const Backend&) = delete;
  Backend& operator=(const Backend&) = delete;

  // --- called by the SDK layer -----------------------------------------------------------------
  virtual void Record(SdkCall call) {}

  // Starts a network; `done` runs when the backend says it has started (the SDK's own thread in a
  // real SDK; here from the backend's tick or the test).
  virtual void InitializeNetwork(Network network, std::function<void()> done) = 0;

  uint64_t RegisterAd(Network network, AdFormat format, std::string unit,
                      std::weak_ptr<AdSink> sink, std::shared_ptr<AdSink> keepAlive = nullptr);
  void SetPlacement(uint64_t id, int position, int width, int height);
  void Load(uint64_t id, std::map<std::string, std::string> extras);
  void Show(uint64_t id);
  void Hide(uint64_t id);
  void Destroy(uint64_t id);

  // The dependency check; `done` gets the result (the SDK layer moves it to the main thread).
  virtual void CheckDependencies(std::function<void(DependencyStatus)> done) = 0;
  virtual void LogAnalyticsEvent(const std::string& name) = 0;
  // Called when the first messaging handler is subscribed (the simulated backend hands out a
  // token).
  virtual void MessagingSubscribed() {}

  // While a full-screen ad is up the game gets no input: the UI layer's pointer interceptor asks
  // this first (see InterceptPointerForAds in sdk.h).
  virtual bool InterceptPointer(const PointerEvent& event) { return false; }

  // --- the ad table ---------------------------------------------------------------------------
  const LiveAd* Find(uint64_t id) const;
  // Every ad of that network and format in registration order (destroyed ones included).
  std::vector<const LiveAd*> AdsOf(Network network, AdFormat format) const;
  // A full-screen ad is on screen (shown and not yet closed or failed). While one is, the app is
  // paused as it is on a phone under an ad's activity (AppPause::Reason::kFullScreenAd).
  bool fullScreenAdUp() const;
  // The one registered last of that network and format, or nullptr.
  const LiveAd* Latest(Network network, AdFormat format) const;
  // The ad of that network, format and unit registered last (the second network keeps one per
  // unit).
  const LiveAd* ForUnit(Network network, AdFormat format, std::string_view unit) const;

  // --- answers, used by the simulated backend's tick and by tests through the scripted one
  // -------- Each returns false (and delivers nothing) when the ad is unknown, destroyed or its SDK
  // object is gone. Odd orders are allowed on purpose: the game must survive them.
  bool DeliverLoaded(uint64_t id);
  bool DeliverLoadFailed(uint64_t id, AdError error);
  bool DeliverPresented(uint64_t id);
  bool DeliverImpression(uint64_t id);
  bool DeliverClicked(uint64_t id);
  bool DeliverReturned(uint64_t id);
  bool DeliverEarnedReward(uint64_t id);
  bool DeliverDismissed(uint64_t id);
  bool DeliverShowFailed(uint64_t id, AdError error);
  bool DeliverPaid(uint64_t id, std::string currency, int64_t value);

 protected:
  virtual void OnLoad(LiveAd& ad) {}
  virtual void OnShow(LiveAd& ad) {}
  virtual void OnHide(LiveAd& ad) {}
  virtual void OnDestroy(LiveAd& ad) {}
  LiveAd* FindMutable(uint64_t id);
  // The sink of a live ad, or nullptr.
  std::shared_ptr<AdSink> SinkOf(uint64_t id);
  // Sets the app pause from fullScreenAdUp(); run after every change of an ad's state.
  void UpdateAdPause();

 private:
  std::vector<LiveAd> ads_;
  bool pausing_ = false;
};

// The current backend; a simulated one is made on first use when none was installed.
Backend& CurrentBackend();
// Replaces the current backend (nullptr: back to a fresh simulated one on next use). Returns the
// previous one.
std::unique_ptr<Backend> InstallBackend(std::unique_ptr<Backend> backend);

// Asked by the UI layer's pointer interceptor before it looks at a press: true while a full-screen
// ad overlay takes every pointer event.
bool InterceptPointerForAds(const PointerEvent& event);

}  // namespace cw::sdk
