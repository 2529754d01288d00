#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

#include "app/autoplay.h"
#include "app/game_app.h"
#include "engine/audio/audio.h"
#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "engine/platform/application.h"
#include "engine/render/renderer.h"
#include "engine/render/window.h"
#include "engine/runtime/runtime.h"
#include "sdk/backend.h"

Presentation::Presentation(cw::Runtime& runtime) : runtime_(runtime) {
  // While a full-screen ad is up, it takes every press before the UI and the world see it.
  runtime.engine().AddPointerFilter(
      [](const cw::PointerEvent& e) { return cw::sdk::InterceptPointerForAds(e); });
}

namespace {
// Longest sleep between two looks at a backgrounded app (a close is still seen at once).
constexpr int kBackgroundWaitMs = 250;

// A headless play with a sound device (SDL_AUDIODRIVER=disk) keeps pace with its stream, so what is
// captured is what a player would hear, at the time they would hear it. A stalled device is not
// waited for more than a moment a frame. (In a window the play runs at its fixed steps as before.)
class AudioPace {
 public:
  void BeforeFrame() {
    if (!cw::Audio::deviceOpen() || cw::Audio::streamRate() <= 0) return;
    if (frames_ == 0) {
      start_ = cw::Audio::streamFrames();
      cw::Log::Info("autoplay: sound at " + std::to_string(cw::Audio::streamRate()) +
                    " frames a second; the play keeps its pace from audio frame " + std::to_string(start_));
    }
    const uint64_t due = start_ + frames_ * static_cast<uint64_t>(cw::Audio::streamRate()) / 60;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(250);
    while (cw::Audio::streamFrames() < due && std::chrono::steady_clock::now() < giveUp)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ++frames_;
  }

 private:
  uint64_t start_ = 0, frames_ = 0;
};
}  // namespace

void Presentation::LogFrame(std::chrono::steady_clock::time_point start, std::string_view step) {
  if (!frameLog_.open()) return;
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  const cw::Scene* scene = runtime_.engine().scenes().activeScene();
  frameLog_.Record(frameNumber_++, scene ? scene->name() : "", ms, step);
}

int Presentation::PlayThrough(cw::Engine& engine) {
  // One whole wash at a fixed step, from the start scene back to the menu.
  constexpr float kFixedFrame = 1.f / 60.f;
  Autoplay autoplay;
  AudioPace pace;
  cw::Window* window = runtime_.window();
  if (window) window->SetPointerInput(false);
  // The play steps before each of the runtime's frames, the same frame the desktop loop runs. In
  // a window the play is shown as it goes, at the same fixed steps, so it plays the same, with the
  // autoplay's finger as the only pointer.
  for (long frame = 0; frame < 60L * 60 * 10; ++frame) {
    if (!window) pace.BeforeFrame();
    switch (autoplay.Step(engine)) {
      case Autoplay::Result::kDone: return 0;
      case Autoplay::Result::kStuck: return 1;
      case Autoplay::Result::kRunning: break;
    }
    const auto start = std::chrono::steady_clock::now();
    const bool keepRunning = runtime_.Frame(kFixedFrame);
    LogFrame(start, autoplay.phase());
    if (!keepRunning) return 0;
    runtime_.WaitWhileInBackground(kBackgroundWaitMs);
  }
  cw::Log::Error("autoplay: no end after ten minutes of game time, in \"" + autoplay.phase() + "\"");
  return 1;
}

int Presentation::Run(const AppOptions& options) {
  constexpr float kFixedFrame = 1.f / 60.f;
  cw::Engine& engine = runtime_.engine();
  cw::Window* window = runtime_.window();
  cw::Renderer* renderer = runtime_.renderer();
  if (options.autoplay && !options.frames) {
    const int rc = PlayThrough(engine);
    if (!options.screenshot.empty() && (!renderer || !renderer->SavePng(options.screenshot))) {
      std::fprintf(stderr, "carwash: could not write the screenshot %s\n", options.screenshot.c_str());
      return 1;
    }
    return rc;
  }
  const long limit = options.frames.value_or(-1);
  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  for (long i = 0; limit < 0 || i < limit; ++i) {
    float dt = kFixedFrame;
    if (window) {
      const auto now = Clock::now();
      dt = std::chrono::duration<float>(now - last).count();
      last = now;
      if (dt > 0.1f) dt = 0.1f;  // a stall (dragging the window) is not a leap in game time
    }
    const auto start = Clock::now();
    const bool keepRunning = runtime_.Frame(dt);
    LogFrame(start, {});
    if (!keepRunning) break;
    // In the background nothing is drawn: sleep until the window has news (the foreground, a
    // close) instead of spinning through empty frames.
    runtime_.WaitWhileInBackground(kBackgroundWaitMs);
  }
  if (!options.screenshot.empty()) {
    if (!renderer || !renderer->SavePng(options.screenshot)) {
      std::fprintf(stderr, "carwash: could not write the screenshot %s\n", options.screenshot.c_str());
      return 1;
    }
  }
  return 0;
}
