#include "engine/scene/scene_loader.h"

#include <algorithm>
#include <functional>
#include <string_view>
#include <unordered_map>

#include "engine/core/assets.h"
#include "engine/core/behaviour.h"
#include "engine/core/json_text.h"
#include "engine/core/reflect.h"
#include "engine/log/log.h"
#include "engine/platform/files.h"

namespace cw {
namespace {

// Levels of "children" a scene may nest; deeper is refused with a message instead of running the
// reader (which recurses per level) out of stack. The shipped scenes use fewer than ten.
constexpr size_t kMaxObjectDepth = 48;

class Context final : public FieldContext {
 public:
  Context(std::string label, Scene& scene) : label_(std::move(label)), scene_(scene) {}

  GameObject* FindObject(const std::string& pathOrName) override {
    if (pathOrName.empty()) return nullptr;
    if (!indexed_) BuildIndex();
    // A slash path from a root: each part is the first child of that name (Scene::FindPath).
    GameObject* cur = nullptr;
    std::string_view rest = pathOrName;
    do {
      const size_t slash = rest.find('/');
      const auto it = children_.find(Key{cur, rest.substr(0, slash)});
      cur = it == children_.end() ? nullptr : it->second;
      rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
    } while (cur && !rest.empty());
    if (cur) return cur;
    // Not a path from a root: the first object of that name, depth first.
    const auto it = firstByName_.find(std::string_view(pathOrName));
    return it == firstByName_.end() ? nullptr : it->second;
  }

  // The scene's objects changed (one was read): the index is made again when next asked.
  void ObjectsChanged() { indexed_ = false; }

  // Stores the current place with the callback, because where_ will have moved on by the time it
  // runs.
  void Defer(std::function<bool(FieldContext&)> resolve) override {
    deferred_.push_back({where_, std::move(resolve)});
  }

  void Fail(const std::string& message) override {
    if (!error_.empty()) return;  // the first problem is the one reported
    error_ = label_ + ": " + where_ + ": " + message;
  }

  const TypeInfo* FindType(const std::string& name) override { return Registry::Get().Find(name); }

  void At(std::string where) { where_ = std::move(where); }
  bool failed() const { return !error_.empty(); }
  const std::string& error() const { return error_; }

  bool ResolveDeferred() {
    // A resolve may defer again (a binding whose argument is an object reference), which grows the
    // list: take each entry out before running it.
    for (size_t i = 0; i < deferred_.size() && !failed(); ++i) {
      Deferred entry = std::move(deferred_[i]);
      // Puts back the place where the reference was read, so that a failure here, or a further
      // Defer, carries it.
      where_ = entry.where;
      // A resolve that returns false without a message of its own still gets one.
      if (!entry.resolve(*this) && !failed()) Fail("could not be resolved");
    }
    return !failed();
  }

 private:
  struct Deferred {
    std::string where;
    std::function<bool(FieldContext&)> resolve;
  };
  // References are resolved through an index of the objects read, made once for all of them: a
  // scene of n objects referring to each other loads in about n steps, not n * n. Names are the
  // objects' own strings, which do not change while the file is read.
  struct Key {
    const GameObject* parent;
    std::string_view name;
    bool operator==(const Key& o) const { return parent == o.parent && name == o.name; }
  };
  struct KeyHash {
    size_t operator()(const Key& k) const {
      return std::hash<std::string_view>()(k.name) * 31 + std::hash<const void*>()(k.parent);
    }
  };
  void BuildIndex() {
    children_.clear();
    firstByName_.clear();
    // emplace keeps the first: the same object a walk in the scene's order finds.
    std::function<void(GameObject&)> walk = [&](GameObject& o) {
      firstByName_.emplace(std::string_view(o.name()), &o);
      for (const auto& c : o.children()) {
        children_.emplace(Key{&o, std::string_view(c->name())}, c.get());
        walk(*c);
      }
    };
    for (const auto& r : scene_.roots()) children_.emplace(Key{nullptr, std::string_view(r->name())}, r.get());
    for (const auto& r : scene_.roots()) walk(*r);
    indexed_ = true;
  }
  bool indexed_ = false;
  std::unordered_map<Key, GameObject*, KeyHash> children_;
  std::unordered_map<std::string_view, GameObject*> firstByName_;
  std::string label_;
  Scene& scene_;
  std::string where_;
  std::string error_;
  std::vector<Deferred> deferred_;
};

std::string ObjectWhere(const std::string& path) { return "object \"" + path + "\""; }

bool ReadTransform(const Json& j, GameObject& o, Context& ctx, const std::string& path) {
  Transform& t = o.transform();
  if (j.contains("position")) {
    ctx.At(ObjectWhere(path) + ": field \"position\"");
    Vec3 v;
    if (!Codec<Vec3>::Read(j["position"], v, ctx)) return false;
    t.SetLocalPosition(v);
  }
  if (j.contains("rotation")) {
    ctx.At(ObjectWhere(path) + ": field \"rotation\"");
    const Json& r = j["rotation"];
    // A bare number is a turn about z: 90 becomes the angles (0, 0, 90).
    if (r.is_number()) {
      float z = 0;
      if (!Codec<float>::Read(r, z, ctx)) return false;
      t.SetLocalEulerAngles({0, 0, z});
    } else {
      Vec3 v;
      if (!Codec<Vec3>::Read(r, v, ctx)) return false;
      t.SetLocalEulerAngles(v);
    }
  }
  if (j.contains("scale")) {
    ctx.At(ObjectWhere(path) + ": field \"scale\"");
    const Json& s = j["scale"];
    if (s.is_number()) {
      float k = 1;
      if (!Codec<float>::Read(s, k, ctx)) return false;
      t.SetLocalScale({k, k, k});
    } else {
      Vec3 v{1, 1, 1};
      // Starts at 1 so that z has a neutral scale when the list gives just x and y: [2, 3] becomes
      // (2, 3, 1).
      float f[3]{1, 1, 1};
      if (!ReadFloats(s, f, 2, 3, "[x, y] or [x, y, z]", ctx)) return false;
      v = {f[0], f[1], f[2]};
      t.SetLocalScale(v);
    }
  }
  return true;
}

// The component is created before its fields are read, so a bad field leaves a partly filled
// component on the object, and the scene under construction has to be dropped. `index` counts from
// 0 and identifies the component in messages until its type is known.
bool ReadComponent(const Json& j, GameObject& o, Context& ctx, const std::string& path, size_t index) {
  const std::string here = ObjectWhere(path) + ": component " + std::to_string(index);
  ctx.At(here);
  if (!j.is_object()) return ctx.Fail("expected a component object, got " + JsonTypeName(j)), false;
  if (!j.contains("type") || !j["type"].is_string())
    return ctx.Fail("a component needs a \"type\" name"), false;
  const std::string type = j["type"].get<std::string>();
  const TypeInfo* info = Registry::Get().Find(type);
  if (!info) return ctx.Fail("unknown component type \"" + type + "\""), false;
  Component* c = info->create(o);
  const std::string where = ObjectWhere(path) + ": component \"" + type + "\"";
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    if (key == "type") continue;
    ctx.At(where + ": field \"" + key + "\"");
    // Set on the Component itself and handled before the type's own fields, so a registered field
    // of this name would not be reached.
    if (key == "enabled") {
      bool enabled = true;
      if (!Codec<bool>::Read(it.value(), enabled, ctx)) return false;
      c->SetEnabled(enabled);
      continue;
    }
    const FieldInfo* field = info->FindField(key);
    if (!field) return ctx.Fail("unknown field of " + type), false;
    if (!field->read(*c, it.value(), ctx)) {
      if (!ctx.failed()) ctx.Fail("bad value");
      return false;
    }
  }
  return true;
}

bool ReadObject(const Json& j, GameObject* parent, Scene& scene, Context& ctx, const std::string& parentPath,
                size_t index, size_t depth) {
  const std::string fallback = (parentPath.empty() ? "" : parentPath + "/") + "#" + std::to_string(index);
  ctx.At(ObjectWhere(fallback));
  if (!j.is_object()) return ctx.Fail("expected an object, got " + JsonTypeName(j)), false;
  if (depth > kMaxObjectDepth)
    return ctx.Fail("objects nested deeper than " + std::to_string(kMaxObjectDepth) + " levels"), false;
  std::string name = "GameObject";
  if (j.contains("name")) {
    ctx.At(ObjectWhere(fallback) + ": field \"name\"");
    if (!Codec<std::string>::Read(j["name"], name, ctx)) return false;
  }
  const std::string path = (parentPath.empty() ? "" : parentPath + "/") + name;
  static const char* kKeys[] = {"name", "active", "tag", "position", "rotation", "scale", "components", "children"};
  for (auto it = j.begin(); it != j.end(); ++it) {
    bool known = false;
    for (const char* k : kKeys) known = known || it.key() == k;
    if (!known) {
      ctx.At(ObjectWhere(path) + ": field \"" + it.key() + "\"");
      return ctx.Fail("unknown field of an object"), false;
    }
  }
  GameObject* o = parent ? parent->CreateChild(name) : scene.CreateObject(name);
  ctx.ObjectsChanged();
  if (j.contains("active")) {
    ctx.At(ObjectWhere(path) + ": field \"active\"");
    bool active = true;
    if (!Codec<bool>::Read(j["active"], active, ctx)) return false;
    o->SetActive(active);
  }
  if (j.contains("tag")) {
    ctx.At(ObjectWhere(path) + ": field \"tag\"");
    std::string tag;
    if (!Codec<std::string>::Read(j["tag"], tag, ctx)) return false;
    o->SetTag(tag);
  }
  if (!ReadTransform(j, *o, ctx, path)) return false;
  if (j.contains("components")) {
    ctx.At(ObjectWhere(path) + ": field \"components\"");
    const Json& list = j["components"];
    if (!list.is_array()) return ctx.Fail("expected an array, got " + JsonTypeName(list)), false;
    for (size_t i = 0; i < list.size(); ++i)
      if (!ReadComponent(list[i], *o, ctx, path, i)) return false;
  }
  if (j.contains("children")) {
    ctx.At(ObjectWhere(path) + ": field \"children\"");
    const Json& list = j["children"];
    if (!list.is_array()) return ctx.Fail("expected an array, got " + JsonTypeName(list)), false;
    for (size_t i = 0; i < list.size(); ++i)
      if (!ReadObject(list[i], o, scene, ctx, path, i, depth + 1)) return false;
  }
  return true;
}

}  // namespace

// Objects go straight into `scene` and are not taken out again on failure, so a caller must
// discard the scene when this returns false. ParseJson fills `error` itself; later failures are
// copied from the Context.
bool SceneLoader::LoadText(std::string_view text, const std::string& label, Scene& scene, std::string& error) {
  Json doc;
  if (!ParseJson(text, label, doc, error)) return false;
  Context ctx(label, scene);
  ctx.At("top level");
  if (!doc.is_object()) {
    ctx.Fail("expected an object with \"objects\", got " + JsonTypeName(doc));
    error = ctx.error();
    return false;
  }
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    if (it.key() != "objects" && it.key() != "name" && it.key() != "comment") {
      ctx.At("top level: field \"" + it.key() + "\"");
      ctx.Fail("unknown field of a scene");
      error = ctx.error();
      return false;
    }
  }
  if (doc.contains("objects")) {
    const Json& list = doc["objects"];
    if (!list.is_array()) {
      ctx.At("top level: field \"objects\"");
      ctx.Fail("expected an array, got " + JsonTypeName(list));
      error = ctx.error();
      return false;
    }
    for (size_t i = 0; i < list.size(); ++i) {
      if (!ReadObject(list[i], nullptr, scene, ctx, "", i, 1)) {
        error = ctx.error();
        return false;
      }
    }
  }
  // Waits until the last object exists, so a reference may point to an object that stands later in
  // the file.
  if (!ctx.ResolveDeferred()) {
    error = ctx.error();
    return false;
  }
  return true;
}

bool SceneLoader::LoadFile(const std::string& file, Scene& scene, std::string& error) {
  std::optional<std::string> text;
  std::string why;
  if (const std::string name = Resources::Find(file, {}); !name.empty()) {
    text = Resources::Read(name);
  } else {
    text = Files::Read(file, &why, Files::kMaxFileBytes);
  }
  if (!text) {
    error = file + ": cannot be read" + (why.empty() ? "" : " (" + why + ")");
    return false;
  }
  return LoadText(*text, file, scene, error);
}

namespace {

// Appends the resource names of the PNGs a field value refers to, descending into objects but not
// arrays. For "Vehicles/taxi" the lookup is given the .png extension; a result that is empty or
// another kind of file is dropped.
void FieldPictures(const Json& value, std::vector<std::string>& out) {
  if (value.is_string()) {
    const std::string& s = value.get_ref<const std::string&>();
    if (s.find('/') == std::string::npos) return;  // resource paths have a folder
    const std::string name = Resources::Find(s, {".png"});
    // The size test also keeps the subtraction from wrapping below zero when the name is empty or
    // short.
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0) out.push_back(name);
  } else if (value.is_object()) {
    for (const auto& [key, v] : value.items()) FieldPictures(v, out);
  }
}

// Walks the objects with the loader's own limits and types, so nothing the loader would refuse can
// throw or recurse without end here; false with `why` for the first such thing.
bool ObjectPictures(const Json& object, const std::string& parentPath, size_t index, size_t depth,
                    std::vector<std::string>& out, std::string& why) {
  // Places and words as the loader gives them, so a fault met here first reads as the same line.
  const std::string prefix = parentPath.empty() ? "" : parentPath + "/";
  const std::string fallback = prefix + "#" + std::to_string(index);
  if (!object.is_object())
    return why = ObjectWhere(fallback) + ": expected an object, got " + JsonTypeName(object), false;
  if (depth > kMaxObjectDepth)
    return why = ObjectWhere(fallback) + ": objects nested deeper than " + std::to_string(kMaxObjectDepth) +
                 " levels",
           false;
  std::string path = prefix + "GameObject";
  if (auto n = object.find("name"); n != object.end()) {
    if (!n->is_string())
      return why = ObjectWhere(fallback) + ": field \"name\": expected a string, got " + JsonTypeName(*n), false;
    path = prefix + n->get<std::string>();
  }
  bool active = true;
  if (auto a = object.find("active"); a != object.end()) {
    if (!a->is_boolean())
      return why = ObjectWhere(path) + ": field \"active\": expected true or false, got " + JsonTypeName(*a), false;
    active = a->get<bool>();
  }
  if (!active) return true;
  if (auto c = object.find("components"); c != object.end()) {
    if (!c->is_array())
      return why = ObjectWhere(path) + ": field \"components\": expected an array, got " + JsonTypeName(*c), false;
    for (const Json& component : *c)
      if (component.is_object())
        for (const auto& [key, v] : component.items())
          if (key != "type") FieldPictures(v, out);
  }
  if (auto ch = object.find("children"); ch != object.end()) {
    if (!ch->is_array())
      return why = ObjectWhere(path) + ": field \"children\": expected an array, got " + JsonTypeName(*ch), false;
    for (size_t i = 0; i < ch->size(); ++i)
      if (!ObjectPictures((*ch)[i], path, i, depth + 1, out, why)) return false;
  }
  return true;
}

}  // namespace

std::vector<std::string> SceneLoader::StartPictureFiles(const std::string& file) {
  std::vector<std::string> out;
  // A file that is missing is reported when it loads; one that is there but bad is reported here
  // in the loader's words (nothing is read ahead), and the load goes on to meet it as it always does.
  std::optional<std::string> text;
  if (const std::string name = Resources::Find(file, {}); !name.empty()) {
    text = Resources::Read(name);
  } else if (Files::Exists(file)) {
    text = Files::Read(file);
  }
  if (!text) return out;
  Json doc;
  std::string why;
  if (!ParseJson(*text, file, doc, why)) {
    Log::ErrorOnce(why);  // the loader's own line: the load repeats it, and a repeat is only counted
    return out;
  }
  bool sound = doc.is_object();
  if (!sound) why = "top level: expected an object with \"objects\", got " + JsonTypeName(doc);
  if (sound)
    if (auto objects = doc.find("objects"); objects != doc.end()) {
      if (!objects->is_array()) {
        sound = false;
        why = "top level: field \"objects\": expected an array, got " + JsonTypeName(*objects);
      }
      for (size_t i = 0; sound && i < objects->size(); ++i) sound = ObjectPictures((*objects)[i], "", i, 1, out, why);
    }
  if (!sound) {
    Log::ErrorOnce(file + ": " + why);
    return {};
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

void SceneLoader::Install(SceneManager& manager) {
  manager.SetFileLoader([](const std::string& file, Scene& scene, std::string& error) {
    return LoadFile(file, scene, error);
  });
}

}  // namespace cw
