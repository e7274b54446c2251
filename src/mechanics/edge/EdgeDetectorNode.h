// A probe on one edge of a box: free while no other edge node overlaps it, taken where another
// box meets that edge. Arrow paths bend at free nodes and climb walls at taken ones.
#pragma once

#include "platform/physics/LayerMask.h"
#include "platform/scene/Component.h"

namespace engine {
class BoxCollider;
}

class EdgeDetectorNode : public engine::Component {
 public:
  engine::BoxCollider* collider = nullptr;  // the node's own collider
  // No other edge node overlaps this one; recomputed before the first frame and on every update.
  bool isFree = true;
  engine::LayerMask edgeLayer;

  void Awake() override;
  void Start() override;

  // Asks the physics for every edge-layer collider in a box twice the collider's size around
  // the node; any other edge node there takes it.
  void CheckIsFree();
  bool IsFree() const { return isFree; }
};
