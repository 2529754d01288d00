// Bad data the game meets in the field, each planted in a real run: the game writes one error line
// that names the file and what is wrong, and plays on. The data-folder files go through the real
// executable playing a whole wash by itself; the pictures and sounds through the real scene files
// and the real renderer.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "engine/core/assets.h"
#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/gfx/sprite_renderer.h"
#include "engine/gfx/texture.h"
#include "engine/harness/harness.h"
#include "engine/particles/particle_pass.h"
#include "engine/render/renderer.h"
#include "engine/settings/garage_table.h"
#include "engine/settings/settings_store.h"
#include "engine/ui/event_system.h"
#include "game/core/game_manager.h"
#include "game/core/scenes.h"
#include "game/register.h"
#include "game/washing/register_washing.h"
#include "sdk/scripted_backend.h"
#include "tests/engine/settings/settings_test_util.h"

namespace {

namespace fs = std::filesystem;

// Two kinds of run share this code. The DataCase table plants a file in a fresh data folder,
// starts the executable through a pipe and judges it by its exit status, its printed lines and the
// files it leaves behind. The BadAssets tests run in this process: a file planted in an overlay
// folder hides the shipped one, a scene is loaded and stepped, then the log and the drawn pixels
// are read. In both, planting must come first, and the error count is exact, so a fault reported
// twice fails as surely as one not reported.
const fs::path kScenes = fs::path(CW_SOURCE_DIR) / "assets/scenes";

// A file that cannot be opened gives an empty text rather than a failure, so callers have to check
// that something was read.
std::string Slurp(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Matches whole lines: one that holds the fragment twice is still one entry, and a last line
// without a line break counts too.
std::vector<std::string> LinesWith(const std::string& text, const std::string& fragment) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);)
    if (l.find(fragment) != std::string::npos) out.push_back(l);
  return out;
}

// --- the data folder, through the game itself -----------------------------------------------------

struct DataCase {
  const char* name;
  // Called with the existing, still empty data folder, before the game is started.
  std::function<void(const fs::path& dataDir)> plant;
  // Looked for as a fragment, so the parts that differ from run to run, such as the temporary
  // folder's path, are left out.
  const char* expected;  // in the one error line
  // What must still hold in the data folder after the run (nothing lost).
  std::function<void(const fs::path& dataDir)> after = nullptr;
};

// Found by GoogleTest through the argument's type; without it a failing case would be printed as
// the raw bytes of the struct.
void PrintTo(const DataCase& c, std::ostream* os) { *os << c.name; }

class BadDataFolder : public ::testing::TestWithParam<DataCase> {};

TEST_P(BadDataFolder, OneErrorLineAndTheWholeWashStillPlays) {
  cw::testing::TempDir tmp("cw-bad-data");
  // One level below the temporary folder, so a case can put a file beside the data folder: outside
  // it for the game, yet still within this test's own directory.
  const fs::path data = tmp.path() / "data";
  fs::create_directories(data);
  GetParam().plant(data);

  // The quotes keep a path with spaces as one argument, and 2>&1 puts both output streams into the
  // one pipe, so error lines are found whichever stream carries them.
  const std::string cmd = std::string(CW_BINARY_DIR) + "/carwash --headless --autoplay --data-dir '" +
                          data.string() + "' 2>&1";
  FILE* pipe = popen(cmd.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string out;
  char buf[4096];
  while (size_t n = fread(buf, 1, sizeof buf, pipe)) out.append(buf, n);
  // Closed only after the loop has read to the end of the output: closing earlier could cut the
  // game off while it is still writing.
  const int status = pclose(pipe);

  // The exit code below has a meaning only when the process ended by itself, hence the stop here.
  ASSERT_TRUE(WIFEXITED(status)) << "the game must exit, not crash:\n" << out;
  EXPECT_EQ(WEXITSTATUS(status), 0) << out;
  // An exit code of 0 alone would not prove that the wash was played; this line is the sign that
  // the run reached its end.
  EXPECT_NE(out.find("autoplay: the clean vehicle drove away and the menu is back"), std::string::npos) << out;
  const auto errors = LinesWith(out, "[error]");
  // Must hold before errors[0] is read; with no error line there would be no element to look at.
  ASSERT_EQ(errors.size(), 1u) << out;
  EXPECT_NE(errors[0].find(GetParam().expected), std::string::npos) << errors[0];
  // Whatever the data held, the event log is one well-formed line per event.
  const std::regex line(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\t[ -~]+)");
  std::istringstream events(Slurp(data / "analytics-events.log"));
  int n = 0;
  for (std::string l; std::getline(events, l); ++n) EXPECT_TRUE(std::regex_match(l, line)) << l;
  // Without this count a missing or empty log would pass, since the loop above would have nothing
  // to check.
  EXPECT_GT(n, 0);
  if (GetParam().after) GetParam().after(data);
}

// A store with consent given and two washes kept, as a player who has played a while has it.
void KeepTwoWashes(const fs::path& d) {
  // The handle lives only as long as this function, so the caller can work on the file itself
  // afterwards.
  auto store = cw::SettingsStore::Open(d / "settings.db");
  store->SetString("npa", "1");
  ASSERT_TRUE(cw::Garage::Add(*store, {.savedAt = 1700000000, .vehicle = "taxi", .picture = {1, 2, 3}}));
  ASSERT_TRUE(cw::Garage::Add(*store, {.savedAt = 1700000100, .vehicle = "bus", .picture = {4, 5, 6}}));
}

// The two kept washes are still in the garage, beside the one the run just finished.
void TwoWashesStillKept(const fs::path& d) {
  auto store = cw::SettingsStore::Open(d / "settings.db");
  const auto washes = cw::Garage::List(*store);
  // Two planted and one from the run, newest first: index 0 is the run's own, 1 the bus (saved at
  // 1700000100) and 2 the taxi (1700000000).
  ASSERT_EQ(washes.size(), 3u);
  EXPECT_EQ(washes[1].vehicle, "bus");
  EXPECT_EQ(washes[2].vehicle, "taxi");
  EXPECT_EQ(washes[2].picture, (std::vector<uint8_t>{1, 2, 3}));
  // The fallback "-1" differs from both real answers, so a lost key cannot pass for a stored one.
  EXPECT_EQ(store->GetString("npa", "-1"), "1");
}

// The stream is a temporary: it is flushed and closed at the end of the statement, so the bytes
// are on disk when the function returns. An existing file is replaced.
void WriteFile(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

// Several cases would hang a careless reader instead of failing: opening a FIFO for reading waits
// for a writer, and /dev/zero has no end. The number cases cover different stages: 1e400 does not
// fit a double and stops the parser at column 27, its last digit, while 1e300 parses and has to be
// caught by the range check.
INSTANTIATE_TEST_SUITE_P(
    Table, BadDataFolder,
    ::testing::Values(
        DataCase{"SettingsFileOfGarbage",
                 [](const fs::path& d) { WriteFile(d / "settings.db", std::string(3000, '\x5a')); },
                 "is not a valid settings store (file is not a database); moved it to"},
        DataCase{"SettingsIndexDisagreesWithItsTable",
                 [](const fs::path& d) {
                   KeepTwoWashes(d);
                   // Needs the key stored by KeepTwoWashes. Only the index is damaged and the
                   // table rows stay whole, which is why TwoWashesStillKept can expect everything
                   // back.
                   ASSERT_TRUE(cw::testing::DamageKeyIndex(d / "settings.db", "npa"));
                 },
                 "(integrity check: row 1 missing from index", TwoWashesStillKept},
        DataCase{"SettingsFileOfNoBytes", [](const fs::path& d) { WriteFile(d / "settings.db", ""); },
                 "is not a valid settings store (the file is empty (0 bytes)); moved it to"},
        DataCase{"SimulationConfigThatIsAFifo",
                 [](const fs::path& d) { ASSERT_EQ(mkfifo((d / "sdk-simulation.json").c_str(), 0600), 0); },
                 "sdk-simulation.json cannot be read (not a regular file); using the defaults"},
        DataCase{"AdConfigThatIsAFifo",
                 [](const fs::path& d) { ASSERT_EQ(mkfifo((d / "ad-config.json").c_str(), 0600), 0); },
                 "ad-config.json cannot be read (not a regular file); the scene's ad units stay"},
        DataCase{"SimulationConfigLinkedToDevZero",
                 [](const fs::path& d) { fs::create_symlink("/dev/zero", d / "sdk-simulation.json"); },
                 "sdk-simulation.json cannot be read (a symlink that leads out of"},
        DataCase{"AdConfigLinkedOutOfTheDataFolder",
                 [](const fs::path& d) {
                   WriteFile(d.parent_path() / "elsewhere.json", R"({"interAdmobID": "not-ours"})");
                   // The target is valid JSON with a known key, so it is where the link leads, not
                   // the content, that must get it refused.
                   fs::create_symlink(d.parent_path() / "elsewhere.json", d / "ad-config.json");
                 },
                 "ad-config.json cannot be read (a symlink that leads out of"},
        DataCase{"GarageTableOfAnotherShape",
                 [](const fs::path& d) {
                   cw::SettingsStore::Open(d / "settings.db")->SetString("npa", "1");
                   // The table has the right name but not the columns a wash is saved into, so the
                   // error comes from a statement that names saved_at, not from opening the store.
                   cw::testing::RawSql(d / "settings.db", "CREATE TABLE garage (id INTEGER PRIMARY KEY, note TEXT)");
                 },
                 "failed (table garage has no column named saved_at)"},
        DataCase{"ConsentAnswerThatIsNeitherZeroNorOne",
                 [](const fs::path& d) { cw::SettingsStore::Open(d / "settings.db")->SetString("npa", "yes"); },
                 "the stored consent answer \"yes\" is neither \"0\" nor \"1\"; asking again"},
        DataCase{"SimulationConfigNumberBeyondADouble",
                 [](const fs::path& d) { WriteFile(d / "sdk-simulation.json", "{\n  \"loadDelaySeconds\": 1e400\n}"); },
                 "sdk-simulation.json: not valid JSON at line 2, column 27: number overflow parsing '1e400'"},
        DataCase{"SimulationDelayThatNeverEnds",
                 [](const fs::path& d) { WriteFile(d / "sdk-simulation.json", R"({"initDelaySeconds": 1e300})"); },
                 "\"initDelaySeconds\" must be a number of seconds from 0 to 86400; keeping its default"},
        DataCase{"SimulationSeedThatWouldWrap",
                 [](const fs::path& d) { WriteFile(d / "sdk-simulation.json", R"({"seed": 18446744073709551615})"); },
                 "\"seed\" must be a whole number from 0 to 4294967295"},
        DataCase{"AdUnitIdWithALineBreak",
                 [](const fs::path& d) {
                   // In the raw string \n and \t are JSON escapes, so the decoded value holds a
                   // real line break and tab. Written unescaped to the event log, its second half
                   // would look like a well-formed event line, which the pattern check alone would
                   // not notice.
                   WriteFile(d / "ad-config.json",
                             R"({"interAdmobID": "unit\n2026-01-01 00:00:00\tForged_event"})");
                 },
                 "\"interAdmobID\" must be a text without control characters; kept as it was"},
        DataCase{"AdConfigNestedWithoutEnd",
                 [](const fs::path& d) {
                   // The brackets are balanced, so depth is the only fault: 128 levels are
                   // accepted and the bracket at column 129 opens one too many.
                   WriteFile(d / "ad-config.json", std::string(20000, '[') + std::string(20000, ']'));
                 },
                 "ad-config.json: not valid JSON at line 1, column 129: nested deeper than 128 levels"}),
    [](const auto& info) { return std::string(info.param.name); });

// The vehicle's own picture damaged in a shipped asset folder: the body is a placeholder square,
// but its layers to wash are whole, and the play washes them all and ends as it always does.
TEST(AutoplayOnAPlaceholder, TheWholeWashStillPlaysToTheEnd) {
  cw::testing::TempDir tmp("cw-placeholder-vehicle");
  const fs::path assets = tmp.path() / "assets";
  // A full copy, so the damage below does not reach the built assets that other tests use.
  fs::copy(fs::path(CW_BINARY_DIR) / "assets", assets, fs::copy_options::recursive);
  WriteFile(assets / "Vehicles/taxi.png", "BM this is a bitmap now");
  fs::create_directories(tmp.path() / "data");
  // The vehicle is named so that the run is sure to use the damaged picture.
  const std::string cmd = std::string(CW_BINARY_DIR) + "/carwash --headless --autoplay --vehicle taxi --assets '" +
                          assets.string() + "' --data-dir '" + (tmp.path() / "data").string() + "' 2>&1";
  FILE* pipe = popen(cmd.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string out;
  char buf[4096];
  while (size_t n = fread(buf, 1, sizeof buf, pipe)) out.append(buf, n);
  const int status = pclose(pipe);
  ASSERT_TRUE(WIFEXITED(status)) << out;
  EXPECT_EQ(WEXITSTATUS(status), 0) << out;
  EXPECT_NE(out.find("autoplay: the clean vehicle drove away and the menu is back"), std::string::npos) << out;
  const auto errors = LinesWith(out, "[error]");
  ASSERT_EQ(errors.size(), 1u) << out;
  EXPECT_NE(errors[0].find("Texture \"Vehicles/taxi\""), std::string::npos) << errors[0];
}

// --- pictures and sounds, through the scene files and the renderer --------------------------------

class BadAssets : public ::testing::Test {
 protected:
  // Declared before the harness, whose initializer reads its path: members are built in the order
  // of declaration and destroyed in reverse, so the folder also outlives the harness.
  cw::testing::TempDir overlay{"cw-bad-assets"};
  cw::Harness h{{.registrations = {RegisterGameComponents, RegisterWashingComponents},
                 .sceneTable = GameSceneTable(kScenes),
                 .resourceRoots = {overlay.path()}}};
  // After the harness: installed in the run's own state, so the game uses it.
  cw::sdk::ScopedScriptedBackend sdk;

  void SetUp() override {
    cw::RegisterTextureLoader();
    // Drawn at the logical size, so the rectangles the tests count in can be given in the game's
    // own coordinates.
    renderer_ = cw::Renderer::CreateHeadless(cw::kLogicalWidth, cw::kLogicalHeight);
    ASSERT_TRUE(renderer_);
    renderer_->Attach(h.engine());
    cw::InstallParticlePass(*renderer_);
    ui_ = std::make_unique<cw::EventSystem>(h.engine(), renderer_.get());
  }
  void TearDown() override {
    // Goes first because it holds a plain pointer to the renderer. The values below are reached
    // through static calls, not through the fixture, so they are put back by hand for the next
    // test.
    ui_.reset();
    GameManager::Instance().Car_Name.clear();
    GameManager::Instance().Scene_Name.clear();
    cw::Time::SetTimeScale(1);
  }
  // A file in the overlay root, found before the shipped one of the same name (mounted again: a
  // folder's index is taken when it is mounted).
  void Plant(const std::string& resource, const std::string& bytes) {
    // The resource name may hold folders: "Vehicles/taxi.png" needs "Vehicles" to exist before the
    // file can be written.
    fs::create_directories((overlay.path() / resource).parent_path());
    WriteFile(overlay.path() / resource, bytes);
    ASSERT_TRUE(cw::Resources::MountLocations(cw::Resources::mounted()));
  }
  // Looks at every second pixel both ways, so a result is about a quarter of the area: the 500 x
  // 350 rectangle around the vehicle has 250 x 175 = 43750 samples. The upper bounds are
  // exclusive.
  int Count(cw::Color32 colour, int x0, int y0, int x1, int y1) const {
    int n = 0;
    for (int y = y0; y < y1; y += 2)
      for (int x = x0; x < x1; x += 2) {
        const cw::Color32 c = renderer_->ReadPixel(x, y);
        // The three channel differences are added up and alpha is ignored. Against magenta, (250,
        // 10, 245) differs by 5 + 10 + 10 = 25 and counts; (240, 10, 245) differs by 35 and does
        // not.
        if (std::abs(c.r - colour.r) + std::abs(c.g - colour.g) + std::abs(c.b - colour.b) <= 30) ++n;
      }
    return n;
  }
  // The pictures go to the build folder, not the temporary one, so they can be looked at after the
  // run. Only the writing is checked here.
  void Save(const std::string& name) {
    const fs::path dir = fs::path(CW_BINARY_DIR) / "bad_assets_shots";
    fs::create_directories(dir);
    EXPECT_TRUE(renderer_->SavePng((dir / name).string()));
  }
  std::unique_ptr<cw::Renderer> renderer_;
  std::unique_ptr<cw::EventSystem> ui_;
};

TEST_F(BadAssets, ADamagedVehiclePictureIsAMagentaPlaceholderInTheBayAndTheWashGoesOn) {
  const cw::Color32 magenta{255, 0, 255, 255}, taxiYellow{255, 204, 31, 255};
  Plant("Vehicles/taxi.png", "BM this is a bitmap now");
  GameManager::Instance().Car_Name = "taxi";
  GameManager::Instance().Scene_Name = "Washing";
  std::string error;
  ASSERT_TRUE(h.LoadScene(SceneIndex::kWashing, &error)) << error;
  h.StepSeconds(5.3f);
  Save("washing_taxi_placeholder.png");
  const auto lines = h.log().Texts(cw::LogLevel::kError);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("Texture \"Vehicles/taxi\""), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("not a PNG file"), std::string::npos) << lines[0];
  EXPECT_GT(Count(magenta, 960 - 250, 490 - 150, 960 + 250, 490 + 200), 200) << "the hole is plain to see";
  // No yellow at all shows that the shipped picture was not used in place of the damaged one.
  EXPECT_EQ(Count(taxiYellow, 960 - 250, 490 - 150, 960 + 250, 490 + 200), 0);
  EXPECT_EQ(Count(magenta, 0, 0, 400, 200), 0) << "and nowhere else";
  // The stage hand-over still works: the tool bar takes presses.
  ASSERT_TRUE(h.ClickButton("Next_btn"));
  h.StepSeconds(1);
  // The first Next changes the tool stage within the washing scene, so the scene index must not
  // move.
  EXPECT_EQ(h.scene().buildIndex(), SceneIndex::kWashing);
}

// A picture far larger than any the game ships (8192 x 8192: 256 MB decoded) is refused from its
// header, before anything is decoded: one line, the magenta placeholder, the wash goes on.
TEST_F(BadAssets, AnOversizedVehiclePictureIsRefusedFromItsHeaderWithOneLine) {
  const cw::Color32 magenta{255, 0, 255, 255};
  // Four bytes, highest first, as PNG stores its numbers: 8192 is 0x2000 and gives 00 00 20 00.
  // The braces build the string byte by byte, so zero bytes are kept.
  auto be = [](uint32_t v) {
    return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                       static_cast<char>(v)};
  };
  // The signature, then an IHDR chunk of 13 bytes: width, height and five more for 8-bit RGBA. The
  // explicit lengths keep the zero bytes, which would otherwise end the literal. The file stops
  // after the checksum field, with no pixel data to decode.
  Plant("Vehicles/taxi.png", std::string("\x89PNG\r\n\x1a\n", 8) + be(13) + "IHDR" + be(8192) + be(8192) +
                                 std::string("\x08\x06\x00\x00\x00", 5) + be(0));
  GameManager::Instance().Car_Name = "taxi";
  GameManager::Instance().Scene_Name = "Washing";
  std::string error;
  ASSERT_TRUE(h.LoadScene(SceneIndex::kWashing, &error)) << error;
  h.StepSeconds(5.3f);
  Save("washing_taxi_oversized.png");
  const auto lines = h.log().Texts(cw::LogLevel::kError);
  ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
  EXPECT_NE(lines[0].find("Vehicles/taxi"), std::string::npos) << lines[0];
  // Naming both the size and the limit proves that the dimensions caused the refusal, not the
  // missing pixel data.
  EXPECT_NE(lines[0].find("8192 x 8192 pixels; sides from 1 to 4096"), std::string::npos) << lines[0];
  EXPECT_GT(Count(magenta, 960 - 250, 490 - 150, 960 + 250, 490 + 200), 200);
}

TEST_F(BadAssets, ADamagedClickSoundIsSilenceAndTheMenuStillLeadsToTheWash) {
  Plant("Sounds/click.wav", "RIFF\x10\0\0\0WAVEjunk");
  std::string error;
  ASSERT_TRUE(h.LoadScene(SceneIndex::kMainMenu, &error)) << error;
  // Loading the menu and two frames are enough for the error line; nothing has been clicked yet.
  h.Step(2);
  const auto lines = h.log().Texts(cw::LogLevel::kError);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("AudioClip \"Sounds/click\""), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("playing silence"), std::string::npos) << lines[0];
}

TEST_F(BadAssets, DamagedCheckDataStillLoadsTheWashingScene) {
  // The layer belongs to another vehicle than the taxi chosen below, yet its error is expected:
  // the washing scene reads this data whichever vehicle is in the bay. 1e400 is beyond the largest
  // double, about 1.8e308.
  Plant("Layers/police car soap.check.json", "{\"gridSize\": [4, 4], \"checkPoints\": [[0, 1e400]]}");
  GameManager::Instance().Car_Name = "taxi";
  GameManager::Instance().Scene_Name = "Washing";
  std::string error;
  ASSERT_TRUE(h.LoadScene(SceneIndex::kWashing, &error)) << error;
  h.StepSeconds(1);
  const auto lines = h.log().Texts(cw::LogLevel::kError);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("police car soap.check.json"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("number overflow"), std::string::npos) << lines[0];
}

}  // namespace
