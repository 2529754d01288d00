/*
 * Gathers one tab-separated line per frame in memory and writes the text out in blocks, with the
 * destructor sending what is left. Until Open succeeds, Record returns at once.
 */
#include "app/frame_log.h"

#include <cstdio>

#include "engine/log/log.h"

FrameLog::~FrameLog() { Flush(); }

bool FrameLog::Open(const std::string& path, std::string& error) {
  std::string why;
  if (!file_.Open(path, &why)) {
    error = "cannot write the frame log \"" + path + "\": " + why;
    return false;
  }
  path_ = path;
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
  if (!file_.open()) return;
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
  // Flushing at 60 KiB leaves 4 KiB of the reserved 64 for the line that crosses the mark.
  if (buffer_.size() > 60 * 1024) Flush();
}

void FrameLog::Flush() {
  if (!file_.open() || buffer_.empty()) return;
  if (std::string why; !file_.Write(buffer_, &why) && !failed_) {
    failed_ = true;  // one line, not one per block
    cw::Log::Error("carwash: cannot write the frame log \"" + path_ + "\": " + why);
  }
  // Cleared even after a failed write, so the buffer cannot keep growing; that block is lost.
  buffer_.clear();
}
