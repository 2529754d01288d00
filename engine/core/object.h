#pragma once
// Scene objects: a name, an active flag, a transform, ordered children and components.
//
// The scene owns its root objects, each object owns its children and components. Everything else holds
// Handles. Tree edits that remove things (Destroy) are queued and flushed at the end of the frame;
// creating objects and components takes effect at once.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/transform.h"

namespace cw {

class Component;
class Scene;

class GameObject : public Entity {
 public:
  // Use Scene::CreateObject, GameObject::CreateChild or GameObject::Create instead.
  GameObject(std::string name, Scene* scene);
  ~GameObject() override;

  // A new root object in the active scene; its components wake when they are added.
  static GameObject* Create(std::string_view name);
  // A new child (last in order) of this object.
  GameObject* CreateChild(std::string_view name);

  const std::string& name() const { return name_; }
  void SetName(std::string_view name) { name_ = name; }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string_view tag) { tag_ = tag; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  // Runs enable / disable hooks on the subtree whose effective state changes.
  void SetActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  GameObject* parent() const { return parent_; }
  Scene* scene() const { return scene_; }
  int childCount() const { return static_cast<int>(children_.size()); }
  // Child at index i, or nullptr when there is none.
  GameObject* child(int i) const;
  // Index among the parent's children (or the scene's roots).
  int siblingIndex() const;
  // Moves this object under `parent` (nullptr: a root of its scene), keeping the world position when
  // asked. A parent inside this object's own subtree is refused with an error line.
  void SetParent(GameObject* parent, bool worldPositionStays = true);
  // Slash-separated names from the root, for messages ("Canvas/TobBar1/Spong_btn").
  std::string Path() const;
  // Descendant by slash-separated relative path of child names, or nullptr.
  GameObject* FindChild(std::string_view relativePath) const;

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = owned.get();
    AttachComponent(std::move(owned));
    return raw;
  }
  // The answer is remembered per type: UI code asks the same few questions of the same objects
  // many times a frame, and each uncached ask is a dynamic_cast per component.
  template <class T>
  T* GetComponent() const {
    const void* key = &kLookupKey<std::remove_cv_t<T>>;
    for (const Lookup& l : lookups_)
      if (l.key == key) {
        // Components are only appended, so a miss stays a miss until one is attached (which
        // forgets the answers), and a hit stays the first alive match until it dies.
        if (!l.life || l.life->alive()) return static_cast<T*>(l.found);
        ForgetLookups();
        break;
      }
    T* found = nullptr;
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && t->alive()) {
        found = t;
        break;
      }
    lookups_.push_back({key, found, found});
    return found;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && t->alive()) out.push_back(t);
    return out;
  }
  // Depth first, this object first; inactive objects are skipped unless asked for.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (const auto& ch : children_)
      if (T* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }

  // First active object with this exact name in the loaded scenes, or nullptr.
  static GameObject* Find(std::string_view name);
  // First component of type T on an active object in the loaded scenes, or nullptr.
  template <class T>
  static T* FindObjectOfType();
  // Queues destruction of the object (with its subtree) or of one component at the end of the frame.
  static void Destroy(GameObject* object);
  static void Destroy(Component* component);
  // Moves the object's root to the persistent scene so that scene loads leave it alone.
  static void DontDestroyOnLoad(GameObject* object);

  bool destroyPending() const { return destroyPending_; }

 private:
  friend class Scene;
  friend class Engine;
  friend class SceneLoader;

  void AttachComponent(std::unique_ptr<Component> component);
  static void WakeComponent(Component& c);
  static void SleepComponent(Component& c);
  // Disable and destroy hooks of one component; expires its handles.
  static void DestroyComponent(Component& c);
  static void DisableSubtree(GameObject& o);
  static void SetSceneRecursive(GameObject& o, Scene* scene);
  void PropagateActivation(bool becameActive);
  void MarkDestroyPending();
  void TearDown();  // disable and destroy hooks, subtree first; expires handles

  std::string name_;
  std::string tag_ = "Untagged";
  bool activeSelf_ = true;
  bool destroyPending_ = false;
  bool tornDown_ = false;
  Scene* scene_ = nullptr;
  GameObject* parent_ = nullptr;
  Transform transform_{*this};
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;

  // GetComponent's remembered answers; forgotten whenever components_ changes.
  template <class T>
  static constexpr char kLookupKey = 0;
  struct Lookup {
    const void* key;
    void* found;        // the T*
    const Entity* life;  // the same component, for its alive()
  };
  mutable std::vector<Lookup> lookups_;
  void ForgetLookups() const { lookups_.clear(); }
};

}  // namespace cw

#include "engine/core/object_find.inl"
