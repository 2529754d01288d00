#include "engine/platform/paths.h"

#include <SDL2/SDL.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>

#include "engine/log/log.h"
#include "engine/platform/files.h"
#include "engine/platform/platform.h"
#include "engine/platform/process_state.h"

namespace cw {
namespace {

// The --data-dir and --pictures-dir folders, when given.
struct Overrides {
  std::filesystem::path data, pictures;
};
Overrides& O() { return ProcessState::Get<Overrides>("Paths"); }
std::filesystem::path& Override() { return O().data; }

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
  if (char* pref = Platform::PrefPathUsable() ? SDL_GetPrefPath("", "carwash") : nullptr) {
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

std::filesystem::path& PicturesOverride() { return O().pictures; }

// "$HOME/Pictures" as user-dirs.dirs writes it: a quoted value with $HOME as its only variable.
std::filesystem::path FromUserDirs(const std::filesystem::path& home) {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  std::filesystem::path file = config != nullptr && std::filesystem::path(config).is_absolute()
                                   ? std::filesystem::path(config) / "user-dirs.dirs"
                                   : home / ".config" / "user-dirs.dirs";
  // A regular file of a config's size only (a FIFO there would hang the start).
  const auto text = Files::Read(file.string(), nullptr, Files::kMaxConfigBytes);
  return PicturesDirFromUserDirs(text ? *text : std::string(), home);
}
}  // namespace

std::filesystem::path PicturesDirFromUserDirs(std::string_view text, const std::filesystem::path& home) {
  std::istringstream in{std::string(text)};
  std::string line;
  while (std::getline(in, line)) {
    constexpr std::string_view kKey = "XDG_PICTURES_DIR=\"";
    if (line.rfind(kKey, 0) != 0) continue;
    const size_t end = line.find('"', kKey.size());
    if (end == std::string::npos) return {};
    std::string value = line.substr(kKey.size(), end - kKey.size());
    if (value.rfind("$HOME", 0) == 0) value = home.string() + value.substr(5);
    auto plain = [](std::filesystem::path p) {
      p = p.lexically_normal();
      return p.has_filename() ? p : p.parent_path();
    };
    std::filesystem::path dir = plain(value);
    // xdg-user-dirs sets a disabled folder to $HOME itself; photos never land loose in home.
    if (!dir.is_absolute() || dir == plain(home)) return {};
    return dir;
  }
  return {};
}

namespace {
std::filesystem::path ResolvePicturesDir() {
  if (!PicturesOverride().empty()) return PicturesOverride();
  if (Platform::PicturesInDataDir()) return ResolveDataDir() / "Pictures";
  if (const char* xdg = std::getenv("XDG_PICTURES_DIR");
      xdg != nullptr && std::filesystem::path(xdg).is_absolute())
    return xdg;
  const std::filesystem::path home = HomeDir();
  if (home.empty()) return ResolveDataDir() / "Pictures";
  if (std::filesystem::path dir = FromUserDirs(home); !dir.empty()) return dir;
  return home / "Pictures";
}

}  // namespace

void SetPicturesDirOverride(const std::filesystem::path& dir) {
  std::error_code ec;
  std::filesystem::path absolute = dir.empty() ? dir : std::filesystem::absolute(dir, ec);
  PicturesOverride() = ec ? dir : absolute;
}

std::filesystem::path PicturesDir() {
  std::filesystem::path dir = ResolvePicturesDir();
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec)
    Log::Error("Platform: cannot create the pictures directory \"" + dir.string() +
               "\": " + ec.message());
  return dir;
}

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
