// Turns a new primary-pointer press into at most one OnClick() per frame, and owns the
// Escape key's menu toggle.
#pragma once

#include "platform/scene/Component.h"

class TouchManager : public engine::Component {
 public:
  // No hit counts as nearer than this.
  static constexpr float kFar = 1000;
  // Length of the ray from a detector's touchable back to the camera.
  static constexpr float kOcclusionRayLength = 200;

  void Update() override;
  // True when the pointer is over an interface widget.
  bool IsPointerOverUIObject();

 private:
  void Pick();
};
