// Every piece of process-wide state belongs to the runtime: a first run played and left dirty, then
// ended, and a second booted in the same process sees each piece as the first one did right after
// its boot (what a fresh process has). The game's shutdown hooks are left out, so nothing is put
// back by hand: what is fresh is fresh because it went with the first run's state.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/assets.h"
#include "engine/core/behaviour.h"
#include "engine/core/engine.h"
#include "engine/core/reflect.h"
#include "engine/gfx/graphics.h"
#include "engine/log/log.h"
#include "engine/platform/application.h"
#include "engine/platform/process_state.h"
#include "engine/render/app_pause.h"
#include "engine/render/draw_list.h"
#include "engine/render/renderer.h"
#include "engine/render/span_raster.h"
#include "engine/runtime/runtime.h"
#include "engine/settings/player_prefs.h"
#include "engine/settings/settings_store.h"
#include "engine/ui/event_system.h"
#include "engine/platform/haptics.h"
#include "game/core/collection.h"
#include "game/core/game_manager.h"
#include "game/core/scenes.h"
#include "game/core/task_handler.h"
#include "game/menu/main_menu_script.h"
#include "game/register.h"
#include "sdk/applovin_max.h"
#include "sdk/backend.h"
#include "sdk/firebase.h"
#include "sdk/scripted_backend.h"
#include "tests/support/temp_dir.h"

namespace cw {
namespace {

class Probe : public Behaviour {};

std::unique_ptr<Runtime> BootGame(const std::string& dataDir) {
  BootConfig config = GameBootConfig();
  config.shutdown.clear();
  config.resources = {std::string(CW_BINARY_DIR) + "/assets.pak"};
  config.dataDir = dataDir;
  config.screen = BootConfig::Screen::kHeadless;
  config.headlessWidth = 320;
  config.headlessHeight = 180;
  config.quietConsole = true;
  return Runtime::Boot(std::move(config));
}

// A short play that makes the pieces a real run makes: the start scene, the washing scene with a
// vehicle, the menu.
void Play(Runtime& rt) {
  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) rt.Frame(1.f / 60);
  };
  ASSERT_TRUE(rt.engine().scenes().LoadNow(SceneIndex::kStart));
  frames(30);
  GameManager::Instance().Car_Name = "taxi";
  GameManager::Instance().Scene_Name = "Washing";
  ASSERT_TRUE(rt.engine().scenes().LoadNow(SceneIndex::kWashing));
  frames(120);
  ASSERT_TRUE(rt.engine().scenes().LoadNow(SceneIndex::kMainMenu));
  frames(30);
}

std::string Join(const std::vector<std::string>& parts) {
  std::string out;
  for (const auto& p : parts) out += p + ";";
  return out;
}

// One piece: how to read it and how to leave it as no fresh process has it.
struct Piece {
  const char* name;  // as the piece calls itself (ProcessState::pieceNames)
  std::function<std::string()> read;
  std::function<void()> dirty;
};

const std::vector<Piece>& Pieces() {
  static const std::vector<Piece> pieces = {
      {"Resources", [] { return Join(Resources::mounted()); },
       [] { Resources::MountLocations({std::string(CW_SOURCE_DIR) + "/assets"}); }},
      {"Registry", [] { return std::string(Registry::Get().Find("RuntimeStateProbe") ? "probe" : "none"); },
       [] { Registry::Get().Add<Probe>("RuntimeStateProbe"); }},
      {"Settings store",
       [] { return SettingsStore::Current() ? SettingsStore::Current()->file() : "none"; },
       [] { SettingsStore::Install(SettingsStore::OpenInMemory()); }},
      {"Graphics blend loops", [] { return std::string(Graphics::StampLoop()); },
       [] { Graphics::UsePortableLoops(); }},
      {"Span raster", [] { return std::to_string(static_cast<int>(CurrentRasterSimd())); },
       [] { SetRasterSimd(RasterSimd::kScalar); }},
      {"Audio", [] { return std::to_string(Audio::muted()) + "/" + std::to_string(Audio::masterVolume()); },
       [] {
         Audio::SetMuted(true);
         Audio::SetMasterVolume(0.25f);
       }},
      {"App pause", [] { return std::to_string(AppPause::paused()); }, [] { AppPause::Set(true); }},
      {"Sorting layers", [] { return std::to_string(SortingLayers::ValueOf("Probe")); },
       [] { SortingLayers::SetNames({"Default", "Probe"}); }},
      {"Application",
       [] {
         return std::to_string(Application::quitRequested()) + "/" +
                std::to_string(Application::isDevelopmentBuild());
       },
       [] {
         Application::Quit();
         Application::SetDevelopmentBuild(!Application::isDevelopmentBuild());
       }},
      {"SDK backend", [] { return std::string(typeid(sdk::CurrentBackend()).name()); },
       [] { sdk::InstallBackend(std::make_unique<sdk::ScriptedBackend>()); }},
      {"SDK global events",
       [] {
         return std::to_string(max::MaxSdkCallbacks::Interstitial::OnAdLoadedEvent.size()) + "/" +
                std::to_string(firebase::FirebaseMessaging::TokenReceived.size());
       },
       [] {
         max::MaxSdkCallbacks::Interstitial::OnAdLoadedEvent.Add([](const std::string&, const max::AdInfo&) {});
         firebase::FirebaseMessaging::TokenReceived.Add([](const firebase::TokenReceivedEventArgs&) {});
       }},
      {"GameManager", [] { return GameManager::Instance().Car_Name + "/" + GameManager::Instance().Scene_Name; },
       [] { GameManager::Instance().Car_Name = "firetruck"; }},
      {"TaskHandler", [] { return std::to_string(TaskHandler::tasks().size()); },
       [] { TaskHandler::AddTask(100, false, [] {}); }},
      {"Main menu app-open ad", [] { return std::to_string(MainMenu_Script::showAppOpen()); },
       [] { MainMenu_Script::showAppOpen() = false; }},  // as after the first menu visit
      {"Haptics", [] { return std::to_string(Haptics::enabled()) + "/" + std::to_string(Haptics::Record().size()); },
       [] {
         Haptics::SetEnabled(!Haptics::enabled());
         Haptics::SetPlayer([](const Haptics::Pulse&) {});
         Haptics::Play(10, 1, "probe");
       }},
      {"Collection",
       [] { return std::to_string(WashRecord::Current().washing) + WashRecord::Current().vehicle; },
       [] { WashRecord::Begin("probe"); }},
  };
  return pieces;
}

// Pieces with no public reading; they are new in a new run because the state they live in is.
// (The runtime's own pointers are checked by identity below.)
const std::set<std::string> kUnreadable = {
    "Runtime",          "Engine",          "Renderer",       "Event systems",        "Graphics",
    "Graphics span fill", "Texture prefetcher", "Fonts",      "Scribble views",       "Particle seeds",
    "Paths",            "Back key",        "MAX ad units",   "Brush particle hook",  "GenericSingletonClass",
    "Open pictures",    "World pass renderer kinds",
};

TEST(RuntimeState, ASecondBootHasEveryPieceAsAFreshProcessHasIt) {
  testing::TempDir data;
  auto first = BootGame(data.path().string());
  std::vector<std::string> fresh;
  for (const Piece& p : Pieces()) fresh.push_back(p.read());
  ASSERT_NO_FATAL_FAILURE(Play(*first));
  // What the play leaves (the route, a vehicle) is a first difference; the rows make sure of one.
  for (const Piece& p : Pieces()) p.dirty();
  for (size_t i = 0; i < Pieces().size(); ++i)
    EXPECT_NE(Pieces()[i].read(), fresh[i]) << Pieces()[i].name << ": the row does not change its piece";

  // Every piece the run made is in the table, so a new one cannot slip by.
  const std::vector<std::string> made = first->state().pieceNames();
  const std::set<std::string> madeSet(made.begin(), made.end());
  for (const std::string& name : made) {
    bool listed = kUnreadable.count(name) > 0;
    for (const Piece& p : Pieces()) listed = listed || name == p.name;
    EXPECT_TRUE(listed) << "\"" << name << "\" is a piece of process-wide state this test does not know";
  }
  for (const Piece& p : Pieces()) EXPECT_TRUE(madeSet.count(p.name)) << p.name << ": no such piece";

  first.reset();
  auto second = BootGame(data.path().string());
  for (size_t i = 0; i < Pieces().size(); ++i)
    EXPECT_EQ(Pieces()[i].read(), fresh[i]) << Pieces()[i].name;
  EXPECT_EQ(Runtime::current(), second.get());
  EXPECT_EQ(Engine::TryGet(), &second->engine());
  EXPECT_EQ(Renderer::current(), second->renderer());
  EXPECT_EQ(EventSystem::current(), second->ui());
  // And it plays.
  ASSERT_NO_FATAL_FAILURE(Play(*second));
}

// Once the runtime is gone (and nothing else holds the process state) an accessor does not reach
// into the freed run: one error line naming the piece, and the call goes on on a stand-in.
TEST(RuntimeState, WithNoRuntimeAnAccessorIsOneErrorLineNotFreedMemory) {
  testing::TempDir data;
  ProcessState* outer = ProcessState::MakeCurrent(nullptr);  // the test program's own state, aside
  {
    auto rt = BootGame(data.path().string());
    PlayerPrefs::SetInt("Hand", 2);
    AppPause::Set(true);
  }
  EXPECT_EQ(ProcessState::current(), nullptr);
  EXPECT_EQ(Runtime::current(), nullptr);
  struct Use {
    const char* piece;
    std::function<void()> call;
  };
  const std::vector<Use> uses = {
      {"App pause", [] { EXPECT_FALSE(AppPause::paused()); }},
      {"Settings store", [] { EXPECT_EQ(PlayerPrefs::GetInt("Hand", 0), 0); }},
      {"Resources", [] { EXPECT_TRUE(Resources::mounted().empty()); }},
      {"Registry", [] { EXPECT_EQ(Registry::Get().Find("Washing_Scene_script"), nullptr); }},
      {"Engine", [] { EXPECT_EQ(Engine::TryGet(), nullptr); }},
      {"GameManager", [] { EXPECT_EQ(GameManager::Instance().Car_Name, ""); }},
      {"SDK global events", [] { EXPECT_EQ(max::MaxSdkCallbacks::OnSdkInitializedEvent.size(), 0u); }},
  };
  for (const Use& use : uses) {
    LogCapture log;
    use.call();
    use.call();
    EXPECT_EQ(log.Count(LogLevel::kError), 1u) << use.piece;
    EXPECT_TRUE(log.Contains(LogLevel::kError, std::string(use.piece) + ": used with no runtime booted"))
        << use.piece;
  }
  ProcessState::MakeCurrent(outer);
}

}  // namespace
}  // namespace cw
