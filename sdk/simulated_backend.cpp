/*
 * Acts out the ad, analytics and messaging services on a timer, with no network behind them.
 * Loads, starts, checks and shows are decided from the configuration when the call comes in, and
 * the answer is queued with After. Tick, hooked to the engine's frame start, runs what has fallen
 * due and passes it to the ad objects through the Deliver methods of Backend. showing_ holds the
 * id of the one full-screen ad that is up, or 0; show requests, the reward countdown, the overlays
 * and the pointer interceptor all depend on it. Analytics events skip the queue and go straight to
 * a log file.
 */
#include "sdk/simulated_backend.h"

#include <chrono>
#include <ctime>
#include <iomanip>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/engine.h"
#include "engine/core/json_text.h"
#include "engine/log/log.h"
#include "engine/platform/files.h"
#include "engine/platform/paths.h"
#include "sdk/ad_overlay_canvas.h"
#include "sdk/firebase.h"

namespace cw::sdk {

namespace {

// In pixels, measured from the top right corner of the screen.
constexpr float kCloseSize = 96, kCloseMargin = 24;
// ParseConfig's message for a bad delay spells this limit out as well, so change both together.
constexpr double kMaxSimulatedSeconds = 86400;

// The names are the keys accepted inside "fillRate"; they must match exactly, case included. When
// the name is unknown, *out is left unset, so callers must test the result first.
bool FormatFromName(const std::string& name, AdFormat* out) {
  static const std::pair<const char*, AdFormat> kNames[] = {
      {"banner", AdFormat::kBanner},
      {"mrec", AdFormat::kMrec},
      {"interstitial", AdFormat::kInterstitial},
      {"rewarded", AdFormat::kRewarded},
      {"rewardedInterstitial", AdFormat::kRewardedInterstitial},
      {"appOpen", AdFormat::kAppOpen},
  };
  for (const auto& [n, f] : kNames)
    if (name == n) {
      *out = f;
      return true;
    }
  return false;
}

// Falls back to 1920 by 1080 while no engine exists, so overlays can be laid out without one.
void ScreenSize(float* w, float* h) {
  *w = 1920;
  *h = 1080;
  if (Engine* e = Engine::TryGet()) {
    *w = static_cast<float>(e->pointer().screenWidth);
    *h = static_cast<float>(e->pointer().screenHeight);
  }
}

}  // namespace

// A format with no entry counts as 1.0, which always fills: OnLoad compares the rate with a roll
// that stays below 1.
double SimulationConfig::FillRate(AdFormat f) const {
  auto it = fillRate.find(f);
  return it == fillRate.end() ? 1.0 : it->second;
}

SimulationConfig SimulatedBackend::LoadConfig() {
  return LoadConfig(Files::Join(UserDataDir(), "sdk-simulation.json"));
}

// A file that does not exist gives the defaults without a log line; one that exists but cannot be
// read is logged first.
SimulationConfig SimulatedBackend::LoadConfig(const std::string& file) {
  SimulationConfig config;
  if (!Files::Exists(file)) return config;
  std::string error;
  const auto text = Files::ReadInside("", file, &error, Files::kMaxConfigBytes);
  if (!text) {
    Log::Error("Ad simulation config " + file + " cannot be read (" + error + "); using the defaults");
    return config;
  }
  return ParseConfig(*text, file);
}
// Text that is not a JSON object gives the defaults as a whole. Past that point each key stands
// alone: a bad value is logged and skipped, and the other keys still take effect.
SimulationConfig SimulatedBackend::ParseConfig(std::string_view text, const std::string& label) {
  SimulationConfig config;
  nlohmann::json j;
  std::string error;
  if (!ParseJson(text, "Ad simulation config " + label, j, error)) {
    Log::Error(error + "; using the defaults");
    return config;
  }
  if (!j.is_object()) {
    Log::Error("Ad simulation config " + label + " is not an object; using the defaults");
    return config;
  }
  auto bad = [&](const std::string& key, const char* expected) {
    Log::Error("Ad simulation config " + label + ": \"" + key + "\" must be " + expected +
               "; keeping its default");
  };
  for (const auto& [key, v] : j.items()) {
    // The last branch of the choice below stands for rewardSeconds, so another delay key added to
    // this condition needs its own branch there too.
    if (key == "initDelaySeconds" || key == "loadDelaySeconds" || key == "rewardSeconds") {
      // A day of delay is already no simulation; 1e300 would leave the ads loading for ever.
      if (!v.is_number() || !(v.get<double>() >= 0 && v.get<double>() <= kMaxSimulatedSeconds)) {
        bad(key, "a number of seconds from 0 to 86400");
        continue;
      }
      (key == "initDelaySeconds"   ? config.initDelaySeconds
       : key == "loadDelaySeconds" ? config.loadDelaySeconds
                                   : config.rewardSeconds) = v.get<double>();
    } else if (key == "fillRate") {
      // Writes *out only for an accepted number; the comma expression logs the problem and then
      // yields false.
      auto rate = [&](const nlohmann::json& r, const std::string& what, double* out) {
        if (!r.is_number() || r.get<double>() < 0 || r.get<double>() > 1)
          return bad(what, "a number from 0 to 1"), false;
        *out = r.get<double>();
        return true;
      };
      // A single number such as 0.25 is set for all six formats. An object such as {"banner": 0}
      // changes just the formats it names.
      if (v.is_number()) {
        double r;
        if (rate(v, key, &r))
          for (AdFormat f :
               {AdFormat::kBanner, AdFormat::kMrec, AdFormat::kInterstitial, AdFormat::kRewarded,
                AdFormat::kRewardedInterstitial, AdFormat::kAppOpen})
            config.fillRate[f] = r;
      } else if (v.is_object()) {
        for (const auto& [name, r] : v.items()) {
          AdFormat f;
          double value;
          if (!FormatFromName(name, &f))
            Log::Error("Ad simulation config " + label + ": unknown ad format \"" + name +
                       "\" in \"fillRate\"");
          else if (rate(r, "fillRate." + name, &value))
            config.fillRate[f] = value;
        }
      } else {
        bad(key, "a number or an object of numbers by format");
      }
    } else if (key == "failUnits") {
      if (!v.is_array()) {
        bad(key, "an array of unit names");
        continue;
      }
      // An entry that is not a string is logged, while the valid names around it are still taken.
      for (const auto& u : v)
        if (u.is_string())
          config.failUnits.insert(u.get<std::string>());
        else
          bad(key, "an array of unit names");
    } else if (key == "dependencyStatus") {
      if (!v.is_string() || !ParseDependencyStatus(v.get<std::string>(), &config.dependencyStatus))
        bad(key, "a status name such as \"Available\" or \"UnavailableMissing\"");
    } else if (key == "seed") {
      // Negative numbers and ones written with a fraction, such as 5.0, are not unsigned to the
      // JSON library and are refused. The range is checked at full width before narrowing, since
      // 4294967296 would otherwise turn into 0.
      if (!v.is_number_unsigned() || v.get<unsigned long long>() > UINT32_MAX)
        bad(key, "a whole number from 0 to 4294967295");
      else
        config.seed = v.get<uint32_t>();
    } else {
      Log::Error("Ad simulation config " + label + ": unknown key \"" + key + "\" ignored");
    }
  }
  return config;
}

// Members are initialised in the order the class declares them, so config_ has to come before
// rng_, and self_ before canvas_. The seed is read from config_ because the parameter has been
// moved from.
SimulatedBackend::SimulatedBackend(SimulationConfig config)
    : config_(std::move(config)),
      rng_(config_.seed),
      self_(std::make_shared<SimulatedBackend*>(this)),
      canvas_(std::make_unique<AdOverlayCanvas>(self_)) {}

SimulatedBackend::~SimulatedBackend() = default;

// Real time: a full-screen ad pauses the game under it, while its own countdown runs on.
double SimulatedBackend::Now() const {
  // Without an engine the time reads 0, so a timer set then falls due at its bare delay.
  Engine* e = Engine::TryGet();
  return e ? e->clock().realTime : 0;
}

// Called from After, so ticking starts with the first timer queued while an engine runs. The hook
// holds a weak pointer because it may outlive the backend, and it compares engines so that a hook
// left on an earlier one does not tick.
void SimulatedBackend::AttachToEngine() {
  Engine* e = Engine::TryGet();
  if (!e || e == attachedEngine_) return;
  attachedEngine_ = e;
  std::weak_ptr<SimulatedBackend*> weak = self_;
  e->AddFrameStartHook([weak, e] {
    auto self = weak.lock();
    if (self && (*self)->attachedEngine_ == e) (*self)->Tick(e->clock().realTime);
  });
}

// The function runs from a later Tick and not inside this call, even with a delay of 0. An SDK
// call therefore returns to the game before its answer arrives.
void SimulatedBackend::After(double seconds, std::function<void()> fn) {
  AttachToEngine();
  timers_.push_back({Now() + seconds, std::move(fn)});
}

void SimulatedBackend::Tick(double now) {
  // Timers added while running wait for the next tick.
  std::vector<Timer> due;
  // Due timers are moved out before any of them runs, because a callback may call After and so
  // change timers_ under the loop. They run in the order they were queued, not by due time.
  for (auto it = timers_.begin(); it != timers_.end();) {
    if (it->at <= now) {
      due.push_back(std::move(*it));
      it = timers_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& t : due) t.fn();

  if (showing_ != 0) {
    const LiveAd* ad = Find(showing_);
    if (!ad || ad->state == AdState::kDestroyed) {
      showing_ = 0;
    } else if ((ad->format == AdFormat::kRewarded ||
                ad->format == AdFormat::kRewardedInterstitial) &&
               !rewardGiven_ && now - shownAt_ >= config_.rewardSeconds) {
      // Raised before delivery so the reward comes once per showing. With rewardSeconds at 5 and
      // the ad shown at 12, the first tick at 17 or later gives it; an ad closed earlier has
      // cleared showing_ and gives none.
      rewardGiven_ = true;
      DeliverEarnedReward(showing_);
    }
  }
  // The canvas is made on first need only, so a run that never shows an ad has none.
  if (!canvas_->root() && !Overlays().empty()) canvas_->Ensure();
}

void SimulatedBackend::InitializeNetwork(Network network, std::function<void()> done) {
  After(config_.initDelaySeconds, std::move(done));
}

void SimulatedBackend::CheckDependencies(std::function<void(DependencyStatus)> done) {
  const DependencyStatus status = config_.dependencyStatus;
  After(config_.initDelaySeconds, [done, status] { done(status); });
}

void SimulatedBackend::LogAnalyticsEvent(const std::string& name) {
  const std::string file = config_.eventLog.empty()
                               ? Files::Join(UserDataDir(), "analytics-events.log")
                               : config_.eventLog;
  // The log would grow by every wash for ever: past its limit it becomes "<file>.1" (replacing the
  // one before) and a new one starts, so at most twice the limit is kept.
  if (const auto size = Files::Size(file); size && *size >= config_.eventLogLimitBytes) {
    std::string error;
    if (!Files::Rename(file, file + ".1", &error))
      Log::Error("Analytics event log " + file + " cannot be rotated (" + error +
                 "); it goes on growing");
  }
  const std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  localtime_r(&t, &local);
  // One line per event whatever the name holds.
  std::ostringstream line;
  line << std::put_time(&local, "%Y-%m-%d %H:%M:%S") << '\t' << EscapeControls(name) << '\n';
  if (!Files::Append(file, line.str())) {
    // Once for the file, however many events follow (each one after is counted, not written).
    Log::ErrorOnce("Analytics event log " + file + " cannot be written; its events are not kept");
  }
}

void SimulatedBackend::MessagingSubscribed() {
  // The messaging service hands the app a registration token shortly after it registers.
  const uint32_t seed = config_.seed;
  // The token depends on the seed alone: seed 7 gives "simulated-token-7" on each run. It reaches
  // whichever listeners are subscribed when the timer fires.
  After(config_.initDelaySeconds, [seed] {
    firebase::FirebaseMessaging::TokenReceived.Raise(
        firebase::TokenReceivedEventArgs{"simulated-token-" + std::to_string(seed)});
  });
}

// The outcome is settled at the request and only its delivery is delayed. The random roll is the
// last check, so units that are empty or listed in failUnits use up no random number and leave the
// sequence for the others unchanged.
void SimulatedBackend::OnLoad(LiveAd& ad) {
  const uint64_t id = ad.id;
  AdError error;
  bool fill = true;
  if (ad.unit.empty()) {
    fill = false;
    error = {"Invalid ad unit id (empty).", 1};
  } else if (config_.failUnits.count(ad.unit)) {
    fill = false;
    error = {"Request failed (simulated failure for this unit).", 0};
  } else if (std::uniform_real_distribution<double>(0, 1)(rng_) >= config_.FillRate(ad.format)) {
    fill = false;
    error = {"No fill.", 3};
  }
  // Captures the id, not the reference, because the ads sit in a vector and a later registration
  // can move the record. Capturing this is fine since the timers belong to the backend.
  After(config_.loadDelaySeconds, [this, id, fill, error] {
    const LiveAd* a = Find(id);
    if (!a || a->state != AdState::kLoading) return;  // destroyed or reloaded meanwhile
    if (fill)
      DeliverLoaded(id);
    else
      DeliverLoadFailed(id, error);
  });
}

void SimulatedBackend::OnShow(LiveAd& ad) {
  if (!IsFullScreen(ad.format)) return;
  const uint64_t id = ad.id;
  if (ad.state != AdState::kLoaded || showing_ != 0) {
    // The first matching reason wins: a used ad is reported as already shown even while another
    // one is up.
    const AdError error = ad.state == AdState::kUsed ? AdError{"The ad has already been shown.", 2}
                          : showing_ != 0 ? AdError{"Another full-screen ad is showing.", 3}
                                          : AdError{"The ad is not ready.", 1};
    After(0, [this, id, error] { DeliverShowFailed(id, error); });
    return;
  }
  // The slot is taken at once, not when the ad is presented, so a second show request in the same
  // frame is refused. The reward countdown starts here too.
  showing_ = id;
  shownAt_ = Now();
  rewardGiven_ = false;
  ad.state = AdState::kShowing;
  const bool appOpen = ad.format == AdFormat::kAppOpen;
  After(0, [this, id, appOpen] {
    // The ad may have been closed or destroyed since the request, and another may have taken the
    // slot.
    if (showing_ != id) return;
    DeliverPresented(id);
    if (appOpen) DeliverImpression(id);
  });
}

// Frees the slot without a dismissal, so input returns to the game and another ad can be shown.
void SimulatedBackend::OnDestroy(LiveAd& ad) {
  if (showing_ == ad.id) showing_ = 0;
}

void SimulatedBackend::CloseFullScreen() {
  const uint64_t id = showing_;
  // Cleared before the delivery so that a listener which shows the next ad on dismissal finds the
  // slot free.
  showing_ = 0;
  DeliverDismissed(id);
}

// Gives a default overlay when no ad is up. InterceptPointer tests presses against the close box
// computed here, so the two stay in step.
AdOverlay SimulatedBackend::FullScreenOverlay() const {
  AdOverlay o;
  const LiveAd* ad = Find(showing_);
  if (!ad) return o;
  float w, h;
  ScreenSize(&w, &h);
  o.ad = ad->id;
  o.network = ad->network;
  o.format = ad->format;
  o.fullScreen = true;
  o.width = w;
  o.height = h;
  o.label = std::string("TEST AD - ") + NetworkName(ad->network) + " " + FormatName(ad->format) +
            " (" + ad->unit + ")";
  o.closeSize = kCloseSize;
  // With y growing upwards, a 1920 by 1080 screen puts the box at x 1800 to 1896 and y 960 to
  // 1056.
  o.closeX = w - kCloseMargin - kCloseSize;
  o.closeY = h - kCloseMargin - kCloseSize;
  // Shown at 12 with rewardSeconds at 5, the ad has 3 seconds left at 14. The clamp covers the
  // time between the countdown's end and the tick that gives the reward.
  if (ad->format == AdFormat::kRewarded || ad->format == AdFormat::kRewardedInterstitial)
    o.secondsLeft =
        rewardGiven_
            ? 0.f
            : static_cast<float>(std::max(0.0, config_.rewardSeconds - (Now() - shownAt_)));
  return o;
}

// Lists banners, then MRECs, and the full-screen ad last.
std::vector<AdOverlay> SimulatedBackend::Overlays() const {
  std::vector<AdOverlay> out;
  float w, h;
  ScreenSize(&w, &h);
  for (AdFormat f : {AdFormat::kBanner, AdFormat::kMrec})
    for (Network n : {Network::kAdMob, Network::kMax})
      for (const LiveAd* ad : AdsOf(n, f)) {
        // An ad that is loading again is left out until its new load succeeds.
        if (!ad->visible || ad->state != AdState::kLoaded) continue;
        AdOverlay o;
        o.ad = ad->id;
        o.network = n;
        o.format = f;
        o.width = static_cast<float>(ad->width);
        o.height = static_cast<float>(ad->height);
        // Left, centre or right; top or bottom (MAX numbers its positions differently).
        int column = 1;
        bool top = true;
        if (n == Network::kAdMob) {
          const int p = ad->position;
          // Position 3, for example, gives column 2 and top, the upper right corner.
          column = (p == 2 || p == 4) ? 0 : (p == 3 || p == 5) ? 2 : 1;
          top = p == 0 || p == 2 || p == 3 || p == 6;
        } else {
          // MAX counts row by row, three to a row: 8 gives column 2 and, not being below 6, the
          // bottom edge.
          column = ad->position % 3;
          top = ad->position < 6;
        }
        // A banner 320 wide and 50 high, centred at the top of 1920 by 1080, lands at x 800 and y
        // 1030.
        o.x = column == 0 ? 0 : column == 2 ? w - o.width : (w - o.width) / 2;
        o.y = top ? h - o.height : 0;
        o.label = std::string("TEST AD - ") + NetworkName(n) + " " + FormatName(f);
        out.push_back(o);
      }
  if (showing_ != 0) out.push_back(FullScreenOverlay());
  return out;
}

// The close box works from the start, also while a reward is still counting down, which lets the
// early-close path be tried. Presses elsewhere on the ad are swallowed and do not count as clicks.
bool SimulatedBackend::InterceptPointer(const PointerEvent& event) {
  if (showing_ == 0) return false;
  if (event.kind == PointerEvent::Kind::kDown) {
    const AdOverlay o = FullScreenOverlay();
    if (event.screen.x >= o.closeX && event.screen.x <= o.closeX + o.closeSize &&
        event.screen.y >= o.closeY && event.screen.y <= o.closeY + o.closeSize)
      CloseFullScreen();
  }
  return true;  // the game gets nothing while the ad is up, the closing press included
}

}  // namespace cw::sdk
