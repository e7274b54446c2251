// The trigger volume over a piece: a box that comes to lie on the piece covers it.
#pragma once

#include "platform/scene/Component.h"

class ConnectionLine;

class ConnectionLineVisibilityCheck : public engine::Component {
 public:
  ConnectionLine* connectionLineParent = nullptr;  // the piece on the parent object

  void Awake() override;
  // Each box entering or leaving counts by itself: the first of two boxes to leave uncovers.
  void OnTriggerEnter(engine::BoxCollider& other) override;
  void OnTriggerExit(engine::BoxCollider& other) override;
  // Hands a tap on the volume to the piece and its button; no input path calls it.
  void OnMouseDownZ();
};
