// The vibration button as a player meets it: pressed in the menu it turns vibration off (no pulse
// reaches the device or the record), shows the crossed-out picture, and stays off after a restart;
// pressed again it comes back with a nudge.
#include <gtest/gtest.h>

#include "engine/platform/haptics.h"
#include "game/menu/haptics_toggle.h"
#include "tests/game/menu/menu_fixture.h"

namespace menu_test {
namespace {

class VibrationSwitch : public ::testing::Test, public MenuWorld {
 protected:
  std::string Picture() {
    auto* image = Path("Canvas/MainMenu_obj/Vibrate_btn")->GetComponent<cw::Image>();
    return image && image->sprite ? image->sprite->name : "";
  }
};

TEST_F(VibrationSwitch, OffStaysOffAcrossARestartAndOnComesBack) {
  int played = 0;
  cw::Haptics::SetPlayer([&](const cw::Haptics::Pulse&) { ++played; });
  ApplyHapticsSetting();
  ASSERT_TRUE(cw::Haptics::enabled()) << "on by default";
  ASSERT_TRUE(h.LoadScene(SceneIndex::kMainMenu));
  h.Step(2);
  EXPECT_EQ(Picture(), "vibrate_on");

  ASSERT_TRUE(h.ClickButton("Vibrate_btn"));
  EXPECT_FALSE(cw::Haptics::enabled());
  EXPECT_EQ(Picture(), "vibrate_off");
  cw::Haptics::ClearRecord();
  cw::Haptics::Play(40, 0.5f, "stage end");
  EXPECT_EQ(played, 0);
  EXPECT_TRUE(cw::Haptics::Record().empty());

  // A restart reads the switch back before any scene shows it.
  h.RestartSettings();
  cw::Haptics::SetEnabled(true);
  ApplyHapticsSetting();
  EXPECT_FALSE(cw::Haptics::enabled()) << "off after the restart";
  ASSERT_TRUE(h.LoadScene(SceneIndex::kMainMenu));
  h.Step(2);
  EXPECT_EQ(Picture(), "vibrate_off");

  ASSERT_TRUE(h.ClickButton("Vibrate_btn"));
  EXPECT_TRUE(cw::Haptics::enabled());
  EXPECT_EQ(Picture(), "vibrate_on");
  EXPECT_EQ(played, 1) << "the nudge as it comes back";
  cw::Haptics::SetPlayer({});
}

}  // namespace
}  // namespace menu_test
