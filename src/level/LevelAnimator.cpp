/*
 * Moves one assembly by reversing the hierarchy: the animator, normally a child of the assembly,
 * becomes its parent for the length of a move, so that tweening the animator's own node carries
 * everything. FloatingAnimation calls AnimateLevelStart and AnimateLevelFinish on each animator
 * and flags one of them to do the work shared by the level. The in move ends in InMoveDone, which
 * restores the hierarchy before anything else reads it. The out move leaves it reversed.
 */
#include "level/LevelAnimator.h"

#include "features/connection/FeatureConnectionsLineManager.h"
#include "level/Camera_Manager.h"
#include "level/FloatingAnimation.h"
#include "level/LevelAnimatorFinishPosition.h"
#include "level/LevelAnimatorStartingPosition.h"
#include "level/ParScript.h"
#include "level/ShadowScaleTween.h"
#include "level/SolutionManager.h"
#include "platform/Engine.h"
#include "platform/tween/TweenManager.h"

namespace {

using engine::Vector3;

constexpr float kInRise = 9;
constexpr float kInDelay = 0.2f;
constexpr float kOutRise = 10;
constexpr float kOvershoot = 0.6f;

// Y with 90 gives {0, 90, 0}. X leaves the switch and shares the final return.
Vector3 AxisTurn(LevelAnimator::ERotationAxis axis, float amount) {
  switch (axis) {
    case LevelAnimator::ERotationAxis::Y:
      return {0, amount, 0};
    case LevelAnimator::ERotationAxis::Z:
      return {0, 0, amount};
    case LevelAnimator::ERotationAxis::X:
      break;
  }
  return {amount, 0, 0};
}

}  // namespace

// Read before any move: the markers are descendants of the animator and travel with it, so their
// positions would no longer be the places meant.
void LevelAnimator::Awake() {
  if (auto* start = gameObject().GetComponentInChildren<LevelAnimatorStartingPosition>())
    startingPosition = start->transform().position();
  if (auto* finish = gameObject().GetComponentInChildren<LevelAnimatorFinishPosition>())
    finishPosition = finish->transform().position();
}

// --- Carrying an assembly ---

void LevelAnimator::TakeAssembly() {
  // With Level > Assembly > Animator, this notes Assembly as the load and Level as originalParent,
  // then turns the branch into Animator > Assembly at the root.
  engine::Transform& self = transform();
  engine::Transform* parent = self.parent();
  objectsToAnimate = parent;
  // In a portal level the load is the assembly above the first animator of the shown world, which
  // need not be this animator's own parent.
  if (Camera_Manager* cameras = Camera_Manager::Get(); cameras && cameras->IsPortalLevel()) {
    if (engine::Transform* par = cameras->GetCurrentPar())
      if (auto* first = par->gameObject().GetComponentInChildren<LevelAnimator>())
        if (engine::Transform* carried = first->transform().parent()) objectsToAnimate = carried;
  }
  originalParent = parent && parent->parent() ? parent->parent() : parent;
  if (!objectsToAnimate) return;
  // An assembly that is a root itself has no parent to go back to but the root.
  if (originalParent && originalParent->IsChildOf(*objectsToAnimate)) originalParent = nullptr;
  // The animator has to leave first. It hangs below the assembly, and hanging the assembly below
  // it in that state would close a circle.
  self.SetParent(nullptr);
  objectsToAnimate->SetParent(&self);
}

void LevelAnimator::PutAssemblyBack() {
  if (!objectsToAnimate) return;
  // The same rule in reverse: the assembly leaves the animator before the animator is hung below
  // it. A null originalParent keeps the assembly at the root.
  objectsToAnimate->SetParent(nullptr);
  objectsToAnimate->SetParent(originalParent);
  transform().SetParent(objectsToAnimate);
}

// --- In move ---

void LevelAnimator::AnimateLevelStart(ERotationAxis rotationAxisStart, float rotationAmountStart, float animationTimeIn,
                                      bool isLast) {
  animationTime = animationTimeIn;
  if (overrideAnimation) {
    rotationAxisStart = rotationAxisStartOverride;
    rotationAmountStart = rotationAmountStartOverride;
  }
  engine::Transform& t = transform();
  // Both targets are noted before the node is moved to its start place; they are where the move
  // ends.
  myY = t.position().y;
  targetPosition = t.position();
  rotationVectorStart = AxisTurn(rotationAxisStart, rotationAmountStart);
  TakeAssembly();
  // The node is turned back by the amount that the tween later adds, so it arrives in its authored
  // orientation. With startDelay 1 this happens at 1 s, and the move, created after kInDelay,
  // begins at about 1.2 s.
  After(startDelay, [this] { transform().Rotate(-rotationVectorStart); });
  if (overrideStartingPosition) {
    t.SetPosition(startingPosition);
  } else {
    Vector3 p = t.position();
    t.SetPosition({p.x, p.y + kInRise, p.z});
  }
  After(kInDelay, [this, isLast] {
    isAnimating = true;
    shadow = engine().FindObjectOfType<ShadowScaleTween>();
    if (shadow) shadow->ScaleIn();
    engine::TweenManager& tweens = engine().tweens();
    engine::Transform& self = transform();
    // TakeAssembly made the animator a root, so its local y equals its world y and myY, a world
    // height, is a valid target for MoveLocalY.
    engine::Tween move = overrideStartingPosition ? tweens.Move(self, targetPosition, animationTime)
                                                  : tweens.MoveLocalY(self, myY, animationTime);
    if (overShootStartOverride) move.SetEase(engine::Ease::InOutBack, kOvershoot);
    tweens.Sequence(gameObject())
        .Append(move)
        .Join(tweens.Turn(self, rotationVectorStart, animationTime))
        .SetDelay(startDelay)
        .OnComplete([this, isLast] { InMoveDone(isLast); });
  });
}

void LevelAnimator::InMoveDone(bool isLast) {
  // Must come first: only after it is the animator's parent the assembly again, which the lookup
  // of ParScript relies on.
  PutAssemblyBack();
  if (engine::Transform* assembly = transform().parent())
    if (auto* par = assembly->gameObject().GetComponent<ParScript>()) par->RoundPosition();
  // Each animator restores its own assembly, but the float and the refreshes concern the whole
  // level and run once.
  if (!isLast) return;
  FloatingAnimation* floating = FloatingAnimation::Get();
  SolutionManager* solution = SolutionManager::Get();
  if (floating) floating->Float();
  if (floating) floating->UpdatePressedCubesWallColors();
  if (solution) solution->UpdateGuziksVisibility();
  if (solution) solution->UpdateRotatorBeams();
  if (solution) solution->TryDetachInnerCubesFromParent();
  if (FeatureConnectionsLineManager* lines = FeatureConnectionsLineManager::Get()) lines->UpdateConnectionLinesVisibility();
  if (floating) floating->StartLoopAnimations();
}

// --- Out move ---

void LevelAnimator::AnimateLevelFinish(ERotationAxis rotationAxisFinish, float rotationAmountFinish, bool overShoot,
                                       bool isFirst) {
  if (overrideAnimation) {
    overShoot = overShootFinishOverride;
    rotationAxisFinish = rotationAxisFinishOverride;
    rotationAmountFinish = rotationAmountFinishOverride;
  }
  TakeAssembly();
  isAnimating = true;
  engine::TweenManager& tweens = engine().tweens();
  engine::Transform& t = transform();
  // Turn and move are separate tweens, so both need the same delay to start together.
  tweens.Turn(t, AxisTurn(rotationAxisFinish, rotationAmountFinish), animationTime).SetDelay(finishDelay);
  // overrideStartingPosition also decides the way out: to the finish marker, or straight up, for
  // example from y 1 to 11.
  engine::Tween move = overrideStartingPosition ? tweens.Move(t, finishPosition, animationTime)
                                                : tweens.MoveLocalY(t, t.position().y + kOutRise, animationTime);
  move.SetDelay(finishDelay);
  // isFirst marks the animator with the largest finishDelay. With delays 0 and 1 and an
  // animationTime of 3, the moves end at 3 s and 4 s, and loading at the later end lets the other
  // one finish.
  if (isFirst) {
    move.OnComplete([] {
      if (SolutionManager* solution = SolutionManager::Get()) solution->NextLevel();
    });
    shadow = engine().FindObjectOfType<ShadowScaleTween>();
    if (shadow) shadow->EndAnimation();
  }
  if (overShoot) move.SetEase(engine::Ease::InOutBack, kOvershoot);
}
