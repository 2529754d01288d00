#pragma once
// UI events (a button's onClick, a toggle's or slider's onValueChanged): persistent bindings from
// the scene file, then listeners added in code, run in that order.
//
// A binding in a scene file calls a registered operation of a component (reflect.h), with an
// optional argument read as the operation's parameter type:
//
//   "onClick": [ { "target": "Canvas/Panel", "component": "Washing_Scene_script",
//                  "op": "SetRim", "arg": "Rims/rim_2" } ]
//
// "component" may be left out when the target has one component with that operation.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/reflect.h"

namespace cw {

// Runs `step`; an exception out of it becomes one error line naming the element and the handler.
void Guarded(const std::string& source, const std::string& handler, const std::function<void()>& step);

struct UiBinding {
  std::string label;  // "path/Type.Op" for messages
  std::function<void()> call;
};

template <>
struct Codec<UiBinding> {
  static bool Read(const Json& j, UiBinding& out, FieldContext& ctx);
};

template <class... Args>
class UiEvent {
 public:
  std::vector<UiBinding> persistent;

  void AddListener(std::function<void(Args...)> fn) { listeners_.push_back(std::move(fn)); }
  void RemoveAllListeners() { listeners_.clear(); }
  size_t listenerCount() const { return listeners_.size(); }

  // `source` names the element (a button's path) if a handler throws: that handler's step is
  // reported in one line and the rest still run, as a missing object would be skipped.
  void Invoke(Args... args) { InvokeFrom("", args...); }
  void InvokeFrom(const std::string& source, Args... args) {
    // Copies: a handler may add or remove listeners, or destroy the element.
    auto bound = persistent;
    auto listeners = listeners_;
    for (auto& b : bound)
      if (b.call) Guarded(source, b.label, [&] { b.call(); });
    for (auto& l : listeners) Guarded(source, "a listener", [&] { l(args...); });
  }

 private:
  std::vector<std::function<void(Args...)>> listeners_;
};

template <class... Args>
struct Codec<UiEvent<Args...>> {
  static bool Read(const Json& j, UiEvent<Args...>& out, FieldContext& ctx) {
    return Codec<std::vector<UiBinding>>::Read(j, out.persistent, ctx);
  }
};

}  // namespace cw
