#pragma once
// Drag and Drag1: the washing tools follow the finger while pressed and spring back to where they
// were picked up on release. Drag puts the tool's origin under the finger and gives each tool its
// own reactions by name (guidance hand, particles, attention tween, canvas, one analytics event per
// press); Drag1 keeps the grabbed point under the finger and only knows the shower's jet.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"

namespace cw {
class Registry;
}

// An event without arguments. Subscribe returns a token for Unsubscribe (handlers have no
// identity of their own); a handler may subscribe or unsubscribe while the event is raised.
class ToolEvent {
 public:
  uint64_t Subscribe(std::function<void()> handler);
  void Unsubscribe(uint64_t token);
  void Raise();
  bool empty() const { return handlers_.empty(); }

 private:
  std::vector<std::pair<uint64_t, std::function<void()>>> handlers_;
  uint64_t next_ = 1;
};

// What both drag behaviours share: the fields and events, and the press / release bookkeeping.
class ToolDrag : public cw::Behaviour {
 public:
  ToolEvent ActionDownEvent;
  ToolEvent ActionMoveEvent;
  ToolEvent ActionUpEvent;

  uint64_t SubscribeActionDown(std::function<void()> h) { return ActionDownEvent.Subscribe(h); }
  void UnsubscribeActionDown(uint64_t t) { ActionDownEvent.Unsubscribe(t); }
  uint64_t SubscribeActionMove(std::function<void()> h) { return ActionMoveEvent.Subscribe(h); }
  void UnsubscribeActionMove(uint64_t t) { ActionMoveEvent.Unsubscribe(t); }
  uint64_t SubscribeActionUp(std::function<void()> h) { return ActionUpEvent.Subscribe(h); }
  void UnsubscribeActionUp(uint64_t t) { ActionUpEvent.Unsubscribe(t); }

  // One finger only, so at most one tool is held at a time.
  void Start() override;

  cw::Vec3 pickedUpAt() const { return pos; }

 protected:
  // The pointer's world point at the depth of screenPoint.z; false (one error line) without a
  // camera.
  bool PointerWorld(cw::Vec3& world);
  void BeginPress();  // offset, events, pos
  void EndPress();    // event, back to pos

  cw::Vec3 screenPoint{0, 0, 0};
  cw::Vec3 offset{0, 0, 0};
  cw::Vec3 pos{0, 0, 0};
  bool flag = true;
};

class Drag : public ToolDrag {
 public:
  void OnPointerDown() override;
  void OnPointerDrag() override;
  void OnPointerUp() override;

  // Retires the brush after 3.1 s; nothing in the game starts it.
  cw::Sequence finish();
  void StartFinish() { StartSequence(finish()); }
};

class Drag1 : public ToolDrag {
 public:
  void OnPointerDown() override;
  void OnPointerDrag() override;
  void OnPointerUp() override;
};

void RegisterDrag(cw::Registry& r);
