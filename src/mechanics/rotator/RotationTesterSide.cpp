/*
 * Captures the side's forward axis once in Awake, then afresh whenever GetForwardPosition is
 * called.
 */
#include "mechanics/rotator/RotationTesterSide.h"

#include "platform/scene/Transform.h"

void RotationTesterSide::Awake() { lastForwardPosition = transform().forward(); }

engine::Vector3 RotationTesterSide::GetForwardPosition() {
  newForwardPosition = transform().forward();
  return newForwardPosition;
}
