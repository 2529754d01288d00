// Every finished wash lands in the player's garage as the finish scene starts: three real washes
// through the scenes, a restart, and the three come back newest first with what was laid on each
// and a picture of it.
#include "game/washing/garage_keeper.h"

#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/settings/garage_table.h"
#include "engine/settings/settings_store.h"
#include "tests/game/washing/tools_fixture.h"

namespace garage_test {
namespace {

using cw::Color32;
using cw::GameObject;

class GarageKeeping : public tools_test::WashingTools {
 protected:
  void SetUp() override { cw::RegisterTextureLoader(); }
  // A whole wash from the arrival to the finish scene; `choose` runs at the customisation.
  void Wash(const std::string& car, const std::function<void()>& choose) {
    Arrive(car);
    ASSERT_TRUE(h.ClickButton("Next_btn"));
    h.StepSeconds(17.5f);
    choose();
    ASSERT_TRUE(h.ClickButton("Next_btn"));
    ASSERT_TRUE(h.StepUntil([&] { return h.scene().buildIndex() == SceneIndex::kFinish; }, 600));
    h.Step();
    ASSERT_TRUE(h.StepUntil([&] { return !GameObject::Find("Car_obj"); }, 600)) << "the drive ends";
  }
  void ChoosePaint(int k) {
    ASSERT_TRUE(h.ClickButton("Paint_btn"));
    h.Step();
    ASSERT_TRUE(h.ClickButton("Paint (" + std::to_string(k) + ")"));
    h.StepSeconds(0.5f);
    GameObject* brush = Must("Paint brush");
    const cw::Vec3 body = w->vehicle->transform().position();
    Rub(brush, body.y, body.x - 2.f, body.x + 2.f);
    h.Step();
  }
};

// The picture: a PNG of the keeper's size, backdrop at the corners, the vehicle in the middle.
void ExpectPicture(const std::vector<uint8_t>& png, const std::string& who) {
  SCOPED_TRACE(who);
  ASSERT_FALSE(png.empty());
  const std::filesystem::path dir = std::filesystem::path(CW_BINARY_DIR) / "photo-shots";
  std::filesystem::create_directories(dir);
  if (SDL_RWops* out = SDL_RWFromFile((dir / ("garage_" + who + ".png")).c_str(), "wb")) {
    SDL_RWwrite(out, png.data(), 1, png.size());
    SDL_RWclose(out);
  }
  SDL_Surface* raw = IMG_Load_RW(SDL_RWFromConstMem(png.data(), static_cast<int>(png.size())), 1);
  ASSERT_NE(raw, nullptr) << IMG_GetError();
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->w, 320);
  EXPECT_EQ(s->h, 180);
  auto at = [&](int x, int y) {
    const auto* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
    return Color32{p[0], p[1], p[2], p[3]};
  };
  const Color32 backdrop{237, 242, 250, 255};
  auto diff = [](Color32 a, Color32 b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
  };
  EXPECT_LE(diff(at(1, 1), backdrop), 6);
  EXPECT_LE(diff(at(318, 178), backdrop), 6);
  int vehicle = 0;
  for (int y = 0; y < 180; y += 2)
    for (int x = 0; x < 320; x += 2) vehicle += diff(at(x, y), backdrop) > 30;
  EXPECT_GT(vehicle, 160 * 90 / 4) << "the vehicle fills the picture";
  SDL_FreeSurface(s);
}

TEST_F(GarageKeeping, ThreeWashesComeBackNewestFirstAfterARestart) {
  Wash("taxi", [&] { ChoosePaint(5); });
  Wash("police car", [] {});
  Wash("truck", [&] {
    ASSERT_TRUE(h.ClickButton("Wheel_btn"));
    h.StepSeconds(0.4f);
    ASSERT_TRUE(h.ClickButton("Rim (3)"));
    h.Step();
  });
  h.RestartSettings();
  const auto list = cw::Garage::List(*cw::SettingsStore::Current());
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].vehicle, "truck");
  EXPECT_EQ(list[1].vehicle, "police car");
  EXPECT_EQ(list[2].vehicle, "taxi");
  EXPECT_NE(list[2].paint.find("paint_5"), std::string::npos) << list[2].paint;
  EXPECT_EQ(list[1].paint, "") << "nothing was laid on the police car";
  EXPECT_EQ(list[1].rims, "");
  EXPECT_NE(list[0].rims.find("rim_3"), std::string::npos) << list[0].rims;
  EXPECT_EQ(list[0].paint, "");
  for (const auto& e : list) ExpectPicture(e.picture, e.vehicle);
  EXPECT_NE(list[0].picture, list[1].picture);
}

// Entered without the vehicle (a test of the scene, a broken route), the finish keeps nothing; the
// one error line is the finish script's.
TEST_F(GarageKeeping, AFinishWithoutTheVehicleKeepsNothing) {
  std::string error;
  ASSERT_TRUE(h.LoadScene(SceneIndex::kFinish, &error)) << error;
  h.Step(2);
  EXPECT_TRUE(cw::Garage::List(*cw::SettingsStore::Current()).empty());
  EXPECT_EQ(h.log().Texts(cw::LogLevel::kError).size(), 1u);
  EXPECT_FALSE(h.log().Contains("Garage_keeper"));
}

}  // namespace
}  // namespace garage_test
