/*
 * Plays one clip at a time by index, advancing a clock in Update and writing eased values to
 * scale, alpha and offset through Apply. Play applies the first pose at once, and the end of a
 * clip clears the index before any deactivation.
 */
#include "engine/ui/ui_animation.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"

namespace sr {

namespace {

float Ease(UiEase ease, float t) {
  t = Clamp01(t);
  switch (ease) {
    case UiEase::Linear:
      return t;
    case UiEase::OutBack: {
      constexpr float c = 1.70158f;  // the usual overshoot of about 10 %
      float u = t - 1.0f;
      // Runs from 0 to 1 but peaks near 1.1 on the way, so scales and offsets pass their end
      // values briefly.
      return 1.0f + (c + 1.0f) * u * u * u + c * u * u;
    }
    case UiEase::Smooth:
      break;
  }
  return t * t * (3.0f - 2.0f * t);
}

}  // namespace

void UiAnimation::SetTrigger(std::string_view trigger) {
  for (size_t i = 0; i < clips.size(); ++i)
    if (clips[i].name == trigger) return Play(int(i));
}

void UiAnimation::Restart() {
  if (clips.empty()) return;
  // last_ outlives the clip's end and Stop, which is what lets a finished clip be replayed.
  int index = current_ >= 0 ? current_ : (last_ >= 0 ? last_ : 0);
  Play(index < int(clips.size()) ? index : 0);
}

void UiAnimation::Stop() {
  current_ = -1;
}

std::string_view UiAnimation::CurrentClip() const {
  return current_ >= 0 && current_ < int(clips.size()) ? std::string_view(clips[current_].name)
                                                       : std::string_view();
}

void UiAnimation::OnEnable() {
  for (size_t i = 0; i < clips.size(); ++i)
    if (clips[i].playOnEnable) return Play(int(i));
}

void UiAnimation::Update() {
  if (current_ < 0) return;
  if (current_ >= int(clips.size())) {  // the clip list changed under us
    current_ = -1;
    return;
  }
  const Time& clock = GetEngine().GetTime();
  time_ += unscaledTime ? clock.UnscaledDeltaTime() : clock.DeltaTime();
  const UiClip& clip = clips[current_];
  if (clip.duration > 0.0f && time_ < clip.duration) return Apply(time_ / clip.duration);
  if (clip.loop && clip.duration > 0.0f) {
    // Keeps the time past the end so loops don't drift: 1.25 s into a 1.2 s clip goes on at 0.05
    // s.
    time_ = std::fmod(time_, clip.duration);
    return Apply(time_ / clip.duration);
  }
  // Lands exactly on the end pose, which for a ping-pong clip is its start values. It must come
  // before current_ is cleared, since Apply indexes with it.
  Apply(1.0f);
  current_ = -1;
  if (clip.deactivateAtEnd) GetObject().SetActive(false);
}

void UiAnimation::Play(int index) {
  current_ = last_ = index;
  time_ = 0.0f;
  const UiClip& clip = clips[index];
  Apply(clip.duration > 0.0f ? 0.0f : 1.0f);
  // A looping clip without a duration stays current here; the next Update ends it.
  if (clip.duration <= 0.0f && !clip.loop) {
    current_ = -1;
    if (clip.deactivateAtEnd) GetObject().SetActive(false);
  }
}

void UiAnimation::Apply(float t) {
  const UiClip& clip = clips[current_];
  // Folds progress into a triangle: 0.25 and 0.75 both give 0.5.
  if (clip.pingPong) t = t < 0.5f ? 2.0f * t : 2.0f - 2.0f * t;
  float k = Ease(clip.ease, t);
  if (clip.animateScale) {
    Transform& tr = GetTransform();
    Vec3 s = tr.LocalScale();
    float v = Lerp(clip.scaleFrom, clip.scaleTo, k);
    tr.SetLocalScale({v, v, s.z});
  }
  if (clip.animateAlpha) alpha_ = Lerp(clip.alphaFrom, clip.alphaTo, k);
  if (clip.animateOffset) {
    if (RectTransform* rt = GetObject().GetComponent<RectTransform>()) {
      // The laid-out position is the base that every offset clip moves from.
      if (!baseCaptured_) {
        // Captured once, so replays don't add up; later outside changes to the position are
        // overwritten by offset clips.
        baseOffset_ = rt->anchoredPosition;
        baseCaptured_ = true;
      }
      rt->anchoredPosition = baseOffset_ + glm::mix(clip.offsetFrom, clip.offsetTo, k);
    }
  }
}

}  // namespace sr
