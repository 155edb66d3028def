#include "ads/data_qx.h"

#include "ads/iap_panel.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace sr {
namespace {

// The engine of the Data_QX objects: process-wide, as the entry point is static.
Engine* gEngine = nullptr;
int gInstances = 0;

}  // namespace

void Data_QX::OnCreate() {
  gEngine = &GetEngine();
  ++gInstances;
}

void Data_QX::Start() {
  GetObject().SurviveSceneLoads();
}

void Data_QX::OnDestroy() {
  if (--gInstances == 0) gEngine = nullptr;
}

void Data_QX::RewardedAdWatched() {
  if (!gEngine) {
    Log::Error("Data_QX: no Data_QX in the game; the reward is not paid");
    return;
  }
  std::vector<IAPPanel*> panels;
  gEngine->Scenes().Active().FindComponents(panels);
  for (IAPPanel* panel : panels) {
    if (!panel->IsActiveAndEnabled()) continue;
    panel->RewardUser();
    return;
  }
}

}  // namespace sr
