// The primary pointer from the window's mouse and touch events, one frame at a time.
//
// The mouse's left button and the first finger on a touch screen are the primary pointer; other
// fingers are ignored while it is down. Mouse events that the system made up from a finger are
// dropped, so one touch is one press. A press and its release never land in the same frame: a
// quick click shows as down in one frame and up in the next, as the headless runner taps, so
// every consumer sees the press. No SDL here; the window feeds it.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>

#include "platform/controls/Input.h"
#include "platform/math/Math.h"

namespace engine {

class PointerTracker {
 public:
  // Left mouse button. synthesizedFromTouch: the system made this event from a finger.
  void MouseButton(bool down, Vector2 pixel, bool synthesizedFromTouch);
  void MouseMotion(Vector2 pixel, bool synthesizedFromTouch);
  void FingerDown(std::int64_t finger, Vector2 pixel);
  void FingerMotion(std::int64_t finger, Vector2 pixel);
  void FingerUp(std::int64_t finger, Vector2 pixel);
  // A key went down (key repeats are the caller's to drop).
  void KeyPressed(Key key) { keys_[static_cast<std::size_t>(key)] = true; }
  // Lets go of a held pointer (the window lost focus, so its release may never come).
  void Cancel(Vector2 pixel);

  // Writes this frame's input (at most one press or release, the rest wait) and starts the next.
  void ApplyTo(Input& input);

  bool held() const { return held_; }

 private:
  enum class Source { None, Mouse, Finger };
  struct Change {
    bool down;
    Vector2 pixel;
  };
  void Press(Source source, Vector2 pixel);
  void Release(Vector2 pixel);

  Source source_ = Source::None;
  std::int64_t finger_ = 0;
  bool held_ = false;  // as of the last event (ahead of what frames have seen)
  Vector2 position_;
  std::deque<Change> changes_;
  std::array<bool, static_cast<std::size_t>(Key::Count)> keys_{};
};

}  // namespace engine
