#pragma once
// The player's garage: one row per finished wash (vehicle, paint, sticker, rims, a small picture)
// in a table of its own, "garage", in the settings database. Newest first, at most kMaxEntries:
// each Add inserts its row and drops the oldest past the limit in one transaction, so a crash
// (even a kill) at any moment leaves either the old list or the new one.
//
// A wash's full photo is too big for the database: it is a file of its own in the folder
// "garage" beside the database ("garage/<id>.png", a name only Add makes), written whole (to a
// side file, then renamed) before its row commits. Files no row names any more (the oldest past
// the limit, a save cut short) are removed after each Add. A table from before the photos (no
// photo or wheels column) reads as washes without them and gets the columns on the next Add.
//
//   cw::Garage::Add(*store, {.vehicle = "taxi", .paint = "paint_3", .picture = png});
//   for (const cw::GarageEntry& e : cw::Garage::List(*store)) ...

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace cw {

class SettingsStore;

struct GarageEntry {
  int64_t id = 0;       // given by Add; a larger id is a newer entry
  int64_t savedAt = 0;  // Unix seconds (Add fills in the current time when 0)
  std::string vehicle;
  std::string paint;             // the paint chosen ("" when none was)
  std::string sticker;           // the sticker chosen ("" when none was)
  std::string rims;              // the rims chosen ("" for the vehicle's own)
  std::vector<uint8_t> picture;  // PNG bytes
  // Add: the full photo's PNG bytes, kept as its own file (empty: none). List leaves it empty.
  std::vector<uint8_t> photo;
  // List: the full photo's file ("" when the wash has none, or its name is not one Add makes).
  std::string photoFile;
  // How to draw the wheels turning over the picture (Garage_keeper's text; "" when unknown).
  std::string wheels;
  int stars = 0;  // what the wash earned, 1 to 3 (0: kept before stars, or unknown)
};

namespace Garage {

inline constexpr int kMaxEntries = 50;
// What List takes from a row: names of at most kMaxNameBytes without control characters, a
// picture of at most kMaxPictureBytes. A row outside these (an edited or damaged file) is left out.
inline constexpr int kMaxNameBytes = 256;
inline constexpr size_t kMaxPictureBytes = 8u << 20;

// The folder the photos of `store`'s garage are kept in ("" for a store without a file).
std::string PhotoFolder(const SettingsStore& store);

// Stores the entry; false with one error line when the database refuses it (nothing then changes).
bool Add(SettingsStore& store, GarageEntry entry);
// For tests: called at each step of a save, by name: "begun" (the transaction open), "row written",
// "photo written", "trimmed" (the oldest past the limit deleted), then "committed". A test ends its
// process there to see what a kill at that moment leaves. Empty: none.
void SetSaveStepHook(std::function<void(const char* step)> hook);

// Every entry, newest first (at most kMaxEntries); empty (with one error line) when the table
// cannot be read; damaged rows are left out with one error line for them all.
std::vector<GarageEntry> List(SettingsStore& store);

}  // namespace Garage
}  // namespace cw
