/*
 * Copies source files the game reads unchanged into the output folder, and separately packs a
 * finished asset folder into one archive. Both routes load whole files into memory and write
 * through one helper, which leaves identical files alone. ShipFiles only returns its list, while
 * PackAssets reads manifest.json, so the manifest and the files it names must be in place before
 * packing.
 */
#include "tools/assetgen/ship.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/platform/resource_archive.h"

namespace fs = std::filesystem;

namespace cw::assetgen {
namespace {

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + p.string());
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void WriteIfDifferent(const fs::path& p, const std::string& content) {
  std::error_code ec;
  // Sizes are compared first, so the old file is read only when they match.
  if (fs::exists(p, ec) && fs::file_size(p, ec) == content.size() && Slurp(p) == content) return;
  fs::create_directories(p.parent_path());
  const fs::path tmp = p.string() + ".tmp";
  {
    // The inner block closes the stream before the rename puts the new file in place of the old
    // one.
    std::ofstream out(tmp, std::ios::binary);
    out << content;
    if (!out) throw std::runtime_error("cannot write " + tmp.string());
  }
  fs::rename(tmp, p);
}

// Needed because extension() yields just ".json" for "x.mat.json". A name that is only the suffix
// does not count.
bool IsDataFile(const std::string& file, const std::string& suffix) {
  return file.size() > suffix.size() && file.compare(file.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

nlohmann::json ShipFiles(const fs::path& src, const fs::path& out, const fs::path& font) {
  std::vector<std::pair<fs::path, std::string>> copies;  // source, resource name
  for (const auto& e : fs::directory_iterator(src / "scenes"))
    if (e.is_regular_file() && e.path().extension() == ".json")
      copies.emplace_back(e.path(), "scenes/" + e.path().filename().string());
  // Materials and check data written beside the scenes (assets/showcase/...), under their own
  // relative names: the scenes name them so ("showcase/erase-canvas").
  for (const auto& e : fs::recursive_directory_iterator(src)) {
    const std::string file = e.path().filename().string();
    if (!e.is_regular_file() || !(IsDataFile(file, ".mat.json") || IsDataFile(file, ".check.json")))
      continue;
    // generic_string gives forward slashes on every platform, so resource names do not vary.
    copies.emplace_back(e.path(), fs::relative(e.path(), src).generic_string());
  }
  if (!font.empty()) copies.emplace_back(font, "fonts/" + font.filename().string());
  // The game reads the vehicle catalog too (the carousel's bounds, the wheel panel's place).
  copies.emplace_back(src / "art" / "vehicles.json", "art/vehicles.json");
  // And the collection's unlock order (what the stars buy).
  copies.emplace_back(src / "art" / "collection.json", "art/collection.json");
  // Directory iteration order is unspecified; sorting by name keeps the returned list stable
  // between runs.
  std::sort(copies.begin(), copies.end(),
            [](const auto& a, const auto& b) { return a.second < b.second; });
  nlohmann::json files = nlohmann::json::array();
  for (const auto& [from, name] : copies) {
    WriteIfDifferent(out / name, Slurp(from));
    // The category is the text before the first slash: "art/vehicles.json" gives "art".
    files.push_back(
        {{"resource", name}, {"file", name}, {"category", name.substr(0, name.find('/'))}});
  }
  return files;
}

size_t PackAssets(const fs::path& assets, const fs::path& pak) {
  const nlohmann::json manifest = nlohmann::json::parse(Slurp(assets / "manifest.json"), nullptr,
                                                        true, /*ignore_comments=*/true);
  std::vector<std::pair<std::string, std::string>> entries;
  for (const auto& name : archive::ManifestFiles(manifest))
    entries.emplace_back(name, Slurp(assets / name));
  WriteIfDifferent(pak, archive::Pack(entries));
  return entries.size();
}

}  // namespace cw::assetgen
