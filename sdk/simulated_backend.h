#pragma once
// The desktop backend: ads load by themselves after a short delay (real time, so a game paused by
// its time scale, its focus or a full-screen ad still loads), with the fill rate and failures of a config file, and appear as clearly labelled
// placeholder overlays: a strip for a banner or MREC at its position, a full-screen panel with a
// close button for interstitials and app-open ads, and for rewarded formats a countdown that grants
// the reward only when it has run to the end. They are drawn by a canvas of their own in the
// persistent scene, above every other canvas (ad_overlay_canvas.h). While a full-screen ad is up it
// takes every pointer event (InterceptPointerForAds). Analytics events are appended to a readable
// log, UserDataDir()/"analytics-events.log", one "<local time>\t<event name>" line each (control
// characters escaped), moved to "analytics-events.log.1" when it reaches 256 KiB.
//
// Config file UserDataDir()/"sdk-simulation.json" (every key optional; see
// assets/config/sdk-simulation.example.json):
//   {"initDelaySeconds": 0.5, "loadDelaySeconds": 1.0,
//    "fillRate": 1.0  or  {"banner": 1.0, "interstitial": 0.5, ...},
//    "failUnits": ["unit that always fails"], "rewardSeconds": 5,
//    "dependencyStatus": "Available", "seed": 1}
// A file that does not parse, or a key of the wrong type, gives one error line and the default.

#include <cstdint>
#include <string>
#include <string_view>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <vector>

#include "sdk/backend.h"

namespace cw::sdk {

class AdOverlayCanvas;

struct SimulationConfig {
  double initDelaySeconds = 0.5;
  double loadDelaySeconds = 1.0;
  std::map<AdFormat, double> fillRate;  // missing format: 1
  std::set<std::string> failUnits;
  double rewardSeconds = 5;
  DependencyStatus dependencyStatus = DependencyStatus::kAvailable;
  uint32_t seed = 1;
  std::string eventLog;  // empty: UserDataDir()/"analytics-events.log"
  uint64_t eventLogLimitBytes = 256 * 1024;  // then the log moves to "<eventLog>.1"

  double FillRate(AdFormat f) const;
};

// A placeholder the renderer draws over the game. Rectangles are screen pixels, origin bottom-left.
struct AdOverlay {
  uint64_t ad = 0;
  Network network = Network::kAdMob;
  AdFormat format = AdFormat::kBanner;
  bool fullScreen = false;
  float x = 0, y = 0, width = 0, height = 0;
  std::string label;                            // "TEST AD - AdMob interstitial" and its unit
  float closeX = 0, closeY = 0, closeSize = 0;  // full-screen only
  float secondsLeft = 0;  // rewarded formats: countdown to the reward (0 once earned)
};

class SimulatedBackend : public Backend {
 public:
  explicit SimulatedBackend(SimulationConfig config = {});
  ~SimulatedBackend() override;

  // Reads UserDataDir()/"sdk-simulation.json" when it exists; defaults otherwise.
  static SimulationConfig LoadConfig();
  static SimulationConfig LoadConfig(const std::string& file);
  // The same from the file's text; `label` names it in the error lines.
  static SimulationConfig ParseConfig(std::string_view text, const std::string& label);

  void InitializeNetwork(Network network, std::function<void()> done) override;
  void CheckDependencies(std::function<void(DependencyStatus)> done) override;
  void LogAnalyticsEvent(const std::string& name) override;
  void MessagingSubscribed() override;
  bool InterceptPointer(const PointerEvent& event) override;

  // Runs what is due at real time `now` (Engine::Clock::realTime). Called from the engine's frame-start hook.
  void Tick(double now);
  // What is on screen now, banners first, the full-screen ad last.
  std::vector<AdOverlay> Overlays() const;
  bool fullScreenAdShowing() const { return showing_ != 0; }
  const SimulationConfig& config() const { return config_; }

 protected:
  void OnLoad(LiveAd& ad) override;
  void OnShow(LiveAd& ad) override;
  void OnDestroy(LiveAd& ad) override;

 private:
  struct Timer {
    double at;
    std::function<void()> fn;
  };
  void After(double seconds, std::function<void()> fn);
  double Now() const;
  void AttachToEngine();
  void CloseFullScreen();
  AdOverlay FullScreenOverlay() const;

  SimulationConfig config_;
  std::mt19937 rng_;
  std::vector<Timer> timers_;
  uint64_t showing_ = 0;  // full-screen ad on screen
  double shownAt_ = 0;
  bool rewardGiven_ = false;
  const void* attachedEngine_ = nullptr;
  std::shared_ptr<SimulatedBackend*> self_;  // the engine hook holds it weakly
  std::unique_ptr<AdOverlayCanvas> canvas_;  // draws Overlays() (ad_overlay_canvas.h)
};

}  // namespace cw::sdk
