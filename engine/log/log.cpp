/*
 * Funnels each log call through Write, which escapes the text, may hold back a repeated error,
 * prints to an spdlog logger and hands the line to the registered captures. One process-wide state
 * holds the logger, the capture list and the repeat counts under a single mutex. Each capture
 * guards its own lines with a second mutex, taken after the state's and never before it.
 * ReportRepeats and ResetRepeats both empty the counts, so a report has to come first.
 */
#include "engine/log/log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cstdio>
#include <map>

namespace cw {
namespace {

struct LogState {
  std::mutex mutex;
  std::vector<LogCapture*> captures;
  bool console = true;
  std::shared_ptr<spdlog::logger> logger;
  // Error texts written this run, with the number of repeats held back. Bounded: past the cap a
  // new text is written and not remembered (a flood of distinct lines is not kept in memory).
  std::map<std::string, size_t, std::less<>> seen;
  static constexpr size_t kSeenCap = 4096;

  LogState() { Use(std::make_shared<spdlog::sinks::stderr_color_sink_mt>()); }
  // Callers hold the mutex, except the constructor, so no line is being written through the logger
  // replaced here.
  void Use(std::shared_ptr<spdlog::sinks::sink> sink) {
    logger = std::make_shared<spdlog::logger>("carwash", std::move(sink));
    logger->set_pattern("[%^%l%$] %v");
    logger->set_level(spdlog::level::info);
  }
};

LogState& State() {
  // Built on first use. A capture's constructor calls this, so even a static capture is destroyed
  // before the state it unregisters from.
  static LogState state;
  return state;
}

void Write(LogLevel level, std::string_view raw, bool once = false) {
  // Lines quote data (file contents, ad unit ids); a line break in it must not start a new line.
  const std::string escaped = HasControls(raw) ? EscapeControls(raw) : std::string();
  // Escaping never yields an empty string from text with controls, so empty means that raw needed
  // no change.
  const std::string_view text = escaped.empty() ? raw : std::string_view(escaped);
  LogState& s = State();
  // Held through the console write and the captures, so both see lines in the same order. The
  // mutex is not recursive: a sink that logs through Log would deadlock.
  std::lock_guard lock(s.mutex);
  if (once) {
    if (auto it = s.seen.find(text); it != s.seen.end()) {
      ++it->second;
      return;
    }
    // The count starts at 0 because it holds repeats only: three identical calls write one line
    // and leave 2.
    if (s.seen.size() < LogState::kSeenCap) s.seen.emplace(std::string(text), 0);
  }
  if (s.console) {
    switch (level) {
      case LogLevel::kInfo: s.logger->info(text); break;
      case LogLevel::kWarning: s.logger->warn(text); break;
      case LogLevel::kError: s.logger->error(text); break;
    }
  }
  for (LogCapture* c : s.captures) c->Append(level, text);
}

}  // namespace

// The unsigned cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative and
// pass as controls.
bool HasControls(std::string_view text) {
  for (const char c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return true;
  return false;
}

std::string EscapeControls(std::string_view text) {
  // Backslashes already in the text are not doubled, so escaping a second time changes nothing.
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else if (c == '\t') out += "\\t";
    else if (u < 0x20 || u == 0x7f) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", u);
      out += buf;
    } else {
      out += c;
    }
  }
  return out;
}

namespace Log {
void Info(std::string_view text) { Write(LogLevel::kInfo, text); }
void Warning(std::string_view text) { Write(LogLevel::kWarning, text); }
void Error(std::string_view text) { Write(LogLevel::kError, text); }
void ErrorOnce(std::string_view text) { Write(LogLevel::kError, text, /*once=*/true); }
void ResetRepeats() {
  std::lock_guard lock(State().mutex);
  State().seen.clear();
}
void ReportRepeats() {
  std::vector<std::pair<std::string, size_t>> repeats;
  {
    // Copied out in its own scope because Write locks the same mutex.
    std::lock_guard lock(State().mutex);
    for (const auto& [text, n] : State().seen)
      if (n > 0) repeats.emplace_back(text, n);
    State().seen.clear();
  }
  for (const auto& [text, n] : repeats)
    Write(LogLevel::kInfo, "the error line \"" + text + "\" came " + std::to_string(n) + " more time" +
                               (n == 1 ? "" : "s"));
}
// 0 means either never seen or written once without a repeat.
size_t RepeatsOf(std::string_view text) {
  std::lock_guard lock(State().mutex);
  const auto it = State().seen.find(text);
  return it == State().seen.end() ? 0 : it->second;
}
void SetConsoleEnabled(bool enabled) {
  std::lock_guard lock(State().mutex);
  State().console = enabled;
}
void SetConsoleSink(std::shared_ptr<spdlog::sinks::sink> sink) {
  std::lock_guard lock(State().mutex);
  State().Use(sink ? std::move(sink) : std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
}
}  // namespace Log

LogCapture::LogCapture() {
  std::lock_guard lock(State().mutex);
  State().captures.push_back(this);
}

LogCapture::~LogCapture() {
  // Waits for a Write in progress, so no line is appended to a capture once its destructor goes on
  // to free the lines.
  std::lock_guard lock(State().mutex);
  auto& v = State().captures;
  v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

void LogCapture::Append(LogLevel level, std::string_view text) {
  std::lock_guard lock(mutex_);
  // Copies the text, since the view may point into a string local to Write.
  lines_.push_back({level, std::string(text)});
}

std::vector<LogLine> LogCapture::Lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

std::vector<std::string> LogCapture::Texts() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  for (const auto& l : lines_) out.push_back(l.text);
  return out;
}

std::vector<std::string> LogCapture::Texts(LogLevel level) const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  for (const auto& l : lines_)
    if (l.level == level) out.push_back(l.text);
  return out;
}

// Matches the escaped text, so a fragment holding a real line break finds nothing.
bool LogCapture::Contains(std::string_view fragment) const {
  std::lock_guard lock(mutex_);
  return std::any_of(lines_.begin(), lines_.end(),
                     [&](const LogLine& l) { return l.text.find(fragment) != std::string::npos; });
}

bool LogCapture::Contains(LogLevel level, std::string_view fragment) const {
  std::lock_guard lock(mutex_);
  return std::any_of(lines_.begin(), lines_.end(), [&](const LogLine& l) {
    return l.level == level && l.text.find(fragment) != std::string::npos;
  });
}

size_t LogCapture::Count(LogLevel level) const {
  std::lock_guard lock(mutex_);
  return static_cast<size_t>(std::count_if(lines_.begin(), lines_.end(),
                                           [&](const LogLine& l) { return l.level == level; }));
}

void LogCapture::Clear() {
  // Repeat counts stay: an error already seen by ErrorOnce is still held back after this.
  std::lock_guard lock(mutex_);
  lines_.clear();
}

}  // namespace cw
