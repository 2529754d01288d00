#pragma once
// Where the asset tests find the generated assets and their sources, and a JSON reader that allows
// the comments the art data carries.

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace asset_files {

inline const std::filesystem::path kAssets = std::filesystem::path(CW_BINARY_DIR) / "assets";
inline const std::filesystem::path kSource = std::filesystem::path(CW_SOURCE_DIR) / "assets";

inline nlohmann::json ReadJson(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return nlohmann::json::parse(ss.str(), nullptr, true, true);
}

}  // namespace asset_files
