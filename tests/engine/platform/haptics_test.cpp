// Vibration: a pulse reaches the player and the record only while vibration is on, clamped to what
// a device can take.
#include "engine/platform/haptics.h"

#include <gtest/gtest.h>

#include <vector>

namespace cw {
namespace {

TEST(Haptics, PulsesReachThePlayerAndTheRecordOnlyWhileOn) {
  std::vector<Haptics::Pulse> played;
  Haptics::SetPlayer([&](const Haptics::Pulse& p) { played.push_back(p); });
  Haptics::ClearRecord();
  Haptics::SetEnabled(true);
  Haptics::Play(40, 0.6f, "stage end");
  Haptics::Play(5000, 3.f, "star");  // clamped
  Haptics::SetEnabled(false);
  Haptics::Play(40, 0.6f, "off");
  EXPECT_FALSE(Haptics::enabled());
  Haptics::SetEnabled(true);
  Haptics::SetPlayer({});

  ASSERT_EQ(played.size(), 2u);
  EXPECT_EQ(played[1].milliseconds, 1000);
  EXPECT_FLOAT_EQ(played[1].strength, 1.f);
  const auto record = Haptics::Record();
  ASSERT_EQ(record.size(), 2u);
  EXPECT_EQ(record[0].why, "stage end");
  EXPECT_EQ(record[0].milliseconds, 40);
  EXPECT_EQ(record[1].why, "star");
}

}  // namespace
}  // namespace cw
