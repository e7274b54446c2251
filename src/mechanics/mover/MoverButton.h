// A mover button: a button on a face of the assembly that slides the part it belongs to (its
// parent's parent) back and forth between two rest positions, one step apart along the button's
// forward direction. Its lever (the child "Lever") leans to the side of the last slide.
//
// A slide holds the level animation's float pause, the lock it shares with rotators, and makes
// every rotator beam follow the moving boxes each frame until it ends.
#pragma once

#include "input/ITouchable.h"
#include "platform/math/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace engine {
class Transform;
}  // namespace engine

class MoverButton : public engine::Component, public ITouchable {
 public:
  static constexpr float kSlideSeconds = 0.2f;
  static constexpr float kLeverSeconds = 0.19f;
  static constexpr float kLeverAngle = 40;

  engine::Vector3 originalScale{1, 1, 1};
  bool isMoving = false;
  float moveStep = 1;           // level data
  int activeMovePosition = 1;   // level data: 2 starts in the second position
  engine::Handle<engine::Transform> lever;
  float direction = 1;
  engine::Handle<TouchDetector> touchDetector;
  bool isVisible = false;
  // The part being slid, only during a slide.
  engine::Handle<engine::Transform> movingPart;

  // Scale, lever angle, direction and the touch detector.
  void Awake() override;

  // ITouchable
  void OnClick() override;
  engine::Transform& GetTransform() override;
  void SetTouchDetector(TouchDetector* touchDetectorIn) override;
  bool IsInSight() override;

  // The point just above the button is nearer to the camera than the centre of every box on the
  // sight line.
  bool IsVisible();
  // The part a slide moves: the button's parent's parent, or null.
  engine::Transform* Part();
  // 1 or 2: the rest position the part is in (or is sliding to).
  int CurrentMovePosition() const { return direction > 0 ? 1 : 2; }

 private:
  void OnMouseDownX();
  void OnMoveComplete(engine::Vector3 newPosition);
};
