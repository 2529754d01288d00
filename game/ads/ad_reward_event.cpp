/*
 * Raises the reward to its listeners and binds those named in scene data. Read checks the shape of
 * each entry at once but defers the lookups, so paths, types and operations are resolved in a
 * later step through the context passed to it. Each deferred step fills the slot reserved for its
 * entry, and Invoke skips slots that stayed empty.
 */
#include "game/ads/ad_reward_event.h"

#include "engine/core/object.h"

void AdRewardEvent::Invoke() const {
  const auto calls = persistent;  // a listener may change the list
  for (const auto& call : calls)
    if (call) call();
  listeners_.Raise();
}

bool cw::Codec<AdRewardEvent>::Read(const cw::Json& j, AdRewardEvent& out, cw::FieldContext& ctx) {
  if (!j.is_array())
    return ctx.Fail("expected an array of {\"object\", \"component\", \"operation\"}, got " +
                    cw::JsonTypeName(j)),
           false;
  out.persistent.clear();
  // Sized once, up front: the deferred steps keep raw pointers to these elements, so resizing the
  // vector before they have run would leave them writing to freed memory.
  out.persistent.resize(j.size());
  for (size_t i = 0; i < j.size(); ++i) {
    const cw::Json& e = j[i];
    const std::string where = "[" + std::to_string(i) + "]: ";
    if (!e.is_object() || !e.contains("object") || !e["object"].is_string() ||
        !e.contains("component") || !e["component"].is_string() || !e.contains("operation") ||
        !e["operation"].is_string())
      return ctx.Fail(where +
                      "expected {\"object\": path, \"component\": type, \"operation\": name}"),
             false;
    const std::string path = e["object"].get<std::string>();
    const std::string type = e["component"].get<std::string>();
    const std::string op = e["operation"].get<std::string>();
    std::function<void()>* target = &out.persistent[i];
    // Captured by value, since the loop's locals are gone by the time this runs.
    ctx.Defer([=](cw::FieldContext& c) {
      cw::GameObject* o = c.FindObject(path);
      if (!o) return c.Fail(where + "reference to nothing: no object \"" + path + "\""), false;
      const cw::TypeInfo* info = c.FindType(type);
      if (!info) return c.Fail(where + "unknown component type \"" + type + "\""), false;
      cw::Component* comp = cw::FindComponentOfType(*o, info, typeid(void));
      if (!comp) return c.Fail(where + "\"" + path + "\" has no " + type), false;
      const cw::OperationInfo* operation = info->FindOperation(op);
      if (!operation) return c.Fail(where + type + " has no operation \"" + op + "\""), false;
      if (operation->takesArgument)
        return c.Fail(where + type + "." + op + " takes an argument; reward listeners take none"),
               false;
      *target = operation->bind(*comp, nullptr, c);
      // An empty callable from bind counts as a failed step.
      return static_cast<bool>(*target);
    });
  }
  return true;
}
