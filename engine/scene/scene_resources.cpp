/*
 * Lists the resource paths a scene's JSON names by walking its object tree twice, without building
 * any object. The first walk indexes the component types found at each object path and name. The
 * second looks up each component's fields in the registry and uses that index to tell what a
 * button binding's argument loads as. The index has to be whole before the second walk starts,
 * because a binding may target an object that comes later in the file. Values of an unexpected
 * shape are mostly passed over without a message.
 */
#include "engine/scene/scene_resources.h"

#include <map>
#include <set>

namespace cw {

namespace {

// Deep enough for any scene the loader takes (it refuses deeper ones itself).
constexpr int kMaxDepth = 64;

struct Index {
  std::map<std::string, std::vector<std::string>> typesByPath;  // "Canvas/Back" -> its types
  // How many objects carry each name; a bare name can stand for a path only when this is 1.
  std::map<std::string, int> nameCount;
  // Holds the path of the last object seen with the name, so it means something only together with
  // a count of 1.
  std::map<std::string, std::string> pathOfName;
};

// Keeps file order and does not check the names against the registry. ArgumentAsset tries them in
// this order.
std::vector<std::string> ComponentTypes(const Json& object) {
  std::vector<std::string> types;
  if (auto c = object.find("components"); c != object.end() && c->is_array())
    for (const Json& component : *c)
      if (component.is_object() && component.contains("type") && component["type"].is_string())
        types.push_back(component["type"].get<std::string>());
  return types;
}

std::string NameOf(const Json& object) {
  if (auto n = object.find("name"); n != object.end() && n->is_string()) return n->get<std::string>();
  return "GameObject";  // the loader's name for an object without one
}

// Roots are at depth 0 with an empty prefix. "Canvas" is stored as "Canvas", then passes "Canvas/"
// down, so its child "Back" is stored as "Canvas/Back". Lister::Objects must build paths and limit
// depth in the same way, since it looks its own objects up here.
void IndexObjects(const Json& list, const std::string& prefix, int depth, Index& index) {
  if (!list.is_array() || depth > kMaxDepth) return;
  for (const Json& o : list) {
    if (!o.is_object()) continue;
    const std::string name = NameOf(o), path = prefix + name;
    index.typesByPath[path] = ComponentTypes(o);
    ++index.nameCount[name];
    index.pathOfName[name] = path;
    if (auto ch = o.find("children"); ch != o.end()) IndexObjects(*ch, path + "/", depth + 1, index);
  }
}

// Holds references to the registry and the index, so both must outlive it.
class Lister {
 public:
  Lister(const Registry& registry, const Index& index) : registry_(registry), index_(index) {}

  void Objects(const Json& list, const std::string& prefix, int depth) {
    if (!list.is_array() || depth > kMaxDepth) return;
    for (const Json& o : list) {
      if (!o.is_object()) continue;
      const std::string path = prefix + NameOf(o);
      if (auto c = o.find("components"); c != o.end() && c->is_array())
        for (const Json& component : *c)
          if (component.is_object()) Component(component, path);
      if (auto ch = o.find("children"); ch != o.end()) Objects(*ch, path + "/", depth + 1);
    }
  }

  std::vector<SceneResource> out;

 private:
  void Add(std::string where, std::type_index type, const std::string& path) {
    // The line break keeps the two parts of the key apart. The same path named at another place is
    // a new key and is listed again.
    if (path.empty() || !seen_.insert(where + "\n" + path).second) return;
    out.push_back({std::move(where), type, path});
  }

  // A field's value: a path, or a list of them (nulls and other values are the loader's to judge).
  void Paths(const Json& value, const std::string& where, std::type_index type) {
    if (value.is_string()) return Add(where, type, value.get<std::string>());
    if (value.is_array())
      for (size_t i = 0; i < value.size(); ++i)
        if (value[i].is_string()) Add(where + "[" + std::to_string(i) + "]", type, value[i].get<std::string>());
  }

  void Component(const Json& component, const std::string& path) {
    if (!component.contains("type") || !component["type"].is_string()) return;
    const std::string typeName = component["type"].get<std::string>();
    const TypeInfo* type = registry_.Find(typeName);
    if (!type) return;
    const std::string at = path + ": " + typeName;
    // A component also reads the files its base types declare, so the whole base chain is walked.
    // These entries carry the component's place without a field name.
    for (const TypeInfo* t = type; t; t = t->base)
      for (const std::string& file : t->reads) Add(at, typeid(void), file);
    for (const auto& [key, value] : component.items()) {
      if (key == "type") continue;
      const FieldInfo* field = type->FindField(key);
      if (!field) continue;
      // A void asset type means the field holds no resource path itself, but a list there may
      // still hold bindings. Bindings skips elements that do not have that form.
      if (field->asset != std::type_index(typeid(void))) {
        Paths(value, at + "." + key, field->asset);
      } else if (value.is_array()) {
        Bindings(value, at + "." + key, path);
      }
    }
  }

  // Button and toggle bindings: {"target": path, "component"?: type, "op": name, "arg"?: value}.
  void Bindings(const Json& list, const std::string& where, const std::string& self) {
    for (size_t i = 0; i < list.size(); ++i) {
      const Json& b = list[i];
      // Only a text argument can name a resource; a binding with a number or no argument is passed
      // over.
      if (!b.is_object() || !b.contains("op") || !b["op"].is_string() || !b.contains("arg") ||
          !b["arg"].is_string())
        continue;
      const std::string target = b.value("target", std::string());
      const std::string component =
          b.contains("component") && b["component"].is_string() ? b["component"].get<std::string>() : "";
      const std::type_index type = ArgumentAsset(target, component, b["op"].get<std::string>(), self);
      if (type != std::type_index(typeid(void)))
        Add(where + "[" + std::to_string(i) + "].arg", type, b["arg"].get<std::string>());
    }
  }

  // What the bound operation's argument loads as: through the named component type, else the
  // target's types in this file, else any registered type with that operation (a target that
  // lives in another scene, such as a kept service).
  std::type_index ArgumentAsset(const std::string& target, const std::string& component,
                                const std::string& op, const std::string& self) const {
    // Gives void for an unregistered type, a type without the operation, and an operation whose
    // argument is no asset, so callers need one test for all three.
    auto of = [&](const std::string& typeName) -> std::type_index {
      const TypeInfo* t = registry_.Find(typeName);
      const OperationInfo* o = t ? t->FindOperation(op) : nullptr;
      return o ? o->argAsset : std::type_index(typeid(void));
    };
    // A named component settles the answer alone, even when that answer is void.
    if (!component.empty()) return of(component);
    std::vector<std::string> candidates;
    if (auto p = index_.typesByPath.find(target); p != index_.typesByPath.end()) {
      // A full path wins over a bare name. "Back" as a root object's path is found here before any
      // nested "Back" is considered.
      candidates = p->second;
    } else if (auto n = index_.nameCount.find(target); n != index_.nameCount.end() && n->second == 1) {
      candidates = index_.typesByPath.at(index_.pathOfName.at(target));
    } else if (target.empty()) {
      // An empty target means the object holding the binding. The lookup cannot miss, because the
      // first walk stored each object the second one visits under the same path.
      candidates = index_.typesByPath.at(self);
    } else {
      // A name that several objects share also ends here, as its count is above 1.
      candidates = registry_.Names();
    }
    // The first type whose operation takes an asset decides; types without the operation are
    // passed over.
    for (const std::string& typeName : candidates)
      if (const std::type_index t = of(typeName); t != std::type_index(typeid(void))) return t;
    return typeid(void);
  }

  const Registry& registry_;
  const Index& index_;
  std::set<std::string> seen_;
};

}  // namespace

std::vector<SceneResource> ListSceneResources(const Json& scene, const Registry& registry) {
  if (!scene.is_object() || !scene.contains("objects")) return {};
  Index index;
  IndexObjects(scene["objects"], "", 0, index);
  Lister lister(registry, index);
  lister.Objects(scene["objects"], "", 0);
  // The list is a member of a local, which a plain return would copy, hence the explicit move.
  return std::move(lister.out);
}

}  // namespace cw
