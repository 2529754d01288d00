// A wash's full photo from the bay to the garage, on the real scene files through the real
// renderer: the finish keeps it beside the card picture, the garage's large view shows it sharp,
// "photo" saves it as the camera saved it, it survives a restart, and in the parade the vehicle's
// wheels turn as it rolls.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/gfx/texture.h"
#include "engine/platform/files.h"
#include "engine/settings/garage_table.h"
#include "engine/settings/settings_store.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "game/menu/garage_script.h"
#include "tests/game/washing/tools_fixture.h"
#include "tests/support/headless_screen.h"

namespace garage_photo_test {
namespace {

namespace fs = std::filesystem;
using cw::Color32;
using cw::GameObject;

int Diff(Color32 a, Color32 b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

std::vector<fs::path> Files(const fs::path& dir) {
  std::vector<fs::path> out;
  if (fs::is_directory(dir))
    for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path());
  std::sort(out.begin(), out.end());
  return out;
}

// Share of pixels (every second one) where two pictures of one size differ by more than 30.
double Differing(const cw::Texture& a, const cw::Texture& b) {
  int n = 0, off = 0;
  for (int y = 0; y < a.height(); y += 2)
    for (int x = 0; x < a.width(); x += 2, ++n) off += Diff(a.GetPixel(x, y), b.GetPixel(x, y)) > 30;
  return n ? static_cast<double>(off) / n : 1;
}

// `small` blown up to `w` x `h` by taking the nearest pixel (what the garage used to save).
std::shared_ptr<cw::Texture> BlownUp(const cw::Texture& small, int w, int h) {
  auto out = cw::Texture::Create("blown up", w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) out->SetPixel(x, y, small.GetPixel(x * small.width() / w, y * small.height() / h));
  return out;
}

// A player's screen on the harness's engine, with the UI drawn and taking the taps.
struct Screen {
  explicit Screen(cw::Harness& h) : h(h), renderer(cw::test::HeadlessScreen(h.engine())) {
    if (renderer) ui = std::make_unique<cw::EventSystem>(h.engine(), renderer.get());
  }
  ~Screen() { ui.reset(); }
  void Tap(cw::Vec2 at) {
    h.FeedScreen(true, at);
    h.Step();
    h.FeedScreen(false, at);
    h.Step();
  }
  cw::Color32 At(float x, float y) const { return renderer->ReadPixel(static_cast<int>(x), static_cast<int>(y)); }
  void Shot(const std::string& name) {
    const fs::path dir = fs::path(CW_BINARY_DIR) / "garage-shots";
    fs::create_directories(dir);
    EXPECT_TRUE(renderer->SavePng((dir / (name + ".png")).string()));
  }
  cw::Harness& h;
  std::unique_ptr<cw::Renderer> renderer;
  std::unique_ptr<cw::EventSystem> ui;
};

// From the menu through its garage button to the large view of the newest kept wash.
Garage_script* OpenNewestLarge(cw::Harness& h, Screen& screen) {
  EXPECT_TRUE(h.StepUntil([&] { return h.scene().buildIndex() == SceneIndex::kMainMenu; }, 1200));
  h.Step(2);
  EXPECT_TRUE(h.ClickButton("Garage_btn"));
  h.Step(2);
  auto* garage = GameObject::FindObjectOfType<Garage_script>();
  GameObject* card = h.scene().FindPath("Canvas/Garage_obj/Shelf/Content/Card1");
  EXPECT_TRUE(garage && card);
  if (!garage || !card) return nullptr;
  const cw::Vec3 at = card->child(0)->transform().position();
  screen.Tap({at.x, at.y});
  h.Step();
  EXPECT_EQ(garage->largeIndex(), 0);
  return garage;
}

// What the large view shows where the vehicle has edges (where its photo changes fast under one
// screen pixel), against the photo itself (a blend of the photo's pixels under it: inside their
// range, channel by channel) and against the card picture blown up (what it showed before): how
// many edge pixels follow each.
struct ViewPixels {
  int edges = 0, likePhoto = 0, likeCard = 0;
};
ViewPixels CompareLargeView(const Screen& screen, const cw::Texture& photo, const cw::Texture& card) {
  ViewPixels out;
  GameObject* view = GameObject::Find("Large_picture");
  EXPECT_NE(view, nullptr);
  if (!view) return out;
  const cw::Vec3 c = view->transform().position();
  const cw::Vec2 size = view->GetComponent<cw::RectTransform>()->size();
  const float x0 = c.x - size.x / 2, y0 = c.y - size.y / 2;
  const float step = photo.width() / size.x;  // photo pixels per screen pixel
  for (int y = 2; y < size.y - 2; ++y)
    for (int x = 2; x < size.x - 2; ++x) {
      const float u = (x + 0.5f) * step, v = (y + 0.5f) * step;
      // The photo's pixels under this one: each channel's range.
      int lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
      for (int py = static_cast<int>(y * step); py < (y + 1) * step; ++py)
        for (int px = static_cast<int>(x * step); px < (x + 1) * step; ++px) {
          const Color32 p = photo.GetPixel(px, py);
          const int ch[3] = {p.r, p.g, p.b};
          for (int k = 0; k < 3; ++k) lo[k] = std::min(lo[k], ch[k]), hi[k] = std::max(hi[k], ch[k]);
        }
      if (hi[0] + hi[1] + hi[2] - lo[0] - lo[1] - lo[2] < 200) continue;
      ++out.edges;
      const Color32 shown = screen.At(x0 + x, y0 + y);
      const int got[3] = {shown.r, shown.g, shown.b};
      bool inside = true;
      for (int k = 0; k < 3; ++k) inside = inside && got[k] >= lo[k] - 16 && got[k] <= hi[k] + 16;
      out.likePhoto += inside;
      out.likeCard += Diff(shown, card.GetPixel(static_cast<int>(u * card.width() / photo.width()),
                                                static_cast<int>(v * card.height() / photo.height()))) <= 60;
    }
  return out;
}

// How far one frame's pixels in a disc (centre `a`, radius `r`) match the next frame's with the
// disc at `b` turned by `degrees` (screen, anticlockwise positive): the mean difference, at the
// best of the whole-pixel nudges of `b` (a picture drawn at a fraction of a pixel lands on one
// side of it or the other).
double Mismatch(const std::vector<Color32>& before, const Screen& after, cw::Vec2 b, float r, float degrees) {
  const float t = degrees * 3.14159265f / 180, cs = std::cos(t), sn = std::sin(t);
  double best = 1e9;
  for (int oy = -1; oy <= 1; ++oy)
    for (int ox = -1; ox <= 1; ++ox) {
      double sum = 0;
      int k = 0;
      for (float dy = -r; dy <= r; dy += 2)
        for (float dx = -r; dx <= r; dx += 2) {
          if (dx * dx + dy * dy > 0.8f * r * 0.8f * r) continue;
          sum += Diff(before[k++], after.At(b.x + ox + cs * dx - sn * dy, b.y + oy + sn * dx + cs * dy));
        }
      if (k) best = std::min(best, sum / k);
    }
  return best;
}
std::vector<Color32> WheelPixels(const Screen& s, cw::Vec2 c, float r) {
  std::vector<Color32> out;
  for (float dy = -r; dy <= r; dy += 2)
    for (float dx = -r; dx <= r; dx += 2)
      if (dx * dx + dy * dy <= 0.8f * r * 0.8f * r) out.push_back(s.At(c.x + dx, c.y + dy));
  return out;
}

class GaragePhoto : public tools_test::WashingTools {
 protected:
  void SetUp() override { cw::RegisterTextureLoader(); }
  // A whole wash of the truck with the gold rims, to the finish scene; the finish scene's camera
  // is pressed in the frame the garage keeps the wash.
  void WashTheTruck() {
    Arrive("truck");
    ASSERT_TRUE(h.ClickButton("Next_btn"));
    h.StepSeconds(17.5f);
    ASSERT_TRUE(h.ClickButton("Wheel_btn"));
    h.StepSeconds(0.4f);
    ASSERT_TRUE(h.ClickButton("Rim (3)"));
    h.Step();
    ASSERT_TRUE(h.ClickButton("Next_btn"));
    ASSERT_TRUE(h.StepUntil([&] { return h.scene().buildIndex() == SceneIndex::kFinish; }, 600));
    // Held still for the frame the garage keeps it in, so the camera sees the wheels as it did.
    cw::Time::SetTimeScale(0);
    h.Step();
    ASSERT_TRUE(h.ClickButton("Photo_btn"));
    cw::Time::SetTimeScale(1);
  }
  fs::path Pictures(cw::Harness& of) { return fs::path(of.dataDir()) / "Pictures"; }
};

TEST_F(GaragePhoto, AWashsFullPhotoIsShownSharpSavedAsTheCameraTookItAndKeptAcrossARestart) {
  WashTheTruck();
  const std::vector<fs::path> camera = Files(Pictures(h));
  ASSERT_EQ(camera.size(), 1u) << "the finish scene's camera took the truck";
  const auto cameraPhoto = cw::Texture::LoadPng(camera[0].string());
  ASSERT_TRUE(cameraPhoto);

  // Kept beside the database: the photo file, 1280 x 720, named by the row.
  const auto kept = cw::Garage::List(*cw::SettingsStore::Current());
  ASSERT_EQ(kept.size(), 1u);
  ASSERT_FALSE(kept[0].photoFile.empty());
  EXPECT_EQ(fs::path(kept[0].photoFile).parent_path(), fs::path(h.dataDir()) / "garage");
  const auto keptPhoto = cw::Texture::LoadPng(kept[0].photoFile);
  ASSERT_TRUE(keptPhoto);
  EXPECT_EQ(keptPhoto->width(), 1280);
  EXPECT_EQ(keptPhoto->height(), 720);
  const auto card = cw::Texture::DecodePng(std::string(kept[0].picture.begin(), kept[0].picture.end()), "card");
  ASSERT_TRUE(card);

  std::string photoBytes;
  {
    Screen screen(h);
    ASSERT_TRUE(screen.renderer);
    Garage_script* garage = OpenNewestLarge(h, screen);
    ASSERT_NE(garage, nullptr);
    screen.Shot("large-from-photo");
    // Sharp: at the vehicle's edges the view follows its photo, not the card picture blown up.
    const ViewPixels v = CompareLargeView(screen, *keptPhoto, *card);
    EXPECT_GT(v.edges, 3000);
    EXPECT_GT(v.likePhoto, v.edges * 85 / 100) << "follows the photo at its edges";
    EXPECT_LT(v.likeCard, v.edges * 70 / 100) << "where the blown-up card picture would differ";
    EXPECT_GT(v.likePhoto - v.likeCard, v.edges / 5);

    // "photo": the camera's photo of the truck, not the card picture blown up.
    ASSERT_TRUE(h.ClickButton("photo"));
    const std::vector<fs::path> now = Files(Pictures(h));
    ASSERT_EQ(now.size(), 2u);
    const fs::path saved = now[0] == camera[0] ? now[1] : now[0];
    EXPECT_EQ(saved, fs::path(garage->lastPhoto()));
    const auto savedPhoto = cw::Texture::LoadPng(saved.string());
    ASSERT_TRUE(savedPhoto);
    ASSERT_EQ(savedPhoto->width(), 1280);
    ASSERT_EQ(savedPhoto->height(), 720);
    const double vsCamera = Differing(*savedPhoto, *cameraPhoto);
    const double blownUp = Differing(*BlownUp(*card, 1280, 720), *cameraPhoto);
    std::printf("differing from the camera's photo: saved %.4f, card blown up %.4f; sizes: camera %llu, saved %llu bytes\n",
                vsCamera, blownUp, static_cast<unsigned long long>(fs::file_size(camera[0])),
                static_cast<unsigned long long>(fs::file_size(saved)));
    EXPECT_LT(vsCamera, 0.002) << "the camera's photo";
    EXPECT_GT(blownUp, 10 * vsCamera + 0.01) << "which the card picture blown up is not";
    photoBytes = *cw::Files::Read(saved.string());
    EXPECT_EQ(h.log().Count(cw::LogLevel::kError), 0u);
  }

  // A restart: a new run on the same data folder, reading everything from the built archive as
  // the shipped game does, shows the same photo large and saves it again.
  cw::Harness again{{.registrations = {RegisterGameComponents},
                     .sceneTable = GameSceneTable(),
                     .resourceRoots = {std::string(CW_BINARY_DIR) + "/assets.pak"},
                     .dataDir = h.dataDir()}};
  Screen screen(again);
  ASSERT_TRUE(again.LoadScene(SceneIndex::kMainMenu));
  Garage_script* garage = OpenNewestLarge(again, screen);
  ASSERT_NE(garage, nullptr);
  screen.Shot("large-after-restart");
  const ViewPixels v = CompareLargeView(screen, *keptPhoto, *card);
  EXPECT_GT(v.likePhoto, v.edges * 85 / 100);
  ASSERT_TRUE(again.ClickButton("photo"));
  EXPECT_EQ(cw::Files::Read(garage->lastPhoto()), photoBytes);

  // The parade: the truck rolls across, each wheel turned by the distance over its radius.
  ASSERT_TRUE(again.ClickButton("Close_btn"));
  ASSERT_TRUE(again.ClickButton("Parade_btn"));
  GameObject* truck = nullptr;
  ASSERT_TRUE(again.StepUntil([&] {
    truck = again.scene().FindPath("Canvas/Parade_obj/Lane/Marcher1");
    return truck && truck->transform().position().x > 800;
  }, 600));
  again.Step();
  screen.Shot("parade-wheels-1");
  struct Seen {
    cw::Vec2 at;
    float radius;
    std::vector<Color32> pixels;
  };
  std::vector<Seen> wheels;
  for (int i = 0; i < truck->childCount(); ++i) {
    GameObject* w = truck->child(i);
    const cw::Vec3 p = w->transform().position();
    const float r = w->GetComponent<cw::RectTransform>()->size().x / 2 / 1.05f;  // drawn a shade larger
    wheels.push_back({{p.x, p.y}, r, WheelPixels(screen, {p.x, p.y}, r)});
  }
  ASSERT_EQ(wheels.size(), 3u) << "the truck's two wheels and its small third one";
  const cw::Vec3 bodyBefore = truck->transform().position();
  const cw::Vec2 bodyPoint{bodyBefore.x, bodyBefore.y + truck->GetComponent<cw::RectTransform>()->size().y * 0.6f};
  const std::vector<Color32> body = WheelPixels(screen, bodyPoint, 60);
  again.Step();
  screen.Shot("parade-wheels-2");
  const cw::Vec3 bodyAfter = truck->transform().position();
  const float moved = bodyAfter.x - bodyBefore.x;
  EXPECT_NEAR(moved, 600.f / 60, 0.5f) << "the parade's speed";
  // The body moved along without turning: its pixels are where they were, shifted.
  const cw::Vec2 shift{bodyAfter.x - bodyBefore.x, bodyAfter.y - bodyBefore.y};
  EXPECT_LT(Mismatch(body, screen, {bodyPoint.x + shift.x, bodyPoint.y + shift.y}, 60, 0), 8);
  for (size_t i = 0; i < wheels.size(); ++i) {
    SCOPED_TRACE("wheel " + std::to_string(i + 1));
    const Seen& w = wheels[i];
    const cw::Vec2 after{w.at.x + shift.x, w.at.y + shift.y};
    // The turn that best matches the pixels, against the roll's: clockwise by distance / radius
    // (searched within half a turn of the rims' five-fold star, which looks alike every 72 degrees).
    const float expected = -moved / w.radius * 180 / 3.14159265f;
    float best = 0;
    double bestMismatch = 1e9;
    for (float deg = -34; deg <= 34; deg += 0.5f)
      if (double m = Mismatch(w.pixels, screen, after, w.radius, deg); m < bestMismatch) bestMismatch = m, best = deg;
    std::printf("wheel %zu: radius %.1f px, moved %.1f px, turned %.1f (roll %.1f) degrees, mismatch %.1f (unturned %.1f)\n",
                i + 1, w.radius, moved, best, expected, bestMismatch, Mismatch(w.pixels, screen, after, w.radius, 0));
    // Within a pixel and a half along the edge of the disc compared (pixels are picked, not blended).
    EXPECT_NEAR(best, expected, 1.5f / (0.8f * w.radius) * 180 / 3.14159265f);
    EXPECT_LT(bestMismatch, 0.75 * Mismatch(w.pixels, screen, after, w.radius, 0)) << "it turns";
  }
  EXPECT_EQ(again.log().Count(cw::LogLevel::kError), 0u);
}

}  // namespace
}  // namespace garage_photo_test
