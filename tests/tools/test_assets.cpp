// Checks the generated assets against what the game and the scene files rely on: every manifest
// entry loads at its size, every vehicle has its layers, faces and placement, and no dirt, soap,
// water, paint or sticker pixel lies outside the body it is drawn over.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include "tests/tools/asset_files.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

using asset_files::kAssets;

using asset_files::ReadJson;

// Loads the generated pictures and checks them, with the sounds and the placement data, against
// the manifest and the vehicle list. The fixture reads both JSON files once for the whole suite,
// and its tests only look things up in them. Load turns a resource name into an RGBA surface, and
// CheckInside lays such a surface over a body picture to count the pixels that miss it. The
// vehicle tests feed CheckInside positions and scales from Placement, so a change to its
// arithmetic changes what they all accept. LayerCheck tests that arithmetic on small surfaces made
// in memory.
struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Returns null when the picture cannot be read or converted, so callers assert before using it.
// Converting to RGBA32 fixes the byte order as red, green, blue, alpha, which Alpha and the road
// test index directly. The conversion makes a new surface, so the first one is freed here.
Surface Load(const std::string& resource) {
  SDL_Surface* raw = IMG_Load((kAssets / (resource + ".png")).c_str());
  if (!raw) return nullptr;
  Surface s(SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0));
  SDL_FreeSurface(raw);
  return s;
}

// Rows are stepped by pitch, not by width, as SDL may pad them. With a pitch of 16, pixel (1, 2)
// has its alpha at byte 2 * 16 + 1 * 4 + 3 = 39. There is no range check: x and y must lie inside
// the surface.
uint8_t Alpha(const SDL_Surface* s, int x, int y) {
  return static_cast<const uint8_t*>(s->pixels)[y * s->pitch + x * 4 + 3];
}

// outside counts a part of opaque, so it is also 0 for a blank layer; a caller that needs a
// picture to be there must look at opaque as well.
struct Placed {
  int outside = 0;  // opaque layer pixels with no body under them
  int opaque = 0;
};

// Lays `layer` over `body` the way the engine does (centre pivots, 100 px per unit, the layer
// at local `pos` with `scale`) and counts the layer's visible pixels that miss the body.
Placed CheckInside(const SDL_Surface* body, const SDL_Surface* layer, double px, double py,
                   double sx, double sy) {
  Placed r;
  for (int y = 0; y < layer->h; ++y)
    for (int x = 0; x < layer->w; ++x) {
      // Any alpha above 0 counts as visible, so even the faintest soft edge has to stay over the
      // body.
      if (Alpha(layer, x, y) == 0) continue;
      ++r.opaque;
      // Works from pixel centres, hence the 0.5. For a 4-wide layer on a 4-wide body at scale 1,
      // column 1 gives 2 + 0 + (1.5 - 2) = 1.5, which is body column 1; with px at 0.02 it gives
      // 3.5, column 3.
      double bx = body->w / 2.0 + px * 100 + (x + 0.5 - layer->w / 2.0) * sx;
      // py is subtracted because local y points up while picture rows count down.
      double by = body->h / 2.0 - py * 100 + (y + 0.5 - layer->h / 2.0) * sy;
      // floor, not a bare cast: a cast would turn -0.5 into 0 and take a pixel just off the left
      // or top edge for one on the body.
      int ix = static_cast<int>(std::floor(bx)), iy = static_cast<int>(std::floor(by));
      // The range tests come first so that Alpha is never asked for a pixel beyond the body.
      if (ix < 0 || iy < 0 || ix >= body->w || iy >= body->h || Alpha(body, ix, iy) == 0)
        ++r.outside;
    }
  return r;
}

// The JSON and the resource names are static, shared by every test of the suite, and must be
// treated as read-only: a change made by one test would be seen by the next.
class Assets : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // No SDL subsystem is started; pictures are only handled in memory, so no display is needed.
    SDL_Init(0);
    IMG_Init(IMG_INIT_PNG);
    manifest_ = new json(ReadJson(kAssets / "manifest.json"));
    vehicles_ = new json(ReadJson(fs::path(CW_SOURCE_DIR) / "assets/art/vehicles.json"));
    for (const auto& img : (*manifest_)["images"])
      resources_.insert(img["resource"].get<std::string>());
  }
  static void TearDownTestSuite() {
    delete manifest_;
    delete vehicles_;
    IMG_Quit();
    SDL_Quit();
  }
  // A vehicle's placement with the file-wide defaults filled in.
  static json Placement(const json& v) {
    // Starts from a copy of the defaults and lets the vehicle's own keys win. A key is replaced
    // whole: a vehicle that gives face_pos supplies both of its numbers. A vehicle without a
    // placement object makes at throw.
    json p = vehicles_->value("placement_defaults", json::object());
    p.update(v.at("placement"));
    return p;
  }
  static bool Has(const std::string& r) { return resources_.count(r) > 0; }

  static inline json* manifest_ = nullptr;
  static inline json* vehicles_ = nullptr;
  // Names as the manifest gives them, without the .png that Load adds.
  static inline std::set<std::string> resources_;
};

TEST_F(Assets, EveryManifestEntryLoadsAtItsListedSizeAndAllStayUnder30MB) {
  ASSERT_FALSE((*manifest_)["images"].empty());
  uintmax_t total = 0;
  for (const auto& img : (*manifest_)["images"]) {
    const std::string r = img["resource"];
    EXPECT_EQ(img["file"].get<std::string>(), r + ".png");
    Surface s = Load(r);
    // Stops the test here on a null surface, since the size checks below read through it.
    ASSERT_TRUE(s) << r << ": " << IMG_GetError();
    EXPECT_EQ(s->w, img["width"].get<int>()) << r;
    EXPECT_EQ(s->h, img["height"].get<int>()) << r;
    total += fs::file_size(kAssets / img["file"].get<std::string>());
  }
  for (const auto& snd : (*manifest_)["sounds"]) {
    fs::path p = kAssets / snd["file"].get<std::string>();
    ASSERT_TRUE(fs::exists(p)) << p;
    std::ifstream in(p, std::ios::binary);
    // Zeroed first, so a file shorter than the 44-byte header fails the checks below instead of
    // comparing leftover memory.
    char h[44] = {};
    in.read(h, 44);
    EXPECT_EQ(std::string(h, 4), "RIFF") << p;
    EXPECT_EQ(std::string(h + 8, 4), "WAVE") << p;
    // Byte 34 is the low byte of the WAV header's bits-per-sample field.
    EXPECT_EQ(h[34], 16) << p << " is not 16-bit";
    uint32_t data = 0;
    std::memcpy(&data, h + 40, 4);
    // The data size at byte 40 plus the header must be the whole file: 1000 bytes of samples make
    // a file of 1044. A cut-off file or an extra chunk breaks the sum.
    EXPECT_EQ(data + 44, fs::file_size(p)) << p;
    EXPECT_GT(snd["seconds"].get<double>(), 0.0) << p;
    total += fs::file_size(p);
  }
  // This list may be absent from the manifest and then counts as empty, but files it does name
  // must exist and add to the total.
  for (const auto& c : manifest_->value("check_data", json::array())) {
    fs::path p = kAssets / c["file"].get<std::string>();
    ASSERT_TRUE(fs::exists(p)) << p;
    total += fs::file_size(p);
  }
  std::printf("[ assets   ] %zu images, %zu sounds, %zu check data, %.2f MB in all\n",
              (*manifest_)["images"].size(), (*manifest_)["sounds"].size(),
              manifest_->value("check_data", json::array()).size(), total / 1048576.0);
  EXPECT_LT(total, 30u * 1024 * 1024);
}

TEST_F(Assets, CatalogueHasTheNamesTheGameAndScenesUse) {
  for (const char* s : {"click", "water", "foam", "scrub", "machine", "horn", "sparkle", "music", "music_wash",
                        "music_parade"}) {
    bool found = false;
    for (const auto& snd : (*manifest_)["sounds"])
      found |= snd["resource"] == std::string("Sounds/") + s;
    EXPECT_TRUE(found) << "Sounds/" << s;
  }
  int rims = 0, paints = 0, stickers = 0;
  for (const auto& r : resources_) {
    // rfind with position 0 tests for a prefix. Only the shared pictures are counted:
    // Paints/taxi/paint_1 does not begin with Paints/paint_.
    rims += r.rfind("Rims/rim_", 0) == 0;
    paints += r.rfind("Paints/paint_", 0) == 0;
    stickers += r.rfind("Stickers/sticker_", 0) == 0;
  }
  EXPECT_GE(rims, 6);
  EXPECT_GE(paints, 8);
  EXPECT_GE(stickers, 8);
  EXPECT_TRUE(Has(vehicles_->value("wheel_sprite", std::string()))) << "default wheel sprite";
  for (const char* r : {"UI/next",
                        "UI/back",
                        "UI/skip",
                        "UI/tool_sponge",
                        "UI/tool_shower",
                        "UI/tool_brush",
                        "UI/paint",
                        "UI/stickers",
                        "UI/wheels",
                        "UI/close",
                        "UI/play",
                        "UI/arrow_left",
                        "UI/arrow_right",
                        "UI/quit",
                        "UI/rate",
                        "UI/more_games",
                        "UI/privacy",
                        "UI/remove_ads",
                        "UI/sound_on",
                        "UI/sound_off",
                        "UI/tool_bar",
                        "UI/custom_bar",
                        "UI/panel",
                        "UI/dim_screen",
                        "UI/loading_frame",
                        "UI/loading_fill",
                        "UI/consent_popup",
                        "UI/quit_popup",
                        "UI/rate_popup",
                        "UI/notice_popup",
                        "UI/menu",
                        "UI/quit_game",
                        "UI/star_empty",
                        "UI/star_filled",
                        "UI/garage",
                        "UI/garage_title",
                        "UI/garage_card",
                        "UI/garage_shelf",
                        "UI/garage_placeholder",
                        "UI/parade",
                        "UI/photo",
                        "Props/sponge",
                        "Props/shower",
                        "Props/shower_jet_1",
                        "Props/brush",
                        "Props/paint_brush",
                        "Props/sticker_star",
                        "Props/hand",
                        "Props/machine_1",
                        "Props/machine_2",
                        "Props/machine_lamp_1",
                        "Props/machine_lamp_2",
                        "Backgrounds/menu",
                        "Backgrounds/washing_bay",
                        "Backgrounds/road",
                        "Transitions/foam_wipe",
                        "Particles/bubble",
                        "Particles/splash",
                        "Particles/sparkle",
                        "Particles/mud",
                        "Faces/happy",
                        "Faces/sad",
                        "Faces/cry"})
    EXPECT_TRUE(Has(r)) << r;
}

TEST_F(Assets, EveryVehicleHasItsSpritesLayersAndPlacement) {
  const auto& list = (*vehicles_)["vehicles"];
  EXPECT_EQ(list.size(), 10u);
  std::set<std::string> names;
  // The set drops repeated names, so a size smaller than the list's means a duplicate.
  for (const auto& v : list) names.insert(v["name"].get<std::string>());
  EXPECT_EQ(names.size(), list.size()) << "vehicle names must be unique";
  for (const char* fixed : {"police car", "sports car", "taxi", "firetruck", "truck"})
    EXPECT_TRUE(names.count(fixed)) << fixed;
  for (const auto& v : list) {
    const std::string n = v["name"];
    const json p = Placement(v);
    // Only the first paint and sticker of each vehicle are required here; the containment test
    // further down goes through all that the manifest lists.
    for (const std::string& r :
         {"Vehicles/" + n, "Layers/" + n + " dirt", "Layers/" + n + " rinse dirt",
          "Layers/" + n + " soap", "Layers/" + n + " water", "Paints/" + n + "/paint_1",
          "Stickers/" + n + "/sticker_1"})
      EXPECT_TRUE(Has(r)) << r;
    for (const char* k :
         {"Wheel1_pos", "Wheel2_pos", "VDirt_pos", "TC_pos", "DirtR_pos", "water_pos", "VSoap_pos",
          "SoapR_pos", "VWater_pos", "TD_pos", "VPaint_pos", "Pcanvas_pos", "Spaint_pos",
          "Spaint_scale", "face_pos", "face_scale"}) {
      // Asserted because p is const, and indexing a const json object with a key it lacks is not
      // allowed.
      ASSERT_TRUE(p.contains(k)) << n << " " << k;
      EXPECT_TRUE(p[k].is_array() && p[k].size() == 2) << n << " " << k;
    }
    bool three = n == "firetruck" || n == "truck";
    // Compares both ways: the two named vehicles must have a third wheel, and the others must not.
    EXPECT_EQ(p.contains("Wheel3_pos"), three)
        << n << ": only firetruck and truck have a third wheel";
  }
}

// The washing controller moves some layers to fixed places by vehicle name; the layer pictures
// are drawn for those places, so the data file must agree with them.
TEST_F(Assets, PlacementAgreesWithPositionsTheControllerForces) {
  struct Forced {
    const char* vehicle;
    const char* key;
    double x, y;
  };
  const Forced table[] = {{"police car", "VDirt_pos", 0.2676, 0.27},
                          {"sports car", "VDirt_pos", 0.01, 0},
                          {"taxi", "VDirt_pos", 0.01, 0.0156},
                          {"truck", "water_pos", -0.32, 1.48},
                          {"truck", "TC_pos", -0.32, 1.48}};
  // Holds placements with the defaults merged in, so a forced position may come from either place.
  // A table row naming an unknown vehicle makes at throw.
  std::map<std::string, json> by_name;
  for (const auto& v : (*vehicles_)["vehicles"]) by_name[v["name"]] = Placement(v);
  for (const auto& f : table) {
    const json& p = by_name.at(f.vehicle);
    EXPECT_DOUBLE_EQ(p[f.key][0].get<double>(), f.x) << f.vehicle << " " << f.key;
    EXPECT_DOUBLE_EQ(p[f.key][1].get<double>(), f.y) << f.vehicle << " " << f.key;
  }
  // Dirt, rinse dirt and the cut scene's second layer share one picture frame.
  for (const auto& [n, p] : by_name) {
    EXPECT_EQ(p["TC_pos"], p["VDirt_pos"]) << n;
    EXPECT_EQ(p["DirtR_pos"], p["VDirt_pos"]) << n;
  }
}

TEST(LayerCheck, CountsPixelsOutsideTheBody) {
  // 4x4 body with an opaque 2x2 centre; a 4x4 layer with one pixel in the centre and one in a
  // corner. Shifting the layer one pixel right moves the centre pixel off the body too.
  Surface body(SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32));
  Surface layer(SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32));
  SDL_FillRect(body.get(), nullptr, 0);
  SDL_FillRect(layer.get(), nullptr, 0);
  SDL_Rect centre{1, 1, 2, 2};
  // All bits set is opaque white in any channel order, as 0 is fully transparent, so the colours
  // need no mapping.
  SDL_FillRect(body.get(), &centre, 0xffffffff);
  SDL_Rect in{1, 1, 1, 1}, corner{0, 0, 1, 1};
  SDL_FillRect(layer.get(), &in, 0xffffffff);
  Placed aligned = CheckInside(body.get(), layer.get(), 0, 0, 1, 1);
  EXPECT_EQ(aligned.opaque, 1);
  EXPECT_EQ(aligned.outside, 0);
  SDL_FillRect(layer.get(), &corner, 0xffffffff);
  EXPECT_EQ(CheckInside(body.get(), layer.get(), 0, 0, 1, 1).outside, 1);
  // 0.02 units are two pixels at 100 per unit. The inner pixel goes from column 1 to column 3,
  // past the opaque centre, and the corner one to column 2 of row 0, which is clear, so both miss.
  EXPECT_EQ(CheckInside(body.get(), layer.get(), 0.02, 0, 1, 1).outside, 2);
}

TEST_F(Assets, LayersPaintsAndStickersStayInsideTheBodyAndAreNotEmpty) {
  for (const auto& v : (*vehicles_)["vehicles"]) {
    const std::string n = v["name"];
    const json p = Placement(v);
    Surface body = Load("Vehicles/" + n);
    ASSERT_TRUE(body) << n;
    // pos and scale are keys into the vehicle's placement, not values; a null pos leaves the layer
    // at the body's centre.
    struct Layer {
      std::string resource;
      const char* pos;
      const char* scale;  // nullptr: scale 1
    };
    // Go by the column, not the key's name: VSoap_pos, VWater_pos and, below, VPaint_pos are read
    // as scales although they end in _pos.
    std::vector<Layer> layers = {{"Layers/" + n + " dirt", "VDirt_pos", nullptr},
                                 {"Layers/" + n + " rinse dirt", "DirtR_pos", nullptr},
                                 {"Layers/" + n + " soap", nullptr, "VSoap_pos"},
                                 {"Layers/" + n + " water", "water_pos", "VWater_pos"}};
    // Collects the vehicle's own paints and stickers. The slash after the name keeps out a vehicle
    // whose name merely starts the same, and the first letter, P or S, then picks the pair of
    // keys.
    for (const auto& r : resources_)
      if (r.rfind("Paints/" + n + "/", 0) == 0 || r.rfind("Stickers/" + n + "/", 0) == 0)
        layers.push_back({r, r[0] == 'P' ? "Pcanvas_pos" : "Spaint_pos",
                          r[0] == 'P' ? "VPaint_pos" : "Spaint_scale"});
    for (const auto& l : layers) {
      Surface s = Load(l.resource);
      ASSERT_TRUE(s) << l.resource;
      double px = l.pos ? p[l.pos][0].get<double>() : 0, py = l.pos ? p[l.pos][1].get<double>() : 0;
      double sx = l.scale ? p[l.scale][0].get<double>() : 1,
             sy = l.scale ? p[l.scale][1].get<double>() : 1;
      Placed r = CheckInside(body.get(), s.get(), px, py, sx, sy);
      EXPECT_EQ(r.outside, 0) << l.resource << " has pixels outside the body";
      // A blank picture would pass the check above with nothing outside, so each layer must also
      // show more than 500 pixels.
      EXPECT_GT(r.opaque, 500) << l.resource << " is (nearly) empty";
    }
  }
}

TEST_F(Assets, FacesSitOnTheBody) {
  for (const auto& v : (*vehicles_)["vehicles"]) {
    const json p = Placement(v);
    Surface body = Load("Vehicles/" + v["name"].get<std::string>());
    // The three faces share one position and scale, so each must fit the body there by its own
    // outline.
    for (const char* face : {"Faces/happy", "Faces/sad", "Faces/cry"}) {
      Surface f = Load(face);
      ASSERT_TRUE(body && f);
      Placed r = CheckInside(body.get(), f.get(), p["face_pos"][0], p["face_pos"][1],
                             p["face_scale"][0], p["face_scale"][1]);
      EXPECT_EQ(r.outside, 0) << v["name"] << " " << face;
    }
  }
}

TEST_F(Assets, RoadTilesWhenScrolledSideways) {
  Surface road = Load("Backgrounds/road");
  ASSERT_TRUE(road);
  // Mean difference between two columns over all rows and the three colour channels, from 0 to
  // 255; alpha is left out. If every channel differs by 3, the result is 3.
  auto column_diff = [&](int a, int b) {
    double sum = 0;
    for (int y = 0; y < road->h; ++y)
      for (int c = 0; c < 3; ++c) {
        const uint8_t* px = static_cast<const uint8_t*>(road->pixels) + y * road->pitch;
        sum += std::abs(px[a * 4 + c] - px[b * 4 + c]);
      }
    return sum / (road->h * 3);
  };
  // Across the seam the picture must change no more than between two neighbouring columns.
  double seam = column_diff(road->w - 1, 0);
  // The floor of 1.0 keeps the limit usable when the two middle columns are alike: the seam may
  // then differ by less than 2 * 1 + 1 = 3.
  double inner = std::max(column_diff(road->w / 2 - 1, road->w / 2), 1.0);
  EXPECT_LT(seam, 2 * inner + 1.0) << "seam " << seam << " vs inner " << inner;
  // Nor may an outline run down either edge (a shape closed along it): that shows as a line
  // across the hills each time the picture wraps. An edge column is no darker than the column
  // a little way in.
  auto dark_rows = [&](int x) {
    // A pixel is dark when its channels add up to less than 200: (60, 60, 60) gives 180 and
    // counts, (70, 70, 70) gives 210 and does not.
    int n = 0;
    for (int y = 0; y < road->h; ++y) {
      const uint8_t* px = static_cast<const uint8_t*>(road->pixels) + y * road->pitch + x * 4;
      n += px[0] + px[1] + px[2] < 200;
    }
    return n;
  };
  // The two outermost columns on each side are compared with one 12 or 11 columns further in,
  // since an outline may be more than a pixel wide. Six extra dark rows are allowed for ordinary
  // detail in the picture.
  for (const auto& [edge, in] : {std::pair{0, 12}, std::pair{1, 12}, std::pair{road->w - 1, road->w - 13},
                                 std::pair{road->w - 2, road->w - 13}})
    EXPECT_LE(dark_rows(edge), dark_rows(in) + 6) << "an outline runs down column " << edge;
}

}  // namespace
