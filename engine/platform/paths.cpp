#include "engine/platform/paths.h"

#include <SDL2/SDL.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/log/log.h"

namespace cw {
namespace {

std::filesystem::path& Override() {
  static std::filesystem::path dir;
  return dir;
}

std::filesystem::path HomeDir() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] != '\0') return home;
  // Services and some CI runners start without HOME; the account database still knows it.
  if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_dir != nullptr) {
    return pw->pw_dir;
  }
  return {};
}

std::filesystem::path ResolveDataDir() {
  if (!Override().empty()) return Override();
  // SDL knows each platform's place (XDG on Linux, the app's internal storage on Android, the
  // persistent file system in a browser) and creates it. An empty or relative XDG_DATA_HOME, which
  // the XDG rules say to ignore, leaves the home rule below.
#if defined(__linux__) && !defined(__ANDROID__)
  // SDL takes any XDG_DATA_HOME, even "" (which would put the folder at "/carwash").
  const char* xdg = std::getenv("XDG_DATA_HOME");
  const bool xdgUsable = xdg == nullptr || std::filesystem::path(xdg).is_absolute();
#else
  const bool xdgUsable = true;
#endif
  if (char* pref = xdgUsable ? SDL_GetPrefPath("", "carwash") : nullptr) {
    std::filesystem::path dir(pref);
    SDL_free(pref);
    if (dir.is_absolute()) return dir.parent_path();  // drop the trailing separator
  }
  std::filesystem::path home = HomeDir();
  if (home.empty()) {
    std::filesystem::path fallback = std::filesystem::temp_directory_path() / "carwash";
    Log::Error("Platform: no home directory found (HOME unset, no account entry); using \"" +
               fallback.string() + "\" for user data");
    return fallback;
  }
  return home / ".local" / "share" / "carwash";
}

}  // namespace

void SetDataDirOverride(const std::string& dir) {
  if (dir.empty()) {
    Override().clear();
    return;
  }
  std::error_code ec;
  std::filesystem::path absolute = std::filesystem::absolute(dir, ec);
  Override() = ec ? std::filesystem::path(dir) : absolute;
}

std::string UserDataDir() {
  std::filesystem::path dir = ResolveDataDir();
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    Log::Error("Platform: cannot create user data directory \"" + dir.string() +
               "\": " + ec.message());
  }
  return dir.string();
}

std::string SettingsFilePath() { return (std::filesystem::path(UserDataDir()) / "settings.db").string(); }

}  // namespace cw
