#pragma once
// The settings panel: sound, music and steering-assist toggles, and the graphics quality
// (0 low, 1 medium, 2 high) as a left/right selector over three indicators or as three direct
// buttons. Every choice applies at once and is stored.

#include <memory>
#include <vector>

#include "engine/core/behaviour.h"

namespace sr {

class Image;
class Object;
struct Sprite;

class Settings : public Behaviour {
 public:
  /// Faces of the direct quality buttons.
  Image* lowQualityImage = nullptr;
  Image* mediumQualityImage = nullptr;
  Image* highQualityImage = nullptr;
  /// Face of the chosen direct button and of the other two.
  std::shared_ptr<const Sprite> spriteSelected;
  std::shared_ptr<const Sprite> spriteNotSelected;
  /// The selector's step-right and step-left buttons.
  Object* next = nullptr;
  Object* back = nullptr;
  /// Sound toggle states, one shown at a time.
  Object* soundon = nullptr;
  Object* soundoff = nullptr;
  /// Music toggle states.
  Object* musicoff = nullptr;
  Object* musicon = nullptr;
  /// The selector's indicators, low, medium, high.
  std::vector<Object*> qyality;
  /// The selector's current level index.
  int i = 0;
  /// Steering-assist toggle states (on: the player's vehicle helps through turns).
  Object* assistOn = nullptr;
  Object* assistOff = nullptr;

  /// Selector: one level up / down.
  void right();
  void left();
  /// Direct buttons.
  void SetLowQuality();
  void SetMediumQuality();
  void SetHighQuality();
  /// Sound toggle, 0 or 1: stored, and the master volume.
  void SetSound(int sound);
  /// Music toggle, 0 or 1: stored, and the master volume.
  void SetMusic(int sound);
  /// Steering-assist toggle, 0 or 1: stored for the gameplay scene.
  void SetSteeringAssist(int on);
  /// Closes the panel.
  void Back();

  void OnEnable() override;

 private:
  void FirstShow();
  // Stores the level and selects the renderer's quality preset of that index.
  void StoreQuality(int level) const;
  void ShowIndicator(int index, bool shown) const;
  void ChooseDirect(int level, Image* chosen);

  bool shown_ = false;
};

}  // namespace sr
