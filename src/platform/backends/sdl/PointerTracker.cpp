/*
 * Turns mouse and finger events into a queue of presses and releases that ApplyTo hands out one
 * per call. While source_ names a holder, the other device cannot press, move or release the
 * pointer. Events change held_ and position_ at once, so both can run ahead of the queue.
 */
#include "platform/backends/sdl/PointerTracker.h"

namespace engine {

void PointerTracker::Press(Source source, Vector2 pixel) {
  source_ = source;
  held_ = true;
  position_ = pixel;
  changes_.push_back({true, pixel});
}

void PointerTracker::Release(Vector2 pixel) {
  source_ = Source::None;
  held_ = false;
  position_ = pixel;
  changes_.push_back({false, pixel});
}

void PointerTracker::MouseButton(bool down, Vector2 pixel, bool synthesizedFromTouch) {
  if (synthesizedFromTouch) return;
  if (down && source_ == Source::None) Press(Source::Mouse, pixel);
  if (!down && source_ == Source::Mouse) Release(pixel);
}

void PointerTracker::MouseMotion(Vector2 pixel, bool synthesizedFromTouch) {
  if (synthesizedFromTouch || source_ == Source::Finger) return;
  position_ = pixel;
}

void PointerTracker::FingerDown(std::int64_t finger, Vector2 pixel) {
  if (source_ != Source::None) return;
  finger_ = finger;
  Press(Source::Finger, pixel);
}

void PointerTracker::FingerMotion(std::int64_t finger, Vector2 pixel) {
  if (source_ == Source::Finger && finger == finger_) position_ = pixel;
}

void PointerTracker::FingerUp(std::int64_t finger, Vector2 pixel) {
  if (source_ == Source::Finger && finger == finger_) Release(pixel);
}

void PointerTracker::Cancel(Vector2 pixel) {
  // Clearing the source here means a real release arriving later matches no holder and queues
  // nothing.
  if (source_ != Source::None) Release(pixel);
}

void PointerTracker::ApplyTo(Input& input) {
  input.pointerDown = false;
  input.pointerUp = false;
  input.keysDown = keys_;
  keys_ = {};
  if (!changes_.empty()) {
    const Change c = changes_.front();
    changes_.pop_front();
    input.pointerDown = c.down;
    input.pointerUp = !c.down;
    // Taken from the change, not held_: after a quick click held_ is already false, yet the press
    // frame must report true.
    input.pointerHeld = c.down;
    input.pointerPosition = c.pixel;
    return;
  }
  input.pointerHeld = held_;
  input.pointerPosition = position_;
}

}  // namespace engine
