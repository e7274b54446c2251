/*
 * Rolls a cube by hanging it on a temporary pivot and turning the pivot. Move takes the float
 * pause, probes the next cell and then rolls or rocks; PlacePivot makes the cube the pivot's
 * child, and MoveEnded takes it back, destroys the pivot and sets the final pose. startingRotation
 * carries that pose through the move: the rotation before it, unless an edge roll replaces it from
 * the face table. Rotate needs no pivot and turns the cube itself.
 */
#include "mechanics/tumbling/TumblingCube.h"

#include <cmath>

#include "core/AudioConfig.h"
#include "core/LayersAndTags.h"
#include "input/Guzik.h"
#include "level/FloatingAnimation.h"
#include "mechanics/portal/Guzik_Portal.h"
#include "mechanics/tumbling/Guzik_BoxControl.h"
#include "mechanics/tumbling/Guzik_BoxDirection.h"
#include "platform/Engine.h"
#include "platform/audio/AudioManager.h"
#include "platform/physics/Physics.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/time/Time.h"
#include "platform/tween/TweenManager.h"

namespace {

using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

constexpr float kProbeLength = 0.6f;
constexpr float kFadeSeconds = 0.15f;
constexpr float kRowSlackDegrees = 20;
constexpr float kRockDelay = 0.1f;
constexpr float kChargeVolume = 0.8f;
constexpr float kChargePitch = 0.8f;
constexpr float kLandVolume = 0.75f;
constexpr float kLandPitch = 0.9f;
constexpr float kLandDelay = 0.1f;
// Rolls add float noise; a cube put back within this of the grid is put exactly on it.
constexpr float kGridSlack = 1e-3f;

// The numbers are rounded, so a lookup normalises them first: (-0.7, 0.7, 0, 0) has a length of
// about 0.99.
struct FaceRow {
  Directions before;
  Quaternion reference;
  Directions after;
  Quaternion startingRotation;
};

// The face update, in the frame of the cube's parent that the rows were made in (see
// docs/level-format.md): the first row of the face whose reference is within the slack wins.
constexpr FaceRow kFaceRows[] = {
    {Directions::UP, {-0.7f, 0.7f, 0, 0}, Directions::RIGHT, {-0.5f, 0.5f, -0.5f, 0.5f}},
    {Directions::UP, {-0.5f, 0.5f, -0.5f, -0.5f}, Directions::DOWN, {0.7f, 0, 0.7f, 0}},
    {Directions::DOWN, {0.7f, 0, -0.7f, 0}, Directions::UP, {-0.5f, 0.5f, 0.5f, 0.5f}},
    {Directions::DOWN, {-1, 0, 0, 0}, Directions::RIGHT, {-0.7f, 0, 0, 0.7f}},
    {Directions::RIGHT, {0.5f, 0.5f, -0.5f, -0.5f}, Directions::UP, {0, 0, 0.7f, 0.7f}},
    {Directions::RIGHT, {0, -0.7f, 0.7f, 0}, Directions::DOWN, {0, 0, 1, 0}},
};

// Undecided is treated as free in the end: plain surface under the next cell gives no verdict, and
// the cube rolls.
enum class Way { Undecided, Free, Blocked };

// What one probe hit means for the roll; an unpressed button becomes the one to press.
bool IsControlOrPortal(engine::GameObject& o) {
  return o.GetComponentInParent<Guzik_BoxControl>() || o.GetComponentInParent<Guzik_BoxDirection>() ||
         o.GetComponentInParent<Guzik_Portal>();
}

Guzik* ButtonOf(engine::GameObject& o) {
  if (o.CompareTag(LayersAndTags::Tag::BOX)) return nullptr;
  return o.GetComponentInParent<Guzik>();
}

// Rounds to the nearest half unit, but only when already close: 1.4996 becomes 1.5, while 1.48 is
// 0.02 away and stays, so a cube placed off the grid on purpose is not pulled onto it.
float Snapped(float v) {
  float r = std::round(v * 2) / 2;
  return std::fabs(r - v) <= kGridSlack ? r : v;
}

}  // namespace

void TumblingCube::Awake() {
  std::vector<engine::SpriteRenderer*> sprites = gameObject().GetComponentsInChildren<engine::SpriteRenderer>();
  if (!sprites.empty()) arrow = engine::HandleOf(sprites.front());
}

// The face names are not the axes they suggest: UP is the side facing -x. On false, `normal` is
// left untouched.
bool TumblingCube::FaceNormal(Directions face, Vector3* normal) {
  switch (face) {
    case Directions::UP: *normal = {-1, 0, 0}; return true;
    case Directions::DOWN: *normal = {0, -1, 0}; return true;
    case Directions::RIGHT: *normal = {0, 0, -1}; return true;
    default: return false;
  }
}

// The outputs are written only on a match, so a caller must not read them after false.
bool TumblingCube::FaceAfterEdge(Directions face, Quaternion rotation, Directions* faceOut, Quaternion* rotationOut) {
  for (const FaceRow& row : kFaceRows) {
    if (row.before != face) continue;
    if (Quaternion::Angle(rotation, row.reference.Normalized()) >= kRowSlackDegrees) continue;
    *faceOut = row.after;
    *rotationOut = row.startingRotation.Normalized();
    return true;
  }
  return false;
}

void TumblingCube::HoldFloatPause(bool hold) {
  FloatingAnimation* floating = FloatingAnimation::Get();
  if (!floating) return;
  // With two cubes moving, the second finds the pause already taken, and the first to end leaves
  // it for the other. This cube is skipped, so it does not matter whether its own flag is set
  // before or after the call.
  for (TumblingCube* other : engine().FindObjectsOfType<TumblingCube>())
    if (other != this && other->isTumbling) return;
  // The only switch is a toggle, so it is used only when the state differs; a repeated call would
  // otherwise undo the pause.
  if (floating->IsFloatPause() != hold) floating->ToggleFloatPause();
}

// --- The turn ---

void TumblingCube::Rotate(bool isLeft) {
  // 1.
  HoldFloatPause(true);
  isTumbling = true;
  // 2-3.
  Transform& t = transform();
  // Multiplying on the right turns the cube about its own up axis, so the same line works on
  // whichever face it stands.
  const Quaternion target = t.localRotation() * Quaternion::Euler(0, isLeft ? -90.f : 90.f, 0);
  auto self = engine::HandleOf(this);
  engine().tweens().RotateLocal(t, target, kTurnSeconds).OnComplete([self, target] {
    TumblingCube* c = self.get();
    if (!c) return;
    c->transform().SetLocalRotation(target);
    c->startingRotation = target;
    c->isTumbling = false;
    c->HoldFloatPause(false);
  });
}

// --- The roll ---

void TumblingCube::Move() {
  engine::Engine& e = engine();
  Transform& t = transform();
  // 1.
  HoldFloatPause(true);
  isTumbling = true;
  willChangeUp = false;
  currentToPush.reset();
  // 2.
  engine::GameObject& pivot = gameObject().scene().CreateObject("TumblingPivot");
  pivot.transform().SetParent(t.parent(), false);
  tempParent = pivot.handle();
  // A quarter roll carries the arrow from the top to the front. MoveEnded puts this rotation back,
  // so the arrow is on top again and points the same way.
  startingRotation = t.localRotation();
  // 3.
  e.audio().PlaySound(AudioConfig::QEL_CLICK_3, kChargeVolume, kChargePitch);

  // 4. Front probe.
  const Vector3 up = t.up();
  const Vector3 forward = t.forward();
  Way way = Way::Undecided;
  // The ray starts at the centre of the next cell and runs 0.6 down: 0.5 to the surface and 0.1
  // into it, enough to hit what lies there without reaching deeper.
  const std::vector<engine::RaycastHit> front = e.physics().RaycastAll(t.position() + forward, -up, kProbeLength);
  for (const engine::RaycastHit& hit : front) {
    engine::GameObject& o = *hit.object;
    if (o.CompareTag(LayersAndTags::Tag::BOX_BLOCK)) {
      way = Way::Blocked;
    } else if (Guzik* g = ButtonOf(o); g && !g->IsPressed()) {
      way = Way::Free;
      currentToPush = engine::HandleOf(g);
    } else if (IsControlOrPortal(o)) {
      way = Way::Blocked;
    }
    if (way != Way::Undecided) break;
  }

  // 5. Nothing under the next cell: the edge of the face.
  float angle = 90;
  // Any hit, even plain surface, means the face goes on; only no hit at all makes this an edge.
  if (front.empty()) {
    willChangeUp = true;
    // Starts where an edge roll would land the cube, one cell forward and one down, and looks back
    // at the side face it would stand on.
    for (const engine::RaycastHit& hit : e.physics().RaycastAll(t.position() - up + forward, -forward, kProbeLength)) {
      engine::GameObject& o = *hit.object;
      if (Guzik* g = ButtonOf(o); g && !g->IsPressed()) {
        currentToPush = engine::HandleOf(g);
        break;
      }
      if (IsControlOrPortal(o)) {
        way = Way::Blocked;
        break;
      }
    }
    // About the edge, a quarter turn takes the centre one cell forward; a half turn takes it one
    // forward and one down, beside the side face.
    if (way != Way::Blocked) angle = 180;
  }

  auto self = engine::HandleOf(this);
  engine::TweenManager& tweens = e.tweens();
  if (way != Way::Blocked) {
    // 6.
    e.audio().PlaySound(AudioConfig::TUMBLING_BOX, kLandVolume, kLandPitch, kLandDelay);
    if (engine::SpriteRenderer* a = arrow.get()) tweens.Fade(*a, 0, kFadeSeconds);
    // Must come before PlacePivot: the face table is matched against the rotation in the original
    // parent's axes, and afterwards the cube's local rotation is relative to the pivot.
    if (willChangeUp) WhereAreWeUpdate();
    PlacePivot();
    // The button is pressed while the cube is still rolling onto it.
    e.time().Wait(gameObject(), angle > 90 ? kEdgePressDelay : kPressDelay, [self] {
      TumblingCube* c = self.get();
      if (Guzik* g = c ? c->currentToPush.get() : nullptr) g->OnClickBox();
    });
    tweens.Turn(pivot.transform(), {angle, 0, 0}, angle > 90 ? kEdgeRollSeconds : kRollSeconds).OnComplete([self] {
      if (TumblingCube* c = self.get()) c->MoveEnded();
    });
  } else {
    // 7. The rock: a lean forward and back, ending as it began.
    PlacePivot();
    Transform& p = pivot.transform();
    // The lean goes 45, 27, 45 and 0 degrees. The steps must add up to zero, or the cube would be
    // off its cell when MoveEnded releases it.
    tweens.Sequence(pivot)
        .Append(tweens.Turn(p, {45, 0, 0}, 0.1f))
        .Append(tweens.Turn(p, {-18, 0, 0}, 0.15f))
        .Append(tweens.Turn(p, {18, 0, 0}, 0.15f))
        .Append(tweens.Turn(p, {-45, 0, 0}, 0.1f))
        .SetDelay(kRockDelay)
        .OnComplete([self] {
          if (TumblingCube* c = self.get()) c->MoveEnded();
        });
  }
}

// The pivot is the cube's sibling, so the local rotation can be copied as it is; its x axis then
// runs along the edge the cube rolls over.
void TumblingCube::PlacePivot() {
  Transform& t = transform();
  engine::GameObject* pivot = tempParent.get();
  if (!pivot) return;
  Transform& p = pivot->transform();
  p.SetPosition(t.position());
  p.SetLocalRotation(t.localRotation());
  // The middle of the cube's lower front edge.
  p.SetPosition(t.position() - 0.5f * t.up() + 0.5f * t.forward());
  // Keeps the world pose, and comes last: placing the pivot with the cube already attached would
  // drag the cube along.
  t.SetParent(&p, true);
}

void TumblingCube::MoveEnded() {
  engine::Engine& e = engine();
  Transform& t = transform();
  // 1.
  if (engine::SpriteRenderer* a = arrow.get()) e.tweens().Fade(*a, kArrowAlpha, kFadeSeconds);
  // 2.
  if (engine::GameObject* pivot = tempParent.get()) {
    // Has to happen before the Destroy, which marks the pivot's children too and would take the
    // cube with it.
    t.SetParent(pivot->transform().parent(), true);
    e.Destroy(*pivot);
  }
  tempParent.reset();
  // 3. Back on the grid, in the orientation the roll ends in.
  Vector3 lp = t.localPosition();
  t.SetLocalPosition({Snapped(lp.x), Snapped(lp.y), Snapped(lp.z)});
  t.SetLocalRotation(startingRotation);
  // 4.
  isTumbling = false;
  HoldFloatPause(false);
}

void TumblingCube::WhereAreWeUpdate() {
  Directions face;
  Quaternion rotation;
  if (!FaceAfterEdge(whereAreWe, transform().localRotation(), &face, &rotation)) return;
  whereAreWe = face;
  startingRotation = rotation;
}
