/*
 * Averages the frame time in Update and draws it as a coloured label in LateUpdate. Text and
 * colour rate use the average, while the pause test uses the raw frame delta.
 */
#include "menus/fsp_display.h"

#include <fmt/format.h>

#include "engine/core/engine.h"
#include "engine/ui/ui_system.h"

namespace sr {

int FSPDisplay::LabelSize(int screenHeight) {
  // Integer division drops the fraction: 1080 gives 2160 / 100 = 21.
  return (2 * screenHeight) / 100;
}

Vec4 FSPDisplay::ColorFor(float fps, float frameDelta) {
  // Tested first, because paused frames pull the average towards 0 and the computed rate would
  // climb into the fast range.
  if (frameDelta == 0.0f) return kPaused;
  if (fps < 10.0f) return kSlow;
  if (fps < 30.0f) return kFair;
  return kFast;
}

std::string_view FSPDisplay::Label() {
  const float fps = 1.0f / deltaTime;
  const float ms = deltaTime * 1000.0f;
  auto result = fmt::format_to_n(text_.data(), text_.size(), "{:.1f} fps ({:.1f} ms)", fps, ms);
  // format_to_n reports the untruncated length, so it is capped at the buffer size.
  return std::string_view(text_.data(), std::min(size_t(result.size), text_.size()));
}

void FSPDisplay::Update() {
  // Moves a tenth of the way to the new value: an average of 20 ms and a 30 ms frame give 21 ms.
  deltaTime += (GetEngine().GetTime().DeltaTime() - deltaTime) * 0.1f;
}

void FSPDisplay::LateUpdate() {
  UiSystem* ui = GetEngine().Service<UiSystem>();
  if (!ui) return;
  const Vec2 screen = ui->ScreenSize();
  const int size = LabelSize(int(screen.y));
  const Vec4 color = ColorFor(1.0f / deltaTime, GetEngine().GetTime().DeltaTime());
  ui->Label(ui->TopLeftRect(kMargin, kMargin, screen.x, float(size)), Label(), float(size), color);
}

}  // namespace sr
