// A tumbling cube: a one-unit cube standing on the surface of the assembly with an arrow on its
// top. The control buttons make every cube roll one cell forward over its lower front edge or
// turn a quarter on the spot. A cube rolling onto an unpressed button presses it; one whose way
// is blocked rocks and stays; one rolling off the edge of its face rolls on, a half turn, onto
// the side face below.
//
// Every cube that moves holds the level animation's float pause; it is taken when the first cube
// starts and given back when the last one ends, so no rotator starts while any cube moves.
#pragma once

#include "core/Enums.h"
#include "platform/math/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace engine {
class GameObject;
class SpriteRenderer;
}  // namespace engine
class Guzik;

class TumblingCube : public engine::Component {
 public:
  static constexpr float kRollSeconds = 0.2f;
  static constexpr float kEdgeRollSeconds = 0.3f;
  static constexpr float kTurnSeconds = 0.2f;
  static constexpr float kPressDelay = 0.07f;
  static constexpr float kEdgePressDelay = 0.1f;
  static constexpr float kArrowAlpha = 0.4f;

  bool isTumbling = false;
  engine::Handle<engine::GameObject> tempParent;
  engine::Quaternion startingRotation;
  bool willChangeUp = false;
  engine::Handle<engine::SpriteRenderer> arrow;
  Directions whereAreWe = Directions::UP;  // level data
  engine::Handle<Guzik> currentToPush;

  // Finds the arrow.
  void Awake() override;

  // A roll one cell forward, or the rock when the way is blocked.
  void Move();
  // A quarter turn on the spot, left (-90 degrees about up) or right.
  void Rotate(bool isLeft);
  bool GetIsTumbling() const { return isTumbling; }
  void GoDirection() {
    if (!isTumbling) Move();
  }

  // The outward normal of `face` in the cube's parent's axes, the frame the face table is made
  // in: a cube on the face must have this as its up. False for LEFT, which has no edge rolls.
  static bool FaceNormal(Directions face, engine::Vector3* normal);
  // The face and starting rotation after an edge roll from `rotation` on `face`; false when no
  // row of the table matches (the cube keeps both).
  static bool FaceAfterEdge(Directions face, engine::Quaternion rotation, Directions* faceOut, engine::Quaternion* rotationOut);

 private:
  void WhereAreWeUpdate();
  void PlacePivot();
  void MoveEnded();
  // Takes the float pause when no other cube holds it, or gives it back when no other cube moves.
  void HoldFloatPause(bool hold);
};
