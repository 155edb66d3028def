#pragma once
// One racing vehicle in the rank computer's list: its tracker and the numbers of its last
// ranking.

namespace sr {

class InfoList;

struct CarPos {
  /// The vehicle's lap tracker (scene data).
  InfoList* infoList = nullptr;
  int lapNo = 0;
  int triggerCount = 0;
  /// Metres to the next expected lap checkpoint.
  float distanceToNextTrigger = 0.0f;
  /// lapNo x 100000 + triggerCount x 2500 - distanceToNextTrigger; higher is further ahead.
  float progress = 0.0f;
};

}  // namespace sr
