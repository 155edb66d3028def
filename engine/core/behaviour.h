#pragma once
// A component with per-frame callbacks: the base of the game's own classes. Callbacks run
// only while the behaviour is live (enabled, object active) and after its Start().
// Frame order: physics steps (FixedUpdate, the physics step, then trigger/collision/joint
// callbacks) -> Update -> routines and delayed calls -> LateUpdate -> render -> end of frame.

#include "engine/core/component.h"
#include "engine/core/routine.h"

namespace sr {

class Collider;
struct Collision;

class Behaviour : public Component {
 public:
  virtual void Update() {}
  virtual void FixedUpdate() {}
  virtual void LateUpdate() {}
  /// Another collider entered, stays in (once per physics step) or left a trigger of ours, or
  /// we entered/stay in/left a trigger.
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerStay(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}
  /// A body of ours started touching another collider.
  virtual void OnCollisionEnter(const Collision& /*collision*/) {}
  /// A joint on our object broke; `breakForce` is the force that broke it.
  virtual void OnJointBreak(float /*breakForce*/) {}

  /// Starts a timed routine owned by this behaviour (runs to its first wait at once).
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(const RoutineHandle& handle);
  void StopAllRoutines();

  /// Calls `method` on this behaviour after `seconds` of scaled time; `name` lets
  /// CancelInvoke/IsInvoking pick it out.
  template <class T>
  void Invoke(void (T::*method)(), float seconds, const char* name = nullptr) {
    InvokeImpl([this, method] { (static_cast<T*>(this)->*method)(); }, seconds, 0.0f, name);
  }
  template <class T>
  void InvokeRepeating(void (T::*method)(), float seconds, float repeat,
                       const char* name = nullptr) {
    InvokeImpl([this, method] { (static_cast<T*>(this)->*method)(); }, seconds, repeat, name);
  }
  void CancelInvoke(const char* name = nullptr);
  bool IsInvoking(const char* name = nullptr) const;

 private:
  void InvokeImpl(std::function<void()> fn, float seconds, float repeat, const char* name);
};

}  // namespace sr
