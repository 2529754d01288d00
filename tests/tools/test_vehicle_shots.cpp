// Screenshots of staged vehicles through the real headless renderer, checked where it matters:
// the dirt shows on the body and nowhere else, the clean vehicle has none, and each layer and
// face is drawn where the placement data puts it.
#include <gtest/gtest.h>

#include "tests/tools/asset_files.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/gfx/texture.h"
#include "engine/harness/harness.h"
#include "engine/render/renderer.h"
#include "tools/vehicle_shots/vehicle_stage.h"

namespace fs = std::filesystem;
using cw::Color32;
using cw::vehicle_shots::Look;

namespace {

using asset_files::kAssets;
constexpr int kW = cw::kLogicalWidth, kH = cw::kLogicalHeight;  // 1 px = 0.01 world units

// Mud of the dirt layers: mid browns, red over green over blue by clear steps. Nothing on the
// staged vehicles' bodies, wheels, faces or the backdrop is of this colour; the shaded yellows
// of the taxi and the sports car's stripes come closest (red only ~27 above green).
bool IsMud(Color32 c) {
  const int r = c.r, g = c.g, b = c.b;
  return r >= 85 && r <= 190 && g >= 50 && g <= 135 && b >= 20 && b <= 80 && r - g >= 30 &&
         r - g <= 58 && g - b >= 18 && g - b <= 60;
}

TEST(MudColour, TellsDirtFromTheColoursAroundIt) {
  for (Color32 c : {Color32{122, 78, 42, 255}, Color32{140, 90, 48, 255}, Color32{107, 68, 35, 255},
                    Color32{168, 116, 63, 255}})
    EXPECT_TRUE(IsMud(c)) << int(c.r) << "," << int(c.g) << "," << int(c.b);
  for (Color32 c :
       {cw::vehicle_shots::kBackground, Color32{58, 110, 232, 255}, Color32{255, 59, 59, 255},
        Color32{255, 204, 31, 255}, Color32{43, 35, 64, 255}, Color32{255, 255, 255, 255},
        Color32{201, 90, 12, 255}, Color32{138, 111, 49, 255}, Color32{141, 116, 67, 255},
        Color32{138, 74, 47, 255}})
    EXPECT_FALSE(IsMud(c)) << int(c.r) << "," << int(c.g) << "," << int(c.b);
}

bool Near(Color32 a, Color32 b, int tolerance) {
  return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) <= tolerance;
}

struct Frame {
  std::vector<Color32> px;  // rows from the bottom
  Color32 At(int x, int y) const {
    return x >= 0 && y >= 0 && x < kW && y < kH ? px[static_cast<size_t>(y) * kW + x] : Color32{};
  }
};

class VehicleShots : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::ifstream in(fs::path(CW_SOURCE_DIR) / "assets/art/vehicles.json");
    std::stringstream ss;
    ss << in.rdbuf();
    vehicles_ = nlohmann::json::parse(ss.str(), nullptr, true, true);
  }

  void SetUp() override {
    cw::RegisterTextureLoader();
    renderer_ = cw::Renderer::CreateHeadless(kW, kH);
    ASSERT_TRUE(renderer_);
    renderer_->Attach(h_.engine());
  }

  cw::vehicle_shots::VehicleData Vehicle(const std::string& name) {
    cw::vehicle_shots::VehicleData v;
    std::string error;
    EXPECT_TRUE(cw::vehicle_shots::FindVehicle(vehicles_, name, v, error)) << error;
    return v;
  }

  Frame Shoot(const cw::vehicle_shots::VehicleData& v, Look look) {
    std::string error;
    bool staged = false;
    h_.BuildScene([&](cw::Scene& s) {
      cw::vehicle_shots::AddCamera(s);
      staged = cw::vehicle_shots::StageVehicle(s, v, look, shelf_, error) != nullptr;
    });
    EXPECT_TRUE(staged) << error;
    h_.Step();
    Frame f;
    f.px.resize(static_cast<size_t>(kW) * kH);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        f.px[static_cast<size_t>(y) * kW + x] = renderer_->ReadPixel(x, y);
    return f;
  }

  std::shared_ptr<cw::Texture> Picture(const std::string& resource) {
    auto t = cw::Texture::LoadPng((kAssets / (resource + ".png")).string());
    EXPECT_TRUE(t) << resource;
    return t;
  }

  // A picture drawn at local `pos` with `scale` on the vehicle at the origin: screen point of
  // texel (x, y) (rows from the bottom), as the 100 px-per-unit camera shows it.
  struct Placed {
    const cw::Texture* tex;
    double px, py, sx, sy;
    void ToScreen(int x, int y, int& ox, int& oy) const {
      ox = static_cast<int>(std::floor(kW / 2.0 + px * 100 + (x + 0.5 - tex->width() / 2.0) * sx));
      oy = static_cast<int>(std::floor(kH / 2.0 + py * 100 + (y + 0.5 - tex->height() / 2.0) * sy));
    }
  };
  static Placed At(const cw::Texture* t, const nlohmann::json& p, const char* pos,
                   const char* scale) {
    return {t, pos ? p[pos][0].get<double>() : 0, pos ? p[pos][1].get<double>() : 0,
            scale ? p[scale][0].get<double>() : 1, scale ? p[scale][1].get<double>() : 1};
  }

  // Share of the layer's inner texels (opaque, in a patch of their own colour, so edges and
  // filtering do not count) that the shot shows in the texel's own colour. Texels under `cover`
  // (what is drawn on top) are skipped.
  static double Shown(const Frame& f, const Placed& layer, const Placed* cover) {
    const cw::Texture& t = *layer.tex;
    // The patch spans at least two screen pixels each way, whatever the layer's scale.
    const int r = std::max(2, static_cast<int>(std::ceil(2.5 / std::min(layer.sx, layer.sy))));
    auto inner = [&](int x, int y) {
      const Color32 c = t.GetPixel(x, y);
      for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx) {
          const Color32 n = t.GetPixel(x + dx, y + dy);
          if (n.a < 230 || !Near(n, c, 24)) return false;
        }
      return true;
    };
    int shown = 0, total = 0;
    for (int y = r; y < t.height() - r; y += 3)
      for (int x = r; x < t.width() - r; x += 3) {
        if (!inner(x, y)) continue;
        int ox, oy;
        layer.ToScreen(x, y, ox, oy);
        if (cover) {
          const double cx =
              (ox + 0.5 - kW / 2.0 - cover->px * 100) / cover->sx + cover->tex->width() / 2.0;
          const double cy =
              (oy + 0.5 - kH / 2.0 - cover->py * 100) / cover->sy + cover->tex->height() / 2.0;
          if (cx >= -4 && cy >= -4 && cx < cover->tex->width() + 4 && cy < cover->tex->height() + 4)
            continue;
        }
        ++total;
        shown += Near(f.At(ox, oy), t.GetPixel(x, y), 48);
      }
    EXPECT_GT(total, 50) << "too few inner texels to judge " << t.name();
    return total ? static_cast<double>(shown) / total : 0;
  }

  // Pixels of a mud blob: mud-coloured with all eight neighbours mud-coloured too, which leaves
  // out the one- and two-pixel anti-aliased rims where an orange meets the ink outline.
  static bool MudBlob(const Frame& f, int x, int y) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (!IsMud(f.At(x + dx, y + dy))) return false;
    return true;
  }

  cw::Harness h_{{.resourceRoots = {kAssets}}};
  std::unique_ptr<cw::Renderer> renderer_;
  cw::vehicle_shots::SpriteShelf shelf_;
  static inline nlohmann::json vehicles_;
};

// The review shots' vehicles (police car: dirt frame moved by name; sports car: the lowest body;
// truck: third wheel and a dirt frame far larger than the body) and the taxi, whose shaded
// yellows come closest to mud. The pickup's orange bed has true mud browns in its outline blends,
// so the colour test cannot judge it.
const char* const kVehicles[] = {"police car", "sports car", "truck", "taxi"};

TEST_F(VehicleShots, DirtyShotHasMudOnTheBodyAndNowhereElse) {
  for (const char* name : kVehicles) {
    SCOPED_TRACE(name);
    const auto v = Vehicle(name);
    const Frame f = Shoot(v, Look::kDirty);
    auto body = Picture(std::string("Vehicles/") + name);
    auto dirt = Picture(std::string("Layers/") + name + " dirt");
    auto face = Picture("Faces/sad");
    ASSERT_TRUE(body && dirt && face);
    // Where the body is on screen, widened by two pixels for its anti-aliased rim.
    std::vector<bool> onBody(static_cast<size_t>(kW) * kH, false);
    const Placed b = At(body.get(), v.placement, nullptr, nullptr);
    for (int y = 0; y < body->height(); ++y)
      for (int x = 0; x < body->width(); ++x) {
        if (body->GetPixel(x, y).a == 0) continue;
        int ox, oy;
        b.ToScreen(x, y, ox, oy);
        for (int dy = -2; dy <= 2; ++dy)
          for (int dx = -2; dx <= 2; ++dx)
            if (ox + dx >= 0 && oy + dy >= 0 && ox + dx < kW && oy + dy < kH)
              onBody[static_cast<size_t>(oy + dy) * kW + ox + dx] = true;
      }
    int inside = 0, outside = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        if (MudBlob(f, x, y)) (onBody[static_cast<size_t>(y) * kW + x] ? inside : outside)++;
    EXPECT_GT(inside, 20000) << "too little mud on the body";
    EXPECT_EQ(outside, 0) << "mud outside the body";
    const Placed sad = At(face.get(), v.placement, "face_pos", "face_scale");
    EXPECT_GT(Shown(f, At(dirt.get(), v.placement, "VDirt_pos", nullptr), &sad), 0.9)
        << "the dirt layer is not where VDirt_pos puts it";
  }
}

TEST_F(VehicleShots, CleanShotHasNoMudAndShowsTheHappyFaceInPlace) {
  for (const char* name : kVehicles) {
    SCOPED_TRACE(name);
    const auto v = Vehicle(name);
    const Frame f = Shoot(v, Look::kClean);
    int mud = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) mud += MudBlob(f, x, y);
    EXPECT_EQ(mud, 0);
    auto face = Picture("Faces/happy");
    ASSERT_TRUE(face);
    EXPECT_GT(Shown(f, At(face.get(), v.placement, "face_pos", "face_scale"), nullptr), 0.9)
        << "the happy face is missing or not at face_pos";
    // The wheels are part of every shot: wheel 1's hub colour sits at Wheel1_pos.
    auto rim = Picture(v.wheelSprite);
    ASSERT_TRUE(rim);
    EXPECT_GT(Shown(f, At(rim.get(), v.placement, "Wheel1_pos", nullptr), nullptr), 0.9);
    EXPECT_GT(Shown(f, At(rim.get(), v.placement, "Wheel2_pos", nullptr), nullptr), 0.9);
  }
}

TEST_F(VehicleShots, SoapyShotShowsTheSoapLayerAtItsScaleUnderTheCryingFace) {
  for (const char* name : kVehicles) {
    SCOPED_TRACE(name);
    const auto v = Vehicle(name);
    const Frame f = Shoot(v, Look::kSoapy);
    auto soap = Picture(std::string("Layers/") + name + " soap");
    auto face = Picture("Faces/cry");
    ASSERT_TRUE(soap && face);
    const Placed cry = At(face.get(), v.placement, "face_pos", "face_scale");
    EXPECT_GT(Shown(f, At(soap.get(), v.placement, nullptr, "VSoap_pos"), &cry), 0.9);
    EXPECT_GT(Shown(f, cry, nullptr), 0.9) << "the crying face is missing";
  }
}

TEST(VehicleStage, BadDataIsAnErrorNamingWhatIsMissing) {
  const auto vehicles = nlohmann::json::parse(R"({
    "wheel_sprite": "Rims/rim_1",
    "vehicles": [
      {"name": "ghost", "placement": {"Wheel1_pos": [0, 0], "Wheel2_pos": [1, 0],
        "VDirt_pos": [0, 0], "VSoap_pos": [1, 1], "face_pos": [0, 0], "face_scale": [1, 1]}},
      {"name": "half", "placement": {"Wheel1_pos": [0, 0]}}
    ]})");
  cw::vehicle_shots::VehicleData v;
  std::string error;
  EXPECT_FALSE(cw::vehicle_shots::FindVehicle(vehicles, "nobody", v, error));
  EXPECT_NE(error.find("nobody"), std::string::npos) << error;
  EXPECT_FALSE(cw::vehicle_shots::FindVehicle(vehicles, "half", v, error));
  EXPECT_NE(error.find("Wheel2_pos"), std::string::npos) << error;
  EXPECT_FALSE(cw::vehicle_shots::FindVehicle(nlohmann::json::array(), "ghost", v, error));

  // A vehicle without a body picture stages nothing and says which picture is missing.
  cw::Harness h({.resourceRoots = {kAssets}});
  cw::RegisterTextureLoader();
  ASSERT_TRUE(cw::vehicle_shots::FindVehicle(vehicles, "ghost", v, error)) << error;
  cw::vehicle_shots::SpriteShelf shelf;
  cw::GameObject* staged = reinterpret_cast<cw::GameObject*>(1);
  h.BuildScene([&](cw::Scene& s) {
    staged = cw::vehicle_shots::StageVehicle(s, v, Look::kDirty, shelf, error);
  });
  EXPECT_EQ(staged, nullptr);
  EXPECT_NE(error.find("Vehicles/ghost"), std::string::npos) << error;
}

}  // namespace
