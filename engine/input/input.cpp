/*
 * Collects input events between frames and turns them into a per-frame state. The queue calls only
 * store data; BeginFrame then works out key, pointer, touch and gamepad changes against the
 * previous frame and empties the queues. The pointer is fed into the touch queue as touch 0, so
 * both take the same path.
 */
#include "engine/input/input.h"

#include <algorithm>

namespace sr {

Input::Input() {
  keyQueue_.reserve(64);
  touchQueue_.reserve(32);
  touches_.reserve(16);
}

void Input::QueueKey(Key key, bool down) { keyQueue_.push_back({key, down}); }

void Input::QueuePointer(glm::vec2 position, bool held) {
  queuedPointer_ = position;
  queuedPointerHeld_ = held;
  pointerQueued_ = true;
}

void Input::QueueTouch(int id, glm::vec2 position, TouchPhase phase) {
  touchQueue_.push_back({id, position, phase});
}

void Input::SetGamepad(const GamepadState& state) { queuedPad_ = state; }

void Input::QueueFocus(bool focused) {
  // Every change counts, so a trip to the background and back between two frames (a phone
  // resumes with both events queued) is still seen as a loss.
  if (queuedFocus_ && !focused) lostQueued_ = true;
  if (!queuedFocus_ && focused) gainedQueued_ = true;
  queuedFocus_ = focused;
}

void Input::BeginFrame() {
  down_.reset();
  up_.reset();
  for (const KeyEvent& e : keyQueue_) {
    size_t i = size_t(e.key);
    // Edges compare with the held state, so a repeated press gives no second down. A press and
    // release within one frame set both down and up and leave the key not held.
    if (e.down && !held_[i]) down_[i] = true;
    if (!e.down && held_[i]) up_[i] = true;
    held_[i] = e.down;
  }
  keyQueue_.clear();

  // Touches: drop the ones that ended last frame, mark the rest stationary until moved.
  std::erase_if(touches_, [](const Touch& t) {
    return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
  });
  for (Touch& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = glm::vec2(0.0f);
  }

  // The mouse acts as touch 0 so the game handles one kind of pointer.
  pointerDown_ = pointerUp_ = false;
  if (pointerQueued_) {
    pointerQueued_ = false;
    glm::vec2 old = pointer_;
    pointer_ = queuedPointer_;
    if (queuedPointerHeld_ && !pointerHeld_) {
      pointerDown_ = true;
      touchQueue_.insert(touchQueue_.begin(), TouchEvent{0, pointer_, TouchPhase::Began});
    } else if (!queuedPointerHeld_ && pointerHeld_) {
      pointerUp_ = true;
      touchQueue_.insert(touchQueue_.begin(), TouchEvent{0, pointer_, TouchPhase::Ended});
    } else if (pointerHeld_ && old != pointer_) {
      touchQueue_.insert(touchQueue_.begin(), TouchEvent{0, pointer_, TouchPhase::Moved});
    }
    pointerHeld_ = queuedPointerHeld_;
  }

  for (const TouchEvent& e : touchQueue_) {
    auto it = std::find_if(touches_.begin(), touches_.end(),
                           [&](const Touch& t) { return t.id == e.id; });
    if (it == touches_.end()) {
      // An unknown id can only enter with Began; stray moves or ends are ignored.
      if (e.phase != TouchPhase::Began) continue;
      touches_.push_back({e.id, e.position, glm::vec2(0.0f), TouchPhase::Began});
      continue;
    }
    // Several moves in a frame add up: x going 10, 14, 19 gives a delta of 9.
    it->deltaPosition += e.position - it->position;
    it->position = e.position;
    // A new touch that also moves stays Began for this frame, but an end or cancel overrides it.
    if (it->phase != TouchPhase::Began || e.phase == TouchPhase::Ended ||
        e.phase == TouchPhase::Canceled)
      it->phase = e.phase;
  }
  touchQueue_.clear();

  // Has to run before gamepad_ is overwritten, since it still holds last frame's buttons.
  for (size_t b = 0; b < padDown_.size(); ++b)
    padDown_[b] = queuedPad_.buttons[b] && !gamepad_.buttons[b];
  gamepad_ = queuedPad_;

  focusLost_ = lostQueued_;
  focusGained_ = gainedQueued_;
  focused_ = queuedFocus_;
  lostQueued_ = gainedQueued_ = false;
}

// Queues releases instead of clearing state, so the next BeginFrame reports them as ordinary key,
// pointer and touch changes. Touch 0 is left out of the loop because the pointer release already
// ends it.
void Input::ReleaseAll() {
  for (int i = 0; i < kKeyCount; ++i)
    if (held_[size_t(i)]) keyQueue_.push_back({Key(i), false});
  if (pointerHeld_) QueuePointer(pointer_, false);
  for (const Touch& t : touches_)
    if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled && t.id != 0)
      touchQueue_.push_back({t.id, t.position, TouchPhase::Canceled});
  queuedPad_ = GamepadState{};
}

}  // namespace sr
