/*
 * Finds the end that this one touches by an overlap search and keeps it as the partner that the
 * piece's walks follow. Each end stores its own link and writes nothing on the other, so both have
 * to search before the join is known from both sides. An end left without a partner locks its
 * piece.
 */
#include "features/connection/ConnectionLineNode.h"

#include "core/LayersAndTags.h"
#include "features/connection/ConnectionLine.h"
#include "platform/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"

namespace {

// The piece sits three levels above its ends: piece / halves / half / end.
ConnectionLine* PieceThreeLevelsUp(engine::Transform& t) {
  engine::Transform* p = t.parent();
  if (p) p = p->parent();
  if (p) p = p->parent();
  return p ? p->gameObject().GetComponent<ConnectionLine>() : nullptr;
}

}  // namespace

void ConnectionLineNode::Awake() { collider = gameObject().GetComponent<engine::BoxCollider>(); }

void ConnectionLineNode::Start() {
  connectionLineParent = PieceThreeLevelsUp(transform());
  connectionNodeLayer = engine::LayerMask::Of({LayersAndTags::Layer::CONNECTION_LINE_NODE});
  CheckIsConnected();
}

void ConnectionLineNode::CheckIsConnected() {
  // A hidden end has already lost its partner in SetVisibility, so there is nothing to search or
  // clear.
  if (!isVisible) return;
  // Dropped first, so that a partner which has turned away does not survive a search without hits.
  connectedNode.reset();
  // Half-extents of the collider's full size: the search box is twice the end's collider.
  engine::Vector3 halfExtents = collider ? collider->size() : engine::Vector3::Zero();
  engine::Transform& t = transform();
  for (engine::BoxCollider* hit : engine().physics().OverlapBox(t.position(), halfExtents, t.rotation(), connectionNodeLayer)) {
    engine::GameObject& other = hit->gameObject();
    if (!other.CompareTag(LayersAndTags::Tag::CONNECTION_LINE_NODE) || &other == &gameObject()) continue;
    ConnectionLineNode* node = other.GetComponent<ConnectionLineNode>();
    connectedNode = engine::HandleOf(node);
    if (node && node->IsVisible()) break;
    // A hidden candidate is let go and the next hit tried; the first visible end wins.
    connectedNode.reset();
  }
  if (!IsConnected() && connectionLineParent) connectionLineParent->LockGuzik();
}

void ConnectionLineNode::SetVisibility(bool state) {
  isVisible = state;
  if (!state) connectedNode.reset();
}
