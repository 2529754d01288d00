#pragma once
// What a wash earns and what the stars buy. Every wash that reaches the finish earns one star, one
// more when the player finished all three tool stages (none skipped with Next), and one more when
// the vehicle was customised (a paint, a sticker or a rim chosen). Every third star earned in total
// unlocks the next item of the collection: paints, stickers and rims beyond the free ones, in the
// fixed order of "art/collection.json". An item can also be unlocked at once by watching a
// rewarded ad to its end; the stars then go to the next item still locked.
//
// The stars and unlocks are kept in the settings database (engine/settings/progress_table.h).

#include <cstdint>
#include <string>
#include <vector>

#include "engine/settings/progress_table.h"

namespace cw {
class SettingsStore;
}

// The wash under way, as the washing scene saw it; read when the vehicle reaches the finish.
struct WashRecord {
  bool washing = false;          // a washing scene started this wash
  bool stagesByPlayer = false;   // all three tool stages were finished by the player
  bool customised = false;       // a paint, a sticker or a rim was chosen
  std::string vehicle;

  // The run's record of the wash under way.
  static WashRecord& Current();
  // A new wash: everything cleared.
  static void Begin(const std::string& vehicle);
};

int StarsFor(const WashRecord& wash);

struct CollectionItem {
  std::string id;    // the resource's own name: "paint_11", "sticker_9", "rim_9"
  std::string kind;  // "paint", "sticker" or "rim"
};

namespace Collection {

inline constexpr int kStarsPerUnlock = 3;

// The unlock order, read once a run from "art/collection.json" (empty, with one error line, when
// it cannot be read: then nothing is ever offered beyond the free items).
const std::vector<CollectionItem>& Order();
// Whether `id` is a collection item (a locked one when not unlocked), and of which kind.
const CollectionItem* Find(const std::string& id);

// The items `stars` in total unlock that `state` has not: the next ones of `order` still locked,
// one for every kStarsPerUnlock stars beyond those the stars already paid for.
std::vector<std::string> DueByStars(const std::vector<CollectionItem>& order,
                                    const cw::Progress::State& state, int64_t stars);
// The first item of the order still locked: where the stars go next (nullptr once all are unlocked).
const CollectionItem* NextLocked(const cw::Progress::State& state);
// Stars still to earn before the next unlock (1 to kStarsPerUnlock), and the progress towards it
// (0 to kStarsPerUnlock - 1).
int StarsToNext(int64_t stars);

// Keeps the stars of one wash and the unlocks they bring in one write; returns the items unlocked
// (empty when none, or when the write failed, with one error line).
std::vector<std::string> Earn(cw::SettingsStore& store, int stars);

// The player's stars and unlocks as the game shows them: read from the installed settings store
// on first use in a run, and kept up to date by Earn and UnlockByAd (an empty state without a
// store).
const cw::Progress::State& Current();
bool Unlocked(const std::string& id);
// Unlocks one item at once (a rewarded ad watched to its end); false with one error line when the
// write failed or `id` is no collection item.
bool UnlockByAd(const std::string& id);
// The item's place in the unlock order, from 1 (0 for none): what its analytics events carry.
int Number(const std::string& id);
// The picture a panel shows for the item ("Paints/paint_11", "Stickers/sticker_9", "Rims/rim_9").
std::string Icon(const CollectionItem& item);

}  // namespace Collection
