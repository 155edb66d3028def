#include "gameplay/info_list.h"

#include <glm/geometric.hpp>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "engine/render/text_mesh.h"
#include "gameplay/game_manager.h"
#include "gameplay/lap_trigger_script.h"
#include "gameplay/track_info.h"

namespace sr {

void InfoList::Start() {
  GameManager* gm = GameManager::instance;
  Object* checkPoints = gm && gm->trackInfo ? gm->trackInfo->checkPoints : nullptr;
  if (!checkPoints || checkPoints->Children().empty()) {
    Log::Error("InfoList on \"{}\": the level has no lap checkpoints (GameManager trackInfo)",
               GetObject().Path());
  } else {
    nextLapTrigger = checkPoints->Children().front();
    totalCheckPoints = int(checkPoints->Children().size());
  }
  m_Trnasform = &GetTransform();
  ShowText(false);
  Invoke(&InfoList::EnableTextMesh, kTextDelay, "EnableTextMesh");
}

void InfoList::EnableTextMesh() {
  ShowText(true);
}

void InfoList::ShowText(bool shown) {
  if (textMesh) textMesh->GetObject().SetActive(shown);
}

void InfoList::Update() {
  if (!nextLapTrigger || !m_Trnasform) return;
  distanceToNextTrigger =
      glm::distance(nextLapTrigger->GetTransform().Position(), m_Trnasform->Position());
}

void InfoList::OnTriggerEnter(Collider& other) {
  Object& entered = other.GetObject();
  if (!entered.CompareTag(LapCheckPoint) || !nextLapTrigger) return;
  const bool expected = &entered == nextLapTrigger;
  ++triggerCount;
  // Out of order or not, the expectation moves on to the successor of the one entered.
  auto* link = entered.GetComponent<LapTriggerScript>();
  if (!link)
    Log::Error("InfoList on \"{}\": checkpoint \"{}\" has no LapTriggerScript", GetObject().Path(),
               entered.Path());
  nextLapTrigger = link ? link->nextTrigger : nullptr;
  // An out-of-order pass cannot close a lap; the expected one closes it once the count is
  // full. A count pushed past the full lap by out-of-order passes (a car that crossed a
  // checkpoint back and forth) still closes at the expected one, or the car would never
  // finish another lap.
  if (!expected || triggerCount < totalCheckPoints) return;
  triggerCount = 0;
  ++lapNo;
  GameManager* gm = GameManager::instance;
  if (gm && lapNo >= gm->totalLaps) ShowText(false);
}

}  // namespace sr
