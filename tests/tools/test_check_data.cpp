// The check data of the washing canvases: present for every picture a brush canvas measures,
// made with the pen the data file names, and exactly the grid of opaque pixels of its picture.
#include <gtest/gtest.h>

#include "tests/tools/asset_files.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>

#include "engine/gfx/texture.h"
#include "game/canvas/check_data.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

using asset_files::kAssets;
using asset_files::kSource;

using asset_files::ReadJson;

class CheckData : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    manifest_ = ReadJson(kAssets / "manifest.json");
    vehicles_ = ReadJson(kSource / "art/vehicles.json");
  }
  static inline json manifest_, vehicles_;
};

// The brush canvases take their source pictures from the controller's texture arrays (soap
// canvases VSoap_Array, rinse dirt canvas VDirt_Array, dirt canvas TDirt_Array); each picture
// those arrays name must have check data made from it.
TEST_F(CheckData, EveryPictureABrushCanvasShowsHasCheckData) {
  std::set<std::string> checked;
  for (const auto& c : manifest_.at("check_data")) checked.insert(c.at("picture"));
  const auto& sprites = vehicles_.at("sprites");
  int pictures = 0;
  for (const auto& v : vehicles_.at("vehicles")) {
    const std::string n = v.at("name");
    for (const char* field : {"VSoap_Array", "VDirt_Array", "TDirt_Array"}) {
      std::string p = sprites.at(field);
      p.replace(p.find("{name}"), 6, n);
      ++pictures;
      EXPECT_TRUE(checked.count(p))
          << field << " of " << n << ": no check data for \"" << p << "\"";
    }
  }
  EXPECT_EQ(pictures, 30);
}

// Every point must be one the checker's grid rule gives for that picture and pen: on a grid
// column and row, inside the picture and on a pixel above the minimum alpha. And no grid pixel
// above the minimum may be missing, which catches check data gone stale after the art changed.
TEST_F(CheckData, PointsAreExactlyTheOpaqueGridPixelsOfThePicture) {
  const auto& entries = manifest_.at("check_data");
  ASSERT_GE(entries.size(), 40u);
  std::map<std::string, std::shared_ptr<cw::Texture>> pictures;
  auto load = [&](const std::string& r) -> cw::Texture* {
    auto& t = pictures[r];
    if (!t) t = cw::Texture::LoadPng((kAssets / (r + ".png")).string());
    return t.get();
  };
  for (const auto& e : entries) {
    const std::string r = e.at("resource");
    SCOPED_TRACE(r);
    EXPECT_EQ(e.at("file").get<std::string>(), r + ".json");
    auto data = check_data::LoadScribble((kAssets / e.at("file").get<std::string>()).string());
    ASSERT_TRUE(data);
    ASSERT_FALSE(data->checkPoints.empty()) << "a canvas with no check points can never finish";
    cw::Texture* pic = load(e.at("picture"));
    cw::Texture* pen = load(e.at("pen"));
    ASSERT_TRUE(pic && pen);
    const double scale = e.at("brush_scale");
    const int minAlpha = e.at("min_alpha");
    const int gx = static_cast<int>(pen->width() * scale * 0.25);
    const int gy = static_cast<int>(pen->height() * scale * 0.25);
    ASSERT_GE(gx, 1);
    ASSERT_GE(gy, 1);
    EXPECT_EQ(data->gridSize.x, gx);
    EXPECT_EQ(data->gridSize.y, gy);

    const int w = pic->width(), h = pic->height();
    std::set<std::pair<int, int>> points;
    int bad = 0;
    for (const auto& p : data->checkPoints) {
      // Points are (column - w/2, row - h/2) x 0.01 with rows counted from the bottom.
      const double cx = p.x * 100 + w / 2, cy = p.y * 100 + h / 2;
      const int c = static_cast<int>(std::lround(cx)), row = static_cast<int>(std::lround(cy));
      const bool ok = std::abs(cx - c) < 1e-3 && std::abs(cy - row) < 1e-3 && c >= 0 && c < w &&
                      row >= 0 && row < h && c % gx == 0 && row % gy == 0 &&
                      pic->GetPixel(c, row).a > minAlpha;
      if (!ok && ++bad <= 3)
        ADD_FAILURE() << "point (" << p.x << ", " << p.y << ") is not an opaque grid pixel";
      points.insert({c, row});
    }
    EXPECT_EQ(bad, 0);
    EXPECT_EQ(points.size(), data->checkPoints.size()) << "duplicate points";
    int expected = 0;
    for (int row = 0; row < h; row += gy)
      for (int c = 0; c < w; c += gx)
        if (pic->GetPixel(c, row).a > minAlpha) {
          ++expected;
          if (!points.count({c, row}) && ++bad <= 3)
            ADD_FAILURE() << "grid pixel (" << c << ", " << row << ") has no point";
        }
    EXPECT_EQ(static_cast<int>(data->checkPoints.size()), expected);
  }
}

// The data file is what the scene files will copy pen and brush scale from; its pen must be
// the picture the check data was made with, and each canvas measured with one pen only.
TEST_F(CheckData, EachCanvasUsesTheDataFilesPenAndOneScale) {
  const json pens = ReadJson(kSource / "art/washing_pens.json");
  std::map<std::string, double> scaleOf;  // canvas -> brush scale
  for (const auto& c : pens.at("canvases")) scaleOf[c.at("canvas")] = c.at("brush_scale");
  EXPECT_EQ(scaleOf.size(), pens.at("canvases").size()) << "a canvas is listed twice";
  for (const char* canvas : {"Soap_Canvas", "Soap_Rcanvas", "DirtR_canvas", "TD_canvas"})
    EXPECT_TRUE(scaleOf.count(canvas)) << canvas;
  const auto& size = pens.at("pen_size");
  auto pen =
      cw::Texture::LoadPng((kAssets / (pens.at("pen").get<std::string>() + ".png")).string());
  ASSERT_TRUE(pen);
  EXPECT_EQ(pen->width(), size[0].get<int>());
  EXPECT_EQ(pen->height(), size[1].get<int>());
  // The band drawing takes the pen colour from the centre texel, the stamps from all of it.
  EXPECT_EQ(pen->GetPixel(pen->width() / 2, pen->height() / 2).a, 255);
  EXPECT_EQ(pen->GetPixel(0, 0).a, 0);
  for (const auto& e : manifest_.at("check_data")) {
    EXPECT_EQ(e.at("pen"), pens.at("pen")) << e.at("resource");
    EXPECT_DOUBLE_EQ(e.at("brush_scale").get<double>(), scaleOf.at(e.at("canvas")))
        << e.at("resource");
  }
}

}  // namespace
