// Everything the player can tap.
#pragma once

namespace engine {
class Transform;
}
class TouchDetector;

class ITouchable {
 public:
  virtual ~ITouchable() = default;
  // The object was tapped; it applies its own visibility and state tests.
  virtual void OnClick() = 0;
  // The object's own node; its world position is the object's centre.
  virtual engine::Transform& GetTransform() = 0;
  // Called by a touch detector to register itself with the touchable it serves.
  virtual void SetTouchDetector(TouchDetector* touchDetectorIn) = 0;
  // The object's own test of whether the player can see it now (the one its OnClick() refuses
  // on), without changing anything; the keyboard focus skips what fails it.
  virtual bool IsInSight() { return true; }
};
