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

Presentation::~Presentation() = default;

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

void Presentation::LogFrame(std::chrono::steady_clock::time_point start, std::string_view step) {
  if (!frameLog_.open()) return;
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  const cw::Scene* scene = runtime_.engine().scenes().activeScene();
  frameLog_.Record(frameNumber_++, scene ? scene->name() : "", ms, step);
}

void Presentation::Start(const AppOptions& options) {
  options_ = options;
  autoplaying_ = options.autoplay;
  frameLimit_ = options.frames.value_or(-1);
  frames_ = 0;
  exitCode_ = 0;
  last_ = std::chrono::steady_clock::now();
  if (autoplaying_) {
    autoplay_ = std::make_unique<Autoplay>(options.vehicle);
    pace_ = std::make_unique<AudioPace>();
    // The autoplay's finger is the only pointer (the desk's mouse must not lift it every frame).
    if (cw::Window* window = runtime_.window()) window->SetPointerInput(false);
  }
}

bool Presentation::Tick() {
  constexpr float kFixedFrame = 1.f / 60.f;
  if (autoplaying_) {
    // One whole wash at a fixed step, from the start scene back to the menu; in a window it is
    // shown as it goes, at the same fixed steps, so it plays the same.
    // With --frames the play stops there (a screenshot of that moment, say).
    if (frameLimit_ >= 0 && frames_ >= frameLimit_) return false;
    if (frames_ >= 60L * 60 * 10) {
      cw::Log::Error("autoplay: no end after ten minutes of game time, in \"" + autoplay_->phase() + "\"");
      exitCode_ = 1;
      return false;
    }
    if (!runtime_.window()) pace_->BeforeFrame();
    switch (autoplay_->Step(runtime_.engine())) {
      case Autoplay::Result::kDone: return false;
      case Autoplay::Result::kStuck: exitCode_ = 1; return false;
      case Autoplay::Result::kRunning: break;
    }
    ++frames_;
    const auto start = std::chrono::steady_clock::now();
    const bool keepRunning = runtime_.Frame(kFixedFrame);
    LogFrame(start, autoplay_->phase());
    return keepRunning;
  }
  if (frameLimit_ >= 0 && frames_ >= frameLimit_) return false;
  ++frames_;
  float dt = kFixedFrame;
  if (runtime_.window()) {
    const auto now = std::chrono::steady_clock::now();
    dt = std::chrono::duration<float>(now - last_).count();
    last_ = now;
    if (dt > 0.1f) dt = 0.1f;  // a stall (dragging the window) is not a leap in game time
  }
  const auto start = std::chrono::steady_clock::now();
  const bool keepRunning = runtime_.Frame(dt);
  LogFrame(start, {});
  return keepRunning;
}

int Presentation::Finish() {
  cw::Renderer* renderer = runtime_.renderer();
  if (!options_.screenshot.empty() && (!renderer || !renderer->SavePng(options_.screenshot))) {
    std::fprintf(stderr, "carwash: could not write the screenshot %s\n", cw::EscapeControls(options_.screenshot).c_str());
    return 1;
  }
  return exitCode_;
}
