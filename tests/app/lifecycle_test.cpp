// The app's lifecycle as a phone drives it, on the real game booted with a real window on SDL's
// dummy video and audio drivers (no display, no sound card): SDL events are pushed into the queue
// and the runtime's frame meets them exactly as on a device. Resources come from the packed
// archive.

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <thread>

#include "engine/audio/audio.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/assets.h"
#include "engine/core/behaviour.h"
#include "engine/core/sequence.h"
#include "engine/core/time.h"
#include "engine/platform/application.h"
#include "engine/render/app_pause.h"
#include "engine/render/renderer.h"
#include "engine/render/window.h"
#include "engine/runtime/runtime.h"
#include "engine/settings/player_prefs.h"
#include "engine/settings/settings_store.h"
#include "game/core/scenes.h"
#include "game/register.h"
#include "sdk/applovin_max.h"
#include "tests/support/temp_dir.h"

namespace cw {
namespace {

constexpr float kFrame = 1.f / 60.f;

// Counts the frames its sequence has run.
class FrameCounter : public Behaviour {
 public:
  int frames = 0;
  void Start() override { StartSequence(Count()); }

 private:
  Sequence Count() {
    for (;;) {
      ++frames;
      co_await NextFrame{};
    }
  }
};

void Push(Uint32 type) {
  SDL_Event e{};
  e.type = type;
  ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

// Samples of the last frame on a coarse grid, to compare two frames.
std::vector<uint32_t> Snapshot(const Renderer& r) {
  std::vector<uint32_t> out;
  for (int y = 0; y < r.outputHeight(); y += 12)
    for (int x = 0; x < r.outputWidth(); x += 12) {
      const Color32 c = r.ReadPixel(x, y);
      out.push_back(uint32_t{c.r} << 24 | uint32_t{c.g} << 16 | uint32_t{c.b} << 8 | c.a);
    }
  return out;
}

class Lifecycle : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  void SetUp() override { rt_ = Boot(tmp_.path().string()); }
  std::unique_ptr<Runtime> Boot(const std::string& dataDir) {
    BootConfig config = GameBootConfig();
    config.resources = {std::string(CW_BINARY_DIR) + "/assets.pak"};
    config.dataDir = dataDir;
    config.screen = BootConfig::Screen::kWindow;
    config.quietConsole = true;
    return Runtime::Boot(std::move(config));
  }
  // The start scene, a frame counter and a looping sound, a few frames in.
  void StartPlaying() {
    ASSERT_NE(rt_->window(), nullptr) << "no dummy video driver";
    std::string error;
    ASSERT_TRUE(rt_->engine().scenes().LoadNow(SceneIndex::kStart, &error)) << error;
    GameObject* probe = rt_->engine().scenes().activeScene()->CreateObject("Probe");
    counter_ = probe->AddComponent<FrameCounter>();
    auto* sound = probe->AddComponent<AudioSource>();
    sound->clip = Resources::Load<AudioClip>("Sounds/water");
    sound->loop = true;
    sound->Play();
    Frames(5);
    ASSERT_TRUE(Audio::deviceOpen()) << "no dummy audio driver";
    ASSERT_GT(Mix_Playing(-1), 0);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) ASSERT_TRUE(rt_->Frame(kFrame));
  }
  double Clock() { return rt_->engine().clock().unscaledTime; }

  testing::TempDir tmp_;
  std::unique_ptr<Runtime> rt_;
  FrameCounter* counter_ = nullptr;
};

TEST_F(Lifecycle, BackgroundStopsTimeSequencesAndAudioWithSettingsOnDiskAndForegroundResumes) {
  ASSERT_NO_FATAL_FAILURE(StartPlaying());
  PlayerPrefs::SetInt("Hand", 2);

  Push(SDL_APP_WILLENTERBACKGROUND);
  Push(SDL_APP_DIDENTERBACKGROUND);
  const double clock = Clock();
  const float gameTime = Time::time();
  const int frames = counter_->frames;
  Frames(30);
  EXPECT_TRUE(rt_->inBackground());
  EXPECT_EQ(Clock(), clock);
  EXPECT_EQ(Time::time(), gameTime);
  EXPECT_EQ(counter_->frames, frames) << "sequences stand still";
  EXPECT_EQ(Mix_Paused(-1), Mix_Playing(-1)) << "every playing channel is paused";
  // What a phone killing the app now would leave: a second reader of the file sees the write.
  EXPECT_EQ(SettingsStore::Open(SettingsStore::Current()->file())->GetInt("Hand", 0), 2);

  Push(SDL_APP_WILLENTERFOREGROUND);
  Push(SDL_APP_DIDENTERFOREGROUND);
  Frames(10);
  EXPECT_FALSE(rt_->inBackground());
  EXPECT_NEAR(Clock() - clock, 10 * kFrame, 1e-6) << "time goes on from where it stopped";
  EXPECT_EQ(counter_->frames, frames + 10);
  EXPECT_EQ(Mix_Paused(-1), 0);
  EXPECT_GT(Mix_Playing(-1), 0);
}

TEST_F(Lifecycle, InTheBackgroundNoFrameRunsAndTheDesktopWaitEndsOnTheForeground) {
  ASSERT_NO_FATAL_FAILURE(StartPlaying());
  EXPECT_FALSE(rt_->WaitWhileInBackground(0)) << "nothing to wait for in the foreground";
  Push(SDL_APP_DIDENTERBACKGROUND);
  Frames(1);
  const long frames = rt_->framesRun();
  const int sequenceFrames = counter_->frames;
  Frames(20);
  EXPECT_EQ(rt_->framesRun(), frames) << "a frame in the background steps nothing";
  EXPECT_EQ(counter_->frames, sequenceFrames);
  EXPECT_FALSE(rt_->WaitWhileInBackground(0)) << "no event is waiting";

  // The phone (here another thread) brings the app back while the loop sleeps in the wait; a wait
  // that missed the event would sleep the whole minute and report nothing.
  std::thread phone([] {
    SDL_Delay(50);
    SDL_Event e{};
    e.type = SDL_APP_DIDENTERFOREGROUND;
    SDL_PushEvent(&e);
  });
  const bool woke = rt_->WaitWhileInBackground(60'000);
  phone.join();
  EXPECT_TRUE(woke);
  EXPECT_TRUE(rt_->inBackground()) << "the wait leaves the event to the next frame";
  Frames(1);
  EXPECT_FALSE(rt_->inBackground());
  EXPECT_EQ(rt_->framesRun(), frames + 1);
  EXPECT_EQ(counter_->frames, sequenceFrames + 1);
}

TEST_F(Lifecycle, AHiddenWindowIsInTheBackgroundUntilShownAgain) {
  ASSERT_NO_FATAL_FAILURE(StartPlaying());
  auto window = [](Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  };
  // A desktop window minimised and restored; a browser tab hidden and shown (the page's
  // visibility, which SDL reports as these two).
  const struct {
    Uint8 hide, show;
    const char* what;
  } kCases[] = {{SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED, "minimised"},
                {SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_SHOWN, "hidden"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    window(c.hide);
    Frames(1);
    const long frames = rt_->framesRun();
    Frames(5);
    EXPECT_TRUE(rt_->inBackground());
    EXPECT_EQ(rt_->framesRun(), frames);
    EXPECT_EQ(Mix_Paused(-1), Mix_Playing(-1));
    window(c.show);
    Frames(1);
    EXPECT_FALSE(rt_->inBackground());
    EXPECT_EQ(rt_->framesRun(), frames + 1);
    EXPECT_EQ(Mix_Paused(-1), 0);
  }
}

TEST_F(Lifecycle, OddOrdersChangeNothing) {
  ASSERT_NO_FATAL_FAILURE(StartPlaying());
  Push(SDL_APP_DIDENTERFOREGROUND);  // foreground without a background
  double clock = Clock();
  Frames(3);
  EXPECT_NEAR(Clock() - clock, 3 * kFrame, 1e-6);
  EXPECT_EQ(Mix_Paused(-1), 0);

  // Two backgrounds and one foreground: running again.
  Push(SDL_APP_DIDENTERBACKGROUND);
  Push(SDL_APP_DIDENTERBACKGROUND);
  Frames(3);
  Push(SDL_APP_DIDENTERFOREGROUND);
  clock = Clock();
  Frames(3);
  EXPECT_NEAR(Clock() - clock, 3 * kFrame, 1e-6);
  EXPECT_EQ(Mix_Paused(-1), 0);

  // A foreground keeps a pause that was there before the background (the window had no focus).
  AppPause::Set(true);
  Push(SDL_APP_DIDENTERBACKGROUND);
  Push(SDL_APP_DIDENTERFOREGROUND);
  Frames(1);
  EXPECT_TRUE(AppPause::paused());
}

TEST_F(Lifecycle, RenderDeviceResetSendsEveryTextureAgainAndTheFrameLooksTheSame) {
  ASSERT_NO_FATAL_FAILURE(StartPlaying());
  Time::SetTimeScale(0);  // a still scene, so two frames can be compared
  Frames(2);
  Renderer& r = *rt_->renderer();
  const auto before = Snapshot(r);
  const int textures = r.cachedTextures();
  ASSERT_GT(textures, 5);
  EXPECT_LT(r.stats().uploadedTextures, textures) << "a steady frame sends only what changed";

  Push(SDL_RENDER_DEVICE_RESET);
  Frames(1);
  EXPECT_EQ(r.stats().uploadedTextures, textures);
  EXPECT_EQ(r.cachedTextures(), textures);
  EXPECT_EQ(Snapshot(r), before);
  Time::SetTimeScale(1);
}

TEST_F(Lifecycle, LowMemoryDropsTheTextureCopiesAndTheNextFrameRebuildsThem) {
  ASSERT_NO_FATAL_FAILURE(StartPlaying());
  Time::SetTimeScale(0);
  Frames(2);
  Renderer& r = *rt_->renderer();
  const auto before = Snapshot(r);
  const int textures = r.cachedTextures();

  Push(SDL_APP_LOWMEMORY);
  rt_->window()->PollEvents();  // the event alone, without a frame
  EXPECT_EQ(r.cachedTextures(), 0);

  Frames(1);
  EXPECT_EQ(r.cachedTextures(), textures);
  EXPECT_EQ(Snapshot(r), before);
  Time::SetTimeScale(1);
}

TEST_F(Lifecycle, ASecondBootInOneProcessStartsClean) {
  ASSERT_NO_FATAL_FAILURE(StartPlaying());
  // Leave every kind of process-wide state dirty.
  PlayerPrefs::SetInt("Hand", 3);
  Application::SetDevelopmentBuild(!Application::isDevelopmentBuild());
  const bool buildDefault = !Application::isDevelopmentBuild();
  AppPause::Set(true);
  Push(SDL_APP_DIDENTERBACKGROUND);
  Frames(1);
  Application::Quit();
  // A listener on the ad network's global events whose owner is gone with the first run.
  max::MaxSdkCallbacks::Interstitial::OnAdLoadedEvent.Add(
      [](const std::string&, const max::AdInfo&) {});
  rt_.reset();
  EXPECT_EQ(max::MaxSdkCallbacks::Interstitial::OnAdLoadedEvent.size(), 0u);
  EXPECT_EQ(Runtime::current(), nullptr);
  EXPECT_EQ(Engine::TryGet(), nullptr);
  EXPECT_EQ(Renderer::current(), nullptr);

  testing::TempDir second;
  rt_ = Boot(second.path().string());
  EXPECT_EQ(Runtime::current(), rt_.get());
  EXPECT_FALSE(Application::quitRequested());
  EXPECT_FALSE(AppPause::paused());
  EXPECT_FALSE(rt_->inBackground());
  EXPECT_EQ(Application::isDevelopmentBuild(), buildDefault);
  EXPECT_EQ(PlayerPrefs::GetInt("Hand", 0), 0) << "the new data folder's settings, not the old";
  EXPECT_EQ(Resources::mounted(),
            std::vector<std::string>{std::string(CW_BINARY_DIR) + "/assets.pak"});
  EXPECT_EQ(Renderer::current(), rt_->renderer());

  // And it plays: the start scene loads, runs and shows its art.
  counter_ = nullptr;
  ASSERT_NO_FATAL_FAILURE(StartPlaying());
  EXPECT_EQ(counter_->frames, 5);
  const Color32 sky = rt_->renderer()->ReadPixel(4, rt_->renderer()->outputHeight() - 4);
  EXPECT_GT(sky.b, 150) << "the start scene's blue sky";
}

}  // namespace
}  // namespace cw
