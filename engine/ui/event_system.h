#pragma once
// Routes touches (the mouse is touch 0) to the UI: a touch that begins over an element presses
// the button, toggle or slider that owns it (the element or its nearest ancestor with one);
// lifting it releases, and clicks when still over the same control; sliding off a button
// releases it without a click (hold-to-drive pedals). Hit testing is front to back and the
// front-most raycast target takes the touch, even when its control is not interactable.

#include <array>
#include <span>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/input/input.h"

namespace sr {

class Button;
class Object;
class Slider;
class Toggle;
class UiElementList;

class EventSystem {
 public:
  /// Pointer id that matches every pointer in IsPointerOver.
  static constexpr int kAnyPointer = -1;
  /// Pointers followed at once (ten fingers, the mouse, tools); more are ignored.
  static constexpr int kMaxPointers = 16;

  /// A frame's touches: feeds each one, then releases the touches that vanished without
  /// ending. Pointers fed through Handle alone live until they end.
  void Process(std::span<const Touch> touches, const UiElementList& elements);
  /// One pointer event in screen pixels (origin bottom left).
  void Handle(int id, Vec2 screenPoint, TouchPhase phase, const UiElementList& elements);
  /// Whether pointer `id` (or any, kAnyPointer) is over a raycast target as last seen. A touch
  /// that ended this frame still counts for this frame.
  bool IsPointerOver(int id = kAnyPointer) const;
  /// The button pointer `id` holds, or null.
  Button* PressedButton(int id) const;
  /// Lets go of everything without clicks (focus loss, UiSystem going away).
  void ReleaseAll();

 private:
  struct Pointer {
    bool used = false;
    int id = 0;
    Vec2 position{0, 0};
    bool over = false;
    bool ended = false;
    bool seen = false;
    bool fromInput = false;
    Ref<Button> button;
    Ref<Toggle> toggle;
    Ref<Slider> slider;
  };
  struct Target {
    Button* button = nullptr;
    Toggle* toggle = nullptr;
    Slider* slider = nullptr;
  };
  static Target Resolve(const Object* hit);
  Pointer* Find(int id);
  void Press(Pointer& p, const UiElementList& elements);
  void Track(Pointer& p, bool moved, const UiElementList& elements);
  void Lift(Pointer& p, bool canceled, const UiElementList& elements);
  static void Cancel(Pointer& p);

  // Fixed slots: no allocation, and a listener that taps (re-entering Handle) never moves
  // the pointer being handled.
  std::array<Pointer, kMaxPointers> pointers_{};
  bool processing_ = false;
};

}  // namespace sr
