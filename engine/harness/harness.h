#pragma once
// The headless harness every test drives the game through: a runtime booted as the game boots (no
// screen), a temporary data directory with a real settings file, fixed 1/60 s frames, the pointer at world points, buttons
// clicked by object name, and the log captured.
//
//   Harness h({.registrations = {RegisterGameComponents}});
//   h.LoadScene(SceneIndex::kWashing);
//   h.PressAt({0, 0}); h.DragTo({1, 0}); h.Release();
//   h.ClickButton("Next_btn");
//   EXPECT_TRUE(h.log().Contains("..."));
//   EXPECT_EQ(h.audio().Count("click"), 1u);
//
// Frames follow the app pause (app_pause.h) as the game's do: while it holds they have no delta.

#include <functional>
#include <string>
#include <vector>

#include "engine/audio/audio_record.h"
#include "engine/core/engine.h"
#include "engine/core/reflect.h"
#include "engine/log/log.h"
#include "engine/runtime/runtime.h"

namespace cw {

class Harness {
 public:
  struct Options {
    // Extra component registrations (the engine's core types are always registered).
    std::vector<std::function<void(Registry&)>> registrations;
    // Scene table; empty keeps a table-less engine (use BuildScene / LoadSceneFile).
    std::vector<SceneSource> sceneTable;
    // Extra resource folders or archives searched before the built assets and the source assets.
    std::vector<std::string> resourceRoots;
    bool quietConsole = true;
    // An existing folder to keep the data in, left as it is at the end (a second run on the data
    // of the first, as a restart of the app); empty: a fresh temporary one, removed at the end.
    std::string dataDir;
  };

  Harness();
  explicit Harness(Options options);
  ~Harness();
  Harness(const Harness&) = delete;
  Harness& operator=(const Harness&) = delete;

  Engine& engine() { return runtime_->engine(); }
  Runtime& runtime() { return *runtime_; }
  LogCapture& log() { return log_; }
  // What every audio source played since this harness was made (audio_record.h).
  AudioRecord& audio();
  const std::string& dataDir() const { return dataDir_; }

  // Builds a scene in code and makes it the active one; its objects wake at once.
  Scene& BuildScene(const std::function<void(Scene&)>& build, const std::string& name = "Test");
  // Loads a scene file now; false (with the loader's message in `error`) when it is bad.
  bool LoadSceneFile(const std::string& file, std::string* error = nullptr);
  bool LoadScene(int index, std::string* error = nullptr);
  Scene& scene() { return *engine().scenes().activeScene(); }

  static constexpr float kFrame = 1.f / 60.f;
  void Step(int frames = 1);
  // Steps whole frames until `seconds` of real time have passed (paused frames count).
  void StepSeconds(float seconds);
  // Steps until the predicate holds or `maxFrames` pass; true if it held.
  bool StepUntil(const std::function<bool()>& predicate, int maxFrames = 6000);

  // The pointer at a world point (through the main camera), each followed by one frame.
  void PressAt(Vec2 world);
  void DragTo(Vec2 world);
  void Release();
  // Pointer in screen pixels (bottom-left origin), for UI tests; no frame is stepped.
  void FeedScreen(bool down, Vec2 screen);
  // Clicks the first Clickable component on the active object of that name. False (with an error
  // line) when there is no such object or it ignored the click.
  bool ClickButton(const std::string& objectName);

  // Closes and reopens the settings file, as a restart of the app would.
  void RestartSettings();

 private:
  Vec2 WorldToScreen(Vec2 world) const;

  LogCapture log_;
  std::string dataDir_;
  bool ownsDataDir_ = true;
  std::unique_ptr<Runtime> runtime_;
  Vec2 pointer_{};
};

// The folders resources are read from by default: the built assets, then the source assets.
std::vector<std::string> DefaultResourceRoots();

}  // namespace cw
