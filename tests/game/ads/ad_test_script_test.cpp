// The script that drives the ad test panel for screenshot runs: usable steps survive bad ones.
#include "game/ads/ad_test_script.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/harness/harness.h"

namespace ads_test {
namespace {

TEST(AdTestScriptTest, BadStepsAreSkippedWithOneLineEachAndBadFilesGiveNothing) {
  cw::Harness h;
  const auto file = std::filesystem::path(h.dataDir()) / "ad-test-script.json";
  auto write = [&](const char* text) { std::ofstream(file) << text; };
  std::vector<AdTestScript::Step> steps;

  write(R"([{"at": 2, "press": [10, 20]}, {"click": "NoTime_btn"}, {"at": 1, "click": "A_btn"},
            {"at": 3}, {"at": -1, "click": "B_btn"}])");
  h.log().Clear();
  ASSERT_TRUE(AdTestScript::Read(file, steps));
  ASSERT_EQ(steps.size(), 2u);
  EXPECT_EQ(steps[0].click, "A_btn");  // in time order
  EXPECT_EQ(steps[1].press.x, 10);
  EXPECT_EQ(h.log().Texts().size(), 3u);

  for (const char* bad : {"{\"at\": 1}", "[{\"at\": 1,"}) {
    SCOPED_TRACE(bad);
    write(bad);
    h.log().Clear();
    EXPECT_FALSE(AdTestScript::Read(file, steps));
    EXPECT_TRUE(steps.empty());
    EXPECT_EQ(h.log().Texts().size(), 1u);
  }
}

}  // namespace
}  // namespace ads_test
