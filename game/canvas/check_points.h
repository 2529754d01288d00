#pragma once
// Building check points from a picture's opaque pixels, as SetDataByTexture of both checkers does.

#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/gfx/texture.h"

struct CheckGrid {
  cw::Vec2 gridSize;
  std::vector<cw::Vec2> points;
};

// Grid steps: the whole part of pen size x brushScale x 0.25, then x unitScale (100 on a UI image,
// whose local units are pixels; 1 otherwise). Walks the raw data from row 0 (the bottom) left to
// right; a pixel whose alpha is above minAlpha on a grid column and row gives the point
// ((x - w/2) * 0.01, (y - h/2) * 0.01). A step of 0 keeps only column (row) 0 in that direction.
CheckGrid BuildCheckPoints(const cw::Texture& picture, int penWidth, int penHeight,
                           float brushScale, uint8_t minAlpha, int unitScale = 1);
