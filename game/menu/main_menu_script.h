#pragma once
// The main menu's controller: the app-open ad on the first visit of a run, the bottom banner, the
// vehicle carousel and the vehicle choice, and the quit and rate-us popups with the menu's links.
//
// Carousel moves (one vehicle at a time; each move takes 0.81 s + 0.815 s, arrows off meanwhile):
//
//              | right arrow                         | left arrow
//   -----------+-------------------------------------+-----------------------------------------
//   moves at   | count 0..8                          | count 1..9
//   incoming   | Container child count+1 -> "ref"    | child count-1 -> "ref"
//   leaving    | child count -> "ref_out"            | child count -> "ref_out (1)"
//   "Ctyre_3"  | also played when count is 3 or 8    | also played when count is 3 or 9
//   greying    | first vehicle greys the left arrow, the last (9) greys the right one
//
// Objects found by name: "Container", "ref", "ref_out", "ref_out (1)", "SHADOW", "Right_Arrow",
// "Left_Arrow", "play button", "Car1", "hand", "Btn_sound". A missing one gets an error line and
// its step is skipped.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/handle.h"

namespace cw {
class Registry;
}  // namespace cw

class MainMenu_Script : public cw::Behaviour {
 public:
  // --- carousel
  // -----------------------------------------------------------------------------------
  int count = 0;  // carousel index of the vehicle in the centre
  std::vector<cw::Handle<cw::GameObject>> Car_Array;
  cw::Handle<cw::GameObject> carParentButton;  // inactive until play; renamed after every move
  cw::Handle<cw::GameObject> MainMenu_obj;
  cw::Handle<cw::GameObject> Loading_obj;
  // True until the first visit of the menu in a run has asked for the app-open ad.
  // (Kept with the run's state: a second boot in one process shows it again.)
  static bool& showAppOpen();

  // --- popups and links
  // ---------------------------------------------------------------------------
  cw::Handle<cw::GameObject> Qpopup_Obj;
  cw::Handle<cw::GameObject> Rpopup_Obj;
  cw::Handle<cw::GameObject> Dull_screen;
  std::vector<cw::Handle<cw::GameObject>> Star_Array;  // stars 1..5; child 0: the filled star
  bool S_helepr = false;                               // four or five stars chosen
  // Outbound pages: settings of the scene data, opened only as http(s) links.
  std::string gameStoreUrl;
  std::string moreGamesUrl;
  std::string privacyPolicyUrl;

  void Start() override;
  void ShowBannerFunction();

  void play_btn();
  void RightMovement() { StartSequence(RightArrow_fun()); }
  void LeftMovement() { StartSequence(LeftArrow_fun()); }
  void CarSelection_Working();

  void Quit_fun() { StartSequence(Quit_wait()); }
  void Yes_Quit();
  void No_Quit();
  void RateUs_fun() { StartSequence(Rate_wait()); }
  void Star_fun();
  void Yes_Rate();
  void Close_Rpopup();
  void MoreGames_btn();
  void privacy_btn();
  void RemoveAds_btn();
  // Opens the garage scene (the kept washes).
  void Garage_btn();

  // Opening scales a popup up with a bounce; closing sets its scale to 0 at once.
  static constexpr float kPopupOpenScale = 1.3f;
  static constexpr float kPopupOpenSeconds = 0.8f;

 private:
  enum class Arrow { kRight, kLeft };
  cw::Sequence RightArrow_fun() { return MoveCarousel(Arrow::kRight); }
  cw::Sequence LeftArrow_fun() { return MoveCarousel(Arrow::kLeft); }
  cw::Sequence MoveCarousel(Arrow arrow);
  void RenameCarParent();

  cw::Sequence Quit_wait();
  cw::Sequence Rate_wait();
  void PlayClick();
  void SetDullScreen(bool active);
  void OpenPopup(cw::GameObject* popup, const char* field);
  void ClosePopup(cw::GameObject* popup, const char* field);
  void ShowStars(int filled);
  void StopPopupTween(cw::GameObject* popup);
  void OpenLink(const std::string& url, const char* field);
  void LogEvent(const char* action);

  // The opening bounce of each popup, so that a close stops it.
  struct PopupTween {
    cw::Handle<cw::GameObject> popup;
    uint64_t tween = 0;
  };
  std::vector<PopupTween> popupTweens_;
};
