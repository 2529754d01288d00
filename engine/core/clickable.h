#pragma once
// Something a pointer click can press: UI buttons implement it, and the test harness presses them
// by object name through the same path a real click takes.

namespace cw {

class Clickable {
 public:
  virtual ~Clickable() = default;
  // Runs the click; false when the element ignores it (disabled, not interactable).
  virtual bool Click() = 0;
};

}  // namespace cw
