// The soft shadow under the level: grows in with the assembly, breathes with the float and
// shrinks away when the level leaves.
#pragma once

#include "platform/math/Math.h"
#include "platform/scene/Component.h"
#include "platform/tween/Tween.h"

class ShadowScaleTween : public engine::Component {
 public:
  // The shadow's authored local scale, taken before the first frame.
  engine::Vector3 myscale;

  // Keeps the authored scale and starts all but invisible.
  void Start() override;

  // Grows to the authored scale over 3 s, then breathes endlessly.
  void ScaleIn();
  // Shrinks uniformly to 0.01 over 2.5 s, then deactivates the shadow object.
  void EndAnimation();

 private:
  void Breathe();
  engine::Sequence breathe_;
};
