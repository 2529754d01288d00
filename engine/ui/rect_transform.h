#pragma once
// Rect transforms of UI objects, as a screen-space canvas lays them out. The canvas root sits at
// the screen centre with the canvas scale, so a UI object's world position is its point on the
// logical screen (pixels, bottom-left origin) and world tweens work on UI objects as on sprites.
//
// A rect is placed by its anchors (fractions of the parent rect), its pivot (fraction of its own
// rect) and its anchored position (pivot relative to the anchor reference point); its size is the
// anchor box plus sizeDelta. Moving the transform (a tween) moves the anchored position with it;
// changing anchors or the parent's size moves the rect at the next layout, as expected of a UI.

#include "engine/core/behaviour.h"
#include "engine/core/math.h"

namespace cw {

class RectTransform : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 sizeDelta{100, 100};

  // The rect in local units, relative to the pivot.
  Rect rect() const;
  Vec2 size() const {
    const Rect r = rect();
    return {r.width, r.height};
  }
  Vec2 anchoredPosition() const;
  void SetAnchoredPosition(Vec2 p);
  // Width / height whatever the anchors (sizeDelta makes up the difference).
  void SetWidth(float w);
  void SetHeight(float h);
  void SetSize(Vec2 s) {
    SetWidth(s.x);
    SetHeight(s.y);
  }

  // Screen point (logical pixels, bottom-left origin) to a local point relative to the pivot.
  Vec2 ScreenToLocal(Vec2 screen) const;
  bool ContainsScreenPoint(Vec2 screen) const;

  // Re-places the object from its anchored position (parent first; the canvas calls this).
  void Layout();
  // The same for an object that is not a root canvas, given its parent's rect (as ParentRect
  // would find it), and that object's own rect from it: a canvas lays out its tree top down
  // with these, each rect found once instead of again from the root for every object.
  void LayoutIn(const Rect& parentRect);
  Rect RectIn(const Rect& parentRect) const;

 private:
  Rect ParentRect() const;
  Vec2 ReferencePoint() const { return ReferencePoint(ParentRect()); }
  Vec2 ReferencePoint(const Rect& parentRect) const;
  // Takes over a move of the transform made since the last layout.
  void Adopt() const { Adopt(ParentRect()); }
  void Adopt(const Rect& parentRect) const;

  mutable Vec2 anchored_{};
  mutable Vec2 written_{};
  mutable bool synced_ = false;
};

// Screen point to local point in `rect` (relative to its pivot); false when outside it.
bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vec2 screen, Vec2& local);

}  // namespace cw
