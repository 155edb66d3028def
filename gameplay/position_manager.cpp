/*
 * Start fills the suffixes and reports list problems. Update copies the trackers' figures into the
 * list entries, turns them into one progress number, hands out ranks by list index and sorts only
 * afterwards. The list order thus carries over from frame to frame: it supplies the next ranks and
 * settles ties.
 */
#include "gameplay/position_manager.h"

#include <fmt/format.h>

#include <algorithm>
#include <string_view>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/render/text_mesh.h"
#include "gameplay/info_list.h"

namespace sr {

float PositionManager::Progress(int lapNo, int triggerCount, float distanceToNextTrigger) {
  // Lap 1, 3 checkpoints and 40 to go give 100000 + 7500 - 40 = 107460. One lap outweighs up to 39
  // checkpoints.
  const int whole = lapNo * kLapProgress + triggerCount * kCheckPointProgress;
  return float(whole) - distanceToNextTrigger;
}

void PositionManager::Start() {
  rankString = {"st", "nd", "rd", "th"};
  if (listOfCars.size() > size_t(kRankedCars))
    Log::Error(
        "PositionManager on \"{}\": {} cars listed, ranks are made for {}; the rest show "
        "\"th\"",
        GetObject().Path(), listOfCars.size(), kRankedCars);
  for (size_t i = 0; i < listOfCars.size(); ++i)
    if (!listOfCars[i].infoList)
      Log::Error(
          "PositionManager on \"{}\": car {} of listOfCars has no InfoList; it is not ranked",
          GetObject().Path(), i);
}

void PositionManager::Update() {
  for (size_t i = 0; i < listOfCars.size(); ++i) {
    CarPos& car = listOfCars[i];
    InfoList* info = car.infoList;
    if (!info) continue;
    car.lapNo = info->lapNo;
    car.triggerCount = info->triggerCount;
    car.distanceToNextTrigger = info->distanceToNextTrigger;
    car.progress = Progress(car.lapNo, car.triggerCount, car.distanceToNextTrigger);
    const int rank = int(i) + 1;
    info->rank = rank;
    if (info->textMesh) {
      // Indices past the last suffix reuse it: index 5 gives "6th".
      const std::string& suffix = rankString[std::min(i, rankString.size() - 1)];
      char text[24];
      auto end = fmt::format_to_n(text, sizeof text, "{}{}", rank, suffix).out;
      // The buffer has no terminator, so the view takes its length from the end pointer.
      info->textMesh->SetText(std::string_view(text, size_t(end - text)));
    }
  }
  SortByProgress();
}

void PositionManager::SortByProgress() {
  // Insertion sort: stable (equal progress keeps its order) and without allocation.
  for (size_t i = 1; i < listOfCars.size(); ++i) {
    CarPos moving = listOfCars[i];
    size_t j = i;
    // The strict comparison stops at an equal entry, which keeps ties in order.
    for (; j > 0 && listOfCars[j - 1].progress < moving.progress; --j)
      listOfCars[j] = listOfCars[j - 1];
    listOfCars[j] = moving;
  }
}

}  // namespace sr
