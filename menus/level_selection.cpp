#include "menus/level_selection.h"

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "gameplay/saved_state.h"
#include "menus/button_click.h"

namespace sr {

void LevelSelection::OnEnable() {
  const SavedState saved = SavedState::Of(*this);
  const int mode = saved.GetInt(keys::kMode, 0);
  const int progress = saved.GetInt(keys::ModeLevelsUnlocked(mode), 0);
  for (int k = 0; k < int(levelButtons.size()); ++k) {
    Button* button = levelButtons[size_t(k)];
    if (!button) continue;
    button->interactable = progress >= k;
    const auto& children = button->GetObject().Children();
    if (!children.empty()) children.front()->SetActive(progress < k);
  }
  StartRoutine(ButtonsAnim());
}

Routine LevelSelection::ButtonsAnim() {
  Vec3 s{0.0f};
  const Vec3 step{0.1f};
  auto show = [this](Vec3 scale) {
    for (Button* button : levelButtons)
      if (button) button->GetTransform().SetLocalScale(scale);
  };
  co_await wait;
  for (int grow = 0; grow < 12; ++grow) {
    show(s);
    s += step;
    co_await wait;
  }
  for (int shrink = 0; shrink < 4; ++shrink) {
    show(s);
    s -= step;
    co_await wait;
  }
  for (int settle = 0; settle < 2; ++settle) {
    show(s);
    s += step;
    if (settle == 0) co_await wait;
  }
  // s now reads 1.0 but is never shown: the buttons rest at 0.9.
}

void LevelSelection::SelectLevel(int i) {
  if (loadingPanel) loadingPanel->SetActive(true);
  SavedState::Of(*this).SetInt(keys::kLevelNo, i);
  GetEngine().Scenes().LoadSceneAsync(kGameplayScene);
  ButtonClick::Play(*this);
}

void LevelSelection::Back() {
  if (vehicleSelectionPanel) vehicleSelectionPanel->SetActive(true);
  GetObject().SetActive(false);
  ButtonClick::Play(*this);
}

}  // namespace sr
