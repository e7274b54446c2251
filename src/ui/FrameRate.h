// Caps the window at 60 frames per second.
#pragma once

#include "platform/scene/Component.h"

class FrameRate : public engine::Component {
 public:
  static constexpr int kTargetFrameRate = 60;
  void Start() override;
};
