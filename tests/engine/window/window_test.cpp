// The real window on SDL's dummy video driver (no display needed): clicks become the primary pointer
// even when press and release land between two frames, focus loss pauses the game's time, F11
// toggles fullscreen and Escape runs the live back action.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/input.h"
#include "engine/core/time.h"
#include "engine/harness/harness.h"
#include "engine/render/app_pause.h"
#include "engine/render/back_actions.h"
#include "engine/render/window.h"

namespace cw {
namespace {

// Real SDL events are queued by the helpers and handled by Frame, so nothing changes between
// queuing and the next Frame. The window is declared after the harness and is therefore destroyed
// first.
struct WindowTest : ::testing::Test {
  // SDL reads the variable when its video part starts, so it must be set before the first window
  // opens.
  static void SetUpTestSuite() { setenv("SDL_VIDEODRIVER", "dummy", 1); }
  void SetUp() override {
    window = Window::Open({.width = 960, .height = 540, .vsync = false});
    ASSERT_NE(window, nullptr);
  }
  // Pause state and back actions are static and outlive the fixture. Left alone, a pause would
  // carry into the next test, and a registered callback would keep references to locals of a
  // finished one.
  void TearDown() override {
    AppPause::Set(false);
    BackActions::Clear();
  }
  void Push(Uint32 type, int x = 0, int y = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEBUTTONDOWN || type == SDL_MOUSEBUTTONUP) {
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = x;
      e.button.y = y;
      e.button.windowID = SDL_GetWindowID(window->sdl());
    }
    SDL_PushEvent(&e);
  }
  void Key(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.windowID = SDL_GetWindowID(window->sdl());
    SDL_PushEvent(&e);
  }
  // Focus changes are a subtype of the window event, so the kind goes into its inner field.
  void Focus(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    e.window.windowID = SDL_GetWindowID(window->sdl());
    SDL_PushEvent(&e);
  }
  void Frame() {
    // Polling comes first so that a focus change is known when the frame's delta is worked out. A
    // failed assertion here leaves only this helper, not the calling test.
    ASSERT_TRUE(window->PollEvents());
    h.engine().Frame(AppPause::FrameDelta(1.f / 60));
  }
  Harness h;
  std::unique_ptr<Window> window;
};

TEST_F(WindowTest, AClickBetweenTwoFramesIsStillAPressAndARelease) {
  h.BuildScene([](Scene&) {});
  Push(SDL_MOUSEBUTTONDOWN, 480, 270);
  // Both events are queued before any frame runs. The release must wait for the second frame, or
  // the press would be lost to the game.
  Push(SDL_MOUSEBUTTONUP, 480, 270);
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  // The window's centre is the logical screen's centre.
  EXPECT_NEAR(Input::mousePosition().x, 960, 2);
  EXPECT_NEAR(Input::mousePosition().y, 540, 2);
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  Frame();
  EXPECT_FALSE(Input::GetMouseButton(0));
}

TEST_F(WindowTest, FocusLossStopsGameTimeAndFocusBringsItBack) {
  h.BuildScene([](Scene&) {});
  Frame();
  Focus(SDL_WINDOWEVENT_FOCUS_LOST);
  Frame();
  // Sampled after the frame that handled the focus loss, so the two frames that follow must add
  // exactly nothing.
  const float paused = Time::time();
  Frame();
  Frame();
  EXPECT_EQ(Time::time(), paused);
  EXPECT_TRUE(AppPause::paused());
  Focus(SDL_WINDOWEVENT_FOCUS_GAINED);
  Frame();
  Frame();
  EXPECT_GT(Time::time(), paused);
  EXPECT_EQ(Time::timeScale(), 1.f) << "the game's own time scale is not touched";
}

TEST_F(WindowTest, F11TogglesFullscreenAndEscapeRunsTheLiveBackAction) {
  struct Back : Behaviour {};
  Back* owner = nullptr;
  h.BuildScene([&](Scene& s) { owner = s.CreateObject("Menu")->AddComponent<Back>(); });
  int backs = 0;
  Key(SDLK_ESCAPE);  // nothing registered: nothing happens
  Frame();
  Frame();
  BackActions::Register(*owner, [&] { ++backs; });
  Key(SDLK_ESCAPE);
  Frame();
  Frame();
  EXPECT_EQ(backs, 1);
  // Compared with the state found here, so the test does not depend on how the window opened.
  const bool before = window->fullscreen();
  Key(SDLK_F11);
  Frame();
  EXPECT_NE(window->fullscreen(), before);
}

}  // namespace
}  // namespace cw
