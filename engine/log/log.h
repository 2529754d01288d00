#pragma once
// The game's three-level debug log (plain, warning, error) on spdlog.
//
// Every line goes to the console sink; tests attach a LogCapture to read the lines back. Lines are
// plain text: no level prefix is part of the captured text, the level is kept beside it.

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace spdlog::sinks {
class sink;
}

namespace cw {

enum class LogLevel { kInfo, kWarning, kError };

struct LogLine {
  LogLevel level;
  std::string text;
};

// `text` with control characters written as escapes ("\n", "\x1b"); every log line goes through it.
std::string EscapeControls(std::string_view text);
// True when `text` holds a control character (an id or a name that would forge a line).
bool HasControls(std::string_view text);

namespace Log {
// Plain line (the game's "debug log").
void Info(std::string_view text);
void Warning(std::string_view text);
void Error(std::string_view text);
// An error line for a fault that would come again and again (the same file met by the read-ahead
// and the load, a log file that cannot be written at every event): written once per run, each
// repeat of the same text counted, not written; ReportRepeats gives the counts.
void ErrorOnce(std::string_view text);
// Forgets the error lines seen (a new run); ReportRepeats first writes one plain line per error
// text that came again, with how many more times.
void ResetRepeats();
void ReportRepeats();
// How many more times than once `text` came as an error line since the last reset.
size_t RepeatsOf(std::string_view text);
// Turns console output on or off (tests and benchmarks keep it quiet); capture is unaffected.
void SetConsoleEnabled(bool enabled);
// Where console lines go; the platform layer installs the system's (Android's log on a phone).
// The default is standard error. nullptr restores it.
void SetConsoleSink(std::shared_ptr<spdlog::sinks::sink> sink);
}  // namespace Log

// Collects every line written while it is alive. Several captures may be alive at once.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogLine> Lines() const;
  // Texts of the lines at `level` (all levels when omitted), in order.
  std::vector<std::string> Texts() const;
  std::vector<std::string> Texts(LogLevel level) const;
  // True when some line at `level` contains `fragment`.
  bool Contains(std::string_view fragment) const;
  bool Contains(LogLevel level, std::string_view fragment) const;
  size_t Count(LogLevel level) const;
  void Clear();

  void Append(LogLevel level, std::string_view text);  // called by the log

 private:
  mutable std::mutex mutex_;
  std::vector<LogLine> lines_;
};

}  // namespace cw
