// The main of every test program. A test process has its own process-wide state (resources,
// registry, settings, pause...), as the game has its runtime's: a test of one module works on it
// without booting a whole runtime, and a runtime a test boots brings its own and puts this one
// back when it ends.

#include <gtest/gtest.h>

#include "engine/platform/process_state.h"

namespace {
// What a test makes in the program's state from here on is its own: a harness it boots later
// refuses to run over it (engine/harness/harness.h).
class MarkEachTest : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override { cw::ProcessState::SetMark(); }
};
}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new MarkEachTest);
  int rc = 0;
  {
    cw::ProcessState state;
    cw::ProcessState::MakeCurrent(&state);
    rc = RUN_ALL_TESTS();
    cw::ProcessState::MakeCurrent(nullptr);
  }
  return rc;
}
