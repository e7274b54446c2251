// Carries one assembly in and out of the level with its own axis, amount, delays and places.
//
// The animator sits as a child of the assembly node it moves, with a LevelAnimatorStartingPosition
// and a LevelAnimatorFinishPosition node among its descendants. During a move it becomes a root
// and carries the assembly as its child; afterwards everything goes back where it was.
#pragma once

#include "platform/math/Math.h"
#include "platform/scene/Component.h"

class ShadowScaleTween;

class LevelAnimator : public engine::Component {
 public:
  enum class ERotationAxis { X = 0, Y = 1, Z = 2 };

  engine::Transform* originalParent = nullptr;
  bool overrideAnimation = false;                                  // level data
  bool overrideStartingPosition = false;                           // level data
  ERotationAxis rotationAxisStartOverride = ERotationAxis::X;      // level data
  float rotationAmountStartOverride = 50;                          // level data
  ERotationAxis rotationAxisFinishOverride = ERotationAxis::X;     // level data
  float rotationAmountFinishOverride = 50;                         // level data
  bool overShootFinishOverride = true;                             // level data
  bool overShootStartOverride = false;                             // level data
  float startDelay = 0;                                            // level data
  float finishDelay = 0;                                           // level data
  engine::Vector3 startingPosition;
  engine::Vector3 finishPosition;
  engine::Vector3 targetPosition;
  engine::Vector3 rotationVectorStart;
  float myY = 0;
  bool isAnimating = false;
  ShadowScaleTween* shadow = nullptr;
  engine::Transform* objectsToAnimate = nullptr;
  float animationTime = 3;

  // Reads the world positions of the start and finish markers.
  void Awake() override;

  // Takes the assembly up to its start place and brings it in; the last animator of the level
  // (isLast) starts the float and the refreshes when it arrives.
  void AnimateLevelStart(ERotationAxis rotationAxisStart, float rotationAmountStart, float animationTimeIn, bool isLast);
  // Turns the assembly away and moves it out; the first animator (isFirst) shrinks the shadow
  // and loads the next level when its move ends.
  void AnimateLevelFinish(ERotationAxis rotationAxisFinish, float rotationAmountFinish, bool overShoot, bool isFirst);

 private:
  void TakeAssembly();
  void PutAssemblyBack();
  void InMoveDone(bool isLast);
};
