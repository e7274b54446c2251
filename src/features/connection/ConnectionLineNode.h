// One end of a connection-line piece: it joins the end of another piece that it overlaps.
#pragma once

#include "platform/physics/LayerMask.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace engine {
class BoxCollider;
}
class ConnectionLine;

class ConnectionLineNode : public engine::Component {
 public:
  engine::BoxCollider* collider = nullptr;  // on this object
  bool isTerminator = true;                 // level data; nothing reads it
  engine::LayerMask connectionNodeLayer;
  // The end this one is joined to; another piece's, so it may go away.
  engine::Handle<ConnectionLineNode> connectedNode;
  // The piece three levels up (parent of the parent's parent).
  ConnectionLine* connectionLineParent = nullptr;
  bool isVisible = true;
  bool wasChecked = false;

  void Awake() override;
  // Resolves the piece and the layer mask, then looks for a partner (locking the piece without one).
  void Start() override;

  // Looks again for a visible end that overlaps this one; locks the piece when none is found.
  void CheckIsConnected();
  // Visible and joined.
  bool IsConnected() const { return isVisible && connectedNode.get() != nullptr; }
  bool IsVisible() const { return isVisible; }
  // Hidden ends lose their partner at once.
  void SetVisibility(bool state);
  ConnectionLineNode* GetConnectedNode() const { return connectedNode.get(); }
  ConnectionLine* GetConnectionLineParent() const { return connectionLineParent; }
  bool WasChecked() const { return wasChecked; }
  void SetWasChecked(bool state) { wasChecked = state; }
};
