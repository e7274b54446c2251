// Turns its node about the world y axis at a fixed speed, every frame.
#pragma once

#include "platform/scene/Component.h"

class SimpleRotator : public engine::Component {
 public:
  float speed = 10;  // level data, degrees per second of game time

  void Update() override;
};
