#include "saved/save_problem_notice.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/storage/kv_store.h"
#include "engine/ui/text.h"

namespace sr {

void SaveProblemNotice::Start() {
  GetObject().SurviveSceneLoads();
  if (banner) banner->SetActive(false);
}

void SaveProblemNotice::Update() {
  if (left_ > 0.0f) {
    left_ -= GetEngine().GetTime().UnscaledDeltaTime();
    if (left_ <= 0.0f && banner) banner->SetActive(false);
    return;
  }
  KvStore* store = GetEngine().Service<KvStore>();
  if (!store) return;
  // Handed out once per run, so the player is told once, not at every failed write.
  const std::string problem = store->TakeSaveProblem();
  if (problem.empty()) return;
  if (message) message->SetText(std::string(kPrefix) + problem);
  if (banner) banner->SetActive(true);
  left_ = showSeconds;
}

}  // namespace sr
