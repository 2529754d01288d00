/*
 * Turns the catalog's JSON text into carousel order, third-tyre moves and wheel panel index, and
 * keeps the result for the run. Get reads the file once and passes its text to Parse, which checks
 * each part before using it and stops at the first fault with a message. The carousel has to be
 * complete before the rest is read, because its size bounds the other indices.
 */
#include "game/core/vehicle_catalog.h"

#include <algorithm>

#include "engine/core/assets.h"
#include "engine/core/json_text.h"
#include "engine/log/log.h"
#include "engine/platform/process_state.h"

namespace {

constexpr const char* kResource = "art/vehicles.json";

// Appends the indices listed under `side` to `out`. Entries before a bad one stay there, which is
// harmless because Parse discards its local catalog on failure.
bool ReadIndices(const nlohmann::json& moves, const char* side, int count, std::vector<int>& out,
                 std::string& error) {
  const auto it = moves.find(side);
  if (it == moves.end() || !it->is_array()) {
    error = std::string("carousel.third_tyre_moves.") + side + " is not a list";
    return false;
  }
  for (const auto& v : *it) {
    // Compared as long long, so a number too big for an int is refused before the narrowing below.
    if (!v.is_number_integer() || v.get<long long>() < 0 || v.get<long long>() >= count) {
      error = std::string("carousel.third_tyre_moves.") + side + " holds " +
              cw::EscapeControls(v.dump()) + ", not a carousel index (0 to " +
              std::to_string(count - 1) + ")";
      return false;
    }
    out.push_back(v.get<int>());
  }
  return true;
}

struct CatalogOfTheRun {
  bool loaded = false;
  bool ok = false;
  VehicleCatalog catalog;
};

}  // namespace

bool VehicleCatalog::SpinsThirdTyre(bool right, int c) const {
  const auto& moves = right ? thirdTyreRight : thirdTyreLeft;
  return std::find(moves.begin(), moves.end(), c) != moves.end();
}

bool VehicleCatalog::Parse(const std::string& text, VehicleCatalog& out, std::string& error) {
  nlohmann::json j;
  if (!cw::ParseJson(text, kResource, j, error)) return false;
  // The comma operator stores the message and then yields false as the return value.
  if (!j.is_object()) return error = "the catalog is not an object", false;
  const auto vehicles = j.find("vehicles");
  if (vehicles == j.end() || !vehicles->is_array())
    return error = "\"vehicles\" is not a list", false;
  std::vector<std::string> names;
  for (const auto& v : *vehicles) {
    if (!v.is_object() || !v.contains("name") || !v["name"].is_string())
      return error = "a vehicle has no \"name\"", false;
    names.push_back(v["name"].get<std::string>());
  }
  const auto carousel = j.find("carousel");
  if (carousel == j.end() || !carousel->is_object() || !carousel->contains("order") ||
      !(*carousel)["order"].is_array())
    return error = "\"carousel\" has no \"order\" list", false;
  VehicleCatalog c;
  for (const auto& n : (*carousel)["order"]) {
    // The type test has to come first: get<std::string>() throws on a value that is not a string.
    if (!n.is_string() || std::find(names.begin(), names.end(), n.get<std::string>()) == names.end())
      return error = "carousel.order names " + cw::EscapeControls(n.dump()) +
                     ", which is not one of \"vehicles\"",
             false;
    // A vehicle's index is its carousel position, so a name may appear only once.
    if (std::find(c.carousel.begin(), c.carousel.end(), n.get<std::string>()) != c.carousel.end())
      return error = "carousel.order names " + cw::EscapeControls(n.dump()) + " twice", false;
    c.carousel.push_back(n.get<std::string>());
  }
  // Vehicles the order leaves out come after those it names, in the catalog's order (as the menu
  // generator places them).
  for (const std::string& n : names)
    if (std::find(c.carousel.begin(), c.carousel.end(), n) == c.carousel.end()) c.carousel.push_back(n);
  // Counted after the left-out vehicles are added: "vehicles" A, B, C with order [C] gives C, A,
  // B, which passes. Repeated names in "vehicles" count once.
  if (c.carousel.size() < 2) return error = "the carousel needs two vehicles or more", false;
  const auto moves = carousel->find("third_tyre_moves");
  if (moves == carousel->end() || !moves->is_object())
    return error = "carousel.third_tyre_moves is not an object", false;
  if (!ReadIndices(*moves, "right", c.count(), c.thirdTyreRight, error) ||
      !ReadIndices(*moves, "left", c.count(), c.thirdTyreLeft, error))
    return false;
  // Paint panels take indices 0 to count - 1, so with eleven vehicles the smallest wheel panel
  // index accepted is 11.
  const auto wheel = j.find("wheel_panel");
  if (wheel == j.end() || !wheel->is_number_integer() || wheel->get<long long>() < c.count() ||
      wheel->get<long long>() > 1000)
    return error = "\"wheel_panel\" must be a whole number past the " +
                   std::to_string(c.count()) + " paint panels",
           false;
  c.wheelPanel = wheel->get<int>();
  // The only write to `out`, reached once every check has passed, so a failed parse leaves the
  // caller's catalog as it was.
  out = std::move(c);
  return true;
}

const VehicleCatalog* VehicleCatalog::Get() {
  CatalogOfTheRun& run = cw::ProcessState::Get<CatalogOfTheRun>("VehicleCatalog");
  if (!run.loaded) {
    // Set before the read, so a failure is remembered too: later calls return nullptr without
    // reading or logging again.
    run.loaded = true;
    // Stands as the message when the file is not found or not read; Parse overwrites it with its
    // own fault.
    std::string error = "no \"" + std::string(kResource) + "\"";
    const std::optional<std::string> text = cw::Resources::Find(kResource, {}).empty()
                                                ? std::nullopt
                                                : cw::Resources::Read(kResource);
    run.ok = text && Parse(*text, run.catalog, error);
    if (!run.ok)
      cw::Log::Error("VehicleCatalog: " + error + "; the scenes' own vehicle lists are used");
  }
  return run.ok ? &run.catalog : nullptr;
}
