/*
 * Moves a level in, lets it hover and moves it out again. Awake collects the parts, then Start
 * either tweens this node itself or hands the move to the level animators found below it. Both
 * ways end in Float, which clears isAnimating and so opens the level to taps. EndAnimation sets
 * the flag again and starts the out move, whose end asks the SolutionManager for the next level.
 * The collected sprites and animators are held by weak handles, so each loop checks them before
 * use.
 */
#include "level/FloatingAnimation.h"

#include <cstddef>

#include "features/connection/FeatureConnectionsLineManager.h"
#include "input/PressedCubeSpriteScript.h"
#include "level/Camera_Manager.h"
#include "level/ShadowScaleTween.h"
#include "level/SolutionManager.h"
#include "mechanics/shapeanimator/ShapeAnimator.h"
#include "platform/Engine.h"
#include "platform/tween/TweenManager.h"

namespace {

using engine::Vector3;

// The simple in move: from 9 units above, turned -50 degrees about the local z axis.
constexpr float kInRise = 9;
constexpr float kInTurn = 50;
constexpr float kInDelay = 0.2f;
constexpr float kInSeconds = 3;
// The float: 0.15 units up over 5 s and back over 5 s, endlessly.
constexpr float kFloatHeight = 0.15f;
constexpr float kFloatHalfSeconds = 5;
// The simple out move.
constexpr float kOutTurn = -250;
constexpr float kOutRise = 7;
constexpr float kOutSeconds = 2;

}  // namespace

FloatingAnimation* FloatingAnimation::Get() { return engine::Engine::Current().Singleton<FloatingAnimation>(); }

void FloatingAnimation::Awake() {
  engine::Engine& e = engine();
  pressedCubeSprites.clear();
  for (PressedCubeSpriteScript* s : e.FindObjectsOfType<PressedCubeSpriteScript>())
    pressedCubeSprites.push_back(engine::HandleOf(s));
  shapeAnimators.clear();
  for (ShapeAnimator* a : e.FindObjectsOfType<ShapeAnimator>()) shapeAnimators.push_back(engine::HandleOf(a));
  shadow = e.FindObjectOfType<ShadowScaleTween>();
  e.tweens().ResetDefaults();
  levelAnimators.clear();
  for (LevelAnimator* a : gameObject().GetComponentsInChildren<LevelAnimator>()) levelAnimators.push_back(engine::HandleOf(a));
}

void FloatingAnimation::Start() {
  if (levelAnimators.empty()) {
    InMoveSimple();
    return;
  }
  isAnimating = true;
  // The last flag goes by place in the list, not by startDelay: with three animators, index 2 gets
  // it and does the shared work on arrival.
  for (size_t i = 0; i < levelAnimators.size(); ++i)
    if (LevelAnimator* a = levelAnimators[i].get())
      a->AnimateLevelStart(rotationAxisStart, rotationAmountStart, animationTime, i + 1 == levelAnimators.size());
}

ShadowScaleTween* FloatingAnimation::FindShadow() {
  // Searched again before each use: shadow is a plain pointer and would dangle if its object had
  // been destroyed since Awake.
  shadow = engine().FindObjectOfType<ShadowScaleTween>();
  return shadow;
}

void FloatingAnimation::InMoveSimple() {
  engine::Transform& t = transform();
  // Taken before the node is lifted, since this height is the target of the move. A node at y 1
  // jumps to 10 and comes back to 1, while the turn of +50 cancels the -50 applied here.
  myY = t.position().y;
  t.Rotate({0, 0, -kInTurn});
  Vector3 p = t.position();
  t.SetPosition({p.x, p.y + kInRise, p.z});
  After(kInDelay, [this] {
    isAnimating = true;
    if (ShadowScaleTween* s = FindShadow()) s->ScaleIn();
    engine::TweenManager& tweens = engine().tweens();
    tweens.Sequence(gameObject())
        .Append(tweens.MoveLocalY(transform(), myY, kInSeconds))
        .Join(tweens.Turn(transform(), {0, 0, kInTurn}, kInSeconds))
        .OnComplete([this] { InMoveSimpleDone(); });
  });
}

// Levels with animators don't pass through here: LevelAnimator::InMoveDone makes the same calls
// except RecalculateParsPosition. A refresh meant for both in moves has to be added in both
// places.
void FloatingAnimation::InMoveSimpleDone() {
  Float();
  UpdatePressedCubesWallColors();
  SolutionManager* solution = SolutionManager::Get();
  if (solution) solution->UpdateGuziksVisibility();
  if (solution) solution->UpdateRotatorBeams();
  StartLoopAnimations();
  if (solution) solution->RecalculateParsPosition();
  if (solution) solution->TryDetachInnerCubesFromParent();
  if (FeatureConnectionsLineManager* lines = FeatureConnectionsLineManager::Get()) lines->UpdateConnectionLinesVisibility();
}

void FloatingAnimation::Float() {
  if (!disableFloat) {
    engine::Transform& t = transform();
    // Read anew as the resting height. Both moves aim at absolute heights, for example 1.15 and
    // then 1, so a loop ends where it began and the node doesn't drift.
    myY = t.position().y;
    engine::TweenManager& tweens = engine().tweens();
    floatSequenceTween = tweens.Sequence(gameObject());
    floatSequenceTween.Append(tweens.MoveY(t, myY + kFloatHeight, kFloatHalfSeconds))
        .Append(tweens.MoveY(t, myY, kFloatHalfSeconds))
        .SetLoops(-1);
  }
  // Outside the condition, so that a level with disableFloat also starts to accept taps.
  isAnimating = false;
}

void FloatingAnimation::ToggleFloatPause() {
  isPaused = !isPaused;
  if (isPaused)
    floatSequenceTween.Pause();
  else
    floatSequenceTween.Play();
}

void FloatingAnimation::EndAnimation() {
  // This is a flip, not a set: it stops the float only if the float is running on entry. The out
  // move needs it stopped, as both would write the node's height.
  ToggleFloatPause();
  isAnimating = true;

  if (!levelAnimators.empty()) {
    // The animator that leaves last (largest finish delay, the first among equals) loads the
    // next level when its move ends.
    size_t first = 0;
    // The strict comparison keeps the first among equals: delays 0, 1.5, 1.5 choose index 1, and
    // all zero leaves index 0.
    float latest = 0;
    for (size_t i = 0; i < levelAnimators.size(); ++i) {
      LevelAnimator* a = levelAnimators[i].get();
      if (a && a->finishDelay > latest) {
        latest = a->finishDelay;
        first = i;
      }
    }
    for (size_t i = 0; i < levelAnimators.size(); ++i)
      if (LevelAnimator* a = levelAnimators[i].get())
        a->AnimateLevelFinish(rotationAxisFinish, rotationAmountFinish, overShootFinish, i == first);
    return;
  }

  ShadowScaleTween* s = FindShadow();
  engine::Transform* target = &transform();
  // In a portal level the assembly of the shown world leaves, not the whole node; without a
  // current assembly root the node itself is used.
  if (Camera_Manager* cameras = Camera_Manager::Get(); cameras && cameras->IsPortalLevel())
    if (engine::Transform* par = cameras->GetCurrentPar()) target = par;
  if (s) s->EndAnimation();
  engine::TweenManager& tweens = engine().tweens();
  tweens.Turn(*target, {0, 0, kOutTurn}, kOutSeconds);
  // Turn and move are separate tweens of 2 seconds each; the next level hangs on the end of the
  // move alone.
  tweens.MoveLocalY(*target, transform().position().y + kOutRise, kOutSeconds).OnComplete([] {
    if (SolutionManager* solution = SolutionManager::Get()) solution->NextLevel();
  });
}

void FloatingAnimation::UpdatePressedCubesWallColors() {
  for (auto& s : pressedCubeSprites)
    if (PressedCubeSpriteScript* sprite = s.get()) sprite->UpdateWallColor();
}

void FloatingAnimation::UpdatePressedCubesLastForwardPositions() {
  for (auto& s : pressedCubeSprites)
    if (PressedCubeSpriteScript* sprite = s.get()) sprite->UpdateLastForwardPosition();
}

void FloatingAnimation::UpdatePressedCubesWallColorsOnRotation(Vector3 newForwardFromTester,
                                                               Vector3 lastForwardFromTester) {
  for (auto& s : pressedCubeSprites)
    if (PressedCubeSpriteScript* sprite = s.get())
      sprite->UpdateWallColorOnRotation(newForwardFromTester, lastForwardFromTester);
}

void FloatingAnimation::StartLoopAnimations() {
  for (auto& a : shapeAnimators)
    if (ShapeAnimator* animator = a.get()) animator->StartLoop();
}
