#pragma once
// The registry of component types for scene files: each type declares its serialisable fields and
// its button operations once, next to the class:
//
//   void RegisterWashing(Registry& r) {
//     r.Add<Washing_Scene_script>("Washing_Scene_script")
//         .Field("vehicle", &Washing_Scene_script::vehicle)
//         .Field("Vehcicle_Array", &Washing_Scene_script::Vehcicle_Array)
//         .Op("Skip_btn", &Washing_Scene_script::Skip_btn);
//   }
//
// Field values come from JSON. References (objects, components, assets) are written as paths or
// names and resolved after the whole file is read. Supported field types: bool, int, float, double,
// std::string, Vec2, Vec3, Color, enums (integer or registered names), Handle<GameObject>,
// Handle<component type>, Handle<asset type>, and std::vector of any of these.

#include <nlohmann/json.hpp>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/assets.h"
#include "engine/core/behaviour.h"
#include "engine/core/math.h"

namespace cw {

using Json = nlohmann::json;

// What a field reader may ask of the loader.
class FieldContext {
 public:
  virtual ~FieldContext() = default;
  // An object by path from a scene root ("Canvas/TobBar1") or, failing that, by unique name.
  virtual GameObject* FindObject(const std::string& pathOrName) = 0;
  // Runs `resolve` after the whole file is read; it returns false after calling Fail.
  virtual void Defer(std::function<bool(FieldContext&)> resolve) = 0;
  virtual void Fail(const std::string& message) = 0;
  // Component type name -> type, for references written as {"object": ..., "component": ...}.
  virtual const struct TypeInfo* FindType(const std::string& name) = 0;
};

// Names for enum fields: specialise EnumNames<E>::names as {{"kLinear", E::kLinear}, ...}.
template <class E>
struct EnumNames {
  static inline const std::vector<std::pair<const char*, E>> names{};
};

std::string JsonTypeName(const Json& j);

template <class T, class = void>
struct Codec;

template <>
struct Codec<bool> {
  static bool Read(const Json& j, bool& out, FieldContext& ctx) {
    if (!j.is_boolean()) return ctx.Fail("expected true or false, got " + JsonTypeName(j)), false;
    out = j.get<bool>();
    return true;
  }
};

// Whole numbers of either JSON sign into T; false for a fraction or a value T cannot hold
// (18446744073709551615 never wraps to -1).
template <class T>
bool JsonToInteger(const Json& j, T& out) {
  if (j.is_number_unsigned()) {
    const auto u = j.get<unsigned long long>();
    if (!std::in_range<T>(u)) return false;
    out = static_cast<T>(u);
    return true;
  }
  const auto v = j.get<long long>();
  if (!std::in_range<T>(v)) return false;
  out = static_cast<T>(v);
  return true;
}

// A JSON number as a finite float or double; false when it is beyond T (1e300 as a float).
template <class T>
bool JsonToFinite(const Json& j, T& out) {
  const double d = j.get<double>();
  if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<T>::max()))
    return false;
  out = static_cast<T>(d);
  return true;
}

template <class T>
struct Codec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static bool Read(const Json& j, T& out, FieldContext& ctx) {
    if (!j.is_number_integer()) return ctx.Fail("expected an integer, got " + JsonTypeName(j)), false;
    if (!JsonToInteger(j, out)) return ctx.Fail("integer out of range"), false;
    return true;
  }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static bool Read(const Json& j, T& out, FieldContext& ctx) {
    if (!j.is_number()) return ctx.Fail("expected a number, got " + JsonTypeName(j)), false;
    if (!JsonToFinite(j, out)) return ctx.Fail("number out of range"), false;
    return true;
  }
};

template <>
struct Codec<std::string> {
  static bool Read(const Json& j, std::string& out, FieldContext& ctx) {
    if (!j.is_string()) return ctx.Fail("expected a string, got " + JsonTypeName(j)), false;
    out = j.get<std::string>();
    return true;
  }
};

bool ReadFloats(const Json& j, float* out, size_t minCount, size_t maxCount, const char* what,
                FieldContext& ctx);

template <>
struct Codec<Vec2> {
  static bool Read(const Json& j, Vec2& out, FieldContext& ctx) {
    float v[2]{};
    if (!ReadFloats(j, v, 2, 2, "[x, y]", ctx)) return false;
    out = {v[0], v[1]};
    return true;
  }
};

template <>
struct Codec<Vec3> {
  static bool Read(const Json& j, Vec3& out, FieldContext& ctx) {
    float v[3]{};
    if (!ReadFloats(j, v, 2, 3, "[x, y] or [x, y, z]", ctx)) return false;
    out = {v[0], v[1], v[2]};
    return true;
  }
};

template <>
struct Codec<Color> {
  // [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
  static bool Read(const Json& j, Color& out, FieldContext& ctx);
};

template <class E>
struct Codec<E, std::enable_if_t<std::is_enum_v<E>>> {
  static bool Read(const Json& j, E& out, FieldContext& ctx) {
    if (j.is_number_integer()) {
      // A number must be one of the named values (when there are names) and fit the enum.
      std::underlying_type_t<E> raw{};
      if (!JsonToInteger(j, raw)) return ctx.Fail("integer out of range"), false;
      bool listed = EnumNames<E>::names.empty();
      for (const auto& [name, value] : EnumNames<E>::names) listed = listed || value == static_cast<E>(raw);
      if (!listed) return ctx.Fail("no value " + std::to_string(raw)), false;
      out = static_cast<E>(raw);
      return true;
    }
    if (j.is_string()) {
      for (const auto& [name, value] : EnumNames<E>::names)
        if (j.get<std::string>() == name) {
          out = value;
          return true;
        }
      return ctx.Fail("unknown value \"" + j.get<std::string>() + "\""), false;
    }
    return ctx.Fail("expected an integer or a name, got " + JsonTypeName(j)), false;
  }
};

template <>
struct Codec<Handle<GameObject>> {
  static bool Read(const Json& j, Handle<GameObject>& out, FieldContext& ctx) {
    if (j.is_null()) return out.Reset(), true;
    if (!j.is_string()) return ctx.Fail("expected an object path, got " + JsonTypeName(j)), false;
    const std::string path = j.get<std::string>();
    Handle<GameObject>* target = &out;
    ctx.Defer([target, path](FieldContext& c) {
      GameObject* o = c.FindObject(path);
      if (!o) return c.Fail("reference to nothing: no object \"" + path + "\""), false;
      *target = o;
      return true;
    });
    return true;
  }
};

const TypeInfo* FindTypeInfo(std::type_index type);
Component* FindComponentOfType(GameObject& object, const TypeInfo* type, std::type_index fallback);

// Components: "path" (first component of the field's type on that object) or
// {"object": "path", "component": "TypeName"}.
template <class T>
struct Codec<Handle<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
  static bool Read(const Json& j, Handle<T>& out, FieldContext& ctx) {
    if (j.is_null()) return out.Reset(), true;
    std::string path, typeName;
    if (j.is_string()) {
      path = j.get<std::string>();
    } else if (j.is_object() && j.contains("object") && j["object"].is_string()) {
      path = j["object"].get<std::string>();
      if (j.contains("component")) {
        if (!j["component"].is_string()) return ctx.Fail("\"component\" must be a type name"), false;
        typeName = j["component"].get<std::string>();
      }
    } else {
      return ctx.Fail("expected an object path or {\"object\", \"component\"}, got " + JsonTypeName(j)), false;
    }
    Handle<T>* target = &out;
    ctx.Defer([target, path, typeName](FieldContext& c) {
      GameObject* o = c.FindObject(path);
      if (!o) return c.Fail("reference to nothing: no object \"" + path + "\""), false;
      T* comp = nullptr;
      if (!typeName.empty()) {
        const TypeInfo* info = c.FindType(typeName);
        if (!info) return c.Fail("unknown component type \"" + typeName + "\""), false;
        comp = dynamic_cast<T*>(FindComponentOfType(*o, info, typeid(T)));
      } else {
        comp = o->GetComponent<T>();
      }
      if (!comp)
        return c.Fail("reference to nothing: \"" + path + "\" has no " +
                      (typeName.empty() ? std::string("component of the expected type") : typeName)),
               false;
      *target = comp;
      return true;
    });
    return true;
  }
};

// Assets: a resource path, loaded through the asset's registered loader.
template <class T>
struct Codec<Handle<T>, std::enable_if_t<!std::is_base_of_v<Component, T> && !std::is_same_v<T, GameObject>>> {
  static bool Read(const Json& j, Handle<T>& out, FieldContext& ctx) {
    if (j.is_null()) return out.Reset(), true;
    if (!j.is_string()) return ctx.Fail("expected a resource path, got " + JsonTypeName(j)), false;
    T* asset = Resources::Load<T>(j.get<std::string>());
    if (!asset) return ctx.Fail("reference to nothing: no resource \"" + j.get<std::string>() + "\""), false;
    out = asset;
    return true;
  }
};

template <class T>
struct Codec<std::vector<T>> {
  static bool Read(const Json& j, std::vector<T>& out, FieldContext& ctx) {
    if (!j.is_array()) return ctx.Fail("expected an array, got " + JsonTypeName(j)), false;
    out.clear();
    out.resize(j.size());  // sized once, so deferred references into it stay valid
    for (size_t i = 0; i < j.size(); ++i) {
      struct Indexed : FieldContext {
        FieldContext& inner;
        size_t index;
        Indexed(FieldContext& c, size_t i) : inner(c), index(i) {}
        GameObject* FindObject(const std::string& p) override { return inner.FindObject(p); }
        void Defer(std::function<bool(FieldContext&)> r) override {
          const size_t i = index;
          inner.Defer([r, i](FieldContext& c) {
            Indexed ic(c, i);
            return r(ic);
          });
        }
        void Fail(const std::string& m) override { inner.Fail("[" + std::to_string(index) + "]: " + m); }
        const TypeInfo* FindType(const std::string& n) override { return inner.FindType(n); }
      } ic(ctx, i);
      if (!Codec<T>::Read(j[i], out[i], ic)) return false;
    }
    return true;
  }
};

// The asset type a value of T names by resource path (Handle<Texture>, a list of Handle<Sprite>),
// or void when it names none: what a scene file's resources are, without loading it.
template <class T>
struct AssetOf {
  static std::type_index Type() { return typeid(void); }
};
template <class T>
struct AssetOf<Handle<T>> {
  static std::type_index Type() {
    if constexpr (std::is_base_of_v<Component, T> || std::is_same_v<T, GameObject>)
      return typeid(void);
    else
      return typeid(T);
  }
};
template <class T>
struct AssetOf<std::vector<T>> : AssetOf<T> {};

struct FieldInfo {
  std::string name;
  std::function<bool(Component&, const Json&, FieldContext&)> read;
  std::type_index asset{typeid(void)};  // what the field's paths load as; void: no resource
};

struct OperationInfo {
  std::string name;
  bool takesArgument = false;
  // Makes the call for a binding; the argument is read now (references resolve after the file).
  // Returns an empty function after calling Fail.
  std::function<std::function<void()>(Component&, const Json* arg, FieldContext&)> bind;
  std::type_index argAsset{typeid(void)};  // what a resource-path argument loads as; void: none
};

struct TypeInfo {
  std::string name;
  std::type_index type{typeid(void)};
  std::function<Component*(GameObject&)> create;
  std::vector<FieldInfo> fields;
  std::vector<OperationInfo> operations;
  // Resources every component of the type reads by name, whatever its fields say (a text's font).
  std::vector<std::string> reads;
  const TypeInfo* base = nullptr;  // fields and operations of a registered base type are inherited

  const FieldInfo* FindField(const std::string& n) const;
  const OperationInfo* FindOperation(const std::string& n) const;
};

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  template <class M, class C>
    requires std::is_base_of_v<C, T>
  TypeBuilder& Field(std::string name, M C::*member) {
    info_.fields.push_back({std::move(name), [member](Component& c, const Json& j, FieldContext& ctx) {
                              return Codec<M>::Read(j, static_cast<T&>(c).*member, ctx);
                            },
                            AssetOf<M>::Type()});
    return *this;
  }
  // A field set through a setter (properties whose writes have effects).
  template <class V>
  TypeBuilder& Property(std::string name, void (T::*setter)(V)) {
    using Value = std::remove_cvref_t<V>;
    info_.fields.push_back({std::move(name), [setter](Component& c, const Json& j, FieldContext& ctx) {
                              auto value = std::make_shared<Value>();
                              if (!Codec<Value>::Read(j, *value, ctx)) return false;
                              T* self = static_cast<T*>(&c);
                              Handle<Component> h(&c);
                              ctx.Defer([h, self, setter, value](FieldContext&) {
                                if (h) (self->*setter)(*value);
                                return true;
                              });
                              return true;
                            },
                            AssetOf<Value>::Type()});
    return *this;
  }
  template <class C>
    requires std::is_base_of_v<C, T>
  TypeBuilder& Op(std::string name, void (C::*fn)()) {
    info_.operations.push_back(
        {std::move(name), false, [fn](Component& c, const Json*, FieldContext&) -> std::function<void()> {
           Handle<Component> h(&c);
           T* self = static_cast<T*>(&c);
           return [h, self, fn] {
             if (h) (self->*fn)();
           };
         }});
    return *this;
  }
  template <class A, class C>
    requires std::is_base_of_v<C, T>
  TypeBuilder& Op(std::string name, void (C::*fn)(A)) {
    using Arg = std::remove_cvref_t<A>;
    info_.operations.push_back(
        {std::move(name), true,
         [fn](Component& c, const Json* arg, FieldContext& ctx) -> std::function<void()> {
           auto value = std::make_shared<Arg>();
           if (arg && !Codec<Arg>::Read(*arg, *value, ctx)) return {};
           Handle<Component> h(&c);
           T* self = static_cast<T*>(&c);
           return [h, self, fn, value] {
             if (h) (self->*fn)(*value);
           };
         },
         AssetOf<Arg>::Type()});
    return *this;
  }
  // A resource every component of T reads by name (`path` as Resources::Find takes it).
  TypeBuilder& Reads(std::string path) {
    info_.reads.push_back(std::move(path));
    return *this;
  }
  // Declares that T's registered base type `baseName` lends its fields and operations.
  TypeBuilder& Base(const TypeInfo* base) {
    info_.base = base;
    return *this;
  }

 private:
  TypeInfo& info_;
};

class Registry {
 public:
  static Registry& Get();

  template <class T>
  TypeBuilder<T> Add(std::string name) {
    TypeInfo& info = AddType(std::move(name), typeid(T));
    info.create = [](GameObject& o) -> Component* { return o.AddComponent<T>(); };
    return TypeBuilder<T>(info);
  }
  const TypeInfo* Find(const std::string& name) const;
  const TypeInfo* Find(std::type_index type) const;
  template <class T>
  const TypeInfo* Find() const {
    return Find(typeid(T));
  }
  std::vector<std::string> Names() const;
  // Forgets every type (a new boot registers them again).
  void Clear() {
    byType_.clear();
    byName_.clear();
  }

 private:
  TypeInfo& AddType(std::string name, std::type_index type);
  std::map<std::string, std::unique_ptr<TypeInfo>> byName_;
  std::map<std::type_index, TypeInfo*> byType_;
};

// Registers the engine's own component types (Camera, BoxCollider, ...).
void RegisterCoreComponents(Registry& r);

}  // namespace cw
