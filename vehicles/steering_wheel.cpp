/*
 * Turns one touch on the wheel's rectangle into a steering share. Update claims a touch that
 * begins on the wheel, adds up the changes in its angle round the centre while it lasts, and
 * otherwise winds the turn back to zero. Update and OnDisable both finish with Send and then
 * PlaceKnob, which work from the shared angle_.
 */
#include "vehicles/steering_wheel.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "vehicles/driving_controls.h"

namespace sr {

namespace {

// Angle of `p` round `center`, degrees, counter-clockwise from +x (screen y is up).
float PointerAngle(Vec2 p, Vec2 center) {
  return std::atan2(p.y - center.y, p.x - center.x) * kRadToDeg;
}

bool IsSelfOrChild(const Object* hit, const Object& self) {
  for (const Object* o = hit; o; o = o->Parent())
    if (o == &self) return true;
  return false;
}

}  // namespace

bool SteeringWheel::Grabs(Vec2 screenPoint, Vec2 center, float radius) const {
  if (glm::length(screenPoint - center) > radius) return false;
  // Another control drawn over the wheel keeps its touches.
  if (UiSystem* ui = GetEngine().Service<UiSystem>())
    return IsSelfOrChild(ui->ObjectAtScreen(screenPoint), GetObject());
  return true;
}

void SteeringWheel::Update() {
  auto* rt = GetObject().GetComponent<RectTransform>();
  if (!rt) return;
  const Rect rect = rt->ScreenRect();
  const Vec2 center = rect.Center();
  const float radius = 0.5f * std::min(rect.width, rect.height);

  bool seen = false;
  for (const Touch& t : GetEngine().GetInput().Touches()) {
    if (touchId_ < 0) {
      if (t.phase == TouchPhase::Began && Grabs(t.position, center, radius)) {
        touchId_ = t.id;
        lastPointerAngle_ = PointerAngle(t.position, center);
        seen = true;
      }
      continue;
    }
    if (t.id != touchId_) continue;
    seen = true;
    if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
      touchId_ = -1;
      break;
    }
    // Skipping leaves lastPointerAngle_ alone, so the first move back outside the zone is measured
    // from the last angle stored.
    if (glm::length(t.position - center) < deadZone * radius) continue;
    // A pointer going from 90 to 60 degrees adds 30 to angle_, a share of 0.25 at a maxAngle of
    // 120. Turn beyond the limit is dropped, so reversing the finger takes effect at once.
    float now = PointerAngle(t.position, center);
    // Counter-clockwise on screen is a left turn.
    angle_ = std::clamp(angle_ - DeltaAngle(lastPointerAngle_, now), -maxAngle, maxAngle);
    lastPointerAngle_ = now;
  }
  if (touchId_ >= 0 && !seen) touchId_ = -1;  // the touch vanished without ending

  if (touchId_ < 0)
    angle_ = MoveTowards(angle_, 0.0f, returnSpeed * GetEngine().GetTime().UnscaledDeltaTime());
  Send();
  PlaceKnob();
}

void SteeringWheel::OnDisable() {
  touchId_ = -1;
  angle_ = 0.0f;
  Send();
  PlaceKnob();
}

void SteeringWheel::Send() {
  float amount = Amount();
  // sent_ starts at 0, so a wheel at rest sends nothing until it first turns.
  if (amount == sent_) return;
  sent_ = amount;
  if (controls) controls->CarSteer(amount);
}

void SteeringWheel::PlaceKnob() {
  if (!knob) return;
  auto* wheel = GetObject().GetComponent<RectTransform>();
  auto* rt = knob->GetComponent<RectTransform>();
  if (!wheel || !rt) return;
  float r = 0.4f * std::min(wheel->sizeDelta.x, wheel->sizeDelta.y);
  // Sine goes to x and cosine to y, so 0 degrees is the top and 90 the right.
  float a = angle_ * kDegToRad;
  rt->anchorMin = rt->anchorMax = {0.5f, 0.5f};
  rt->anchoredPosition = {r * std::sin(a), r * std::cos(a)};
}

}  // namespace sr
