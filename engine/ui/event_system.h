#pragma once
// The UI system of one engine (one per app, like the engine): lays out the canvases at the start of
// each frame, takes the pointer before the world does (a press on any UI raycast target never
// reaches world colliders), sends presses, drags and releases to the selectable under the pointer,
// keeps the currently selected object (the selectable last pressed or clicked), and draws the
// canvases over the world through the renderer's overlay pass.
//
//   EventSystem ui(engine, renderer.get());   // renderer may be null (no drawing)

#include <cstdint>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace cw {

class Engine;
class GameObject;
class Graphic;
class Renderer;
class Selectable;
struct PointerEvent;

class EventSystem {
 public:
  EventSystem(Engine& engine, Renderer* renderer);
  ~EventSystem();
  EventSystem(const EventSystem&) = delete;
  EventSystem& operator=(const EventSystem&) = delete;

  // The live UI system, or nullptr.
  static EventSystem* current();

  GameObject* currentSelectedGameObject() const { return selected_.get(); }
  void SetSelectedGameObject(GameObject* object) { selected_ = object; }

  // The topmost raycast-target graphic under a logical screen point, or nullptr.
  Graphic* GraphicAt(Vec2 screen) const;
  // Lays out every root canvas (done at frame start and before drawing).
  void LayoutCanvases() const;

  // The interceptor's side of a pointer event; true when the UI took the press.
  bool HandlePointer(const PointerEvent& e);

 private:
  // Graphics of the active root canvases in drawing order.
  std::vector<Graphic*> GraphicsInOrder() const;
  Selectable* SelectableFor(Graphic* g) const;

  Engine& engine_;
  Renderer* renderer_;
  int overlayPass_ = 0;
  Handle<GameObject> selected_;
  Handle<Selectable> pressed_;
  uint64_t lastLayoutFrame_ = static_cast<uint64_t>(-1);
};

}  // namespace cw
