/*
 * Start copies the level manager's time into totalTime; each Update then moves it by the frame's
 * delta and redraws both texts. The saved mode is read again every frame to choose the direction.
 * When a countdown is used up, a later frame sets gameover on the manager and, unless the level is
 * won, calls MissionFail.
 */
#include "gameplay/timer_count_down.h"

#include <cmath>
#include <string_view>

#include <fmt/format.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/ui/text.h"
#include "gameplay/game_manager.h"
#include "saved/saved_state.h"

namespace sr {

namespace {

// Sets the text only when it differs: the clock is redrawn every frame but changes once a
// second.
void Draw(Text* text, std::string_view shown) {
  if (text && text->GetText() != shown) text->SetText(std::string(shown));
}

}  // namespace

void TimerCountDown::Start() {
  timeOut = false;
  if (GameManager* gm = GameManager::instance)
    totalTime = gm->totalTime;
  else
    Log::Error("TimerCountDown: no level manager in the scene; the clock keeps {} s", totalTime);
}

bool TimerCountDown::CountsUp() const {
  SavedState saved = SavedState::Of(*this);
  const int mode = saved.GetInt(keys::kMode, 0);
  return mode == 1 || (mode == 2 && saved.GetInt(keys::kCoinsMode, 0) == 1);
}

void TimerCountDown::Update() {
  const float dt = GetEngine().GetTime().DeltaTime();
  if (CountsUp()) {
    // Counting up needs a positive start value: at zero or below the clock stands still.
    if (totalTime > 0.0f) {
      totalTime += dt;
      UpdateLevelTimer(totalTime);
    }
    return;
  }
  if (totalTime > 0.0f) {
    totalTime -= dt;
    // The last step can overshoot, as 0.01 - 0.02 = -0.01, so only the drawn value is clamped; the
    // failure waits for the next frame.
    UpdateLevelTimer(totalTime < 0.0f ? 0.0f : totalTime);
    return;
  }
  GameManager* gm = GameManager::instance;
  if (timeOut || !gm) return;
  gm->gameover = true;
  if (!gm->win) {
    gm->MissionFail();
    timeOut = true;
  }
}

void TimerCountDown::UpdateLevelTimer(float totalSeconds) {
  int minutes = int(std::floor(totalSeconds / 60.0f));
  // nearbyint rounds in the default mode: to nearest, halves to the even neighbour.
  int seconds = int(std::nearbyint(std::fmod(totalSeconds, 60.0f)));
  // Rounding can reach 60: 119.6 s gives minute 1 and second 60, carried to 02:00.
  if (seconds == 60) {
    seconds = 0;
    minutes += 1;
  }
  char buffer[32];
  auto end = fmt::format_to_n(buffer, sizeof buffer, "{:02}:{:02}", minutes, seconds);
  // end.size is the untruncated length, so it may exceed the buffer.
  const std::string_view shown(buffer, end.size < sizeof buffer ? end.size : sizeof buffer);
  Draw(timerText, shown);
  Draw(wintimertext, shown);
}

}  // namespace sr
