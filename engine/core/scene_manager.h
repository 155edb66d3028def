#pragma once
// Scenes by build index and name, each made by a builder; loads take effect at the end of the
// current frame, asynchronous loads a frame or more later.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/scene.h"

namespace sr {

class Engine;

using SceneBuilder = std::function<void(Scene&)>;

/// Progress of an asynchronous load.
class AsyncLoad {
 public:
  bool IsDone() const { return state_ && state_->done; }
  /// 0 until the switch, 1 after it.
  float Progress() const { return IsDone() ? 1.0f : 0.0f; }
  struct State {
    bool done = false;
  };
  explicit AsyncLoad(std::shared_ptr<State> s = nullptr) : state_(std::move(s)) {}

 private:
  std::shared_ptr<State> state_;
};

class SceneManager {
 public:
  explicit SceneManager(Engine& engine);
  ~SceneManager();

  void Register(int buildIndex, std::string name, SceneBuilder builder);
  int SceneCountInBuild() const { return int(entries_.size()); }
  /// Build index of a registered name, or -1.
  int IndexOf(std::string_view name) const;

  /// Loads at the end of the current frame. Unknown index: an error line, nothing changes.
  void LoadScene(int buildIndex);
  void LoadScene(std::string_view name);
  /// Loads a frame or more later, behind whatever is on screen.
  AsyncLoad LoadSceneAsync(int buildIndex);
  AsyncLoad LoadSceneAsync(std::string_view name);
  /// Builds the scene now (start-up, tests). Runs teardown of the current one first.
  void LoadSceneNow(int buildIndex);

  /// The running scene (an empty one before the first load).
  Scene& Active() { return *active_; }
  const Scene& Active() const { return *active_; }
  /// Objects that survive scene loads live here.
  Scene& Persistent() { return *persistent_; }
  bool LoadPending() const { return pendingIndex_ >= 0; }

  /// Called by the engine at the end of each frame.
  void ApplyPendingLoad();
  /// Hook called after each load, with the new scene (scenario runner, app).
  std::function<void(Scene&)> onSceneLoaded;

 private:
  struct Entry {
    int index;
    std::string name;
    SceneBuilder builder;
  };
  const Entry* Lookup(int index) const;

  Engine& engine_;
  std::vector<Entry> entries_;
  std::unique_ptr<Scene> active_;
  std::unique_ptr<Scene> persistent_;
  int pendingIndex_ = -1;
  int pendingDelayFrames_ = 0;
  std::shared_ptr<AsyncLoad::State> pendingAsync_;
};

}  // namespace sr
