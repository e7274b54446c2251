#include "mechanics/shapeanimator/ShapeAnimator.h"

#include <cmath>

#include "level/SolutionManager.h"
#include "mechanics/shapeanimator/ShapeAnimatorFinishPosition.h"
#include "mechanics/shapeanimator/ShapeAnimatorPivot.h"
#include "mechanics/shapeanimator/ShapeAnimatorStartPosition.h"
#include "platform/Engine.h"
#include "platform/tween/TweenManager.h"

namespace {

using engine::Transform;
using engine::Vector3;

engine::Handle<Transform> HandleOfTransform(Transform* t) {
  return t ? engine::Handle<Transform>(t, t->gameObject().token()) : engine::Handle<Transform>();
}

template <class T>
Transform* NodeOf(const engine::Handle<T>& h) {
  T* c = h.get();
  return c ? &c->transform() : nullptr;
}

// An endless turn restarts its sequence from the rotation it began with; it only lines up when
// the steps of one round add up to whole turns. Angles that never do (within this many steps)
// restart after one step.
constexpr int kMaxStepsPerRound = 3600;
constexpr double kWholeTurnSlack = 1e-3;

}  // namespace

void ShapeAnimator::Awake() {
  engine::GameObject& self = gameObject();
  startPosition = engine::HandleOf(self.GetComponentInChildren<ShapeAnimatorStartPosition>());
  finishPosition = engine::HandleOf(self.GetComponentInChildren<ShapeAnimatorFinishPosition>());
  pivot = engine::HandleOf(self.GetComponentInChildren<ShapeAnimatorPivot>());
  Transform* part = transform().parent();
  originalParent = HandleOfTransform(part ? part->parent() : nullptr);
  // The move markers must stay put while the part moves. They stay with the part's parent rather
  // than at the scene root, so that the level's float and its move out carry them along: a move
  // made while the level floats then ends on the assembly's grid, not off it by the float.
  Transform* keep = originalParent.get();
  if (Transform* s = NodeOf(startPosition)) s->SetParent(keep, true);
  if (Transform* f = NodeOf(finishPosition)) f->SetParent(keep, true);
  transformToAnimate = HandleOfTransform(part);
}

Vector3 ShapeAnimator::GetRotationVector() const {
  const float a = rotationAngle * static_cast<float>(reverseDirection);
  switch (rotationAxis) {
    case ERotationAxis::X:
      return {a, 0, 0};
    case ERotationAxis::Y:
      return {0, a, 0};
    case ERotationAxis::Z:
      return {0, 0, a};
  }
  return Vector3::Zero();
}

int ShapeAnimator::StepsPerRevolution(float degrees) {
  const double a = std::fabs(static_cast<double>(degrees));
  if (a < kWholeTurnSlack) return 1;
  for (int k = 1; k <= kMaxStepsPerRound; ++k) {
    const double turns = a * k / 360.0;
    if (std::fabs(turns - std::round(turns)) * 360.0 < kWholeTurnSlack) return k;
  }
  return 1;
}

void ShapeAnimator::HandleOnClick() {
  if (isAnimating) return;
  if (animationType == EAnimationType::ROTATE)
    Rotate(false);
  else if (animationType == EAnimationType::MOVE)
    Move();
}

// --- One move ---

void ShapeAnimator::TakePartForMove() {
  Transform* part = transformToAnimate.get();
  if (!part) return;
  transform().SetParent(part->parent(), true);
  part->SetParent(&transform(), true);
}

// The marker's place in the frame of the animator's parent: the moves are local, so a move that
// runs while the level floats or leaves goes along with it.
Vector3 ShapeAnimator::LocalTargetOf(bool reverse) const {
  Transform* marker = reverse ? NodeOf(startPosition) : NodeOf(finishPosition);
  if (!marker) return transform().localPosition();
  Transform* parent = transform().parent();
  return parent ? parent->InverseTransformPoint(marker->position()) : marker->position();
}

Vector3 ShapeAnimator::MoveTarget() const { return LocalTargetOf(isReverse); }

void ShapeAnimator::Move() {
  if (!transformToAnimate.get()) return;
  isAnimating = true;
  TakePartForMove();
  engine().tweens().MoveLocal(transform(), MoveTarget(), kOneShotSeconds).OnComplete([self = engine::HandleOf(this)] {
    if (ShapeAnimator* a = self.get()) a->OnMoveComplete();
  });
}

void ShapeAnimator::OnMoveComplete() {
  isAnimating = false;
  isReverse = !isReverse;
  reverseDirection = -reverseDirection;
  if (Transform* part = transformToAnimate.get()) {
    part->SetParent(originalParent.get(), true);
    transform().SetParent(part, true);
  }
  if (SolutionManager* solution = SolutionManager::Get()) {
    solution->UpdateGuziksVisibility();
    solution->UpdateRotatorBeams();
    solution->TryDetachInnerCubesFromParent();
    solution->UpdateEdgeDetectionNodes();
  }
}

// --- One turn ---

void ShapeAnimator::TakePartForTurn() {
  Transform* part = transformToAnimate.get();
  Transform* p = NodeOf(pivot);
  if (!part || !p) return;
  p->SetParent(part->parent(), true);
  part->SetParent(p, true);
}

void ShapeAnimator::Rotate(bool isMoveAndRotate) {
  Transform* p = NodeOf(pivot);
  if (!p || !transformToAnimate.get()) return;
  isAnimating = true;
  TakePartForTurn();
  engine().tweens().Turn(*p, GetRotationVector(), kOneShotSeconds).OnComplete([self = engine::HandleOf(this), isMoveAndRotate] {
    if (ShapeAnimator* a = self.get()) a->OnRotateComplete(isMoveAndRotate);
  });
}

void ShapeAnimator::OnRotateComplete(bool isMoveAndRotate) {
  isAnimating = false;
  if (!isMoveAndRotate) {
    isReverse = !isReverse;
    reverseDirection = -reverseDirection;
    if (Transform* part = transformToAnimate.get()) part->SetParent(originalParent.get(), true);
  }
  if (Transform* p = NodeOf(pivot)) p->SetParent(&transform(), true);
  if (SolutionManager* solution = SolutionManager::Get()) {
    solution->TryDetachInnerCubesFromParent();
    solution->UpdateRotatorBeams();
    solution->UpdateGuziksVisibility();
    solution->UpdateEdgeDetectionNodes();
  }
}

void ShapeAnimator::HandleRotateInEditor() {
  Transform* part = transformToAnimate.get();
  Transform* p = NodeOf(pivot);
  if (!part || !p) return;
  TakePartForTurn();
  p->Rotate(GetRotationVector());
  OnRotateComplete(false);
}

// --- Endless kinds ---

void ShapeAnimator::StartLoop() {
  if (animationType != EAnimationType::MOVE_LOOP && animationType != EAnimationType::ROTATE_LOOP) return;
  isLooop = true;
  engine::TweenManager& tweens = engine().tweens();
  if (animationType == EAnimationType::MOVE_LOOP) {
    if (!transformToAnimate.get()) return;
    TakePartForMove();
    // The first leg starts wherever the animator stands; the rounds after it run between the two
    // markers as one endless sequence, which restarts exactly where it began and which settling
    // does not wait for.
    tweens.MoveLocal(transform(), MoveTarget(), loopTime).SetEase(moveLoopEase).OnComplete([self = engine::HandleOf(this)] {
      if (ShapeAnimator* a = self.get(); a && a->transformToAnimate.get()) {
        a->isReverse = !a->isReverse;
        a->StartMoveLoopRounds();
      }
    });
    return;
  }
  Transform* p = NodeOf(pivot);
  if (!p || !transformToAnimate.get()) return;
  TakePartForTurn();
  // Each step turns on from the rotation the last one reached; a round is as many steps as bring
  // the part back round, so the restart does not jump.
  const Vector3 step = GetRotationVector();
  engine::Sequence round = tweens.Sequence(gameObject());
  for (int i = StepsPerRevolution(rotationAngle); i > 0; --i)
    round.Append(tweens.Turn(*p, step, loopTime).SetEase(engine::Ease::Linear));
  round.SetLoops(-1);
}

void ShapeAnimator::StartMoveLoopRounds() {
  engine::TweenManager& tweens = engine().tweens();
  auto self = engine::HandleOf(this);
  auto flip = [self] {
    if (ShapeAnimator* a = self.get()) a->isReverse = !a->isReverse;
  };
  const Vector3 first = LocalTargetOf(isReverse);
  const Vector3 second = LocalTargetOf(!isReverse);
  Transform* part = transformToAnimate.get();
  if (!part) return;
  // The part rides on the animator now, so the loop is bound to the part: it stops when the part
  // goes (and with the animator, its items' target).
  engine::Sequence round = tweens.Sequence(part->gameObject());
  round.Append(tweens.MoveLocal(transform(), first, loopTime).SetEase(moveLoopEase))
      .AppendCallback(flip)
      .Append(tweens.MoveLocal(transform(), second, loopTime).SetEase(moveLoopEase))
      .AppendCallback(flip)
      .SetLoops(-1);
}
