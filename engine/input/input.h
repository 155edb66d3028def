#pragma once
// Per-frame input state: keys, touches (the mouse counts as touch 0 when no real touch is
// down), pointer and one gamepad. A platform backend or a test injects events; BeginFrame()
// turns the events queued since the last frame into this frame's state.

#include <glm/vec2.hpp>

#include <array>
#include <bitset>
#include <span>
#include <vector>

#include "engine/input/key.h"

namespace sr {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

/// One finger on the screen, in window pixels with the origin at the bottom left.
struct Touch {
  int id = 0;
  glm::vec2 position{0.0f};
  glm::vec2 deltaPosition{0.0f};
  TouchPhase phase = TouchPhase::Began;
};

/// Gamepad state in the platform-neutral form: sticks and triggers in [-1, 1] / [0, 1].
struct GamepadState {
  bool connected = false;
  glm::vec2 leftStick{0.0f};
  glm::vec2 rightStick{0.0f};
  float leftTrigger = 0.0f;
  float rightTrigger = 0.0f;
  enum Button { South, East, West, North, LeftShoulder, RightShoulder, Back, Start, ButtonCount };
  std::array<bool, ButtonCount> buttons{};
};

class Input {
 public:
  Input();

  /// Held during this frame.
  bool GetKey(Key key) const { return held_[size_t(key)]; }
  /// Went down during this frame.
  bool GetKeyDown(Key key) const { return down_[size_t(key)]; }
  /// Went up during this frame.
  bool GetKeyUp(Key key) const { return up_[size_t(key)]; }
  bool AnyKeyDown() const { return down_.any(); }

  /// Touches of this frame, ended ones included for the frame they ended in.
  std::span<const Touch> Touches() const { return touches_; }
  int TouchCount() const { return int(touches_.size()); }

  /// Pointer (mouse) position in window pixels, origin bottom left.
  glm::vec2 PointerPosition() const { return pointer_; }
  bool PointerHeld() const { return pointerHeld_; }
  bool PointerDown() const { return pointerDown_; }
  bool PointerUp() const { return pointerUp_; }

  const GamepadState& Gamepad() const { return gamepad_; }
  bool GamepadButtonDown(GamepadState::Button b) const { return padDown_[size_t(b)]; }

  /// The app has the player: its window has focus and it is not in the background. True
  /// until a platform backend says otherwise.
  bool HasFocus() const { return focused_; }
  /// Focus went during this frame (window lost focus, app sent to the background), even if
  /// it came back before the frame began.
  bool FocusLost() const { return focusLost_; }
  /// Focus came back during this frame.
  bool FocusGained() const { return focusGained_; }

  // Event injection: platform backends, scenarios and tests. Applied at the next BeginFrame().
  void QueueKey(Key key, bool down);
  void QueuePointer(glm::vec2 position, bool held);
  void QueueTouch(int id, glm::vec2 position, TouchPhase phase);
  void SetGamepad(const GamepadState& state);
  /// The app gained (true) or lost (false) the player's attention.
  void QueueFocus(bool focused);

  /// Start of a frame: applies queued events and clears the edges of the last frame.
  void BeginFrame();
  /// Releases everything held (focus loss, scene reset in tests).
  void ReleaseAll();

 private:
  struct KeyEvent {
    Key key;
    bool down;
  };
  struct TouchEvent {
    int id;
    glm::vec2 position;
    TouchPhase phase;
  };
  std::bitset<kKeyCount> held_, down_, up_;
  std::vector<KeyEvent> keyQueue_;
  std::vector<TouchEvent> touchQueue_;
  std::vector<Touch> touches_;
  glm::vec2 pointer_{0.0f};
  glm::vec2 queuedPointer_{0.0f};
  bool pointerHeld_ = false, pointerDown_ = false, pointerUp_ = false;
  bool queuedPointerHeld_ = false, pointerQueued_ = false;
  GamepadState gamepad_, queuedPad_;
  std::array<bool, GamepadState::ButtonCount> padDown_{};
  bool focused_ = true, focusLost_ = false, focusGained_ = false;
  bool queuedFocus_ = true, lostQueued_ = false, gainedQueued_ = false;
};

}  // namespace sr
