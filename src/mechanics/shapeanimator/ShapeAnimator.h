// Moves or turns one part of the assembly (the animator object's parent): once per opener press,
// undone by the next, or endlessly from the end of the level's in move.
//
// To animate, the part becomes a child of the animator object (a move) or of the pivot marker (a
// turn); one-shot kinds hand it back afterwards, endless kinds keep it.
#pragma once

#include "platform/math/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/tween/Ease.h"

namespace engine {
class Transform;
}
class ShapeAnimatorStartPosition;
class ShapeAnimatorFinishPosition;
class ShapeAnimatorPivot;

class ShapeAnimator : public engine::Component {
 public:
  enum class EAnimationType { MOVE = 0, MOVE_LOOP = 1, ROTATE = 2, ROTATE_LOOP = 3 };
  enum class ERotationAxis { X = 0, Y = 1, Z = 2 };

  static constexpr float kOneShotSeconds = 0.3f;

  engine::Handle<ShapeAnimatorStartPosition> startPosition;
  engine::Handle<ShapeAnimatorFinishPosition> finishPosition;
  engine::Handle<ShapeAnimatorPivot> pivot;
  engine::Ease moveLoopEase = engine::Ease::Linear;           // level data
  EAnimationType animationType = EAnimationType::MOVE;        // level data
  ERotationAxis rotationAxis = ERotationAxis::X;              // level data
  engine::Handle<engine::Transform> transformToAnimate;
  float rotationAngle = 90;  // level data
  float loopTime = 1;        // level data
  bool isLooop = false;
  bool isReverse = false;    // level data
  int reverseDirection = 1;  // level data
  engine::Handle<engine::Transform> originalParent;

  // Finds the markers, records the part and its parent, and leaves the move markers behind.
  void Awake() override;

  // One-shot kinds: one move or turn; ignored while the last one still runs. Endless kinds ignore it.
  void HandleOnClick();
  // Endless kinds: starts the loop. One-shot kinds ignore it.
  void StartLoop();
  // Level-authoring tool: one turn at once.
  void HandleRotateInEditor();

  // Euler angles of one turn; zero for an axis outside X, Y, Z.
  engine::Vector3 GetRotationVector() const;
  // Steps of an endless turn that bring the part round to where it started, so the
  // loop can restart without a jump.
  static int StepsPerRevolution(float degrees);

 private:
  void Move();
  void OnMoveComplete();
  void Rotate(bool isMoveAndRotate);
  void OnRotateComplete(bool isMoveAndRotate);
  void TakePartForMove();
  void TakePartForTurn();
  engine::Vector3 MoveTarget() const;
  engine::Vector3 LocalTargetOf(bool reverse) const;
  void StartMoveLoopRounds();

  // A one-shot move or turn is running: a second trigger would parent the part under itself.
  bool isAnimating = false;
};
