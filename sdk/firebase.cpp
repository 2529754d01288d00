/*
 * Turns analytics and messaging calls into recorded calls and requests on the current backend.
 * Dependency results travel back through the engine's queue, while messaging listeners sit in two
 * global events whose combined size decides when the backend is told of a subscription.
 */
#include "sdk/firebase.h"

#include "engine/core/engine.h"
#include "engine/log/log.h"

namespace cw::firebase {

using sdk::CurrentBackend;

void FirebaseApp::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> continuation) {
  CurrentBackend().Record({"FirebaseApp.CheckAndFixDependenciesAsync", {}});
  CurrentBackend().CheckDependencies([continuation](DependencyStatus status) {
    // Looked up when the answer arrives, not when the check is requested, so an engine that
    // stopped in between is noticed.
    Engine* engine = Engine::TryGet();
    if (!engine) {
      Log::Error("Firebase: no engine is running; the dependency check's continuation is dropped");
      return;
    }
    engine->Post([continuation, status] {
      if (continuation) continuation(status);
    });
  });
}

void FirebaseAnalytics::SetAnalyticsCollectionEnabled(bool enabled) {
  CurrentBackend().Record({"FirebaseAnalytics.SetAnalyticsCollectionEnabled",
                           {{"enabled", enabled ? "true" : "false"}}});
}

void FirebaseAnalytics::SetSessionTimeoutDuration(std::chrono::seconds timeout) {
  CurrentBackend().Record({"FirebaseAnalytics.SetSessionTimeoutDuration",
                           {{"seconds", std::to_string(timeout.count())}}});
}

void FirebaseAnalytics::LogEvent(std::string_view name) {
  CurrentBackend().Record({"FirebaseAnalytics.LogEvent", {{"name", std::string(name)}}});
  CurrentBackend().LogAnalyticsEvent(std::string(name));
}

uint64_t FirebaseMessaging::AddTokenReceived(
    std::function<void(const TokenReceivedEventArgs&)> listener) {
  // Must be read before Add, which makes the count nonzero. Sizes 0 and 0 give true; a message
  // listener added after a token listener sees 1 and 0, so false. Once all listeners are removed,
  // the next one counts as first again.
  const bool first = TokenReceived.size() == 0 && MessageReceived.size() == 0;
  const uint64_t id = TokenReceived.Add(std::move(listener));
  // Comes after Add so that a token raised during this call already finds the listener.
  if (first) CurrentBackend().MessagingSubscribed();
  return id;
}

uint64_t FirebaseMessaging::AddMessageReceived(
    std::function<void(const MessageReceivedEventArgs&)> listener) {
  const bool first = TokenReceived.size() == 0 && MessageReceived.size() == 0;
  const uint64_t id = MessageReceived.Add(std::move(listener));
  if (first) CurrentBackend().MessagingSubscribed();
  return id;
}

}  // namespace cw::firebase
