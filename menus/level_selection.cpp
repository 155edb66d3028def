/*
 * Decides which level buttons are open, animates them in, and hands the chosen level to the
 * gameplay scene through the saved state. OnEnable reads the mode and its progress, asks
 * levelDamaged about every button and lets CareerProgress work out the highest open level.
 * SelectLevel asks levelDamaged again at the tap rather than using the earlier answers.
 */
#include "menus/level_selection.h"

#include <fmt/format.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "gameplay/career_progress.h"
#include "menus/button_click.h"
#include "saved/saved_state.h"

namespace sr {

namespace {

// Tint of a damaged level's button face (it still takes taps, to say why it cannot start).
constexpr Vec4 kDamagedTint{0.55f, 0.55f, 0.6f, 1.0f};

}  // namespace

void LevelSelection::OnEnable() {
  const SavedState saved = SavedState::Of(*this);
  const int mode = saved.GetInt(keys::kMode, 0);
  const int progress = saved.GetInt(keys::ModeLevelsUnlocked(mode), 0);
  // One flag per button, all false when levelDamaged is unset, so the loop over the buttons can
  // index it by k.
  std::vector<bool> damaged(levelButtons.size(), false);
  if (levelDamaged)
    for (int k = 0; k < int(damaged.size()); ++k) damaged[size_t(k)] = levelDamaged(k);
  const int open = CareerProgress::OpenUpTo(progress, damaged);
  for (int k = 0; k < int(levelButtons.size()); ++k) {
    Button* button = levelButtons[size_t(k)];
    if (!button) continue;
    // With open = 3, buttons 0 to 3 take taps, and from button 4 on the lock icon shows.
    button->interactable = open >= k;
    button->normalColor = damaged[size_t(k)] ? kDamagedTint : Vec4(1.0f);
    const auto& children = button->GetObject().Children();
    if (!children.empty()) children.front()->SetActive(open < k);
    // The list of marks may be shorter than the list of buttons.
    if (k < int(damagedMarks.size()) && damagedMarks[size_t(k)])
      damagedMarks[size_t(k)]->SetActive(damaged[size_t(k)]);
  }
  if (damagedNotice) damagedNotice->SetActive(false);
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
    // Shows 0.0 to 1.1 and leaves s at 1.2 for the next loop, which shows 1.2, 1.1, 1.0 and 0.9
    // and leaves 0.8 for the last one.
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
    // No wait follows the final scale, so the total is 1 + 12 + 4 + 1 = 18 waits.
    if (settle == 0) co_await wait;
  }
  // s now reads 1.0 but is never shown: the buttons rest at 0.9.
}

void LevelSelection::SelectLevel(int i) {
  if (levelDamaged && levelDamaged(i)) {
    // The file's own error lines were logged when it was checked; this is just the tap.
    Log::Info("LevelSelection: level {} cannot be played (its file is damaged); not started", i);
    if (damagedTitle) damagedTitle->SetText(fmt::format("LEVEL {} IS DAMAGED", i + 1));
    if (damagedMessage)
      damagedMessage->SetText(
          i + 1 < int(levelButtons.size())
              ? "Its level file is damaged, so it cannot be played. Your progress and coins "
                "are safe, and the level after it is open."
              : "Its level file is damaged, so it cannot be played. Your progress and coins "
                "are safe.");
    if (damagedNotice) damagedNotice->SetActive(true);
    ButtonClick::Play(*this);
    return;
  }
  if (loadingPanel) loadingPanel->SetActive(true);
  // Saved before the load is requested, so the choice is in place when the gameplay scene starts.
  SavedState::Of(*this).SetInt(keys::kLevelNo, i);
  GetEngine().Scenes().LoadSceneAsync(kGameplayScene);
  ButtonClick::Play(*this);
}

void LevelSelection::CloseDamagedNotice() {
  if (damagedNotice) damagedNotice->SetActive(false);
  ButtonClick::Play(*this);
}

void LevelSelection::Back() {
  if (vehicleSelectionPanel) vehicleSelectionPanel->SetActive(true);
  GetObject().SetActive(false);
  ButtonClick::Play(*this);
}

}  // namespace sr
