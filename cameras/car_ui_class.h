#pragma once
// The chase camera's small driving display: boost gauge, nitro charges and speed.

namespace sr {

class Image;
class Text;

struct CarUIClass {
  /// Its horizontal scale shows the boost gauge (1 full); scale it about its left edge.
  Image* barShiftGUI = nullptr;
  /// Nitro charges left, as digits.
  Text* nitroText = nullptr;
  /// Speed, whole km/h as digits.
  Text* speedText = nullptr;
};

}  // namespace sr
