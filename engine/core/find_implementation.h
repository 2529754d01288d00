#pragma once
// Finding a component by an interface it implements rather than by its own type, so a part of the
// game can report to whatever listens in the scene without knowing the listener's class.

#include "engine/core/object.h"

namespace cw {

// The first live component of the loaded scenes' active objects that is a T, searched in the order
// GameObject::FindObjectOfType searches; none when there is none. T need not be a component type.
template <class T>
T* FindImplementation() {
  T* found = nullptr;
  detail::VisitActiveObjects([&](GameObject& o) {
    if (o.destroyPending()) return false;
    for (const auto& c : o.components())
      if (c && c->alive())
        if (auto* t = dynamic_cast<T*>(c.get())) {
          found = t;
          return true;
        }
    return false;
  });
  return found;
}

}  // namespace cw
