#include "gameplay/slowmotions.h"

#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "gameplay/game_manager.h"
#include "gameplay/orbit_view.h"

namespace sr {

void slowmotions::OnTriggerEnter(Collider& other) {
  if (!other.GetObject().CompareTag(kSlowTag)) return;
  GameManager* gm = GameManager::instance;
  Object* cam = gm ? gm->newcam.Get() : nullptr;
  // Without the orbit camera (not handed over yet, or gone) the gate shows no view.
  if (cam) {
    if (auto* orbit = cam->GetComponent<OrbitView>()) orbit->Circle(&GetObject());
    cam->SetActive(true);
  }
  slowmotion = true;
  Invoke(&slowmotions::EndView, kViewLength, "EndView");
}

void slowmotions::EndView() {
  if (GameManager* gm = GameManager::instance)
    if (Object* cam = gm->newcam.Get()) cam->Destroy();
  slowmotion = false;
  SetEnabled(false);
}

}  // namespace sr
