// The level's in move, float loop and out move.
//
// The component animates the node it sits on: in the level files that is the object
// "FloatingAnimation" of the level base, which holds the level's assemblies as children.
// With level animators among its descendants, they carry the assemblies in and out instead.
#pragma once

#include <vector>

#include "level/LevelAnimator.h"
#include "platform/math/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/tween/Tween.h"

class ShadowScaleTween;
class PressedCubeSpriteScript;
class ShapeAnimator;

class FloatingAnimation : public engine::Component {
 public:
  float myY = 0;
  ShadowScaleTween* shadow = nullptr;
  bool isAnimating = false;
  engine::Sequence floatSequenceTween;
  // Weak: the buttons are other objects of the scene.
  std::vector<engine::Handle<PressedCubeSpriteScript>> pressedCubeSprites;
  LevelAnimator::ERotationAxis rotationAxisStart = LevelAnimator::ERotationAxis::X;  // level data
  float rotationAmountStart = 50;                                                    // level data
  LevelAnimator::ERotationAxis rotationAxisFinish = LevelAnimator::ERotationAxis::X; // level data
  float rotationAmountFinish = 50;                                                   // level data
  bool overShootFinish = true;                                                       // level data
  std::vector<engine::Handle<LevelAnimator>> levelAnimators;
  std::vector<engine::Handle<ShapeAnimator>> shapeAnimators;
  float animationTime = 3;  // level data
  bool isPaused = false;
  bool disableFloat = false;  // level data

  // The scene's level animation, or null in a scene without one.
  static FloatingAnimation* Get();

  // Collects the pressed sprites, the shadow and the level animators; resets the tween defaults.
  void Awake() override;
  // Starts the in move: of this node (no level animators) or of every level animator.
  void Start() override;

  // The level is coming in or going out: taps are refused.
  bool IsAnimatingLevelInOut() const { return isAnimating; }
  // The out move; the next level loads at its end.
  void EndAnimation();
  // Starts the float loop (unless disableFloat) and accepts taps from now on.
  void Float();
  // Flips isPaused and pauses or resumes the float loop.
  void ToggleFloatPause();
  bool IsFloatPause() const { return isPaused; }
  void UpdatePressedCubesWallColors();
  void UpdatePressedCubesLastForwardPositions();
  void UpdatePressedCubesWallColorsOnRotation(engine::Vector3 newForwardFromTester,
                                              engine::Vector3 lastForwardFromTester);
  void StartLoopAnimations();

 private:
  ShadowScaleTween* FindShadow();
  void InMoveSimple();
  void InMoveSimpleDone();
};
