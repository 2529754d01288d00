#pragma once
// A screen-space UI canvas and its scaler. A root canvas covers the logical screen: its object sits
// at the screen centre, scaled by the canvas scale factor, and its rect is the screen divided by
// that factor. Canvases draw over the world in sortingOrder, each in hierarchy order (later
// siblings on top).

#include "engine/core/behaviour.h"
#include "engine/core/math.h"

namespace cw {

class CanvasScaler : public Component {
 public:
  enum class ScaleMode { kConstantPixelSize, kScaleWithScreenSize };
  ScaleMode uiScaleMode = ScaleMode::kScaleWithScreenSize;
  Vec2 referenceResolution{1920, 1080};
  // 0: match the width, 1: match the height, between: a logarithmic blend of the two.
  float matchWidthOrHeight = 0;
  float scaleFactor = 1;  // for kConstantPixelSize

  float ComputeScale(float screenWidth, float screenHeight) const;
};

class Canvas : public Component {
 public:
  int sortingOrder = 0;

  // True when no ancestor has a canvas.
  bool isRootCanvas() const;
  float scaleFactor() const;
  // Root canvas size in canvas units.
  Vec2 canvasSize() const;
  // Places the root at the screen centre and lays out every rect transform below it.
  void UpdateLayout();
};

}  // namespace cw
