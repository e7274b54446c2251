// The target through which arrow paths find an arrow button: a collider on a child of the button.
// A hidden arrow (inside a closed inner cube) switches it off, so rays pass.
#pragma once

#include "platform/scene/Component.h"

namespace engine {
class BoxCollider;
}
class GuzikArrow;

class EdgeDetectorRaycastPoint : public engine::Component {
 public:
  GuzikArrow* guzik = nullptr;                 // the arrow button above this point
  engine::BoxCollider* boxCollider = nullptr;  // the point's own collider

  void Awake() override;

  // true: rays hit the point; false: they pass.
  void ChangeBoxColliderState(bool state);
};
