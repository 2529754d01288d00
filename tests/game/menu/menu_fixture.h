#pragma once
// The game's real scene table with the menu types registered, the scripted SDK backend, a UI
// system (drawing only when asked) and a link opener that records instead of starting a browser.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/harness/harness.h"
#include "engine/platform/application.h"
#include "engine/render/renderer.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "game/core/game_manager.h"
#include "game/core/scenes.h"
#include "game/menu/main_menu_script.h"
#include "game/menu/register_menu.h"
#include "game/register.h"
#include "sdk/scripted_backend.h"

namespace menu_test {

inline std::filesystem::path ScenesDir() {
  return std::filesystem::path(CW_SOURCE_DIR) / "assets" / "scenes";
}

// The start scene and the main menu from their files; the scenes after them (other rooms' work)
// as stand-ins holding one object "InScene<index>", so a load of them can be told apart.
inline std::vector<cw::SceneSource> MenuSceneTable() {
  auto table = GameSceneTable(ScenesDir());
  for (int i = SceneIndex::kCut; i < SceneIndex::kCount; ++i)
    table[i] = {table[i].name, "", [i](cw::Scene& s) {
                  s.CreateObject("InScene" + std::to_string(i));
                  return true;
                }};
  return table;
}

class MenuWorld {
 public:
  // With `draw`, a headless renderer draws every frame (for the screenshots of the end-to-end run).
  explicit MenuWorld(bool draw = false) {
    if (draw) {
      renderer = cw::Renderer::CreateHeadless(kShotWidth, kShotHeight);
      if (renderer) renderer->Attach(h.engine());
    }
    ui = std::make_unique<cw::EventSystem>(h.engine(), renderer.get());
    cw::Application::SetUrlOpener([this](const std::string& url) {
      opened.push_back(url);
      return true;
    });
    MainMenu_Script::showAppOpen() = true;  // a new run of the app
    ResetRecord();
  }
  ~MenuWorld() {
    ui.reset();
    cw::Application::SetUrlOpener({});
    cw::Application::ResetQuit();
    cw::Time::SetTimeScale(1);
    ResetRecord();
  }

  static void ResetRecord() {
    GameManager::Instance().Car_Name.clear();
    GameManager::Instance().Scene_Name.clear();
  }

  // An object found as the game finds it: by exact name among active objects.
  cw::GameObject* Named(const std::string& name) {
    cw::GameObject* o = cw::GameObject::Find(name);
    EXPECT_NE(o, nullptr) << "no active \"" << name << "\"";
    return o;
  }
  cw::GameObject* Path(const std::string& path) {
    cw::GameObject* o = h.scene().FindPath(path);
    EXPECT_NE(o, nullptr) << "no \"" << path << "\"";
    return o;
  }
  template <class T>
  T* Get(const std::string& path) {
    cw::GameObject* o = Path(path);
    T* c = o ? o->GetComponent<T>() : nullptr;
    EXPECT_NE(c, nullptr) << path;
    return c;
  }
  int Events(const std::string& name) const {
    const auto& e = sdk->events();
    return static_cast<int>(std::count(e.begin(), e.end(), name));
  }
  // Position of the first call of that name, or -1.
  int FirstCall(const std::string& name) const {
    const auto& calls = sdk->calls();
    for (size_t i = 0; i < calls.size(); ++i)
      if (calls[i].name == name) return static_cast<int>(i);
    return -1;
  }
  int ActiveSceneIndex() { return h.scene().buildIndex(); }

  cw::Harness h{{.registrations = {RegisterGameComponents, RegisterMenuComponents},
                 .sceneTable = MenuSceneTable()}};
  cw::sdk::ScopedScriptedBackend sdk;  // installed in the harness's run
  static constexpr int kShotWidth = 1280, kShotHeight = 720;
  std::unique_ptr<cw::Renderer> renderer;
  std::unique_ptr<cw::EventSystem> ui;
  std::vector<std::string> opened;
};

}  // namespace menu_test
