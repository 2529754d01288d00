// A scene's loading screen comes up later than its first frame, when the scene leaves. Its
// picture, still in memory from the scene before, must stay there through the release of what
// the new scene's first frame did not use, so the frame that shows the screen does not decode it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/object.h"
#include "engine/gfx/texture.h"
#include "engine/harness/harness.h"
#include "engine/ui/graphic.h"
#include "game/core/game_manager.h"
#include "game/core/scenes.h"
#include "game/register.h"
#include "game/washing/finish_script.h"
#include "game/washing/register_washing.h"
#include "game/washing/washing_scene_script.h"
#include "sdk/scripted_backend.h"
#include "tests/support/headless_screen.h"

namespace {

using cw::GameObject;

const cw::Texture* PictureOf(GameObject* o) {
  auto* image = o ? o->GetComponent<cw::Image>() : nullptr;
  return image && image->sprite ? image->sprite->texture.get() : nullptr;
}

TEST(LoadingScreenPictures, TheFinishSceneKeepsItsLoadingPictureForWhenItLeaves) {
  cw::Harness h{{.registrations = {RegisterGameComponents, RegisterWashingComponents},
                 .sceneTable = GameSceneTable(std::string(CW_SOURCE_DIR) + "/assets/scenes")}};
  // After the harness: installed in the run's own state, so the game uses it.
  cw::sdk::ScopedScriptedBackend sdk;
  auto renderer = cw::test::HeadlessScreen(h.engine());
  ASSERT_TRUE(renderer);
  GameManager::Instance().Car_Name = "taxi";
  GameManager::Instance().Scene_Name = "Washing";
  std::string error;
  ASSERT_TRUE(h.LoadScene(SceneIndex::kWashing, &error)) << error;
  h.Step();
  auto* w = GameObject::FindObjectOfType<Washing_Scene_script>();
  ASSERT_NE(w, nullptr);
  // The washing scene showed its loading screen and a panel (read here by hand).
  const cw::Texture* loading = PictureOf(w->Loading_obj.get());
  const cw::Texture* panel = PictureOf(w->Panel_Array.at(0).get());
  ASSERT_TRUE(loading && panel);
  (void)loading->rawData();
  (void)panel->rawData();

  GameManager::Instance().Scene_Name = "Finish";
  ASSERT_TRUE(h.LoadScene(SceneIndex::kFinish, &error)) << error;
  h.Step();
  h.Step();  // drawn: what the first frame did not use is released
  auto* f = GameObject::FindObjectOfType<Finish_script>();
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(PictureOf(f->Loading_obj.get()), loading) << "the same picture in both scenes";
  EXPECT_FALSE(f->Loading_obj->activeSelf()) << "the screen is not up yet";
  EXPECT_TRUE(loading->decoded());
  EXPECT_FALSE(panel->decoded()) << "a picture the finish scene does not ask for goes";
  GameManager::Instance().Car_Name.clear();
  GameManager::Instance().Scene_Name.clear();
}

}  // namespace
