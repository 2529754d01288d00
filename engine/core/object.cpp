/*
 * Carries objects and their components through attachment, activation, moves in the tree and
 * teardown. Attaching a component and switching an object on both lead to the same wake step,
 * whose flags pair each enable hook with one disable hook. Destroy requests are only queued with
 * the engine; teardown later runs the hooks and expires the handles, while memory is freed by
 * whoever holds the owning pointer. Moves hand that pointer from one list to another.
 */
#include "engine/core/object.h"

#include <algorithm>

#include "engine/core/behaviour.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/log/log.h"

namespace cw {

GameObject::GameObject(std::string name, Scene* scene) : name_(std::move(name)), scene_(scene) {}

GameObject::~GameObject() {
  // Children and components go first, while this object is still whole.
  children_.clear();
  // The remembered answers are raw pointers into components_, so they are dropped before the
  // components are freed.
  ForgetLookups();
  components_.clear();
}

GameObject* GameObject::Create(std::string_view name) {
  Scene* scene = Engine::Get().scenes().activeScene();
  return scene->CreateObject(name);
}

GameObject* GameObject::CreateChild(std::string_view name) {
  auto owned = std::make_unique<GameObject>(std::string(name), scene_);
  GameObject* raw = owned.get();
  raw->parent_ = this;
  children_.push_back(std::move(owned));
  return raw;
}

bool GameObject::activeInHierarchy() const {
  for (const GameObject* o = this; o; o = o->parent_)
    if (!o->activeSelf_) return false;
  return true;
}

// While the scene is constructing, activation changes and attachments only record state and run no
// hooks.
static bool Woken(const GameObject& o) { return o.scene() && !o.scene()->constructing(); }

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  // Hooks follow the effective state, not the flag: switching on a child of an inactive parent
  // leaves both was and now false, so nothing runs.
  const bool was = activeInHierarchy();
  activeSelf_ = active;
  const bool now = activeInHierarchy();
  if (was != now && Woken(*this)) PropagateActivation(now);
}

// Awake runs once in a component's life, the enable hook once per switch-on. Both flags are set
// before their hooks, so a hook that leads back here does not run itself again.
void GameObject::WakeComponent(Component& c) {
  if (c.destroyPending_) return;
  if (!c.awoken_) {
    c.awoken_ = true;
    c.OnAttachedAwake();
    if (auto* b = dynamic_cast<Behaviour*>(&c)) b->Awake();
  }
  // Checked after Awake, which may have disabled the component or switched its object off.
  if (c.enabled_ && !c.enabledHookRan_ && c.owner_->activeInHierarchy()) {
    c.enabledHookRan_ = true;
    c.HandleEnable();
  }
}

void GameObject::SleepComponent(Component& c) {
  if (c.enabledHookRan_) {
    c.enabledHookRan_ = false;
    c.HandleDisable();
  }
}

// The pending flag goes first so that a disable hook cannot get the component woken again. A
// component that never awoke gets no destroy hook.
void GameObject::DestroyComponent(Component& c) {
  c.destroyPending_ = true;
  SleepComponent(c);
  if (c.awoken_) c.HandleDestroy();
  c.Expire();
}

void GameObject::PropagateActivation(bool becameActive) {
  if (becameActive) {
    // Indexed, because a hook may attach components and reallocate the vector; those added are
    // visited too, and WakeComponent skips hooks that already ran.
    for (size_t i = 0; i < components_.size(); ++i) {
      if (!activeInHierarchy()) return;  // a hook switched us off again
      WakeComponent(*components_[i]);
    }
    for (size_t i = 0; i < children_.size(); ++i) {
      if (!activeInHierarchy()) return;
      // A child whose own flag is off was inactive before and stays so, hence its whole subtree is
      // skipped.
      if (children_[i]->activeSelf_) children_[i]->PropagateActivation(true);
    }
  } else {
    if (Engine* e = Engine::TryGet()) e->StopSequencesOfObject(this);
    for (size_t i = 0; i < components_.size(); ++i) SleepComponent(*components_[i]);
    for (size_t i = 0; i < children_.size(); ++i)
      if (children_[i]->activeSelf_) children_[i]->PropagateActivation(false);
  }
}

// The component has its owner and its place in the list before it wakes, so its Awake can already
// find it through GetComponent. On an inactive object the wake waits for PropagateActivation.
void GameObject::AttachComponent(std::unique_ptr<Component> component) {
  Component* c = component.get();
  c->owner_ = this;
  components_.push_back(std::move(component));
  ForgetLookups();
  if (auto* b = dynamic_cast<Behaviour*>(c))
    if (Engine* e = Engine::TryGet()) e->RegisterBehaviour(b);
  if (Woken(*this) && activeInHierarchy()) WakeComponent(*c);
}

GameObject* GameObject::child(int i) const {
  if (i < 0 || i >= static_cast<int>(children_.size())) return nullptr;
  return children_[static_cast<size_t>(i)].get();
}

int GameObject::siblingIndex() const {
  const auto& list = parent_ ? parent_->children_ : scene_->roots_;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == this) return static_cast<int>(i);
  return -1;
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  // The walk starts at the new parent itself, so an object cannot become its own parent either. A
  // cycle would make every walk up parent_ endless.
  for (GameObject* p = parent; p; p = p->parent_) {
    if (p == this) {
      Log::Error("SetParent: '" + Path() + "' cannot be moved under its own descendant '" +
                 parent->Path() + "'");
      return;
    }
  }
  const Vec3 worldPos = transform_.position();
  const Vec3 worldEuler = transform_.eulerAngles();
  const Vec3 worldScale = transform_.lossyScale();
  const bool was = activeInHierarchy();

  auto& from = parent_ ? parent_->children_ : scene_->roots_;
  auto it = std::find_if(from.begin(), from.end(), [&](auto& p) { return p.get() == this; });
  if (it == from.end()) return;
  // Ownership is taken out before the erase, which would otherwise delete this object in the
  // middle of the call.
  std::unique_ptr<GameObject> self = std::move(*it);
  from.erase(it);

  parent_ = parent;
  Scene* target = parent ? parent->scene_ : scene_;
  auto& to = parent ? parent->children_ : target->roots_;
  to.push_back(std::move(self));
  if (target != scene_) SetSceneRecursive(*this, target);

  if (worldPositionStays) {
    transform_.SetPosition(worldPos);
    transform_.SetEulerAngles(worldEuler);
    // Local scale is the world scale divided by the parent's: 6 under a parent of 2 becomes 3. On
    // an axis where the parent's scale is 0, the world value is kept to avoid dividing by zero.
    Vec3 ps = parent ? parent->transform_.lossyScale() : Vec3{1, 1, 1};
    auto div = [](float a, float b) { return b == 0 ? a : a / b; };
    transform_.SetLocalScale({div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)});
  }
  // Hooks run last, so they see the object in its new place.
  const bool now = activeInHierarchy();
  if (was != now && Woken(*this)) PropagateActivation(now);
}

void GameObject::SetSceneRecursive(GameObject& o, Scene* scene) {
  o.scene_ = scene;
  for (const auto& c : o.children_) SetSceneRecursive(*c, scene);
}

std::string GameObject::Path() const {
  std::string path = name_;
  for (const GameObject* p = parent_; p; p = p->parent_) path = p->name_ + "/" + path;
  return path;
}

// Follows the first matching child at each step and does not backtrack: with two children "A"
// where only the second holds "B", "A/B" gives nullptr. An empty path gives this object.
GameObject* GameObject::FindChild(std::string_view relativePath) const {
  const GameObject* cur = this;
  while (!relativePath.empty() && cur) {
    const size_t slash = relativePath.find('/');
    const std::string_view part = relativePath.substr(0, slash);
    const GameObject* next = nullptr;
    for (const auto& c : cur->children_)
      if (c->name_ == part && !c->destroyPending_) {
        next = c.get();
        break;
      }
    cur = next;
    relativePath = slash == std::string_view::npos ? std::string_view{} : relativePath.substr(slash + 1);
  }
  return const_cast<GameObject*>(cur);
}

GameObject* GameObject::Find(std::string_view name) {
  GameObject* found = nullptr;
  detail::VisitActiveObjects([&](GameObject& o) {
    if (o.name() == name && !o.destroyPending()) found = &o;
    return found != nullptr;
  });
  return found;
}

void GameObject::Destroy(GameObject* object) {
  if (!object || !object->alive()) return;
  Engine::Get().QueueDestroy(object);
}

void GameObject::Destroy(Component* component) {
  if (!component || !component->alive()) return;
  Engine::Get().QueueDestroy(component);
}

void GameObject::DontDestroyOnLoad(GameObject* object) {
  if (!object || !object->alive()) return;
  GameObject* root = object;
  while (root->parent_) root = root->parent_;
  if (root != object)
    Log::Warning("DontDestroyOnLoad: '" + object->Path() + "' is not a root; keeping its root '" +
                 root->name() + "' instead");
  Scene& persistent = Engine::Get().scenes().persistentScene();
  // Already persistent, so it keeps its place among the roots.
  if (root->scene_ == &persistent) return;
  auto& from = root->scene_->roots_;
  auto it = std::find_if(from.begin(), from.end(), [&](auto& p) { return p.get() == root; });
  if (it == from.end()) return;
  std::unique_ptr<GameObject> owned = std::move(*it);
  from.erase(it);
  persistent.roots_.push_back(std::move(owned));
  SetSceneRecursive(*root, &persistent);
}

// Marks the whole subtree before any teardown hook runs, so WakeComponent and the name lookups
// ignore it from then on.
void GameObject::MarkDestroyPending() {
  destroyPending_ = true;
  for (auto& c : components_) c->destroyPending_ = true;
  for (auto& ch : children_) ch->MarkDestroyPending();
}

// Goes into inactive children as well; SleepComponent does nothing for components whose enable
// hook has not run.
void GameObject::DisableSubtree(GameObject& o) {
  if (Engine* e = Engine::TryGet()) e->StopSequencesOfObject(&o);
  for (size_t i = 0; i < o.components_.size(); ++i) SleepComponent(*o.components_[i]);
  for (size_t i = 0; i < o.children_.size(); ++i) DisableSubtree(*o.children_[i]);
}

// Every disable hook in the subtree runs before the first destroy hook. A second call returns at
// once.
void GameObject::TearDown() {
  if (tornDown_) return;
  MarkDestroyPending();
  DisableSubtree(*this);
  // Destroy hooks children first, as an exit walk goes, then the handles expire.
  std::vector<GameObject*> order;
  // Children are listed before their parent: A with children B and C, and D under B, gives D, B,
  // C, A.
  std::function<void(GameObject&)> post = [&](GameObject& o) {
    for (auto& c : o.children_) post(*c);
    order.push_back(&o);
  };
  post(*this);
  for (GameObject* o : order) {
    o->tornDown_ = true;
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component& c = *o->components_[i];
      if (c.awoken_) c.HandleDestroy();
      // Expired only after the destroy hook, so handles to the component still resolve inside it.
      c.Expire();
    }
    if (Engine* e = Engine::TryGet()) e->tweens().KillTarget(o);
    o->ExpireHandles();
  }
}

}  // namespace cw
