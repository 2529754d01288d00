// The camera of the customisation bar and of the finish scene, on the real scene files: the PNG it
// saves in the pictures folder shows the vehicle (its body, the paint the player chose and laid
// on) on the plain backdrop and nothing of the bay; the press flashes the screen and plays the
// shutter; a folder that cannot be written costs one error line and nothing else.
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "engine/audio/audio_record.h"
#include "engine/gfx/texture.h"
#include "engine/platform/paths.h"
#include "engine/render/renderer.h"
#include "game/canvas/render_texture_painter.h"
#include "game/washing/photo_camera.h"
#include "tests/game/washing/tools_fixture.h"
#include "tests/support/temp_dir.h"

namespace photo_test {
namespace {

namespace fs = std::filesystem;
using cw::Color32;
using cw::GameObject;
using cw::Vec2;
using cw::Vec3;

constexpr Color32 kBackdrop{237, 242, 250, 255};  // Photo_camera's default backdrop

int Diff(Color32 a, Color32 b) {
  return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

// A saved PNG, read back through SDL_image.
class Png {
 public:
  explicit Png(const fs::path& path) {
    SDL_Surface* raw = IMG_Load(path.c_str());
    if (!raw) return;
    s_ = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
  }
  ~Png() {
    if (s_) SDL_FreeSurface(s_);
  }
  bool ok() const { return s_ != nullptr; }
  int width() const { return s_->w; }
  int height() const { return s_->h; }
  Color32 At(int x, int y) const {
    const auto* p = static_cast<const uint8_t*>(s_->pixels) + y * s_->pitch + x * 4;
    return {p[0], p[1], p[2], p[3]};
  }
  int Count(Color32 c, int tolerance) const {
    int n = 0;
    for (int y = 0; y < height(); ++y)
      for (int x = 0; x < width(); ++x) n += Diff(At(x, y), c) <= tolerance;
    return n;
  }

 private:
  SDL_Surface* s_ = nullptr;
};

// The commonest solid colour of a picture (to 1/16 steps): a paint's own colour.
Color32 MainColour(const cw::Texture& t) {
  std::map<int, int> seen;
  for (int y = 0; y < t.height(); ++y)
    for (int x = 0; x < t.width(); ++x)
      if (Color32 c = t.GetPixel(x, y); c.a > 250)
        ++seen[(c.r >> 4) << 8 | (c.g >> 4) << 4 | (c.b >> 4)];
  int best = -1, n = 0;
  for (auto [k, m] : seen)
    if (m > n) best = k, n = m;
  if (best < 0) return {};
  return {static_cast<uint8_t>((best >> 8) * 16 + 8),
          static_cast<uint8_t>((best >> 4 & 15) * 16 + 8),
          static_cast<uint8_t>((best & 15) * 16 + 8), 255};
}

class Photo : public tools_test::WashingTools {
 protected:
  void SetUp() override {
    cw::RegisterTextureLoader();
    cw::SetPicturesDirOverride(pictures.path() / "Pictures");
    screen = cw::Renderer::CreateHeadless(480, 270);
    ASSERT_TRUE(screen);
    screen->Attach(h.engine());
    ui = std::make_unique<cw::EventSystem>(h.engine(), screen.get());
  }
  void TearDown() override {
    tools_test::WashingTools::TearDown();
    ui.reset();
    screen.reset();
    cw::SetPicturesDirOverride({});
  }
  // Arrival, the rinse, and the customisation bar in place.
  void Customise(const std::string& car) {
    Arrive(car);
    ASSERT_TRUE(h.ClickButton("Next_btn"));
    h.StepSeconds(17.5f);
  }
  // Picks paint k and drags the brush's point along the body.
  void Paint(int k) {
    ASSERT_TRUE(h.ClickButton("Paint_btn"));
    h.Step();
    ASSERT_TRUE(h.ClickButton("Paint (" + std::to_string(k) + ")"));
    h.StepSeconds(0.5f);
    GameObject* brush = Must("Paint brush");
    ASSERT_TRUE(brush);
    const Vec3 body = w->vehicle->transform().position();
    for (float y : {-0.3f, 0.3f, 0.9f}) Rub(brush, body.y + y, body.x - 2.5f, body.x + 2.5f, 16);
    h.Step();
  }
  std::vector<fs::path> Saved() const {
    std::vector<fs::path> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(pictures.path() / "Pictures", ec))
      out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
  }
  Photo_camera* Camera() { return GameObject::FindObjectOfType<Photo_camera>(); }
  static void Keep(const fs::path& png, const std::string& name) {
    const fs::path dir = fs::path(CW_BINARY_DIR) / "photo-shots";
    fs::create_directories(dir);
    fs::copy_file(png, dir / name, fs::copy_options::overwrite_existing);
  }

  cw::testing::TempDir pictures{"cw-photo"};
  std::unique_ptr<cw::Renderer> screen;
};

TEST(PhotoFileName, IsDateThenVehicleInPlainLetters) {
  struct Case {
    const char* vehicle;
    const char* want;
  };
  const Case cases[] = {
      {"taxi", "carwash-2026-12-24-103000-taxi.png"},
      {"police car", "carwash-2026-12-24-103000-police-car.png"},
      {"  Fire/Truck!! ", "carwash-2026-12-24-103000-fire-truck.png"},
      {"../..", "carwash-2026-12-24-103000-vehicle.png"},
      {"", "carwash-2026-12-24-103000-vehicle.png"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PhotoFileName(c.vehicle, 2026, 12, 24, 10, 30, 0), c.want) << c.vehicle;
  EXPECT_EQ(PhotoFileName("bus", 2027, 1, 2, 3, 4, 5), "carwash-2027-01-02-030405-bus.png");
}

// The vehicle before and after the player paints it: both photos are the whole vehicle on the
// backdrop; the chosen paint shows only in the second, where the brush went.
TEST_F(Photo, ShowsTheVehicleWithThePaintLaidOnItOnAPlainBackdrop) {
  Customise("taxi");
  GameObject* button = Must("Photo_btn");
  ASSERT_TRUE(button);
  ASSERT_TRUE(h.ClickButton("Photo_btn"));
  h.Step();
  ASSERT_EQ(Saved().size(), 1u);
  const fs::path plain = Saved()[0];
  EXPECT_TRUE(std::regex_match(plain.filename().string(),
                               std::regex(R"(carwash-\d{4}-\d\d-\d\d-\d{6}-taxi\.png)")))
      << plain;
  EXPECT_EQ(Camera()->lastPhoto(), plain.string());

  Paint(5);  // blue, far from the taxi's yellow
  cw::Texture* paint = w->Paint_canvas->FindChild("Paint_layer")
                           ->GetComponent<RenderTexturePainter>()
                           ->sourceTexture();
  ASSERT_NE(paint, nullptr);
  const Color32 chosen = MainColour(*paint);
  ASSERT_GT(chosen.a, 0);
  h.StepSeconds(1.1f);  // two presses in one second would share a stamp (the second gets "-2")
  ASSERT_TRUE(h.ClickButton("Photo_btn"));
  h.Step();
  ASSERT_EQ(Saved().size(), 2u);
  const fs::path painted = Camera()->lastPhoto();
  ASSERT_NE(painted, plain);
  Keep(plain, "taxi_plain.png");
  Keep(painted, "taxi_painted.png");

  Png before(plain), after(painted);
  ASSERT_TRUE(before.ok() && after.ok());
  EXPECT_EQ(after.width(), 1280);
  EXPECT_EQ(after.height(), 720);
  for (const Png* p : {&before, &after}) {
    // The backdrop all round the edge, nothing of the bay.
    for (auto [x, y] : std::vector<std::pair<int, int>>{
             {2, 2}, {1277, 2}, {2, 717}, {1277, 717}, {640, 2}, {640, 717}})
      EXPECT_LE(Diff(p->At(x, y), kBackdrop), 6) << x << ", " << y;
    // The vehicle fills the middle: most of the picture is not backdrop.
    const int backdrop = p->Count(kBackdrop, 6);
    EXPECT_LT(backdrop, 1280 * 720 * 7 / 10);
    EXPECT_GT(backdrop, 1280 * 720 / 10);
    EXPECT_GT(Diff(p->At(640, 360), kBackdrop), 40) << "the vehicle's middle";
  }
  // The taxi's own yellow in both.
  const Color32 taxi = MainColour(*w->vehicle->GetComponent<cw::SpriteRenderer>()->sprite->texture);
  EXPECT_GT(before.Count(taxi, 40), 40000);
  // The chosen paint: a wide band where the brush went, next to nothing before it.
  const int paintBefore = before.Count(chosen, 30), paintAfter = after.Count(chosen, 30);
  EXPECT_GT(paintAfter, 30000) << "paint " << int(chosen.r) << "," << int(chosen.g) << ","
                               << int(chosen.b);
  EXPECT_GT(paintAfter, paintBefore * 5 + 10000);
}

// What the player sees and hears at the press: the shutter once, the white flash over the screen
// fading away within half a second.
TEST_F(Photo, FlashesTheScreenAndPlaysTheShutter) {
  Customise("police car");
  const size_t shutters = cw::Audio::record().Count("shutter");
  const size_t clicks = cw::Audio::record().Count("click");
  ASSERT_TRUE(h.ClickButton("Photo_btn"));
  h.Step();
  EXPECT_EQ(cw::Audio::record().Count("shutter"), shutters + 1);
  EXPECT_EQ(cw::Audio::record().Count("click"), clicks)
      << "the shutter plays in place of the click";
  EXPECT_LE(Diff(screen->ReadPixel(240, 135), {255, 255, 255, 255}), 30) << "the flash is up";
  h.StepSeconds(0.5f);
  EXPECT_FALSE(Must("Photo")->GetComponent<Photo_camera>()->Flash->activeSelf());
  EXPECT_GT(Diff(screen->ReadPixel(240, 135), {255, 255, 255, 255}), 60) << "the flash is gone";
  ASSERT_EQ(Saved().size(), 1u);
  EXPECT_NE(Saved()[0].filename().string().find("-police-car.png"), std::string::npos);
}

// The finish scene's camera finds the vehicle carried over from the wash and frames it as it
// drives, wherever it is on the road.
TEST_F(Photo, TheFinishSceneCameraPhotographsTheVehicleThatCameAlong) {
  Customise("taxi");
  ASSERT_TRUE(h.ClickButton("Next_btn"));
  ASSERT_TRUE(h.StepUntil([&] { return h.scene().buildIndex() == SceneIndex::kFinish; }, 600));
  h.StepSeconds(2);
  ASSERT_TRUE(h.ClickButton("Photo_btn"));
  h.Step();
  ASSERT_EQ(Saved().size(), 1u);
  Keep(Saved()[0], "finish_taxi.png");
  Png p(Saved()[0]);
  ASSERT_TRUE(p.ok());
  EXPECT_LE(Diff(p.At(2, 2), kBackdrop), 6);
  EXPECT_GT(Diff(p.At(640, 360), kBackdrop), 40);
  EXPECT_LT(p.Count(kBackdrop, 6), 1280 * 720 * 7 / 10);
}

// A pictures folder that cannot be made: one error line naming it, no file, no shutter or flash,
// and the customisation goes on.
TEST_F(Photo, AnUnwritableFolderIsOneErrorAndTheGameGoesOn) {
  const fs::path blocker = pictures.path() / "not-a-folder";
  { std::ofstream(blocker) << "x"; }
  cw::SetPicturesDirOverride(blocker / "Pictures");
  Customise("taxi");
  const size_t shutters = cw::Audio::record().Count("shutter");
  h.log().Clear();
  ASSERT_TRUE(h.ClickButton("Photo_btn"));
  h.Step();
  EXPECT_TRUE(Camera()->lastPhoto().empty());
  EXPECT_EQ(cw::Audio::record().Count("shutter"), shutters);
  EXPECT_FALSE(Camera()->Flash->activeSelf());
  const auto errors = h.log().Texts(cw::LogLevel::kError);
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors[0].find("not-a-folder"), std::string::npos) << errors[0];
  EXPECT_EQ(errors.size(), 1u);
  ASSERT_TRUE(h.ClickButton("Paint_btn")) << "the bar still works";
}

}  // namespace
}  // namespace photo_test
