// The enlarged, invisible touch target of a touchable ("Prefabs/TouchDetector"): it catches taps
// that miss a small touchable and hands them on.
#pragma once

#include "platform/math/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace engine {
class BoxCollider;
}
class ITouchable;

class TouchDetector : public engine::Component {
 public:
  // The touchable served; weak, since the detector becomes its sibling and may outlive it.
  engine::Handle<ITouchable> guzik;
  // Its own collider (on this object), switched by Enable and Disable.
  engine::BoxCollider* collider = nullptr;
  engine::Vector3 originalScale{1, 1, 1};  // level data; read by nothing

  // Finds the touchable on this object or above and registers with it.
  void Awake() override;
  // Moves to the touchable's centre, then becomes its sibling (keeping its world placement).
  void Start() override;

  void OnClickExternalCall();
  // The collider off: ray casts no longer see the detector.
  void Disable();
  void Enable();
  // The touchable, or null once it is gone.
  ITouchable* GetGuzik() const { return guzik.get(); }
};
