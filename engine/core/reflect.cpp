/*
 * Turns JSON values into field values and keeps the table of component types that says which
 * fields and operations exist. The readers report a bad value through FieldContext::Fail and
 * return false, leaving the caller's output unset. Registry owns one TypeInfo per name and indexes
 * the same objects by C++ type; AddType creates or resets an entry, which the TypeBuilder then
 * fills. Lookups of fields and operations climb the base chain, so types must be registered before
 * anything is looked up.
 */
#include "engine/core/reflect.h"

#include <cstdio>
#include <iterator>

#include "engine/core/camera.h"
#include "engine/core/physics.h"
#include "engine/platform/process_state.h"

namespace cw {

std::string JsonTypeName(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "a boolean";
    // Both signs of integer read alike, so 1.5 in an integer field gives "expected an integer, got
    // a number".
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "an integer";
    case Json::value_t::number_float: return "a number";
    case Json::value_t::string: return "a string";
    case Json::value_t::array: return "an array";
    case Json::value_t::object: return "an object";
    default: return "an unexpected value";
  }
}

bool ReadFloats(const Json& j, float* out, size_t minCount, size_t maxCount, const char* what,
                FieldContext& ctx) {
  if (j.is_array()) {
    // The count is checked before any write, so out needs room for maxCount floats and no more. A
    // bad later element leaves earlier ones written, which is why callers pass a local array.
    if (j.size() < minCount || j.size() > maxCount)
      return ctx.Fail(std::string("expected ") + what + ", got " + std::to_string(j.size()) + " values"), false;
    for (size_t i = 0; i < j.size(); ++i) {
      if (!j[i].is_number()) return ctx.Fail(std::string("expected ") + what + " of numbers"), false;
      if (!JsonToFinite(j[i], out[i])) return ctx.Fail("number out of range"), false;
    }
    return true;
  }
  if (j.is_object()) {
    // As many names as the longest value (colours and material vectors take four).
    const char* keys[] = {"x", "y", "z", "w"};
    size_t n = 0;
    // Keys past maxCount are ignored, and an absent key keeps the caller's prefilled value: {"x":
    // 1, "y": 2} read as a Vec3 leaves z at 0.
    for (size_t i = 0; i < maxCount && i < std::size(keys); ++i) {
      if (!j.contains(keys[i])) continue;
      if (!j[keys[i]].is_number()) return ctx.Fail(std::string("expected ") + what + " of numbers"), false;
      if (!JsonToFinite(j[keys[i]], out[i])) return ctx.Fail("number out of range"), false;
      ++n;
    }
    if (n >= minCount) return true;
  }
  return ctx.Fail(std::string("expected ") + what + ", got " + JsonTypeName(j)), false;
}

bool Codec<Color>::Read(const Json& j, Color& out, FieldContext& ctx) {
  if (j.is_string()) {
    const std::string s = j.get<std::string>();
    unsigned r = 0, g = 0, b = 0, a = 255;
    // The length test separates the two forms, since this pattern would also match the first six
    // digits of a longer string. "#FF8000" gives 255, 128, 0 with a still 255, so opaque.
    const bool ok6 = s.size() == 7 && s[0] == '#' && std::sscanf(s.c_str() + 1, "%2x%2x%2x", &r, &g, &b) == 3;
    const bool ok8 = s.size() == 9 && s[0] == '#' && std::sscanf(s.c_str() + 1, "%2x%2x%2x%2x", &r, &g, &b, &a) == 4;
    if (!ok6 && !ok8) return ctx.Fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got \"" + s + "\""), false;
    out = {r / 255.f, g / 255.f, b / 255.f, a / 255.f};
    return true;
  }
  // Prefilled with ones so that three values leave alpha at 1.
  float v[4]{1, 1, 1, 1};
  if (!ReadFloats(j, v, 3, 4, "[r, g, b] or [r, g, b, a]", ctx)) return false;
  out = {v[0], v[1], v[2], v[3]};
  return true;
}

const FieldInfo* TypeInfo::FindField(const std::string& n) const {
  // The most derived type is searched first, so its field hides a base field of the same name. The
  // result points into the fields vector and is good only until that vector changes.
  for (const TypeInfo* t = this; t; t = t->base)
    for (const auto& f : t->fields)
      if (f.name == n) return &f;
  return nullptr;
}

const OperationInfo* TypeInfo::FindOperation(const std::string& n) const {
  for (const TypeInfo* t = this; t; t = t->base)
    for (const auto& o : t->operations)
      if (o.name == n) return &o;
  return nullptr;
}

Registry& Registry::Get() { return ProcessState::Get<Registry>("Registry"); }

TypeInfo& Registry::AddType(std::string name, std::type_index type) {
  auto it = byName_.find(name);
  if (it != byName_.end()) {
    // Registering twice (two harnesses in one test binary) starts the entry afresh.
    it->second->fields.clear();
    it->second->operations.clear();
    it->second->reads.clear();
    // The TypeInfo keeps its address, so base pointers to it hold; Add sets create again
    // afterwards.
    it->second->type = type;
    byType_[type] = it->second.get();
    return *it->second;
  }
  auto info = std::make_unique<TypeInfo>();
  info->name = name;
  info->type = type;
  TypeInfo* raw = info.get();
  byName_[name] = std::move(info);
  byType_[type] = raw;
  return *raw;
}

const TypeInfo* Registry::Find(const std::string& name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second.get();
}

const TypeInfo* Registry::Find(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

std::vector<std::string> Registry::Names() const {
  std::vector<std::string> out;
  for (const auto& [n, _] : byName_) out.push_back(n);
  return out;
}

const TypeInfo* FindTypeInfo(std::type_index type) { return Registry::Get().Find(type); }

Component* FindComponentOfType(GameObject& object, const TypeInfo* type, std::type_index) {
  for (const auto& c : object.components()) {
    const Component& component = *c;  // typeid of a plain reference: no call inside it
    // Matches the exact dynamic type, unlike GetComponent, which also accepts derived classes.
    if (c->alive() && std::type_index(typeid(component)) == type->type) return c.get();
  }
  return nullptr;
}

void RegisterCoreComponents(Registry& r) {
  r.Add<Camera>("Camera")
      .Field("orthographicSize", &Camera::orthographicSize)
      .Field("backgroundColor", &Camera::backgroundColor);
  r.Add<BoxCollider>("BoxCollider")
      .Field("center", &BoxCollider::center)
      .Field("size", &BoxCollider::size)
      .Field("isTrigger", &BoxCollider::isTrigger);
}

}  // namespace cw
