#pragma once
// A keyed animation of a level prop's local pose: named clips move the object's local
// position and Euler angles from one key to another. A trigger ("Enable", ...) plays the
// clip of that name from its start; a clip marked playOnEnable starts whenever the component
// becomes live, and a looping clip runs until the component is disabled. Drives the ceiling
// spike traps and the paddle spin of wheels in water. Runs on scaled time.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"

namespace sr {

struct PropClip {
  std::string name;
  /// Seconds; 0 or less jumps straight to the end keys.
  float duration = 1.0f;
  bool loop = false;
  bool playOnEnable = false;
  /// Local position, metres, from `positionFrom` to `positionTo`.
  bool animatePosition = false;
  Vec3 positionFrom{0.0f}, positionTo{0.0f};
  /// Local Euler angles, degrees, each axis interpolated on its own (0 to 360 is a full spin).
  bool animateRotation = false;
  Vec3 eulerFrom{0.0f}, eulerTo{0.0f};
};

class PropAnimation : public Behaviour {
 public:
  /// The clips (scene data).
  std::vector<PropClip> clips;

  /// Plays the clip named `trigger` from its start; unknown names do nothing.
  void SetTrigger(std::string_view trigger);
  /// A clip is running.
  bool IsPlaying() const { return current_ >= 0; }
  /// Name of the running clip, or empty.
  std::string_view CurrentClip() const;

  /// Starts the first playOnEnable clip.
  void OnEnable() override;
  /// Stops the running clip where it is.
  void OnDisable() override;
  /// Moves the running clip on by the frame's scaled time.
  void Update() override;

 private:
  void Play(int index);
  void Apply(float t);

  int current_ = -1;
  float time_ = 0.0f;
};

}  // namespace sr
