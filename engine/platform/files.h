#pragma once
// Whole-file reads and writes through SDL's file I/O (SDL_RWops): on Android a relative path reads
// the app package's assets, in a browser the preloaded file system. The rest of the game never
// opens files itself; resources go through resource_reader.h, the player's files through these.
// Failures return false / nullopt and fill `error` with one line's worth of reason; nothing throws.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cw::Files {

// Size caps per kind of file: a scene (or any other file, by default) and a small config.
constexpr uint64_t kMaxFileBytes = 64ull << 20;
constexpr uint64_t kMaxConfigBytes = 1ull << 20;

// Reads a regular file only (a FIFO would block the open for good, a device such as /dev/zero
// would read without end), and only when it has at most `maxBytes`.
std::optional<std::string> Read(const std::string& path, std::string* error = nullptr,
                                uint64_t maxBytes = kMaxFileBytes);
// The same for a file that must lie inside folder `root` (the data folder, an asset folder; the
// file's own folder when empty): a symlink, or a folder on the way, that leads out of it is refused.
std::optional<std::string> ReadInside(const std::string& root, const std::string& path,
                                      std::string* error = nullptr, uint64_t maxBytes = kMaxFileBytes);
// True when `path`, with every symlink followed, is `root` or lies under it (also with `root`'s).
bool Inside(const std::string& root, const std::string& path);
// The same for a file that may hold at most `limit` bytes: a bigger one is refused before any of
// it is read (a picture file handed to a tool, say, whose size nothing has checked yet).
std::optional<std::string> ReadAtMost(const std::string& path, size_t limit, std::string* error);
// Replaces the file's contents (written beside it first, then renamed over it).
bool Write(const std::string& path, std::string_view bytes, std::string* error = nullptr);
bool Append(const std::string& path, std::string_view bytes, std::string* error = nullptr);

// A file written in pieces through a run (a log that grows), kept open between them; closed when
// the object goes. Open creates the file or empties it.
class OutputFile {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();
  bool Open(const std::string& path, std::string* error = nullptr);
  bool open() const { return handle_ != nullptr; }
  // False, with `error` set, when not all of `bytes` reached the file.
  bool Write(std::string_view bytes, std::string* error = nullptr);

 private:
  void* handle_ = nullptr;  // the platform's file handle
};

// The player's own files (data folder, temp folders) on a desktop file system.
bool Exists(const std::string& path);
bool IsDirectory(const std::string& path);
// A regular file (not a folder, FIFO or device, whose open or read could block for good).
bool IsRegularFile(const std::string& path);
// Its size in bytes; nullopt when it is missing or not a regular file.
std::optional<uint64_t> Size(const std::string& path);
bool MakeDirectories(const std::string& path, std::string* error = nullptr);
bool Rename(const std::string& from, const std::string& to, std::string* error = nullptr);
bool Remove(const std::string& path);
void RemoveTree(const std::string& path);
// Every regular file below `dir`, as paths relative to it with '/' separators, sorted.
std::vector<std::string> ListTree(const std::string& dir);
// A new empty folder under the system's temporary folder, named `prefix` plus a random part.
std::string MakeTempDirectory(const std::string& prefix);

// `dir` + '/' + `name`, without doubling the separator.
std::string Join(std::string_view dir, std::string_view name);
// Last path part without its extension ("scenes/start.json" -> "start").
std::string Stem(std::string_view path);
// Made absolute against the current folder (kept as given when that fails).
std::string Absolute(const std::string& path);
bool IsAbsolute(std::string_view path);
// The same file (both exist and name one file).
bool Equivalent(const std::string& a, const std::string& b);


// Makes the data folder's latest writes durable. On a desktop or phone every write already is (a
// no-op); in a browser the data folder lives in memory over the page's persistent storage
// (IndexedDB), and this starts copying it there (one copy at a time; a write during a copy queues
// one more). Called after each write the settings store makes.
void PersistWrites();
// True when every write so far has reached persistent storage (always, off the browser). A failed
// copy logs one error and counts as not persisted until a later copy succeeds.
bool WritesPersisted();

// Hands a file made for the player (a photo) to them where the folder it was written to is out of
// their reach: a browser offers it as a download. Elsewhere it is already in their pictures folder
// and this does nothing.
void OfferToPlayer(const std::string& path);

}  // namespace cw::Files
