/*
 * Connects the game to Firebase messaging and analytics. Start subscribes to messaging on its own,
 * while analytics waits for InstantiateFirebase: its asynchronous check stores the status and, on
 * success, leads through InitializeFirebase to LogsIds. That queues one-shot timer tasks, which
 * read the ad unit ids from OrvelSDK when they fire and send them through LogFirebaseEvent, the
 * same route that game code uses.
 */
#include "game/analytics/firebase_manager.h"

#include <chrono>

#include "engine/core/reflect.h"
#include "engine/log/log.h"
#include "engine/platform/application.h"
#include "game/ads/orvel_sdk.h"
#include "game/core/task_handler.h"

namespace fb = cw::firebase;

void FirebaseManager::Awake() {
  GenericSingletonClass<FirebaseManager>::Awake();
  isDebugBuild_ = cw::Application::isDevelopmentBuild();
}

void FirebaseManager::Start() {
  // A duplicate that is being destroyed does not register with the messaging service.
  if (!IsRegisteredInstance()) return;
  // The messaging service keeps these callbacks, so they hold a handle: a message that comes after
  // this object is gone is dropped instead of reaching freed memory.
  cw::Handle<FirebaseManager> self(this);
  tokenListener_ =
      fb::FirebaseMessaging::AddTokenReceived([self](const fb::TokenReceivedEventArgs& e) {
        if (FirebaseManager* s = self.get()) s->OnTokenReceived(e);
      });
  messageListener_ =
      fb::FirebaseMessaging::AddMessageReceived([self](const fb::MessageReceivedEventArgs& e) {
        if (FirebaseManager* s = self.get()) s->OnMessageReceived(e);
      });
}

void FirebaseManager::OnDestroy() {
  // An id of 0 means not subscribed. A duplicate that left Start early still has both at 0 and so
  // removes nothing, leaving the registered object's subscriptions alone.
  if (tokenListener_) fb::FirebaseMessaging::RemoveTokenReceived(tokenListener_);
  if (messageListener_) fb::FirebaseMessaging::RemoveMessageReceived(messageListener_);
  tokenListener_ = messageListener_ = 0;
}

void FirebaseManager::InstantiateFirebase() {
  cw::Handle<FirebaseManager> self(this);
  // The answer can come later, when this object may already be destroyed, hence the handle and the
  // null check before any member is touched.
  fb::FirebaseApp::CheckAndFixDependenciesAsync([self](fb::DependencyStatus status) {
    FirebaseManager* s = self.get();
    if (!s) return;
    // Stored for failures as well, so the reason can still be read afterwards; firebaseInitialized
    // stays false in that case.
    s->dependencyStatus = status;
    if (status == fb::DependencyStatus::kAvailable)
      s->InitializeFirebase();
    else
      cw::Log::Error(std::string("Could not resolve all Firebase dependencies: ") +
                     fb::DependencyStatusName(status));
  });
}

void FirebaseManager::InitializeFirebase() {
  fb::FirebaseAnalytics::SetAnalyticsCollectionEnabled(true);
  fb::FirebaseAnalytics::SetSessionTimeoutDuration(std::chrono::minutes(30));
  // Set before the report is scheduled, and only on this path, so initialized() tells whether the
  // dependency check has succeeded.
  firebaseInitialized = true;
  LogsIds();
}

void FirebaseManager::LogFirebaseEvent(const std::string& scene, const std::string& eventLog,
                                       int value) {
  // The development log line puts the action name before the screen prefix and omits the value, so
  // its text differs from the event name that is sent.
  if (isDebugBuild_) cw::Log::Warning(eventLog + scene);
  fb::FirebaseAnalytics::LogEvent(StringConcat(scene, eventLog, value));
}

std::string FirebaseManager::StringConcat(const std::string& a, const std::string& b, int c) {
  std::string out = a;
  out += b;
  out += std::to_string(c);
  return out;
}

std::string FirebaseManager::StringConcat(const std::string& a, const std::string& b,
                                          const std::string& c) {
  std::string out = a;
  out += b;
  // Only the tail of the id is kept, which keeps the name short while still telling units apart:
  // "admob_", "banner_" and an id ending in "/3456789" give "admob_banner_3456789". The size test
  // also prevents the subtraction from wrapping below zero for short ids.
  out += c.size() > 7 ? c.substr(c.size() - 7) : c;
  return out;
}

void FirebaseManager::LogsIds() {
  struct Texts {
    std::string header = "";
    std::string admob = "admob_";
    std::string applovin = "applovin_";
    std::string banner = "banner_";
    std::string inter = "inter_";
    std::string reward = "reward_";
    std::string appopen = "appopen_";
    std::string mrec = "mrec_";
  };
  // The rows point into these strings and the tasks run long after this function has returned.
  // Each task therefore holds a copy of the shared pointer, and the strings live until the last
  // task is released.
  const auto t = std::make_shared<const Texts>();
  using Getter = const std::string& (OrvelSDK::*)() const;
  struct Row {
    float delay;
    const std::string* network;
    const std::string* format;
    Getter id;
    const char* property;
  };
  // Delays rise by one second per row, so the events go out one at a time. A new ad unit needs
  // only a new row with its own delay and getter.
  const Row rows[] = {
      {10, &t->admob, &t->banner, &OrvelSDK::GetAdmobBanner_P_Id, "GetAdmobBanner_P_Id"},
      {11, &t->admob, &t->inter, &OrvelSDK::GetAdmobInter_P_Id, "GetAdmobInter_P_Id"},
      {12, &t->admob, &t->reward, &OrvelSDK::GetAdmobRewardId, "GetAdmobRewardId"},
      {13, &t->admob, &t->appopen, &OrvelSDK::GetAdmobAppOpenId, "GetAdmobAppOpenId"},
      {14, &t->applovin, &t->banner, &OrvelSDK::GetApplovinBannerId, "GetApplovinBannerId"},
      {15, &t->applovin, &t->inter, &OrvelSDK::GetApplovinInterId, "GetApplovinInterId"},
      {16, &t->applovin, &t->reward, &OrvelSDK::GetApplovinRewardId, "GetApplovinRewardId"},
      {17, &t->applovin, &t->mrec, &OrvelSDK::GetApplovinMrecId, "GetApplovinMrecId"},
  };
  // Every call queues a fresh set of tasks; nothing here checks for an earlier set, and LogsIds
  // can also be run by name as an operation.
  for (const Row& row : rows) {
    auto task = std::make_shared<TimerTask>();
    task->Delay = row.delay;
    task->IsRepeatble = false;
    // Reads the unit when the event is sent, through the services kept across scenes.
    task->Task = [t, row] {
      const std::string id = (OrvelSDK::Instance()->*row.id)();
      // A unit without an id is reported in the log under its getter's name, and the other rows
      // are still sent.
      if (id.empty()) {
        cw::Log::Warning(std::string("Ad-unit report: ") + row.property +
                         " is not configured; no event sent");
        return;
      }
      // The value 0 is joined straight after the id's tail, so a unit ending in 3456789 is
      // reported with a name ending in 34567890.
      FirebaseManager::Instance()->LogFirebaseEvent(t->header,
                                                    StringConcat(*row.network, *row.format, id), 0);
    };
    TaskHandler::AddTask(task);
  }
}

void FirebaseManager::OnTokenReceived(const fb::TokenReceivedEventArgs&) {
  cw::Log::Info("Received Registration Token: ");
}

void FirebaseManager::OnMessageReceived(const fb::MessageReceivedEventArgs& e) {
  cw::Log::Info("Received a new message from: " + e.Message.From);
}

void RegisterAnalyticsComponents(cw::Registry& r) {
  // Both types are added in the same call, so finding the first is enough to skip the second.
  if (r.Find<FirebaseManager>()) return;
  r.Add<FirebaseManager>("FirebaseManager")
      .Op("InstantiateFirebase", &FirebaseManager::InstantiateFirebase)
      .Op("LogsIds", &FirebaseManager::LogsIds);
  r.Add<RemoteConfigManager>("RemoteConfigManager");
}
