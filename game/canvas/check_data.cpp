/*
 * Turns check-data records into JSON text and back, for both the scribble and the painter record.
 * A load goes from file bytes to parsed JSON to typed fields, and the first stage that fails
 * writes an error line and ends the load with nullptr, so a caller gets a complete record or none.
 * Both records share the reading of grid and points; the painter record then adds its flag. Absent
 * fields are accepted and keep the record's defaults.
 */
#include "game/canvas/check_data.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/json_text.h"
#include "engine/log/log.h"
#include "engine/platform/files.h"

namespace check_data {
namespace {

using nlohmann::json;

json PointsJson(const std::vector<cw::Vec2>& pts) {
  // Starting from an explicit array makes an empty list come out as []. A default json would be
  // written as null, which ReadCommon refuses as not a list.
  json a = json::array();
  for (const auto& p : pts) a.push_back({p.x, p.y});
  return a;
}

// Points and grid steps are layer units and texture pixels: far below this. A larger value (1e300,
// which would be inf as a float) makes a point no pen can ever reach, so the stage would never end.
constexpr double kMaxCoordinate = 1e6;

// Writes `out` only when both numbers pass, so a failed read leaves the caller's value as it was.
bool ReadVec2(const json& j, cw::Vec2& out) {
  if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return false;
  const double x = j[0].get<double>(), y = j[1].get<double>();
  // The negated comparison also refuses NaN, because NaN <= limit is false. The test is made on
  // the doubles, before the narrowing below, so 1e300 is refused here and never becomes an
  // infinite float.
  if (!(std::fabs(x) <= kMaxCoordinate) || !(std::fabs(y) <= kMaxCoordinate)) return false;
  out = {static_cast<float>(x), static_cast<float>(y)};
  return true;
}

// Fills grid and points; false (with an error line) on any malformed field.
bool ReadCommon(const json& j, const std::string& source, cw::Vec2& grid,
                std::vector<cw::Vec2>& points) {
  if (!j.is_object()) {
    cw::Log::Error("Check data \"" + source + "\": expected an object");
    return false;
  }
  // ReadVec2 allows negative numbers, so the sign of a grid step is tested separately, after
  // `grid` has been filled. Zero is a valid step.
  if (j.contains("gridSize") &&
      (!ReadVec2(j["gridSize"], grid) || grid.x < 0 || grid.y < 0)) {
    cw::Log::Error("Check data \"" + source + "\": field gridSize is not [x, y] of numbers from 0 to 1e6");
    return false;
  }
  if (!j.contains("checkPoints")) return true;
  const json& pts = j["checkPoints"];
  if (!pts.is_array()) {
    cw::Log::Error("Check data \"" + source + "\": field checkPoints is not a list");
    return false;
  }
  points.reserve(pts.size());
  // Points read before a bad one stay in `points`; both callers drop the whole record when this
  // returns false.
  for (size_t i = 0; i < pts.size(); ++i) {
    cw::Vec2 p;
    if (!ReadVec2(pts[i], p)) {
      cw::Log::Error("Check data \"" + source + "\": checkPoints[" + std::to_string(i) +
                     "] is not [x, y] of numbers within 1e6");
      return false;
    }
    points.push_back(p);
  }
  return true;
}

bool Parse(const std::string& text, const std::string& source, json& out) {
  std::string error;
  if (cw::ParseJson(text, "Check data \"" + source + "\"", out, error)) return true;
  cw::Log::Error(error);
  return false;
}

bool ReadFile(const std::string& path, std::string& text) {
  std::string error;
  auto bytes = cw::Files::Read(path, &error);
  if (!bytes) {
    cw::Log::Error("Check data \"" + path + "\": cannot open the file: " + error);
    return false;
  }
  text = std::move(*bytes);
  return true;
}

}  // namespace

std::string ToJson(const ScribbleCheckData& d) {
  json j;
  // Two braced numbers become a JSON array, the shape ReadVec2 expects. The key names must match
  // those in ReadCommon.
  j["gridSize"] = {d.gridSize.x, d.gridSize.y};
  j["checkPoints"] = PointsJson(d.checkPoints);
  return j.dump();
}

std::string ToJson(const PainterCheckData& d) {
  json j;
  j["twoDOrThreeD"] = d.twoDOrThreeD;
  j["gridSize"] = {d.gridSize.x, d.gridSize.y};
  j["checkPoints"] = PointsJson(d.checkPoints);
  return j.dump();
}

std::shared_ptr<ScribbleCheckData> ScribbleFromJson(const std::string& text,
                                                    const std::string& source) {
  json j;
  if (!Parse(text, source, j)) return nullptr;
  auto d = std::make_shared<ScribbleCheckData>();
  if (!ReadCommon(j, source, d->gridSize, d->checkPoints)) return nullptr;
  return d;
}

std::shared_ptr<PainterCheckData> PainterFromJson(const std::string& text,
                                                  const std::string& source) {
  json j;
  if (!Parse(text, source, j)) return nullptr;
  auto d = std::make_shared<PainterCheckData>();
  if (!ReadCommon(j, source, d->gridSize, d->checkPoints)) return nullptr;
  if (j.contains("twoDOrThreeD")) {
    // The type is checked first because get<bool>() throws on any other JSON type; a 1 or "true"
    // is an error here, not a conversion.
    if (!j["twoDOrThreeD"].is_boolean()) {
      cw::Log::Error("Check data \"" + source + "\": field twoDOrThreeD is not a bool");
      return nullptr;
    }
    d->twoDOrThreeD = j["twoDOrThreeD"].get<bool>();
  }
  return d;
}

std::shared_ptr<ScribbleCheckData> LoadScribble(const std::string& path) {
  std::string text;
  // The path doubles as the source name in parse and field errors.
  return ReadFile(path, text) ? ScribbleFromJson(text, path) : nullptr;
}

std::shared_ptr<PainterCheckData> LoadPainter(const std::string& path) {
  std::string text;
  return ReadFile(path, text) ? PainterFromJson(text, path) : nullptr;
}

}  // namespace check_data
