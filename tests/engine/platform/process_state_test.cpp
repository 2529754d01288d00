// The run's process-wide state: pieces made on first use, one per kind, destroyed last-made-first
// with their state, and a use with no state current is one error line on a stand-in that the next
// state drops.

#include "engine/platform/process_state.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "engine/log/log.h"

namespace cw {
namespace {

std::vector<std::string>& Destroyed() {
  static std::vector<std::string> names;  // the test's own record, outside any state
  return names;
}
struct First {
  int value = 0;
  ~First() { Destroyed().push_back("First"); }
};
struct Second {
  std::string text;
  ~Second() { Destroyed().push_back("Second"); }
};
// Asks for First while it is made: a piece may lean on another.
struct Leaning {
  Leaning() { ProcessState::Get<First>("First").value += 100; }
};
struct Counter {
  int n = 0;
};

// Swaps the test program's state out for the test's own (or for none).
class ProcessStateTest : public ::testing::Test {
 protected:
  void SetUp() override { outer_ = ProcessState::MakeCurrent(nullptr); }
  void TearDown() override { ProcessState::MakeCurrent(outer_); }
  ProcessState* outer_ = nullptr;
};

TEST_F(ProcessStateTest, PiecesAreMadeOnceOnFirstUseAndDestroyedLastMadeFirst) {
  Destroyed().clear();
  {
    ProcessState state;
    ProcessState::MakeCurrent(&state);
    EXPECT_EQ(state.Find<First>(), nullptr) << "nothing is made before it is used";
    First& a = ProcessState::Get<First>("First");
    a.value = 7;
    ProcessState::Get<Second>("Second").text = "x";
    EXPECT_EQ(&ProcessState::Get<First>("First"), &a);
    EXPECT_EQ(ProcessState::Get<First>("First").value, 7);
    EXPECT_EQ(state.Find<First>(), &a);
    EXPECT_EQ(state.pieceNames(), (std::vector<std::string>{"First", "Second"}));
  }
  EXPECT_EQ(Destroyed(), (std::vector<std::string>{"Second", "First"}));
  EXPECT_EQ(ProcessState::current(), nullptr) << "a destroyed state is no longer current";

  // A second state has every piece as new.
  ProcessState again;
  ProcessState::MakeCurrent(&again);
  EXPECT_EQ(ProcessState::Get<First>("First").value, 0);
  EXPECT_EQ(ProcessState::Get<Second>("Second").text, "");
}

TEST_F(ProcessStateTest, APieceMadeWhileAnotherIsMadeIsKeptToo) {
  ProcessState state;
  ProcessState::MakeCurrent(&state);
  ProcessState::Get<Leaning>("Leaning");
  EXPECT_EQ(ProcessState::Get<First>("First").value, 100);
  EXPECT_EQ(state.pieceNames(), (std::vector<std::string>{"First", "Leaning"}));
}

TEST_F(ProcessStateTest, WithNoStateAUseIsOneErrorLineOnAStandInThatTheNextStateDrops) {
  LogCapture log;
  ProcessState::Get<Counter>("Counter").n = 5;
  ProcessState::Get<Counter>("Counter").n += 1;
  EXPECT_EQ(ProcessState::Get<Counter>("Counter").n, 6) << "the stand-in works while there is none";
  ASSERT_EQ(log.Count(LogLevel::kError), 1u) << "one line, not one a use";
  EXPECT_TRUE(log.Contains(LogLevel::kError, "Counter: used with no runtime booted"));

  {
    ProcessState state;
    ProcessState::MakeCurrent(&state);
    EXPECT_EQ(ProcessState::Get<Counter>("Counter").n, 0) << "a state never sees a stand-in";
  }
  log.Clear();
  EXPECT_EQ(ProcessState::Get<Counter>("Counter").n, 0) << "the old stand-in went with the boot";
  EXPECT_EQ(log.Count(LogLevel::kError), 1u) << "and the next use without a state says so again";
}

// Made slowly (a piece is made outside the lock, so racing threads may each make one; one is kept).
struct Slow {
  static inline std::atomic<int> made{0};
  Slow() {
    ++made;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
};

TEST_F(ProcessStateTest, ThreadsAskingAtOnceGetTheSamePiece) {
  ProcessState state;
  ProcessState::MakeCurrent(&state);
  constexpr int kThreads = 8;
  std::vector<Slow*> seen(kThreads, nullptr);
  std::vector<std::thread> threads;
  // Every thread waits at the latch, so they ask together, and each making takes a while: without
  // the lock, two would each keep a piece of their own.
  std::latch start(kThreads);
  for (int i = 0; i < kThreads; ++i)
    threads.emplace_back([&seen, &start, i] {
      start.arrive_and_wait();
      seen[i] = &ProcessState::Get<Slow>("Slow");
    });
  for (auto& t : threads) t.join();
  EXPECT_GT(Slow::made.load(), 1) << "the threads did not ask at once";
  for (Slow* c : seen) EXPECT_EQ(c, seen[0]);
  EXPECT_EQ(state.pieceNames().size(), 1u);
}

}  // namespace
}  // namespace cw
