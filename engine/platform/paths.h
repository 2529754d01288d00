#pragma once
// Where the game keeps the player's files.
//
// Resolution order for UserDataDir():
//   1. the directory set with SetDataDirOverride() (the --data-dir command-line flag);
//   2. SDL_GetPrefPath("", "carwash"): on Linux $XDG_DATA_HOME/carwash when that is an absolute
//      path, else $HOME/.local/share/carwash; an Android app's internal storage; a browser's
//      persistent file system;
//   3. $HOME/.local/share/carwash with the home directory of the user account when HOME is unset.
// The directory is created on first use; failing that logs one error and the path is still
// returned, so the settings store reports its own fallback instead of writing somewhere unexpected.

#include <filesystem>
#include <string>
#include <string_view>

namespace cw {

// Makes UserDataDir() return `dir` (made absolute now, so a later chdir does not move it).
// An empty path removes the override.
void SetDataDirOverride(const std::string& dir);

// The per-user data directory of the game, created on demand.
std::string UserDataDir();

// UserDataDir() / "settings.db".
std::string SettingsFilePath();

// Where the player's photos go, created on demand: the directory set with SetPicturesDirOverride()
// (--pictures-dir); on a phone the app's data folder (nothing else is writable without a
// permission prompt); on the desktop the XDG pictures folder ($XDG_PICTURES_DIR, else its line in
// $XDG_CONFIG_HOME/user-dirs.dirs, else $HOME/Pictures). A folder that cannot be made logs one
// error and is still returned, so the writer reports its own failure.
std::filesystem::path PicturesDir();
// An empty path removes the override.
void SetPicturesDirOverride(const std::filesystem::path& dir);
// The pictures folder a user-dirs.dirs text names ("$HOME/Pictures" with `home` for $HOME); empty
// when it names none, a relative one, or home itself.
std::filesystem::path PicturesDirFromUserDirs(std::string_view text, const std::filesystem::path& home);

}  // namespace cw
