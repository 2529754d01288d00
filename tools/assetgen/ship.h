#pragma once
// The files the game reads as they are (scene files, the materials and check data the scenes name,
// the font): copied into the built assets and listed under "files" in manifest.json, so the game
// finds them through the manifest like the generated art. And the packed archive of a finished asset folder (what an app package carries).

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

namespace cw::assetgen {

// Copies <src>/scenes/*.json to <out>/scenes, every *.mat.json and *.check.json under <src> to the
// same place under <out>, and `font` (when given) to <out>/fonts, rewriting only what changed;
// returns the "files" list for the manifest. Throws std::runtime_error on failure.
nlohmann::json ShipFiles(const std::filesystem::path& src, const std::filesystem::path& out,
                         const std::filesystem::path& font);

// Writes <assets>'s manifest files into one archive at `pak` (rewritten only when it changed).
// Returns the number of entries; throws std::runtime_error when a listed file is missing.
size_t PackAssets(const std::filesystem::path& assets, const std::filesystem::path& pak);

}  // namespace cw::assetgen
