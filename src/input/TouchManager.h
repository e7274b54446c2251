// Turns a new primary-pointer press into at most one OnClick() per frame, and owns the
// Escape key's menu toggle.
#pragma once

#include "level/LevelHistory.h"
#include "platform/scene/Component.h"

class TouchManager : public engine::Component {
 public:
  // No hit counts as nearer than this.
  static constexpr float kFar = 1000;
  // Length of the ray from a detector's touchable back to the camera.
  static constexpr float kOcclusionRayLength = 200;

  void Awake() override;
  void Update() override;
  // True when the pointer is over an interface widget.
  bool IsPointerOverUIObject();

 private:
  void Pick();
  // A recorded tap of a silent replay, handed to the same object the same way.
  void Replay(const LevelHistory::Tap& tap);
};
