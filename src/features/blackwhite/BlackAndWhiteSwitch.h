// The black-and-white switch: a touchable that turns half a turn about its up axis when tapped
// and turns every box of the level to the other colour, with the rules' asked colour.
#pragma once

#include <vector>

#include "input/ITouchable.h"
#include "platform/math/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine
class BoxScript;

class BlackAndWhiteSwitch : public engine::Component, public ITouchable {
 public:
  static constexpr float kTurnSeconds = 0.2f;

  engine::Handle<engine::Transform> rotateTrans;  // level data; read by nothing
  engine::Handle<engine::Transform> originalParent;
  engine::Handle<engine::Transform> originalRotateTransParent;
  engine::Handle<engine::GameObject> newParent;
  engine::Vector3 originalScale{1, 1, 1};
  bool isHiddenInInnerCube = false;
  bool is180 = false;  // level data; read by nothing
  float rotationAngle = 90;
  // Boxes live exactly as long as the level, so plain pointers.
  std::vector<BoxScript*> boxes;
  bool block = false;
  engine::Handle<TouchDetector> touchDetector;

  // Remembers the scale, makes the touch detector and collects the boxes.
  void Awake() override;

  // ITouchable
  void OnClick() override;
  engine::Transform& GetTransform() override;
  void SetTouchDetector(TouchDetector* touchDetectorIn) override;
  bool IsInSight() override;

  // The half turn and the colour switch.
  void OnMouseDownX();
  void UnBlock() { block = false; }
  void DeactivateInInnerCube();
  void ActivateInInnerCube();
};
