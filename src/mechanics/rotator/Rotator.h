// A rotator: a button on a face of the assembly that turns one part of it (rotateTrans) a
// quarter or half turn about the axis standing out of its face through its centre.
//
// A turn holds the level animation's float pause from its start to its completion step, which
// is what keeps two turns (or a turn and a slide) from ever running at once.
#pragma once

#include "input/ITouchable.h"
#include "platform/math/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

class Rotator : public engine::Component, public ITouchable {
 public:
  // Base turn duration in seconds; the table in the turn scales it.
  static constexpr float ROTATION_TIME = 0.5f;

  engine::Handle<engine::Transform> rotateTrans;  // level data
  bool extraSlow = false;                         // level data
  engine::Handle<engine::Transform> originalParent;
  engine::Handle<engine::Transform> originalRotateTransParent;
  engine::Handle<engine::Transform> originalRotateTrans;
  engine::Handle<engine::GameObject> newParent;  // the pivot, only during a turn
  engine::Vector3 originalScale{1, 1, 1};
  bool isHiddenInInnerCube = false;
  bool is180 = false;  // level data
  float rotationAngle = 90;
  bool block = false;
  engine::Handle<TouchDetector> touchDetector;

  // Remembers the parents and the scale, makes the touch detector, sets the Back overshoot.
  void Awake() override;

  // ITouchable
  void OnClick() override;
  engine::Transform& GetTransform() override;
  void SetTouchDetector(TouchDetector* touchDetectorIn) override;
  bool IsInSight() override;

  // The part the beam found; null falls back to the part set in the level.
  void UpdateRotateTransParent(engine::Transform* newParentIn);
  // The up axis is one of the three visible face directions and the point beside the centre is
  // nearer to the camera than the centre of every box on the sight line.
  bool IsVisible();
  bool IsRotating() const { return block; }
  // A closing inner cube hides the rotator at once (zero scale); taps are ignored until it opens.
  void DeactivateInInnerCube();
  // An opening inner cube shows it again, growing back to its creation scale over 0.1 s.
  void ActivateInInnerCube();
  // Level-authoring tool: turns the part a quarter turn at once.
  void CallRotateInEditor();

  // Seconds and Back overshoot of a turn of this rotator.
  float TurnDuration() const;
  float TurnOvershoot() const;

 private:
  void OnMouseDownX();
  void PredictWallColors(engine::GameObject& pivot, engine::Quaternion newRotationCalculated);
  void BlockBack(engine::Quaternion newRotationCalculated);
};
