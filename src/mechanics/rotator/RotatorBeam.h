// The visible rod that hangs from a rotator straight down into the assembly. Its length (local Y
// scale) ends at the nearest box below the rotator's own, and the group of that box is what the
// rotator turns. The solution manager re-measures every beam after anything moved.
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

class Rotator;

class RotatorBeam : public engine::Component {
 public:
  static constexpr float kRayLength = 1000;
  // The length when nothing lies below.
  static constexpr float kNothingBelow = 2000;
  static constexpr float kLengthSlack = 0.01f;
  static constexpr float kGrowSeconds = 0.3f;
  static constexpr float kPulseThinning = 0.1f;
  static constexpr float kPulseHalfSeconds = 0.15f;

  engine::Handle<Rotator> rotatorParent;
  // While true the beam re-measures itself every frame (a slide is moving the assembly).
  bool isUdpateMovingBeam = false;
  float originalScaleXY = 0;

  // Finds the rotator on the parent and the resting thickness.
  void Start() override;
  void Update() override;

  // Only for the beam of the rotator that is turning: detach under the rotator's parent, so the
  // press squash leaves the rod alone, and pulse its thickness.
  void SetNewParent();
  // Back under the rotator, keeping the world placement.
  void RevertParent();
  // Re-attach, measure (which re-targets the rotator) and grow to the new length over 0.3 s.
  void UpdateBeam();
  // Measure and set the length at once.
  void UpdateBeamInUpdate();
  // The distance to the nearest box below, other than the rotator's own; hands that box's group
  // to the rotator. kNothingBelow when there is none.
  float FindClosestBoxDistance();
};
