// The washing pen and the check data listed for each vehicle's washing canvases.
#include <cmath>
#include <set>
#include <stdexcept>

#include "tools/assetgen/assets.h"
#include "tools/assetgen/svg.h"

namespace cw::assetgen {

namespace {

// Turns washing_pens.json into one pen picture and a list of check entries, one for each pairing
// of a canvas with a vehicle. AddWashingPens tests the fields before it uses them and reports a
// bad one through Fail, which names the place in the file and throws. The exception stops the
// whole build in main, so a half-filled AssetList is never used.
[[noreturn]] void Fail(const std::string& where, const std::string& what) {
  throw std::runtime_error("washing_pens.json: " + where + ": " + what);
}

// Replaces every occurrence, so "A/{name}/{name}" with the name bus becomes "A/bus/bus".
std::string Expand(std::string pattern, const std::string& name) {
  const std::string key = "{name}";
  for (size_t at; (at = pattern.find(key)) != std::string::npos;)
    pattern.replace(at, key.size(), name);
  return pattern;
}

// White disc, fully opaque out to 7/8 of its radius, then fading to nothing at the edge: the
// band drawing reads the centre, the stamp drawing gets a soft rim.
std::string RoundPen(int w, int h) {
  // The gradient is measured against the bounding box of the ellipse, so a pen that is not square
  // fades evenly all round. At 64 px wide it is opaque to 28 px from the centre and gone at 32.
  return SvgCentred(w, h,
                    "<defs><radialGradient id=\"pen\" cx=\"0\" cy=\"0\" r=\"0.5\" "
                    "gradientUnits=\"objectBoundingBox\" gradientTransform=\"translate(0.5 0.5)\">"
                    "<stop offset=\"0.875\" stop-color=\"#ffffff\" stop-opacity=\"1\"/>"
                    "<stop offset=\"1\" stop-color=\"#ffffff\" stop-opacity=\"0\"/>"
                    "</radialGradient></defs><ellipse cx=\"0\" cy=\"0\" rx=\"" +
                        N(w / 2.0) + "\" ry=\"" + N(h / 2.0) + "\" fill=\"url(#pen)\"/>");
}

}  // namespace

void AddWashingPens(const nlohmann::json& pens, const nlohmann::json& vehicles, AssetList& out) {
  if (!pens.is_object()) Fail("top level", "must be an object");
  // A missing key yields a null value, which fails the type test below, so missing and wrongly
  // typed fields get the same message.
  const auto& pen = pens.value("pen", nlohmann::json());
  if (!pen.is_string() || pen.get<std::string>().find('/') == std::string::npos)
    Fail("\"pen\"", "must be a resource path like \"Pens/round\"");
  const auto& size = pens.value("pen_size", nlohmann::json());
  if (!size.is_array() || size.size() != 2 || !size[0].is_number_integer() ||
      !size[1].is_number_integer() || size[0].get<int>() < 4 || size[1].get<int>() < 4)
    Fail("\"pen_size\"", "must be [width, height] in whole pixels, each at least 4");
  const int pw = size[0], ph = size[1];
  // The pen's own width is also the render width, so one SVG unit becomes one pixel.
  out.Add(pen.get<std::string>(), "pen", pw, RoundPen(pw, ph));

  const auto& canvases = pens.value("canvases", nlohmann::json());
  if (!canvases.is_array() || canvases.empty()) Fail("\"canvases\"", "must be a non-empty list");
  // Kept across all canvases, so two canvases cannot claim the same output either.
  std::set<std::string> seen;
  for (size_t i = 0; i < canvases.size(); ++i) {
    const auto& c = canvases[i];
    const std::string where = "canvases[" + std::to_string(i) + "]";
    // The tests run from the outside in: object, key present, text, not empty. Each one protects
    // the lookup that follows it.
    for (const char* k : {"canvas", "tool", "picture", "check"})
      if (!c.is_object() || !c.contains(k) || !c[k].is_string() || c[k].get<std::string>().empty())
        Fail(where, std::string("\"") + k + "\" must be a non-empty text");
    // Without {name}, all vehicles would share one path. The canvas and tool texts are copied as
    // they are.
    for (const char* k : {"picture", "check"})
      if (c[k].get<std::string>().find("{name}") == std::string::npos)
        Fail(where, std::string("\"") + k + "\" must contain {name}");
    // For a 64 by 48 pen, scale 0.25 gives 48 * 0.25 * 0.25 = 3 and passes, while 0.05 gives 0.6,
    // which rounds down to 0 and is refused.
    const auto& bs = c.value("brush_scale", nlohmann::json());
    // The checker's grid step is the whole part of pen size x scale / 4; below 1 it collapses.
    if (!bs.is_number() || !(bs.get<double>() > 0) ||
        std::floor(std::min(pw, ph) * bs.get<double>() * 0.25) < 1)
      Fail(where, "\"brush_scale\" must make the pen at least 4 px on each side");
    const auto& ma = c.value("min_alpha", nlohmann::json());
    if (!ma.is_number_integer() || ma.get<int>() < 0 || ma.get<int>() > 254)
      Fail(where, "\"min_alpha\" must be a whole number from 0 to 254");
    for (const auto& v : vehicles.at("vehicles")) {
      const std::string n = v.at("name");
      CheckDataAsset a{Expand(c["check"], n),
                       Expand(c["picture"], n),
                       pen,
                       bs.get<double>(),
                       ma.get<int>(),
                       c["canvas"],
                       c["tool"]};
      // Must come before the move below, which may empty a.resource.
      if (!seen.insert(a.resource).second) Fail(where, "\"" + a.resource + "\" is listed twice");
      out.checks.push_back(std::move(a));
    }
  }
}

}  // namespace cw::assetgen
