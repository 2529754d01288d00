/*
 * Samples a picture's alpha on a regular pixel grid and turns each sufficiently opaque pixel into
 * a point measured from the picture's centre.
 */
#include "game/canvas/check_points.h"

CheckGrid BuildCheckPoints(const cw::Texture& picture, int penWidth, int penHeight,
                           float brushScale, uint8_t minAlpha, int unitScale) {
  // The cast drops the fraction before unitScale multiplies: 50 * 0.5 * 0.25 = 6.25 becomes 6,
  // then 600 at unitScale 100, not 625.
  const int gx = static_cast<int>(static_cast<float>(penWidth) * brushScale * 0.25f) * unitScale;
  const int gy = static_cast<int>(static_cast<float>(penHeight) * brushScale * 0.25f) * unitScale;
  CheckGrid grid;
  grid.gridSize = {static_cast<float>(gx), static_cast<float>(gy)};
  const int w = picture.width(), h = picture.height();
  const auto data = picture.rawData();
  // Too little pixel data gives the grid steps without points.
  if (data.size() < static_cast<size_t>(w) * h * 4) return grid;
  // A step of 0 would divide by zero: only the first column / row is on such a grid.
  auto onGrid = [](int i, int step) { return step > 0 ? i % step == 0 : i == 0; };
  for (int y = 0; y < h; ++y) {
    if (!onGrid(y, gy)) continue;
    const uint8_t* row = data.data() + static_cast<size_t>(y) * w * 4;
    for (int x = 0; x < w; ++x) {
      if (row[x * 4 + 3] > minAlpha && onGrid(x, gx))
        grid.points.push_back(
            {static_cast<float>(x - w / 2) * 0.01f, static_cast<float>(y - h / 2) * 0.01f});
    }
  }
  return grid;
}
