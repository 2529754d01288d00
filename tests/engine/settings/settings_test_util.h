#pragma once
// Temp directories and raw file/SQLite access for the settings tests.

#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace cw::testing {

inline std::string ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Runs fixed SQL on a file behind the store's back; returns the first column of every row.
inline std::vector<std::string> RawSql(const std::filesystem::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  std::vector<std::string> rows;
  sqlite3_open(file.c_str(), &db);
  sqlite3_exec(
      db, sql.c_str(),
      [](void* out, int n, char** values, char**) {
        static_cast<std::vector<std::string>*>(out)->emplace_back(n > 0 && values[0] ? values[0]
                                                                                     : "<null>");
        return 0;
      },
      &rows, nullptr);
  sqlite3_close(db);
  return rows;
}

// Rewrites `key` inside the primary-key index of a closed store so the index no longer agrees with
// its table. The pages stay well-formed (quick_check still says "ok"), but a lookup by key misses
// the row and a write adds a second one: the damage that loses writes without an error.
inline bool DamageKeyIndex(const std::filesystem::path& file, const std::string& key) {
  const auto root = RawSql(file, "SELECT rootpage FROM sqlite_master WHERE type = 'index'");
  const auto pageSize = RawSql(file, "PRAGMA page_size");
  if (root.size() != 1 || pageSize.size() != 1 || key.empty()) return false;
  const size_t size = std::stoul(pageSize[0]);
  const size_t begin = (std::stoul(root[0]) - 1) * size;
  std::string bytes = ReadBytes(file);
  if (bytes.size() < begin + size) return false;
  const size_t at = bytes.find(key, begin);
  if (at == std::string::npos || at + key.size() > begin + size) return false;
  bytes[at + key.size() - 1] ^= 0x01;  // "npa" -> "npa" with its last letter changed
  WriteBytes(file, bytes);
  return true;
}

}  // namespace cw::testing
