/*
 * Gathers the scene's ends and pieces once in Start and drives them in passes over those two
 * lists, so anything created later is not picked up here.
 */
#include "features/connection/FeatureConnectionsLineManager.h"

#include "features/connection/ConnectionLine.h"
#include "features/connection/ConnectionLineNode.h"
#include "platform/Engine.h"

FeatureConnectionsLineManager* FeatureConnectionsLineManager::Get() {
  return engine::Engine::Current().Singleton<FeatureConnectionsLineManager>();
}

void FeatureConnectionsLineManager::Start() {
  nodes = engine().FindObjectsOfType<ConnectionLineNode>();
  connectionLines = engine().FindObjectsOfType<ConnectionLine>();
}

void FeatureConnectionsLineManager::UpdateNodeConnections() {
  // Two separate loops, so that no piece runs its test before every end has been re-joined. The
  // was-checked marks are not cleared here; ResetWasChecked does that.
  for (ConnectionLineNode* node : nodes) node->CheckIsConnected();
  for (ConnectionLine* line : connectionLines) line->CheckLinesClosed();
}

void FeatureConnectionsLineManager::ResetWasChecked() {
  for (ConnectionLineNode* node : nodes) node->SetWasChecked(false);
  for (ConnectionLine* line : connectionLines) line->SetWasChecked(false);
}

void FeatureConnectionsLineManager::UpdateConnectionLinesVisibility() {
  // The pieces keep their own visibility through their trigger volumes; there is nothing to set.
  for (ConnectionLine* line : connectionLines) (void)line;
}
