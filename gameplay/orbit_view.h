#pragma once
// A camera that circles a vehicle: the victory, explosion and slow-motion views. The level
// manager and the slow-motion gate only point it at what to circle; the camera itself lives
// with the cameras (camerroate), so level play reaches it through this.

namespace sr {

class Object;

class OrbitView {
 public:
  /// Circles `target` from now on; null holds the camera still. `target` must outlive the
  /// view or be handed over again before it goes.
  virtual void Circle(Object* target) = 0;

 protected:
  ~OrbitView() = default;
};

}  // namespace sr
