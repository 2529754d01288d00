/*
 * Collects tab-separated lines in memory and writes them out in blocks. Until Open() has
 * succeeded, recording and flushing do nothing.
 */
#include "app/frame_log.h"

#include <cstdio>

#include "engine/log/log.h"

// The flush must come before the close, or the lines still in the buffer would be lost.
FrameLog::~FrameLog() {
  Flush();
  if (file_) SDL_RWclose(file_);
}

bool FrameLog::Open(const std::string& path, std::string& error) {
  file_ = SDL_RWFromFile(path.c_str(), "wb");
  if (!file_) {
    error = "cannot write the frame log \"" + path + "\": " + SDL_GetError();
    return false;
  }
  path_ = path;
  // Record() flushes past 60 KB, so the 4 KB above that hold the line that crosses the mark
  // without a reallocation.
  buffer_.reserve(64 * 1024);
  return true;
}

namespace {
// A tab or line break in a name would break the columns.
void AppendField(std::string& out, std::string_view text) {
  for (char c : text) out += (c == '\t' || c == '\n' || c == '\r') ? ' ' : c;
}
}  // namespace

void FrameLog::Record(long frame, std::string_view scene, double milliseconds,
                      std::string_view step) {
  if (!file_) return;
  char ms[32];
  std::snprintf(ms, sizeof ms, "\t%.3f", milliseconds);
  buffer_ += std::to_string(frame);
  buffer_ += '\t';
  AppendField(buffer_, scene);
  buffer_ += ms;
  if (!step.empty()) {
    buffer_ += '\t';
    AppendField(buffer_, step);
  }
  buffer_ += '\n';
  if (buffer_.size() > 60 * 1024) Flush();
}

void FrameLog::Flush() {
  if (!file_ || buffer_.empty()) return;
  if (SDL_RWwrite(file_, buffer_.data(), 1, buffer_.size()) != buffer_.size() && !failed_) {
    failed_ = true;  // one line, not one per block
    cw::Log::Error("carwash: cannot write the frame log \"" + path_ + "\": " + SDL_GetError());
  }
  // Cleared after a failed write too: that block is lost, but the buffer cannot grow without
  // bound.
  buffer_.clear();
}
