// Turns a new primary-pointer press into at most one OnClick() per frame, and owns the
// Escape key's menu toggle. The keyboard's focus taps through the same path (TapAt).
#pragma once

#include "level/LevelHistory.h"
#include "platform/math/Math.h"
#include "platform/scene/Component.h"

namespace engine {
class Camera;
class GameObject;
}  // namespace engine
class ITouchable;
class TouchDetector;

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

  // A press of the primary pointer at the pixel, from the widget test on: what a player's press
  // there does, and what Enter on the keyboard's focus does.
  void TapAt(engine::Vector2 pixel);
  // The touchable a press at the pixel would hand the tap to, without tapping: null when it would
  // land on a widget, miss, or be dropped as hidden behind something.
  ITouchable* WouldReach(engine::Vector2 pixel);

 private:
  // What the ray through the pixel chooses: a touchable hit directly, else the detector whose
  // touchable is nearest on screen; `occluder` is what hides that detector's touchable, if anything.
  struct Choice {
    ITouchable* touchable = nullptr;
    TouchDetector* detector = nullptr;
    engine::GameObject* occluder = nullptr;
  };
  Choice Choose(engine::Camera& cam, engine::Vector2 pixel);
  void Pick(engine::Vector2 pixel);
  // A recorded tap of a silent replay, handed to the same object the same way.
  void Replay(const LevelHistory::Tap& tap);
};
