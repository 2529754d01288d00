// The washing scene in the game's real window (SDL's dummy video driver, the packed archive), as
// a player meets it after resizing the window by hand and pressing F11 twice: the picture is the
// whole 16:9 frame fitted into the window between bars, and Back, where the window shows it, is
// pressed by a click there. Shots: build/window-shots/washing-*.png.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/render/renderer.h"
#include "engine/render/window.h"
#include "engine/runtime/runtime.h"
#include "engine/ui/rect_transform.h"
#include "game/core/game_manager.h"
#include "game/core/scenes.h"
#include "game/register.h"
#include "tests/support/temp_dir.h"

namespace cw {
namespace {

constexpr float kFrame = 1.f / 60.f;

class WindowedWash : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  void SetUp() override {
    BootConfig config = GameBootConfig();
    config.resources = {std::string(CW_BINARY_DIR) + "/assets.pak"};
    config.dataDir = tmp_.path().string();
    config.screen = BootConfig::Screen::kWindow;
    config.quietConsole = true;
    rt_ = Runtime::Boot(std::move(config));
    ASSERT_NE(rt_->window(), nullptr) << "no dummy video driver";
  }
  void TearDown() override {
    rt_.reset();
    GameManager::Instance().Car_Name.clear();
    GameManager::Instance().Scene_Name.clear();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) ASSERT_TRUE(rt_->Frame(kFrame));
  }
  void Push(Uint32 type, SDL_Keycode key = 0, int x = 0, int y = 0) {
    SDL_Event e{};
    e.type = type;
    const Uint32 id = SDL_GetWindowID(rt_->window()->sdl());
    if (type == SDL_KEYDOWN) {
      e.key.keysym.sym = key;
      e.key.windowID = id;
    } else {
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = x;
      e.button.y = y;
      e.button.windowID = id;
    }
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  void Shot(const std::string& name) {
    const std::filesystem::path dir = std::filesystem::path(CW_BINARY_DIR) / "window-shots";
    std::filesystem::create_directories(dir);
    rt_->window()->renderer().SavePng((dir / ("washing-" + name + ".png")).string());
  }

  testing::TempDir tmp_;
  std::unique_ptr<Runtime> rt_;
};

TEST_F(WindowedWash, AfterAResizeAndF11TwiceTheWholeFrameShowsAndBackIsWhereItIsDrawn) {
  GameManager::Instance().Car_Name = "taxi";
  GameManager::Instance().Scene_Name = "Washing";
  std::string error;
  ASSERT_TRUE(rt_->engine().scenes().LoadNow(SceneIndex::kWashing, &error)) << error;
  Frames(330);  // past the arrival: the tool bar and Next are in
  Shot("1-start");

  SDL_SetWindowSize(rt_->window()->sdl(), 960, 640);  // by hand
  Frames(2);
  Push(SDL_KEYDOWN, SDLK_F11);
  Frames(2);
  ASSERT_TRUE(rt_->window()->fullscreen());
  Shot("2-fullscreen");
  Push(SDL_KEYDOWN, SDLK_F11);
  Frames(2);
  ASSERT_FALSE(rt_->window()->fullscreen());
  Shot("3-windowed");

  // The frame is drawn at the window's size, 960x540 between bars of 50 rows.
  const Renderer& r = rt_->window()->renderer();
  ASSERT_EQ(r.outputWidth(), 960);
  ASSERT_EQ(r.outputHeight(), 640);
  const Color32 black{0, 0, 0, 255};
  for (int x : {0, 480, 959}) {
    EXPECT_EQ(r.ReadPixel(x, 49), black) << "the bar above, at " << x;
    EXPECT_EQ(r.ReadPixel(x, 590), black) << "the bar below, at " << x;
  }
  int lit = 0;  // the top and bottom rows of the picture are the scene, not bars
  for (int x = 0; x < 960; x += 8)
    lit += !(r.ReadPixel(x, 51) == black) + !(r.ReadPixel(x, 588) == black);
  EXPECT_GT(lit, 200);

  // Back, top left of the screen: a click where the window shows its centre presses it.
  GameObject* back = GameObject::Find("Back_btn");
  ASSERT_NE(back, nullptr);
  const Vec3 centre = back->transform().position();  // logical pixels, bottom-left origin
  auto* rect = back->GetComponent<RectTransform>();
  ASSERT_NE(rect, nullptr);
  ASSERT_TRUE(rect->ContainsScreenPoint({centre.x, centre.y}));
  const int x = static_cast<int>(centre.x * 0.5f),
            y = 50 + static_cast<int>((1080 - centre.y) * 0.5f);
  EXPECT_FALSE(r.ReadPixel(x, y) == black) << "Back is drawn where it is";
  Push(SDL_MOUSEBUTTONDOWN, 0, x, y);
  Frames(1);
  Push(SDL_MOUSEBUTTONUP, 0, x, y);
  Frames(2);
  EXPECT_EQ(GameManager::Instance().Scene_Name, "MainMenu") << "the click pressed Back";
}

}  // namespace
}  // namespace cw
