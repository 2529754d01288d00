#include "engine/platform/paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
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
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg != nullptr && std::filesystem::path(xdg).is_absolute()) {
    return std::filesystem::path(xdg) / "carwash";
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

void SetDataDirOverride(const std::filesystem::path& dir) {
  if (dir.empty()) {
    Override().clear();
    return;
  }
  std::error_code ec;
  std::filesystem::path absolute = std::filesystem::absolute(dir, ec);
  Override() = ec ? dir : absolute;
}

std::filesystem::path UserDataDir() {
  std::filesystem::path dir = ResolveDataDir();
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    Log::Error("Platform: cannot create user data directory \"" + dir.string() +
               "\": " + ec.message());
  }
  return dir;
}

std::filesystem::path SettingsFilePath() { return UserDataDir() / "settings.db"; }

}  // namespace cw
