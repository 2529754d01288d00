/*
 * Picks the spdlog sink at compile time; the _mt kinds lock, so several threads may log through
 * one.
 */
#include "engine/platform/log_sink.h"

#ifdef __ANDROID__
#include <spdlog/sinks/android_sink.h>
#else
#include <spdlog/sinks/stdout_color_sinks.h>
#endif

namespace cw {

std::shared_ptr<spdlog::sinks::sink> SystemLogSink() {
#ifdef __ANDROID__
  return std::make_shared<spdlog::sinks::android_sink_mt>("carwash");
#else
  return std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
#endif
}

}  // namespace cw
