// Carries one assembly in and out of the level with its own axis, amount, delays and places.
#pragma once

#include "platform/math/Math.h"
#include "platform/scene/Component.h"

class ShadowScaleTween;

class LevelAnimator : public engine::Component {
 public:
  enum class ERotationAxis { X = 0, Y = 1, Z = 2 };

  engine::Transform* originalParent = nullptr;
  bool overrideAnimation = false;
  bool overrideStartingPosition = false;
  ERotationAxis rotationAxisStartOverride = ERotationAxis::X;
  float rotationAmountStartOverride = 50;
  ERotationAxis rotationAxisFinishOverride = ERotationAxis::X;
  float rotationAmountFinishOverride = 50;
  bool overShootFinishOverride = true;
  bool overShootStartOverride = false;
  float startDelay = 0;
  float finishDelay = 0;
  engine::Vector3 startingPosition;
  engine::Vector3 finishPosition;
  engine::Vector3 targetPosition;
  engine::Vector3 rotationVectorStart;
  float myY = 0;
  bool isAnimating = false;
  ShadowScaleTween* shadow = nullptr;
  engine::Transform* objectsToAnimate = nullptr;
  float animationTime = 3;

  void Awake() override;

  void AnimateLevelStart(ERotationAxis rotationAxisStart, float rotationAmountStart, float animationTimeIn, bool isLast);
  void AnimateLevelFinish(ERotationAxis rotationAxisFinish, float rotationAmountFinish, bool overShoot, bool isFirst);
};
