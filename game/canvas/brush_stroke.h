#pragma once
// One stroke segment in canvas pixels (origin top left), shared by RenderTexturePainter and
// Painter: a row of pen stamps (LerpDraw) or a round-capped band (VectorGraphicDraw). The caller
// has made the target active under a pixel projection of the canvas size.

#include <optional>

#include "engine/core/math.h"
#include "engine/gfx/material.h"
#include "engine/gfx/texture.h"

namespace brush {

// Strict overlap on all four sides.
inline bool Intersect(const cw::Rect& a, const cw::Rect& b) {
  return a.x < b.x + b.width && a.x + a.width > b.x && a.y < b.y + b.height && a.y + a.height > b.y;
}

struct StampRow {
  const cw::Texture* pen = nullptr;
  const cw::Material* material = nullptr;
  float brushScale = 1;
  float drawLerpDamp = 0.02f;
  bool drawOutside = false;
  cw::Rect bounds;  // (0, 0, canvas width, canvas height)
};

// Stamps every step = min(w, h) x drawLerpDamp from prev towards current, the end point left to the
// next segment. Returns the number of stamps drawn, or -1 (with one error line naming `owner`) when
// the step is not above 0, which would never reach the end.
int LerpDraw(cw::Vec3 current, cw::Vec3 prev, const StampRow& row, const char* owner);

struct Band {
  const cw::Texture* pen = nullptr;  // its width sets the radius; none: radius = brushScale
  const cw::Material* material = nullptr;
  float brushScale = 1;
  cw::Color color{1, 1, 1, 1};
  bool drawOutside = false;
  cw::Rect bounds;
};

// A band from prev to current with round caps, radius brushScale x pen width x 0.5. Returns false
// when nothing was drawn.
bool VectorGraphicDraw(cw::Vec3 current, cw::Vec3 prev, const Band& band);

// The pen material's blend for erasing or painting, shared by both canvases. Erasing takes alpha away
// (zero times the source, one minus source alpha of what is there); line strokes also switch their
// alpha factor. Painting: lines blend over, anything else gets `paintDst` as its destination factor,
// or keeps the one it has when none is given.
void SetPenBlend(cw::Material& pen, bool erase, bool line, std::optional<int> paintDst);

}  // namespace brush
