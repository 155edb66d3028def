/*
 * Reacts to the trigger volumes a vehicle is in, telling them apart by tag. Water switches the
 * splash, wheel spin and skid marks while inside and puts them back on exit; a ramp only adds
 * force and leaves nothing to undo.
 */
#include "gameplay/chaseenemy.h"

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "gameplay/level_links.h"
#include "gameplay/prop_animation.h"

namespace sr {

namespace {

void SetWheelAnimation(Object* wheel, bool enabled) {
  if (!wheel) return;
  if (auto* spin = wheel->GetComponent<PropAnimation>()) spin->SetEnabled(enabled);
}

}  // namespace

void chaseenemy::OnTriggerStay(Collider& other) {
  const Object& volume = other.GetObject();
  if (volume.CompareTag(kWaterTag)) {
    levellinks::SetActive(watersplash, true);
    ShowSkidmarks(false);
    // Repeated on each stay call, so these steps set states and do not toggle them.
    for (Object* w : carwheels) SetWheelAnimation(w, true);
  } else if (volume.CompareTag(kRampTag)) {
    // Forward follows the vehicle's own heading while the lift uses the fixed up axis; on level
    // ground the two add up to about 10440 newtons.
    if (auto* body = GetObject().GetComponent<Rigidbody>())
      body->AddForce(GetTransform().Forward() * kRampForward + kUp * kRampUp);
  }
}

void chaseenemy::OnTriggerExit(Collider& other) {
  if (!other.GetObject().CompareTag(kWaterTag)) return;
  levellinks::SetActive(watersplash, false);
  for (Object* w : carwheels) {
    if (!w) continue;
    // Back to no rotation first, so the half turn below starts from a known pose and does not add
    // to the angle the spin stopped at.
    w->GetTransform().SetLocalRotation(Quat(1.0f, 0.0f, 0.0f, 0.0f));
    SetWheelAnimation(w, false);
  }
  // Wheels 0 and 2 are mounted turned round: their rest pose is half a turn.
  for (size_t i : {size_t(0), size_t(2)})
    if (Object* w = levellinks::At(carwheels, i)) w->GetTransform().Rotate({0.0f, 180.0f, 0.0f});
  ShowSkidmarks(true);
}

void chaseenemy::ShowSkidmarks(bool shown) {
  // Looked up once: the manager is a scene object that stays for the scene's life.
  if (!skidmarksLookedUp_) {
    skidmarks_ = GetScene().Find(kSkidmarksObject);
    // Set even when nothing was found, so a scene without the object is searched just once.
    skidmarksLookedUp_ = true;
  }
  if (Object* marks = skidmarks_.Get())
    if (auto* renderer = marks->GetComponent<MeshRenderer>()) renderer->SetEnabled(shown);
}

}  // namespace sr
