// Marks the root of an assembly (a par) and remembers where the level put it.
#pragma once

#include "platform/math/Math.h"
#include "platform/scene/Component.h"

class ParScript : public engine::Component {
 public:
  // Taken when the component is created: the world and local position the level file gave.
  engine::Vector3 originalPosition;
  engine::Vector3 originalLocalPosition;

  void Awake() override;

  // Puts the root back at its authored local position (after it was carried or re-parented).
  void RoundPosition();
};
