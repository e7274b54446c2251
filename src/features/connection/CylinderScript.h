// The body of a line half. Its positions and scales are kept for level data only: the body
// stays where the level puts it.
#pragma once

#include "platform/math/Math.h"
#include "platform/scene/Component.h"

class CylinderScript : public engine::Component {
 public:
  engine::Vector3 normalPosition;
  engine::Vector3 downPosition;
  engine::Vector3 normalScale;
  engine::Vector3 downScale;

  // Both leave the body as it is.
  void SetNormalPosition() {}
  void SetDownPosition() {}
};
