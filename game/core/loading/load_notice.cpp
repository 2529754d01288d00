/*
 * Builds the failed-load popup entirely in code, so it needs no scene file of its own.
 * InstallLoadNotice gives ShowLoadNotice to the scene manager as its failure handler.
 * ShowLoadNotice then assembles canvas, dimming screen, panel and button in the active scene and
 * stores on the root whether a press quits. The button's click ends in Leave, which reads that
 * flag.
 */
#include "game/core/loading/load_notice.h"

#include "engine/core/assets.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/gfx/sprite.h"
#include "engine/platform/application.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/core/game_manager.h"
#include "game/core/scenes.h"

namespace {

// The popups' own ink and sizes (the quit and rate popups): a 900 x 560 panel whose coloured head
// carries the title, the words below it, one pill button at the foot.
constexpr cw::Color kInk{0.169f, 0.137f, 0.251f, 1};
constexpr cw::Vec2 kPanelSize{900, 560};
// Offsets from the panel's centre, y upwards. With centred pivots the words span y -45 to 125 and
// the button -220 to -80, inside the panel's -280 to 280.
constexpr cw::Vec2 kWordsAt{0, 40}, kWordsSize{740, 170};
constexpr cw::Vec2 kButtonAt{0, -150}, kButtonSize{340, 140};
constexpr int kWordsFontSize = 42;
// Over every canvas of the scenes (theirs go up to 100).
constexpr int kSortingOrder = 1000;

// Equal anchors make `size` the real size; anchors at opposite corners stretch the object with its
// parent, and a zero `size` then fills it exactly.
cw::RectTransform* Rect(cw::GameObject& o, cw::Vec2 anchorMin, cw::Vec2 anchorMax, cw::Vec2 at, cw::Vec2 size) {
  auto* rt = o.AddComponent<cw::RectTransform>();
  rt->anchorMin = anchorMin;
  rt->anchorMax = anchorMax;
  rt->sizeDelta = size;
  rt->SetAnchoredPosition(at);
  return rt;
}

cw::Image* Picture(cw::GameObject& o, const char* sprite) {
  auto* image = o.AddComponent<cw::Image>();
  image->sprite = cw::Resources::Load<cw::Sprite>(sprite);
  return image;
}

}  // namespace

void Load_notice::Leave() {
  if (quits) {
    cw::Application::Quit();
    return;
  }
  // Replaces the route that failed, for example "Washing", so the record agrees with the scene
  // loaded next.
  GameManager::Instance().Scene_Name = std::string(Route::kMainMenu);
  cw::Engine::Get().scenes().LoadScene(SceneIndex::kMainMenu);
}

void ShowLoadNotice(int index) {
  cw::SceneManager& scenes = cw::Engine::Get().scenes();
  // Comes before the active scene check, so the vehicle goes even when no notice can be shown.
  if (cw::GameObject* kept = scenes.persistentScene().FindRoot("Car_obj")) cw::GameObject::Destroy(kept);
  cw::Scene* scene = scenes.activeScene();
  if (!scene) return;
  if (cw::GameObject* old = scene->FindRoot(kLoadNoticeName)) cw::GameObject::Destroy(old);
  // Also ends a loop: if the button's own menu load fails, this runs again with the menu's index
  // and the new notice offers Quit.
  const bool quits = index == SceneIndex::kMainMenu;

  cw::GameObject* root = scene->CreateObject(kLoadNoticeName);
  root->AddComponent<cw::RectTransform>();
  root->AddComponent<cw::Canvas>()->sortingOrder = kSortingOrder;
  auto* scaler = root->AddComponent<cw::CanvasScaler>();
  scaler->referenceResolution = {1920, 1080};
  scaler->matchWidthOrHeight = 0.5f;
  root->AddComponent<Load_notice>()->quits = quits;

  // The dimming screen takes every press, so nothing of the scene below reacts any more.
  cw::GameObject* dim = root->CreateChild("Dim");
  Rect(*dim, {0, 0}, {1, 1}, {}, {});
  Picture(*dim, "UI/dim_screen");

  cw::GameObject* panel = root->CreateChild("Notice_Popup");
  Rect(*panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 20}, kPanelSize);
  Picture(*panel, "UI/notice_popup");

  cw::GameObject* words = panel->CreateChild("Notice_text");
  Rect(*words, {0.5f, 0.5f}, {0.5f, 0.5f}, kWordsAt, kWordsSize);
  auto* text = words->AddComponent<cw::Text>();
  text->text = quits ? "The menu could not be opened, so the car wash has to close."
                     : "This part of the car wash could not be opened. Back to the menu!";
  text->fontSize = kWordsFontSize;
  text->alignment = cw::Text::Alignment::kMiddleCenter;
  text->color = kInk;
  text->raycastTarget = false;

  cw::GameObject* button = panel->CreateChild(kLoadNoticeButtonName);
  Rect(*button, {0.5f, 0.5f}, {0.5f, 0.5f}, kButtonAt, kButtonSize);
  Picture(*button, quits ? "UI/quit_game" : "UI/menu");
  // The click holds a handle rather than a pointer, so a press that arrives after the notice is
  // destroyed does nothing.
  cw::Handle<Load_notice> notice(root->GetComponent<Load_notice>());
  button->AddComponent<cw::Button>()->onClick.AddListener([notice] {
    if (Load_notice* n = notice.get()) n->Leave();
  });
}

void InstallLoadNotice(cw::SceneManager& scenes) { scenes.SetLoadFailedHandler(ShowLoadNotice); }
