// The sphere at the outer end of a line half.
#pragma once

#include "platform/math/Math.h"
#include "platform/scene/Component.h"

class SphereOutScript : public engine::Component {
 public:
  engine::Vector3 normalPosition;
  // A little in from the end, where the half points at the lower face.
  engine::Vector3 downPosition;

  void Awake() override;
  void SetNormalPosition();
  void SetDownPosition();
};
