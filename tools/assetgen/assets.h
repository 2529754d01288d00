// The list of pictures and sounds the generator makes, and the functions that add to it.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace cw::assetgen {

// One picture: its resource path ("Vehicles/taxi"), the category for the manifest, the pixel
// width handed to rsvg-convert and the SVG source text.
struct ImageAsset {
  std::string resource;
  std::string category;
  int width = 0;
  std::string svg;
};

struct SoundAsset {
  std::string resource;  // "Sounds/click"
  std::vector<uint8_t> wav;
  double seconds = 0;
};

// Check data a coverage checker reads: made after the PNGs by running cw_checkdata on `picture`
// with the pen `pen` at `brush_scale` (tools/check_data.cmake); assetgen only lists them.
struct CheckDataAsset {
  std::string resource;  // "Layers/taxi dirt.check" -> Layers/taxi dirt.check.json
  std::string picture;   // "Layers/taxi dirt"
  std::string pen;       // "Pens/round"
  double brush_scale = 1;
  int min_alpha = 0;
  std::string canvas;  // the Washing_Scene_script field of the canvas that uses it
  std::string tool;    // the tool whose pen erases that canvas
};

struct AssetList {
  std::vector<ImageAsset> images;
  std::vector<SoundAsset> sounds;
  std::vector<CheckDataAsset> checks;
  void Add(std::string resource, std::string category, int width, std::string svg) {
    images.push_back({std::move(resource), std::move(category), width, std::move(svg)});
  }
};

// Throws std::runtime_error with a message naming the vehicle and key on bad data.
void AddVehicles(const nlohmann::json& data, AssetList& out);
void AddCustomisation(AssetList& out);  // rims, paint swatches, sticker icons
void AddFaces(AssetList& out);
void AddProps(AssetList& out);
void AddUi(AssetList& out);
void AddScenery(AssetList& out);
void AddShowcase(AssetList& out);  // the painting demonstrations' pens and pictures  // backgrounds, transitions, particles
void AddSounds(const nlohmann::json& recipes, AssetList& out);
// The washing pen picture and one check-data entry per vehicle and washing canvas
// (assets/art/washing_pens.json). Throws std::runtime_error on bad data, naming the entry.
void AddWashingPens(const nlohmann::json& pens, const nlohmann::json& vehicles, AssetList& out);

// Shared drawing used both for the panel icons and the per-vehicle textures.
std::string PaintDefs(int k, const std::string& id);  // <defs> content for paint k (1-based)
std::string PaintFill(int k, const std::string& id);  // fill value ("#..." or "url(#...)")
std::string PaintExtras(int k, double x, double y, double w, double h);  // flames etc.
std::string Decal(int k, double cx, double cy, double size);  // sticker k centred, ~size wide
// Each kind's pictures: the free ones first (10 paints, 8 stickers, 8 rims), then the collection's
// (assets/art/collection.json), which the panels show locked until stars or an ad unlock them.
inline constexpr int kPaintCount = 13;
inline constexpr int kStickerCount = 11;
inline constexpr int kRimCount = 11;

}  // namespace cw::assetgen
