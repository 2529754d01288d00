#pragma once
// The vehicle catalog as the game reads it at run time: the shipped "art/vehicles.json", the same
// file the art, the check data and every per-vehicle scene table are made from. The menu's carousel
// bounds and its third-tyre moves, and the wheel panel's place in the washing controller's
// Panel_Array, come from here, so a catalog of eleven vehicles is played as such without a rebuild.
//
// A catalog that is missing or does not read gives one error line, and the callers fall back on
// what their scene data says (the carousel's Car_Array, the last entry of Panel_Array, no third
// tyre spinning), so a bad file never strands the menu.

#include <string>
#include <vector>

struct VehicleCatalog {
  // Vehicle names in carousel order (index = carousel position = Container child).
  std::vector<std::string> carousel;
  // Carousel indices a move starts from that spin the third tyre ("Ctyre_3") too.
  std::vector<int> thirdTyreRight;
  std::vector<int> thirdTyreLeft;
  // Index of the wheel panel in Panel_Array (after the paint panels, one per vehicle).
  int wheelPanel = 11;

  int count() const { return static_cast<int>(carousel.size()); }
  // Index of the last carousel vehicle.
  int last() const { return count() - 1; }
  bool SpinsThirdTyre(bool right, int c) const;

  // The run's catalog, read on first use; nullptr when it cannot be read (one error line a run).
  static const VehicleCatalog* Get();
  // Reads a catalog's text; false with `error` naming what is wrong (nothing of `out` is kept then).
  static bool Parse(const std::string& text, VehicleCatalog& out, std::string& error);
};
