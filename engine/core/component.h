#pragma once
// Base of everything attached to an object. A component is live while it is enabled and its
// object is active in the hierarchy; the engine calls the lifecycle hooks in this order:
// OnCreate (once, the first time its object is active), OnEnable, Start (once, before its
// first frame), ... OnDisable, OnDestroy (once, only if OnCreate ran).

#include <memory>

#include "engine/core/ref.h"

namespace sr {

class Object;
class Transform;
class Scene;
class Engine;

class Component {
 public:
  Component();
  virtual ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  Object& GetObject() const { return *object_; }
  Transform& GetTransform() const;
  Scene& GetScene() const;
  Engine& GetEngine() const;

  bool Enabled() const { return enabled_; }
  /// Enables or disables the component; OnEnable/OnDisable run when liveness changes.
  void SetEnabled(bool enabled);
  /// Enabled and its object active in the hierarchy.
  bool IsActiveAndEnabled() const;
  /// Destroys this component at the end of the frame.
  void Destroy();
  bool IsDestroyed() const { return destroyed_; }

  const std::shared_ptr<LifeToken>& Life() const { return life_; }

  // Lifecycle hooks.
  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 private:
  friend class Object;
  friend class Scene;
  friend class Engine;

  Object* object_ = nullptr;
  std::shared_ptr<LifeToken> life_;
  bool enabled_ = true;
  bool created_ = false;   // OnCreate ran
  bool live_ = false;      // OnEnable ran without a matching OnDisable
  bool started_ = false;   // Start ran
  bool startQueued_ = false;
  bool destroyed_ = false; // destruction requested
};

}  // namespace sr
