#pragma once
// One-per-app services. A service S derives from GenericSingletonClass<S>: S::Instance() finds or
// makes the one live S, and a second S object destroys its whole scene object when it is created.

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

#include "engine/core/behaviour.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/platform/process_state.h"

namespace singleton_detail {
// "carwash::FirebaseManager" -> "FirebaseManager".
inline std::string SimpleTypeName(const std::type_info& type) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                   std::free);
  std::string name = status == 0 && demangled ? demangled.get() : type.name();
  const size_t colon = name.rfind("::");
  return colon == std::string::npos ? name : name.substr(colon + 2);
}
}  // namespace singleton_detail

template <class T>
class GenericSingletonClass : public cw::Behaviour {
 public:
  // The one live instance, found in the loaded scenes or created; never null. Once an instance is
  // stored this is a single liveness test.
  static T* Instance() {
    if (T* live = instance().get()) return live;
    instance() = cw::GameObject::FindObjectOfType<T>();
    if (T* live = instance().get()) return live;
    cw::GameObject* object = cw::GameObject::Create(singleton_detail::SimpleTypeName(typeid(T)));
    // Adding the behaviour runs its creation handler at once, which registers it.
    instance() = object->AddComponent<T>();
    return instance().get();
  }

  // The creation handler. Overrides call this first.
  void Awake() override {
    T* self = static_cast<T*>(this);
    if (T* live = instance().get()) {
      if (live != self) {
        cw::GameObject::Destroy(&gameObject());
        return;
      }
      // Found by an Instance() call that ran before this handler: already ours, so only keep it
      // alive across loads instead of destroying ourselves.
    }
    instance() = self;
    cw::GameObject::DontDestroyOnLoad(&gameObject());
  }

  // For messages and tests: whether this object is the registered one.
  bool IsRegisteredInstance() const { return instance().get() == static_cast<const T*>(this); }

 private:
  // The registered instance belongs to the run's state, so a second boot finds none left over.
  static cw::Handle<T>& instance() {
    struct Registered {
      cw::Handle<T> handle;
    };
    return cw::ProcessState::Get<Registered>("GenericSingletonClass").handle;
  }
};
