/*
 * Hands callers the log sink that the platform layer supplies.
 */
#include "engine/platform/log_sink.h"

#include "engine/platform/platform.h"

namespace cw {

std::shared_ptr<spdlog::sinks::sink> SystemLogSink() { return Platform::SystemLogSink(); }

}  // namespace cw
