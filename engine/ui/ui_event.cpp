/*
 * Turns a scene file's UI bindings into callable steps and runs event handlers so that an
 * exception in one does not stop the others. A binding is read in two stages: its JSON shape is
 * checked at once, while the lookup of object, component and operation waits in a deferred step
 * that fills in the label and the call. UiEvent later passes that label and call to the guard.
 */
#include "engine/ui/ui_event.h"

#include <exception>

#include "engine/log/log.h"

namespace cw {

void Guarded(const std::string& source, const std::string& handler, const std::function<void()>& step) {
  try {
    step();
  } catch (const std::exception& e) {
    // An empty source, as Invoke passes, gives "UI event: a listener ended by an exception: ...";
    // otherwise the quoted source comes first.
    Log::Error((source.empty() ? std::string("UI event") : "\"" + source + "\"") + ": " + handler +
               " ended by an exception: " + e.what());
  } catch (...) {
    Log::Error((source.empty() ? std::string("UI event") : "\"" + source + "\"") + ": " + handler +
               " ended by an unknown exception");
  }
}

bool Codec<UiBinding>::Read(const Json& j, UiBinding& out, FieldContext& ctx) {
  if (!j.is_object() || !j.contains("target") || !j["target"].is_string() || !j.contains("op") ||
      !j["op"].is_string())
    return ctx.Fail(
               "expected a binding {\"target\": path, \"op\": name, \"component\"?, \"arg\"?}, "
               "got " +
               JsonTypeName(j)),
           false;
  if (j.contains("component") && !j["component"].is_string())
    return ctx.Fail("a binding's \"component\" must be a type name"), false;
  const std::string target = j["target"].get<std::string>();
  const std::string op = j["op"].get<std::string>();
  const std::string type = j.value("component", std::string());
  const bool hasArg = j.contains("arg");
  const Json arg = hasArg ? j["arg"] : Json();
  // The deferred step writes through this pointer, so the binding must stay at the same address
  // until that step has run.
  UiBinding* slot = &out;
  // The target and its components may come later in the file.
  ctx.Defer([=](FieldContext& c) {
    GameObject* o = c.FindObject(target);
    if (!o) return c.Fail("binding to nothing: no object \"" + target + "\""), false;
    Component* comp = nullptr;
    const OperationInfo* info = nullptr;
    for (const auto& candidate : o->components()) {
      const Component& component = *candidate;  // typeid of a plain reference: no call inside it
      const TypeInfo* t = Registry::Get().Find(std::type_index(typeid(component)));
      // Components of unregistered types are skipped. Without a type name, the first component
      // that has the operation wins.
      if (!t || (!type.empty() && t->name != type)) continue;
      if (const OperationInfo* found = t->FindOperation(op)) {
        comp = candidate.get();
        info = found;
        break;
      }
    }
    if (!comp)
      return c.Fail("binding to nothing: \"" + target + "\" has no " +
                    (type.empty() ? "component" : type) + " with the operation \"" + op + "\""),
             false;
    // Only a surplus argument is refused here; a missing one reaches bind as nullptr.
    if (hasArg && !info->takesArgument)
      return c.Fail("the operation \"" + op + "\" takes no argument"), false;
    auto call = info->bind(*comp, hasArg ? &arg : nullptr, c);
    if (!call) return false;
    // For example "Canvas/Panel/Washing_Scene_script.SetRim", or "Canvas/Panel/?.SetRim" when the
    // component was left out.
    slot->label = target + "/" + (type.empty() ? std::string("?") : type) + "." + op;
    slot->call = std::move(call);
    return true;
  });
  return true;
}

}  // namespace cw
