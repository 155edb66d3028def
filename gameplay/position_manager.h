#pragma once
// The rank computer of a race: every frame it ranks the listed vehicles in the order found at
// the end of the frame before, writes each rank ("1st", "2nd", ...) on the vehicle's floating
// text and into its tracker, then re-sorts the list by progress, furthest first. Vehicles
// with equal progress keep their order. Made for up to four vehicles.

#include <array>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "gameplay/car_pos.h"

namespace sr {

class PositionManager : public Behaviour {
 public:
  /// Vehicles with rank texts ("st", "nd", "rd", "th").
  static constexpr int kRankedCars = 4;
  /// Progress of one lap and of one checkpoint.
  static constexpr int kLapProgress = 100000;
  static constexpr int kCheckPointProgress = 2500;

  /// The racing vehicles (scene data), reordered every frame, furthest first.
  std::vector<CarPos> listOfCars;
  /// Rank suffixes by position, filled at start.
  std::array<std::string, kRankedCars> rankString;

  /// Progress from the laps, checkpoints and distance of a tracker.
  static float Progress(int lapNo, int triggerCount, float distanceToNextTrigger);

  void Start() override;
  void Update() override;

 private:
  void SortByProgress();
};

}  // namespace sr
