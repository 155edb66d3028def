/*
 * Chooses one objective text from the saved mode, shows it, and lets the delayed wait() swap the
 * banner for the controls.
 */
#include "gameplay/objective.h"

#include "engine/core/object.h"
#include "gameplay/level_links.h"
#include "saved/saved_state.h"

namespace sr {

void objective::Start() {
  SavedState saved = SavedState::Of(*this);
  const int mode = saved.GetInt(keys::kMode, 0);
  // Index 1 also serves an unset mode and mode 2 without the coins flag.
  size_t index = 1;
  if (mode == 1)
    index = 0;
  else if (saved.GetInt(keys::kCoinsMode, 0) == 1 && mode == 2)
    index = 2;
  levellinks::SetActive(levellinks::At(text, index), true);
  Invoke(&objective::wait, time, "wait");
}

void objective::wait() {
  levellinks::SetActive(controls, true);
  GetObject().SetActive(false);
}

}  // namespace sr
