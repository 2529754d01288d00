/*
 * Tells a registry which menu component types exist and under what string names their fields and
 * operations can be reached. Seven types are handed to register functions declared in their own
 * headers; Loading1 and MainMenu_Script are described here in full. Each description ties a name
 * to a member pointer, so a scene file can fill fields and bind buttons without compiled
 * references to the class.
 */
#include "game/menu/collection_progress.h"
#include "game/menu/haptics_toggle.h"
#include "game/menu/register_menu.h"

#include "engine/core/reflect.h"
#include "engine/ui/graphic.h"
#include "game/menu/garage_script.h"
#include "game/menu/loading1.h"
#include "game/menu/main_menu_script.h"
#include "game/menu/menu_hand.h"
#include "game/menu/showcase_box.h"
#include "game/menu/showcase_menu.h"
#include "game/menu/sound_toggle.h"

// Has to run on a registry before a scene that uses these types is loaded from it;
// RegisterGameComponents calls it along with the other subsystems.
void RegisterMenuComponents(cw::Registry& r) {
  RegisterSoundToggle(r);
  RegisterHapticsToggle(r);
  RegisterCollectionProgress(r);
  RegisterShowcaseMenu(r);
  RegisterShowcaseBox(r);
  RegisterGarage(r);
  RegisterMenuHand(r);
  // The string names are what scene data refers to and the member pointers are what the compiler
  // checks. Renaming a member alone is safe for scenes as long as its string stays.
  r.Add<Loading1>("Loading1")
      .Field("loadingDelay", &Loading1::loadingDelay)
      .Field("GDPR_Popup", &Loading1::GDPR_Popup)
      .Field("LoadingPanel", &Loading1::LoadingPanel)
      .Field("fillImage", &Loading1::fillImage)
      .Field("smallEpsilon", &Loading1::smallEpsilon)
      .Field("privacyPolicyUrl", &Loading1::privacyPolicyUrl)
      .Op("OnUserClickAccept", &Loading1::OnUserClickAccept)
      .Op("OnUserClickCancel", &Loading1::OnUserClickCancel)
      .Op("OnUserClickPrivacyPolicy", &Loading1::OnUserClickPrivacyPolicy);
  // Odd spellings such as "S_helepr" are part of the names scenes use, so correcting one here also
  // means changing the scenes that set it.
  r.Add<MainMenu_Script>("MainMenu_Script")
      .Field("count", &MainMenu_Script::count)
      .Field("Car_Array", &MainMenu_Script::Car_Array)
      .Field("carParentButton", &MainMenu_Script::carParentButton)
      .Field("MainMenu_obj", &MainMenu_Script::MainMenu_obj)
      .Field("Loading_obj", &MainMenu_Script::Loading_obj)
      .Field("Qpopup_Obj", &MainMenu_Script::Qpopup_Obj)
      .Field("Rpopup_Obj", &MainMenu_Script::Rpopup_Obj)
      .Field("Dull_screen", &MainMenu_Script::Dull_screen)
      .Field("Star_Array", &MainMenu_Script::Star_Array)
      .Field("S_helepr", &MainMenu_Script::S_helepr)
      .Field("gameStoreUrl", &MainMenu_Script::gameStoreUrl)
      .Field("moreGamesUrl", &MainMenu_Script::moreGamesUrl)
      .Field("privacyPolicyUrl", &MainMenu_Script::privacyPolicyUrl)
      .Op("play_btn", &MainMenu_Script::play_btn)
      .Op("RightMovement", &MainMenu_Script::RightMovement)
      .Op("LeftMovement", &MainMenu_Script::LeftMovement)
      .Op("CarSelection_Working", &MainMenu_Script::CarSelection_Working)
      .Op("Quit_fun", &MainMenu_Script::Quit_fun)
      .Op("Yes_Quit", &MainMenu_Script::Yes_Quit)
      .Op("No_Quit", &MainMenu_Script::No_Quit)
      .Op("RateUs_fun", &MainMenu_Script::RateUs_fun)
      .Op("Star_fun", &MainMenu_Script::Star_fun)
      .Op("Yes_Rate", &MainMenu_Script::Yes_Rate)
      .Op("Close_Rpopup", &MainMenu_Script::Close_Rpopup)
      .Op("MoreGames_btn", &MainMenu_Script::MoreGames_btn)
      .Op("privacy_btn", &MainMenu_Script::privacy_btn)
      .Op("RemoveAds_btn", &MainMenu_Script::RemoveAds_btn)
      .Op("Garage_btn", &MainMenu_Script::Garage_btn);
}
