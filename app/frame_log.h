#pragma once
// --frame-log PATH: one line per frame, "frame<TAB>scene<TAB>milliseconds", the wall time the
// frame took (update and render; in a window also the present). The automatic play-through adds a
// fourth column, its step ("washing: tool 2" is the shower), so a benchmark can pick the frames of
// one stage. Lines are buffered and written in blocks: the record costs next to nothing.

#include <string>
#include <string_view>

#include "engine/platform/files.h"

class FrameLog {
 public:
  FrameLog() = default;
  FrameLog(const FrameLog&) = delete;
  FrameLog& operator=(const FrameLog&) = delete;
  ~FrameLog();

  // Creates (or truncates) the file; false with `error` set when it cannot be written.
  bool Open(const std::string& path, std::string& error);
  bool open() const { return file_.open(); }
  void Record(long frame, std::string_view scene, double milliseconds,
              std::string_view step = {});

 private:
  void Flush();
  cw::Files::OutputFile file_;
  std::string path_, buffer_;
  bool failed_ = false;
};
