#pragma once
// What the level manager asks of the outside kits, in one place: the sound kit's shared
// one-shots, the car-controller kit (global control mode, camera mode, engine sound), the
// vehicle's physics body and the renderer's screenshot. Each call finds the kit component on
// the object (or the engine service) it concerns; where none is there it changes nothing.

#include <string>

namespace sr {

class Component;
class Object;

class LevelKits {
 public:
  /// Mobile control mode of the car-controller kit: on-screen touch buttons.
  static constexpr int kTouchButtons = 0;

  /// The sound kit's button click, countdown tick and start sound, as one-shots that outlive
  /// a scene load started in the same frame.
  static void PlayClick(const Component& from);
  static void PlayTick(const Component& from);
  static void PlayStart(const Component& from);

  /// Sets the car-controller kit's global mobile control mode.
  static void SetMobileControlMode(const Component& from, int mode);
  /// Puts the kit's camera component on `maincam` into its third-person mode.
  static void CameraThirdPerson(Object& maincam);
  /// Minimum and maximum engine sound volume and pitch of the vehicle's controller to 0.
  static void SilenceEngine(Object& vehicle);
  /// Brings the vehicle and its jointed parts to rest and makes its physics body kinematic,
  /// so it stops where it is, whole.
  static void FreezeBody(Object& vehicle);

  /// Saves the last frame as `fileName` (a plain name) in the app's data folder, the folder
  /// of the saved-state database. False with an error line when there is no renderer, no
  /// data folder, no pixels (headless) or the name is refused.
  static bool SaveScreenshot(const Component& from, const std::string& fileName);
};

}  // namespace sr
