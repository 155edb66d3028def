/*
 * Keeps the registered scene builders, one running scene and one persistent scene, and switches
 * the running one on request. The load calls only record a pending index, which ApplyPendingLoad
 * later hands to LoadSceneNow; a newer request replaces an older one. LoadSceneNow tears down and
 * rebuilds the active scene and leaves the persistent one alone.
 */
#include "engine/core/scene_manager.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace sr {

SceneManager::SceneManager(Engine& engine)
    : engine_(engine),
      active_(std::make_unique<Scene>(engine, "", -1)),
      persistent_(std::make_unique<Scene>(engine, "DontDestroyOnLoad", -1)) {}

SceneManager::~SceneManager() {
  // Both scenes still exist during these calls, so callbacks can reach either through the manager.
  active_->TearDown();
  persistent_->TearDown();
}

void SceneManager::Register(int buildIndex, std::string name, SceneBuilder builder) {
  for (Entry& e : entries_)
    if (e.index == buildIndex) {
      e = {buildIndex, std::move(name), std::move(builder)};
      return;
    }
  entries_.push_back({buildIndex, std::move(name), std::move(builder)});
}

const SceneManager::Entry* SceneManager::Lookup(int index) const {
  for (const Entry& e : entries_)
    if (e.index == index) return &e;
  return nullptr;
}

int SceneManager::IndexOf(std::string_view name) const {
  for (const Entry& e : entries_)
    if (e.name == name) return e.index;
  return -1;
}

void SceneManager::LoadScene(int buildIndex) {
  if (!Lookup(buildIndex)) {
    Log::Error("Scene with build index {} is not registered", buildIndex);
    return;
  }
  pendingIndex_ = buildIndex;
  pendingDelayFrames_ = 0;
  // Drops a replaced asynchronous request; its handle keeps reporting that it is not done.
  pendingAsync_.reset();
}

void SceneManager::LoadScene(std::string_view name) {
  int index = IndexOf(name);
  if (index < 0) {
    Log::Error("Scene \"{}\" is not registered", name);
    return;
  }
  LoadScene(index);
}

AsyncLoad SceneManager::LoadSceneAsync(int buildIndex) {
  if (!Lookup(buildIndex)) {
    Log::Error("Scene with build index {} is not registered", buildIndex);
    return AsyncLoad();
  }
  pendingIndex_ = buildIndex;
  // The switch happens at the end of the next frame, so a loading panel shown now is drawn.
  pendingDelayFrames_ = 1;
  pendingAsync_ = std::make_shared<AsyncLoad::State>();
  return AsyncLoad(pendingAsync_);
}

AsyncLoad SceneManager::LoadSceneAsync(std::string_view name) {
  int index = IndexOf(name);
  if (index < 0) {
    Log::Error("Scene \"{}\" is not registered", name);
    return AsyncLoad();
  }
  return LoadSceneAsync(index);
}

void SceneManager::LoadSceneNow(int buildIndex) {
  const Entry* e = Lookup(buildIndex);
  if (!e) {
    Log::Error("Scene with build index {} is not registered", buildIndex);
    return;
  }
  // Runs while active_ is still set, so teardown callbacks can use Active().
  active_->TearDown();
  active_.reset();
  active_ = std::make_unique<Scene>(engine_, e->name, e->index);
  {
    // The scope closes before the hook below, so onSceneLoaded runs after the deferred creation
    // callbacks.
    Scene::BuildScope scope(*active_);
    e->builder(*active_);
  }
  if (onSceneLoaded) onSceneLoaded(*active_);
}

void SceneManager::ApplyPendingLoad() {
  if (pendingIndex_ < 0) return;
  // With a delay of 1, the first call only counts down to 0 and the second loads.
  if (pendingDelayFrames_ > 0) {
    --pendingDelayFrames_;
    return;
  }
  int index = pendingIndex_;
  auto async = std::move(pendingAsync_);
  // Cleared before loading, so a load requested by a builder or callback survives as the next
  // pending one.
  pendingIndex_ = -1;
  LoadSceneNow(index);
  if (async) async->done = true;
}

}  // namespace sr
