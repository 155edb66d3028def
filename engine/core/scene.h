#pragma once
// A scene: the objects built by one scene builder, with the lists the frame loop walks.
//
// Objects made while a scene is being built (or inside a BuildScope) get their OnCreate and
// OnEnable callbacks only when the build step ends, so builder code can fill in fields first;
// Start runs before the first frame after every creation step.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"

namespace sr {

class Engine;
class Behaviour;

class Scene {
 public:
  Scene(Engine& engine, std::string name, int buildIndex);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  Engine& GetEngine() const { return engine_; }
  const std::string& Name() const { return name_; }
  /// Build index, or -1 for the scene of objects that survive loads.
  int BuildIndex() const { return buildIndex_; }

  /// Makes an object, active, at the origin, under `parent` (a root when null).
  Object& CreateObject(std::string name, Object* parent = nullptr);
  const std::vector<Object*>& Roots() const { return roots_; }
  /// Object by path from a root, "Canvas/MainPanel/Play" (inactive ones too), or null.
  Object* Find(std::string_view path) const;
  /// First active object with this tag, or null.
  Object* FindWithTag(std::string_view tag) const;
  void FindAllWithTag(std::string_view tag, std::vector<Object*>& out) const;
  /// First component of type T on an active object, in creation order, or null.
  template <class T>
  T* FindComponent(bool includeInactive = false) const {
    for (auto& o : objects_) {
      if (!includeInactive && !o->ActiveInHierarchy()) continue;
      if (T* c = o->GetComponent<T>()) return c;
    }
    return nullptr;
  }
  template <class T>
  void FindComponents(std::vector<T*>& out, bool includeInactive = false) const {
    for (auto& o : objects_)
      if (includeInactive || o->ActiveInHierarchy()) o->GetComponents(out);
  }
  size_t ObjectCount() const { return objects_.size(); }

  /// Defers creation callbacks of objects made while it lives to its end (nestable).
  class BuildScope {
   public:
    explicit BuildScope(Scene& scene);
    ~BuildScope();
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;

   private:
    Scene& scene_;
  };
  bool Building() const { return buildDepth_ > 0; }

  // Frame loop (Engine only).
  void RunPendingStarts();
  void DispatchUpdate();
  void DispatchFixedUpdate();
  void DispatchLateUpdate();
  /// Destroys objects and components whose destruction is due; returns true if any.
  bool ApplyDestruction(double gameTime);
  /// Runs disable and destroy callbacks for everything, then frees it.
  void TearDown();
  /// Moves a root object and its subtree into `target`.
  void MoveRootTo(Object& root, Scene& target);

 private:
  friend class Object;
  friend class Component;
  void Register(Component& c);
  void OnComponentLive(Component& c);
  void QueueCreation(Component& c);
  void FlushCreation();
  void RequestDestroy(Object& o, double when);
  void RequestDestroy(Component& c);
  void DestroyNow(Object& o);
  void Forget(Object& o);
  void RemoveBehaviour(Behaviour* b);

  Engine& engine_;
  std::string name_;
  int buildIndex_;
  std::vector<std::unique_ptr<Object>> objects_;
  std::vector<Object*> roots_;
  std::vector<Behaviour*> behaviours_;
  std::vector<Component*> pendingStart_;
  std::vector<Component*> pendingCreation_;
  struct PendingDestroy {
    Object* object;
    double when;
  };
  std::vector<PendingDestroy> pendingDestroy_;
  std::vector<Component*> pendingComponentDestroy_;
  int buildDepth_ = 0;
  bool tearingDown_ = false;
};

}  // namespace sr
