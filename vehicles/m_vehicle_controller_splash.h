#pragma once
// The splash screen's vehicle: it drives on at full throttle for ever on a road of two pieces
// that leapfrog each other. Each time the vehicle meets the trigger named "trigger" the piece
// behind is moved 280.86 m back along its own z axis, ahead of the other; the trigger is then
// ignored for 2 s. The pieces moved are path2, path2, path1, path2, path1 and so on.

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace sr {

class Object;
class VehiclePhysics;

class M_VehicleControllerSplash : public Behaviour {
 public:
  /// Length of one road piece: how far a piece moves, metres (along its -z).
  static constexpr float kPieceLength = 280.86f;
  /// Seconds the trigger is ignored after a move.
  static constexpr float kTriggerPause = 2.0f;
  /// Name of the volume that moves a piece.
  static constexpr const char* kTriggerName = "trigger";

  /// The vehicle physics component on the same object (at start).
  Ref<VehiclePhysics> vc;
  /// The two road pieces (scene data).
  Object* path1 = nullptr;
  Object* path2 = nullptr;
  /// The piece to move next (at start: path2).
  Object* currentPath = nullptr;
  bool flag = false;
  bool canTriggerEnter = true;

  /// Lets the trigger move a piece again.
  void EnableTriggerEnter();

  void Start() override;
  void Update() override;
  void OnTriggerEnter(Collider& other) override;
};

}  // namespace sr
