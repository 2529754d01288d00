/*
 * Runs the main menu from button presses. Short actions finish within the call, while carousel
 * moves and popup openings are sequences that go on over later frames. The carousel hangs on
 * count: a move reads it to pick two children of "Container", changes it halfway and at the end
 * names carParentButton after Car_Array[count], so those children and Car_Array must be in the
 * same order. Choosing a vehicle puts its name and the next route into GameManager before the
 * loading screen goes up. Popups are shown and hidden by scale alone, and popupTweens_ remembers
 * the bounces that a close has to stop.
 */
#include "game/menu/main_menu_script.h"

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/tween.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/sprite_renderer.h"
#include "engine/log/log.h"
#include "engine/platform/application.h"
#include "engine/platform/process_state.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "game/ads/orvel_sdk.h"
#include "game/analytics/firebase_manager.h"
#include "game/core/game_manager.h"
#include "game/core/loading/loading_screens.h"
#include "game/core/scenes.h"
#include "game/core/vehicle_catalog.h"
#include "game/menu/garage_script.h"

namespace {

void Missing(const std::string& what, const char* skipped) {
  cw::Log::Error("MainMenu_Script: " + what + "; " + skipped + " skipped");
}

cw::GameObject* Named(const char* name, const char* skipped) {
  cw::GameObject* o = cw::GameObject::Find(name);
  if (!o) Missing(std::string("no active object \"") + name + "\"", skipped);
  return o;
}

// A missing object and a missing component end the same way: one error line and null, so callers
// test the result and skip only their own step.
template <class T>
T* NamedWith(const char* name, const char* component, const char* skipped) {
  cw::GameObject* o = cw::GameObject::Find(name);
  T* c = o ? o->GetComponent<T>() : nullptr;
  if (!c) Missing(std::string("no active object \"") + name + "\" with " + component, skipped);
  return c;
}

// During a button operation this is taken to be the button just pressed. It is null without an
// event system or a selection, so callers check it.
cw::GameObject* SelectedObject() {
  cw::EventSystem* ui = cw::EventSystem::current();
  return ui ? ui->currentSelectedGameObject() : nullptr;
}

void SetActive(cw::GameObject* o, bool active, const char* field) {
  if (o)
    o->SetActive(active);
  else
    Missing(std::string("no ") + field, active ? "showing it" : "hiding it");
}

constexpr const char* kScreen = "MainMenu_";

}  // namespace

// --- menu start
// -----------------------------------------------------------------------------------

namespace {
struct AppOpenAd {
  bool due = true;
};
}  // namespace

bool& MainMenu_Script::showAppOpen() { return cw::ProcessState::Get<AppOpenAd>("Main menu app-open ad").due; }

void MainMenu_Script::Start() {
  // The loading screen comes up the moment a vehicle is chosen.
  ReadAheadLoadingScreen(Loading_obj.get());
  // showAppOpen() returns a reference into the process state, so the assignment below outlives
  // this menu object and later visits in the same run skip the ad.
  if (showAppOpen()) {
    OrvelSDK::Instance()->ShowAppOpenAd();
    showAppOpen() = false;  // cleared whether or not an ad was ready
  }
  Invoke([this] { ShowBannerFunction(); }, 0.5f, "ShowBannerFunction");
}

void MainMenu_Script::ShowBannerFunction() { OrvelSDK::Instance()->ShowBannerBottom(); }

// --- carousel
// -------------------------------------------------------------------------------------

void MainMenu_Script::play_btn() {
  if (auto* play = NamedWith<cw::Image>("play button", "an Image", "hiding the play button"))
    play->SetEnabled(false);
  for (const char* arrow : {"Right_Arrow", "Left_Arrow"})
    if (auto* image = NamedWith<cw::Image>(arrow, "an Image", "showing the arrow"))
      image->SetEnabled(true);
  // The carousel starts at its first vehicle, so there is nothing to the left.
  if (auto* left = NamedWith<cw::Button>("Left_Arrow", "a Button", "greying the left arrow"))
    left->interactable = false;
  if (auto* car = NamedWith<cw::Button>("Car1", "a Button", "enabling the first vehicle"))
    car->SetEnabled(true);
  LogEvent("PlayButton_");
  SetActive(carParentButton.get(), true, "carParentButton");
}

cw::Sequence MainMenu_Script::MoveCarousel(Arrow arrow) {
  const bool right = arrow == Arrow::kRight;
  // Kept apart from count, which changes halfway through; the later steps still decide by the
  // position the move started from.
  const int c = count;
  // The carousel's bounds and third-tyre moves come from the vehicle catalog (ten vehicles: right
  // moves from 0 to 8, left from 1 to 9, the third tyre spins on right moves from 3 and 8 and left
  // moves from 3 and 9); without one, from the scene's own list of vehicles.
  const VehicleCatalog* catalog = VehicleCatalog::Get();
  const int last = catalog ? catalog->last() : static_cast<int>(Car_Array.size()) - 1;
  // With last = 9 a right move needs c in 0..8 and a left move c in 1..9. An empty Car_Array
  // without a catalog gives last = -1, which refuses both directions. A refused move returns
  // before any arrow is switched off, so nothing has to be restored.
  if (right ? (c < 0 || c > last - 1) : (c < 1 || c > last)) {
    RenameCarParent();
    co_return;
  }
  const int incomingIndex = right ? c + 1 : c - 1;
  // Without a catalog the third tyre stays still on every move.
  const bool thirdTyre = catalog && catalog->SpinsThirdTyre(right, c);

  // Step 1: both arrows off and the shadow hidden while the two vehicles drive.
  cw::Handle<cw::Image> shadow(NamedWith<cw::Image>("SHADOW", "an Image", "hiding the shadow"));
  // Held as handles because they are used again after the waits, when the objects may be gone;
  // each later use tests them first.
  cw::Handle<cw::Button> rightArrow(
      NamedWith<cw::Button>("Right_Arrow", "a Button", "switching the right arrow"));
  cw::Handle<cw::Button> leftArrow(
      NamedWith<cw::Button>("Left_Arrow", "a Button", "switching the left arrow"));
  if (shadow) shadow->SetEnabled(false);
  // Enabled and interactable are separate switches here: enabled blocks presses during a move,
  // interactable greys an arrow at the end of the row. A press let through now would start a
  // second move from the same count and drive the same two vehicles.
  if (leftArrow) leftArrow->SetEnabled(false);
  if (rightArrow) rightArrow->SetEnabled(false);

  cw::GameObject* container = Named("Container", "moving the vehicles");
  cw::GameObject* centre = Named("ref", "bringing in the next vehicle");
  cw::GameObject* exit = Named(right ? "ref_out" : "ref_out (1)", "sending out the centre vehicle");
  cw::GameObject* incoming = container ? container->child(incomingIndex) : nullptr;
  cw::GameObject* leaving = container ? container->child(c) : nullptr;
  // Reported once for both vehicles. Each one below still moves on its own if it and its goal
  // exist, and the sequence runs on to its end, so the arrows come back.
  if (container && (!incoming || !leaving))
    Missing("\"Container\" has " + std::to_string(container->childCount()) + " children, needs " +
                std::to_string(last + 1),
            "moving the vehicles");
  if (incoming && centre)
    cw::Tweens::Move(incoming, centre->transform().position(), 0.8f).SetEase(cw::Ease::kLinear);
  if (leaving && exit)
    cw::Tweens::Move(leaving, exit->transform().position(), 0.8f).SetEase(cw::Ease::kLinear);
  cw::Tweens::Play("Ctyre_1");
  cw::Tweens::Play("Ctyre_2");
  if (thirdTyre) cw::Tweens::Play("Ctyre_3");
  // Slightly longer than the 0.8 s drives, so both vehicles have arrived before the shadow returns
  // and the tyres stop.
  co_await cw::WaitSeconds{0.81f};

  // Step 2: the new vehicle is in the centre.
  if (shadow) shadow->SetEnabled(true);
  // Paused rather than ended, so that the next move can play the same tweens again.
  cw::Tweens::Pause("Ctyre_1");
  cw::Tweens::Pause("Ctyre_2");
  if (thirdTyre) cw::Tweens::Pause("Ctyre_3");
  // Until here count still means the leaving vehicle. carParentButton keeps that vehicle's name
  // until the rename after the second wait.
  count = incomingIndex;
  if (right) {
    // With last = 9, a right move from 0 frees the left arrow and one from 8 greys the right
    // arrow. The two tests are independent because with two vehicles (last = 1) a right move from
    // 0 meets both.
    if (c == 0 && leftArrow) leftArrow->interactable = true;
    if (c == last - 1 && rightArrow) rightArrow->interactable = false;
  } else if (c == 1) {
    if (rightArrow) rightArrow->interactable = true;
    if (leftArrow) leftArrow->interactable = false;
  }
  co_await cw::WaitSeconds{0.815f};

  // Step 3: the arrows react again.
  if (leftArrow) leftArrow->SetEnabled(true);
  if (rightArrow) rightArrow->SetEnabled(true);
  if (right && c == last - 1 && leftArrow) leftArrow->interactable = true;
  // A left move away from the last vehicle frees the right arrow only here: from 9 to 8, c equals
  // last and the arrow becomes usable as it is switched back on.
  if (!right && (c == last - 1 || c == last) && rightArrow) rightArrow->interactable = true;
  RenameCarParent();
}

void MainMenu_Script::RenameCarParent() {
  cw::GameObject* parent = carParentButton.get();
  if (!parent) return Missing("no carParentButton", "renaming it");
  // The index is checked on both sides because count is a signed public field. An index out of
  // range or an empty slot leaves the old name in place.
  cw::GameObject* centre =
      count >= 0 && count < static_cast<int>(Car_Array.size()) ? Car_Array[count].get() : nullptr;
  if (!centre)
    return Missing("Car_Array has no vehicle at index " + std::to_string(count) + " (it holds " +
                       std::to_string(Car_Array.size()) + ")",
                   "renaming carParentButton");
  parent->SetName(centre->name());
}

void MainMenu_Script::CarSelection_Working() {
  cw::GameObject* pressed = SelectedObject();
  auto* image = pressed ? pressed->GetComponent<cw::Image>() : nullptr;
  cw::Sprite* sprite = image ? image->sprite.get() : nullptr;
  if (!sprite) {
    // Without a vehicle name the washing scenes would have nothing to dress; stay in the menu.
    Missing(pressed ? "the pressed \"" + pressed->name() + "\" shows no sprite"
                    : std::string("no pressed vehicle button"),
            "the vehicle choice");
    return;
  }
  GameManager& game = GameManager::Instance();
  // The vehicle is identified by the name of the sprite on the pressed button, not by the button's
  // own name, so renaming that sprite changes what Car_Name holds.
  game.Car_Name = sprite->name;
  cw::Log::Info(game.Car_Name);
  SetActive(MainMenu_obj.get(), false, "MainMenu_obj");
  if (auto* hand = NamedWith<cw::SpriteRenderer>("hand", "a SpriteRenderer", "hiding the hand"))
    hand->SetEnabled(false);
  game.Scene_Name = std::string(Route::kCut);
  if (cw::GameObject* l = Loading_obj.get())
    ShowLoadingScreen(l);
  else
    Missing("no Loading_obj", "showing it");
}

// --- popups and links
// -----------------------------------------------------------------------------

cw::Sequence MainMenu_Script::Quit_wait() {
  PlayClick();
  SetDullScreen(true);
  OpenPopup(Qpopup_Obj.get(), "Qpopup_Obj");
  // Outlasts the 0.8 s opening bounce, so the quit popup is at full size before the rate-us popup
  // is closed. Rate_wait closes the other popup first instead.
  co_await cw::WaitSeconds{0.9f};
  ClosePopup(Rpopup_Obj.get(), "Rpopup_Obj");
  cw::Tweens::Pause("r_ind");
  LogEvent("QuitButton_");
}

void MainMenu_Script::Yes_Quit() {
  PlayClick();
  cw::Application::Quit();
  LogEvent("YesQuitButton_");
}

void MainMenu_Script::No_Quit() {
  PlayClick();
  SetDullScreen(false);
  ClosePopup(Qpopup_Obj.get(), "Qpopup_Obj");
}

cw::Sequence MainMenu_Script::Rate_wait() {
  PlayClick();
  SetDullScreen(true);
  ClosePopup(Qpopup_Obj.get(), "Qpopup_Obj");
  cw::Tweens::Pause("p_ind");
  OpenPopup(Rpopup_Obj.get(), "Rpopup_Obj");
  co_await cw::WaitSeconds{0.9f};
  LogEvent("NoQuitButton_");  // the rate-us popup's event carries this name
}

void MainMenu_Script::Star_fun() {
  cw::GameObject* pressed = SelectedObject();
  const std::string name = pressed ? pressed->name() : std::string();
  cw::Log::Info(name);
  int stars = 0;
  // "Star4" gives 4. Another name, or no selection, leaves 0, and the press is then ignored with
  // the earlier choice and the shown stars unchanged.
  for (int i = 1; i <= 5; ++i)
    if (name == "Star" + std::to_string(i)) stars = i;
  if (stars == 0) return;
  ShowStars(stars);
  // Only a choice of four or five stars leads to the store; a lower choice made afterwards in the
  // same popup takes that back.
  S_helepr = stars >= 4;
}

void MainMenu_Script::Yes_Rate() {
  PlayClick();
  // Read and cleared before the popup closes, so a choice sends the player to the store once and
  // the next opening starts without one.
  const bool toStore = S_helepr;
  S_helepr = false;
  SetDullScreen(false);
  ClosePopup(Rpopup_Obj.get(), "Rpopup_Obj");
  cw::Tweens::Pause("r_ind");
  ShowStars(0);
  if (toStore) OpenLink(gameStoreUrl, "gameStoreUrl");
}

void MainMenu_Script::Close_Rpopup() {
  PlayClick();
  SetDullScreen(false);
  ClosePopup(Rpopup_Obj.get(), "Rpopup_Obj");
  cw::Tweens::Pause("r_ind");
}

void MainMenu_Script::MoreGames_btn() {
  OpenLink(moreGamesUrl, "moreGamesUrl");
  LogEvent("MoreGames_");
}

void MainMenu_Script::privacy_btn() {
  OpenLink(privacyPolicyUrl, "privacyPolicyUrl");
  LogEvent("PrivacyPolicy_");
}

void MainMenu_Script::RemoveAds_btn() {
  PlayClick();
  LogEvent("RemoveAds_");
}

void MainMenu_Script::PlayClick() {
  if (auto* sound = NamedWith<cw::AudioSource>("Btn_sound", "an AudioSource", "the click sound"))
    sound->Play();
}

void MainMenu_Script::SetDullScreen(bool active) {
  SetActive(Dull_screen.get(), active, "Dull_screen");
}

void MainMenu_Script::OpenPopup(cw::GameObject* popup, const char* field) {
  if (!popup) return Missing(std::string("no ") + field, "opening the popup");
  // Ends an earlier bounce of the same popup first, so two tweens never scale it at once and the
  // list holds at most one entry for it.
  StopPopupTween(popup);
  popupTweens_.push_back(
      {popup, cw::Tweens::Scale(popup, {kPopupOpenScale, kPopupOpenScale, 0}, kPopupOpenSeconds)
                  .SetEase(cw::Ease::kOutBounce)
                  .id()});
}

void MainMenu_Script::ClosePopup(cw::GameObject* popup, const char* field) {
  if (!popup) return Missing(std::string("no ") + field, "closing the popup");
  // A bounce still under way would otherwise grow the closed popup back.
  StopPopupTween(popup);
  // A tween of zero length to scale 0: the object is not deactivated, and opening it again needs
  // nothing but a new scale.
  cw::Tweens::Scale(popup, {0, 0, 0}, 0).SetEase(cw::Ease::kLinear);
}

void MainMenu_Script::StopPopupTween(cw::GameObject* popup) {
  cw::TweenManager& tweens = cw::Engine::Get().tweens();
  std::erase_if(popupTweens_, [&](const PopupTween& t) {
    // Keeps only the entries of other popups that still exist; entries whose popup is gone are
    // dropped along the way, so they do not pile up.
    if (t.popup.get() != popup && t.popup) return false;
    // The tween is looked up by id because it may have finished and left the manager; then only
    // the list entry goes.
    if (auto* entry = tweens.Find(t.tween)) entry->dead = true;
    return true;
  });
}

void MainMenu_Script::ShowStars(int filled) {
  for (int i = 0; i < 5; ++i) {
    cw::GameObject* star = i < static_cast<int>(Star_Array.size()) ? Star_Array[i].get() : nullptr;
    cw::GameObject* fill = star ? star->child(0) : nullptr;
    auto* image = fill ? fill->GetComponent<cw::Image>() : nullptr;
    if (!image) {
      Missing("Star_Array[" + std::to_string(i) + "] has no child 0 with an Image",
              "showing that star");
      continue;
    }
    // Star i + 1 is lit when i < filled: 3 lights indices 0 to 2 and turns off 3 and 4, and 0
    // clears the row.
    image->SetEnabled(i < filled);
  }
}

void MainMenu_Script::OpenLink(const std::string& url, const char* field) {
  if (url.empty()) return Missing(std::string("no ") + field + " set", "opening the page");
  cw::Application::OpenURL(url);
}

void MainMenu_Script::LogEvent(const char* action) {
  FirebaseManager::Instance()->LogFirebaseEvent(kScreen, action, 0);
}

void MainMenu_Script::Garage_btn() { OpenGarage(); }
