/*
 * Passes the level manager's requests on to the sound, car and camera kits, the physics bodies and
 * the renderer. The functions keep no state: apart from the global control mode, each looks up its
 * component or engine service at the time of the call. A failed lookup is silent for sound, camera
 * and engine volume, but FreezeBody and SaveScreenshot log an error.
 */
#include "gameplay/level_kits.h"

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/renderer.h"
#include "engine/storage/files.h"
#include "engine/storage/kv_store.h"
#include "platform/car_camera.h"
#include "platform/car_controller_kit.h"
#include "platform/car_engine_sound.h"
#include "platform/sound_kit.h"

namespace sr {

// A scene without a sound kit is silent: the calls below then change nothing.
void LevelKits::PlayClick(const Component& from) {
  if (SoundKit* kit = SoundKit::Of(from)) kit->PlayClick();
}
void LevelKits::PlayTick(const Component& from) {
  if (SoundKit* kit = SoundKit::Of(from)) kit->PlayTick();
}
void LevelKits::PlayStart(const Component& from) {
  if (SoundKit* kit = SoundKit::Of(from)) kit->PlayStart();
}

void LevelKits::SetMobileControlMode(const Component& /*from*/, int mode) {
  CarControllerKit::SetControlMode(mode);
}

void LevelKits::CameraThirdPerson(Object& maincam) {
  if (auto* camera = maincam.GetComponent<CarCamera>()) camera->SetThirdPerson();
}

void LevelKits::SilenceEngine(Object& vehicle) {
  std::vector<CarEngineSound*> sounds;
  vehicle.GetComponentsInChildren(sounds, true);
  for (CarEngineSound* sound : sounds) {
    // With both ends of the range at 0, no value between them can be heard.
    sound->minEngineSoundVolume = sound->maxEngineSoundVolume = 0.0f;
    sound->minEngineSoundPitch = sound->maxEngineSoundPitch = 0.0f;
  }
}

void LevelKits::FreezeBody(Object& vehicle) {
  // The body must sit on the vehicle object itself; one found only on a child does not count as
  // the hull.
  auto* hull = vehicle.GetComponent<Rigidbody>();
  if (!hull) {
    Log::Error("Vehicle \"{}\" has no physics body to stop", vehicle.Name());
    return;
  }
  // The whole car comes to rest at once, its jointed body parts with it: a hull stopped
  // under moving parts would tear them off its joints.
  std::vector<Rigidbody*> bodies;
  vehicle.GetComponentsInChildren(bodies, true);
  for (Rigidbody* body : bodies) {
    if (body->IsKinematic()) continue;
    body->SetVelocity(Vec3(0.0f));
    body->SetAngularVelocity(Vec3(0.0f));
  }
  // Comes after the loop, which skips kinematic bodies: a hull switched earlier would not have its
  // velocities cleared. The other parts keep their own kinematic setting.
  hull->SetKinematic(true);
}

bool LevelKits::SaveScreenshot(const Component& from, const std::string& fileName) {
  Engine& engine = from.GetEngine();
  Renderer* renderer = engine.Service<Renderer>();
  if (!renderer) {
    Log::Error("Screenshot {} not saved: no renderer", fileName);
    return false;
  }
  const KvStore* store = engine.Service<KvStore>();
  // An in-memory store has no database file, so there is no folder to save beside.
  if (!store || store->InMemory()) {
    Log::Error("Screenshot {} not saved: no data folder", fileName);
    return false;
  }
  // The picture goes into the database file's folder; a refused name ends the call before the
  // renderer is asked.
  auto path = ResolveInside(store->File().parent_path(), fileName);
  if (!path) return false;
  // The renderer logs the outcome.
  return renderer->SaveScreenshot(*path);
}

}  // namespace sr
