#include "mechanics/edge/EdgeDetectorNode.h"

#include "core/LayersAndTags.h"
#include "platform/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/scene/GameObject.h"

void EdgeDetectorNode::Awake() { collider = gameObject().GetComponent<engine::BoxCollider>(); }

void EdgeDetectorNode::Start() {
  edgeLayer = engine::LayerMask::Of({LayersAndTags::Layer::EDGE_DETECTOR_NODE});
  CheckIsFree();
}

void EdgeDetectorNode::CheckIsFree() {
  // A node without its collider is a level-data slip: nothing can overlap it.
  if (collider == nullptr) {
    isFree = true;
    return;
  }
  // The collider's size taken as half-extents: the query box is twice the node.
  for (engine::BoxCollider* other : engine().physics().OverlapBox(transform().position(), collider->size(),
                                                                   transform().rotation(), edgeLayer)) {
    const engine::GameObject& o = other->gameObject();
    if (&o != &gameObject() && o.CompareTag(LayersAndTags::Tag::EDGE_DETECTOR_NODE)) {
      isFree = false;
      return;
    }
  }
  isFree = true;
}
