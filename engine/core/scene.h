#pragma once
// Scenes and the scene table.
//
// Scenes are loaded by build index, at once (the swap happens at the end of the frame) or in the
// background (the swap happens at the end of a frame at least one frame after the request). The old
// scene's objects are disabled and destroyed, then the new scene's objects are created and woken.
// Objects marked DontDestroyOnLoad live in the persistent scene, which loads never touch.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"

namespace cw {

class Scene {
 public:
  Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}
  ~Scene();

  const std::string& name() const { return name_; }
  int buildIndex() const { return buildIndex_; }
  // Path of the file it was loaded from, if any (for messages).
  const std::string& file() const { return file_; }

  GameObject* CreateObject(std::string_view name);
  const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
  // Root by exact name, active or not.
  GameObject* FindRoot(std::string_view name) const;
  // Object by slash path from a root ("Canvas/TobBar1"), active or not.
  GameObject* FindPath(std::string_view path) const;

  // While constructing, added components do not wake; Wake() then wakes the whole tree in order.
  bool constructing() const { return constructing_; }
  void SetConstructing(bool c) { constructing_ = c; }
  void Wake();

 private:
  friend class GameObject;
  friend class SceneManager;
  friend class Engine;
  std::string name_;
  int buildIndex_;
  std::string file_;
  bool constructing_ = false;
  std::vector<std::unique_ptr<GameObject>> roots_;
};

// One entry of the scene table: a scene file, or a builder (tests and tools).
struct SceneSource {
  std::string name;
  std::string file;
  std::function<bool(Scene&)> build;
};

class SceneManager {
 public:
  SceneManager();
  ~SceneManager();

  // The build table: index -> source.
  void SetTable(std::vector<SceneSource> table);
  const std::vector<SceneSource>& table() const { return table_; }
  int IndexOfName(std::string_view name) const;

  // Reads a scene file into a scene under construction; set by the scene-file module.
  using FileLoader = std::function<bool(const std::string& file, Scene& scene, std::string& error)>;
  void SetFileLoader(FileLoader loader) { fileLoader_ = std::move(loader); }

  // Requests: swap at the end of this frame / of a frame at least one frame later. An index outside
  // the table is refused with an error line.
  void LoadScene(int index);
  void LoadSceneAsync(int index);
  // Loads a scene right now (start-up and tests). False when it could not be built; the current
  // scene then stays. The message goes to `error` when given, else to the log.
  bool LoadNow(int index, std::string* error = nullptr);
  // Loads a scene straight from a source (a file not in the table, or a test builder).
  bool LoadSourceNow(const SceneSource& source, int buildIndex, std::string* error = nullptr);
  // A scene from a source outside the table, swapped in at the end of this frame like LoadScene
  // (a button of a scene cannot replace that scene in the middle of its own frame).
  void LoadSource(SceneSource source);

  // Called once for each requested load (LoadScene, LoadSceneAsync, LoadSource) that could not be
  // built, after its one error line, with the index asked for (-1 for a source outside the table).
  // The current scene stays; the game tells the player from here. Loads made now (LoadNow) report
  // to their caller instead.
  using LoadFailedHandler = std::function<void(int index)>;
  void SetLoadFailedHandler(LoadFailedHandler handler) { loadFailed_ = std::move(handler); }

  Scene* activeScene() const { return active_.get(); }
  // Scene loads begun so far (counted before the new scene is built), so that caches can tell
  // what a scene change left unused.
  uint64_t loadsBegun() const { return loadsBegun_; }
  Scene& persistentScene() { return *persistent_; }
  bool loadPending() const { return pending_.has_value(); }

  // Engine side: called at the end of each frame.
  void ProcessPendingLoad(uint64_t frame);
  void UnloadAll();

 private:
  struct Pending {
    int index;
    uint64_t notBeforeFrame;
    std::optional<SceneSource> source;  // set: load this, not the table's entry
  };
  std::unique_ptr<Scene> Build(const SceneSource& source, int index, std::string* error);

  std::vector<SceneSource> table_;
  FileLoader fileLoader_;
  LoadFailedHandler loadFailed_;
  std::unique_ptr<Scene> active_;
  std::unique_ptr<Scene> persistent_;
  std::optional<Pending> pending_;
  uint64_t loadsBegun_ = 0;
};

}  // namespace cw
