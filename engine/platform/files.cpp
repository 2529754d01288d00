/*
 * Reads, writes and inspects files, turning failures into a false, empty or nullopt result, mostly
 * with a reason in the caller's error string. Reading wraps a checked descriptor or an SDL handle
 * and enforces a size cap; the confined variant first resolves symlinks, then hands over to the
 * plain read. Whole-file writes go to a side file that is renamed into place, while appends and
 * the piecewise writer touch their target directly. Queries and folder work use std::filesystem
 * with error codes, and persistence calls are passed to the platform layer.
 */
#include "engine/platform/files.h"

#include <SDL2/SDL.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>

#include "engine/platform/platform.h"

namespace cw::Files {
namespace fs = std::filesystem;

// Two routes lead to one SDL handle: a descriptor checked with fstat, or SDL's own open for a
// relative path the file system does not have. From there both share the same capped read loop.
std::optional<std::string> Read(const std::string& path, std::string* error, uint64_t maxBytes) {
  auto fail = [&](std::string why) -> std::optional<std::string> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  const std::string cap = std::to_string(maxBytes);
  SDL_RWops* rw = nullptr;
  // Opened without waiting (a FIFO's open would wait for a writer), then looked at through the
  // handle itself, so what is read is what was checked.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd >= 0) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      ::close(fd);
      return fail("not a regular file");
    }
    // A file of exactly maxBytes passes: with a cap of 1048576, that size is read and 1048577 is
    // refused.
    if (static_cast<uint64_t>(st.st_size) > maxBytes) {
      ::close(fd);
      return fail("larger than " + cap + " bytes (" + std::to_string(st.st_size) + ")");
    }
    // Non-blocking mode was wanted only for the open, so it is cleared before the actual reads.
    if (const int flags = ::fcntl(fd, F_GETFL); flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    // Ownership moves up a step each time: once fdopen succeeds, closing fp closes fd, and once
    // SDL wraps fp, SDL_RWclose closes both. Each failure path therefore closes only the outermost
    // owner so far.
    FILE* fp = ::fdopen(fd, "rb");
    if (!fp) {
      ::close(fd);
      return fail(std::strerror(errno));
    }
    rw = SDL_RWFromFP(fp, SDL_TRUE);
    if (!rw) {
      std::fclose(fp);
      return fail(SDL_GetError());
    }
  } else if (errno == ENOENT && !IsAbsolute(path)) {
    // Not on the file system: on Android a relative path names an asset of the app package.
    rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw) return fail(SDL_GetError());
  } else {
    return fail(std::strerror(errno));
  }
  std::string bytes;
  const Sint64 size = SDL_RWsize(rw);
  // The asset route has had no size check yet. A negative size means unknown and is left to the
  // loop's running cap.
  if (size > 0 && static_cast<uint64_t>(size) > maxBytes) {
    SDL_RWclose(rw);
    return fail("larger than " + cap + " bytes (" + std::to_string(size) + ")");
  }
  if (size > 0) bytes.reserve(static_cast<size_t>(size));
  char buffer[64 * 1024];
  // The cap is checked after each chunk, so memory use passes maxBytes by at most one 64 KiB
  // buffer.
  for (;;) {
    const size_t got = SDL_RWread(rw, buffer, 1, sizeof(buffer));
    if (got == 0) break;
    bytes.append(buffer, got);
    if (bytes.size() > maxBytes) {  // it grew while being read
      SDL_RWclose(rw);
      return fail("larger than " + cap + " bytes");
    }
  }
  SDL_RWclose(rw);
  // When the size was known, the byte count must match it exactly, so a file that grew but stayed
  // under the cap fails here too.
  if (size >= 0 && bytes.size() != static_cast<size_t>(size))
    return fail("short read (" + std::to_string(bytes.size()) + " of " + std::to_string(size) + " bytes)");
  return bytes;
}

// Compares whole path components, not text: with root /data, /data/a.json is inside but
// /database/a.json is not. weakly_canonical resolves the part that exists, so path itself need not
// exist yet.
bool Inside(const std::string& root, const std::string& path) {
  std::error_code ec;
  const fs::path base = fs::weakly_canonical(fs::absolute(root, ec), ec);
  if (ec) return false;
  const fs::path real = fs::weakly_canonical(fs::absolute(path, ec), ec);
  if (ec) return false;
  auto b = base.begin(), r = real.begin();
  for (; b != base.end(); ++b, ++r) {
    // "/data/" iterates as "/", "data" and an empty last part; that empty part has no counterpart
    // in path and must not count as a mismatch.
    if (b->empty() && std::next(b) == base.end()) break;  // a trailing separator
    if (r == real.end() || *b != *r) return false;
  }
  return true;
}

std::optional<std::string> ReadInside(const std::string& root, const std::string& path, std::string* error,
                                      uint64_t maxBytes) {
  // Only where the file system knows the path; an app package's assets have no symlinks.
  std::error_code ec;
  // With no root, "scenes/start.json" is held to "scenes"; a bare "start.json" has an empty
  // parent, which becomes "." below.
  const std::string folder = root.empty() ? fs::path(path).parent_path().string() : root;
  // symlink_status does not follow the last link, so even a dangling symlink counts as present and
  // gets checked.
  if (fs::exists(fs::symlink_status(path, ec)) && !Inside(folder.empty() ? "." : folder, path)) {
    if (error) *error = "a symlink that leads out of " + (folder.empty() ? std::string(".") : folder);
    return std::nullopt;
  }
  return Read(path, error, maxBytes);
}

// Needs the size up front and refuses a file whose size is unknown, whereas Read carries on and
// counts as it goes.
std::optional<std::string> ReadAtMost(const std::string& path, size_t limit, std::string* error) {
  SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
  if (!rw) {
    if (error) *error = std::string("cannot be read: ") + SDL_GetError();
    return std::nullopt;
  }
  const Sint64 size = SDL_RWsize(rw);
  if (size < 0 || static_cast<uint64_t>(size) > limit) {
    SDL_RWclose(rw);
    if (error)
      *error = size < 0 ? "its size cannot be read"
                        : "is " + std::to_string(size) + " bytes, more than the " +
                              std::to_string(limit) + " allowed";
    return std::nullopt;
  }
  std::string bytes(static_cast<size_t>(size), '\0');
  const size_t got = size == 0 ? 0 : SDL_RWread(rw, bytes.data(), 1, bytes.size());
  SDL_RWclose(rw);
  if (got != bytes.size()) {
    if (error) *error = "cannot be read to its end";
    return std::nullopt;
  }
  return bytes;
}

namespace {
// Shared by Write and Append, which differ only in the mode. The close result counts as well,
// because buffered bytes may reach the file only then.
bool WriteMode(const std::string& path, std::string_view bytes, const char* mode,
               std::string* error) {
  SDL_RWops* rw = SDL_RWFromFile(path.c_str(), mode);
  if (!rw) {
    if (error) *error = SDL_GetError();
    return false;
  }
  const size_t put = bytes.empty() ? 0 : SDL_RWwrite(rw, bytes.data(), 1, bytes.size());
  const bool closed = SDL_RWclose(rw) == 0;
  if (put != bytes.size() || !closed) {
    if (error) *error = std::string("write failed: ") + SDL_GetError();
    return false;
  }
  return true;
}
}  // namespace

// For "settings.db" the bytes go to "settings.db.new" first, so a failed write leaves the old
// contents in place. The side file sits in the same folder because a rename cannot cross file
// systems.
bool Write(const std::string& path, std::string_view bytes, std::string* error) {
  const std::string side = path + ".new";
  if (!WriteMode(side, bytes, "wb", error)) return false;
  if (!Rename(side, path, error)) {
    Remove(side);
    return false;
  }
  return true;
}

bool Append(const std::string& path, std::string_view bytes, std::string* error) {
  return WriteMode(path, bytes, "ab", error);
}

OutputFile::~OutputFile() {
  if (handle_) SDL_RWclose(static_cast<SDL_RWops*>(handle_));
}

// Reopening closes the earlier handle first, so one object can move on to another file without
// leaking it.
bool OutputFile::Open(const std::string& path, std::string* error) {
  if (handle_) SDL_RWclose(static_cast<SDL_RWops*>(handle_));
  handle_ = SDL_RWFromFile(path.c_str(), "wb");
  if (!handle_ && error) *error = SDL_GetError();
  return handle_ != nullptr;
}

bool OutputFile::Write(std::string_view bytes, std::string* error) {
  if (!handle_) {
    if (error) *error = "not open";
    return false;
  }
  // Nothing to write is a success, but only on an open file, as the handle check comes first.
  if (bytes.empty()) return true;
  if (SDL_RWwrite(static_cast<SDL_RWops*>(handle_), bytes.data(), 1, bytes.size()) == bytes.size())
    return true;
  if (error) *error = SDL_GetError();
  return false;
}

// Looks at the link itself, so a dangling symlink exists here, while IsDirectory and IsRegularFile
// follow links and answer false for it.
bool Exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

bool IsDirectory(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

bool IsRegularFile(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

std::optional<uint64_t> Size(const std::string& path) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return std::nullopt;
  const auto size = fs::file_size(path, ec);
  if (ec) return std::nullopt;
  return static_cast<uint64_t>(size);
}

bool MakeDirectories(const std::string& path, std::string* error) {
  std::error_code ec;
  fs::create_directories(path, ec);
  // An error matters only if no folder stands at path afterwards.
  if (ec && !fs::is_directory(path)) {
    if (error) *error = ec.message();
    return false;
  }
  return true;
}

// On POSIX an existing file at the target is replaced in one step, which Write relies on.
bool Rename(const std::string& from, const std::string& to, std::string* error) {
  std::error_code ec;
  fs::rename(from, to, ec);
  if (ec && error) *error = ec.message();
  return !ec;
}

// False covers both a failed removal and a path that was not there.
bool Remove(const std::string& path) {
  std::error_code ec;
  return fs::remove(path, ec);
}

void RemoveTree(const std::string& path) {
  std::error_code ec;
  fs::remove_all(path, ec);
}

std::vector<std::string> ListTree(const std::string& dir) {
  std::vector<std::string> out;
  std::error_code ec;
  // Unreadable folders are skipped and symlinked folders are not entered. A failed step ends the
  // walk, keeping what was found so far.
  for (fs::recursive_directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec),
       end;
       !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file(ec)) out.push_back(fs::relative(it->path(), dir, ec).generic_string());
  }
  // Directory order is unspecified, so sorting makes the result repeatable.
  std::sort(out.begin(), out.end());
  return out;
}

std::string MakeTempDirectory(const std::string& prefix) {
  std::random_device rd;
  std::error_code ec;
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path dir = fs::temp_directory_path(ec) / (prefix + std::to_string(rd()));
    // create_directory returns false for a name already taken, so a clash draws a new number;
    // after 100 failed tries the result is an empty string.
    if (fs::create_directory(dir, ec)) return dir.string();
  }
  return {};
}

// "a" and "a/" joined with "b" both give "a/b". An empty dir returns the name alone, since adding
// a separator would make it absolute.
std::string Join(std::string_view dir, std::string_view name) {
  if (dir.empty()) return std::string(name);
  std::string out(dir);
  if (out.back() != '/') out += '/';
  out += name;
  return out;
}

std::string Stem(std::string_view path) { return fs::path(path).stem().string(); }

std::string Absolute(const std::string& path) {
  std::error_code ec;
  fs::path abs = fs::absolute(path, ec);
  return ec ? path : abs.string();
}

bool IsAbsolute(std::string_view path) { return fs::path(path).is_absolute(); }

bool Equivalent(const std::string& a, const std::string& b) {
  std::error_code ec;
  return fs::equivalent(a, b, ec);
}

void PersistWrites() { Platform::PersistWrites(); }

bool WritesPersisted() { return Platform::WritesPersisted(); }

void OfferToPlayer(const std::string& path) { Platform::OfferToPlayer(path); }

}  // namespace cw::Files
