#pragma once
// Stand-in for the analytics and messaging SDK (Firebase's roles): the dependency check with its
// continuation on the main thread, analytics collection, session timeout, events by name, and the
// messaging events for a registration token and a received message.

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "sdk/backend.h"
#include "sdk/global_event.h"
#include "sdk/sdk_event.h"

namespace cw::firebase {

using sdk::DependencyStatus;
using sdk::DependencyStatusName;

namespace FirebaseApp {
// Checks (and fixes where it can) what the SDK needs on the device. Returns at once; `continuation`
// runs on the main thread (the engine's main-thread queue) with the result. With no engine running
// the continuation is dropped with an error line.
void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> continuation);
}  // namespace FirebaseApp

namespace FirebaseAnalytics {
void SetAnalyticsCollectionEnabled(bool enabled);
void SetSessionTimeoutDuration(std::chrono::seconds timeout);
// An event without parameters. The name is handed over as it is.
void LogEvent(std::string_view name);
}  // namespace FirebaseAnalytics

struct TokenReceivedEventArgs {
  std::string Token;
};

struct FirebaseMessage {
  std::string From;
  std::string MessageId;
};

struct MessageReceivedEventArgs {
  FirebaseMessage Message;
};

struct FirebaseMessaging {
  // Listeners stay until removed; whoever adds one removes it before it goes away. Adding the first
  // listener of either event registers the app with the messaging service.
  static uint64_t AddTokenReceived(std::function<void(const TokenReceivedEventArgs&)> listener);
  static uint64_t AddMessageReceived(std::function<void(const MessageReceivedEventArgs&)> listener);
  static void RemoveTokenReceived(uint64_t id) { TokenReceived.Remove(id); }
  static void RemoveMessageReceived(uint64_t id) { MessageReceived.Remove(id); }

  // The backend raises these (the simulated one hands out a token after registration; tests raise
  // them directly).
  static inline sdk::GlobalEvent<const TokenReceivedEventArgs&> TokenReceived;
  static inline sdk::GlobalEvent<const MessageReceivedEventArgs&> MessageReceived;
};

}  // namespace cw::firebase
