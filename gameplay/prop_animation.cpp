/*
 * Plays one clip at a time: current_ is its index, or -1 when idle, and time_ is the time into it.
 * SetTrigger and OnEnable both go through Play, which replaces a running clip; Update then
 * advances time_ and Apply blends the keys.
 */
#include "gameplay/prop_animation.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/object.h"

namespace sr {

void PropAnimation::SetTrigger(std::string_view trigger) {
  for (size_t i = 0; i < clips.size(); ++i)
    if (clips[i].name == trigger) return Play(int(i));
}

std::string_view PropAnimation::CurrentClip() const {
  return current_ >= 0 ? std::string_view(clips[size_t(current_)].name) : std::string_view();
}

void PropAnimation::OnEnable() {
  for (size_t i = 0; i < clips.size(); ++i)
    if (clips[i].playOnEnable) return Play(int(i));
}

void PropAnimation::OnDisable() {
  current_ = -1;
}

void PropAnimation::Update() {
  if (current_ < 0) return;
  const PropClip& clip = clips[size_t(current_)];
  time_ += GetEngine().GetTime().DeltaTime();
  if (clip.duration > 0.0f && time_ < clip.duration) return Apply(time_ / clip.duration);
  if (clip.loop && clip.duration > 0.0f) {
    // Keeps the overshoot: 2.5 s into a 2 s clip resumes at 0.5 s, a blend of 0.25.
    time_ = std::fmod(time_, clip.duration);
    return Apply(time_ / clip.duration);
  }
  Apply(1.0f);
  current_ = -1;
}

void PropAnimation::Play(int index) {
  current_ = index;
  time_ = 0.0f;
  const PropClip& clip = clips[size_t(index)];
  Apply(clip.duration > 0.0f ? 0.0f : 1.0f);
  // Cleared only after Apply, which uses current_ to find the clip.
  if (clip.duration <= 0.0f) current_ = -1;
}

void PropAnimation::Apply(float t) {
  const PropClip& clip = clips[size_t(current_)];
  Transform& tr = GetTransform();
  if (clip.animatePosition) tr.SetLocalPosition(glm::mix(clip.positionFrom, clip.positionTo, t));
  if (clip.animateRotation) tr.SetLocalEulerAngles(glm::mix(clip.eulerFrom, clip.eulerTo, t));
}

}  // namespace sr
