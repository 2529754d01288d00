// The real window on SDL's dummy video driver (no display needed): clicks become the primary
// pointer even when press and release land between two frames, focus loss pauses the game's time,
// F11 toggles fullscreen and Escape or the phone's back key press the back key. The dummy
// driver's renderer is SDL's software one, so frames there go through our span rasteriser and one
// streaming texture.
#include "engine/render/window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/core/camera.h"
#include "engine/core/input.h"
#include "engine/core/time.h"
#include "engine/gfx/sprite_renderer.h"
#include "engine/harness/harness.h"
#include "engine/render/app_pause.h"
#include "engine/render/back_key.h"

namespace cw {
namespace {

struct WindowTest : ::testing::Test {
  static void SetUpTestSuite() { setenv("SDL_VIDEODRIVER", "dummy", 1); }
  void SetUp() override {
    window = Window::Open({.width = 960, .height = 540, .vsync = false});
    ASSERT_NE(window, nullptr);
  }
  void TearDown() override {
    AppPause::Set(false);
    BackKey::SetHandler({});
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
  void Focus(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    e.window.windowID = SDL_GetWindowID(window->sdl());
    SDL_PushEvent(&e);
  }
  void Frame() {
    ASSERT_TRUE(window->PollEvents());
    h.engine().Frame(AppPause::FrameDelta(1.f / 60));
  }
  Harness h;
  std::unique_ptr<Window> window;
};

TEST_F(WindowTest, AClickBetweenTwoFramesIsStillAPressAndARelease) {
  h.BuildScene([](Scene&) {});
  Push(SDL_MOUSEBUTTONDOWN, 480, 270);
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

TEST_F(WindowTest, F11TogglesFullscreenAndEscapeAndThePhoneBackKeyPressTheBackKey) {
  h.BuildScene([](Scene&) {});
  int backs = 0;
  Key(SDLK_ESCAPE);  // no handler: nothing happens
  Frame();
  Frame();
  BackKey::SetHandler([&] { ++backs; });
  Key(SDLK_ESCAPE);
  Frame();
  EXPECT_EQ(backs, 1);
  Key(SDLK_AC_BACK);
  Frame();
  EXPECT_EQ(backs, 2);
  const bool before = window->fullscreen();
  Key(SDLK_F11);
  Frame();
  EXPECT_NE(window->fullscreen(), before);
}

// SDL's own software triangles distort and crash inside SDL on a quad this big. The frame must
// arrive in the window whole: every 100-texel block of the sprite at its place, the background
// around it, and a half-transparent strip blended over it.
TEST_F(WindowTest, ABigSpriteOnTheSoftwareRendererArrivesWhole) {
  window.reset();
  window =
      Window::Open({.width = 1920, .height = 1080, .vsync = false});  // one pixel per logical one
  ASSERT_NE(window, nullptr);
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(window->renderer().sdl(), &info);
  ASSERT_TRUE(info.flags & SDL_RENDERER_SOFTWARE) << "the dummy driver gives the software renderer";
  window->renderer().Attach(h.engine());

  constexpr int kW = 1000, kH = 600;
  auto block = [](int bx, int by) {
    return Color32{static_cast<uint8_t>(20 + bx * 23), static_cast<uint8_t>(30 + by * 37), 140,
                   255};
  };
  auto tex = Texture::Create("big", kW, kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) tex->SetPixel(x, y, block(x / 100, y / 100));
  auto sprite = std::make_shared<Sprite>("big", tex.get(), Rect{0, 0, kW, kH});  // 10 x 6 units
  auto strip = Texture::Create("strip", 1, 1);
  strip->Fill({255, 255, 255, 128});
  auto stripSprite = std::make_shared<Sprite>("strip", strip.get(), Rect{0, 0, 1, 1},
                                              Vec2{0.5f, 0.5f}, 1.f);  // one unit square
  const Color32 background{10, 200, 60, 255};
  h.BuildScene([&](Scene& s) {
    GameObject* cam = s.CreateObject("Main Camera");
    cam->transform().SetPosition({0, 0, -10});
    cam->AddComponent<Camera>()->backgroundColor = ToColor(background);
    s.CreateObject("Big")->AddComponent<SpriteRenderer>()->sprite = sprite.get();
    GameObject* over = s.CreateObject("Strip");
    over->transform().SetPosition({0, 2.5f, 0});
    over->transform().SetLocalScale({10, 1, 1});  // across the sprite's top 100 rows
    auto* r = over->AddComponent<SpriteRenderer>();
    r->sprite = stripSprite.get();
    r->sortingOrder = 1;
  });
  Frame();
  Frame();  // a second frame over the first: the streaming texture is refreshed, not stacked

  int w = 0, hgt = 0;
  SDL_GetRendererOutputSize(window->renderer().sdl(), &w, &hgt);
  ASSERT_EQ(w, 1920);
  ASSERT_EQ(hgt, 1080);
  std::vector<uint32_t> shot(static_cast<size_t>(w) * hgt);
  ASSERT_EQ(SDL_RenderReadPixels(window->renderer().sdl(), nullptr, SDL_PIXELFORMAT_ARGB8888,
                                 shot.data(), w * 4),
            0)
      << SDL_GetError();
  window->Present();
  auto at = [&](int x, int yDown) {
    const uint32_t p = shot[static_cast<size_t>(yDown) * w + x];
    return Color32{static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8),
                   static_cast<uint8_t>(p), 255};
  };
  // The sprite spans x 460..1459 and rows 240..839 from the top; texel row 0 is its bottom.
  for (int by = 0; by < 6; ++by)
    for (int bx = 0; bx < 10; ++bx) {
      Color32 want = block(bx, by);
      // White at alpha 128 over it: 255 * 128 / 255 plus the colour * 127 / 255, rounded down.
      auto over = [](uint8_t c) { return static_cast<uint8_t>(128 + c * 127 / 255); };
      if (by == 5) want = {over(want.r), over(want.g), over(want.b), 255};
      for (int corner = 0; corner < 5; ++corner) {
        // Each block's centre and its four inner corner pixels.
        const int dx = corner == 0  ? 50
                       : corner % 2 ? 1
                                    : 98,
                  dy = corner == 0  ? 50
                       : corner < 3 ? 1
                                    : 98;
        const int x = 460 + bx * 100 + dx, texY = by * 100 + dy;
        const Color32 got = at(x, 839 - texY);
        EXPECT_LE(std::abs(got.r - want.r) + std::abs(got.g - want.g) + std::abs(got.b - want.b), 0)
            << "block " << bx << ", " << by << " at " << x << ", " << 839 - texY << ": "
            << int(got.r) << "," << int(got.g) << "," << int(got.b);
      }
    }
  for (const auto& [x, y] :
       {std::pair{459, 540}, {1460, 540}, {960, 239}, {960, 840}, {5, 5}, {1914, 1074}})
    EXPECT_EQ(at(x, y), background) << x << ", " << y;
}

// A 4:3 software window: the frame keeps its letterbox bars, and after frames have been shown the
// pointer still maps through the logical screen (the frame copy must not leave SDL's logical size
// changed).
TEST_F(WindowTest, ALetterboxedSoftwareWindowKeepsBarsAndPointerMapping) {
  window.reset();
  window = Window::Open({.width = 1200, .height = 900, .vsync = false});
  ASSERT_NE(window, nullptr);
  window->renderer().Attach(h.engine());
  const Color32 background{200, 40, 90, 255};
  h.BuildScene([&](Scene& s) {
    GameObject* cam = s.CreateObject("Main Camera");
    cam->transform().SetPosition({0, 0, -10});
    cam->AddComponent<Camera>()->backgroundColor = ToColor(background);
  });
  Frame();
  Frame();
  // 1920x1080 scaled by 0.625 is 1200x675, centred: bars of 112 rows above and 113 below. Read
  // from the window's own surface (what SDL's software renderer presents into), bars included.
  window->Present();
  SDL_Surface* shown = SDL_GetWindowSurface(window->sdl());
  ASSERT_NE(shown, nullptr);
  ASSERT_EQ(shown->w, 1200);
  ASSERT_EQ(shown->h, 900);
  ASSERT_EQ(shown->format->BytesPerPixel, 4);
  auto pixel = [&](int x, int yDown) {
    Uint32 p = 0;
    std::memcpy(&p, static_cast<const uint8_t*>(shown->pixels) + yDown * shown->pitch + x * 4, 4);
    Color32 c{0, 0, 0, 255};
    SDL_GetRGB(p, shown->format, &c.r, &c.g, &c.b);
    return c;
  };
  const Color32 black{0, 0, 0, 255};
  EXPECT_EQ(pixel(600, 111), black);
  EXPECT_EQ(pixel(600, 112), background);
  EXPECT_EQ(pixel(600, 786), background);
  EXPECT_EQ(pixel(600, 787), black);
  EXPECT_EQ(pixel(0, 450), background);
  EXPECT_EQ(pixel(1199, 450), background);
  Push(SDL_MOUSEBUTTONDOWN, 600, 112 + 675 / 4);  // a quarter down the logical screen
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_NEAR(Input::mousePosition().x, 960, 2);
  EXPECT_NEAR(Input::mousePosition().y, 810, 2);
}

}  // namespace
}  // namespace cw
