#pragma once
// The back key (Escape, Android back): a behaviour with a back or quit action registers it while
// it is enabled; the key runs the most recently registered one whose behaviour is still alive and
// enabled, in the next frame's main-thread queue. With none, the key does nothing.
//
//   void OnEnable() override { BackActions::Register(*this, [this] { Back_btn(); }); }
//   void OnDisable() override { BackActions::Unregister(*this); }

#include <functional>

namespace cw {

class Behaviour;

namespace BackActions {
void Register(Behaviour& owner, std::function<void()> action);
void Unregister(const Behaviour& owner);
// Runs (posts to the current engine) the most recent live action; false when there is none.
bool Invoke();
void Clear();
}  // namespace BackActions

}  // namespace cw
