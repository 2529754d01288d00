// The garage as a player meets it: the menu's garage button, the kept washes on the shelf (read
// from the real settings database, drawn by the real renderer from scenes/garage.json), the swipe,
// the large view and its photo, the parade and its music, the back paths, and bad kept rows.
#include "game/menu/garage_script.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <functional>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/assets.h"
#include "engine/gfx/sprite_renderer.h"
#include "engine/platform/paths.h"
#include "engine/render/back_key.h"
#include "engine/settings/garage_table.h"
#include "engine/settings/settings_store.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "tests/game/menu/menu_fixture.h"
#include "tests/support/headless_screen.h"
#include "tests/support/temp_dir.h"

namespace menu_test {
namespace {

namespace fs = std::filesystem;
using cw::Color32;

constexpr Color32 kRed{220, 40, 40, 255}, kGreen{40, 190, 60, 255}, kBlue{40, 70, 220, 255};
constexpr Color32 kBackdrop{237, 242, 250, 255};
constexpr Color32 kPlaceholder{216, 210, 196, 255};  // UI/garage_placeholder's card colour

// A kept wash's picture as Garage_keeper makes one: 320x180 (or its photo's size) on the plain
// backdrop, the "vehicle" a block of one colour in the middle.
std::string Picture(Color32 body, int scale = 1) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 320 * scale, 180 * scale, 32, SDL_PIXELFORMAT_RGBA32);
  EXPECT_NE(s, nullptr);
  if (!s) return {};
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, kBackdrop.r, kBackdrop.g, kBackdrop.b, 255));
  SDL_Rect car{40 * scale, 30 * scale, 240 * scale, 120 * scale};
  SDL_FillRect(s, &car, SDL_MapRGBA(s->format, body.r, body.g, body.b, 255));
  const fs::path file = fs::temp_directory_path() / ("garage-test-" + std::to_string(getpid()) + ".png");
  EXPECT_EQ(IMG_SavePNG(s, file.c_str()), 0) << IMG_GetError();
  SDL_FreeSurface(s);
  std::ifstream in(file, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  fs::remove(file);
  return bytes;
}

int Diff(Color32 a, Color32 b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

// A real vehicle's picture, made as Garage_keeper makes it: the sprite drawn alone by the
// offscreen renderer on the plain backdrop (needs an active scene to stand in for a moment).
std::string VehiclePicture(const std::string& sprite) {
  cw::GameObject* o = cw::GameObject::Create("Shot " + sprite);
  auto* body = o->AddComponent<cw::SpriteRenderer>();
  body->sprite = cw::Resources::Load<cw::Sprite>("Vehicles/" + sprite);
  EXPECT_TRUE(body->sprite) << sprite;
  auto shot = cw::Renderer::CreateHeadless(320, 180);
  EXPECT_TRUE(shot && shot->RenderObject(*o, kBackdrop));
  const std::vector<uint8_t> png = shot ? shot->PngBytes() : std::vector<uint8_t>{};
  cw::GameObject::Destroy(o);
  return std::string(png.begin(), png.end());
}

class Garage : public ::testing::Test, public MenuWorld {
 protected:
  void SetUp() override {
    ui.reset();  // the fixture's UI draws nothing; this one draws at the logical size
    screen = cw::test::HeadlessScreen(h.engine());
    ASSERT_NE(screen, nullptr);
    ui = std::make_unique<cw::EventSystem>(h.engine(), screen.get());
    cw::SetPicturesDirOverride(pictures.path());
  }
  void TearDown() override { cw::SetPicturesDirOverride({}); }

  // Kept at a fixed moment, `minutes` after the first; a larger one is newer.
  void Keep(const std::string& vehicle, const std::string& png, int minutes, const std::string& photo = "",
            const std::string& wheels = "") {
    cw::GarageEntry e;
    e.vehicle = vehicle;
    e.wheels = wheels;
    e.savedAt = kFirst + minutes * 60;
    e.picture.assign(png.begin(), png.end());
    e.photo.assign(photo.begin(), photo.end());
    ASSERT_TRUE(cw::Garage::Add(*cw::SettingsStore::Current(), std::move(e)));
  }
  void KeepThree() {
    Keep("taxi", Picture(kRed), 0);
    Keep("bus", Picture(kGreen), 1);
    Keep("jeep", Picture(kBlue), 2);
  }

  // Through the menu, as a player opens it.
  void OpenGarage() {
    ASSERT_TRUE(h.LoadScene(SceneIndex::kMainMenu));
    h.Step(2);
    const size_t clicks = h.audio().Count("click");
    ASSERT_TRUE(h.ClickButton("Garage_btn"));
    EXPECT_EQ(h.audio().Count("click"), clicks + 1) << "the garage button clicks";
    h.Step(2);
    ASSERT_EQ(h.scene().name(), "Garage");
    garage = cw::GameObject::FindObjectOfType<Garage_script>();
    ASSERT_NE(garage, nullptr);
  }

  // Pixels near `c` in a box of half-size (hw, hh) around a logical point.
  int Near(Color32 c, float x, float y, int hw = 120, int hh = 60) {
    return cw::test::CountNear(*screen, c, static_cast<int>(x) - hw, static_cast<int>(y) - hh,
                               static_cast<int>(x) + hw, static_cast<int>(y) + hh, 40);
  }
  // Where card i's picture stands now (logical, bottom-left origin).
  cw::Vec2 CardPicture(int i) {
    cw::GameObject* card = h.scene().FindPath("Canvas/Garage_obj/Shelf/Content/Card" + std::to_string(i + 1));
    EXPECT_NE(card, nullptr);
    if (!card) return {};
    const cw::Vec3 p = card->child(0)->transform().position();
    return {p.x, p.y};
  }
  // How many of `picture`'s vehicle pixels (those off its backdrop) on a 24 x 12 grid show on the
  // screen where `shown` (a UI object) draws it; the second number is how many were looked at.
  std::pair<int, int> Matches(const std::string& png, cw::GameObject* shown) {
    auto pic = cw::Texture::DecodePng(png, "expected");
    EXPECT_TRUE(pic && shown);
    if (!pic || !shown) return {0, 1};
    const cw::Vec3 c = shown->transform().position();
    const cw::Vec2 size = shown->GetComponent<cw::RectTransform>()->size();
    const cw::Vec2 pivot = shown->GetComponent<cw::RectTransform>()->pivot;
    int hit = 0, looked = 0;
    for (int gy = 0; gy < 12; ++gy)
      for (int gx = 0; gx < 24; ++gx) {
        const float u = (gx + 0.5f) / 24, v = (gy + 0.5f) / 12;
        const Color32 want = pic->GetPixel(static_cast<int>(u * pic->width()), static_cast<int>(v * pic->height()));
        if (Diff(want, kBackdrop) <= 30) continue;
        const int x = static_cast<int>(c.x + (u - pivot.x) * size.x);
        const int y = static_cast<int>(c.y + (v - pivot.y) * size.y);
        // The picture is scaled when drawn: the nearest of a few neighbours counts.
        int best = 999;
        for (int dy = -2; dy <= 2; dy += 2)
          for (int dx = -2; dx <= 2; dx += 2) best = std::min(best, Diff(screen->ReadPixel(x + dx, y + dy), want));
        ++looked;
        hit += best <= 45;
      }
    return {hit, looked};
  }
  void Shot(const std::string& name) {
    const fs::path dir = fs::path(CW_BINARY_DIR) / "garage-shots";
    fs::create_directories(dir);
    EXPECT_TRUE(screen->SavePng((dir / (name + ".png")).string()));
  }
  void Swipe(float fromX, float toX, int frames, bool release = true) {
    const float y = 580;
    h.FeedScreen(true, {fromX, y});
    h.Step();
    for (int f = 1; f <= frames; ++f) {
      h.FeedScreen(true, {fromX + (toX - fromX) * f / frames, y});
      h.Step();
    }
    if (release) {
      h.FeedScreen(false, {toX, y});
      h.Step();
    }
  }
  void Tap(cw::Vec2 at) {
    h.FeedScreen(true, at);
    h.Step();
    h.FeedScreen(false, at);
    h.Step();
  }
  int Errors() { return static_cast<int>(h.log().Count(cw::LogLevel::kError)); }

  static constexpr int64_t kFirst = 1798000000;  // a moment in 2026
  std::unique_ptr<cw::Renderer> screen;
  cw::testing::TempDir pictures{"cw-garage-photos"};
  Garage_script* garage = nullptr;
};

TEST_F(Garage, ThreeKeptWashesStandOnTheShelfNewestFirstWithTheirPicturesAndDates) {
  h.BuildScene([](cw::Scene&) {});
  const std::vector<std::string> vehicles{"taxi", "firetruck", "police car"};  // oldest first
  std::vector<std::string> pictures;
  for (size_t k = 0; k < vehicles.size(); ++k) {
    pictures.push_back(VehiclePicture(vehicles[k]));
    Keep(vehicles[k], pictures.back(), static_cast<int>(k));
  }
  h.RestartSettings();  // kept across a restart
  OpenGarage();
  ASSERT_EQ(garage->cards(), 3);
  h.Step();
  Shot("garage");
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(vehicles[2 - i]);
    cw::GameObject* card = h.scene().FindPath("Canvas/Garage_obj/Shelf/Content/Card" + std::to_string(i + 1));
    ASSERT_NE(card, nullptr);
    // Newest at the left: card i shows the (2 - i)th wash, and not the others.
    for (int k = 0; k < 3; ++k) {
      const auto [hit, looked] = Matches(pictures[k], card->child(0));
      if (k == 2 - i)
        EXPECT_GE(hit, looked * 9 / 10) << "its own picture shows on it";
      else
        EXPECT_LT(hit, looked * 6 / 10) << vehicles[k] << "'s picture is not on it";
    }
    if (i > 0) {
      EXPECT_GT(CardPicture(i).x, CardPicture(i - 1).x + 300) << "left to right";
    }
    const std::time_t when = kFirst + (2 - i) * 60;
    std::tm local{};
    localtime_r(&when, &local);
    EXPECT_EQ(card->FindChild("Date")->GetComponent<cw::Text>()->text, GarageDate(local));
  }
  EXPECT_FALSE(cw::GameObject::Find("Empty_text"));

  // The large view of the middle one, and the parade: the pictures as a player sees them.
  Tap(CardPicture(1));
  ASSERT_EQ(garage->largeIndex(), 1);
  h.Step();
  Shot("large");
  {
    const auto [hit, looked] = Matches(pictures[1], cw::GameObject::Find("Large_picture"));
    EXPECT_GE(hit, looked * 9 / 10) << "the firetruck large";
  }
  ASSERT_TRUE(h.ClickButton("Close_btn"));
  ASSERT_TRUE(h.ClickButton("Parade_btn"));
  // The taxi leads; well on its way it shows whole, backdrop cut away, the firetruck behind it.
  cw::GameObject* lead = nullptr;
  ASSERT_TRUE(h.StepUntil([&] {
    lead = h.scene().FindPath("Canvas/Parade_obj/Lane/Marcher1");
    return lead && lead->transform().position().x > 1300;
  }, 600));
  h.Step();
  Shot("parade");
  const auto [hit, looked] = Matches(pictures[0], lead);
  EXPECT_GE(hit, looked * 9 / 10) << "the taxi on the road";
  // Its picture's backdrop is cut away: the asphalt shows round it, no pale box.
  const cw::Vec3 at = lead->transform().position();  // bottom centre
  const cw::Vec2 size = lead->GetComponent<cw::RectTransform>()->size();
  EXPECT_EQ(cw::test::CountNear(*screen, kBackdrop, static_cast<int>(at.x - size.x / 2), static_cast<int>(at.y),
                                static_cast<int>(at.x + size.x / 2), static_cast<int>(at.y + size.y / 2), 20),
            0);
  EXPECT_EQ(Errors(), 0);
}

TEST(GarageDateText, ReadsAsADayMonthYearAndTime) {
  struct Case {
    int year, month, day, hour, minute;
    const char* text;
  };
  for (const Case& c : {Case{2026, 0, 24, 10, 30, "24 Jan 2026, 10:30"},
                        Case{2027, 11, 1, 0, 5, "1 Dec 2027, 00:05"},
                        Case{2026, 12, 3, 23, 59, "3 ??? 2026, 23:59"}}) {
    std::tm t{};
    t.tm_year = c.year - 1900;
    t.tm_mon = c.month;
    t.tm_mday = c.day;
    t.tm_hour = c.hour;
    t.tm_min = c.minute;
    EXPECT_EQ(GarageDate(t), c.text);
  }
}

TEST_F(Garage, ASwipeMovesTheRowGlidesOnAndStopsAtBothEnds) {
  // Six cards are wider than the screen: 60 + 6 x 400 + 5 x 40 + 60 = 2720, so 800 to scroll.
  for (int i = 0; i < 6; ++i) Keep("car" + std::to_string(i), Picture(i == 0 ? kRed : kGreen), i);
  OpenGarage();
  ASSERT_FLOAT_EQ(garage->minOffset(), -800.f);
  const cw::Vec2 first = CardPicture(0);

  // Held: the row follows the finger exactly.
  Swipe(1200, 900, 10, /*release=*/false);
  EXPECT_FLOAT_EQ(garage->offset(), -300.f);
  EXPECT_FLOAT_EQ(CardPicture(0).x, first.x - 300);
  h.FeedScreen(false, {900, 580});
  h.Step();
  // Let go while moving: it glides further left, slows down and comes to rest.
  const float atRelease = garage->offset();
  h.StepSeconds(0.2f);
  const float gliding = garage->offset();
  EXPECT_LT(gliding, atRelease - 10) << "it glides on";
  h.StepSeconds(3);
  const float rest = garage->offset();
  h.StepSeconds(0.5f);
  EXPECT_FLOAT_EQ(garage->offset(), rest) << "and stops";
  EXPECT_LT(rest, gliding);

  // Flung hard both ways: it stops at each end, not past it.
  struct Case {
    float from, to, end;
  };
  for (const Case& c : {Case{1500, 200, -800}, Case{200, 1700, 0}, Case{300, 1800, 0}}) {
    SCOPED_TRACE(c.to);
    Swipe(c.from, c.to, 4);
    h.StepSeconds(2);
    EXPECT_FLOAT_EQ(garage->offset(), c.end);
  }
  // At the right end the oldest card (red) ends its row at the right margin.
  Swipe(1500, 200, 4);
  h.StepSeconds(2);
  h.Step();
  const cw::Vec2 last = CardPicture(5);
  EXPECT_FLOAT_EQ(last.x, 1920 - 60 - 200);
  EXPECT_GT(Near(kRed, last.x, last.y), 2000);
  EXPECT_EQ(Near(kRed, first.x, first.y), 0) << "nothing red where the row started";
}

TEST_F(Garage, ATapShowsTheVehicleLargeAndBackClosesItThenLeavesForTheMenu) {
  KeepThree();
  OpenGarage();
  const cw::Vec2 bus = CardPicture(1);
  Tap(bus);
  ASSERT_EQ(garage->largeIndex(), 1);
  h.Step();
  // The large picture: green over most of an 800 x 450 area in the middle, no other picture.
  EXPECT_GT(Near(kGreen, 960, 560, 300, 150), 150 * 75) << "the bus large in the middle";
  EXPECT_EQ(Near(kBlue, 960, 560, 300, 150), 0);
  const std::time_t when = kFirst + 60;
  std::tm local{};
  localtime_r(&when, &local);
  EXPECT_EQ(cw::GameObject::Find("Large_date")->GetComponent<cw::Text>()->text, GarageDate(local));
  // A swipe over the large view moves nothing behind it.
  Swipe(1200, 600, 5);
  EXPECT_FLOAT_EQ(garage->offset(), 0.f);

  // Back (Escape / the phone's back key) closes the large view first, then leaves for the menu.
  ASSERT_TRUE(cw::BackKey::Press());
  h.Step(2);
  EXPECT_EQ(garage->largeIndex(), -1);
  EXPECT_FALSE(cw::GameObject::Find("Large_view"));
  EXPECT_EQ(h.scene().name(), "Garage") << "still the garage";
  ASSERT_TRUE(cw::BackKey::Press());
  h.Step(3);
  EXPECT_EQ(ActiveSceneIndex(), SceneIndex::kMainMenu);
  EXPECT_EQ(Errors(), 0);
}

TEST_F(Garage, PhotoSavesTheShownVehicleAsAPngWithItsPixels) {
  KeepThree();
  OpenGarage();
  Tap(CardPicture(2));  // the taxi, red
  ASSERT_EQ(garage->largeIndex(), 2);
  ASSERT_TRUE(h.ClickButton("photo"));
  h.Step();
  EXPECT_EQ(h.audio().Count("shutter"), 1u);
  EXPECT_GT(Near(Color32{255, 255, 255, 255}, 960, 540, 400, 200), 20000) << "the flash";
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(pictures.path())) files.push_back(e.path());
  ASSERT_EQ(files.size(), 1u);
  const std::string name = files[0].filename().string();
  EXPECT_EQ(name.rfind("carwash-", 0), 0u) << name;
  EXPECT_NE(name.find("-taxi.png"), std::string::npos) << name;
  EXPECT_EQ(garage->lastPhoto(), files[0].string());
  SDL_Surface* raw = IMG_Load(files[0].c_str());
  ASSERT_NE(raw, nullptr) << IMG_GetError();
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  ASSERT_NE(s, nullptr);
  auto at = [&](int x, int y) {
    const auto* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
    return Color32{p[0], p[1], p[2], p[3]};
  };
  EXPECT_EQ(s->w, 1280);  // the camera's size
  EXPECT_EQ(s->h, 720);
  // The picture fills it: the body (160..1120 x 120..600 at this scale) red, the rest backdrop.
  for (auto [x, y] : {std::pair{640, 360}, {200, 160}, {1080, 560}}) EXPECT_LE(Diff(at(x, y), kRed), 12) << x;
  for (auto [x, y] : {std::pair{20, 20}, {1260, 700}, {640, 60}, {100, 360}})
    EXPECT_LE(Diff(at(x, y), kBackdrop), 12) << x << "," << y;
  SDL_FreeSurface(s);
  // Pressed again in the same second: a second file, the first kept.
  ASSERT_TRUE(h.ClickButton("photo"));
  EXPECT_EQ(std::distance(fs::directory_iterator(pictures.path()), fs::directory_iterator()), 2);
}

TEST_F(Garage, TheParadeDrivesTheKeptVehiclesAcrossOneAfterAnotherToItsMusic) {
  KeepThree();
  OpenGarage();
  h.Step();
  ASSERT_TRUE(h.audio().PlayingNow("music"));
  const size_t clicks = h.audio().Count("click");
  ASSERT_TRUE(h.ClickButton("Parade_btn"));
  EXPECT_EQ(h.audio().Count("click"), clicks + 1);
  EXPECT_TRUE(h.audio().PlayingNow("music_parade"));
  EXPECT_FALSE(h.audio().PlayingNow("music")) << "the parade track takes over";
  EXPECT_FALSE(cw::GameObject::Find("Shelf")) << "the garage gives way to the road";

  // Sampled across the road band: where each vehicle's colour is (mean x), or none.
  auto where = [&](Color32 c) {
    long sum = 0, n = 0;
    for (int y = 240; y < 520; y += 4)
      for (int x = 0; x < 1920; x += 4)
        if (Diff(screen->ReadPixel(x, y), c) <= 40) sum += x, ++n;
    return n > 200 ? static_cast<float>(sum) / n : -1.f;
  };
  std::array<float, 3> enteredAt{-1, -1, -1};  // oldest (red) first
  std::array<float, 3> lastX{-1, -1, -1};
  const std::array<Color32, 3> colours{kRed, kGreen, kBlue};
  bool sawTwoAtOnce = false;
  for (int f = 0; f < 60 * 12 && garage->paradeRunning(); f += 6) {
    h.Step(6);
    const float t = f / 60.f;
    std::array<float, 3> x{};
    for (int k = 0; k < 3; ++k) {
      x[k] = where(colours[k]);
      if (x[k] >= 0 && enteredAt[k] < 0) enteredAt[k] = t;
      if (x[k] >= 0 && lastX[k] >= 0) {
        EXPECT_GE(x[k], lastX[k] - 1) << k << " drives left to right";
      }
      if (x[k] >= 0) lastX[k] = x[k];
    }
    for (int k = 1; k < 3; ++k)
      if (x[k] >= 0 && x[k - 1] >= 0) {
        EXPECT_LT(x[k], x[k - 1]) << "each follows the one before it";
        sawTwoAtOnce = true;
      }
    if (garage->paradeRunning()) {
      EXPECT_TRUE(h.audio().PlayingNow("music_parade"));
    }
  }
  for (int k = 0; k < 3; ++k) EXPECT_GE(enteredAt[k], 0) << k << " drove by";
  EXPECT_LT(enteredAt[0], enteredAt[1]);
  EXPECT_LT(enteredAt[1], enteredAt[2]);
  EXPECT_TRUE(sawTwoAtOnce);

  // Over: the garage is back with the menu's music.
  ASSERT_FALSE(garage->paradeRunning()) << "the parade ends by itself";
  h.Step(2);
  EXPECT_TRUE(cw::GameObject::Find("Shelf"));
  EXPECT_FALSE(cw::GameObject::Find("Parade_obj"));
  EXPECT_TRUE(h.audio().PlayingNow("music"));
  EXPECT_FALSE(h.audio().PlayingNow("music_parade"));
  EXPECT_EQ(h.audio().Count("music_parade"), 1u);
  EXPECT_EQ(Errors(), 0);
}

TEST_F(Garage, BackDuringTheParadeReturnsToTheGarage) {
  KeepThree();
  OpenGarage();
  ASSERT_TRUE(h.ClickButton("Parade_btn"));
  h.StepSeconds(1);
  ASSERT_TRUE(cw::BackKey::Press());
  h.Step(2);
  EXPECT_FALSE(garage->paradeRunning());
  EXPECT_TRUE(cw::GameObject::Find("Shelf"));
  EXPECT_TRUE(h.audio().PlayingNow("music"));
  EXPECT_FALSE(h.audio().PlayingNow("music_parade"));
}

// Every garage button clicks once as it is pressed, but "photo", which has the shutter instead.
TEST_F(Garage, EveryButtonClicksOnceAndPhotoShuttersInstead) {
  KeepThree();
  OpenGarage();
  struct Press {
    const char* button;
    size_t clicks, shutters;
  };
  Tap(CardPicture(0));
  for (const Press& p : {Press{"photo", 0, 1}, Press{"Close_btn", 1, 0}, Press{"Parade_btn", 1, 0},
                         Press{"Parade_back_btn", 1, 0}, Press{"Back_btn", 1, 0}}) {
    SCOPED_TRACE(p.button);
    const size_t clicks = h.audio().Count("click"), shutters = h.audio().Count("shutter");
    ASSERT_TRUE(h.ClickButton(p.button));
    h.Step();
    EXPECT_EQ(h.audio().Count("click") - clicks, p.clicks);
    EXPECT_EQ(h.audio().Count("shutter") - shutters, p.shutters);
  }
}

TEST_F(Garage, AMissingOrDamagedPictureShowsThePlaceholderWithOneErrorLineEach) {
  auto be = [](uint32_t v) {
    return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                       static_cast<char>(v)};
  };
  Keep("taxi", Picture(kRed), 0);
  Keep("bus", "", 1);                                 // no picture
  Keep("jeep", std::string("\x89PNG\r\n\x1a\nnot really", 18), 2);  // cut short
  // 8192 x 8192 (256 MB decoded, fifty such cards past any phone's memory): never decoded.
  Keep("ambulance", std::string("\x89PNG\r\n\x1a\n", 8) + be(13) + "IHDR" + be(8192) + be(8192) +
                  std::string("\x08\x06\x00\x00\x00", 5) + be(0),
       3);
  OpenGarage();
  ASSERT_EQ(garage->cards(), 4);
  h.Step();
  Shot("garage-bad-rows");
  for (int i : {0, 1, 2}) EXPECT_GT(Near(kPlaceholder, CardPicture(i).x, CardPicture(i).y), 1000) << i;
  EXPECT_EQ(Near(kPlaceholder, CardPicture(3).x, CardPicture(3).y), 0);
  EXPECT_GT(Near(kRed, CardPicture(3).x, CardPicture(3).y), 2000);
  int bus = 0, jeep = 0, van = 0;
  for (const std::string& l : h.log().Texts(cw::LogLevel::kError)) {
    bus += l.find("bus") != std::string::npos;
    jeep += l.find("jeep") != std::string::npos;
    van += l.find("ambulance") != std::string::npos && l.find("8192 x 8192 pixels") != std::string::npos;
  }
  EXPECT_EQ(bus, 1);
  EXPECT_EQ(jeep, 1);
  EXPECT_EQ(van, 1);
  EXPECT_EQ(Errors(), 3);
  // The parade takes them too, and a photo of a picture-less one saves nothing.
  Tap(CardPicture(0));
  ASSERT_TRUE(h.ClickButton("photo"));
  EXPECT_TRUE(fs::is_empty(pictures.path()));
  ASSERT_TRUE(h.ClickButton("Close_btn"));
  ASSERT_TRUE(h.ClickButton("Parade_btn"));
  EXPECT_TRUE(h.StepUntil([&] { return !garage->paradeRunning(); }, 60 * 15));
}

// A kept wash whose photo file is gone or damaged shows and saves its card picture instead, with
// one error line however often it is wanted. Its photo is blue, its card picture red, so the
// screen and the saved file tell which was used.
TEST_F(Garage, WithoutItsPhotoFileAWashShowsAndSavesItsCardPictureWithOneErrorLine) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> spoil;
    const char* says;  // in the error line; none: the photo is used
  };
  const Case cases[] = {
      {"whole", [](const fs::path&) {}, nullptr},
      {"missing", [](const fs::path& p) { fs::remove(p); }, "is missing"},
      {"damaged", [](const fs::path& p) { std::ofstream(p, std::ios::binary) << "\x89PNG\r\n\x1a\ncut short"; },
       "is damaged"},
      {"folder", [](const fs::path& p) { fs::remove(p), fs::create_directory(p); }, "is missing"},  // a folder in its place
  };
  int minutes = 0, spoiled = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Keep(c.name, Picture(kRed), minutes++, Picture(kBlue, 4));
    const auto kept = cw::Garage::List(*cw::SettingsStore::Current());
    ASSERT_FALSE(kept.empty());
    ASSERT_FALSE(kept[0].photoFile.empty());
    c.spoil(kept[0].photoFile);
    OpenGarage();
    h.log().Clear();
    Tap(CardPicture(0));
    ASSERT_EQ(garage->largeIndex(), 0);
    h.Step();
    if (c.says) Shot("large-photo-" + std::string(c.name));
    const Color32 shown = c.says ? kRed : kBlue, other = c.says ? kBlue : kRed;
    EXPECT_GT(Near(shown, 960, 560, 300, 150), 150 * 75);
    EXPECT_EQ(Near(other, 960, 560, 300, 150), 0);
    // Wanted again and again: the large view closed and opened, "photo", the parade.
    h.Step(30);
    ASSERT_TRUE(h.ClickButton("photo"));
    ASSERT_TRUE(h.ClickButton("Close_btn"));
    Tap(CardPicture(0));
    ASSERT_TRUE(h.ClickButton("Parade_btn"));
    ASSERT_TRUE(h.StepUntil([&] { return !garage->paradeRunning(); }, 60 * 20));
    // One line for it; the parade also took the washes spoiled before it, one line each.
    if (c.says) ++spoiled;
    std::vector<std::string> mine;
    const auto errors = h.log().Texts(cw::LogLevel::kError);
    for (const std::string& e : errors)
      if (e.find("the photo of the kept " + std::string(c.name) + " (") != std::string::npos) mine.push_back(e);
    EXPECT_EQ(errors.size(), static_cast<size_t>(spoiled));
    ASSERT_EQ(mine.size(), c.says ? 1u : 0u);
    if (c.says) {
      EXPECT_NE(mine[0].find(c.says), std::string::npos) << mine[0];
      EXPECT_NE(mine[0].find("its card picture shows instead"), std::string::npos) << mine[0];
    }
    // What "photo" saved: 1280 x 720 either way, the photo's blue or the card picture's red.
    auto saved = cw::Texture::LoadPng(garage->lastPhoto());
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->width(), 1280);
    EXPECT_EQ(saved->height(), 720);
    EXPECT_LE(Diff(saved->GetPixel(640, 360), shown), 12);
    fs::remove(garage->lastPhoto());
  }
}

// Wheels a kept row cannot have come by (an edited or damaged file), or a rim the art does not
// have: one error line naming the wash, and it drives in the parade all the same, its wheels still.
TEST_F(Garage, WheelsThatCannotBeReadAreOneErrorLineAndTheVehicleStillDrives) {
  const struct {
    const char* wheels;
    const char* says;
  } cases[] = {
      {"rim_1 nan 0.5 0.1", "has wheels that cannot be read"},
      {"../../settings 0.5 0.5 0.1", "has wheels that cannot be read"},
      {"rim_1 0.5 0.5", "has wheels that cannot be read"},
      {"rim_1 0.5 0.5 0.1 more", "has wheels that cannot be read"},
      {"rim_1 1.5 0.5 0.1", "has wheels that cannot be read"},
      {"rim_1 0.2 0.5 0.1;rim_1 0.4 0.5 0.1;rim_1 0.6 0.5 0.1;rim_1 0.8 0.5 0.1", "has wheels that cannot be read"},
      {"rim_99 0.5 0.5 0.1", "no rim \"rim_99\" for the kept taxi"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.wheels);
    Keep("taxi", Picture(kRed), 0, "", c.wheels);
    OpenGarage();
    ASSERT_TRUE(h.ClickButton("Parade_btn"));
    ASSERT_TRUE(h.StepUntil([&] { return !garage->paradeRunning(); }, 60 * 120));
    EXPECT_EQ(h.log().Count(cw::LogLevel::kError), 1u);
    EXPECT_TRUE(h.log().Contains(cw::LogLevel::kError, c.says)) << h.log().Texts(cw::LogLevel::kError).front();
    h.log().Clear();
    cw::SettingsStore::Install(nullptr);  // a fresh garage for the next case
    fs::remove(fs::path(h.dataDir()) / "settings.db");
    h.RestartSettings();
  }
}

TEST_F(Garage, AnEmptyGarageSaysSoAndShowsNoShelf) {
  OpenGarage();
  h.Step();
  Shot("garage-empty");
  EXPECT_EQ(garage->cards(), 0);
  EXPECT_TRUE(cw::GameObject::Find("Empty_text"));
  EXPECT_FALSE(cw::GameObject::Find("Shelf"));
  EXPECT_FALSE(cw::GameObject::Find("Parade_btn"));
  // The friendly line shows (ink pixels in its band); no plank across the screen.
  EXPECT_GT(cw::test::CountNear(*screen, Color32{43, 36, 77, 255}, 300, 560, 1620, 640, 60), 200);
  EXPECT_EQ(cw::test::CountNear(*screen, Color32{160, 103, 58, 255}, 0, 380, 1920, 440, 30), 0);
  EXPECT_EQ(Errors(), 0);
  Tap({960, 580});  // nothing to tap or swipe
  EXPECT_EQ(garage->largeIndex(), -1);
}

// A garage scene missing its parts: every operation says what is missing in one line and the
// game goes on.
TEST_F(Garage, AGarageWithoutItsPartsSaysWhatIsMissingAndGoesOn) {
  Keep("taxi", Picture(kRed), 0);
  Garage_script* bare = nullptr;
  h.BuildScene([&](cw::Scene& s) { bare = s.CreateObject("Garage_script")->AddComponent<Garage_script>(); });
  h.Step();
  ASSERT_EQ(bare->cards(), 1) << "the kept wash is read even with no shelf to show it on";
  struct Op {
    const char* name;
    std::function<void()> call;
    const char* says;
  };
  for (const Op& op : {Op{"Open_large", [&] { bare->Open_large(0); }, "no Large_view"},
                       Op{"Open_large(7)", [&] { bare->Open_large(7); }, "no kept wash 7"},
                       Op{"Photo_btn", [&] { bare->Photo_btn(); }, "no vehicle shown large"},
                       Op{"Parade_fun", [&] { bare->Parade_fun(); }, "no Lane or Parade_obj"}}) {
    SCOPED_TRACE(op.name);
    h.log().Clear();
    op.call();
    h.Step();
    EXPECT_EQ(h.log().Count(cw::LogLevel::kError), 1u);
    EXPECT_TRUE(h.log().Contains(cw::LogLevel::kError, op.says));
  }
  bare->Close_large();
  bare->Back_btn();  // to the menu
  h.Step(2);
  EXPECT_EQ(ActiveSceneIndex(), SceneIndex::kMainMenu);
}

// The menu keeps its old buttons where they were; the garage button sits clear of all of them,
// of the carousel's vehicles and of the arrows, and shows.
TEST_F(Garage, TheMenuKeepsItsButtonsAndTheGarageButtonCrowdsNothing) {
  ASSERT_TRUE(h.LoadScene(SceneIndex::kMainMenu));
  h.Step(2);
  Shot("menu");
  struct Place {
    const char* name;
    float x, y;
  };
  for (const Place& p : {Place{"Quit_btn", -860, 440}, Place{"Privacy_btn", -860, 280},
                         Place{"Sound_btn", -860, 120}, Place{"RemoveAds_btn", 860, 440},
                         Place{"Rate_btn", 860, 280}, Place{"MoreGames_btn", 860, 120},
                         Place{"play button", 0, 90}, Place{"Left_Arrow", -660, -250},
                         Place{"Right_Arrow", 660, -250}}) {
    auto* rt = Path("Canvas/MainMenu_obj/" + std::string(p.name))->GetComponent<cw::RectTransform>();
    EXPECT_EQ(rt->anchoredPosition().x, p.x) << p.name;
    EXPECT_EQ(rt->anchoredPosition().y, p.y) << p.name;
  }
  auto box = [](cw::GameObject* o) {
    const cw::Vec3 c = o->transform().position();
    const cw::Vec2 s = o->GetComponent<cw::RectTransform>()->size();
    return std::array<float, 4>{c.x - s.x / 2, c.y - s.y / 2, c.x + s.x / 2, c.y + s.y / 2};
  };
  cw::GameObject* g = Path("Canvas/MainMenu_obj/Garage_btn");
  const auto gb = box(g);
  ASSERT_TRUE(h.ClickButton("play button"));  // the arrows and the carousel's name plate come up
  h.Step();
  std::function<void(cw::GameObject&)> check = [&](cw::GameObject& o) {
    if (&o != g && o.activeInHierarchy() && o.GetComponent<cw::Graphic>() && o.parent() &&
        o.parent()->name() != "Container" && o.name() != "Hint") {
      const auto b = box(&o);
      const bool apart = b[2] <= gb[0] || gb[2] <= b[0] || b[3] <= gb[1] || gb[3] <= b[1];
      EXPECT_TRUE(apart) << o.Path() << " overlaps the garage button";
    }
    for (const auto& c : o.children()) check(*c);
  };
  check(*Path("Canvas/MainMenu_obj"));
  for (int i = 1; i <= 10; ++i) {  // every carousel vehicle at the centre spot, where they stop
    cw::GameObject* car = Path("Canvas/MainMenu_obj/Container/Car" + std::to_string(i));
    const cw::Vec2 s = car->GetComponent<cw::RectTransform>()->size();
    EXPECT_GT(960 - s.x / 2, gb[2]) << car->name() << " would reach the garage button";
  }
  // It shows: its orange face at its place, left of the screen under the speaker.
  EXPECT_GT(Near(Color32{255, 154, 31, 255}, (gb[0] + gb[2]) / 2, (gb[1] + gb[3]) / 2, 60, 60), 200);
}

}  // namespace
}  // namespace menu_test
