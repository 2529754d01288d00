#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>

#include "app/game_app.h"
#include "engine/audio/audio.h"
#include "engine/core/engine.h"
#include "engine/particles/particle_pass.h"
#include "engine/log/log.h"
#include "engine/platform/application.h"
#include "engine/render/app_pause.h"
#include "engine/render/renderer.h"
#include "engine/render/window.h"
#include "engine/ui/event_system.h"
#include "sdk/backend.h"

Presentation::Presentation(cw::Engine& engine, const AppOptions& options) {
  if (!options.headless) {
    window_ = cw::Window::Open({});
    if (!window_) cw::Log::Warning("No window could be opened; running headless");
  }
  if (window_) {
    renderer_ = &window_->renderer();
  } else {
    // Screenshots get the full logical size; otherwise a smaller surface keeps headless runs quick.
    const bool big = !options.screenshot.empty();
    headless_ = cw::Renderer::CreateHeadless(big ? 1920 : 1280, big ? 1080 : 720);
    renderer_ = headless_.get();
  }
  if (renderer_) {
    renderer_->Attach(engine);
    cw::InstallParticlePass(*renderer_);
  }
  // Headless runs (tests, CI, the autoplay) never open a sound device.
  if (!window_) cw::Audio::OpenSilent("headless run");
  ui_ = std::make_unique<cw::EventSystem>(engine, renderer_);
  // While a full-screen ad is up, it takes every press before the UI and the world see it.
  engine.AddPointerFilter([](const cw::PointerEvent& e) { return cw::sdk::InterceptPointerForAds(e); });
}

Presentation::~Presentation() {
  ui_.reset();
  cw::Audio::Close();
}

int Presentation::Tour(cw::Engine& engine, float secondsPerScene) {
  // Visits every scene of the table in order, headless at a fixed step, so a whole run of the game's
  // scenes is exercised end to end; a scene that fails to load fails the run.
  constexpr float kFixedFrame = 1.f / 60.f;
  const int frames = static_cast<int>(std::lround(secondsPerScene / kFixedFrame));
  for (size_t i = 0; i < engine.scenes().table().size(); ++i) {
    std::string error;
    if (!engine.scenes().LoadNow(static_cast<int>(i), &error)) {
      std::fprintf(stderr, "carwash: autoplay: %s\n", error.c_str());
      return 1;
    }
    for (int f = 0; f < frames && !cw::Application::quitRequested(); ++f) engine.Frame(kFixedFrame);
    cw::Log::Info("autoplay: scene " + std::to_string(i) + " (" + engine.scenes().table()[i].name + ") ran " +
                  std::to_string(frames) + " frames");
  }
  return 0;
}

int Presentation::Run(cw::Engine& engine, const AppOptions& options) {
  constexpr float kFixedFrame = 1.f / 60.f;
  if (options.autoplay && !window_ && !options.frames) {
    const int rc = Tour(engine, 3.f);
    if (rc != 0 || options.screenshot.empty()) return rc;
  }
  const long limit = options.frames.value_or(-1);
  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  for (long i = 0; limit < 0 || i < limit; ++i) {
    if (window_) {
      if (!window_->PollEvents()) break;
      const auto now = Clock::now();
      float dt = std::chrono::duration<float>(now - last).count();
      last = now;
      if (dt > 0.1f) dt = 0.1f;  // a stall (dragging the window) is not a leap in game time
      engine.Frame(cw::AppPause::FrameDelta(dt));
      window_->Present();
    } else {
      engine.Frame(kFixedFrame);
    }
    if (cw::Application::quitRequested()) break;
  }
  if (!options.screenshot.empty()) {
    if (!renderer_ || !renderer_->SavePng(options.screenshot)) {
      std::fprintf(stderr, "carwash: could not write the screenshot %s\n", options.screenshot.c_str());
      return 1;
    }
  }
  return 0;
}
