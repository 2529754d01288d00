#pragma once
// Drawable UI elements: Image (sprite, colour, simple or filled), RawImage (any texture) and Text
// (text.h). Each fills its rect transform's rect; raycast targets catch the pointer.

#include "engine/core/behaviour.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/texture.h"
#include "engine/render/draw_list.h"

namespace cw {

class RectTransform;

class Graphic : public Component {
 public:
  Color color{1, 1, 1, 1};
  bool raycastTarget = true;

  RectTransform* rectTransform() const;
  // Adds the element in logical screen pixels; `tint` comes from a selectable's colour state.
  virtual void Populate(DrawList& list, Color tint) = 0;

  // Multiplied into the colour when drawn (selectables set it: pressed, greyed).
  Color stateTint{1, 1, 1, 1};
};

class Image : public Graphic {
 public:
  enum class Type { kSimple, kFilled };
  enum class FillMethod { kHorizontal, kVertical, kRadial360 };
  // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial: 0 bottom, 1 right, 2 top, 3
  // left.
  Handle<Sprite> sprite;
  Type type = Type::kSimple;
  FillMethod fillMethod = FillMethod::kHorizontal;
  int fillOrigin = 0;
  bool fillClockwise = true;

  float fillAmount() const { return fillAmount_; }
  // Clamped to 0..1 (NaN reads as 0).
  void SetFillAmount(float amount);

  void Populate(DrawList& list, Color tint) override;

 private:
  float fillAmount_ = 1;
};

class RawImage : public Graphic {
 public:
  Handle<Texture> texture;
  Rect uvRect{0, 0, 1, 1};

  void Populate(DrawList& list, Color tint) override;
};

inline Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace cw
