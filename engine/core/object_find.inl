#pragma once
// Templated lookups of GameObject, defined apart to keep object.h readable.

#include <functional>

#include "engine/core/scene.h"

namespace cw {

namespace detail {
// Active objects of the loaded scenes, depth first, active scene before the persistent one. The
// visitor returns true to stop.
bool VisitActiveObjects(const std::function<bool(GameObject&)>& visit);
}  // namespace detail

template <class T>
T* GameObject::FindObjectOfType() {
  T* found = nullptr;
  detail::VisitActiveObjects([&](GameObject& o) {
    if (o.destroyPending()) return false;
    found = o.GetComponent<T>();
    return found != nullptr;
  });
  return found;
}

}  // namespace cw
