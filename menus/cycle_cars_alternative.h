#pragma once
// Test-drive helper: shows one object of `cars` at a time, picked from the keyboard (space for
// the next one, the number row and - = [ ] for indices 0..13).

#include <vector>

#include "engine/core/behaviour.h"

namespace sr {

class Object;

class CycleCarsAlternative : public Behaviour {
 public:
  /// The objects to switch between (scene data).
  std::vector<Object*> cars;
  /// Index of the shown object.
  int carNumber = 2;

  /// Hides every object of `cars` and shows `cars[index]`; an index outside the list changes
  /// nothing.
  void changeCars(int index);

  void Start() override;
  void Update() override;
};

}  // namespace sr
