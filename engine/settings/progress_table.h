#pragma once
// The player's progress kept beside the settings: the stars earned in total, the collection items
// unlocked (and how), and the game's own switches that are not settings keys (the vibration
// toggle). Two tables of their own in the settings database, "progress" (name -> whole number) and
// "unlocks" (item -> how it was unlocked). Each write is one transaction, so a crash (even a kill)
// at any moment leaves the old state or the new one, never a half: a wash's stars and the items
// they unlock land together.
//
//   cw::Progress::AddStars(*store, 3, {"paint_11"});
//   const cw::Progress::State s = cw::Progress::Read(*store);

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace cw {

class SettingsStore;

namespace Progress {

enum class Way { kStars, kAd };

struct Unlock {
  std::string item;
  Way way = Way::kStars;
};

struct State {
  int64_t stars = 0;            // earned in total, over every wash
  std::vector<Unlock> unlocks;  // in the order they were unlocked
  bool Unlocked(const std::string& item) const;
};

// Names and items are short plain texts; longer ones, or ones with control characters, are refused.
inline constexpr size_t kMaxNameBytes = 64;
// Stars a single write may add (a wash gives at most three; more is a caller's mistake).
inline constexpr int kMaxStarsAtOnce = 100;

// The stars and unlocks stored; an empty state (with one error line) when they cannot be read, and
// damaged rows left out (one line for them all).
State Read(SettingsStore& store);
// Adds `stars` to the total and unlocks `items` by stars, in one transaction. False with one error
// line when the database refuses it or the values are out of range (nothing then changes).
bool AddStars(SettingsStore& store, int stars, const std::vector<std::string>& items);
// Unlocks one item (a rewarded ad watched to its end); unlocking an unlocked item changes nothing.
bool UnlockItem(SettingsStore& store, const std::string& item, Way way);

// The game's own switches (1 on, 0 off), read with a default.
int GetSwitch(SettingsStore& store, const std::string& name, int def);
bool SetSwitch(SettingsStore& store, const std::string& name, int value);

// Tests: called inside every write's transaction after its first change and before its commit, so
// a test can end the process right there. Empty to remove.
void SetMidWriteHookForTests(std::function<void()> hook);

}  // namespace Progress
}  // namespace cw
