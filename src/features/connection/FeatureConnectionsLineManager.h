// The level's connection lines: every piece and end, and the update pass that re-joins the ends
// and lets each piece test its network. It does no work of its own in a frame.
#pragma once

#include <vector>

#include "platform/scene/Component.h"

class ConnectionLine;
class ConnectionLineNode;

class FeatureConnectionsLineManager : public engine::Component {
 public:
  // Result flag of the closed-network test in progress; level data, expected true at start.
  bool checkedConnectionState = true;
  // Every end and every piece of the scene, collected once before the first frame.
  std::vector<ConnectionLineNode*> nodes;
  std::vector<ConnectionLine*> connectionLines;

  // The manager of the loaded scene, or nullptr when the level has no lines.
  static FeatureConnectionsLineManager* Get();

  void Start() override;

  // Re-joins every end, then runs every piece's closed-network test, both in array order.
  void UpdateNodeConnections();
  void ResetWasChecked();
  // Runs when the level has come in: it visits every piece and, by design, changes nothing.
  void UpdateConnectionLinesVisibility();
  bool GetCheckedConnectionState() const { return checkedConnectionState; }
  void SetCheckedConnectionState(bool state) { checkedConnectionState = state; }
};
