#include "gameplay/newpath.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collider.h"

namespace sr {

void newpath::OnTriggerEnter(Collider& other) {
  // The flag covers several colliders of one vehicle entering in the same step, before the
  // removed box collider is gone.
  if (fired_ || !other.GetObject().CompareTag(kPlayerTag)) return;
  fired_ = true;
  if (auto* box = GetObject().GetComponent<BoxCollider>()) box->Destroy();
  if (!perfeb || !pos) {
    Log::Error("newpath \"{}\": no track piece template or no place for it", GetObject().Path());
    return;
  }
  Scene& scene = GetScene();
  // The piece's creation callbacks wait until it is complete and in place.
  Scene::BuildScope build(scene);
  Object& piece = perfeb(scene, nullptr);
  piece.GetTransform().SetPositionAndRotation(pos->GetTransform().Position(),
                                              Quat(1.0f, 0.0f, 0.0f, 0.0f));
}

}  // namespace sr
