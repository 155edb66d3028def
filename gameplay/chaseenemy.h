#pragma once
// On a vehicle that can drive through water: in a "water" volume it splashes, hides the skid
// marks and spins its wheels like paddles; leaving the water puts the wheels back and shows
// the skid marks again. In a "ramp" volume it is pushed forwards and up every physics step.

#include <string_view>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "platform/bike_kit.h"

namespace sr {

class chaseenemy : public Behaviour {
 public:
  static constexpr std::string_view kWaterTag = "water";
  static constexpr std::string_view kRampTag = "ramp";
  /// Name of the scene's skid-mark manager object (a root, carrying Skidmarks1 and its
  /// renderer), as the bike kit names it.
  static constexpr std::string_view kSkidmarksObject = kSkidMarkManagerName;
  /// Push on a ramp each physics step, newtons: along the vehicle's forward axis, and up.
  static constexpr float kRampForward = 10000.0f;
  static constexpr float kRampUp = 3000.0f;

  /// Splash effect shown in water.
  Object* watersplash = nullptr;
  /// Not used by the code.
  Object* wheel = nullptr;
  Object* wheel1 = nullptr;
  Object* Rearwheel = nullptr;
  /// Wheel objects, each with a PropAnimation (the paddle spin) that runs only in water.
  std::vector<Object*> carwheels;
  /// Not used by the code.
  bool wait = false;

  /// In "water": splash, paddling wheels, no skid marks; on a "ramp": the push.
  void OnTriggerStay(Collider& other) override;
  /// Out of "water": wheels back to rest, skid marks back.
  void OnTriggerExit(Collider& other) override;

 private:
  void ShowSkidmarks(bool shown);

  ObjectRef skidmarks_;
  bool skidmarksLookedUp_ = false;
};

}  // namespace sr
