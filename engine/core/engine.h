#pragma once
// The engine: clock, input, scenes, routines, subsystems and services, and the frame loop.
// There is no global engine; components reach it through GetEngine().

#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/routine_scheduler.h"
#include "engine/core/scene_manager.h"
#include "engine/core/subsystem.h"
#include "engine/core/time.h"
#include "engine/input/input.h"

namespace sr {

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  Time& GetTime() { return time_; }
  const Time& GetTime() const { return time_; }
  Input& GetInput() { return input_; }
  SceneManager& Scenes() { return *scenes_; }
  RoutineScheduler& Routines() { return routines_; }

  /// Adds a subsystem the loop drives; the caller keeps ownership and outlives the engine's
  /// use of it (remove it or destroy the engine first).
  void AddSubsystem(Subsystem& subsystem);
  void RemoveSubsystem(Subsystem& subsystem);

  /// Makes `service` reachable by type (the store, the renderer, the physics world, ...).
  template <class T>
  void Provide(T* service) {
    services_[std::type_index(typeid(T))] = service;
  }
  /// The service of type T, or null.
  template <class T>
  T* Service() const {
    auto it = services_.find(std::type_index(typeid(T)));
    return it == services_.end() ? nullptr : static_cast<T*>(it->second);
  }

  /// Runs one frame of `unscaledDelta` seconds.
  void Frame(float unscaledDelta);
  /// Runs `count` frames of `delta` seconds each.
  void RunFrames(int count, float delta = 1.0f / 60.0f);
  /// Runs frames of `delta` until `seconds` of scaled game time have passed (or `maxFrames`).
  void RunSeconds(float seconds, float delta = 1.0f / 60.0f, int maxFrames = 1000000);

  void RequestQuit() { quit_ = true; }
  bool QuitRequested() const { return quit_; }
  /// Whether the game may offer to end itself: false where the platform keeps the process
  /// (a browser page cannot close itself). Set by the app before the first scene; true until.
  void SetCanQuit(bool canQuit) { canQuit_ = canQuit; }
  bool CanQuit() const { return canQuit_; }
  /// Fraction of a physics step left after the last frame's steps.
  float StepAlpha() const { return clock_.Alpha(); }

 private:
  Time time_;
  Input input_;
  RoutineScheduler routines_;
  FixedStepClock clock_;
  std::unique_ptr<SceneManager> scenes_;
  std::vector<Subsystem*> subsystems_;
  std::unordered_map<std::type_index, void*> services_;
  bool quit_ = false;
  bool canQuit_ = true;
};

}  // namespace sr
