// What a player hears in the washing scenes, read from the engine's record of every audio source's
// plays, on the real scene files: the tool loops, the stage sparkles, the machines, every button's
// click, the music across scenes, the mute, and the pause under a full-screen ad.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/texture.h"
#include "engine/render/renderer.h"
#include "engine/render/app_pause.h"
#include "engine/settings/player_prefs.h"
#include "engine/ui/graphic.h"
#include "game/ads/orvel_sdk.h"
#include "game/menu/sound_toggle.h"
#include "sdk/simulated_backend.h"
#include "tests/support/headless_screen.h"
#include "tests/game/washing/tools_fixture.h"

namespace tools_test {
namespace {

class WashingSound : public WashingTools {
 protected:
  void TearDown() override {
    cw::Audio::SetMuted(false);
    WashingTools::TearDown();
  }
  const cw::AudioRecord& rec() { return h.audio(); }
  uint64_t Frame() { return cw::Time::frameCount(); }
  size_t Sounding(std::string_view clip) {
    size_t n = 0;
    for (const auto* p : rec().Of(clip)) n += !p->stopped;
    return n;
  }
  // Holds the tool and sweeps its point over the body, row by row, until `done` (the finger stays
  // down). False when the stage did not end in a dozen passes.
  bool SweepUntil(GameObject* tool, const std::function<bool()>& done) {
    h.PressAt({tool->transform().position().x, tool->transform().position().y});
    GameObject* body = w->vehicle.get();
    const Vec3 c = body->transform().position();
    const Vec2 size = body->GetComponent<cw::SpriteRenderer>()->sprite->worldSize();
    const Vec3 scale = body->transform().lossyScale();
    const float hx = size.x * scale.x / 2, hy = size.y * scale.y / 2;
    for (int pass = 0; pass < 12 && !done(); ++pass)
      for (float y = c.y + hy; y >= c.y - hy && !done(); y -= 0.3f)
        for (int i = 0; i <= 16 && !done(); ++i) {
          const float t = static_cast<float>(i) / 16;
          const float x = (static_cast<int>((y - c.y) / 0.3f) % 2) ? c.x + hx - 2 * hx * t : c.x - hx + 2 * hx * t;
          h.DragTo(FingerFor(tool, {x, y}));
        }
    return done();
  }
};

struct ToolSound {
  const char* button;
  const char* tool;
  const char* clip;
};

TEST_F(WashingSound, EachToolLoopsWhileHeldAndFallsSilentWhenLetGo) {
  Arrive();
  for (const ToolSound t : {ToolSound{"spong", "Sponge", "foam"}, ToolSound{"Shower", "shower", "water"},
                            ToolSound{"Brush", "brush", "scrub"}}) {
    SCOPED_TRACE(t.tool);
    Press(t.button);
    GameObject* tool = Must(t.tool);
    EXPECT_EQ(rec().Count(t.clip), 0u) << "nothing before the finger is on it";
    h.PressAt({tool->transform().position().x, tool->transform().position().y});
    const uint64_t pressed = Frame();
    ASSERT_EQ(rec().Count(t.clip), 1u);
    h.DragTo({6, 4.5f});  // held away from the vehicle: still held, still heard
    h.StepSeconds(2.5f);  // longer than the clip: it loops
    EXPECT_EQ(Sounding(t.clip), 1u);
    h.Release();
    const cw::AudioPlay& p = *rec().Of(t.clip).front();
    EXPECT_TRUE(p.loop);
    EXPECT_EQ(p.source, "WashScene/Tools/" + std::string(t.tool));
    EXPECT_EQ(p.start.frame, pressed);
    ASSERT_TRUE(p.stopped) << "let go, the loop stops";
    EXPECT_EQ(p.stop.frame, Frame());
    EXPECT_EQ(Sounding(""), 1u) << "only the music plays on";
  }
}

TEST_F(WashingSound, EveryStageEndSparklesAndATakenToolFallsSilentUnderTheFinger) {
  Arrive();
  const struct {
    const char* button;
    const char* tool;
    const char* clip;
    bool Washing_Scene_script::*flag;
  } stages[] = {{"spong", "Sponge", "foam", &Washing_Scene_script::Msoap_helper},
                {"Shower", "shower", "water", &Washing_Scene_script::Mshower_helper},
                {"Brush", "brush", "scrub", &Washing_Scene_script::Mbrush_helper}};
  size_t sparkles = 0;
  for (const auto& s : stages) {
    SCOPED_TRACE(s.tool);
    Press(s.button);
    ASSERT_TRUE(SweepUntil(Must(s.tool), [&] { return w->*s.flag; }));
    EXPECT_EQ(rec().Count("sparkle"), ++sparkles) << "one sparkle as the stage ends";
    EXPECT_EQ(rec().Of("sparkle").back()->source, "Stage_sound");
    h.Step(2);  // the finished tool has lost its collider; the finger is still down
    EXPECT_EQ(Sounding(s.clip), 0u);
    h.Release();
  }
  EXPECT_EQ(rec().Count("sparkle"), 3u);
}

TEST_F(WashingSound, TheMachinesHumWhileTheyRinseOneAfterTheOther) {
  Arrive();
  ASSERT_TRUE(h.ClickButton("Next_btn"));
  const double pressed = cw::Time::timeAsDouble();
  h.StepSeconds(17.6f);
  const auto hums = rec().Of("machine");
  ASSERT_EQ(hums.size(), 2u);
  EXPECT_EQ(hums[0]->source, "Machines/Shower-obj/Spray/Spray_anim");
  EXPECT_EQ(hums[1]->source, "Machines/Shower-obj2/Spray/Spray_anim");
  // Each runs from its lights on to its lights removed (steps 6-7 and 12-13 of the rinse).
  EXPECT_NEAR(hums[0]->start.time - pressed, 0.15, 0.05);
  EXPECT_NEAR(hums[0]->stop.time - pressed, 5.25, 0.05);
  EXPECT_NEAR(hums[1]->start.time - pressed, 11.95, 0.05);
  EXPECT_NEAR(hums[1]->stop.time - pressed, 17.05, 0.05);
  EXPECT_TRUE(hums[1]->stopped);
}

// Every button clicks exactly once per press: the scene data adds the click to buttons whose own
// operation plays none, and none to those that play it themselves (back) or play their own sound
// in its place (the camera's shutter).
TEST_F(WashingSound, EveryButtonOfTheWashingSceneClicksOncePerPress) {
  Arrive();
  std::vector<cw::Handle<cw::Button>> buttons, last;
  std::function<void(GameObject&)> collect = [&](GameObject& o) {
    if (auto* b = o.GetComponent<cw::Button>())
      (o.name() == "Back_btn" ? last : buttons).push_back(cw::Handle<cw::Button>(b));
    for (const auto& c : o.children()) collect(*c);
  };
  for (const auto& root : h.scene().roots()) collect(*root);
  buttons.insert(buttons.end(), last.begin(), last.end());
  ASSERT_GT(buttons.size(), 40u) << "tools, bars, panels, choices, Next, Back, the speaker";
  size_t clicked = 0;
  for (auto& b : buttons) {
    if (!b || !b->gameObject().activeInHierarchy()) continue;
    b->SetEnabled(true);
    b->interactable = true;
    const size_t before = rec().Count("click"), shutters = rec().Count("shutter");
    ASSERT_TRUE(b->Click()) << b->gameObject().Path();
    const bool camera = b->gameObject().name() == "Photo_btn";
    EXPECT_EQ(rec().Count("click"), before + (camera ? 0 : 1)) << b->gameObject().Path();
    EXPECT_EQ(rec().Count("shutter"), shutters + (camera ? 1 : 0)) << b->gameObject().Path();
    ++clicked;
  }
  EXPECT_GT(clicked, 40u);
}

TEST_F(WashingSound, MusicCarriesAcrossScenesAndSwitchesOnlyForANewTrack) {
  const auto plays = [&](std::string_view clip) { return rec().Count(clip); };
  for (int scene : {SceneIndex::kStart, SceneIndex::kMainMenu}) {
    ASSERT_TRUE(h.LoadScene(scene));
    h.Step(3);
  }
  EXPECT_EQ(plays("music"), 1u) << "the menu music went on from the start scene";
  EXPECT_EQ(Sounding("music"), 1u);
  GameManager::Instance().Car_Name = "taxi";
  for (int scene : {SceneIndex::kCut, SceneIndex::kWashing, SceneIndex::kFinish}) {
    ASSERT_TRUE(h.LoadScene(scene));
    h.Step(3);
    EXPECT_EQ(Sounding("music"), 0u);
    EXPECT_EQ(plays("music_wash"), 1u) << "one washing track from the cut to the finish";
    EXPECT_EQ(Sounding("music_wash"), 1u);
  }
  EXPECT_EQ(plays("horn"), 1u) << "the finish hoots as the vehicle drives off";
  ASSERT_TRUE(h.LoadScene(SceneIndex::kMainMenu));
  h.Step(3);
  EXPECT_EQ(Sounding("music_wash"), 0u);
  EXPECT_EQ(plays("music"), 2u);
  EXPECT_EQ(Sounding("music"), 1u);
}

TEST_F(WashingSound, TheMuteHoldsAcrossARestartAndSilencesEverySound) {
  ASSERT_TRUE(h.LoadScene(SceneIndex::kMainMenu));
  h.Step(2);
  auto* image = Must("Sound_btn")->GetComponent<cw::Image>();
  EXPECT_EQ(image->sprite->name, "sound_on");
  ASSERT_TRUE(h.ClickButton("Sound_btn"));
  EXPECT_TRUE(cw::Audio::muted());
  EXPECT_EQ(image->sprite->name, "sound_off");
  EXPECT_EQ(cw::PlayerPrefs::GetInt(PrefKey::kSound, 1), 0);

  // A new run: the settings file is read again and the game starts unmuted until it is applied.
  h.RestartSettings();
  cw::Audio::SetMuted(false);
  ApplySoundSetting();
  EXPECT_TRUE(cw::Audio::muted());
  Arrive();
  EXPECT_EQ(Must("Sound_btn")->GetComponent<cw::Image>()->sprite->name, "sound_off");
  Press("spong");
  GameObject* sponge = Must("Sponge");
  h.PressAt({sponge->transform().position().x, sponge->transform().position().y});
  ASSERT_EQ(rec().Count("foam"), 1u);
  EXPECT_TRUE(rec().Of("foam").front()->muted);
  EXPECT_TRUE(rec().Of("music_wash").front()->muted);
  h.Release();

  ASSERT_TRUE(h.ClickButton("Sound_btn"));
  EXPECT_FALSE(cw::Audio::muted());
  EXPECT_EQ(cw::PlayerPrefs::GetInt(PrefKey::kSound, 0), 1);
  ASSERT_EQ(rec().muteChanges.size(), 4u);  // menu press, restart, apply, washing press
  EXPECT_FALSE(rec().muteChanges.back().muted);
}

// The desktop backend with no delays, its overlay taking presses as the app's does.
struct SimulatedAds {
  SimulatedAds(cw::Harness& h) {
    cw::sdk::SimulationConfig config;
    config.initDelaySeconds = 0;
    config.loadDelaySeconds = 0;
    config.eventLog = (std::filesystem::path(h.dataDir()) / "events.log").string();
    auto owned = std::make_unique<cw::sdk::SimulatedBackend>(config);
    backend = owned.get();
    previous = cw::sdk::InstallBackend(std::move(owned));
    h.engine().AddPointerFilter([](const cw::PointerEvent& e) { return cw::sdk::InterceptPointerForAds(e); });
  }
  ~SimulatedAds() { cw::sdk::InstallBackend(std::move(previous)); }
  cw::sdk::SimulatedBackend* backend;
  std::unique_ptr<cw::sdk::Backend> previous;
};

TEST_F(WashingSound, AnInterstitialOnTheWayToTheFinishPausesTheGameUntilItCloses) {
  SimulatedAds ads(h);
  Arrive();
  OrvelSDK* orvel = OrvelSDK::Instance();
  orvel->commonIds.interAdmobID = "inter-unit";
  orvel->ServerInitialized();
  ASSERT_TRUE(h.StepUntil([&] { return orvel->IsIntersitialLoadedAdmob; }, 60));

  ASSERT_TRUE(h.ClickButton("Next_btn"));
  h.StepSeconds(17.6f);
  ASSERT_TRUE(h.ClickButton("Next_btn"));
  ASSERT_TRUE(h.StepUntil([&] { return ads.backend->fullScreenAdShowing(); }, 600));
  EXPECT_TRUE(cw::AppPause::paused());
  ASSERT_TRUE(h.StepUntil([&] { return h.engine().scenes().activeScene()->buildIndex() == SceneIndex::kFinish; }, 10));

  cw::Handle<GameObject> car(GameObject::Find("Car_obj"));
  ASSERT_TRUE(car);
  const Vec3 parked = car->transform().localPosition();
  const double gameTime = cw::Time::timeAsDouble();
  auto* horn = Must("Horn")->GetComponent<cw::AudioSource>();
  h.StepSeconds(10);  // the player looks at the ad
  ASSERT_TRUE(car) << "the vehicle waits under the ad";
  EXPECT_TRUE(Near(car->transform().localPosition(), parked));
  EXPECT_EQ(cw::Time::timeAsDouble(), gameTime) << "no game time passes under the ad";
  EXPECT_TRUE(horn->isPlaying()) << "the horn waits too";
  EXPECT_TRUE(rec().Of("horn").front()->appPaused);

  // The player closes it with its X.
  const auto overlays = ads.backend->Overlays();
  ASSERT_FALSE(overlays.empty());
  const auto& o = overlays.back();
  h.FeedScreen(true, {o.closeX + o.closeSize / 2, o.closeY + o.closeSize / 2});
  h.Step();
  h.FeedScreen(false, {o.closeX + o.closeSize / 2, o.closeY + o.closeSize / 2});
  h.Step();
  EXPECT_FALSE(ads.backend->fullScreenAdShowing());
  EXPECT_FALSE(cw::AppPause::paused());

  h.StepSeconds(6.8f);
  ASSERT_TRUE(car) << "the finish plays out after the ad";
  EXPECT_GT(car->transform().localPosition().x, 5.f);
  EXPECT_FALSE(horn->isPlaying());
  ASSERT_TRUE(h.StepUntil([&] { return !car; }, 30));
  EXPECT_EQ(GameManager::Instance().Scene_Name, "MainMenu");
}

// The speaker button through the real renderer: where it sits in each scene, and its crossed-out
// face while muted. Screenshots go to build/sound_shots.
class SpeakerShots : public WashingSound {
 protected:
  void SetUp() override {
    renderer = cw::test::HeadlessScreen(h.engine());
    ASSERT_TRUE(renderer);
    ui = std::make_unique<cw::EventSystem>(h.engine(), renderer.get());
  }
  // Pixels near `colour` in the 120-pixel square around the centre (logical, bottom-left origin).
  int Count(cw::Color32 colour, Vec2 centre) const {
    int n = 0;
    for (int y = static_cast<int>(centre.y) - 60; y < centre.y + 60; y += 2)
      for (int x = static_cast<int>(centre.x) - 60; x < centre.x + 60; x += 2) {
        const cw::Color32 c = renderer->ReadPixel(x, y);
        n += std::abs(c.r - colour.r) + std::abs(c.g - colour.g) + std::abs(c.b - colour.b) <= 40;
      }
    return n;
  }
  void Save(const std::string& name) {
    const std::filesystem::path dir = std::filesystem::path(CW_BINARY_DIR) / "sound_shots";
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(renderer->SavePng((dir / name).string()));
  }
  std::unique_ptr<cw::Renderer> renderer;
};

TEST_F(SpeakerShots, TheSpeakerSitsInItsCornerAndShowsTheMute) {
  const cw::Color32 blue{61, 139, 255, 255}, red{255, 77, 90, 255};
  const Vec2 menuSpot{960 - 860, 540 + 120}, washSpot{1920 - 100, 1080 - 100};
  ASSERT_TRUE(h.LoadScene(SceneIndex::kMainMenu));
  h.Step(2);
  Save("menu_sound_on.png");
  EXPECT_GT(Count(blue, menuSpot), 600) << "the speaker under the privacy button";
  EXPECT_EQ(Count(red, menuSpot), 0) << "no cross while sound plays";
  ASSERT_TRUE(h.ClickButton("Sound_btn"));
  h.Step();
  Save("menu_sound_off.png");
  EXPECT_GT(Count(red, menuSpot), 40) << "crossed out while muted";
  EXPECT_GT(Count(blue, menuSpot), 600);

  Arrive();
  Save("washing_sound_off.png");
  EXPECT_GT(Count(blue, washSpot), 600) << "the speaker in the top right corner";
  EXPECT_GT(Count(red, washSpot), 40) << "still muted in the next scene";
  ASSERT_TRUE(h.ClickButton("Sound_btn"));
  h.Step();
  Save("washing_sound_on.png");
  EXPECT_EQ(Count(red, washSpot), 0);
}

}  // namespace
}  // namespace tools_test
