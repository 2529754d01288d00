#pragma once
// The start scene's controller: asks for consent to personalised ads once per install (stored as
// "npa"), starts the ad service and then analytics, fills the loading bar and loads the main menu.
//
//   stored "npa"  | on scene start
//   --------------+------------------------------------------------------------------------------
//   none ("-1")   | consent popup up, time scale 0, nothing started until a popup button is pressed
//   "0" or "1"    | services started at once, loading panel shown, bar fills, main menu loads

#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/handle.h"

namespace cw {
class Image;
class Registry;
}  // namespace cw

class Loading1 : public cw::Behaviour {
 public:
  float loadingDelay = 2;                 // seconds the bar takes to fill
  cw::Handle<cw::GameObject> GDPR_Popup;  // inactive in the scene; only this controller opens it
  cw::Handle<cw::GameObject> LoadingPanel;
  cw::Handle<cw::Image> fillImage;
  float smallEpsilon = 0.01f;  // lower bound of the fill divisor, so a loadingDelay of 0 is safe
  // The privacy-policy page (a setting of the scene data, not of the code).
  std::string privacyPolicyUrl;

  void Start() override { CheckForGDPR(); }

  void OnUserClickAccept() { Answer("0"); }
  void OnUserClickCancel() { Answer("1"); }
  // Opens the page and changes nothing else: the popup stays up and time stays stopped.
  void OnUserClickPrivacyPolicy();

 private:
  void CheckForGDPR();
  void Answer(const char* npa);
  void Initialize();
  void StartGame();
  cw::Sequence WaitBeforeInitialize();
};
