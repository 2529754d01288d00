#include "game/core/loading/loading_screens.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/core/reflect.h"
#include "engine/core/time.h"
#include "engine/core/object.h"
#include "engine/gfx/sprite_renderer.h"
#include "engine/gfx/texture.h"
#include "engine/log/log.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/graphic.h"
#include "game/ads/orvel_sdk.h"
#include "game/core/game_manager.h"
#include "game/core/scenes.h"

namespace {
// Returns before the scene is replaced, so the calling coroutine runs on after it.
void LoadInBackground(int index) { cw::Engine::Get().scenes().LoadSceneAsync(index); }

// What a loading screen does for one route once its bar is full, in this order: the debug line,
// the interstitial, the time scale back to 1, the wait, the background load of the scene.
struct RouteRow {
  std::string_view route;
  int scene = -1;                // -1: nothing is loaded
  const char* line = nullptr;    // the debug log line, if any
  bool interstitial = false;     // ShowInterstitial first (it does not wait for the ad)
  bool timeScaleOne = false;
  float waitSeconds = 0;
};

// A loading screen's route table; a route it has no row for (or none at all) loads nothing.
template <size_t N>
struct RouteTable {
  std::array<RouteRow, N> rows;

  const RouteRow* Find(const std::string& route) const {
    for (const RouteRow& row : rows)
      if (row.route == route) return &row;
    return nullptr;
  }
  // The scene the route leads to, or -1.
  int SceneOf(const std::string& route) const {
    const RouteRow* row = Find(route);
    return row ? row->scene : -1;
  }
};

constexpr const char* kFinishLine = "Enetering Finish Scene";

// The timed screen's table matches the scene table; the stepped one's leads elsewhere (the menu,
// the cut scene, the start scene) and has nothing for "Cut".
constexpr RouteTable<4> kTimedRoutes{{{
    {.route = Route::kWashing, .scene = SceneIndex::kWashing},
    {.route = Route::kCut, .scene = SceneIndex::kCut, .line = "Loading Cut Scene "},
    {.route = Route::kFinish, .scene = SceneIndex::kFinish, .line = kFinishLine, .interstitial = true,
     .timeScaleOne = true},
    {.route = Route::kMainMenu, .scene = SceneIndex::kMainMenu},
}}};
constexpr RouteTable<4> kSteppedRoutes{{{
    {.route = Route::kWashing, .scene = SceneIndex::kMainMenu},
    {.route = Route::kCut},
    {.route = Route::kFinish, .scene = SceneIndex::kCut, .line = kFinishLine, .interstitial = true,
     .waitSeconds = 1},
    {.route = Route::kMainMenu, .scene = SceneIndex::kStart},
}}};

// A row's steps before its wait.
void BeginRow(const RouteRow& row) {
  if (row.line) cw::Log::Info(row.line);
  if (row.interstitial) OrvelSDK::Instance()->ShowInterstitial();
  if (row.timeScaleOne) cw::Time::SetTimeScale(1);
}
void LoadRowScene(const RouteRow& row) {
  if (row.scene >= 0) LoadInBackground(row.scene);
}

// The timed screen's routing for the game record's route (its rows do not wait).
void LoadTheRoute() {
  if (const RouteRow* row = kTimedRoutes.Find(GameManager::Instance().Scene_Name)) {
    BeginRow(*row);
    LoadRowScene(*row);
  }
}
}  // namespace

void ShowLoadingScreen(cw::GameObject* screen) {
  screen->SetActive(true);
  if (screen->activeInHierarchy()) return;
  cw::Log::Error("loading screen \"" + screen->Path() +
                 "\": an object above it is inactive, so it cannot run; the next scene loads without it");
  LoadTheRoute();
}

void Fake_Loading_Ad::OnEnable() {
  if (cw::Image* bar = fillImage.get()) bar->SetFillAmount(0);
  else cw::Log::Error("Fake_Loading_Ad \"" + gameObject().Path() + "\": no fillImage; the bar is not shown");
  // While the bar fills, read what the next scene shows first.
  const auto& table = cw::Engine::Get().scenes().table();
  const int next = kTimedRoutes.SceneOf(GameManager::Instance().Scene_Name);
  if (next >= 0 && next < static_cast<int>(table.size()))
    cw::Texture::PrefetchFiles(cw::SceneLoader::StartPictureFiles(table[next].file));
  StartSequence(FillTheBar());
}

cw::Sequence Fake_Loading_Ad::FillTheBar() {
  float t = 0;
  while (t < LoadingTime) {
    if (cw::Image* bar = fillImage.get()) bar->SetFillAmount(t / std::max(LoadingTime, SmallEpsilon));
    t += cw::Time::deltaTime();
    co_await cw::EndOfFrame{};
  }
  cw::Log::Info("Show Interstitial Called");
  co_await cw::WaitSeconds{0.5f};
  LoadTheRoute();
  // A screen that leads somewhere stays up until the next scene replaces this one: hidden now, it
  // would uncover what the scene has already taken down (the finish scene's bare road and camera
  // button) for the frames the load takes. With nowhere to go it goes, and the scene stays.
  if (!cw::Engine::Get().scenes().loadPending()) gameObject().SetActive(false);
}

void Loading::Start() { StartSequence(Loading_Bar()); }

cw::Sequence Loading::Loading_Bar() {
  cw::GameObject* holder = Loading_obj.get();
  cw::Image* bar = holder ? holder->GetComponent<cw::Image>() : nullptr;
  if (!bar) {
    cw::Log::Error("Loading \"" + gameObject().Path() + "\": Loading_obj has no image; nothing is loaded");
    co_return;
  }
  cw::Handle<cw::Image> image(bar);
  while (image && image->fillAmount() != 1.f) {
    co_await cw::WaitSeconds{0.1f};
    if (image) image->SetFillAmount(image->fillAmount() + 0.05f);  // clamped to 0..1 by the image
  }
  if (!image) co_return;
  const RouteRow* row = kSteppedRoutes.Find(GameManager::Instance().Scene_Name);
  if (!row) co_return;
  BeginRow(*row);
  if (row->waitSeconds > 0) co_await cw::WaitSeconds{row->waitSeconds};
  LoadRowScene(*row);
}

void ReadAheadScene(int index) {
  const auto& table = cw::Engine::Get().scenes().table();
  if (index >= 0 && index < static_cast<int>(table.size()))
    cw::Texture::PrefetchFiles(cw::SceneLoader::StartPictureFiles(table[index].file));
}

void ReadAheadLoadingScreen(cw::GameObject* screen) {
  if (!screen) return;
  for (const auto& c : screen->components()) {
    if (!c || !c->alive()) continue;
    const cw::Texture* t = nullptr;
    if (auto* image = dynamic_cast<cw::Image*>(c.get()))
      t = image->sprite ? image->sprite->texture.get() : nullptr;
    else if (auto* raw = dynamic_cast<cw::RawImage*>(c.get()))
      t = raw->texture.get();
    else if (auto* sprite = dynamic_cast<cw::SpriteRenderer*>(c.get()))
      t = sprite->sprite ? sprite->sprite->texture.get() : nullptr;
    if (t) t->ReadAhead();
  }
  // Children are visited without an active test, so hidden ones are read too; a null child ends at
  // the check on entry.
  for (int i = 0; i < screen->childCount(); ++i) ReadAheadLoadingScreen(screen->child(i));
}

// The texts are the names used in scene data, so renaming one breaks existing scenes. SmallEpsilon
// is not registered and keeps its default.
void RegisterLoadingComponents(cw::Registry& r) {
  r.Add<Fake_Loading_Ad>("Fake_Loading_Ad")
      .Field("fillImage", &Fake_Loading_Ad::fillImage)
      .Field("LoadingTime", &Fake_Loading_Ad::LoadingTime);
  r.Add<Loading>("Loading").Field("Loading_obj", &Loading::Loading_obj).Field("Text", &Loading::Text);
}
