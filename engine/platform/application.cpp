#include "engine/platform/application.h"

#include <SDL2/SDL.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <atomic>
#include <optional>

#include "engine/log/log.h"
#include "engine/platform/process_state.h"

namespace cw::Application {
namespace {

#ifdef CW_DEVELOPMENT_BUILD
constexpr bool kBuildIsDevelopment = true;
#else
constexpr bool kBuildIsDevelopment = false;
#endif

// SDL hands the link to the platform's opener (xdg-open on Linux, an intent on Android, a new tab in
// a browser) as one argument, without a shell.
bool SystemOpenUrl(const std::string& url) {
  if (SDL_OpenURL(url.c_str()) != 0) {
    Log::Error("Application: cannot open URL \"" + url + "\": " + SDL_GetError());
    return false;
  }
  return true;
}

// The run's quit flag (set from any thread), build kind and link opener.
struct App {
  std::optional<bool> developmentOverride;
  std::atomic<bool> quit{false};
  UrlOpener opener = SystemOpenUrl;
};
App& A() { return ProcessState::Get<App>("Application"); }

UrlOpener& Opener() { return A().opener; }

bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHex(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (Lower(text[i]) != prefix[i]) return false;
  }
  return true;
}

// Host part of an authority "[userinfo@]host[:port]": a registered name (letters, digits, '-', '.',
// '_', '~', percent escapes) or a bracketed IPv6 literal. Returns an empty string when it is fine.
std::string CheckAuthority(std::string_view authority) {
  if (size_t at = authority.rfind('@'); at != std::string_view::npos) {
    authority.remove_prefix(at + 1);
  }
  std::string_view host = authority;
  std::string_view port;
  if (!host.empty() && host.front() == '[') {
    size_t close = host.find(']');
    if (close == std::string_view::npos) return "unclosed '[' in host";
    for (char c : host.substr(1, close - 1)) {
      if (!IsHex(c) && c != ':' && c != '.') return "bad character in IPv6 host";
    }
    if (close == 1) return "no host";
    std::string_view rest = host.substr(close + 1);
    if (!rest.empty() && rest.front() != ':') return "bad text after IPv6 host";
    if (!rest.empty()) port = rest.substr(1);
  } else {
    if (size_t colon = host.find(':'); colon != std::string_view::npos) {
      port = host.substr(colon + 1);
      host = host.substr(0, colon);
    }
    if (host.empty()) return "no host";
    for (char c : host) {
      if (!IsAlpha(c) && !IsDigit(c) && c != '-' && c != '.' && c != '_' && c != '~' && c != '%') {
        return "bad character in host";
      }
    }
  }
  for (char c : port) {
    if (!IsDigit(c)) return "bad port";
  }
  return {};
}

// Empty when `url` may be opened, else the reason for refusing it.
std::string CheckUrl(std::string_view url) {
  if (url.empty()) return "empty URL";
  for (char c : url) {
    auto b = static_cast<unsigned char>(c);
    if (b <= 0x20 || b == 0x7F) return "whitespace or control character";
    if (b >= 0x80) return "non-ASCII byte (percent-encode it)";
  }
  std::string_view rest;
  if (StartsWithNoCase(url, "http://")) {
    rest = url.substr(7);
  } else if (StartsWithNoCase(url, "https://")) {
    rest = url.substr(8);
  } else {
    return "only http:// and https:// links are opened";
  }
  return CheckAuthority(rest.substr(0, rest.find_first_of("/?#")));
}

}  // namespace

bool isDevelopmentBuild() { return A().developmentOverride.value_or(kBuildIsDevelopment); }
void SetDevelopmentBuild(bool development) { A().developmentOverride = development; }
void ResetDevelopmentBuild() { A().developmentOverride.reset(); }

void Quit() { A().quit.store(true); }
bool quitRequested() { return A().quit.load(); }
void ResetQuit() { A().quit.store(false); }

bool OpenURL(std::string_view url) {
  if (std::string reason = CheckUrl(url); !reason.empty()) {
    // The refused text may hold control bytes; show it escaped so the log line stays one line.
    std::string shown;
    for (char c : url) {
      auto b = static_cast<unsigned char>(c);
      if (b < 0x20 || b >= 0x7F) {
        static const char* kHex = "0123456789ABCDEF";
        shown += "\\x";
        shown += kHex[b >> 4];
        shown += kHex[b & 0xF];
      } else {
        shown += c;
      }
    }
    Log::Error("Application: refused to open URL \"" + shown + "\": " + reason);
    return false;
  }
  std::string link(url);
  return Opener() ? Opener()(link) : SystemOpenUrl(link);
}

void SetUrlOpener(UrlOpener opener) {
  Opener() = opener ? std::move(opener) : UrlOpener(SystemOpenUrl);
}

void ReturnBigFreesToTheSystem() {
#if defined(__GLIBC__)
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
}

}  // namespace cw::Application
