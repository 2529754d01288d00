#include "engine/runtime/runtime.h"

#include <cstdlib>

#include "engine/audio/audio.h"
#include "engine/audio/audio_record.h"
#include "engine/core/assets.h"
#include "engine/gfx/graphics.h"
#include "engine/log/log.h"
#include "engine/particles/particle_pass.h"
#include "engine/platform/application.h"
#include "engine/platform/log_sink.h"
#include "engine/platform/paths.h"
#include "engine/platform/resource_reader.h"
#include "engine/render/app_pause.h"
#include "engine/render/draw_list.h"
#include "engine/render/renderer.h"
#include "engine/render/span_raster.h"
#include "engine/render/window.h"
#include "engine/scene/scene_loader.h"
#include "engine/settings/settings_store.h"
#include "engine/ui/event_system.h"
#include "engine/ui/text.h"

namespace cw {
namespace {
// Which runtime owns the current state (a piece like any other).
struct Owner {
  Runtime* runtime = nullptr;
};
}  // namespace

Runtime* Runtime::current() {
  const ProcessState* state = ProcessState::current();
  const Owner* owner = state ? state->Find<Owner>() : nullptr;
  return owner ? owner->runtime : nullptr;
}

std::unique_ptr<Runtime> Runtime::Boot(BootConfig config) {
  std::unique_ptr<Runtime> rt(new Runtime());
  // Before anything else: every module's accessor from here on reaches this run's pieces.
  rt->state_ = std::make_unique<ProcessState>();
  rt->previousState_ = ProcessState::MakeCurrent(rt->state_.get());
  ProcessState::Get<Owner>("Runtime").runtime = rt.get();
  rt->shutdown_ = std::move(config.shutdown);

  Log::ResetRepeats();  // a new run: its faults are new
  Log::SetConsoleSink(SystemLogSink());
  Log::SetConsoleEnabled(!config.quietConsole);
  if (config.developmentBuild) Application::SetDevelopmentBuild(true);
  if (config.portableLoops) {
    SetRasterSimd(RasterSimd::kPortable);
    Graphics::UsePortableLoops();
  }
  if (!config.picturesDir.empty()) SetPicturesDirOverride(config.picturesDir);

  SetDataDirOverride(config.dataDir);
  rt->dataDir_ = UserDataDir();
  SettingsStore::Install(SettingsStore::OpenDefault());

  if (config.resources.empty()) config.resources.push_back(DefaultResourceLocation());
  Resources::MountLocations(config.resources);

  rt->engine_ = std::make_unique<Engine>();
  // Frames follow the app pause (focus loss, a full-screen ad, the background): no delta while it holds.
  rt->engine_->SetPauseQuery([] { return AppPause::paused(); });
  Audio::record().Clear();
  RegisterCoreComponents(Registry::Get());
  for (auto& reg : config.registrations) reg(Registry::Get());
  SceneLoader::Install(rt->engine_->scenes());
  rt->engine_->scenes().SetTable(std::move(config.sceneTable));

  if (config.screen == BootConfig::Screen::kWindow) {
    rt->window_ = Window::Open({});
    if (rt->window_) {
      Runtime* self = rt.get();
      rt->window_->SetLifecycleHandler([self](AppEvent e) { self->Handle(e); });
      rt->renderer_ = &rt->window_->renderer();
    } else {
      Log::Warning("No window could be opened; running headless");
    }
  }
  if (config.screen != BootConfig::Screen::kNone && !rt->renderer_) {
    rt->headless_ = Renderer::CreateHeadless(config.headlessWidth, config.headlessHeight);
    rt->renderer_ = rt->headless_.get();
  }
  if (rt->renderer_) {
    rt->renderer_->Attach(*rt->engine_);
    InstallParticlePass(*rt->renderer_);
  }
  if (config.screen != BootConfig::Screen::kNone) {
    // Headless runs (tests, CI, the autoplay) open no sound device unless one is asked for by name
    // (SDL_AUDIODRIVER=disk captures what a player would hear to a file).
    if (!rt->window_ && !std::getenv("SDL_AUDIODRIVER")) Audio::OpenSilent("headless run");
    rt->ui_ = std::make_unique<EventSystem>(*rt->engine_, rt->renderer_);
  }
  for (auto& fn : config.started)
    if (fn) fn();
  return rt;
}

Runtime::~Runtime() {
  for (auto it = shutdown_.rbegin(); it != shutdown_.rend(); ++it)
    if (*it) (*it)();
  // What holds outside resources goes first, in order: the sound device, the scenes and their
  // objects, the window, the open fonts. The rest of the run's state goes with its pieces.
  ui_.reset();
  Audio::Close();
  headless_.reset();
  window_.reset();
  renderer_ = nullptr;
  engine_.reset();
  Resources::Reset();  // the cache's textures and sounds while everything they lean on is there
  Text::ReleaseFonts();
  SettingsStore::Install(nullptr);
  state_.reset();
  ProcessState::MakeCurrent(previousState_);
  Log::ReportRepeats();
  Log::SetConsoleEnabled(true);
}

bool Runtime::Frame(float delta) {
  bool keepRunning = window_ ? window_->PollEvents() : true;
  // In the background nothing steps and nothing is drawn (a phone's surface is gone by then); on
  // Android SDL's event pump itself waits while the activity is paused.
  if (!background_) {
    engine_->Frame(delta);  // the engine itself gives no delta while the app pause holds
    if (window_) window_->Present();
    ++framesRun_;
  }
  return keepRunning && !Application::quitRequested();
}

bool Runtime::WaitWhileInBackground(int timeoutMs) {
  if (!background_ || !window_) return false;
  return window_->WaitForEvent(timeoutMs);
}

void Runtime::Handle(AppEvent event) {
  switch (event) {
    case AppEvent::kBackground:
      if (background_) return;
      background_ = true;
      pausedBeforeBackground_ = AppPause::paused();
      AppPause::Set(true);  // audio pauses with it
      // Every settings write is committed when made, so a phone may end the app from here on.
      Log::Info("App: in the background; frames, time and audio stopped");
      return;
    case AppEvent::kForeground:
      if (!background_) return;
      background_ = false;
      AppPause::Set(pausedBeforeBackground_);
      Log::Info("App: back in the foreground");
      return;
    case AppEvent::kRenderDeviceReset:
      if (renderer_) renderer_->ResetDevice();
      Log::Info("App: the render device was reset; every texture is sent again");
      return;
    case AppEvent::kLowMemory:
      if (renderer_) renderer_->DropTextureCopies();
      Text::ReleaseFonts();
      Log::Warning("App: low memory; texture copies and fonts freed");
      return;
    case AppEvent::kNone:
      return;
  }
}

}  // namespace cw
