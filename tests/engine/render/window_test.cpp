// The real window on SDL's dummy video driver (no display needed): clicks become the primary
// pointer even when press and release land between two frames, focus loss pauses the game's time,
// F11 toggles fullscreen and Escape or the phone's back key press the back key. The dummy
// driver's renderer is SDL's software one, so frames there go through our span rasteriser and one
// streaming texture.
#include "engine/render/window.h"

#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/camera.h"
#include "engine/core/input.h"
#include "engine/core/time.h"
#include "engine/gfx/sprite_renderer.h"
#include "engine/harness/harness.h"
#include "engine/render/app_pause.h"
#include "engine/render/back_key.h"

namespace cw {

void PrintTo(const WindowSize& s, std::ostream* os) { *os << s.w << "x" << s.h; }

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

// A window resized by hand, then F11 twice: fullscreen and back, the picture is the 16:9 frame
// fitted to the window at each step, between black bars, and the pointer at a corner of the
// picture is that corner of the screen. Run on SDL's dummy driver (SDL's software renderer: our
// own frame through one texture) and on its offscreen one (OpenGL through EGL where the machine
// has it: SDL's own triangles and viewport, as on a desktop). Shots: build/window-shots/.
struct WindowResize : ::testing::TestWithParam<const char*> {
  void SetUp() override {
#ifdef CW_NO_OFFSCREEN_GL
    if (std::string(GetParam()) == "offscreen")
      GTEST_SKIP() << "no OpenGL through the offscreen driver in this build (emulated or leak-"
                      "checked; see tests/engine/render/CMakeLists.txt)";
#endif
    setenv("SDL_VIDEODRIVER", GetParam(), 1);
    window = Window::Open({.width = 1280, .height = 720, .vsync = false});
    ASSERT_NE(window, nullptr);
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(window->renderer().sdl(), &info);
    renderer = info.name ? info.name : "?";
    RecordProperty("renderer", renderer);
    window->renderer().Attach(h.engine());
  }
  void TearDown() override {
    window.reset();
    setenv("SDL_VIDEODRIVER", "dummy", 1);
  }
  void Frame() {
    ASSERT_TRUE(window->PollEvents());
    h.engine().Frame(1.f / 60);
  }
  void Key(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.windowID = SDL_GetWindowID(window->sdl());
    SDL_PushEvent(&e);
  }
  // What the window shows after the frame just drawn, every pixel of it (bars included), as
  // 0xRRGGBB; written to build/window-shots/<driver>-<step>.png.
  struct Picture {
    int w = 0, h = 0;
    std::vector<uint32_t> px;
    uint32_t at(int x, int y) const { return px[static_cast<size_t>(y) * w + x] & 0xffffff; }
  };
  Picture Shoot(const std::string& step) {
    SDL_Renderer* r = window->renderer().sdl();
    Picture p;
    // Read past the logical viewport: the bars are what is being checked.
    SDL_RenderSetLogicalSize(r, 0, 0);
    SDL_RenderSetViewport(r, nullptr);
    SDL_GetRendererOutputSize(r, &p.w, &p.h);
    p.px.resize(static_cast<size_t>(p.w) * p.h);
    EXPECT_EQ(SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, p.px.data(), p.w * 4), 0)
        << SDL_GetError();
    SDL_RenderSetLogicalSize(r, kLogicalWidth, kLogicalHeight);
    window->Present();
    const std::filesystem::path dir = std::filesystem::path(CW_BINARY_DIR) / "window-shots";
    std::filesystem::create_directories(dir);
    if (SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(p.px.data(), p.w, p.h, 32, p.w * 4,
                                                            SDL_PIXELFORMAT_ARGB8888)) {
      IMG_SavePNG(s, (dir / (std::string(GetParam()) + "-" + step + ".png")).c_str());
      SDL_FreeSurface(s);
    }
    return p;
  }
  // The box of pixels that are not bar black.
  static SDL_Rect Lit(const Picture& p) {
    int x0 = p.w, y0 = p.h, x1 = -1, y1 = -1;
    for (int y = 0; y < p.h; ++y)
      for (int x = 0; x < p.w; ++x)
        if (p.at(x, y) != 0) {
          x0 = std::min(x0, x);
          y0 = std::min(y0, y);
          x1 = std::max(x1, x);
          y1 = std::max(y1, y);
        }
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
  }
  // The logical point a press at window pixel (x, y) gives the engine.
  Vec2 PressAt(int x, int y) {
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
      SDL_Event e{};
      e.type = type;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = x;
      e.button.y = y;
      e.button.windowID = SDL_GetWindowID(window->sdl());
      SDL_PushEvent(&e);
    }
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    const Vec3 m = Input::mousePosition();
    const Vec2 at{m.x, m.y};
    Frame();
    return at;
  }
  // The picture fills `want` (window pixels) and nothing outside it; its four corners show the
  // four corner squares; a press at each corner pixel lands at that corner of the logical screen.
  void ExpectPicture(const std::string& step, SDL_Rect want) {
    SCOPED_TRACE(step + " (" + GetParam() + ", renderer " + renderer + ")");
    Frame();
    const Picture p = Shoot(step);
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window->sdl(), &ww, &wh);
    ASSERT_EQ(p.w, ww) << "the frame is drawn at the window's size";
    ASSERT_EQ(p.h, wh);
    const SDL_Rect lit = Lit(p);
    EXPECT_NEAR(lit.x, want.x, 1);
    EXPECT_NEAR(lit.y, want.y, 1);
    EXPECT_NEAR(lit.w, want.w, 1);
    EXPECT_NEAR(lit.h, want.h, 1);
    const int in = 4;  // inside the corner squares, clear of the edge's rounding
    const int l = want.x + in, r = want.x + want.w - 1 - in, t = want.y + in,
              b = want.y + want.h - 1 - in;
    EXPECT_EQ(p.at(l, t), kTopLeft);
    EXPECT_EQ(p.at(r, t), kTopRight);
    EXPECT_EQ(p.at(l, b), kBottomLeft);
    EXPECT_EQ(p.at(r, b), kBottomRight);
    EXPECT_EQ(p.at(want.x + want.w / 2, want.y + want.h / 2), kBackground);
    // Two and a half window pixels: SDL drops the fraction of a pixel the fitted frame would
    // need, and a press lands on whole pixels.
    const float tolerance = 2.5f * kLogicalWidth / want.w;
    const Vec2 topLeft = PressAt(want.x, want.y);
    EXPECT_NEAR(topLeft.x, 0, tolerance);
    EXPECT_NEAR(topLeft.y, kLogicalHeight, tolerance);
    const Vec2 bottomRight = PressAt(want.x + want.w - 1, want.y + want.h - 1);
    EXPECT_NEAR(bottomRight.x, kLogicalWidth, tolerance);
    EXPECT_NEAR(bottomRight.y, 0, tolerance);
  }
  // The 16:9 frame fitted into a window of w x h, centred.
  static SDL_Rect Fitted(int w, int h) {
    if (w * 9 > h * 16) {
      const int fw = h * 16 / 9;
      return {(w - fw) / 2, 0, fw, h};
    }
    const int fh = w * 9 / 16;
    return {0, (h - fh) / 2, w, fh};
  }

  static constexpr uint32_t kBackground = 0x2860c8, kTopLeft = 0xff0000, kTopRight = 0x00ff00,
                            kBottomLeft = 0xffff00, kBottomRight = 0xff00ff;
  Harness h;
  std::unique_ptr<Window> window;
  std::string renderer;
  std::vector<std::shared_ptr<Texture>> textures;
  std::vector<std::shared_ptr<Sprite>> sprites;
};

TEST_P(WindowResize, FullscreenTwiceAfterAResizeKeepsTheLetterboxAndThePointer) {
  auto colour = [](uint32_t c) {
    return Color32{static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8),
                   static_cast<uint8_t>(c), 255};
  };
  h.BuildScene([&](Scene& s) {
    GameObject* cam = s.CreateObject("Main Camera");
    cam->transform().SetPosition({0, 0, -10});
    cam->AddComponent<Camera>()->backgroundColor = ToColor(colour(kBackground));
    // One-unit squares (100 logical pixels) in the screen's corners.
    const std::pair<uint32_t, Vec2> corners[] = {{kTopLeft, {-9.1f, 4.9f}},
                                                 {kTopRight, {9.1f, 4.9f}},
                                                 {kBottomLeft, {-9.1f, -4.9f}},
                                                 {kBottomRight, {9.1f, -4.9f}}};
    for (const auto& [c, at] : corners) {
      auto tex = Texture::Create("corner", 1, 1);
      tex->Fill(colour(c));
      auto sprite =
          std::make_shared<Sprite>("corner", tex.get(), Rect{0, 0, 1, 1}, Vec2{0.5f, 0.5f}, 1.f);
      GameObject* o = s.CreateObject("Corner");
      o->transform().SetPosition({at.x, at.y, 0});
      o->AddComponent<SpriteRenderer>()->sprite = sprite.get();
      textures.push_back(std::move(tex));
      sprites.push_back(std::move(sprite));
    }
  });
  ExpectPicture("1-start", Fitted(1280, 720));
  // A resize by hand (the window manager's resize arrives in SDL as this does).
  SDL_SetWindowSize(window->sdl(), 960, 640);
  ExpectPicture("2-resized", Fitted(960, 640));
  Key(SDLK_F11);
  Frame();
  ASSERT_TRUE(window->fullscreen());
  SDL_DisplayMode desktop{};
  ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0);
  ExpectPicture("3-fullscreen", Fitted(desktop.w, desktop.h));
  Key(SDLK_F11);
  Frame();
  ASSERT_FALSE(window->fullscreen());
  EXPECT_EQ(window->size(), (WindowSize{960, 640})) << "back to the size it had";
  ExpectPicture("4-windowed", Fitted(960, 640));
  // Once more, from a wide size (bars at the sides), so the size kept is the last one.
  SDL_SetWindowSize(window->sdl(), 1100, 500);
  Key(SDLK_F11);
  Frame();
  Key(SDLK_F11);
  Frame();
  EXPECT_EQ(window->size(), (WindowSize{1100, 500}));
  ExpectPicture("5-resized-again", Fitted(1100, 500));
}

INSTANTIATE_TEST_SUITE_P(Drivers, WindowResize, ::testing::Values("dummy", "offscreen"),
                         [](const ::testing::TestParamInfo<const char*>& i) {
                           return std::string(i.param);
                         });

}  // namespace
}  // namespace cw
