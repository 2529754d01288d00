#pragma once
// Weak handles: references that never dangle.
//
// Everything the engine can destroy (objects, components, assets) derives from Entity, which owns a
// life token. A Handle keeps a weak reference to that token; once the engine destroys the target the
// token is gone and the handle reads as none everywhere, as Box2D's generation-checked ids do.

#include <cstddef>
#include <memory>
#include <type_traits>

namespace cw {

class Entity {
 public:
  Entity() : token_(std::make_shared<char>(0)) {}
  Entity(const Entity&) = delete;
  Entity& operator=(const Entity&) = delete;
  virtual ~Entity() = default;

  // False once the engine has destroyed (or begun destroying) this entity.
  bool alive() const { return token_ != nullptr; }
  const std::shared_ptr<char>& lifeToken() const { return token_; }

 protected:
  // Called by the owner at destruction: every handle reads none from here on.
  void ExpireHandles() { token_.reset(); }

 private:
  std::shared_ptr<char> token_;
};

template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  Handle(T* target) : ptr_(target) {
    if (target) token_ = target->lifeToken();
  }
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Handle(const Handle<U>& other) : Handle(other.get()) {}

  [[nodiscard]] T* get() const { return token_.expired() ? nullptr : ptr_; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Handle& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  void Reset() { *this = Handle(); }

 private:
  T* ptr_ = nullptr;
  std::weak_ptr<char> token_;
};

}  // namespace cw
