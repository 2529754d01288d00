// The real executable started in a scene other than the first (--scene, as a browser's ?scene=
// passes it on), read back from the screenshot it writes: the washing scene comes up as after the
// cut scene, and a start whose menu is damaged ends on the notice rather than on a full bar.
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/gfx/texture.h"
#include "engine/settings/settings_store.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using cw::Color32;

int RunGame(const std::string& args, std::string& out) {
  const std::string cmd = std::string(CW_CARWASH) + " --headless " + args + " 2>&1";
  FILE* pipe = popen(cmd.c_str(), "r");
  if (!pipe) return -1;
  char buf[4096];
  while (size_t n = fread(buf, 1, sizeof buf, pipe)) out.append(buf, n);
  const int status = pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::string> ErrorLines(const std::string& out) {
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string l; std::getline(in, l);)
    if (l.find("[error]") != std::string::npos) lines.push_back(l);
  return lines;
}

// A screenshot read back; coordinates with the origin at the top left, as in the file.
class Shot {
 public:
  explicit Shot(const fs::path& path) {
    if (SDL_Surface* raw = IMG_Load(path.c_str())) {
      s_ = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
      SDL_FreeSurface(raw);
    }
  }
  ~Shot() {
    if (s_) SDL_FreeSurface(s_);
  }
  bool ok() const { return s_ && s_->w == 1920 && s_->h == 1080; }
  // Every second pixel of [x0, x1) x [y0, y1) within `tolerance` of `c`.
  int Count(Color32 c, int x0, int y0, int x1, int y1, int tolerance = 30) const {
    int n = 0;
    for (int y = y0; y < y1; y += 2)
      for (int x = x0; x < x1; x += 2) {
        const auto* p = static_cast<const uint8_t*>(s_->pixels) + y * s_->pitch + x * 4;
        n += std::abs(p[0] - c.r) + std::abs(p[1] - c.g) + std::abs(p[2] - c.b) <= tolerance;
      }
    return n;
  }

 private:
  SDL_Surface* s_ = nullptr;
};

fs::path ShotPath(const std::string& name) {
  const fs::path dir = fs::path(CW_BINARY_DIR) / "start_scene_shots";
  fs::create_directories(dir);
  return dir / name;
}

constexpr Color32 kPoliceBlue{58, 110, 232, 255};  // the carousel's first vehicle, the police car
constexpr Color32 kToolBar{0x7f, 0xd3, 0xff, 255};

// 5.5 s in, the arrival (4.8 s) is over: the vehicle in the bay and the tool bar in its place at
// the top, where the foam curtain hid everything for ever before.
TEST(StartScene, TheWashingSceneByNameOrIndexComesUpWithTheBayAndTheCarouselsFirstVehicle) {
  for (const char* scene : {"Washing", "3"}) {
    SCOPED_TRACE(scene);
    cw::testing::TempDir dir("cw-start-scene");
    const fs::path shot = ShotPath(std::string("washing_from_") + scene + ".png");
    std::string out;
    ASSERT_EQ(RunGame(std::string("--scene ") + scene + " --frames 330 --data-dir " + (dir.path() / "data").string() +
                          " --screenshot " + shot.string(),
                      out),
              0)
        << out;
    EXPECT_TRUE(ErrorLines(out).empty()) << out;
    Shot s(shot);
    ASSERT_TRUE(s.ok());
    EXPECT_GT(s.Count(kPoliceBlue, 620, 430, 1300, 770), 2000) << "the police car in the bay";
    EXPECT_EQ(s.Count(kPoliceBlue, 0, 300, 560, 740) + s.Count(kPoliceBlue, 1360, 300, 1920, 740), 0)
        << "and nowhere else";
    EXPECT_GT(s.Count(kToolBar, 600, 20, 1320, 200), 7000) << "the tool bar in its place";
  }
}

// A start whose menu cannot be opened (a copy of the built assets with the menu's file cut short):
// past the consent (answered in an earlier run) the first loading bar fills, the menu's load
// writes its one error line, and the notice with Quit comes up and stays, frame after frame.
TEST(StartScene, ADamagedMenuAfterTheFirstLoadingBarEndsOnTheNoticeWithQuit) {
  cw::testing::TempDir dir("cw-start-damaged");
  const fs::path assets = dir.path() / "assets";
  fs::copy(fs::path(CW_BINARY_DIR) / "assets", assets, fs::copy_options::recursive);
  const fs::path menu = assets / "scenes/main_menu.json";
  std::string text;
  {
    std::ifstream in(menu, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    text = s.str();
  }
  ASSERT_GT(text.size(), 1000u);
  std::ofstream(menu, std::ios::binary | std::ios::trunc) << text.substr(0, text.size() / 2);
  fs::create_directories(dir.path() / "data");
  cw::SettingsStore::Open((dir.path() / "data" / "settings.db").string())->SetString("npa", "1");

  const fs::path shot = ShotPath("start_with_damaged_menu.png");
  std::string out;
  ASSERT_EQ(RunGame("--assets " + assets.string() + " --data-dir " + (dir.path() / "data").string() +
                        " --frames 600 --screenshot " + shot.string(),
                    out),
            0)
      << out;
  const auto errors = ErrorLines(out);
  ASSERT_EQ(errors.size(), 1u) << out;
  EXPECT_NE(errors[0].find("scenes/main_menu.json: not valid JSON"), std::string::npos) << errors[0];
  Shot s(shot);
  ASSERT_TRUE(s.ok());
  EXPECT_GT(s.Count({0xff, 0x9a, 0x1f, 255}, 560, 255, 1360, 360), 12000) << "the notice's head";
  EXPECT_GT(s.Count({0xff, 0x4d, 0x5a, 255}, 800, 610, 1120, 730), 5000) << "its Quit button";
}

}  // namespace
