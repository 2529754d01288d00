#pragma once
// The player's garage: one row per finished wash (vehicle, paint, sticker, rims, a small picture)
// in a table of its own, "garage", in the settings database. Newest first, at most kMaxEntries:
// each Add inserts its row and drops the oldest past the limit in one transaction, so a crash
// (even a kill) at any moment leaves either the old list or the new one.
//
//   cw::Garage::Add(*store, {.vehicle = "taxi", .paint = "paint_3", .picture = png});
//   for (const cw::GarageEntry& e : cw::Garage::List(*store)) ...

#include <cstdint>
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
};

namespace Garage {

inline constexpr int kMaxEntries = 50;
// What List takes from a row: names of at most kMaxNameBytes without control characters, a
// picture of at most kMaxPictureBytes. A row outside these (an edited or damaged file) is left out.
inline constexpr int kMaxNameBytes = 256;
inline constexpr size_t kMaxPictureBytes = 8u << 20;

// Stores the entry; false with one error line when the database refuses it (nothing then changes).
bool Add(SettingsStore& store, GarageEntry entry);
// Every entry, newest first (at most kMaxEntries); empty (with one error line) when the table
// cannot be read; damaged rows are left out with one error line for them all.
std::vector<GarageEntry> List(SettingsStore& store);

}  // namespace Garage
}  // namespace cw
