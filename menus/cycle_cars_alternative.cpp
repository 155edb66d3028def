/*
 * Keeps one object of a list active and the others off, driven by the keyboard. Start applies the
 * initial index and Update turns key events into a new one; both leave the switching to
 * changeCars. That method does not store the index, so a caller must set carNumber itself or the
 * next space press goes on from the old value.
 */
#include "menus/cycle_cars_alternative.h"

#include <array>
#include <utility>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/input/input.h"

namespace sr {
namespace {

// Keys that pick an index directly, in the order they are checked.
constexpr std::array<std::pair<Key, int>, 14> kPickKeys = {{{Key::Num1, 0},
                                                            {Key::Num2, 1},
                                                            {Key::Num3, 2},
                                                            {Key::Num4, 3},
                                                            {Key::Num5, 4},
                                                            {Key::Num6, 5},
                                                            {Key::Num7, 6},
                                                            {Key::Num8, 7},
                                                            {Key::Num9, 8},
                                                            {Key::Num0, 9},
                                                            {Key::Minus, 10},
                                                            {Key::Equals, 11},
                                                            {Key::LeftBracket, 12},
                                                            {Key::RightBracket, 13}}};

}  // namespace

void CycleCarsAlternative::changeCars(int index) {
  // Checked before anything is hidden, so a bad index leaves the current car visible.
  if (index < 0 || index >= int(cars.size())) return;
  for (Object* car : cars)
    if (car) car->SetActive(false);
  if (Object* car = cars[size_t(index)]) car->SetActive(true);
}

void CycleCarsAlternative::Start() {
  // changeCars does nothing for an index outside the list, so hiding here makes sure that no car
  // stays on when carNumber does not fit.
  for (Object* car : cars)
    if (car) car->SetActive(false);
  changeCars(carNumber);
}

void CycleCarsAlternative::Update() {
  const Input& input = GetEngine().GetInput();
  if (input.GetKeyUp(Key::Space)) {
    // Wraps at the end: with 3 cars, index 2 gives 3 >= 3 and so 0. An empty list also gives 0,
    // which changeCars then rejects.
    carNumber = carNumber + 1 >= int(cars.size()) ? 0 : carNumber + 1;
    changeCars(carNumber);
  }
  // The loop does not stop at a hit: if several pick keys go down in one frame, the last one in
  // the table with an index in the list wins, also over a space release.
  for (auto [key, index] : kPickKeys) {
    if (!input.GetKeyDown(key)) continue;
    // An index past the list leaves carNumber alone too, so space goes on from the shown car.
    if (index < int(cars.size())) {
      carNumber = index;
      changeCars(carNumber);
    }
  }
}

}  // namespace sr
