#pragma once
// Stored check-data records: the grid of points a coverage checker removes as a pen passes. They
// are assets of the scene data (JSON files), or built at run time from a picture (check_points.h).

#include <memory>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"

// Read by PaintCompleteChecker.
struct ScribbleCheckData : cw::Entity {
  cw::Vec2 gridSize;                  // grid step in texture pixels (whole numbers)
  std::vector<cw::Vec2> checkPoints;  // in the layer's local units
};

// Read by PainterProgressChecker.
struct PainterCheckData : cw::Entity {
  bool twoDOrThreeD = true;  // kept for the asset format; nothing reads it
  cw::Vec2 gridSize;
  std::vector<cw::Vec2> checkPoints;
};

namespace check_data {

// JSON text: {"gridSize": [x, y], "checkPoints": [[x, y], ...]} (+ "twoDOrThreeD" for the painter
// record). Parsing failures write one error line naming `source` and return nullptr.
std::string ToJson(const ScribbleCheckData& data);
std::string ToJson(const PainterCheckData& data);
std::shared_ptr<ScribbleCheckData> ScribbleFromJson(const std::string& text,
                                                    const std::string& source);
std::shared_ptr<PainterCheckData> PainterFromJson(const std::string& text,
                                                  const std::string& source);
// Reads a file; a missing file is an error line and nullptr.
std::shared_ptr<ScribbleCheckData> LoadScribble(const std::string& path);
std::shared_ptr<PainterCheckData> LoadPainter(const std::string& path);

}  // namespace check_data
