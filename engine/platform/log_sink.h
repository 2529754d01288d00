#pragma once
// The system's place for log lines: Android's log (logcat, tag "carwash") on a phone, standard
// error elsewhere (a browser shows it in the console).

#include <memory>

namespace spdlog::sinks {
class sink;
}

namespace cw {

std::shared_ptr<spdlog::sinks::sink> SystemLogSink();

}  // namespace cw
