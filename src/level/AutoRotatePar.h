// Turns its node endlessly about its local y axis at 50 degrees per second, after a start delay.
#pragma once

#include "platform/math/Math.h"
#include "platform/scene/Component.h"

class AutoRotatePar : public engine::Component {
 public:
  enum class EAnimationType { ROTATION = 0, MOVE = 1 };

  // One step: this many degrees over kStepSeconds.
  static constexpr float kStepDegrees = 5;
  static constexpr float kStepSeconds = 0.1f;

  EAnimationType animationType = EAnimationType::ROTATION;  // level data; MOVE has no motion
  bool reverseAnimation = false;                            // level data
  float startDelay = 0;                                     // level data, seconds
  int direction = 1;

  void Start() override;

 private:
  void Loop();
  // Start of the current step: each step turns on from wherever the node stands.
  engine::Quaternion stepStart_;
  float stepFraction_ = 0;
};
