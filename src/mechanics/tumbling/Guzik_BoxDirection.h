// A turn button: every tumbling cube turns a quarter on the spot, to the left or the right.
// Presses are refused while any cube still moves, so all cubes start and end their moves
// together.
#pragma once

#include <vector>

#include "input/ITouchable.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

class TumblingCube;

class Guzik_BoxDirection : public engine::Component, public ITouchable {
 public:
  std::vector<engine::Handle<TumblingCube>> tumblingCubes;
  bool left = false;  // level data: turn left (-90 degrees) instead of right
  engine::Handle<TouchDetector> touchDetector;

  // Collects the cubes of the scene.
  void Awake() override;
  // Makes the touch detector.
  void Start() override;

  // ITouchable
  void OnClick() override;
  engine::Transform& GetTransform() override;
  void SetTouchDetector(TouchDetector* touchDetectorIn) override;

  bool AreTumbling() const;
};
