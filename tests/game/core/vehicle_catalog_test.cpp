// The vehicle catalog as the game reads it: the shipped one gives the carousel and panel numbers the
// game was designed around, and a damaged one is refused with a reason rather than half read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/harness/harness.h"
#include "game/core/vehicle_catalog.h"

namespace {

TEST(VehicleCatalog, TheShippedCatalogGivesTenVehiclesTheirTyreMovesAndTheWheelPanelAt11) {
  cw::Harness h;
  const VehicleCatalog* c = VehicleCatalog::Get();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->count(), 10);
  EXPECT_EQ(c->last(), 9);
  EXPECT_EQ(c->thirdTyreRight, (std::vector<int>{3, 8}));
  EXPECT_EQ(c->thirdTyreLeft, (std::vector<int>{3, 9}));
  EXPECT_EQ(c->wheelPanel, 11);
  // The third tyre belongs to the two vehicles the washing code gives a third wheel.
  ASSERT_EQ(c->carousel.size(), 10u);
  EXPECT_EQ(c->carousel[3], "firetruck");
  EXPECT_EQ(c->carousel[9], "truck");
  EXPECT_TRUE(c->SpinsThirdTyre(true, 8));
  EXPECT_FALSE(c->SpinsThirdTyre(false, 8));
  EXPECT_TRUE(h.log().Texts(cw::LogLevel::kError).empty());
}

std::string Catalog(const std::string& carousel, const std::string& wheelPanel = "3") {
  return R"({"vehicles": [{"name": "a"}, {"name": "b"}, {"name": "c"}], // comments are allowed
             "carousel": )" + carousel + R"(, "wheel_panel": )" + wheelPanel + "}";
}

TEST(VehicleCatalog, ADamagedCatalogIsRefusedWithWhatIsWrong) {
  const std::string moves = R"("third_tyre_moves": {"right": [0], "left": [2]})";
  struct Case {
    std::string text, error;
  } cases[] = {
      {"{", "not valid JSON"},
      {R"({"carousel": {}})", "\"vehicles\" is not a list"},
      {Catalog(R"({"order": ["a", "b", "x"], )" + moves + "}"), "\"x\", which is not one of"},
      {Catalog(R"({"order": ["a", "b", "b"], )" + moves + "}"), "\"b\" twice"},
      {Catalog(R"({"order": ["a", "b", "c"], "third_tyre_moves": {"right": [3], "left": []}})"),
       "holds 3, not a carousel index (0 to 2)"},
      {Catalog(R"({"order": ["a", "b", "c"], "third_tyre_moves": {"right": []}})"),
       "third_tyre_moves.left is not a list"},
      {Catalog(R"({"order": ["a", "b", "c"], )" + moves + "}", "2"), "past the 3 paint panels"},
      {Catalog(R"({"order": ["a", "b", "c"], )" + moves + "}", "\"11\""), "wheel_panel"},
  };
  for (const Case& c : cases) {
    VehicleCatalog out;
    out.wheelPanel = 42;
    std::string error;
    EXPECT_FALSE(VehicleCatalog::Parse(c.text, out, error)) << c.text;
    EXPECT_NE(error.find(c.error), std::string::npos) << "error \"" << error << "\" for " << c.text;
    EXPECT_TRUE(out.carousel.empty()) << c.text;  // nothing half read is kept
    EXPECT_EQ(out.wheelPanel, 42) << c.text;
  }
  VehicleCatalog good;
  std::string error;
  ASSERT_TRUE(VehicleCatalog::Parse(Catalog(R"({"order": ["c", "a", "b"], )" + moves + "}"), good, error))
      << error;
  EXPECT_EQ(good.carousel, (std::vector<std::string>{"c", "a", "b"}));
  EXPECT_EQ(good.last(), 2);
  EXPECT_TRUE(good.SpinsThirdTyre(true, 0));
  EXPECT_TRUE(good.SpinsThirdTyre(false, 2));
  EXPECT_FALSE(good.SpinsThirdTyre(false, 0));
  // A vehicle the order leaves out comes after those it names.
  VehicleCatalog partial;
  ASSERT_TRUE(VehicleCatalog::Parse(Catalog(R"({"order": ["b"], )" + moves + "}"), partial, error)) << error;
  EXPECT_EQ(partial.carousel, (std::vector<std::string>{"b", "a", "c"}));
}

}  // namespace
