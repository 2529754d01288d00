/*
 * Keeps trees of game objects in scenes and replaces the active scene while a persistent one stays
 * alive beside it. A load request only fills the single pending slot; ProcessPendingLoad empties
 * that slot once its frame is reached and loads through LoadSourceNow. There the new scene is
 * fully built first, then takes the active place, then the old one is torn down, and only then
 * does the new one wake. A failed build therefore leaves the running scene untouched.
 */
#include "engine/core/scene.h"

#include "engine/core/engine.h"
#include "engine/log/log.h"

namespace cw {

Scene::~Scene() {
  // Tear down the roots while all of them still exist; freeing starts only after the last one.
  for (auto& r : roots_) r->TearDown();
  roots_.clear();
}

GameObject* Scene::CreateObject(std::string_view name) {
  auto owned = std::make_unique<GameObject>(std::string(name), this);
  GameObject* raw = owned.get();
  roots_.push_back(std::move(owned));
  return raw;
}

// Names need not be unique: the first match in roots_ order wins. A root awaiting destruction is
// passed over, so a replacement with the same name can be found.
GameObject* Scene::FindRoot(std::string_view name) const {
  for (const auto& r : roots_)
    if (r->name() == name && !r->destroyPending()) return r.get();
  return nullptr;
}

GameObject* Scene::FindPath(std::string_view path) const {
  const size_t slash = path.find('/');
  // For "Canvas/A/B" slash is 6: the root is "Canvas" and FindChild gets "A/B". Without a slash,
  // substr(0, npos) is the whole path.
  GameObject* root = FindRoot(path.substr(0, slash));
  if (!root || slash == std::string_view::npos) return root;
  return root->FindChild(path.substr(slash + 1));
}

void Scene::Wake() {
  // Cleared before any hook runs, so components that hooks add are no longer held back.
  constructing_ = false;
  // Hooks may add roots or move them away (to the persistent scene), so wake a snapshot.
  std::vector<Handle<GameObject>> snapshot;
  snapshot.reserve(roots_.size());
  for (auto& r : roots_) snapshot.emplace_back(r.get());
  // Each root is tested at its own turn, because an earlier root's hook may have destroyed or
  // deactivated it.
  for (auto& h : snapshot)
    if (GameObject* r = h.get(); r && r->activeSelf() && !r->destroyPending()) r->PropagateActivation(true);
}

namespace detail {
// Depth first, parent before children. An inactive object hides its whole subtree, and true from
// the visitor ends the walk.
static bool Visit(GameObject& o, const std::function<bool(GameObject&)>& visit) {
  if (!o.activeSelf()) return false;
  if (visit(o)) return true;
  // Indexed, with the size read again each pass, because the visitor may add children and so
  // invalidate iterators.
  for (size_t i = 0; i < o.children().size(); ++i)
    if (Visit(*o.children()[i], visit)) return true;
  return false;
}

bool VisitActiveObjects(const std::function<bool(GameObject&)>& visit) {
  Engine* e = Engine::TryGet();
  if (!e) return false;
  for (Scene* s : {e->scenes().activeScene(), &e->scenes().persistentScene()}) {
    if (!s || s->constructing()) continue;
    for (size_t i = 0; i < s->roots().size(); ++i)
      if (Visit(*s->roots()[i], visit)) return true;
  }
  return false;
}
}  // namespace detail

SceneManager::SceneManager()
    : active_(std::make_unique<Scene>("Untitled", -1)),
      persistent_(std::make_unique<Scene>("DontDestroyOnLoad", -1)) {}

SceneManager::~SceneManager() { UnloadAll(); }

void SceneManager::UnloadAll() {
  // The active scene goes before the persistent one, so its teardown can still reach persistent
  // objects.
  pending_.reset();
  active_.reset();
  persistent_.reset();
}

void SceneManager::SetTable(std::vector<SceneSource> table) { table_ = std::move(table); }

int SceneManager::IndexOfName(std::string_view name) const {
  for (size_t i = 0; i < table_.size(); ++i)
    if (table_[i].name == name) return static_cast<int>(i);
  return -1;
}

// A request made between frames belongs to the frame that comes next.
static uint64_t CurrentFrame() {
  Engine& e = Engine::Get();
  // With e.frame() at 7, a request while idle yields 8, and one in any other phase yields 7.
  return e.phase() == FramePhase::kIdle ? e.frame() + 1 : e.frame();
}

void SceneManager::LoadScene(int index) {
  if (index < 0 || index >= static_cast<int>(table_.size())) {
    Log::Error("LoadScene: no scene with index " + std::to_string(index) + " in the scene table");
    return;
  }
  // One slot only: a later request replaces an earlier one that has not been processed.
  pending_ = Pending{index, CurrentFrame(), std::nullopt};
}

void SceneManager::LoadSceneAsync(int index) {
  if (index < 0 || index >= static_cast<int>(table_.size())) {
    Log::Error("LoadSceneAsync: no scene with index " + std::to_string(index) + " in the scene table");
    return;
  }
  pending_ = Pending{index, CurrentFrame() + 1, std::nullopt};
}

// A builder takes precedence over a file. The scene is returned still under construction, so the
// caller must wake it.
std::unique_ptr<Scene> SceneManager::Build(const SceneSource& source, int index, std::string* error) {
  auto scene = std::make_unique<Scene>(source.name, index);
  scene->file_ = source.file;
  scene->constructing_ = true;
  std::string err;
  bool ok = false;
  if (source.build) {
    ok = source.build(*scene);
    if (!ok) err = "scene \"" + source.name + "\" could not be built";
  } else if (!source.file.empty()) {
    if (!fileLoader_) err = "no scene-file loader is installed for \"" + source.file + "\"";
    else ok = fileLoader_(source.file, *scene, err);
  } else {
    ok = true;  // an empty scene
  }
  if (!ok) {
    // A caller that asks for the message reports it itself: one error, not two.
    if (error) *error = err;
    else if (!source.file.empty()) Log::ErrorOnce(err);  // the read-ahead may have written this very line
    else Log::Error(err);
    // Drop the half-built scene without running any hook: nothing in it has woken.
    return nullptr;
  }
  return scene;
}

bool SceneManager::LoadSourceNow(const SceneSource& source, int buildIndex, std::string* error) {
  ++loadsBegun_;
  std::unique_ptr<Scene> next = Build(source, buildIndex, error);
  if (!next) return false;
  // The old scene's objects are disabled and destroyed before the new ones wake.
  std::unique_ptr<Scene> old = std::move(active_);
  active_ = std::move(next);
  // active_ already holds the new scene here, so teardown hooks that ask for the active scene get
  // that one.
  old.reset();
  active_->Wake();
  return true;
}

bool SceneManager::LoadNow(int index, std::string* error) {
  if (index < 0 || index >= static_cast<int>(table_.size())) {
    const std::string e = "no scene with index " + std::to_string(index) + " in the scene table";
    if (error) *error = e;
    Log::Error(e);
    return false;
  }
  return LoadSourceNow(table_[static_cast<size_t>(index)], index, error);
}

void SceneManager::ProcessPendingLoad(uint64_t frame) {
  if (!pending_ || frame < pending_->notBeforeFrame) return;
  const int index = pending_->index;
  std::optional<SceneSource> source = std::move(pending_->source);
  // Emptied before loading, so a request made by a hook or the failure handler during the load
  // survives for a later call.
  pending_.reset();
  const bool loaded = source ? LoadSourceNow(*source, index) : LoadNow(index);
  if (!loaded && loadFailed_) loadFailed_(index);
}

void SceneManager::LoadSource(SceneSource source) {
  pending_ = Pending{-1, CurrentFrame(), std::move(source)};
}

}  // namespace cw
