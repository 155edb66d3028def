/*
 * Each late frame refreshes the cached parts of the target when it has changed, reads the keys,
 * counts down the righting delay, updates the display and field of view, and then places the
 * camera. Placement ends in exactly one of two ways: FollowViewpoint when Switch selects a
 * viewpoint that still exists, otherwise Chase. The driving controls write through carScript and
 * m_carScript, which stay null until TakeTarget has run with a target, so calls before that do
 * nothing. ActiveNitro and DeactiveNitro form a pair that shares isShifting and powerAdded_, with
 * a named delayed call between them.
 */
#include "cameras/vehicle_camera.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "platform/vehicle_physics.h"
#include "vehicles/m_vehicle_controller.h"
#include "vehicles/police_lights1.h"

namespace sr {

namespace {

// Normalised linear interpolation along the shorter arc.
Quat Nlerp(Quat from, Quat to, float t) {
  // A quaternion and its negation are the same rotation, so flipping the sign on a negative dot
  // product picks the shorter way round. Without it the blend could swing the camera the long way.
  if (glm::dot(from, to) < 0.0f) to = -to;
  Quat q(from.w + (to.w - from.w) * t, from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t,
         from.z + (to.z - from.z) * t);
  return glm::normalize(q);
}

constexpr Vec3 kBackward{0.0f, 0.0f, -1.0f};
constexpr float kViewpointTurnRate = 5.0f;

}  // namespace

// For example 120 km/h gives 12 + 60 = 72 degrees; from 300 km/h upwards the result stays at 90.
float VehicleCamera::FieldOfViewFor(float speed) {
  return std::clamp(speed / 10.0f + kMinFieldOfView, kMinFieldOfView, kMaxFieldOfView);
}

// ---- Set-up and frame ---------------------------------------------------------------------------

void VehicleCamera::OnCreate() {
  TakeTarget();
}

// Caches the parts of the current target, or nulls when there is none. takenTarget_ records which
// object the cache belongs to, and LateUpdate compares against it to know when to call this again.
void VehicleCamera::TakeTarget() {
  takenTarget_ = target;
  carScript = target ? target->GetComponent<VehiclePhysics>() : nullptr;
  m_carScript = target ? target->GetComponent<M_VehicleController>() : nullptr;
  myRigidbody = target ? target->GetComponent<Rigidbody>() : nullptr;
  // Points into the physics component's own settings, so it is valid only as long as that
  // component lives.
  cameraSwitchView = carScript ? &carScript->carSettings.cameraViews : nullptr;
  // The switch starts from the state the target's lights are in, so the first press of a car
  // whose lights flash switches them off.
  const auto* lights = target ? target->GetComponentInChildren<PoliceLights1>(true) : nullptr;
  PLValue = lights && lights->activeLight ? 1 : 0;
  if (target && !carScript)
    Log::Error("VehicleCamera: target \"{}\" has no vehicle physics component", target->Name());
}

void VehicleCamera::LateUpdate() {
  if (!target) return;
  // A new target (the level chose another vehicle) brings its own parts; the cached ones of
  // the old vehicle would drive the wrong car.
  if (target != takenTarget_) TakeTarget();
  carScript = target->GetComponent<VehiclePhysics>();

  const Input& in = GetEngine().GetInput();
  if (in.GetKeyDown(Key::G)) RestCar();
  if (in.GetKeyDown(Key::R)) Restart();
  if (in.GetKeyDown(Key::E)) PoliceLightSwitch();

  const float dt = GetEngine().GetTime().DeltaTime();
  // The clamp makes the countdown land on exactly 0, which is the value RestCar tests for before
  // it allows another righting.
  if (restTime != 0.0f) restTime = std::max(0.0f, restTime - dt);

  ShowCarUI();

  if (Camera* cam = GetObject().GetComponent<Camera>())
    cam->fieldOfView = FieldOfViewFor(carScript ? carScript->Speed() : 0.0f);

  // Handled before Switch is read below, so a new view is shown in the same frame as the key
  // press.
  if (in.GetKeyDown(Key::C)) CameraSwitch();

  if (Switch != 0) {
    const Object* view = nullptr;
    if (cameraSwitchView && Switch - 1 < int(cameraSwitchView->size()))
      view = (*cameraSwitchView)[size_t(Switch - 1)].Get();
    // A viewpoint that has gone shows the chase view instead.
    if (view) {
      FollowViewpoint(*view, dt);
      return;
    }
  }
  Chase(dt);
}

// Position is copied outright, so the camera stays fixed to the vehicle, while rotation is eased.
// At 60 frames per second the blend factor is 5 / 60, about 0.083; the cap at 1 stops frames
// longer than 0.2 s from overshooting.
void VehicleCamera::FollowViewpoint(const Object& view, float dt) {
  Transform& t = GetTransform();
  t.SetPosition(view.GetTransform().Position());
  t.SetRotation(
      Nlerp(t.Rotation(), view.GetTransform().Rotation(), std::min(kViewpointTurnRate * dt, 1.0f)));
}

void VehicleCamera::Chase(float dt) {
  Transform& t = GetTransform();
  const Transform& tt = target->GetTransform();
  Vec3 current = t.EulerAngles();
  Vec3 wanted = tt.EulerAngles();
  float pitch = SmoothDampAngle(current.x, wanted.x + Angle, xVelocity, smooth, dt);
  float heading = SmoothDampAngle(current.y, wanted.y, yVelocity, smooth, dt);
  // Must come before the direction is computed below, since that uses the rotation set here. Roll
  // is held at 0, so the horizon stays level when the vehicle leans.
  t.SetEulerAngles({pitch, heading, 0.0f});

  Vec3 direction = t.Rotation() * kBackward;
  // With the default settings and a level vehicle, once smoothing has settled the camera is 5 *
  // cos 20 = 4.70 m behind the origin and 1 + 5 * sin 20 = 2.71 m above it.
  Vec3 pivot = tt.Position() + Vec3(0.0f, height, 0.0f);
  float d = AdjustLineOfSight(pivot, direction);
  t.SetPosition(pivot + direction * d);
}

// The result is used as metres along `direction`, so that vector must have unit length, as the
// rotated kBackward from Chase does.
float VehicleCamera::AdjustLineOfSight(Vec3 pivot, Vec3 direction) {
  if (lineOfSightMask == 0) return distance;
  PhysicsWorld* world = GetEngine().Service<PhysicsWorld>();
  RaycastHit hit;
  if (world && world->Raycast(pivot, direction, distance, hit, lineOfSightMask))
    return hit.distance;
  return distance;
}

// ---- Driving controls ---------------------------------------------------------------------------

void VehicleCamera::CarAccelForward(float amount) {
  if (m_carScript) m_carScript->CarAccelForward(amount);
}

void VehicleCamera::CarAccelBack(float amount) {
  if (m_carScript) m_carScript->CarAccelBack(amount);
}

void VehicleCamera::CarSteer(float amount) {
  if (m_carScript) m_carScript->CarSteer(amount);
}

// Hand brake and boost go straight to the physics input, unlike pedals and steering, which pass
// through the controller.
void VehicleCamera::CarHandBrake(bool HBrakeing) {
  if (carScript) carScript->input.handBrake = HBrakeing;
}

void VehicleCamera::CarShift(bool Shifting) {
  if (carScript) carScript->input.boost = Shifting;
}

void VehicleCamera::SetBoostParticles(bool play) {
  if (!carScript) return;
  for (const ObjectRef& ref : carScript->carSettings.boostParticles) {
    Object* o = ref.Get();
    if (!o) continue;
    if (auto* ps = o->GetComponent<ParticleSystem>()) play ? ps->Play() : ps->Stop();
  }
}

void VehicleCamera::ActiveNitro() {
  // A refused press costs nothing: the charge is taken only after all these tests pass. The
  // isShifting test also keeps enginePower from being raised twice at once.
  if (isShifting || nitroCount == 0 || !carScript || carScript->Speed() < kNitroMinSpeed) return;
  carScript->input.boost = true;
  SetBoostParticles(true);
  carScript->carSettings.enginePower += kNitroPower;
  powerAdded_ = true;
  isShifting = true;
  --nitroCount;
  if (CarUI.nitroText) CarUI.nitroText->SetText(std::to_string(nitroCount));
  if (m_carScript && m_carScript->psNitro) m_carScript->psNitro->Play();
  Invoke(&VehicleCamera::DeactiveNitro, kNitroSeconds, "DeactiveNitro");
}

void VehicleCamera::DeactiveNitro() {
  // An early end also drops the scheduled one, which would otherwise end the next boost.
  CancelInvoke("DeactiveNitro");
  if (carScript) carScript->input.boost = false;
  isShifting = false;
  SetBoostParticles(false);
  if (m_carScript && m_carScript->psNitro) m_carScript->psNitro->Stop();
  // Subtracts the same constant that ActiveNitro added, so both places must change together.
  if (powerAdded_ && carScript) carScript->carSettings.enginePower -= kNitroPower;
  powerAdded_ = false;
}

void VehicleCamera::RestCar() {
  if (restTime != 0.0f || !myRigidbody) return;
  myRigidbody->AddForce({0.0f, kRestForce, 0.0f}, ForceMode::Force);
  // Keeps only the camera's heading and zeroes pitch and roll, which puts the vehicle back on its
  // wheels.
  myRigidbody->SetRotation(QuatFromEuler({0.0f, GetTransform().EulerAngles().y, 0.0f}));
  restTime = kRestCooldown;
}

void VehicleCamera::PoliceLightSwitch() {
  auto* lights = target ? target->GetComponentInChildren<PoliceLights1>(true) : nullptr;
  if (!lights) return;
  PLValue = PLValue == 0 ? 1 : 0;
  lights->activeLight = PLValue == 1;
}

void VehicleCamera::CameraSwitch() {
  int views = cameraSwitchView ? int(cameraSwitchView->size()) : 0;
  // With two viewpoints the sequence is 0, 1, 2, 0; with none it stays at 0, the chase view.
  ++Switch;
  if (Switch > views) Switch = 0;
}

void VehicleCamera::ShowCarUI() {
  if (!carScript) return;
  // Rebuilt only when the whole number changes: no string per frame at a steady speed.
  int speed = int(std::trunc(carScript->Speed()));
  if (CarUI.speedText && speed != shownSpeed_) {
    CarUI.speedText->SetText(std::to_string(speed));
    shownSpeed_ = speed;
  }
  if (CarUI.barShiftGUI)
    CarUI.barShiftGUI->GetObject().GetTransform().SetLocalScale(
        {carScript->BoostGauge() / 100.0f, 1.0f, 1.0f});
}

void VehicleCamera::ShowDisplayOn(Text* speed, Image* boostGauge, Text* nitroCharges) {
  if (speed) CarUI.speedText = speed;
  if (boostGauge) CarUI.barShiftGUI = boostGauge;
  if (nitroCharges) {
    CarUI.nitroText = nitroCharges;
    // Written at once because the count is otherwise refreshed only when a charge is used.
    nitroCharges->SetText(std::to_string(nitroCount));
  }
}

void VehicleCamera::Restart() {
  SceneManager& scenes = GetEngine().Scenes();
  scenes.LoadScene(scenes.Active().BuildIndex());
}

}  // namespace sr
