#include "mechanics/rotator/Rotator.h"

#include <cmath>
#include <vector>

#include "core/AudioConfig.h"
#include "core/LayersAndTags.h"
#include "core/MathHelper.h"
#include "core/VectorKeeper.h"
#include "features/connection/FeatureConnectionsLineManager.h"
#include "input/PickReport.h"
#include "input/SightLine.h"
#include "input/PressedCubeSpriteScript.h"
#include "input/TouchDetector.h"
#include "level/Camera_Manager.h"
#include "level/FloatingAnimation.h"
#include "level/SolutionManager.h"
#include "mechanics/rotator/RotationTesterSide.h"
#include "platform/Engine.h"
#include "platform/audio/AudioManager.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/tween/TweenManager.h"

namespace {

using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

constexpr const char* kTouchDetectorTemplate = "Prefabs/TouchDetector";
constexpr const char* kRotationTesterTemplate = "Prefabs/RotationTester";
constexpr Vector3 kTouchDetectorScale{1.25f, 0.5f, 1.25f};
constexpr float kOvershoot = 0.9f;
constexpr float kSlowHalfTurnOvershoot = 0.6f;
constexpr float kSquashSeconds = 0.1f;
constexpr float kShowSeconds = 0.1f;
constexpr float kSightOffset = 0.2f;
constexpr float kRotateVolume = 0.4f;
constexpr float kClickVolume = 0.5f;

// Why a tap was turned down, as the pick trace writes it.
constexpr const char* kRefusedHidden = "hidden_in_inner_cube";
constexpr const char* kRefusedLevelComplete = "level_complete";
constexpr const char* kRefusedFloatPause = "float_paused";
constexpr const char* kRefusedTurning = "turning";
constexpr const char* kRefusedNothingToTurn = "nothing_to_turn";

// How far a value may stray from the grid and still be put back on it: turns add float noise of
// about 1e-6 per turn; anything further off was authored off the grid and is left alone.
constexpr float kGridSlack = 1e-3f;

float Snapped(float v) {
  float r = MathHelper::RoundToPointFive(v, 0);
  return std::fabs(r - v) <= kGridSlack ? r : v;
}

// The quarter-turn rotation nearest to q, when q is within the slack of one; otherwise q.
Quaternion SnappedRotation(Quaternion q) {
  Vector3 axes[3] = {q * Vector3::Right(), q * Vector3::Up(), q * Vector3::Forward()};
  for (Vector3& a : axes) {
    Vector3 r{std::round(a.x), std::round(a.y), std::round(a.z)};
    if (Vector3::Distance(a, r) > kGridSlack || std::fabs(r.SqrLength() - 1) > 0) return q;
    a = r;
  }
  return Quaternion::LookRotation(axes[2], axes[1]);
}

// Composed quarter turns drift; put the turned part back on the grid of its parent exactly, so
// that hundreds of turns leave every box where the same turns made by hand would.
void SnapToGrid(Transform& t) {
  Vector3 p = t.localPosition();
  t.SetLocalPosition({Snapped(p.x), Snapped(p.y), Snapped(p.z)});
  t.SetLocalRotation(SnappedRotation(t.localRotation()));
}

}  // namespace

// --- Creation ---

void Rotator::Awake() {
  if (is180) rotationAngle = 180;
  Transform& t = transform();
  originalParent = t.parent() ? engine::Handle<Transform>(t.parent(), t.parent()->gameObject().token())
                              : engine::Handle<Transform>();
  if (Transform* part = rotateTrans.get(); part && part->parent())
    originalRotateTransParent = engine::Handle<Transform>(part->parent(), part->parent()->gameObject().token());
  originalScale = t.localScale();
  originalRotateTrans = rotateTrans;

  // The detector registers itself through SetTouchDetector while it is made.
  if (engine::GameObject* detector = engine().resources().Instantiate(kTouchDetectorTemplate, &t, t.position(), t.rotation()))
    detector->transform().SetLocalScale(kTouchDetectorScale);

  engine().tweens().SetDefaultOvershoot(kOvershoot);
}

// --- ITouchable ---

void Rotator::OnClick() { OnMouseDownX(); }

Transform& Rotator::GetTransform() { return transform(); }

void Rotator::SetTouchDetector(TouchDetector* touchDetectorIn) { touchDetector = engine::HandleOf(touchDetectorIn); }

bool Rotator::IsInSight() { return !isHiddenInInnerCube && IsVisible(); }

// --- Target and visibility ---

void Rotator::UpdateRotateTransParent(Transform* newParentIn) {
  engine::Handle<Transform> part =
      newParentIn ? engine::Handle<Transform>(newParentIn, newParentIn->gameObject().token()) : originalRotateTrans;
  rotateTrans = part;
  Transform* p = part ? part->parent() : nullptr;
  originalRotateTransParent = p ? engine::Handle<Transform>(p, p->gameObject().token()) : engine::Handle<Transform>();
}

bool Rotator::IsVisible() {
  Transform& t = transform();
  if (!VectorKeeper::IsGuzikVisible(t.up())) return false;
  return SightLine::IsClear(engine(), t.position() + kSightOffset * t.right());
}

// --- Inner cubes ---

void Rotator::DeactivateInInnerCube() {
  isHiddenInInnerCube = true;
  transform().SetLocalScale(Vector3::Zero());
}

void Rotator::ActivateInInnerCube() {
  isHiddenInInnerCube = false;
  engine().tweens().ScaleLocal(transform(), originalScale, kShowSeconds);
}

// --- The turn ---

float Rotator::TurnDuration() const {
  if (is180) return (extraSlow ? 1.7f : 1.2f) * ROTATION_TIME;
  return (extraSlow ? 1.5f : 1.0f) * ROTATION_TIME;
}

float Rotator::TurnOvershoot() const { return is180 && extraSlow ? kSlowHalfTurnOvershoot : kOvershoot; }

void Rotator::OnMouseDownX() {
  engine::Engine& e = engine();
  FloatingAnimation* floating = FloatingAnimation::Get();
  SolutionManager* solution = SolutionManager::Get();
  // 1. Refused taps, each with its reason for the pick trace.
  auto refuse = [this](const char* reason) { PickReport::Refuse(gameObject(), reason); };
  if (!IsVisible()) return refuse(PickReport::kNotVisible);
  if (floating && floating->IsAnimatingLevelInOut()) return refuse(PickReport::kLevelMoving);
  if (isHiddenInInnerCube) return refuse(kRefusedHidden);
  if (solution && solution->IsLevelComplete()) return refuse(kRefusedLevelComplete);
  if (floating && floating->IsFloatPause()) return refuse(kRefusedFloatPause);
  if (block) return refuse(kRefusedTurning);
  // Nothing to turn: neither the beam nor the level named a part.
  Transform* part = rotateTrans.get();
  if (!part) return refuse(kRefusedNothingToTurn);

  // 2-4. Hold the turn, let this rotator's beam detach, pause the float.
  block = true;
  if (solution) solution->UpdateRotatorBeamParents();
  if (floating) floating->ToggleFloatPause();

  // 5. Press squash.
  Transform& t = transform();
  engine::TweenManager& tweens = e.tweens();
  tweens.Sequence(gameObject())
      .Append(tweens.ScaleLocalY(t, t.localScale().y / 2, kSquashSeconds))
      .Append(tweens.ScaleLocalY(t, originalScale.y, kSquashSeconds));

  // 6. The pivot, on the rotator's centre and axes, carries the part.
  engine::GameObject& pivot = gameObject().scene().CreateObject("RotatorPivot");
  pivot.transform().SetPosition(t.position());
  pivot.transform().SetRotation(t.rotation());
  newParent = pivot.handle();
  part->SetParent(&pivot.transform(), true);

  // 7. The pivot has no parent, so its local rotation is its world rotation.
  const Quaternion newRotationCalculated = pivot.transform().localRotation() * Quaternion::Euler(0, rotationAngle, 0);

  // 8. Sounds.
  e.audio().PlaySound(AudioConfig::ROTATE_NEW, kRotateVolume, 1);
  e.audio().PlaySound(AudioConfig::QEL_CLICK_3, kClickVolume, 1);

  // 9. Pressed sprites learn their new wall before the turn is seen.
  PredictWallColors(pivot, newRotationCalculated);

  // 10-11. A turn by an angle about the pivot's own up axis: a half turn "to" a rotation has
  // two equally short arcs, and which one is taken would flip with rounding.
  tweens.SetDefaultOvershoot(kOvershoot);
  const float duration = TurnDuration();
  tweens.SetDefaultOvershoot(TurnOvershoot());
  auto self = engine::HandleOf(this);
  tweens.Turn(pivot.transform(), {0, rotationAngle, 0}, duration)
      .SetEase(engine::Ease::InOutBack)
      .OnComplete([self, newRotationCalculated] {
        // 12.
        if (Rotator* r = self.get()) r->BlockBack(newRotationCalculated);
      });
}

void Rotator::PredictWallColors(engine::GameObject& pivot, Quaternion newRotationCalculated) {
  // 9.1 The probe records each side's direction before the turn as it is made.
  Transform& p = pivot.transform();
  engine::GameObject* probe = engine().resources().Instantiate(kRotationTesterTemplate, &p, p.position(), p.rotation());
  if (!probe) return;
  probe->transform().SetLocalPosition(Vector3::Zero());
  probe->transform().SetLocalScale(Vector3::Zero());
  // 9.2 The probe stands where the part will stand.
  probe->transform().SetRotation(newRotationCalculated);
  // 9.3 Sides outside, sprites of the turning part inside.
  std::vector<PressedCubeSpriteScript*> sprites = pivot.GetComponentsInChildren<PressedCubeSpriteScript>();
  for (RotationTesterSide* side : probe->GetComponentsInChildren<RotationTesterSide>()) {
    Vector3 newForward = side->GetForwardPosition();
    for (PressedCubeSpriteScript* sprite : sprites) sprite->UpdateWallColorOnRotation(newForward, side->lastForwardPosition);
  }
}

void Rotator::BlockBack(Quaternion newRotationCalculated) {
  engine::Engine& e = engine();
  Transform* part = rotateTrans.get();
  engine::GameObject* pivot = newParent.get();
  if (part && pivot) {
    // 1. No residue of the easing.
    pivot->transform().SetLocalRotation(newRotationCalculated);
    // 2. Back to its parent, and on the grid.
    part->SetParent(originalRotateTransParent.get(), true);
    SnapToGrid(*part);
  }
  // 3. The probe goes with the pivot.
  if (pivot) e.Destroy(*pivot);
  newParent.reset();
  // 4-5.
  block = false;
  FloatingAnimation* floating = FloatingAnimation::Get();
  if (floating) floating->ToggleFloatPause();
  // 6-9. Everything that depends on the shape of the assembly.
  if (floating) floating->UpdatePressedCubesLastForwardPositions();
  if (SolutionManager* solution = SolutionManager::Get()) {
    solution->UpdateEdgeDetectionNodes();
    solution->UpdateGuziksVisibility();
    solution->UpdateRotatorBeams();
  }
  // 10. Line ends may have been carried onto or off other ends.
  if (FeatureConnectionsLineManager* lines = FeatureConnectionsLineManager::Get()) lines->UpdateNodeConnections();
}

// --- Authoring ---

void Rotator::CallRotateInEditor() {
  Transform* part = rotateTrans.get();
  if (!part) return;
  Transform* back = part->parent();
  Transform& t = transform();
  engine::GameObject& pivot = gameObject().scene().CreateObject("RotatorPivot");
  pivot.transform().SetPosition(t.position());
  pivot.transform().SetRotation(t.rotation());
  part->SetParent(&pivot.transform(), true);
  pivot.transform().Rotate({0, 90, 0});
  part->SetParent(back, true);
  SnapToGrid(*part);
  engine().Destroy(pivot);
}
