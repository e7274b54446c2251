// One side of the turn probe: its forward axis stands along one face normal of a box, so the
// probe tells, before a turn is animated, where each face will point after it.
#pragma once

#include "platform/math/Math.h"
#include "platform/scene/Component.h"

class RotationTesterSide : public engine::Component {
 public:
  engine::Vector3 lastForwardPosition;
  engine::Vector3 newForwardPosition;

  // Records the forward direction the side has when the probe is made.
  void Awake() override;

  engine::Vector3 GetLastForwardPosition() const { return lastForwardPosition; }
  // Reads the forward direction now, keeps it in newForwardPosition and returns it.
  engine::Vector3 GetForwardPosition();
  void Print() const {}
};
