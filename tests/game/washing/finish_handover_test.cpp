// The finish scene hands over to the menu behind its loading screen: from the moment the screen
// comes up until the menu's first frame, every frame drawn shows the loading picture over the
// whole screen, never the emptied road and the finish scene's camera button on their own.
#include <gtest/gtest.h>

#include <string>

#include "engine/harness/harness.h"
#include "engine/ui/event_system.h"
#include "game/core/game_manager.h"
#include "game/core/scenes.h"
#include "game/register.h"
#include "game/washing/finish_script.h"
#include "game/washing/register_washing.h"
#include "sdk/scripted_backend.h"
#include "tests/support/headless_screen.h"

namespace {

using cw::test::CountNear;

constexpr cw::Color32 kRoad{0x5a, 0x5e, 0x72, 255};        // the road the finish scene leaves behind
constexpr cw::Color32 kLoadingSky{0x5e, 0xaf, 0xff, 255};  // middle of the loading picture's sky
constexpr cw::Color32 kCameraTeal{0x1e, 0xc8, 0xb0, 255};  // the camera button's face
constexpr int kSampled = 960 * 540;                      // CountNear reads every second pixel

// The camera button's square at the top right (logical, bottom-left origin).
int CameraPixels(const cw::Renderer& r) { return CountNear(r, kCameraTeal, 1715, 875, 1865, 1025, 40); }

TEST(FinishHandover, EveryFrameUntilTheMenuShowsTheLoadingPicture) {
  cw::Harness h{{.registrations = {RegisterGameComponents, RegisterWashingComponents},
                 .sceneTable = GameSceneTable(std::string(CW_SOURCE_DIR) + "/assets/scenes")}};
  // After the harness: installed in the run's own state, so the game uses it.
  cw::sdk::ScopedScriptedBackend sdk;
  auto renderer = cw::test::HeadlessScreen(h.engine());
  ASSERT_TRUE(renderer);
  cw::EventSystem ui(h.engine(), renderer.get());  // the canvases draw at the logical size
  GameManager::Instance().Car_Name = "taxi";
  std::string error;
  ASSERT_TRUE(h.LoadScene(SceneIndex::kFinish, &error)) << error;
  h.StepSeconds(2);  // the curtains have opened
  auto* f = cw::GameObject::FindObjectOfType<Finish_script>();
  ASSERT_NE(f, nullptr);
  ASSERT_TRUE(f->Loading_obj);
  ASSERT_GT(CameraPixels(*renderer), 1000) << "the camera button shows while the vehicle drives";
  ASSERT_TRUE(h.StepUntil([&] { return f->Loading_obj->activeInHierarchy(); }, 600));

  int frames = 0;
  while (h.scene().buildIndex() == SceneIndex::kFinish && frames < 400) {
    h.Step();
    ++frames;
    // The frame just drawn is the finish scene's, even on the step that swaps the scenes.
    const int road = CountNear(*renderer, kRoad, 0, 0, 1920, 1080, 12);
    const int sky = CountNear(*renderer, kLoadingSky, 0, 0, 1920, 1080, 80);
    const int camera = CameraPixels(*renderer);
    ASSERT_LT(road, kSampled / 100) << "the bare road shows " << frames << " frames after the screen came up";
    ASSERT_GT(sky, kSampled / 3) << "no loading picture " << frames << " frames after the screen came up";
    ASSERT_LT(camera, 50) << "the camera button shows " << frames << " frames after the screen came up";
  }
  ASSERT_EQ(h.scene().buildIndex(), SceneIndex::kMainMenu) << "the menu never came";
  EXPECT_GT(frames, 120) << "the loading screen was up for its 2.5 s";

  h.Step();  // the menu's first frame
  // The menu has its own road along the bottom; its upper half is sky and buttons.
  EXPECT_LT(CountNear(*renderer, kRoad, 0, 540, 1920, 1080, 12), kSampled / 200) << "a grey first menu frame";
  EXPECT_LT(CameraPixels(*renderer), 50) << "the finish scene's camera button outlived its scene";
  GameManager::Instance().Car_Name.clear();
  GameManager::Instance().Scene_Name.clear();
}

}  // namespace
