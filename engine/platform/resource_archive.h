#pragma once
// The packed resource archive, one file holding every resource of a build (what an app package or a
// browser's preloaded file system carries). Layout, all integers little-endian:
//
//   "CWPAK1\n\0"                    8 bytes
//   index size N                    uint32
//   index                           N bytes of JSON: [{"name": "...", "offset": o, "size": s}, ...]
//   data                            the entries' bytes; offsets count from the start of the file
//
// Header-only and free of SDL so the asset build (a host tool) writes archives with the same code
// the game reads them with (resource_reader.h).

#include <algorithm>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace cw::archive {

inline constexpr char kMagic[8] = {'C', 'W', 'P', 'A', 'K', '1', '\n', '\0'};
inline constexpr size_t kHeaderSize = sizeof(kMagic) + 4;
// Far above the few kilobytes a build's index takes; a header claiming more is damage, and would
// otherwise have the reader allocate whatever it says.
inline constexpr uint32_t kMaxIndexBytes = 16u << 20;

// Empty when `name` may name a resource: relative to the asset root, '/' separators, no empty
// part and no "..". Else why not. Archives, manifests and every lookup use this one rule, so
// nothing in an index can reach a file outside the assets.
inline std::string NameProblem(std::string_view name) {
  if (name.empty()) return "empty name";
  if (name.front() == '/' || name.find('\\') != std::string_view::npos ||
      (name.size() > 1 && name[1] == ':'))
    return "not relative to the asset root";
  for (const char c : name)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return "a control character in the name";
  for (size_t start = 0; start <= name.size();) {
    size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    const std::string_view part = name.substr(start, end - start);
    if (part.empty()) return "empty part";
    if (part == "..") return "\"..\" leaves the asset root";
    start = end + 1;
  }
  return {};
}

struct Entry {
  std::string name;
  uint64_t offset = 0;
  uint64_t size = 0;
};

// The files an asset folder's manifest.json lists: "manifest.json" itself and the "file" of every
// entry of each list in it ("images", "sounds", "check_data", "files"...), sorted, no repeats.
inline std::vector<std::string> ManifestFiles(const nlohmann::json& manifest) {
  std::vector<std::string> out{"manifest.json"};
  if (manifest.is_object())
    for (const auto& [key, list] : manifest.items()) {
      if (!list.is_array()) continue;
      for (const auto& item : list)
        if (item.is_object() && item.contains("file") && item["file"].is_string())
          out.push_back(item["file"].get<std::string>());
    }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

// The archive's bytes for `files` (name, contents), in the order given.
inline std::string Pack(const std::vector<std::pair<std::string, std::string>>& files) {
  // Offsets depend on the index length, which depends on the offsets' digits: settle it by
  // iterating until the index stops growing (two rounds in practice).
  std::string index;
  for (size_t guess = 0;;) {
    nlohmann::json list = nlohmann::json::array();
    uint64_t at = kHeaderSize + guess;
    for (const auto& [name, bytes] : files) {
      list.push_back({{"name", name}, {"offset", at}, {"size", bytes.size()}});
      at += bytes.size();
    }
    index = list.dump();
    if (index.size() == guess) break;
    guess = index.size();
  }
  std::string out(kMagic, sizeof(kMagic));
  const auto n = static_cast<uint32_t>(index.size());
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((n >> (8 * i)) & 0xFF));
  out += index;
  for (const auto& f : files) out += f.second;
  return out;
}

// Reads the header and index from the first bytes of an archive whose total size is `fileSize`.
// `header` must hold kHeaderSize bytes; `index` the N bytes that follow. Empty `error` on success.
inline uint32_t IndexSize(const std::string& header, std::string& error) {
  if (header.size() < kHeaderSize ||
      header.compare(0, sizeof(kMagic), kMagic, sizeof(kMagic)) != 0) {
    error = "not a resource archive (bad header)";
    return 0;
  }
  uint32_t n = 0;
  for (int i = 0; i < 4; ++i)
    n |= static_cast<uint32_t>(static_cast<unsigned char>(header[sizeof(kMagic) + i])) << (8 * i);
  if (n > kMaxIndexBytes) {
    error = "an index of " + std::to_string(n) + " bytes, more than the " +
            std::to_string(kMaxIndexBytes) + " allowed";
    return 0;
  }
  return n;
}

inline std::vector<Entry> ParseIndex(const std::string& index, uint64_t fileSize,
                                     std::string& error) {
  std::vector<Entry> entries;
  nlohmann::json list = nlohmann::json::parse(index, nullptr, /*allow_exceptions=*/false);
  if (!list.is_array()) {
    error = "the archive's index is not a JSON list of entries";
    return {};
  }
  std::set<std::string, std::less<>> seen;
  for (size_t i = 0; i < list.size(); ++i) {
    const auto& e = list[i];
    const std::string where = "index entry " + std::to_string(i);
    if (!e.is_object() || !e.contains("name") || !e["name"].is_string() || !e.contains("offset") ||
        !e["offset"].is_number_unsigned() || !e.contains("size") ||
        !e["size"].is_number_unsigned()) {
      error = where + " lacks its name, offset or size";
      return {};
    }
    Entry entry{e["name"].get<std::string>(), e["offset"].get<uint64_t>(),
                e["size"].get<uint64_t>()};
    if (const std::string why = NameProblem(entry.name); !why.empty()) {
      error = where + " has a bad name (" + why + ")";
      return {};
    }
    if (!seen.insert(entry.name).second) {
      error = where + ": \"" + entry.name + "\" is in the index twice";
      return {};
    }
    if (entry.offset > fileSize || entry.size > fileSize - entry.offset) {
      error = where + " (\"" + entry.name + "\") reaches past the end of the archive";
      return {};
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

}  // namespace cw::archive
