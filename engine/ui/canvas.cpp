/*
 * Turns a screen size into a canvas scale, derives the canvas size from that scale, and keeps the
 * canvas registered with the UiSystem while it is enabled.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/ui/ui_system.h"

namespace sr {

float Canvas::ScaleFor(Vec2 screen) const {
  // A zero-sized window (minimised) must not give a zero or infinite scale.
  Vec2 ratio = glm::max(screen, Vec2(1.0f)) / glm::max(referenceResolution, Vec2(1.0f));
  if (scaleMode == CanvasScaleMode::Expand) return std::min(ratio.x, ratio.y);
  float t = Clamp01(matchWidthOrHeight);
  // Ratios 2 and 1 with t = 0.5 have logs 1 and 0, which blend to 0.5: a scale of about 1.41, not
  // 1.5.
  return std::exp2(Lerp(std::log2(ratio.x), std::log2(ratio.y), t));
}

Vec2 Canvas::SizeFor(Vec2 screen) const {
  return glm::max(screen, Vec2(1.0f)) / ScaleFor(screen);
}

void Canvas::OnEnable() {
  if (UiSystem* ui = GetEngine().Service<UiSystem>()) ui->RegisterCanvas(*this);
}

void Canvas::OnDisable() {
  if (UiSystem* ui = GetEngine().Service<UiSystem>()) ui->UnregisterCanvas(*this);
}

}  // namespace sr
