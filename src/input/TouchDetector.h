// The enlarged, invisible touch target of a touchable ("Prefabs/TouchDetector").
#pragma once

#include "platform/math/Math.h"
#include "platform/scene/Component.h"

namespace engine {
class BoxCollider;
}
class ITouchable;

class TouchDetector : public engine::Component {
 public:
  ITouchable* guzik = nullptr;
  engine::BoxCollider* collider = nullptr;
  engine::Vector3 originalScale{1, 1, 1};  // level data; read by nothing

  void Awake() override;
  void Start() override;

  void OnClickExternalCall();
  void Disable();
  void Enable();
  ITouchable* GetGuzik() { return guzik; }
};
