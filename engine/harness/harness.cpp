#include "engine/harness/harness.h"

#include <stdexcept>

#include "engine/audio/audio.h"
#include "engine/core/assets.h"
#include "engine/core/camera.h"
#include "engine/core/clickable.h"
#include "engine/core/input.h"
#include "engine/core/reflect.h"
#include "engine/platform/files.h"
#include "engine/platform/paths.h"
#include "engine/platform/process_state.h"
#include "engine/render/app_pause.h"
#include "engine/scene/scene_loader.h"
#include "engine/settings/settings_store.h"

#ifndef CW_HARNESS_SOURCE_DIR
#define CW_HARNESS_SOURCE_DIR "."
#endif
#ifndef CW_HARNESS_BINARY_DIR
#define CW_HARNESS_BINARY_DIR "."
#endif

namespace cw {

std::vector<std::string> DefaultResourceRoots() {
  return {std::string(CW_HARNESS_BINARY_DIR) + "/assets", std::string(CW_HARNESS_SOURCE_DIR) + "/assets"};
}

Harness::Harness() : Harness(Options{}) {}

Harness::Harness(Options options) {
  // State made in the test program's own state since the test began (an SDK backend installed,
  // a settings store opened before the harness) never reaches the run, which boots with a state of
  // its own: the test would not run what it declares. Refuse, naming it. (A harness made while
  // another runs, as a restart test does, boots beside that run's state: nothing to check there.)
  if (const ProcessState* outer = ProcessState::current(); outer && !Runtime::current()) {
    const std::vector<std::string> early = outer->piecesMadeSinceMark();
    if (!early.empty()) {
      std::string names;
      for (const auto& n : early) names += (names.empty() ? "\"" : ", \"") + n + "\"";
      const std::string message = "Harness: " + names +
                                  " made before the harness booted, where the run never sees it; make it after the Harness";
      Log::Error(message);
      throw std::logic_error(message);
    }
  }
  ownsDataDir_ = options.dataDir.empty();
  dataDir_ = ownsDataDir_ ? Files::MakeTempDirectory("carwash-test-") : options.dataDir;
  BootConfig config;
  config.registrations = std::move(options.registrations);
  config.sceneTable = std::move(options.sceneTable);
  config.resources = std::move(options.resourceRoots);
  for (auto& r : DefaultResourceRoots()) config.resources.push_back(std::move(r));
  config.dataDir = dataDir_;
  config.quietConsole = options.quietConsole;
  // A press of a camera button in any test never reaches the user's own pictures folder.
  config.picturesDir = cw::Files::Join(dataDir_, "Pictures");
  runtime_ = Runtime::Boot(std::move(config));
}

Harness::~Harness() {
  runtime_.reset();
  if (ownsDataDir_) Files::RemoveTree(dataDir_);
}

Scene& Harness::BuildScene(const std::function<void(Scene&)>& build, const std::string& name) {
  SceneSource source{name, "", [build](Scene& s) {
                       build(s);
                       return true;
                     }};
  engine().scenes().LoadSourceNow(source, -1);
  return scene();
}

bool Harness::LoadSceneFile(const std::string& file, std::string* error) {
  return engine().scenes().LoadSourceNow({Files::Stem(file), file, nullptr}, -1, error);
}

bool Harness::LoadScene(int index, std::string* error) { return engine().scenes().LoadNow(index, error); }

// Every step is the runtime's frame, the one the game's platform loop calls.
void Harness::Step(int frames) {
  for (int i = 0; i < frames; ++i) runtime_->Frame(kFrame);
}

void Harness::StepSeconds(float seconds) {
  // The target is a microsecond short so that rounding in the summed frame times does not cost an
  // extra frame: 0.5 seconds is meant to be 30 frames, not 31.
  const double until = engine().clock().realTime + seconds - 1e-6;
  while (engine().clock().realTime < until) {
    if (runtime_->inBackground()) {  // no frame moves the clock there
      Log::Error("Harness: StepSeconds while the app is in the background; no time passes");
      return;
    }
    runtime_->Frame(kFrame);
  }
}

// The predicate is tested before each frame and once after the last, so a condition that already
// holds costs no frame.
bool Harness::StepUntil(const std::function<bool()>& predicate, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    if (predicate()) return true;
    runtime_->Frame(kFrame);
  }
  return predicate();
}

AudioRecord& Harness::audio() { return Audio::record(); }

// Without a camera on an 800 by 600 screen, world (1, 0) becomes (500, 300).
Vec2 Harness::WorldToScreen(Vec2 world) const {
  if (Camera* cam = Camera::main()) return cam->WorldToScreenPoint({world.x, world.y, 0}).xy();
  // No camera: the default view, centred on the origin at 100 pixels per unit.
  return {world.x * 100.f + Screen::width() * 0.5f, world.y * 100.f + Screen::height() * 0.5f};
}

void Harness::PressAt(Vec2 world) {
  pointer_ = WorldToScreen(world);
  Input::FeedPointer(true, pointer_);
  Step();
}

void Harness::DragTo(Vec2 world) {
  pointer_ = WorldToScreen(world);
  Input::FeedPointer(true, pointer_);
  Step();
}

void Harness::Release() {
  Input::FeedPointer(false, pointer_);
  Step();
}

void Harness::FeedScreen(bool down, Vec2 screen) {
  pointer_ = screen;
  Input::FeedPointer(down, screen);
}

bool Harness::ClickButton(const std::string& objectName) {
  GameObject* o = GameObject::Find(objectName);
  if (!o) {
    Log::Error("Harness: no active object \"" + objectName + "\" to click");
    return false;
  }
  // The first Clickable in component order decides the result; later ones are not tried.
  for (const auto& c : o->components())
    if (auto* clickable = dynamic_cast<Clickable*>(c.get())) return clickable->Click();
  Log::Error("Harness: \"" + objectName + "\" has nothing to click");
  return false;
}

void Harness::RestartSettings() {
  // Arguments are evaluated before a call, so without this line Open would run on the file while
  // the earlier store was still installed.
  SettingsStore::Install(nullptr);
  SettingsStore::Install(SettingsStore::Open(Files::Join(dataDir_, "settings.db")));
}

}  // namespace cw
