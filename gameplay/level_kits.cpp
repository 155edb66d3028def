#include "gameplay/level_kits.h"

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/renderer.h"
#include "engine/storage/files.h"
#include "engine/storage/kv_store.h"

namespace sr {

// The sound kit and the car-controller kit are not in this build yet: these calls are where
// they are wired in, and change nothing until then.
void LevelKits::PlayClick(const Component& /*from*/) {}
void LevelKits::PlayTick(const Component& /*from*/) {}
void LevelKits::PlayStart(const Component& /*from*/) {}
void LevelKits::SetMobileControlMode(const Component& /*from*/, int /*mode*/) {}
void LevelKits::CameraThirdPerson(Object& /*maincam*/) {}
void LevelKits::SilenceEngine(Object& /*vehicle*/) {}

void LevelKits::FreezeBody(Object& vehicle) {
  if (auto* body = vehicle.GetComponent<Rigidbody>())
    body->SetKinematic(true);
  else
    Log::Error("Vehicle \"{}\" has no physics body to stop", vehicle.Name());
}

bool LevelKits::SaveScreenshot(const Component& from, const std::string& fileName) {
  Engine& engine = from.GetEngine();
  Renderer* renderer = engine.Service<Renderer>();
  if (!renderer) {
    Log::Error("Screenshot {} not saved: no renderer", fileName);
    return false;
  }
  const KvStore* store = engine.Service<KvStore>();
  if (!store || store->InMemory()) {
    Log::Error("Screenshot {} not saved: no data folder", fileName);
    return false;
  }
  auto path = ResolveInside(store->File().parent_path(), fileName);
  if (!path) return false;
  // The renderer logs the outcome.
  return renderer->SaveScreenshot(*path);
}

}  // namespace sr
