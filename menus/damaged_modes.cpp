/*
 * Marks the cards of damaged levels whenever the page opens and answers a tap on one with a
 * notice, asking levelDamaged anew both times instead of keeping the result.
 */
#include "menus/damaged_modes.h"

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/ui/text.h"
#include "menus/button_click.h"

namespace sr {

void DamagedModeCards::OnEnable() {
  for (const Card& card : cards)
    if (card.mark) card.mark->SetActive(levelDamaged && levelDamaged(card.level));
  if (notice) notice->SetActive(false);
}

bool DamagedModeCards::Blocks(int level, const char* modeName) {
  // With levelDamaged unset no level is blocked. A false result leaves the notice and the click
  // sound untouched, so the caller can go on as usual.
  if (!levelDamaged || !levelDamaged(level)) return false;
  // The file's own error lines were logged when it was checked; this is just the tap.
  Log::Info("DamagedModeCards: level {} of {} cannot be played (its file is damaged); not started",
            level, modeName);
  if (message)
    message->SetText(fmt::format(
        "The level file of {} is damaged, so it cannot be played. Your progress and coins are "
        "safe.",
        modeName));
  if (notice) notice->SetActive(true);
  ButtonClick::Play(*this);
  return true;
}

void DamagedModeCards::CloseNotice() {
  if (notice) notice->SetActive(false);
  ButtonClick::Play(*this);
}

}  // namespace sr
