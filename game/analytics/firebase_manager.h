#pragma once
// The analytics and push-messaging service: one object for the whole run. Game code reports a
// player action with LogFirebaseEvent(screen prefix, action name, value); the event's name is the
// three joined with no separator ("MainMenu_" + "PlayButton_" + 0 -> "MainMenu_PlayButton_0").
// InstantiateFirebase checks the SDK's dependencies and, when they are there, turns collection on,
// sets a 30-minute session timeout and schedules the report of the configured ad units (LogsIds:
// eight events, 10 to 17 s later).

#include <cstdint>
#include <string>

#include "game/core/generic_singleton.h"
#include "sdk/firebase.h"

class FirebaseManager : public GenericSingletonClass<FirebaseManager> {
 public:
  // The creation handler: registers (or removes the duplicate), then copies the
  // development-build flag.
  void Awake() override;
  // Subscribes the two messaging handlers, once per service object.
  void Start() override;
  void OnDestroy() override;

  void InstantiateFirebase();
  void LogFirebaseEvent(const std::string& scene, const std::string& eventLog, int value);
  void LogsIds();

  void OnTokenReceived(const cw::firebase::TokenReceivedEventArgs& token);
  void OnMessageReceived(const cw::firebase::MessageReceivedEventArgs& message);

  cw::firebase::DependencyStatus dependencyStatus =
      cw::firebase::DependencyStatus::kUnavailableOther;

  bool isDebugBuild() const { return isDebugBuild_; }
  bool initialized() const { return firebaseInitialized; }

 protected:
  bool firebaseInitialized = false;

 private:
  void InitializeFirebase();
  static std::string StringConcat(const std::string& a, const std::string& b, int c);
  // a, b and the last 7 characters of c (all of c when it is shorter).
  static std::string StringConcat(const std::string& a, const std::string& b, const std::string& c);

  bool isDebugBuild_ = false;
  uint64_t tokenListener_ = 0, messageListener_ = 0;
};

// The empty placeholder service: one per app, nothing else.
class RemoteConfigManager : public GenericSingletonClass<RemoteConfigManager> {};

namespace cw {
class Registry;
}
// Registers FirebaseManager and RemoteConfigManager for scene files.
void RegisterAnalyticsComponents(cw::Registry& r);
