#include "game/menu/loading1.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/gfx/texture.h"
#include "engine/log/log.h"
#include "engine/platform/application.h"
#include "engine/scene/scene_loader.h"
#include "engine/settings/player_prefs.h"
#include "engine/ui/graphic.h"
#include "game/ads/orvel_sdk.h"
#include "game/analytics/firebase_manager.h"
#include "game/core/scenes.h"

namespace {
// Read when nothing is stored yet; never stored itself.
constexpr const char* kUnanswered = "-1";
}  // namespace

void Loading1::CheckForGDPR() {
  const std::string npa = cw::PlayerPrefs::GetString(PrefKey::kNpa, kUnanswered);
  // Only the two answers the popup stores count; anything else would go out with every ad request
  // as if the player had answered, so the question is asked again.
  const bool answered = npa == "0" || npa == "1";
  if (!answered && npa != kUnanswered)
    cw::Log::Error("Loading1: the stored consent answer \"" + npa +
                   "\" is neither \"0\" nor \"1\"; asking again");
  if (!answered) {
    // No ad may be asked for before the player has answered, so nothing starts here.
    if (cw::GameObject* popup = GDPR_Popup.get())
      popup->SetActive(true);
    else
      cw::Log::Error("Loading1 \"" + gameObject().Path() +
                     "\": no GDPR_Popup; the consent question cannot be shown");
    cw::Time::SetTimeScale(0);
    return;
  }
  Initialize();
  StartGame();
}

void Loading1::Answer(const char* npa) {
  cw::PlayerPrefs::SetString(PrefKey::kNpa, npa);
  if (cw::GameObject* popup = GDPR_Popup.get()) popup->SetActive(false);
  cw::Time::SetTimeScale(1);
  Initialize();
  StartGame();
}

void Loading1::OnUserClickPrivacyPolicy() {
  if (privacyPolicyUrl.empty()) {
    cw::Log::Error("Loading1 \"" + gameObject().Path() +
                   "\": no privacyPolicyUrl set; no page is opened");
    return;
  }
  cw::Application::OpenURL(privacyPolicyUrl);
}

void Loading1::Initialize() {
  // The ad service reads the stored answer at its start, so it goes first.
  OrvelSDK::Instance()->ServerInitialized();
  FirebaseManager::Instance()->InstantiateFirebase();
}

void Loading1::StartGame() {
  if (cw::GameObject* panel = LoadingPanel.get())
    panel->SetActive(true);
  else
    cw::Log::Error("Loading1 \"" + gameObject().Path() +
                   "\": no LoadingPanel; the bar is not shown");
  if (!fillImage)
    cw::Log::Error("Loading1 \"" + gameObject().Path() + "\": no fillImage; the bar does not fill");
  StartSequence(WaitBeforeInitialize());
}

cw::Sequence Loading1::WaitBeforeInitialize() {
  // While the bar fills, read what the menu shows first.
  const auto& table = cw::Engine::Get().scenes().table();
  if (SceneIndex::kMainMenu < static_cast<int>(table.size()))
    cw::Texture::PrefetchFiles(
        cw::SceneLoader::StartPictureFiles(table[SceneIndex::kMainMenu].file));
  float t = 0;
  while (t < loadingDelay) {
    if (cw::Image* bar = fillImage.get())
      bar->SetFillAmount(t / std::max(loadingDelay, smallEpsilon));
    t += cw::Time::deltaTime();
    co_await cw::WaitSeconds{0.01f};
  }
  co_await cw::WaitSeconds{0.2f};
  cw::Engine::Get().scenes().LoadSceneAsync(SceneIndex::kMainMenu);
}
