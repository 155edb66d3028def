/*
 * Plays the spin as a coroutine that takes over the owner's flags and rigidbody, moves and turns
 * the vehicle step by step, and hands everything back through one shared ending. The parts are
 * kept in a member because that ending may also run after the coroutine was cut short.
 */
#include "vehicles/hurdle_spin.h"

#include <glm/geometric.hpp>

#include "engine/core/object.h"
#include "engine/physics/rigidbody.h"

namespace sr {
namespace {

Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDistance) {
  const Vec3 d = target - current;
  const float len = glm::length(d);
  if (len <= maxDistance || len < 1e-6f) return target;
  return current + d / len * maxDistance;
}

}  // namespace

Routine HurdleSpin::Run(Parts parts, bool right, float stepSeconds) {
  // Both flags are required because End writes through them unchecked.
  if (running_ || !parts.vehicle || !parts.isInCollisionState || !parts.isInTrigger) co_return;
  parts_ = parts;
  running_ = true;
  *parts.isInCollisionState = true;
  if (parts.body) parts.body->SetKinematic(true);
  wasInTrigger_ = *parts.isInTrigger;

  Transform& vehicle = parts.vehicle->GetTransform();
  const auto& children = parts.vehicle->Children();
  Object* visual = children.empty() ? nullptr : children.front();
  Vec3 euler = visual ? visual->GetTransform().EulerAngles() : Vec3(0.0f);

  Vec3 target = vehicle.Position();
  if (parts.hitMovePos) {
    // Placed while still a child, so the offset counts from the vehicle; detached first, it would
    // be taken as a world position.
    parts.hitMovePos->GetTransform().SetLocalPosition({right ? -kSide : kSide, 0.0f, kAhead});
    parts.hitMovePos->SetParent(nullptr);
    target = parts.hitMovePos->GetTransform().Position();
  }

  const float turn = right ? kStepDegrees : -kStepDegrees;
  for (int i = 0; i < kSteps; ++i) {
    // The point is about 14.1 m away, so step 21 reaches it and the last nine only turn.
    vehicle.SetPosition(MoveTowards(vehicle.Position(), target, kStepDistance));
    euler.y += turn;
    if (visual) visual->GetTransform().SetEulerAngles(euler);
    if (stepSeconds > 0.0f)
      co_await WaitSeconds{stepSeconds};
    else
      co_await NextFrame{};
  }
  End();
}

// Restores state but does not stop the coroutine, so the routine must already have been stopped.
void HurdleSpin::Abort() {
  if (running_) End();
}

void HurdleSpin::End() {
  running_ = false;
  if (parts_.hitMovePos && parts_.hitMovePos->Parent() != parts_.vehicle)
    parts_.hitMovePos->SetParent(parts_.vehicle);
  if (parts_.body) parts_.body->SetKinematic(false);
  *parts_.isInCollisionState = false;
  *parts_.isInTrigger = wasInTrigger_;
}

}  // namespace sr
