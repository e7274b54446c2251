// The level's in move, float loop and out move.
#pragma once

#include <vector>

#include "level/LevelAnimator.h"
#include "platform/scene/Component.h"

class ShadowScaleTween;
class PressedCubeSpriteScript;
class ShapeAnimator;

namespace engine {
class Sequence;
}

class FloatingAnimation : public engine::Component {
 public:
  float myY = 0;
  ShadowScaleTween* shadow = nullptr;
  bool isAnimating = false;
  std::vector<PressedCubeSpriteScript*> pressedCubeSprites;
  LevelAnimator::ERotationAxis rotationAxisStart = LevelAnimator::ERotationAxis::X;
  float rotationAmountStart = 50;
  LevelAnimator::ERotationAxis rotationAxisFinish = LevelAnimator::ERotationAxis::X;
  float rotationAmountFinish = 50;
  bool overShootFinish = true;
  std::vector<LevelAnimator*> levelAnimators;
  std::vector<ShapeAnimator*> shapeAnimators;
  float animationTime = 3;
  bool isPaused = false;
  bool disableFloat = false;

  static FloatingAnimation* Get();

  void Awake() override;
  void Start() override;

  bool IsAnimatingLevelInOut() const { return isAnimating; }
  void EndAnimation();
  void Float();
  void ToggleFloatPause();
  bool IsFloatPause() const { return isPaused; }
  void UpdatePressedCubesWallColors();
  void UpdatePressedCubesLastForwardPositions();
  void UpdatePressedCubesWallColorsOnRotation(engine::Vector3 newForwardFromTester,
                                              engine::Vector3 lastForwardFromTester);
  void StartLoopAnimations();
};
